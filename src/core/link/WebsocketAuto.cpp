/*
 * A WebSocket client that reconnects by itself, reports every status change to a journal and to
 * its owner, and matches replies to the requests sent over it. Each connect attempt bumps
 * _generation and opens a fresh QWebSocket under a watchdog. Every handler captures its generation
 * and socket, so late signals from an abandoned attempt or socket are ignored. On an open socket,
 * text frames are decoded once and sorted by ReplyRouter into pongs, replies and owner data.
 * Losing the socket fails the waiting requests and schedules a jittered reconnect whose delay
 * grows once failures outlast retryBackoffAfter. Owner callbacks may destroy this object, so a
 * QPointer check follows each of them.
 */
#include "link/WebsocketAuto.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>
#include <typeinfo>

#include "link/PacketLogger.h"
#include "link/ReplyRouter.h"
#include "platform/Clock.h"
#include "utils/ClockTimer.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/SignalWait.h"

// The bookkeeping of one connect attempt, owned by _pendingConnect until a timeout, error or
// success claims it.
struct WebsocketAuto::ConnectAttempt {
    int64_t generation = 0;
    int64_t attempt = 0;
    int64_t startedMs = 0;
    QTimer* watchdog = nullptr;
    QPointer<QWebSocket> client;  // the handshake in progress

    // Clamped at zero so a clock that steps back never gives a negative age.
    int64_t ageMs() const { return std::max<int64_t>(0, Clock::nowMs() - startedMs); }
    void cancelWatchdog() {
        // deleteLater, because the watchdog's own timeout handler ends up calling this.
        if (watchdog) watchdog->deleteLater();
        watchdog = nullptr;
    }
    // Forgets the handshake client; `force` aborts a handshake in progress.
    void closeClient(bool force) {
        if (!client) return;
        QWebSocket* c = client;
        // The pointer is cleared before the disconnect and abort, so the attempt no longer holds
        // the client while it is aborted.
        client = nullptr;
        // Every connection of the client is removed first, so the abort below sends nothing into
        // this object.
        QObject::disconnect(c, nullptr, nullptr, nullptr);
        if (force) c->abort();
        c->deleteLater();
    }
};

namespace {

QString typeNameOf(const std::exception& e) { return QString::fromLatin1(typeid(e).name()); }

// Runs one owner callback; a failure is logged and the socket carries on.
template <class F>
void guarded(const char* what, const QString& url, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[WS] %1 callback failed for %2 (%3)")
                    .arg(QLatin1String(what), url, typeNameOf(e)));
    } catch (...) {
        LogA::w(QStringLiteral("[WS] %1 callback failed for %2 (unknown)").arg(QLatin1String(what), url));
    }
}

// Order matters: TLS and timeout codes come first, then "http status" in the text, then unknown or
// operation errors. An UnknownSocketError whose text contains "HTTP status 403" becomes http; a
// refused connection stays socket.
WsError errorFromSocket(const QWebSocket* socket, QAbstractSocket::SocketError code) {
    const QString text = socket->errorString();
    WsErrorKind kind = WsErrorKind::socket;
    if (code == QAbstractSocket::SslHandshakeFailedError) {
        kind = WsErrorKind::tlsHandshake;
    } else if (code == QAbstractSocket::SocketTimeoutError) {
        kind = WsErrorKind::timeout;
    } else if (text.contains(QLatin1String("http status"), Qt::CaseInsensitive)) {
        kind = WsErrorKind::http;
    } else if (code == QAbstractSocket::UnknownSocketError || code == QAbstractSocket::OperationError) {
        kind = WsErrorKind::websocket;
    }
    return WsError(kind, text);
}

// The reason a close reason or an error text names, searched in lower case; "refused" only counts
// for errors.
std::optional<ConnectionTransitionReason> reasonFromText(const QString& text, bool withRefused) {
    // Tested in this order: "Connection reset: 403" gives authenticationFailed. "Connection
    // refused" gives connectionRefused only with withRefused, and nullopt otherwise.
    const QString r = text.toLower();
    if (r.contains(QLatin1String("401")) || r.contains(QLatin1String("403")) ||
        r.contains(QLatin1String("unauthorized")) || r.contains(QLatin1String("forbidden")))
        return ConnectionTransitionReason::authenticationFailed;
    if (withRefused && r.contains(QLatin1String("refused")))
        return ConnectionTransitionReason::connectionRefused;
    if (r.contains(QLatin1String("reset"))) return ConnectionTransitionReason::connectionReset;
    if (r.contains(QLatin1String("aborted"))) return ConnectionTransitionReason::connectionAborted;
    return std::nullopt;
}

// Null and false are not errors; every other value, including 0, "" and an empty map, is.
bool isErrorValue(const Json& v) { return !v.is_null() && !(v.is_boolean() && !v.get<bool>()); }

}  // namespace

// --- construction and lifetime -------------------------------------------------------------------

WebsocketAuto::WebsocketAuto(Options options, QObject* parent)
    : QObject(parent),
      _opts(std::move(options)),
      _logForm(_logUrl(_opts.url)),
      _journal(_opts.journal ? _opts.journal : &ConnectionTransitionJournal::shared()),
      _pingTimer(new QTimer(this)),
      _pongTimer(new QTimer(this)),
      _protocolPingTimer(new QTimer(this)),
      _reconnectTimer(new ClockTimer(this)),
      _replies(std::make_unique<ReplyRouter>()) {
    // The ping timer repeats; the pong timer and the reconnect timer fire once per start.
    _pongTimer->setSingleShot(true);
    _reconnectTimer->setSingleShot(true);
    connect(_pingTimer, &QTimer::timeout, this, [this] {
        // Pings only the current socket of the current generation while connected.
        if (_socket && _socketGeneration == _generation && _status == WSReconnectStatus::connected)
            _sendTextPing();
    });
    connect(_pongTimer, &QTimer::timeout, this, [this] {
        // No pong came within pongTimeout since the last text ping, so the socket counts as lost.
        if (!_socket || !_socketGeneration) return;
        _handleConnectionLost(_socket, *_socketGeneration,
                              WsError(WsErrorKind::websocket, QStringLiteral("pong timeout")),
                              ConnectionTransitionReason::pongTimeout);
    });
    connect(_protocolPingTimer, &QTimer::timeout, this, &WebsocketAuto::_protocolPingTick);
    // The next interval starts at 8000 ms, capped by maxRetryInterval. Connecting starts inside
    // the constructor, so onStatus is called before the constructor returns.
    _nextRetryInterval = _capRetryInterval(ms(8000));
    _startConnect();
}

WebsocketAuto::~WebsocketAuto() {
    // The owner is going away: end the socket without calling back into it.
    _opts.onStatus = nullptr;
    _opts.onError = nullptr;
    _opts.onData = nullptr;
    _opts.onDone = nullptr;
    if (_status != WSReconnectStatus::disposed) dispose();
}

// --- connecting ----------------------------------------------------------------------------------

void WebsocketAuto::_startConnect() {
    // Only one attempt or socket at a time. Nothing starts after close or dispose, and nothing
    // starts while connecting.
    if (_status != WSReconnectStatus::disconnected || _pendingConnect || _socket || _closedByClient) return;
    _reconnectTimer->stop();
    // The generation is bumped before the status change, so anything started from onStatus sees
    // the new generation.
    ++_generation;
    ++_attempt;
    auto attempt = std::make_unique<ConnectAttempt>();
    attempt->generation = _generation;
    attempt->attempt = _attempt;
    attempt->startedMs = Clock::nowMs();
    const int64_t gen = _generation;
    _pendingConnect = std::move(attempt);
    _setStatus(WSReconnectStatus::connecting, {.reason = ConnectionTransitionReason::connectStart,
                                               .generation = gen,
                                               .attempt = _attempt,
                                               .attemptAgeMs = 0});
    // onStatus may have closed or disposed this socket; the watchdog is made only when the attempt
    // is still this one.
    if (!_pendingConnect || _pendingConnect->generation != gen) return;  // a callback ended the attempt
    auto* watchdog = new QTimer(this);
    watchdog->setSingleShot(true);
    connect(watchdog, &QTimer::timeout, this, [this, gen] { _handleConnectTimeout(gen); });
    // The watchdog covers the whole handshake; when it fires first, _handleConnectTimeout fails
    // the attempt.
    watchdog->start(_opts.connectTimeout);
    _pendingConnect->watchdog = watchdog;
    _openAttempt(gen);
}

void WebsocketAuto::_openAttempt(int64_t gen) {
    // A new client for every attempt; local and private hosts never go through a proxy.
    auto* client = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Hosts that _shouldBypassProxy accepts (localhost, .local, loopback, link-local and private
    // IPv4) connect directly.
    if (_shouldBypassProxy(_opts.url)) client->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // A peer may send anything: nothing larger than the limit is gathered in memory.
    client->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    client->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    // A client made for an attempt that is no longer current is discarded at once.
    if (!_pendingConnect || _pendingConnect->generation != gen || _status != WSReconnectStatus::connecting ||
        _closedByClient) {
        client->deleteLater();
        return;
    }
    // Stored so closeClient can abort the handshake on a timeout, an error or an ending.
    _pendingConnect->client = client;
    connect(client, &QWebSocket::connected, this,
            [this, gen, client] { _handleConnectSuccess(gen, client); });
    // connected, error and disconnected all pass through _claimPending, so only the first of them
    // acts; the others find no attempt.
    connect(client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, gen, client](QAbstractSocket::SocketError code) {
                _handleConnectError(gen, errorFromSocket(client, code));
            });
    connect(client, &QWebSocket::disconnected, this, [this, gen, client] {
        // The socket may report the end of the handshake before its error; prefer the error.
        const auto code = client->error();
        _handleConnectError(
            gen, code == QAbstractSocket::UnknownSocketError
                     ? WsError(WsErrorKind::websocket, QStringLiteral("WebSocket closed during handshake"))
                     : errorFromSocket(client, code));
    });
    QNetworkRequest request{QUrl(_opts.url)};
    // The configured headers are sent as raw UTF-8 header pairs with the handshake.
    for (auto it = _opts.headers.cbegin(); it != _opts.headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    client->open(request);
}

// Taking the attempt out of _pendingConnect lets exactly one of timeout, error and success handle
// it. A stale generation, a status other than connecting, or a client close gives null.
std::unique_ptr<WebsocketAuto::ConnectAttempt> WebsocketAuto::_claimPending(int64_t gen) {
    if (!_pendingConnect || _pendingConnect->generation != gen || _status != WSReconnectStatus::connecting ||
        _closedByClient)
        return nullptr;
    auto attempt = std::move(_pendingConnect);
    attempt->cancelWatchdog();
    return attempt;
}

void WebsocketAuto::_handleConnectTimeout(int64_t gen) {
    auto attempt = _claimPending(gen);
    if (!attempt) return;
    const WsError error(WsErrorKind::timeout, QStringLiteral("WebSocket handshake deadline exceeded"),
                        static_cast<int>(_opts.connectTimeout.count()));
    // The timeout error carries the configured connect timeout in milliseconds.
    _failAttempt(*attempt, error, ConnectionTransitionReason::connectTimeout);
}

void WebsocketAuto::_handleConnectError(int64_t gen, const WsError& error) {
    auto attempt = _claimPending(gen);
    if (!attempt) return;
    _failAttempt(*attempt, error, _reasonForError(error, true));
}

// A connection attempt that failed: close it, report the disconnect, fail waiting requests and
// schedule the next try (unless a listener disposed of this socket meanwhile).
void WebsocketAuto::_failAttempt(ConnectAttempt& attempt, const WsError& error,
                                 ConnectionTransitionReason reason) {
    // The client is aborted and cut off first, so none of its later signals reaches this object.
    attempt.closeClient(true);
    // Listeners of the status and error callbacks may destroy this object; each step after them
    // checks the guard.
    QPointer<WebsocketAuto> self(this);
    _setStatus(WSReconnectStatus::disconnected, {.reason = reason,
                                                 .generation = attempt.generation,
                                                 .attempt = attempt.attempt,
                                                 .error = &error,
                                                 .attemptAgeMs = attempt.ageMs()});
    _failPending(error);
    if (!self) return;
    _notifyError(error);
    if (!self) return;
    // Scheduling is skipped inside _scheduleReconnect if a listener already started a newer
    // generation.
    _scheduleReconnect(attempt.generation);
}

void WebsocketAuto::_handleConnectSuccess(int64_t gen, QWebSocket* socket) {
    auto attempt = _claimPending(gen);
    // The attempt was already claimed by a timeout, an error or an ending, or is no longer
    // current.
    if (!attempt) {
        // A handshake that finished after its attempt was given up: keep nothing of it.
        _recordEvent(_status, _status,
                     {.reason = ConnectionTransitionReason::staleConnectCompletion,
                      .generation = gen,
                      .attempt = gen,
                      .attemptAgeMs = std::nullopt});
        // Cut off before closing, so its disconnected signal reaches no handler here.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(4001), QStringLiteral("superseded"));
        socket->deleteLater();
        return;
    }
    // The handshake handlers are removed; _listen connects the handlers for the open socket.
    QObject::disconnect(socket, nullptr, this, nullptr);
    attempt->client = nullptr;  // the client now is the open socket
    _socket = socket;
    _socketGeneration = attempt->generation;
    _socketAttempt = attempt->attempt;
    _socketOpenedMs = Clock::nowMs();
    _lastInboundMs.reset();
    _reconnectTimer->stop();
    // A successful connect restarts the back-off window and the intervals.
    _resetRetryBackoff();
    _awaitingProtocolPong = false;
    // WebSocket-level pings run only when text pings are off and the interval is positive.
    if (!_opts.useTextPing && _opts.pingInterval.count() > 0) _protocolPingTimer->start(_opts.pingInterval);
    _listen(socket, attempt->generation);
    QPointer<WebsocketAuto> self(this);
    _setStatus(WSReconnectStatus::connected, {.reason = ConnectionTransitionReason::connectSucceeded,
                                              .generation = attempt->generation,
                                              .attempt = attempt->attempt,
                                              .attemptAgeMs = attempt->ageMs(),
                                              .socketAgeMs = 0});
    if (!self) return;
    // Text pings start after onStatus, and only if that callback left the same socket and
    // generation in place.
    if (_opts.useTextPing && _socket == socket && _socketGeneration == _generation) _startPinging();
}

void WebsocketAuto::_listen(QWebSocket* socket, int64_t gen) {
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket, gen](const QString& text) { _inbound(socket, gen, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket, gen](const QByteArray& data) {
        // Binary frames skip ReplyRouter and go straight to onData; they still count as inbound
        // activity.
        if (socket != _socket || _socketGeneration != gen || _status != WSReconnectStatus::connected) return;
        _lastInboundMs = Clock::nowMs();
        if (!_opts.onData) return;
        Message message;
        message.isText = false;
        message.binary = data;
        guarded("data", _logForm, [&] { _opts.onData(message); });
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket, gen](QAbstractSocket::SocketError code) {
                const WsError error = errorFromSocket(socket, code);
                _handleConnectionLost(socket, gen, error, _reasonForError(error, false));
            });
    connect(socket, &QWebSocket::disconnected, this, [this, socket, gen] { _handleSocketDone(socket, gen); });
    // Any protocol pong clears the waiting flag; this one handler has no generation check.
    connect(socket, &QWebSocket::pong, this, [this] { _awaitingProtocolPong = false; });
}

// --- losing the socket ---------------------------------------------------------------------------

QWebSocket* WebsocketAuto::_detachSocket() {
    // The caller decides whether to close or delete the returned socket. Its signals are cut so
    // nothing more arrives from it.
    QWebSocket* s = _socket;
    _socket = nullptr;
    _socketGeneration.reset();
    _socketAttempt.reset();
    _socketOpenedMs.reset();
    _lastInboundMs.reset();
    _protocolPingTimer->stop();
    if (s) QObject::disconnect(s, nullptr, this, nullptr);
    return s;
}

void WebsocketAuto::_handleConnectionLost(QWebSocket* socket, int64_t gen, const WsError& error,
                                          ConnectionTransitionReason reason) {
    // Stale sockets and old generations are ignored, and so is everything after close or dispose.
    if (socket != _socket || _socketGeneration != gen || _status == WSReconnectStatus::closed ||
        _status == WSReconnectStatus::disposed)
        return;
    // The ages are read before _detachSocket clears the timestamps they come from.
    const auto socketAge = _socketAgeMs();
    const auto inboundAge = _lastInboundAgeMs();
    const int64_t attemptNo = _socketAttempt.value_or(_attempt);
    _detachSocket();
    _stopPinging();
    QPointer<WebsocketAuto> self(this);
    _setStatus(WSReconnectStatus::disconnected, {.reason = reason,
                                                 .generation = gen,
                                                 .attempt = attemptNo,
                                                 .error = &error,
                                                 .socketAgeMs = socketAge,
                                                 .lastInboundAgeMs = inboundAge});
    _failPending(error);
    // The socket was detached, so the close sends nothing back here; the reason's name goes out as
    // the close reason.
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(4000), connectionTransitionReasonName(reason));
    socket->deleteLater();
    if (!self) return;
    _notifyError(error);
    if (!self) return;
    _scheduleReconnect(gen);
}

void WebsocketAuto::_handleSocketDone(QWebSocket* socket, int64_t gen) {
    if (socket != _socket || _socketGeneration != gen) return;
    // Read before detaching, while the socket still holds its close code and reason.
    const int code = static_cast<int>(socket->closeCode());
    const QString reason = socket->closeReason();
    // The limit set in _openAttempt was exceeded: the peer's message was larger than
    // kMaxIncomingMessageBytes.
    if (code == QWebSocketProtocol::CloseCodeTooMuchData)
        LogA::w(QStringLiteral("[WS] %1 closed: a message beyond %2 bytes")
                    .arg(_logForm)
                    .arg(kMaxIncomingMessageBytes));
    const auto socketAge = _socketAgeMs();
    const auto inboundAge = _lastInboundAgeMs();
    const int64_t attemptNo = _socketAttempt.value_or(_attempt);
    _detachSocket();
    _stopPinging();
    socket->deleteLater();
    QPointer<WebsocketAuto> self(this);
    // After dispose the status does not change again.
    if (_status != WSReconnectStatus::disposed) {
        // An ending asked for by the client becomes closed; one started by the peer becomes
        // disconnected.
        const auto next = (_closedByClient || _status == WSReconnectStatus::closed)
                              ? WSReconnectStatus::closed
                              : WSReconnectStatus::disconnected;
        _setStatus(next, {.reason = _reasonForPeerClose(code, reason),
                          .generation = gen,
                          .attempt = attemptNo,
                          .closeCode = code,
                          .socketAgeMs = socketAge,
                          .lastInboundAgeMs = inboundAge});
        if (!self) return;
    }
    const bool byOwner = _closedByClient || _status == WSReconnectStatus::disposed;
    // Waiting requests fail here only when the peer ended the socket.
    if (!byOwner) {
        _failPending(WsError(WsErrorKind::websocket, QStringLiteral("WebSocket closed unexpectedly")));
        if (!self) return;
    }
    if (_opts.onDone) guarded("done", _logForm, [&] { _opts.onDone(code); });
    if (!self) return;
    // Only an ending the owner did not ask for leads to a reconnect.
    if (!byOwner) _scheduleReconnect(gen);
}

// --- inbound -------------------------------------------------------------------------------------

void WebsocketAuto::_inbound(QWebSocket* socket, int64_t gen, const QString& text) {
    // Frames from a stale socket or generation, or arriving while not connected, are dropped.
    if (socket != _socket || _socketGeneration != gen || _status != WSReconnectStatus::connected) return;
    _lastInboundMs = Clock::nowMs();
    // The one decoding of the frame: everyone after this shares its value.
    Message message;
    // Only the PeerFrame part of the message is filled here; the router and the owner read the
    // same decoded value.
    static_cast<PeerFrame&>(message) = PeerFrame::fromText(text);
    // A frame the decoder marked beyond its limits is logged and dropped before any routing.
    if (message.beyondLimits) {
        LogA::w(QStringLiteral("[WS] dropped a frame from %1: %2").arg(_logForm, message.decodeError));
        return;
    }
    switch (_replies->route(message)) {
        case ReplyRouter::Inbound::pong:
            // A pong stops the pong deadline, so the socket is not given up.
            _pongTimer->stop();
            return;
        case ReplyRouter::Inbound::consumed:
            // Replies were already given to their waiting requests by the router.
            return;
        case ReplyRouter::Inbound::passOn:
            if (_opts.onData) guarded("data", _logForm, [&] { _opts.onData(message); });
            return;
    }
}

// --- pings ---------------------------------------------------------------------------------------

void WebsocketAuto::_startPinging() {
    // Stopping first restarts both the interval and any pending pong deadline from zero.
    _stopPinging();
    if (_opts.pingInterval.count() > 0) _pingTimer->start(_opts.pingInterval);
}

void WebsocketAuto::_stopPinging() {
    _pingTimer->stop();
    _pongTimer->stop();
}

void WebsocketAuto::_sendTextPing() {
    if (!_socket || !_socketGeneration) return;
    const qint64 sent = _socket->sendTextMessage(QStringLiteral("ping"));
    // A send that reports no bytes written counts as a lost connection.
    if (sent <= 0) {
        _handleConnectionLost(_socket, *_socketGeneration,
                              WsError(WsErrorKind::websocket, QStringLiteral("ping could not be sent")),
                              ConnectionTransitionReason::sendError);
        return;
    }
    // The socket is given up unless a pong arrives within pongTimeout.
    _pongTimer->start(_opts.pongTimeout);
}

void WebsocketAuto::_protocolPingTick() {
    if (!_socket || _status != WSReconnectStatus::connected) return;
    if (_awaitingProtocolPong) {
        // No answer to the previous ping: give the socket up the way the WebSocket layer does.
        _socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("ping timeout"));
        return;
    }
    _awaitingProtocolPong = true;
    _socket->ping();
}

// --- reconnect back-off --------------------------------------------------------------------------

WebsocketAuto::ms WebsocketAuto::_capRetryInterval(ms value) const {
    return std::min(value, _opts.maxRetryInterval);
}

void WebsocketAuto::_scheduleReconnect(int64_t gen) {
    // Skipped when a reconnect is already scheduled, when the status is not disconnected, when an
    // attempt or socket exists, or when gen is no longer current.
    if (_reconnectTimer->isActive() || _status != WSReconnectStatus::disconnected || _pendingConnect ||
        _socket || gen != _generation)
        return;
    // The window starts at the first reconnect scheduled after a success or a reset.
    if (!_backoffWindowStartMs) _backoffWindowStartMs = Clock::nowMs();
    // The delay uses the interval from before this call's advance.
    const ms base = _currentRetryInterval;
    _advanceRetryBackoff();
    // The jitter is between 0 and kRetryJitterMs − 1 ms, added on top of the base.
    const int jitter = static_cast<int>(QRandomGenerator::global()->bounded(kRetryJitterMs));
    // Earlier timeout handlers are removed, so only this generation's handler runs.
    _reconnectTimer->disconnect();
    connect(_reconnectTimer, &ClockTimer::timeout, this, [this, gen] {
        if (_status == WSReconnectStatus::disconnected && !_pendingConnect && !_socket && gen == _generation)
            _startConnect();
    });
    _reconnectTimer->start(base + ms(jitter));
}

void WebsocketAuto::_advanceRetryBackoff() {
    const int64_t windowAge = _backoffWindowStartMs ? Clock::nowMs() - *_backoffWindowStartMs : 0;
    if (windowAge < _opts.retryBackoffAfter.count()) {
        _currentRetryInterval = kInitialRetryInterval;
        _nextRetryInterval = _capRetryInterval(ms(8000));
        return;
    }
    const ms oldCurrent = _currentRetryInterval;
    _currentRetryInterval = _nextRetryInterval;
    _nextRetryInterval = _capRetryInterval(oldCurrent + _nextRetryInterval);
}

void WebsocketAuto::_resetRetryBackoff() {
    _backoffWindowStartMs.reset();
    _currentRetryInterval = kInitialRetryInterval;
    _nextRetryInterval = _capRetryInterval(ms(8000));
}

int WebsocketAuto::pendingRequestCount() const { return static_cast<int>(_replies->size()); }

int WebsocketAuto::reconnectDelayMs() const {
    // Gives -1 when no reconnect is scheduled.
    return _reconnectTimer->isActive() ? _reconnectTimer->interval() : -1;
}

// Nothing happens after close or dispose. When disconnected it connects now. When connected with
// text pings it probes with a ping. While connecting, only the optional back-off reset happens.
void WebsocketAuto::nudgeConnection(bool resetBackoff) {
    if (_status == WSReconnectStatus::closed || _status == WSReconnectStatus::disposed) return;
    if (resetBackoff) _resetRetryBackoff();
    if (_status == WSReconnectStatus::disconnected) {
        _reconnectTimer->stop();
        _startConnect();
    } else if (_status == WSReconnectStatus::connected && _opts.useTextPing && _socket) {
        _sendTextPing();
    }
}

void WebsocketAuto::dropConnection(const QString& why) {
    if (_status != WSReconnectStatus::connected || !_socket || !_socketGeneration) return;
    // It is handled as a socket error, so waiting requests fail and a reconnect is scheduled as
    // for any loss.
    _handleConnectionLost(_socket, *_socketGeneration, WsError(WsErrorKind::websocket, why),
                          ConnectionTransitionReason::socketError);
}

// --- ending --------------------------------------------------------------------------------------

QWebSocket* WebsocketAuto::_endForGood(WSReconnectStatus finalStatus) {
    // Set first, so _startConnect, _claimPending and the reconnect handlers all refuse from now
    // on.
    _closedByClient = true;
    _stopPinging();
    _reconnectTimer->stop();
    std::optional<int64_t> attemptAge;
    int64_t gen = _generation;
    int64_t attemptNo = _attempt;
    // A pending attempt's generation, number and age are recorded instead of those of the last
    // socket.
    if (_pendingConnect) {
        auto attempt = std::move(_pendingConnect);
        attempt->cancelWatchdog();
        attempt->closeClient(true);
        gen = attempt->generation;
        attemptNo = attempt->attempt;
        attemptAge = attempt->ageMs();
    } else if (_socket) {
        gen = _socketGeneration.value_or(gen);
        attemptNo = _socketAttempt.value_or(attemptNo);
    }
    const auto socketAge = _socketAgeMs();
    const auto inboundAge = _lastInboundAgeMs();
    QWebSocket* socket = _detachSocket();
    const bool disposing = finalStatus == WSReconnectStatus::disposed;
    QPointer<WebsocketAuto> self(this);
    _setStatus(finalStatus, {.reason = disposing ? ConnectionTransitionReason::disposed
                                                 : ConnectionTransitionReason::clientClose,
                             .generation = gen,
                             .attempt = attemptNo,
                             .attemptAgeMs = attemptAge,
                             .socketAgeMs = socketAge,
                             .lastInboundAgeMs = inboundAge});
    // Waiting requests are failed only if this object survived onStatus.
    if (self) {
        _failPending(WsError(WsErrorKind::websocket, disposing
                                                         ? QStringLiteral("WebSocket disposed by client")
                                                         : QStringLiteral("WebSocket closed by client")));
    }
    // The parent is cleared so destroying this object cannot delete the socket before its close is
    // sent; the caller now owns it.
    if (socket) socket->setParent(nullptr);  // it outlives this object until its close has gone out
    return socket;
}

QCoro::Task<void> WebsocketAuto::close() {
    if (_status == WSReconnectStatus::closed || _status == WSReconnectStatus::disposed) co_return;
    // A QPointer, so a socket deleted during the wait reads as null below.
    QPointer<QWebSocket> socket = _endForGood(WSReconnectStatus::closed);
    // From here on this object may be gone; only the detached socket is touched.
    if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
        socket->close();
        // Waits at most five seconds for the peer to finish the close.
        co_await signalWithin(socket.data(), &QWebSocket::disconnected, std::chrono::seconds(5));
    }
    if (socket) socket->deleteLater();
}

void WebsocketAuto::dispose() {
    if (_status == WSReconnectStatus::disposed) return;
    if (QWebSocket* socket = _endForGood(WSReconnectStatus::disposed)) {
        // dispose does not wait: it sends the close with reason "disposed" and deletes the socket
        // later.
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(4001), QStringLiteral("disposed"));
        socket->deleteLater();
    }
}

// --- status, errors and waiting requests ---------------------------------------------------------

std::optional<int64_t> WebsocketAuto::_socketAgeMs() const {
    if (!_socketOpenedMs) return std::nullopt;
    return Clock::nowMs() - *_socketOpenedMs;
}

std::optional<int64_t> WebsocketAuto::_lastInboundAgeMs() const {
    if (!_lastInboundMs) return std::nullopt;
    return Clock::nowMs() - *_lastInboundMs;
}

void WebsocketAuto::_recordEvent(WSReconnectStatus from, WSReconnectStatus to, const StatusInfo& info) {
    // Only the error's kind is recorded, never its text.
    _journal->record({.route = _opts.route,
                      .mid = _opts.diagnosticMid,
                      .generation = info.generation,
                      .attempt = info.attempt,
                      .from = from,
                      .to = to,
                      .reason = info.reason,
                      .closeCode = info.closeCode,
                      .error = info.error ? std::optional<WsErrorKind>(info.error->kind()) : std::nullopt,
                      .attemptAgeMs = info.attemptAgeMs,
                      .socketAgeMs = info.socketAgeMs,
                      .lastInboundAgeMs = info.lastInboundAgeMs});
}

void WebsocketAuto::_setStatus(WSReconnectStatus status, const StatusInfo& info) {
    // Repeating the same status records nothing and calls no callback.
    if (status == _status) return;
    const auto from = _status;
    _status = status;
    _recordEvent(from, status, info);
    if (_opts.onStatus) guarded("status", _logForm, [&] { _opts.onStatus(status); });
}

void WebsocketAuto::_notifyError(const WsError& error) {
    // Only the error's class name goes into the log.
    LogA::w(QStringLiteral("[WS] connection error for %1 (%2)").arg(_logForm, error.className()));
    if (_opts.onError) guarded("error", _logForm, [&] { _opts.onError(error); });
}

void WebsocketAuto::_failPending(const WsError& error) { _replies->failAll(std::make_exception_ptr(error)); }

// --- requests ------------------------------------------------------------------------------------

void WebsocketAuto::add(const QString& text) {
    // The byte count from sendTextMessage is not checked here.
    if (_status != WSReconnectStatus::connected || !_socket)
        throw WsError(WsErrorKind::other, QStringLiteral("WebSocket is not connected"));
    _socket->sendTextMessage(text);
}

QCoro::Task<Json> WebsocketAuto::send(Json payload, Json dst, int timeoutMs) {
    if (_status != WSReconnectStatus::connected)
        throw WsError(WsErrorKind::other, QStringLiteral("WebSocket is not connected"));
    // The sequence number is used up even when the user check below throws.
    const int64_t seq = _seq++;
    const QString cid = createCommandCorrelationId();
    const auto user = _opts.userId ? _opts.userId() : std::nullopt;
    // A missing or blank user fails before anything is registered or sent.
    if (!user || user->trimmed().isEmpty())
        throw WsError(WsErrorKind::other, QStringLiteral("No signed-in user for the request envelope"));

    Json header = Json::object();
    header["type"] = "REQ";
    header["src"] = json::toStd(*user + QStringLiteral(":phone"));
    header["dst"] = dst;
    header["seq"] = seq;
    header["cid"] = json::toStd(cid);
    // exp is an absolute time in milliseconds; with timeoutMs 0 it equals the send time.
    header["exp"] = Clock::nowMs() + timeoutMs;
    Json envelope = Json::object();
    envelope["header"] = std::move(header);
    envelope["payload"] = payload;

    // The key joins the destination and the sequence number in text form, the same way a reply's
    // header is keyed.
    const QString key = ReplyRouter::replyKey(dst, seq);
    auto entry = _replies->add(key);
    // With timeoutMs 0 or less there is no timer; the request waits for its reply or for failAll.
    if (timeoutMs > 0) {
        auto* timer = new ClockTimer(this);
        timer->setSingleShot(true);
        // A weak pointer, so the timer's handler does not keep a finished entry alive.
        std::weak_ptr<ReplyRouter::Pending> weak = entry;
        connect(timer, &ClockTimer::timeout, this, [this, key, weak, dst, timeoutMs] {
            auto e = weak.lock();
            // take succeeds only while the key still belongs to this entry; a reply that came
            // first leaves nothing to fail.
            if (!e || !_replies->take(key, e)) return;
            ReplyRouter::cancelTimer(*e);
            ReplyRouter::fail(
                *e, std::make_exception_ptr(WsError(
                        WsErrorKind::timeout,
                        QStringLiteral("WebSocket request to %1 timed out").arg(ReplyRouter::textForm(dst)),
                        timeoutMs)));
        });
        timer->start(ms(timeoutMs));
        // Given to the entry, so cancelTimer stops and releases it however the request ends.
        ReplyRouter::setTimer(*entry, timer);
    }
    // The method is read only for the log line.
    const Json method = payload.is_object() ? payload.value("method", Json()) : Json();
    LogA::d(QStringLiteral("[WS]Sending %1 to %2")
                .arg(method.is_null() ? QString() : ReplyRouter::textForm(method), _logForm));
    PacketLogger::startCommand(envelope);

    try {
        add(json::dumpText(envelope));
    } catch (...) {
        _replies->remove(key);
        ReplyRouter::cancelTimer(*entry);
        PacketLogger::finishCommand(cid, QStringLiteral("transport_error"));
        throw;
    }

    // Whatever completes the request has already removed it and stopped its timer.
    try {
        QCoro::Task<Json> replying = ReplyRouter::reply(entry);
        Json reply = co_await std::move(replying);
        PacketLogger::finishCommand(cid, QStringLiteral("ok"));
        co_return reply;
    } catch (const WsReplyError& e) {
        const auto err = rpcError(e.reply());
        // The code is null when the error is not a map or has no "code".
        const Json code = (err && err->is_object()) ? err->value("code", Json()) : Json();
        PacketLogger::finishCommand(cid, QStringLiteral("device_error"), &code);
        throw;
    } catch (const WsError& e) {
        // Timeouts log as timeout, websocket failures (loss, close, dispose) as disconnected, and
        // anything else as transport_error.
        const QString outcome = e.kind() == WsErrorKind::timeout     ? QStringLiteral("timeout")
                                : e.kind() == WsErrorKind::websocket ? QStringLiteral("disconnected")
                                                                     : QStringLiteral("transport_error");
        PacketLogger::finishCommand(cid, outcome);
        throw;
    } catch (...) {
        PacketLogger::finishCommand(cid, QStringLiteral("transport_error"));
        throw;
    }
}

QString WebsocketAuto::createCommandCorrelationId() {
    // Twelve random bytes give exactly sixteen base64url characters, so there is no padding to
    // drop.
    QByteArray bytes(12, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<Json> WebsocketAuto::rpcError(const Json& message) {
    if (!message.is_object()) return std::nullopt;
    // The top-level "error" is checked before "payload"."error".
    if (const auto it = message.find("error"); it != message.end() && isErrorValue(*it)) return *it;
    const auto p = message.find("payload");
    if (p != message.end() && p->is_object()) {
        if (const auto it = p->find("error"); it != p->end() && isErrorValue(*it)) return *it;
    }
    return std::nullopt;
}

// --- pure helpers --------------------------------------------------------------------------------

QString WebsocketAuto::_logUrl(const QString& url) {
    QUrl u(url);
    if (!u.isValid() || !u.hasQuery() || QUrlQuery(u).isEmpty()) return url;
    u.setQuery(QStringLiteral("redacted=1"));
    return u.toString();
}

bool WebsocketAuto::_shouldBypassProxy(const QString& url) {
    const QUrl u(url);
    if (!u.isValid()) return false;
    const QString host = u.host().toLower();
    if (host.isEmpty()) return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".local"))) return true;
    QHostAddress addr;
    if (addr.setAddress(host)) {
        if (addr.isLoopback() || addr.isLinkLocal()) return true;
        // Other IPv6 addresses are never treated as private.
        if (addr.protocol() != QAbstractSocket::IPv4Protocol) return false;
        const QStringList parts = host.split(QLatin1Char('.'));
        if (parts.size() != 4) return false;
        bool ok0 = false, ok1 = false;
        const int a = parts[0].toInt(&ok0);
        const int b = parts[1].toInt(&ok1);
        if (!ok0 || !ok1) return false;
        return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
    }
    return false;
}

ConnectionTransitionReason WebsocketAuto::_reasonForPeerClose(int code, const QString& reason) {
    if (code == 1000) return ConnectionTransitionReason::normalClose;
    if (code == 1001) return ConnectionTransitionReason::peerGoingAway;
    // A close reason naming "refused" does not count here; it falls back to peerClosed.
    return reasonFromText(reason, false).value_or(ConnectionTransitionReason::peerClosed);
}

ConnectionTransitionReason WebsocketAuto::_reasonForError(const WsError& error, bool connect) {
    // The connect flag only picks the fallback when the text names no known reason.
    return reasonFromText(error.text(), true)
        .value_or(connect ? ConnectionTransitionReason::connectError
                          : ConnectionTransitionReason::socketError);
}
