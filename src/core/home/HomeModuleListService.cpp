#include "home/HomeModuleListService.h"

#include <QHash>
#include <QStringList>
#include <exception>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "link/ModuleLinkFacts.h"
#include "link/WsHub.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

namespace {

template <class T>
using Shared = std::shared_ptr<const T>;

// The first record of each module id; records without one match no module.
template <class T>
using ByMid = QHash<QString, Shared<T>>;

template <class T>
ByMid<T> indexByMid(std::vector<T>&& records) {
    ByMid<T> out;
    out.reserve(static_cast<qsizetype>(records.size()));
    for (T& r : records) {
        if (!r.mid || out.contains(*r.mid)) continue;
        const QString mid = *r.mid;
        out.insert(mid, std::make_shared<const T>(std::move(r)));
    }
    return out;
}

template <class T>
Shared<T> find(const ByMid<T>& index, const QString& mid) {
    return index.value(mid);
}

// Everything the builder reads of the store, each store read once and indexed by module id, so that
// matching a module's records costs the same whatever the number of modules.
struct StoreRecords {
    std::vector<ConfigM> configs0;  // store "configs", in key order
    std::vector<StateM> states;     // in key order
    ByMid<StateM> stateByMid;
    ByMid<ConfigM> configs1;
    ByMid<BStatM> bstats;
    ByMid<Collection<ScheduleM>> scheds;
    ByMid<Collection<IFTTM>> ifts;
    ByMid<Collection<DoutM1>> douts;
    ByMid<Collection<DinM1>> dins;
    ByMid<Collection<SensorCM1>> sensors;
    ByMid<Collection<SceneM>> scenes;
    ByMid<Collection<GroupM>> groups;
    ByMid<Collection<AutomaticControlM>> acs;
};

QCoro::Task<StoreRecords> readStore(bool withProtocol0) {
    auto& registry = Registry::I();
    auto& stateDao = registry.get<StateDao>();
    auto& dataDao = registry.get<DataDao>();
    StoreRecords r;
    if (withProtocol0) {
        QCoro::Task<std::vector<ConfigM>> configs = registry.get<ConfigDao>().query();
        r.configs0 = co_await std::move(configs);
    }
    QCoro::Task<std::vector<StateM>> states = stateDao.query();
    r.states = co_await std::move(states);
    for (const StateM& s : r.states)
        if (s.mid && !r.stateByMid.contains(*s.mid))
            r.stateByMid.insert(*s.mid, std::make_shared<const StateM>(s));

    QCoro::Task<std::vector<ConfigM>> configs1 = dataDao.queryConfigs();
    r.configs1 = indexByMid(co_await std::move(configs1));
    QCoro::Task<std::vector<Collection<DoutM1>>> douts = dataDao.queryDouts();
    r.douts = indexByMid(co_await std::move(douts));
    QCoro::Task<std::vector<Collection<DinM1>>> dins = dataDao.queryDins();
    r.dins = indexByMid(co_await std::move(dins));
    QCoro::Task<std::vector<Collection<ScheduleM>>> scheds = dataDao.queryScheds();
    r.scheds = indexByMid(co_await std::move(scheds));
    QCoro::Task<std::vector<Collection<SensorCM1>>> sensors = dataDao.querySensors();
    r.sensors = indexByMid(co_await std::move(sensors));
    QCoro::Task<std::vector<Collection<IFTTM>>> ifts = dataDao.queryIFTTTs();
    r.ifts = indexByMid(co_await std::move(ifts));
    QCoro::Task<std::vector<Collection<SceneM>>> scenes = dataDao.queryScenes();
    r.scenes = indexByMid(co_await std::move(scenes));
    QCoro::Task<std::vector<Collection<GroupM>>> groups = dataDao.queryGroups();
    r.groups = indexByMid(co_await std::move(groups));
    QCoro::Task<std::vector<Collection<AutomaticControlM>>> acs = dataDao.queryACs();
    r.acs = indexByMid(co_await std::move(acs));
    QCoro::Task<std::vector<BStatM>> bstats = dataDao.queryBStats();
    r.bstats = indexByMid(co_await std::move(bstats));
    co_return r;
}

// The hub's device list and local clients as one rebuild reads them, taken once after the store.
class Links final {
public:
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;
    Links() : _hub(Registry::I().tryGet<WsHub>()) {
        if (const ModuleLinkFacts* facts = ModuleLinkFacts::current()) _clients = facts->localClients();
        for (const LocalClientFacts& c : _clients) {
            const QString mid = WsHub::normalizeHubMid(c.mid);
            if (!_clientByMid.contains(mid)) _clientByMid.insert(mid, &c);
        }
    }

    // Hidden: the device list has an entry for the module and the user hid it. A module without
    // an entry, or one not yet decided, is shown.
    bool hidden(const QString& mid) const {
        if (!_hub) return false;
        const auto entry = _hub->devices().get(WsHub::normalizeHubMid(mid));
        return entry && entry->show == false;
    }

    WSReconnectStatus localStatus(const QString& mid) const {
        return ModuleLinkFacts::localStatusOf(_clientByMid.value(WsHub::normalizeHubMid(mid), nullptr));
    }

    void logClients() {
        if (_logged) return;
        _logged = true;
        QStringList parts;
        for (const LocalClientFacts& c : _clients)
            parts << WsHub::normalizeHubMid(c.mid) + QLatin1Char(',') + c.address + QLatin1Char('=') +
                         wsReconnectStatusText(c.socketStatus);
        const QString summary = parts.join(QLatin1Char(';'));
        LogA::logIfChanged(QStringLiteral("clients.ws_status"), summary,
                           QStringLiteral("clients.ws_status=") + summary);
    }

private:
    WsHub* _hub;
    std::vector<LocalClientFacts> _clients;
    QHash<QString, const LocalClientFacts*> _clientByMid;
    bool _logged = false;
};

// The result list: a module id that comes again replaces its entry in place.
class ResultList final {
public:
    void upsert(ModuleVM&& vm) {
        auto ptr = std::make_shared<const ModuleVM>(std::move(vm));
        const auto at = _at.constFind(ptr->mid);
        if (at != _at.cend()) {
            _list[*at] = std::move(ptr);
            return;
        }
        _at.insert(ptr->mid, _list.size());
        _list.push_back(std::move(ptr));
    }
    ModuleVmList take() { return std::move(_list); }

private:
    ModuleVmList _list;
    QHash<QString, size_t> _at;
};

// Builds one module; a module whose records cannot be built is logged and left out.
template <class Build>
void buildInto(ResultList& out, const QString& mid, Build build) {
    try {
        out.upsert(build());
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleList] module %1 left out: %2").arg(mid, QString::fromUtf8(e.what())));
    }
}

void addProtocol1(const StoreRecords& r, Links& links, ResultList& out) {
    for (const StateM& state : r.states) {
        const QString mid = state.mid.value_or(QString());
        if (links.hidden(mid)) continue;
        const Shared<ConfigM> config = find(r.configs1, mid);
        if (!config) continue;
        links.logClients();
        const WSReconnectStatus local = links.localStatus(mid);
        ModuleVM::Collections c;
        c.scheds = find(r.scheds, mid);
        c.ifts = find(r.ifts, mid);
        c.douts = find(r.douts, mid);
        c.dins = find(r.dins, mid);
        c.sensors = find(r.sensors, mid);
        c.scenes = find(r.scenes, mid);
        c.groups = find(r.groups, mid);
        c.acs = find(r.acs, mid);
        const Shared<BStatM> bstat = find(r.bstats, mid);
        buildInto(out, mid,
                  [&] { return ModuleVM::from_config_state_v1(*config, state, local, bstat.get(), c); });
    }
}

}  // namespace

QCoro::Task<ModuleVmList> HomeModuleListService::calcModuleVms() {
    QCoro::Task<StoreRecords> read = readStore(true);
    const StoreRecords r = co_await std::move(read);
    Links links;
    ResultList out;
    for (const ConfigM& config : r.configs0) {
        const QString mid = config.mid.value_or(QString());
        if (links.hidden(mid)) continue;
        const Shared<StateM> state = find(r.stateByMid, mid);
        if (!state) continue;
        const WSReconnectStatus local = links.localStatus(mid);
        const Shared<BStatM> bstat = find(r.bstats, mid);
        buildInto(out, mid, [&] {
            return ModuleVM::from_config_state_v0(config, *state, local, bstat.get(), find(r.ifts, mid),
                                                  find(r.scheds, mid));
        });
    }
    addProtocol1(r, links, out);
    co_return out.take();
}

QCoro::Task<ModuleVmList> HomeModuleListService::calcModuleVmsV1() {
    QCoro::Task<StoreRecords> read = readStore(false);
    const StoreRecords r = co_await std::move(read);
    Links links;
    ResultList out;
    addProtocol1(r, links, out);
    co_return out.take();
}
