#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "utils/Json.h"

class QHttpServer;

// A module's local HTTP JSON-RPC endpoint on 127.0.0.1: POST "/api/rpc" with an optional local
// password. "local_auth.login" with the right password issues a new token; every other request
// then needs a valid token in "X-KVR-Local-Token" and gets 401 without one.
class LocalModuleStub final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalModuleStub)

public:
    struct Received {
        std::string method;
        QString token;  // the token header, empty when none
        Json body;
    };
    // Answers one method with a whole reply body.
    using Handler = std::function<Json(const Json& request)>;

    explicit LocalModuleStub(QString mid);
    ~LocalModuleStub() override;

    QString address() const;

    QString mid;
    std::optional<QString> password;  // none: the module needs no token
    std::optional<int> forcedStatus;  // answer every request with this status and no body
    std::map<std::string, Handler> handlers;

    // Forgets every issued token (as after a restart of the module).
    void dropTokens() { _validTokens.clear(); }
    // A token valid from now on without a login (as if issued earlier).
    void acceptToken(const QString& token) { _validTokens.insert(token); }

    const std::vector<Received>& received() const { return _received; }
    int count(const std::string& method) const;
    QString lastIssuedToken() const { return _lastIssued; }

private:
    Json answer(const Json& request, const QString& token, int* status);

    std::unique_ptr<QHttpServer> _server;
    quint16 _port = 0;
    std::vector<Received> _received;
    QSet<QString> _validTokens;
    QString _lastIssued;
    int _issued = 0;
};
