#include "LocalModuleStub.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

LocalModuleStub::LocalModuleStub(QString moduleId)
    : mid(std::move(moduleId)), _server(std::make_unique<QHttpServer>()) {
    _server->route(
        QStringLiteral("/api/rpc"), QHttpServerRequest::Method::Post,
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            // A missing header gives an empty token.
            const QString token = QString::fromUtf8(request.value("X-KVR-Local-Token"));
            const Json body = json::parse(request.body());
            // Recorded before answering, so refused requests still count in count().
            _received.push_back(
                {body.is_object() ? body.value("method", std::string()) : std::string(), token, body});
            int status = 200;
            const Json reply = answer(body, token, &status);
            // A refused request gets only the status, with no body.
            if (status != 200) {
                responder.write(static_cast<QHttpServerResponder::StatusCode>(status));
                return;
            }
            responder.write(json::dump(reply), "application/json");
        });
    // Port 0 lets the system choose a free port, which address() then reports.
    _port = _server->listen(QHostAddress::LocalHost, 0);
}

LocalModuleStub::~LocalModuleStub() = default;

QString LocalModuleStub::address() const { return QStringLiteral("127.0.0.1:%1").arg(_port); }

int LocalModuleStub::count(const std::string& method) const {
    int n = 0;
    for (const auto& r : _received) n += r.method == method ? 1 : 0;
    return n;
}

Json LocalModuleStub::answer(const Json& request, const QString& token, int* status) {
    // A forced status overrides everything, login included.
    if (forcedStatus) {
        *status = *forcedStatus;
        return {};
    }
    const std::string method = request.is_object() ? request.value("method", std::string()) : std::string();
    const Json params = request.is_object() ? request.value("params", Json::object()) : Json::object();
    const auto handler = handlers.find(method);
    // A custom login handler replaces the built-in login and its password check.
    if (method == "local_auth.login" && handler != handlers.end()) return handler->second(request);
    if (method == "local_auth.login") {
        // With no password set, any login succeeds.
        if (password && params.value("password", std::string()) != json::toStd(*password)) {
            *status = 401;
            return {};
        }
        // Each login issues a fresh token from the counter, e.g. the second is "tok+/2=". Earlier
        // tokens stay valid.
        _lastIssued = QStringLiteral("tok+/%1=").arg(++_issued);
        _validTokens.insert(_lastIssued);
        return {{"params", {{"token", json::toStd(_lastIssued)}}}};
    }
    // The token check runs before custom handlers, so they are guarded too.
    if (password && !_validTokens.contains(token)) {
        *status = 401;
        return {};
    }
    if (handler != handlers.end()) return handler->second(request);
    if (method == "config.get") return {{"params", {{"mid", json::toStd(mid)}, {"name", "Stub"}}}};
    if (method == "local_auth.set_password") {
        const QString next = json::toQString(params.value("password", std::string()));
        // An empty password removes the requirement. Either way, every issued token is forgotten.
        password = next.isEmpty() ? std::nullopt : std::optional<QString>(next);
        _validTokens.clear();
        return {{"params", Json::object()}};
    }
    // An unknown method gets a JSON-RPC error body with status 200.
    return {{"error", {{"code", -32601}, {"message", "Method not found"}}}};
}
