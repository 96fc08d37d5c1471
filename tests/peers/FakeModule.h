#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "peers/PeerServer.h"
#include "utils/Json.h"

// One module on 127.0.0.1 and a port of its own: POST "/api/rpc" (JSON-RPC) and the WebSocket
// "/ws" on the same port. It answers the identity request and "config.get", pushes configuration
// and state packets on demand, can be scripted (delays, silence, another module id, errors, a
// required local token) and records every request it receives.
class FakeModule final : public PeerServer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeModule)

public:
    using Handler = std::function<Json(const Json& request)>;

    // What the module does; change it at any time.
    struct Script {
        QString mid;                           // the module id it answers with ("src", "mid")
        std::optional<QString> requiredToken;  // when set, requests without it get 401
        // When set, "local_auth.login" with this password (and no token) answers a new token, which
        // becomes the required token; a wrong password gets 401.
        std::optional<QString> password;
        int rpcDelayMs = 0;      // delay of every HTTP answer
        bool rpcSilent = false;  // never answer HTTP requests
        // Drop every HTTP request's connection without an answer, as a module that is gone from the
        // address does (its socket may linger until a ping finds it gone).
        bool rpcAbort = false;
        std::optional<int> rpcStatus;             // answer HTTP requests with this status and no body
        bool refuseUpgrades = false;              // answer every socket upgrade 401, whatever its token
        bool answerIdentity = true;               // answer {"method":"config.get","id":N} on the socket
        bool holdIdentity = false;                // answer it only when the test calls releaseIdentity()
        bool answerPing = true;                   // answer "ping" with "pong"
        std::map<std::string, Handler> handlers;  // extra methods: the answer's "params" (or a whole
                                                  // answer when it holds "error")
        // Methods answered over HTTP with these bytes as they are (a hostile or broken device:
        // malformed, huge or deeply nested bodies); they win over `handlers` and "config.get".
        std::map<std::string, QByteArray> rawAnswers;
    };

    // `port` 0 takes a free port; a given port brings a module back on the address it had. `host` is
    // the loopback address it listens on.
    explicit FakeModule(const QString& mid, QObject* parent = nullptr, quint16 port = 0,
                        const QString& host = QStringLiteral("127.0.0.1"));

    Script script;
    // The configuration "config.get" answers with (its "mid" is the module id).
    Json config;
    // The module's clock as "status.get" reports it ("time", seconds since the epoch): this function's
    // value, or the program's clock when none is set. "time.set" answers success, and so do
    // "sched.upsert", "sched.del_by_id", "sched.del" and "sched.run", and the rule requests "ift.upsert",
    // "ift.del_by_id", "ift.run" and "iftt.set", and those of controllers, scenes and groups ("acs.upsert",
    // "acs.del_by_id", "scenes.upsert", "scenes.del_by_id", "scenes.run", "groups.upsert",
    // "groups.del_by_id"); scripted handlers win over all.
    std::function<int64_t()> deviceClock;
    // Further fields of the state "status.get" answers with ("mid" and "time" are set on top).
    Json state = Json::object();

    // The firmware upload "POST /update" (FakeModuleUpdate.cpp): answers `status` after `delayMs`
    // (401 while the script's required token is missing) and records each request.
    struct UpdateScript {
        int status = 200;
        int delayMs = 0;
    };
    struct UpdateRequest {
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray& name) const;  // any case; empty when absent
        int parts = 0;                                    // parts of the multipart body
        QByteArray partHeaders;                           // the first part's header lines
        QByteArray partBody;                              // the first part's content
    };
    UpdateScript update;
    const std::vector<UpdateRequest>& updates() const { return _updates; }

    // HTTP requests this returns true for are answered only when the test calls releaseHeld(), as the
    // module answers them then (a reply that comes late, after whatever the test does meanwhile).
    // While it holds an answer, or delays one (rpcDelayMs, the identity, an update's delayMs), the
    // module holds the program's clock (holdClockForAnAnswer): the answer is late by the test's word,
    // never past the program's limit, however slowly a busy machine runs the test.
    std::function<bool(const Json& request)> hold;
    // Held requests are carried out when they come (the module changes at once) and only their answers
    // wait for releaseHeld().
    bool applyHeldAtOnce = false;
    void releaseHeld();
    int heldCount() const { return static_cast<int>(_held.size()); }
    // Sends the identity answers the script held.
    void releaseIdentity();

    // Every JSON-RPC request received over HTTP, and every text received on the socket.
    const std::vector<Json>& rpcRequests() const { return _rpcRequests; }
    const QStringList& wsReceived() const { return _wsReceived; }
    int rpcCount(const std::string& method) const;
    // The last request of this method received over HTTP; null when none came.
    Json lastRpc(const std::string& method) const;
    // The local token header of the last HTTP request ("" when none).
    QString lastRpcToken() const { return _lastRpcToken; }
    // How many tokens logins have issued.
    int issuedTokens() const { return _issued; }

    // Packets as the module pushes them: the current form and the legacy form.
    Json statePacket(const Json& params) const;
    Json legacyPacket(const QString& method, const Json& params) const;
    void push(const Json& packet);

    // Answers a JSON-RPC request the way the module does (also used for socket requests).
    Json answer(const Json& request) const;

Q_SIGNALS:
    void wsTextReceived(const QString& text);
    // A JSON-RPC request received over HTTP, before it is answered (or held, or left unanswered).
    void rpcReceived(const Json& request);

protected:
    void onClient(QWebSocket* socket) override;

private:
    bool tokenOk(const QUrl& url, const QByteArray& header) const;

    std::vector<Json> _rpcRequests;
    std::vector<std::function<void()>> _held;
    std::vector<std::function<void()>> _heldIdentity;
    QStringList _wsReceived;
    QString _lastRpcToken;
    int _issued = 0;
    void serveFirmwareUpdate();
    std::vector<UpdateRequest> _updates;
};
