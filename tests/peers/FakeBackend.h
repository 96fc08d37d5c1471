#pragma once

#include <QHttpServerResponder>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peers/PeerServer.h"
#include "utils/Json.h"

class QHttpServerRequest;

// The backend on 127.0.0.1: the relay WebSocket "/api/v1" (query "type=phone&token=…&ch=app&p=…"),
// which answers request envelopes for the modules it holds, and room for the REST and JSON-RPC
// ("/api/v1/rpc") endpoints that later work adds through `onRest` and `rpcHandlers`.
class FakeBackend final : public PeerServer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeBackend)

public:
    // Answers one relayed command: the reply's "payload".
    using RelayHandler = std::function<Json(const QString& mid, const Json& payload)>;
    using RpcHandler = std::function<Json(const Json& request)>;
    using RestHandler = std::function<Json(const QHttpServerRequest& request)>;

    struct Script {
        std::optional<QString> requiredToken;  // relay upgrades with another token get 401
        bool answerEnvelopes = true;
        int replyDelayMs = 0;
        bool answerPing = true;
        std::optional<int> rpcStatus;  // answer "/api/v1/rpc" with this status and no body
    };

    explicit FakeBackend(QObject* parent = nullptr);

    Script script;
    // Module id → configuration; "config.get" for a held module answers {"params": config}.
    std::map<QString, Json> modules;
    // Replaces the default relay answer for every command.
    RelayHandler relay;
    // JSON-RPC methods of "/api/v1/rpc": the reply's "params".
    std::map<std::string, RpcHandler> rpcHandlers;
    // JSON-RPC methods of "/api/v1/rpc" answered with these bytes as they are (a hostile or broken
    // backend: malformed, huge or deeply nested bodies); they win over `rpcHandlers`.
    std::map<std::string, QByteArray> rawRpcAnswers;

    // JSON-RPC methods answered with {"error": this object} (an error reply with status 200).
    std::map<std::string, Json> rpcErrors;
    // "/api/v1/rpc" requests this returns true for get no answer at all (the connection stays open).
    std::function<bool(const Json& request)> rpcSilent;
    // Answers every request `rpcSilent` held with this status and no body, so that a test can end the
    // requests it left waiting before it returns.
    void answerHeld(int status);
    // Extra headers on every "/api/v1/rpc" answer (for example "retry-after").
    std::vector<std::pair<QByteArray, QByteArray>> rpcReplyHeaders;
    // The request headers of every RPC request, in the order of rpcRequests(); names in lower case.
    const std::vector<std::map<QByteArray, QByteArray>>& rpcRequestHeaders() const { return _rpcHeaders; }

    // One REST request as the backend saw it; header names in lower case, the body parsed (null when
    // it had none).
    struct RestCall {
        QByteArray method;
        QString path;
        std::map<QByteArray, QByteArray> headers;
        Json body;
    };
    struct RestReply {
        int status = 200;
        Json body = Json::object();
        std::vector<std::pair<QByteArray, QByteArray>> headers;
    };
    using RestRoute = std::function<RestReply(const RestCall& call)>;
    // Adds a REST route for every method that records each call and answers with status, headers and body.
    void onRestCall(const QString& path, RestRoute route);
    const std::vector<RestCall>& restCalls() const { return _restCalls; }
    // "/api/v1/rpc" requests and REST calls these return true for get the answer they would get now,
    // but only when the test calls releaseHeld() (a reply that comes late, after whatever the test
    // does meanwhile). While it holds an answer back (these, relayHold, rpcSilent) or delays one
    // (replyDelayMs), the backend holds the program's clock (holdClockForAnAnswer): the answer is late
    // by the test's word, never past the program's limit, however slowly a busy machine runs the test.
    std::function<bool(const Json& request)> rpcHold;
    std::function<bool(const RestCall& call)> restHold;
    // Relayed request envelopes this returns true for get the answer they would get now, sent on the
    // relay only when the test calls releaseHeld().
    std::function<bool(const Json& envelope)> relayHold;
    void releaseHeld();
    int heldCount() const { return static_cast<int>(_held.size()); }
    // A route answering raw bytes (downloads) instead of JSON; each call is recorded as well.
    struct RestBytes {
        int status = 200;
        QByteArray body;
        QByteArray mimeType = "application/octet-stream";
        // When set: the whole length is announced, only this many bytes of the body go, and the
        // connection closes (an answer cut half-way).
        qsizetype sentBytes = -1;
        // The body goes in chunks of this many bytes ("Transfer-Encoding: chunked", no length); with
        // sentBytes, the chunks up to it go and the connection closes before the last chunk.
        qsizetype chunkBytes = 0;
    };
    void onRestBytes(const QString& path, std::function<RestBytes(const RestCall& call)> route);

    // "http://127.0.0.1:PORT", the base URL a client is configured with.
    QString baseUrl() const;
    // Adds a REST route answering JSON.
    void onRest(const QString& path, RestHandler handler);

    // The query of every relay connection, every envelope received and every RPC request.
    const std::vector<QUrlQuery>& relayQueries() const { return _queries; }
    // The account token of a relay query, decoded as the backend decodes it.
    static QString relayToken(const QUrlQuery& query);
    const std::vector<Json>& envelopes() const { return _envelopes; }
    const std::vector<Json>& rpcRequests() const { return _rpcRequests; }
    // Every JSON object received on the relay without a "header": protocol-0 frames ("dst", "src").
    const std::vector<Json>& legacyFrames() const { return _legacyFrames; }

    // Pushes one packet to every relay client.
    void push(const Json& packet);

Q_SIGNALS:
    // A relay envelope received, before it is answered (or held, or left unanswered).
    void envelopeReceived(const Json& envelope);

protected:
    void onClient(QWebSocket* socket) override;

private:
    static void writeJson(QHttpServerResponder& responder, int status, const QByteArray& body,
                          const std::vector<std::pair<QByteArray, QByteArray>>& headers);
    Json relayAnswer(const QString& mid, const Json& payload) const;

    std::vector<QUrlQuery> _queries;
    std::vector<Json> _envelopes;
    std::vector<Json> _rpcRequests;
    std::vector<std::unique_ptr<QHttpServerResponder>> _unanswered;
    std::shared_ptr<const void> _unansweredClock;  // the program's clock, held while any waits
    std::vector<std::function<void()>> _held;
    std::vector<std::map<QByteArray, QByteArray>> _rpcHeaders;
    std::vector<RestCall> _restCalls;
    std::vector<Json> _legacyFrames;
};
