#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <set>

#include "link/HubRoads.h"
#include "utils/JsonFwd.h"

class WsHub;

// The one way states are fetched again after a road reconnects, for the local sockets and the relay
// alike. While a road was down, nothing its modules pushed arrived; so from the reconnect on, each
// module's values count as last known until its "status.get" answer, asked over the same road, went
// the way a pushed state goes (stored through the packet router, which also pulls the collections
// whose counters moved). Any state of the module stored by the hub's routing ends the mark, so a
// fetch that fails leaves the values last known until the module's next state arrives. Every change
// of a module's mark is published as a change of its link state.
//
// The relay's list of modules is the account's, and the account may hold modules this client has
// never shown: after a relay reconnect only the modules the client already holds (a stored state or
// configuration) are asked for, so a reconnect adds no module that the first connect did not.
class StateRefresh final {
public:
    static constexpr int kRequestTimeoutMs = 10000;

    explicit StateRefresh(WsHub& hub);
    ~StateRefresh();
    StateRefresh(const StateRefresh&) = delete;
    StateRefresh& operator=(const StateRefresh&) = delete;

    void afterReconnect(StateRoad road, QStringList mids);
    // Whether the client holds records of the module: a stored state or configuration, under the id
    // as given or in the hub's form. Without a registered database it holds none.
    static QCoro::Task<bool> holdsRecordsOf(QString mid);
    bool isCurrent(const QString& mid) const;
    bool hasAwaited() const { return !_awaited.empty(); }
    // A state of the module arrived by any road: its values are current again.
    void stateArrived(const QString& mid);
    // Forgets every mark (sign-out).
    void clear();

private:
    QCoro::Task<void> _afterRelayReconnect(QStringList mids);
    void _markAndRefetch(StateRoad road, QStringList mids);
    QCoro::Task<void> _refetch(StateRoad road, QStringList mids);
    QCoro::Task<void> _refetchOne(StateRoad road, QString mid);
    QCoro::Task<Json> _ask(StateRoad road, QString mid);

    WsHub& _hub;
    std::set<QString> _awaited;  // modules (hub form) whose values are last known
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
