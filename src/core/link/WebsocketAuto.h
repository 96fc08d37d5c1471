#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "link/ConnectionTransitionJournal.h"
#include "link/PeerFrame.h"
#include "link/WsError.h"
#include "models/WSReconnectStatus.h"
#include "utils/JsonFwd.h"

class ClockTimer;
class QTimer;
class ReplyRouter;
class QUrl;
class QWebSocket;

// The one WebSocket client of the program: the backend socket and every local module socket are
// instances. It starts connecting when constructed, reconnects after every failure with a growing
// delay until its owner closes or disposes it, keeps the link alive with pings, tells its owner of
// every status change, message, error and end of stream, and records every status change in the
// connection journal. It also carries request/reply exchange: `send` wraps a command in a request
// envelope and waits for the reply with the same source and sequence number.
//
// Owners must not delete an instance from inside one of its callbacks: dispose() it and use
// deleteLater().
class WebsocketAuto final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebsocketAuto)

public:
    using ms = std::chrono::milliseconds;

    static constexpr ms kPongTimeout{4000};
    static constexpr ms kInitialRetryInterval{5000};
    static constexpr int kRetryJitterMs = 300;

    // One received message: a text frame decoded once (PeerFrame: the text and its shared JSON
    // value), or a binary frame passed on unchanged.
    struct Message : PeerFrame {
        bool isText = true;
        QByteArray binary;
    };

    using DataFn = std::function<void(const Message&)>;
    using StatusFn = std::function<void(WSReconnectStatus)>;
    using ErrorFn = std::function<void(const WsError&)>;
    using DoneFn = std::function<void(std::optional<int> closeCode)>;
    // The signed-in user's id, used as the "src" of request envelopes; none without a user.
    using UserIdFn = std::function<std::optional<QString>()>;

    struct Options {
        QString url;
        ms connectTimeout{15000};
        ConnectionRoute route = ConnectionRoute::remoteWs;
        QMap<QString, QString> headers;  // empty: no extra handshake headers
        DataFn onData;
        ErrorFn onError;
        StatusFn onStatus;  // required
        DoneFn onDone;      // optional
        ms pingInterval{5000};
        bool useTextPing = false;
        ms pongTimeout = kPongTimeout;  // for a text ping's answer
        std::optional<QString> diagnosticMid;
        ms maxRetryInterval{30000};
        ms retryBackoffAfter{0};
        UserIdFn userId;
        ConnectionTransitionJournal* journal = nullptr;  // the shared journal when null
    };

    // The largest message and frame a socket accepts, well above the largest legitimate reply; a
    // larger one closes the socket (close code 1009) and the usual reconnect follows.
    static constexpr qint64 kMaxIncomingMessageBytes = 4 * 1024 * 1024;

    explicit WebsocketAuto(Options options, QObject* parent = nullptr);
    ~WebsocketAuto() override;

    WSReconnectStatus status() const { return _status; }
    const QString& url() const { return _opts.url; }
    ConnectionRoute route() const { return _opts.route; }

    // Reconnects at once when disconnected (optionally restarting the back-off series) or sends a
    // text ping when connected; nothing once closed or disposed.
    void nudgeConnection(bool resetBackoff = false);
    // Gives the connected socket up as lost (its owner learnt by other means that the peer is gone):
    // the status turns disconnected, waiting requests fail and a reconnect is scheduled. Nothing
    // unless connected.
    void dropConnection(const QString& why);
    // Ends the instance for good with status `closed`; waits for an open socket to close.
    QCoro::Task<void> close();
    // Ends the instance for good with status `disposed` without waiting.
    void dispose();

    // Sends `payload` in a request envelope to module `dst` and returns the reply. Fails with
    // WsError (not connected, time-out, socket lost) or WsReplyError (the reply carries an error).
    QCoro::Task<Json> send(Json payload, Json dst, int timeoutMs);
    // Sends one text message without reply tracking; throws WsError "WebSocket is not connected"
    // unless connected.
    void add(const QString& text);

    // A new 16-character base64url correlation id from a secure random source.
    static QString createCommandCorrelationId();
    // The error a reply carries: its "error", else its "payload"."error", when that value is present
    // and not null or false; none otherwise.
    static std::optional<Json> rpcError(const Json& message);

    // The URL with its whole query replaced by "redacted=1" when it has one; else unchanged.
    static QString _logUrl(const QString& url);
    // Local and private hosts are reached without a proxy.
    static bool _shouldBypassProxy(const QString& url);
    static ConnectionTransitionReason _reasonForPeerClose(int code, const QString& reason);
    static ConnectionTransitionReason _reasonForError(const WsError& error, bool connect);

    // Diagnostics: the delay of the armed reconnect timer in ms, or -1 when none is armed.
    int reconnectDelayMs() const;
    int pendingRequestCount() const;
    int64_t generation() const { return _generation; }

private:
    struct ConnectAttempt;
    struct StatusInfo {
        ConnectionTransitionReason reason;
        int64_t generation = 0;
        int64_t attempt = 0;
        std::optional<int64_t> closeCode;
        const WsError* error = nullptr;
        std::optional<int64_t> attemptAgeMs;
        std::optional<int64_t> socketAgeMs;
        std::optional<int64_t> lastInboundAgeMs;
    };

    void _startConnect();
    void _openAttempt(int64_t generation);
    std::unique_ptr<ConnectAttempt> _claimPending(int64_t generation);
    void _handleConnectTimeout(int64_t generation);
    void _handleConnectError(int64_t generation, const WsError& error);
    void _failAttempt(ConnectAttempt& attempt, const WsError& error, ConnectionTransitionReason reason);
    void _handleConnectSuccess(int64_t generation, QWebSocket* socket);
    void _listen(QWebSocket* socket, int64_t generation);
    void _handleConnectionLost(QWebSocket* socket, int64_t generation, const WsError& error,
                               ConnectionTransitionReason reason);
    void _handleSocketDone(QWebSocket* socket, int64_t generation);
    void _inbound(QWebSocket* socket, int64_t generation, const QString& text);
    void _startPinging();
    void _stopPinging();
    void _sendTextPing();
    void _protocolPingTick();
    void _scheduleReconnect(int64_t generation);
    void _advanceRetryBackoff();
    void _resetRetryBackoff();
    void _setStatus(WSReconnectStatus status, const StatusInfo& info);
    void _failPending(const WsError& error);
    void _notifyError(const WsError& error);
    void _recordEvent(WSReconnectStatus from, WSReconnectStatus to, const StatusInfo& info);
    QWebSocket* _detachSocket();
    QWebSocket* _endForGood(WSReconnectStatus finalStatus);
    std::optional<int64_t> _socketAgeMs() const;
    std::optional<int64_t> _lastInboundAgeMs() const;
    ms _capRetryInterval(ms value) const;

    Options _opts;
    QString _logForm;
    ConnectionTransitionJournal* _journal;
    WSReconnectStatus _status = WSReconnectStatus::disconnected;

    QWebSocket* _socket = nullptr;
    std::optional<int64_t> _socketGeneration;
    std::optional<int64_t> _socketAttempt;
    std::optional<int64_t> _socketOpenedMs;
    std::optional<int64_t> _lastInboundMs;
    std::unique_ptr<ConnectAttempt> _pendingConnect;

    QTimer* _pingTimer;
    QTimer* _pongTimer;
    QTimer* _protocolPingTimer;
    bool _awaitingProtocolPong = false;
    ClockTimer* _reconnectTimer;  // on the program's clock, as are the replies' limits

    ms _currentRetryInterval{kInitialRetryInterval};
    ms _nextRetryInterval{8000};
    std::optional<int64_t> _backoffWindowStartMs;
    int64_t _generation = 0;
    int64_t _attempt = 0;
    bool _closedByClient = false;

    int64_t _seq = 0;
    std::unique_ptr<ReplyRouter> _replies;
};
