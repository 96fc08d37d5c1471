/*
 * Runs a scripted module behind PeerServer: one HTTP route for JSON-RPC, a firmware route added by
 * serveFirmwareUpdate, and the "/ws" socket. Each HTTP request is recorded and signalled first,
 * then passes the login, token, abort and silence checks in that order, and finally gets an answer
 * built by answer() or a raw or status reply. That answer goes out at once, after rpcDelayMs, or
 * when releaseHeld() runs. The socket side records every text and answers only "ping" and identity
 * requests. Tests read the records back through rpcCount, lastRpc and the accessors.
 */
#include "peers/FakeModule.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <utility>

#include "platform/Clock.h"
#include "testkit/TestClock.h"

// Seeds the configuration that "config.get" answers with; for mid "m1" it holds
// {"mid":"m1","type":20,"nodeName":"Fake m1"}, and tests may overwrite it afterwards.
FakeModule::FakeModule(const QString& mid, QObject* parent, quint16 port, const QString& host)
    : PeerServer(parent) {
    script.mid = mid;
    config = Json::object();
    config["mid"] = json::toStd(mid);
    config["type"] = 20;
    config["nodeName"] = "Fake " + json::toStd(mid);

    // refuseUpgrades is tested before the token, so it refuses an upgrade even when the token
    // matches.
    serveWebSocket(QStringLiteral("/ws"), [this](const QUrl& url, const QNetworkRequest& r) {
        return !script.refuseUpgrades && tokenOk(url, r.rawHeader("X-KVR-Local-Token"));
    });
    http().route(QStringLiteral("/api/rpc"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     // The token, the body and the signal are recorded before any check, so
                     // refused, aborted and silent requests still show up in rpcRequests() and
                     // lastRpcToken().
                     const QByteArray header = request.value("X-KVR-Local-Token");
                     _lastRpcToken = QString::fromUtf8(header);
                     const Json body = json::parse(request.body());
                     _rpcRequests.push_back(body);
                     Q_EMIT rpcReceived(body);
                     // A body that is not an object gives an empty method, which answer() later
                     // reports as "Method not found" unless a handler is registered for "".
                     const std::string method = body.is_object() ? body.value("method", std::string()) : "";
                     // Login is handled before the token check, so it needs no token. Each success
                     // replaces the required token; with mid "m1" the first login issues
                     // "tok-m1-1" and the second "tok-m1-2", after which the first is refused.
                     if (method == "local_auth.login" && script.password) {
                         const Json params = body.value("params", Json::object());
                         if (!params.is_object() ||
                             params.value("password", std::string()) != json::toStd(*script.password)) {
                             responder.write(QHttpServerResponder::StatusCode::Unauthorized);
                             return;
                         }
                         script.requiredToken = QStringLiteral("tok-%1-%2").arg(script.mid).arg(++_issued);
                         Json reply = {{"params", {{"token", json::toStd(*script.requiredToken)}}}};
                         responder.write(json::dump(reply), "application/json");
                         return;
                     }
                     // With no required token set, tokenOk passes every request.
                     if (!tokenOk(request.url(), header)) {
                         responder.write(QHttpServerResponder::StatusCode::Unauthorized);
                         return;
                     }
                     // Abort is checked before silence, so setting both drops the connection.
                     if (script.rpcAbort) {
                         if (QTcpSocket* socket = responder.socket()) socket->abort();
                         return;
                     }
                     if (script.rpcSilent) {
                         // Keep the connection open and never answer.
                         auto* keep = new QHttpServerResponder(std::move(responder));
                         QObject::connect(this, &QObject::destroyed, [keep] { delete keep; });
                         return;
                     }
                     // QHttpServerResponder can only be moved, and the reply lambda is copied into
                     // std::function and QTimer. The shared_ptr makes that lambda copyable.
                     auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
                     const bool held = hold && hold(body);
                     // A module that applies a request at once and answers later: its answer is made now.
                     std::optional<Json> made;
                     // With applyHeldAtOnce the handlers run on arrival, so their effects show
                     // before releaseHeld(). Otherwise they run when the reply is sent.
                     if (held && applyHeldAtOnce) made = answer(body);
                     // An answer that comes late goes nowhere once its client has given the request up.
                     const QPointer<QTcpSocket> client = shared->socket();
                     // The reply reads the script at send time, so a status or raw answer set
                     // while a request is held or delayed still applies. rpcStatus wins over
                     // rawAnswers, and rawAnswers wins over the built answer.
                     auto reply = [this, shared, client, body, method, made] {
                         // The QPointer turns null once the client's socket is destroyed, and the
                         // reply is then dropped.
                         if (!client) return;
                         if (script.rpcStatus) {
                             shared->write(static_cast<QHttpServerResponder::StatusCode>(*script.rpcStatus));
                             return;
                         }
                         if (const auto raw = script.rawAnswers.find(method);
                             raw != script.rawAnswers.end()) {
                             shared->write(raw->second, "application/json");
                             return;
                         }
                         shared->write(json::dump(made ? *made : answer(body)), "application/json");
                     };
                     // A late answer is late by the test's word, never by the program's limits.
                     if (held) {
                         // Held replies wait in _held until releaseHeld() runs them in arrival
                         // order.
                         _held.push_back(answerOnHeldClock(reply));
                     } else if (script.rpcDelayMs > 0) {
                         QTimer::singleShot(script.rpcDelayMs, this, answerOnHeldClock(reply));
                     } else {
                         reply();
                     }
                 });
    serveFirmwareUpdate();
    start(port, host);
}

void FakeModule::releaseHeld() {
    // std::exchange empties _held before the replies run, so heldCount() reads 0 afterwards and a
    // second call sends nothing again.
    for (auto& reply : std::exchange(_held, {})) reply();
}

void FakeModule::releaseIdentity() {
    // Same pattern for held identity answers; each send is dropped if its socket has gone.
    for (auto& send : std::exchange(_heldIdentity, {})) send();
}

bool FakeModule::tokenOk(const QUrl& url, const QByteArray& header) const {
    // The token that localTokenOf takes from the URL and header must equal the required one
    // exactly.
    return !script.requiredToken || localTokenOf(url, header) == *script.requiredToken;
}

// Every answer carries "src" and "method", plus "id" when the request had one. A scripted handler
// wins over every built-in method. A handler result holding "error" is merged into the envelope,
// so {"error":{...}} yields id, src, method and error with no "params".
Json FakeModule::answer(const Json& request) const {
    Json out = Json::object();
    if (request.is_object() && request.contains("id")) out["id"] = request["id"];
    out["src"] = json::toStd(script.mid);
    const std::string method = request.is_object() ? request.value("method", std::string()) : std::string();
    out["method"] = method;
    if (const auto it = script.handlers.find(method); it != script.handlers.end()) {
        Json r = it->second(request);
        if (r.is_object() && r.contains("error")) {
            for (auto& [k, v] : r.items()) out[k] = v;
        } else {
            out["params"] = std::move(r);
        }
    } else if (method == "config.get") {
        out["params"] = config;
    } else if (method == "time.set") {
        out["params"] = Json::object();
    } else if (method == "sched.upsert" || method == "sched.del_by_id" || method == "sched.del" ||
               method == "sched.run") {
        // Schedules are kept by the module itself; it only acknowledges the change.
        out["params"] = {{"success", true}};
    } else if (method == "ift.upsert" || method == "ift.del_by_id" || method == "ift.run" ||
               method == "iftt.set") {
        // So are rules, in both protocols.
        out["params"] = {{"success", true}};
    } else if (method == "acs.upsert" || method == "acs.del_by_id" || method == "scenes.upsert" ||
               method == "scenes.del_by_id" || method == "scenes.run" || method == "groups.upsert" ||
               method == "groups.del_by_id") {
        // And controllers, scenes and groups.
        out["params"] = {{"success", true}};
    } else if (method == "status.get") {
        // The state is copied, so "mid" and "time" never land in the stored state.
        Json st = state.is_object() ? state : Json::object();
        st["mid"] = json::toStd(script.mid);
        // The program's clock is read in milliseconds and cut to whole seconds, so 12345 ms
        // reports 12.
        st["time"] = deviceClock ? deviceClock() : Clock::nowMs() / 1000;
        out["params"] = std::move(st);
    } else {
        // The standard JSON-RPC "method not found" code.
        out["error"] = {{"code", -32601}, {"message", "Method not found"}};
    }
    return out;
}

// The QPointer guards every use of the socket, because texts and held answers can outlive it.
void FakeModule::onClient(QWebSocket* socket) {
    QPointer<QWebSocket> guard(socket);
    connect(socket, &QWebSocket::textMessageReceived, this, [this, guard](const QString& text) {
        // Texts are recorded and signalled before the guard check, so they are kept even when the
        // socket is gone.
        _wsReceived.append(text);
        Q_EMIT wsTextReceived(text);
        if (!guard) return;
        // Only the exact text "ping" counts; anything else is parsed as JSON.
        if (text == QLatin1String("ping")) {
            if (script.answerPing) guard->sendTextMessage(QStringLiteral("pong"));
            return;
        }
        const Json request = json::parse(text);
        // Only an object with method "config.get" and an "id" gets an answer. Every other text is
        // only recorded.
        if (!request.is_object() || request.value("method", std::string()) != "config.get" ||
            !request.contains("id") || !script.answerIdentity)
            return;
        const QString reply = json::dumpText(answer(request));
        // The reply text is built now, so a held identity answer reflects the configuration as it
        // was when the request came.
        auto send = [guard, reply] {
            if (guard) guard->sendTextMessage(reply);
        };
        if (script.holdIdentity) {
            _heldIdentity.push_back(answerOnHeldClock(send));
        } else {
            send();
        }
    });
}

// Counts over every HTTP request recorded since the module started; socket texts are not included.
int FakeModule::rpcCount(const std::string& method) const {
    int n = 0;
    for (const auto& r : _rpcRequests)
        if (r.is_object() && r.value("method", std::string()) == method) ++n;
    return n;
}

// Scans from the newest request back, so it returns the latest of that method.
Json FakeModule::lastRpc(const std::string& method) const {
    for (auto it = _rpcRequests.rbegin(); it != _rpcRequests.rend(); ++it)
        if (it->is_object() && it->value("method", std::string()) == method) return *it;
    return Json();
}

// The envelope form: header {"type":"NTF","src":mid} and payload
// {"method":"NotifyData","params":...}. Any "t" in the params is overwritten with "state".
Json FakeModule::statePacket(const Json& params) const {
    Json p = params.is_object() ? params : Json::object();
    p["t"] = "state";
    Json packet = Json::object();
    packet["header"] = {{"type", "NTF"}, {"src", json::toStd(script.mid)}};
    packet["payload"] = {{"method", "NotifyData"}, {"params", p}};
    return packet;
}

// The flat legacy form: method, src and params side by side.
Json FakeModule::legacyPacket(const QString& method, const Json& params) const {
    Json packet = Json::object();
    packet["method"] = json::toStd(method);
    packet["src"] = json::toStd(script.mid);
    packet["params"] = params;
    return packet;
}

// Sends the packet's JSON text through PeerServer's broadcast.
void FakeModule::push(const Json& packet) { broadcast(json::dumpText(packet)); }
