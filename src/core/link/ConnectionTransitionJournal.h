#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "link/WsError.h"
#include "models/WSReconnectStatus.h"
#include "utils/JsonFwd.h"

// The road of a socket: the backend socket or a local module socket.
enum class ConnectionRoute { remoteWs, localWs };
// "remote_ws" or "local_ws".
QString connectionRouteName(ConnectionRoute route);

// Why a socket's status changed.
enum class ConnectionTransitionReason {
    connectStart,
    connectSucceeded,
    connectTimeout,
    connectError,
    connectionRefused,
    connectionReset,
    connectionAborted,
    socketError,
    sendError,
    pongTimeout,
    normalClose,
    peerGoingAway,
    peerClosed,
    authenticationFailed,
    clientClose,
    disposed,
    staleConnectCompletion,
};
// The JSON name ("connect_start", "pong_timeout", ...).
QString connectionTransitionReasonName(ConnectionTransitionReason reason);

// One recorded socket event.
struct ConnectionTransition {
    QDateTime at;  // UTC
    std::optional<QString> mid;
    ConnectionRoute route = ConnectionRoute::remoteWs;
    int64_t generation = 0;
    int64_t attempt = 0;
    QString from;
    QString to;
    ConnectionTransitionReason reason = ConnectionTransitionReason::connectStart;
    std::optional<int> closeCode;
    std::optional<QString> errorClass;
    std::optional<int64_t> attemptAgeMs;
    std::optional<int64_t> socketAgeMs;
    std::optional<int64_t> lastInboundAgeMs;

    Json toJson() const;
};

// What a socket hands to the journal for one event.
struct ConnectionTransitionInput {
    ConnectionRoute route = ConnectionRoute::remoteWs;
    std::optional<QString> mid;
    int64_t generation = 0;
    int64_t attempt = 0;
    WSReconnectStatus from = WSReconnectStatus::disconnected;
    WSReconnectStatus to = WSReconnectStatus::disconnected;
    ConnectionTransitionReason reason = ConnectionTransitionReason::connectStart;
    std::optional<int64_t> closeCode;
    std::optional<WsErrorKind> error;
    std::optional<int64_t> attemptAgeMs;
    std::optional<int64_t> socketAgeMs;
    std::optional<int64_t> lastInboundAgeMs;
};

// The in-memory history of socket status changes that support requests attach: at most 32 entries
// per route and module, 200 in all; the busiest key gives way first. Nothing here throws: ids are
// cleaned and numbers clamped on the way in.
class ConnectionTransitionJournal final {
public:
    static constexpr int kPerKeyLimit = 32;
    static constexpr int kTotalLimit = 200;

    // The one journal every socket records into.
    static ConnectionTransitionJournal& shared();

    void record(const ConnectionTransitionInput& input);
    // Every stored entry, by time and, at equal times, by recording order.
    std::vector<ConnectionTransition> snapshot() const;
    // Number of entries stored under one key ("local_ws:MID", "remote_ws:-").
    int countForKey(const QString& key) const;

    // The journal's cleaning of a module id: upper case, characters outside A-Z 0-9 _ . : - become
    // "_", at most 128 characters; blank gives none.
    static std::optional<QString> cleanJournalMid(const std::optional<QString>& mid);

private:
    struct Sequenced {
        int64_t seq;
        ConnectionTransition t;
    };
    void enforceTotalLimit();

    std::map<QString, std::vector<Sequenced>> _lists;
    int64_t _nextSeq = 0;
    int _total = 0;
};
