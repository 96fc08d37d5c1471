#pragma once

#include <QString>
#include <exception>
#include <memory>
#include <stdexcept>

#include "utils/JsonFwd.h"

// Kinds of failures of a socket or of one request over it. Their class names are what logs and the
// connection journal record.
enum class WsErrorKind { timeout, tlsHandshake, websocket, socket, http, other };

// "timeout", "tls_handshake", "websocket", "socket", "http" or "other".
QString wsErrorClassName(WsErrorKind kind);

// The class name a log gives a failure: a socket failure's own, "timeout" for a step that ran out
// of time (StartupTimeoutError), "other" for anything else.
QString wsFailureClassOf(const std::exception_ptr& error);

// A failure of a socket or of a request: a handshake deadline, a lost or closed socket, a refused
// connection, a request time-out, or a plain failure such as "WebSocket is not connected".
class WsError final : public std::runtime_error {
public:
    WsError(WsErrorKind kind, const QString& message, int durationMs = -1);

    WsErrorKind kind() const { return _kind; }
    QString message() const { return _message; }
    // The time-out of a timeout error, else -1.
    int durationMs() const { return _durationMs; }
    QString className() const { return wsErrorClassName(_kind); }
    // The text form that reason detection searches.
    QString text() const;

private:
    WsErrorKind _kind;
    QString _message;
    int _durationMs;
};

// A request whose reply carries an error: the whole reply travels with the failure so that callers
// can read "error" and its "code". The reply is the received frame's shared value, not a copy; the
// failure's text carries the reply cut for a log line.
class WsReplyError final : public std::runtime_error {
public:
    explicit WsReplyError(const Json& reply);
    explicit WsReplyError(std::shared_ptr<const Json> reply);

    const Json& reply() const { return *_reply; }

private:
    std::shared_ptr<const Json> _reply;
};
