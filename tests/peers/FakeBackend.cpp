/*
 * Serves the fake backend on loopback: a relay WebSocket on "/api/v1" whose upgrade can require a
 * token, a JSON-RPC POST route on "/api/v1/rpc", and REST routes that tests add. Every relay
 * envelope, RPC request with its headers, and REST call is recorded before it is answered. An RPC
 * answer is chosen in a fixed order: left silent, a bare status, raw bytes, a scripted error, a
 * handler, then "Method not found". Answers held by rpcHold, restHold or relayHold all wait in the
 * one queue `_held`, which releaseHeld() runs in arrival order.
 */
#include "peers/FakeBackend.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <utility>

#include "testkit/TestClock.h"

FakeBackend::FakeBackend(QObject* parent) : PeerServer(parent) {
    serveWebSocket(QStringLiteral("/api/v1"), [this](const QUrl& url, const QNetworkRequest&) {
        // The upgrade is accepted when no token is required, or when the query's token, decoded by
        // relayToken(), equals it exactly.
        return !script.requiredToken || relayToken(QUrlQuery(url)) == *script.requiredToken;
    });
    http().route(QStringLiteral("/api/v1/rpc"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     const Json body = json::parse(request.body());
                     // The request is recorded before any choice below, so even a silent or
                     // status-only request shows in rpcRequests(), at the same index as its
                     // headers.
                     _rpcRequests.push_back(body);
                     std::map<QByteArray, QByteArray> headers;
                     // Names are lower-cased so tests look them up in one case; a header repeated
                     // under any case keeps its last value.
                     for (const auto& [name, value] : request.headers()) headers[name.toLower()] = value;
                     _rpcHeaders.push_back(std::move(headers));
                     // Silence is checked first, so it beats rpcStatus, raw answers, errors and
                     // holds; the responder is kept so answerHeld() can still end the request.
                     if (rpcSilent && rpcSilent(body)) {
                         _unanswered.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
                         _unansweredClock = holdClockForAnAnswer();
                         return;
                     }
                     if (script.rpcStatus) {
                         responder.write(static_cast<QHttpServerResponder::StatusCode>(*script.rpcStatus));
                         return;
                     }
                     Json out = Json::object();
                     const std::string method = body.is_object() ? body.value("method", std::string()) : "";
                     // Raw bytes win over errors and handlers and are written at once, without
                     // rpcReplyHeaders and never held by rpcHold.
                     if (const auto raw = rawRpcAnswers.find(method); raw != rawRpcAnswers.end()) {
                         responder.write(raw->second, "application/json");
                         return;
                     }
                     if (const auto err = rpcErrors.find(method); err != rpcErrors.end()) {
                         out["error"] = err->second;
                     } else if (const auto it = rpcHandlers.find(method); it != rpcHandlers.end()) {
                         out["params"] = it->second(body);
                     } else {
                         out["error"] = {{"code", -32601}, {"message", "Method not found"}};
                     }
                     if (rpcHold && rpcHold(body)) {
                         auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
                         // The reply is built and serialized now, so later changes to the handlers
                         // don't alter it; rpcReplyHeaders is read only when the answer is
                         // released.
                         _held.push_back(answerOnHeldClock([this, held, bytes = json::dump(out)] {
                             writeJson(*held, 200, bytes, rpcReplyHeaders);
                         }));
                         return;
                     }
                     writeJson(responder, 200, json::dump(out), rpcReplyHeaders);
                 });
    start();
}

void FakeBackend::answerHeld(int status) {
    // std::exchange empties the list before writing, so each waiting request is answered once and
    // a second call finds nothing.
    for (auto& responder : std::exchange(_unanswered, {}))
        responder->write(static_cast<QHttpServerResponder::StatusCode>(status));
    _unansweredClock.reset();
}

void FakeBackend::releaseHeld() {
    // The queue is emptied before any answer runs, so heldCount() reads 0 afterwards.
    for (auto& answer : std::exchange(_held, {})) answer();
}

void FakeBackend::writeJson(QHttpServerResponder& responder, int status, const QByteArray& body,
                            const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder.writeHeader("Content-Type", "application/json");
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    for (const auto& [name, value] : headers) responder.writeHeader(name, value);
    responder.writeBody(body);
}

void FakeBackend::onRestCall(const QString& path, RestRoute route) {
    // No method is passed to route(), so the path answers every method; methods not listed below
    // are recorded as "OTHER".
    http().route(path, [this, route = std::move(route)](const QHttpServerRequest& request,
                                                        QHttpServerResponder&& responder) {
        RestCall call;
        switch (request.method()) {
            case QHttpServerRequest::Method::Get:
                call.method = "GET";
                break;
            case QHttpServerRequest::Method::Put:
                call.method = "PUT";
                break;
            case QHttpServerRequest::Method::Post:
                call.method = "POST";
                break;
            case QHttpServerRequest::Method::Patch:
                call.method = "PATCH";
                break;
            case QHttpServerRequest::Method::Delete:
                call.method = "DELETE";
                break;
            default:
                call.method = "OTHER";
                break;
        }
        call.path = request.url().path();
        for (const auto& [name, value] : request.headers()) call.headers[name.toLower()] = value;
        // An empty body becomes a null Json, so tests can tell "no body" from an empty object.
        call.body = request.body().isEmpty() ? Json() : json::parse(request.body());
        _restCalls.push_back(call);
        // The route runs now, on the state at request time, even when restHold delays the write.
        const RestReply reply = route(call);
        if (restHold && restHold(call)) {
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            _held.push_back(answerOnHeldClock(
                [held, reply] { writeJson(*held, reply.status, json::dump(reply.body), reply.headers); }));
            return;
        }
        writeJson(responder, reply.status, json::dump(reply.body), reply.headers);
    });
}

QString FakeBackend::relayToken(const QUrlQuery& query) {
    // Form decoding, as the backend reads its query: "+" is a space, then the percent-encodings.
    QString raw = query.queryItemValue(QStringLiteral("token"), QUrl::FullyEncoded);
    raw.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

QString FakeBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void FakeBackend::onRest(const QString& path, RestHandler handler) {
    http().route(path, [handler = std::move(handler)](const QHttpServerRequest& request,
                                                      QHttpServerResponder&& responder) {
        responder.write(json::dump(handler(request)), "application/json");
    });
}

Json FakeBackend::relayAnswer(const QString& mid, const Json& payload) const {
    // A set relay handler answers every command, for known and unknown modules alike.
    if (relay) return relay(mid, payload);
    const auto it = modules.find(mid);
    if (it == modules.end()) return {{"error", {{"code", 404}, {"message", "module not found"}}}};
    const std::string method = payload.is_object() ? payload.value("method", std::string()) : "";
    if (method == "config.get") return {{"params", it->second}};
    return {{"error", {{"code", -32601}, {"message", "Method not found"}}}};
}

void FakeBackend::onClient(QWebSocket* socket) {
    _queries.emplace_back(socket->requestUrl());
    // The guard turns null if the socket is destroyed, so a late or delayed reply is dropped
    // rather than sent.
    QPointer<QWebSocket> guard(socket);
    connect(socket, &QWebSocket::textMessageReceived, this, [this, guard](const QString& text) {
        if (!guard) return;
        // The bare text "ping" is a keep-alive, not JSON; it is never recorded.
        if (text == QLatin1String("ping")) {
            if (script.answerPing) guard->sendTextMessage(QStringLiteral("pong"));
            return;
        }
        const Json msg = json::parse(text);
        // Objects without a "header" are kept as legacy frames and then dropped by the next check,
        // so they are never answered.
        if (msg.is_object() && !msg.contains("header")) _legacyFrames.push_back(msg);
        if (!msg.is_object() || !msg.contains("header") || !msg["header"].is_object()) return;
        _envelopes.push_back(msg);
        Q_EMIT envelopeReceived(msg);
        if (!script.answerEnvelopes) return;
        const Json& h = msg["header"];
        const Json dst = h.value("dst", Json());
        // A string destination is the module id as it stands; any other value becomes its JSON
        // text, so the number 7 looks up module "7".
        const QString mid = dst.is_string() ? json::toQString(dst.get<std::string>()) : json::dumpText(dst);
        Json reply = Json::object();
        // The reply swaps source and destination and echoes "seq" and "cid" so the client can
        // match it to its request.
        reply["header"] = {{"type", "RESP"},
                           {"src", dst},
                           {"dst", h.value("src", Json())},
                           {"seq", h.value("seq", Json())},
                           {"cid", h.value("cid", Json())}};
        reply["payload"] = relayAnswer(mid, msg.value("payload", Json()));
        const QString text2 = json::dumpText(reply);
        auto send = [guard, text2] {
            if (guard) guard->sendTextMessage(text2);
        };
        // A hold beats the scripted delay; the delayed send is wrapped the same way, so the
        // program's clock waits during it.
        if (relayHold && relayHold(msg)) {
            _held.push_back(answerOnHeldClock(send));
        } else if (script.replyDelayMs > 0) {
            QTimer::singleShot(script.replyDelayMs, this, answerOnHeldClock(send));
        } else {
            send();
        }
    });
}

void FakeBackend::push(const Json& packet) { broadcast(json::dumpText(packet)); }
