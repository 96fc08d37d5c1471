#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

#include "link/LocalActorAccessPolicy.h"

// The two roads the hub drives but does not build itself: the local road (socket planning,
// preparation and installation, identity proof, link state) and the backend road (the backend
// socket, its relay and the account's module access). The hub calls them at the points its start,
// resume, reset, scans and device-list changes name; without a road registered those calls do
// nothing, and every query answers as for a hub without sockets.
class LocalRoad {
public:
    virtual ~LocalRoad() = default;

    // Plans the local sockets (as one action on the hub's mutation chain) and runs the preparations
    // the plan made. With `expectedMdnsGeneration` it plans nothing when scanning was switched off or
    // restarted since that scan began.
    virtual QCoro::Task<void> reconcile(std::optional<int> expectedMdnsGeneration) = 0;
    // Drops the preparation back-offs and armed retries of these modules.
    virtual QCoro::Task<void> resetLocalRetryBackoffs(QStringList mids) = 0;
    // Nudges the module's socket with a back-off reset, when it has one.
    virtual void nudgeLocalSocket(const QString& mid) = 0;
    // Nudges every local socket with a back-off reset.
    virtual void nudgeAllLocalSockets() = 0;
    // Inside a chain action: cancels every preparation and retry, forgets reconnect marks,
    // back-offs and password prompt windows, and removes every local client.
    virtual void closeAllLocked() = 0;
    // Forgets the password prompt windows (sign-out).
    virtual void forgetPromptWindows() = 0;
    // The address of the module's verified, connected local socket.
    virtual std::optional<QString> verifiedLocalIpFor(const QString& mid) const = 0;
    // Publishes the module's link state when it changed.
    virtual void publishLocalConnectivity(const QString& mid) = 0;
    // The module ids of every local socket, proved or not, in installation order.
    virtual QStringList localClientMids() const { return {}; }
};

class BackendRoad {
public:
    virtual ~BackendRoad() = default;

    virtual QCoro::Task<void> connectBackend() = 0;
    virtual QCoro::Task<void> ensureBackendConnected() = 0;
    virtual QCoro::Task<void> closeBackend() = 0;
    // Reconnects now when disconnected, pings when connected; the back-off is kept.
    virtual void nudgeBackend() = 0;
    // Forgets which modules belong to the account (sign-out).
    virtual void clearAccountAccess() = 0;
    // The backend socket status in its text form ("WSReconnectStatus.connected").
    virtual QString statusText() const = 0;
    // Applies a "DeviceListChanged" notice of the backend to the account's module access.
    virtual QCoro::Task<void> handleAccountDeviceListChanged(AccountDeviceListChange change) {
        (void)change;
        co_return;
    }
};
