/*
 * Turns failure kinds into the class names that logs record, and builds the two socket failure
 * types. WsError keeps its kind, message and time-out beside the runtime_error text. WsReplyError
 * keeps the reply JSON in a shared pointer and puts a shortened dump of it into its what() text.
 */
#include "link/WsError.h"

#include "utils/Async.h"
#include "utils/Json.h"

QString wsErrorClassName(WsErrorKind kind) {
    switch (kind) {
        case WsErrorKind::timeout:
            return QStringLiteral("timeout");
        case WsErrorKind::tlsHandshake:
            return QStringLiteral("tls_handshake");
        case WsErrorKind::websocket:
            return QStringLiteral("websocket");
        case WsErrorKind::socket:
            return QStringLiteral("socket");
        case WsErrorKind::http:
            return QStringLiteral("http");
        case WsErrorKind::other:
            return QStringLiteral("other");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return QStringLiteral("other");
}

// Rethrows the stored exception so that its type can be sorted by the catch clauses: a WsError
// reports its own kind, StartupTimeoutError counts as "timeout", and any other type gives "other".
QString wsFailureClassOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const WsError& e) {
        return e.className();
    } catch (const StartupTimeoutError&) {
        return QStringLiteral("timeout");
    } catch (...) {
        return QStringLiteral("other");
    }
}

WsError::WsError(WsErrorKind kind, const QString& message, int durationMs)
    : std::runtime_error(message.toStdString()), _kind(kind), _message(message), _durationMs(durationMs) {}

QString WsError::text() const { return _message; }

namespace {
std::string replyErrorText(const std::shared_ptr<const Json>& reply) {
    if (!reply) return "device error";
    return ("device error: " + json::cutPeerText(json::dumpText(*reply))).toStdString();
}
}  // namespace

WsReplyError::WsReplyError(const Json& reply) : WsReplyError(std::make_shared<const Json>(reply)) {}

// A null reply gives the plain text "device error" and an empty JSON value, so reply() always has
// a value to dereference.
WsReplyError::WsReplyError(std::shared_ptr<const Json> reply)
    : std::runtime_error(replyErrorText(reply)),
      _reply(reply ? std::move(reply) : std::make_shared<const Json>()) {}
