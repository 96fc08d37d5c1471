#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

#include "link/LocalClient.h"
#include "link/PeerFrame.h"

class HubForRoads;
class QTimer;
class WsLocalRoad;

// The identity proof of a local socket: once the socket connects it asks the module for its id
// (a "config.get" with the negated installation serial) and waits a window for the answer or a
// pushed identity; the matching id makes the socket the module's, another id drops the socket and
// records that module at the address, and silence drops it and retries after a pause.
class LocalIdentityProof final {
public:
    explicit LocalIdentityProof(WsLocalRoad& road);

    // The client's socket connected: the probe goes out and its window starts.
    void onSocketConnected(const LocalClientPtr& client);
    // The client's socket left "connected": its proof and its window are over.
    void onSocketLeftConnected(const LocalClientPtr& client);
    // Reads one received frame for the client's proof: (accepted, what to pass on to the packet
    // router). Reads the frame's decoded value only; the answer to the identity request is looked
    // for only while that request is pending, and passes on as the module's configuration notice.
    std::pair<bool, std::optional<PeerFrame>> processPacket(const LocalClientPtr& client,
                                                            const PeerFrame& frame);

    // For a client going away: stops its window, and ends the live identity lease of a proved one.
    void cancelExpiryLocked(const LocalClientPtr& client);
    void markLeaseDisconnectedLocked(const LocalClientPtr& client);

private:
    void _requestLocalIdentityLocked(const LocalClientPtr& client);
    void _scheduleIdentityVerificationExpiryLocked(const LocalClientPtr& client);
    QCoro::Task<void> _expireUnverifiedLocalClient(LocalClientPtr client);
    void _scheduleIdentityVerificationRetryLocked(const QString& mid);
    QCoro::Task<void> _retryAfterIdentityVerificationTimeout(QString mid, QPointer<QTimer> timer);
    QCoro::Task<void> _handleLocalIdentityMismatch(QString actualMid, LocalClientPtr client,
                                                   QString expectedMid);
    QCoro::Task<void> _afterIdentityProof(QString ip, QString mid);

    WsLocalRoad& _road;
    HubForRoads& _hub;
};
