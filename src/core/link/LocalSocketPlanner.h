#pragma once

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "link/LocalClient.h"

class HubForRoads;
class QTimer;
class WsLocalRoad;
struct LocalRouteCandidate;
struct WsListEntry;

// The local road's socket planning: which shown modules get a socket on which route and in which
// order, the preparation of each socket (its local token, bounded in time, a few at a time) before
// the road installs it, and the retries and back-offs of failed preparations. Planning runs as one
// action on the hub's mutation chain.
class LocalSocketPlanner final {
public:
    using ms = std::chrono::milliseconds;

    // A planned connection: the address, the module and the local enablement generation it was
    // planned under.
    struct LocalConnectPreparation {
        QString ip;
        QString mid;
        int generation = 0;
    };
    using PreparationPtr = std::shared_ptr<const LocalConnectPreparation>;

    // Retry delays of a module whose preparations fail: 5 s during the first 60 s after the first
    // failure, then 10, 20, 40 s and 60 s from then on.
    struct LocalPreparationBackoff {
        int64_t firstFailureMs = 0;
        ms nextDelay{10000};
        ms takeDelay(int64_t nowMs);
    };

    explicit LocalSocketPlanner(WsLocalRoad& road);
    ~LocalSocketPlanner();

    // Plans on the chain (nothing while local connections are off, or for a scan generation that
    // is no longer current) and runs the preparations the plan made.
    QCoro::Task<void> reconcile(std::optional<int> expectedMdnsGeneration);
    // Inside a chain action: the preparations to run, in priority order.
    std::vector<PreparationPtr> planReconcileLocked();
    QCoro::Task<void> runLocalPreparations(std::vector<PreparationPtr> preparations);
    // Drops the back-offs and armed retries of these modules (on the chain).
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList mids);

    void cancelLocalPreparationLocked(const QString& mid, bool publish = true);
    // Cancels every preparation and retry and forgets reconnect marks and back-offs.
    void cancelAllLocked();
    // Replaces the module's socket on the next plan even when its route stays the same.
    void markForReconnect(const QString& mid);

    bool hasPendingPreparation(const QString& mid) const { return _pending.count(mid) > 0; }
    bool hasRetryTimer(const QString& mid) const { return _retryTimers.count(mid) > 0; }
    // Whether `timer` is the module's armed retry.
    bool isArmedRetry(const QString& mid, const QTimer* timer) const;
    // The module's one retry slot: a retry armed here keeps planning from preparing the module
    // until it fires or is dropped.
    void armRetryTimer(const QString& mid, ms delay, std::function<void(QTimer*)> onFire);
    void dropRetryTimer(const QString& mid);

    // The module's route from its device-list entry; none without an entry.
    std::optional<LocalRouteCandidate> routeFor(const QString& mid) const;
    // With another module's actionable lease on the module's route: suppresses the route and answers
    // false; otherwise clears any suppression and answers true.
    bool takeRouteLocked(const QString& mid);

private:
    int _localConnectionPriority(const WsListEntry& entry) const;
    bool _shouldConnect(const WsListEntry& entry, const std::optional<LocalRouteCandidate>& candidate) const;
    bool _shouldKeepLocalClient(const WsListEntry& entry, const LocalClient& client) const;
    void _removeSuppression(const QString& mid);

    QCoro::Task<void> _preparationWorker(std::shared_ptr<std::vector<PreparationPtr>> queue);
    QCoro::Task<void> _prepareAuth(std::shared_ptr<std::pair<QString, QMap<QString, QString>>> out,
                                   QString url, QString ip, QString mid);
    QCoro::Task<void> _prepareAndInstallLocal(PreparationPtr preparation);
    bool _installConditionsHold(const LocalConnectPreparation& p) const;
    QCoro::Task<void> _scheduleLocalPreparationRetry(PreparationPtr preparation);
    QCoro::Task<void> _retryLocalPreparation(PreparationPtr preparation, QPointer<QTimer> timer);

    WsLocalRoad& _road;
    HubForRoads& _hub;
    std::map<QString, PreparationPtr> _pending;
    std::map<QString, QTimer*> _retryTimers;
    std::map<QString, LocalPreparationBackoff> _backoffs;
    QSet<QString> _reconnectMarks;
};
