#include "home/ModuleRecordCache.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "daos/ConfigDao.h"
#include "daos/DaoRecords.h"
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
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// The kinds of "datas" records the list reads, by their "t".
enum Kind : int { kConfig, kBStat, kDouts, kDins, kSensors, kScenes, kGroups, kAcs, kIfts, kScheds, kKinds };
const std::array<std::string, kKinds> kKindNames{"config", "bstat",  "douts", "dins", "sensors",
                                                 "scenes", "groups", "acs",   "ifts", "scheds"};

// One stored record as the cache keeps it.
struct Entry {
    QString key;
    uint64_t revision = 0;
    int kind = -1;  // of a "datas" record (0 in the other stores); -1 for a kind the list does not read
    std::shared_ptr<const void> value;  // the parsed record; null when it does not parse
    std::optional<QString> mid;         // of the parsed record
};

template <class T>
std::shared_ptr<const T> as(const Entry* e) {
    return e ? std::static_pointer_cast<const T>(e->value) : nullptr;
}

uint64_t revisionOf(const Entry* e) { return e ? e->revision : 0; }

// Parses one record as its access object's query does: one that does not parse is logged and left
// out (here: once per revision, since the result is kept).
template <class T, class Parse>
void parseInto(Entry& e, const Json& value, const char* owner, Parse parse) {
    using Ref = std::reference_wrapper<const Json>;
    std::vector<T> parsed =
        daorecords::parseEach<T, Parse, Ref>(std::vector<Ref>{std::cref(value)}, owner, parse);
    if (parsed.empty()) return;
    e.mid = parsed.front().mid;
    e.value = std::make_shared<const T>(std::move(parsed.front()));
}

template <class T>
Collection<T> collectionOf(const Json& map) {
    return Collection<T>::fromMap(map, [](const Json& item) { return T::fromMap(item); });
}

// The single kind of the stores "configs" and "states" is 0.
void parseConfig0(Entry& e, const Json& value) {
    e.kind = 0;
    parseInto<ConfigM>(e, value, "ConfigDao", ConfigM::fromMap2);
}
// A state is parsed once for its revision, by whichever reader comes first: the state guard, which
// read the record before the state that replaced it, or this list.
void parseState(StateDao& states, Entry& e, const Json& value) {
    e.kind = 0;
    const std::shared_ptr<const std::optional<StateM>> parsed = states.parsedAt(e.key, value, e.revision);
    if (!*parsed) return;
    e.mid = (*parsed)->mid;
    e.value = std::shared_ptr<const StateM>(parsed, &**parsed);
}

void parseData(Entry& e, const Json& value) {
    const auto t = value.is_object() ? value.find("t") : value.end();
    if (!value.is_object() || t == value.end() || !t->is_string()) return;
    const std::string& kind = t->get_ref<const std::string&>();
    const auto named = std::find(kKindNames.begin(), kKindNames.end(), kind);
    if (named == kKindNames.end()) return;
    e.kind = static_cast<int>(named - kKindNames.begin());
    const char* owner = "DataDao";
    switch (e.kind) {
        case kConfig:
            return parseInto<ConfigM>(e, value, owner, ConfigM::fromMap2);
        case kBStat:
            return parseInto<BStatM>(e, value, owner, BStatM::fromMap);
        case kDouts:
            return parseInto<Collection<DoutM1>>(e, value, owner, collectionOf<DoutM1>);
        case kDins:
            return parseInto<Collection<DinM1>>(e, value, owner, collectionOf<DinM1>);
        case kSensors:
            return parseInto<Collection<SensorCM1>>(e, value, owner, collectionOf<SensorCM1>);
        case kScenes:
            return parseInto<Collection<SceneM>>(e, value, owner, collectionOf<SceneM>);
        case kGroups:
            return parseInto<Collection<GroupM>>(e, value, owner, collectionOf<GroupM>);
        case kAcs:
            return parseInto<Collection<AutomaticControlM>>(e, value, owner, collectionOf<AutomaticControlM>);
        case kIfts:
            return parseInto<Collection<IFTTM>>(e, value, owner, collectionOf<IFTTM>);
        case kScheds:
            return parseInto<Collection<ScheduleM>>(e, value, owner, collectionOf<ScheduleM>);
        default:
            return;
    }
}

using Visit = std::function<QCoro::Task<uint64_t>(RecordVisitor, uint64_t)>;
using VisitChanges = std::function<QCoro::Task<std::optional<uint64_t>>(RecordChangeVisitor, uint64_t)>;
using Parse = std::function<void(Entry&, const Json&)>;

// Where a module's first parsed record of each kind is in a store's entries (its place + 1; 0 for
// none); records without a module id match no module.
using Places = std::array<uint32_t, kKinds>;

// The parsed records of one store in key order, and the places of each module's records.
struct StoreEntries {
    std::vector<Entry> entries;
    QHash<QString, Places> byMid;
    bool indexed = false;
    uint64_t revision = 0;  // of the store when it was last walked

    const Places* placesOf(const QString& mid) const {
        const auto it = byMid.constFind(mid);
        return it == byMid.cend() ? nullptr : &*it;
    }
    const Entry* at(const Places* places, Kind kind) const {
        return places && (*places)[kind] ? &entries[(*places)[kind] - 1] : nullptr;
    }
    // The place of the entry under `key`, or none.
    std::optional<size_t> find(const QString& key) const {
        const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                         [](const Entry& e, const QString& k) { return e.key < k; });
        if (it == entries.end() || it->key != key) return std::nullopt;
        return static_cast<size_t>(it - entries.begin());
    }
    void index() {
        byMid.clear();
        byMid.reserve(static_cast<qsizetype>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (!e.value || !e.mid || e.kind < 0) continue;
            uint32_t& place = byMid[*e.mid][static_cast<size_t>(e.kind)];
            if (!place) place = static_cast<uint32_t>(i + 1);
        }
        indexed = true;
    }
};

// What bringing one store's entries up to date found.
struct Refreshed {
    bool moved = false;         // records came, went, or now name another module or kind: index made again
    bool walked = false;        // the whole store was walked, so which modules changed is not known
    std::vector<QString> mids;  // otherwise: the modules whose records changed
};

// Reads only the records written since the kept revision, when the database can tell them and each is
// an existing record that names the same module and kind as before: their entries are replaced in
// place and their modules named. Anything else (a record that came or went, too many changes) leaves
// the kept entries as they are and gives nothing.
QCoro::Task<std::optional<Refreshed>> refreshChanged(StoreEntries* kept, VisitChanges changes, Parse parse) {
    if (!kept->indexed) co_return std::nullopt;
    const uint64_t since = kept->revision;
    std::vector<std::pair<size_t, Entry>> updates;
    bool regular = true;
    RecordChangeVisitor visitor = [&](const QString& key, const Json* value, uint64_t revision) {
        if (!regular) return;
        const std::optional<size_t> at = kept->find(key);
        if (!value || !at) {
            regular = false;
            return;
        }
        const Entry& prev = kept->entries[*at];
        Entry e;
        e.key = prev.key;
        e.revision = revision;
        parse(e, *value);
        if (prev.mid != e.mid || prev.kind != e.kind || !prev.value != !e.value) {
            regular = false;
            return;
        }
        updates.emplace_back(*at, std::move(e));
    };
    QCoro::Task<std::optional<uint64_t>> asking = changes(std::move(visitor), since);
    const std::optional<uint64_t> revision = co_await std::move(asking);
    // Another build may have brought the entries up to date meanwhile: these changes are not theirs.
    if (!revision || !regular || !kept->indexed || kept->revision != since) co_return std::nullopt;
    Refreshed r;
    for (auto& [at, e] : updates) {
        if (e.mid) r.mids.push_back(*e.mid);
        kept->entries[at] = std::move(e);
    }
    kept->revision = *revision;
    co_return r;
}

// Walks one store in key order, unless nothing in it changed since the last walk: a record whose
// revision is the kept one keeps its parsed form, any other is parsed; records no longer stored drop
// out. The index is made again only when a record came, went, or now names another module or kind.
// When only existing records were written since, just those are read (refreshChanged).
QCoro::Task<Refreshed> refresh(StoreEntries* kept, VisitChanges changes, Visit visit, Parse parse) {
    {
        QCoro::Task<std::optional<Refreshed>> reading = refreshChanged(kept, std::move(changes), parse);
        std::optional<Refreshed> changed = co_await std::move(reading);
        if (changed) co_return std::move(*changed);
    }
    std::vector<Entry> next;
    size_t old = 0;
    bool moved = false;
    RecordVisitor visitor = [&](const QString& key, const Json& value, uint64_t revision) {
        std::vector<Entry>& prev = kept->entries;
        if (next.empty()) next.reserve(prev.size());
        // A revision names one state of one record: the same revision in the same place is the same.
        if (old < prev.size() && prev[old].revision == revision) {
            next.push_back(std::move(prev[old++]));
            return;
        }
        const size_t at = old;
        while (old < prev.size() && prev[old].key < key) ++old;
        if (old != at) moved = true;  // records went
        Entry e;
        e.key = key;
        e.revision = revision;
        parse(e, value);
        if (old < prev.size() && prev[old].key == key) {
            if (prev[old].mid != e.mid || prev[old].kind != e.kind || !prev[old].value != !e.value)
                moved = true;
            ++old;
        } else {
            moved = true;  // a record came
        }
        next.push_back(std::move(e));
    };
    // Another build may walk the store while this one waits for it: what counts is what was asked.
    const uint64_t unlessAt = kept->indexed ? kept->revision : 0;
    uint64_t revision = 0;
    try {
        QCoro::Task<uint64_t> visiting = visit(std::move(visitor), unlessAt);
        revision = co_await std::move(visiting);
    } catch (...) {
        *kept = StoreEntries();  // entries may have been moved out
        throw;
    }
    if (revision == unlessAt && kept->indexed) co_return Refreshed{};  // unchanged: nothing was visited
    kept->revision = revision;
    if (old != kept->entries.size()) moved = true;  // records at the end went
    kept->entries = std::move(next);
    if (!moved && kept->indexed) co_return Refreshed{false, true, {}};
    kept->index();
    co_return Refreshed{true, true, {}};
}

// The hub's device list and local clients as one rebuild reads them, taken once after the store.
class Links final {
public:
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;
    Links() : _hub(Registry::I().tryGet<WsHub>()) {
        if (_hub && !_hub->storedDevicesLoaded()) _storedHidden = _hub->storedHiddenMids();
        if (const ModuleLinkFacts* facts = ModuleLinkFacts::current()) _clients = facts->localClients();
        for (const LocalClientFacts& c : _clients) {
            const QString mid = WsHub::normalizeHubMid(c.mid);
            if (!_clientByMid.contains(mid)) _clientByMid.insert(mid, &c);
        }
    }

    // Hidden: the device list has an entry for the module and the user hid it; before the hub has
    // read its stored list, the hidden ids stored beside it decide for the modules it holds no
    // entry of yet. A module without an entry, or one not yet decided, is shown.
    bool hidden(const QString& mid) const {
        if (!_hub) return false;
        const QString m = WsHub::normalizeHubMid(mid);
        if (const auto entry = _hub->devices().get(m)) return entry->show == false;
        return _storedHidden && _storedHidden->contains(m);
    }

    WSReconnectStatus localStatus(const QString& mid) const {
        if (_clientByMid.isEmpty()) return ModuleLinkFacts::localStatusOf(nullptr);
        return ModuleLinkFacts::localStatusOf(_clientByMid.value(WsHub::normalizeHubMid(mid), nullptr));
    }

    // What the list takes from the hub and its sockets: equal keys give every module the same
    // hidden flag and local link.
    struct Key {
        const void* hub = nullptr;
        uint64_t devices = 0;
        bool storedHidden = false;  // the stored hidden ids decide
        std::vector<std::tuple<QString, QString, WSReconnectStatus, WSReconnectStatus>> clients;
        bool operator==(const Key&) const = default;
    };
    Key key() const {
        Key k;
        k.hub = _hub;
        k.devices = _hub ? _hub->devices().revision() : 0;
        k.storedHidden = _storedHidden.has_value();
        k.clients.reserve(_clients.size());
        for (const LocalClientFacts& c : _clients)
            k.clients.emplace_back(c.mid, c.address, c.socketStatus, ModuleLinkFacts::localStatusOf(&c));
        return k;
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
    std::optional<QSet<QString>> _storedHidden;
    std::vector<LocalClientFacts> _clients;
    QHash<QString, const LocalClientFacts*> _clientByMid;
    bool _logged = false;
};

// What a module's view model was built from: the revisions of its records and its local link.
using Inputs = std::array<uint64_t, 12>;

struct Built {
    Inputs inputs{};
    ModuleVmPtr vm;  // null when the module could not be built
};

// What is kept of one module id, and where it is in the list being made.
struct Slot {
    Built protocol0;
    Built protocol1;
    uint64_t listedIn = 0;  // the build whose list holds it
    size_t listedAt = 0;
    uint64_t markedIn = 0;  // the last making of plans that found its module in the stores
    // The place + 1 of its record in "configs" and in "states" (0: none); `shared` when more than one
    // record of a store names the module.
    uint32_t place0 = 0;
    uint32_t place1 = 0;
    bool shared = false;
};

struct QStringHash {
    size_t operator()(const QString& s) const { return qHash(s); }
};
// Node-based, so that plans may point at slots while modules come and go.
using Slots = std::unordered_map<QString, Slot, QStringHash>;

// For one record that starts a module (a "configs" record for protocol 0, a state for protocol 1):
// its module's slot and where the module's other records are. Made again when a store's records
// came, went or moved, so a build looks nothing up by module id.
struct Plan {
    Slot* slot = nullptr;  // none when the record has no module id
    Places datas{};
    uint32_t state = 0;  // protocol 0: the place + 1 of the module's state
};

using ListEntries = std::vector<std::pair<size_t, ModuleVmPtr>>;

// The place of the state's revision among a module's inputs, in both protocols.
constexpr size_t kStateInput = 1;

// True when only the state of a module that was built moved: its view model can take the new state
// over the kept one instead of being built from every record again.
bool onlyStateMoved(const Built& kept, const Inputs& inputs) {
    if (!kept.vm) return false;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (i != kStateInput && kept.inputs[i] != inputs[i]) return false;
    return true;
}

// The kept view model when the module's inputs are unchanged, else a new one: `withState` over the
// kept one when only the state moved (when the protocol has such a step), else `make`; a module
// that cannot be built is logged (once for the same inputs) and left out.
template <class Make, class WithState>
const ModuleVmPtr& reuseOrBuild(Built& kept, const QString& mid, const Inputs& inputs, Make make,
                                WithState withState) {
    // A slot that never held a module has no inputs; real ones always name a record revision.
    if (kept.inputs == inputs) return kept.vm;
    const ModuleVmPtr before = onlyStateMoved(kept, inputs) ? kept.vm : nullptr;
    kept.inputs = inputs;
    kept.vm = nullptr;
    try {
        if constexpr (std::is_invocable_v<WithState, const ModuleVM&>) {
            if (before) {
                kept.vm = std::make_shared<const ModuleVM>(withState(*before));
                return kept.vm;
            }
        }
        kept.vm = std::make_shared<const ModuleVM>(make());
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[ModuleList] module %1 left out: %2").arg(mid, QString::fromUtf8(e.what())));
    }
    return kept.vm;
}

}  // namespace

struct ModuleRecordCache::Impl {
    StoreEntries configs;  // "configs"
    StoreEntries states;   // "states"
    StoreEntries datas;    // "datas"
    Slots modules;
    std::vector<Plan> plans0;  // by place in `configs`
    std::vector<Plan> plans1;  // by place in `states`
    uint64_t builds = 0;
    uint64_t plannings = 0;

    Plan planFor(const Entry& e) {
        Plan plan;
        if (!e.value || !e.mid) return plan;
        plan.slot = &modules[*e.mid];
        plan.slot->markedIn = plannings;
        if (const Places* places = datas.placesOf(*e.mid)) plan.datas = *places;
        if (const Places* places = states.placesOf(*e.mid)) plan.state = (*places)[0];
        return plan;
    }
    // New plans for every module record; the slots of modules no longer in the stores go.
    void plan() {
        ++plannings;
        for (auto& [mid, slot] : modules) {
            slot.place0 = slot.place1 = 0;
            slot.shared = false;
        }
        const auto place = [](Slot* slot, uint32_t& at, size_t i) {
            if (!slot) return;
            if (at) slot->shared = true;
            at = static_cast<uint32_t>(i + 1);
        };
        plans0.clear();
        plans0.reserve(configs.entries.size());
        for (size_t i = 0; i < configs.entries.size(); ++i) {
            plans0.push_back(planFor(configs.entries[i]));
            if (Slot* slot = plans0.back().slot) place(slot, slot->place0, i);
        }
        plans1.clear();
        plans1.reserve(states.entries.size());
        for (size_t i = 0; i < states.entries.size(); ++i) {
            plans1.push_back(planFor(states.entries[i]));
            if (Slot* slot = plans1.back().slot) place(slot, slot->place1, i);
        }
        std::erase_if(modules, [this](const auto& it) { return it.second.markedIn != plannings; });
    }

    // Adds the view model to the list, in the place of the module's earlier entry in this list.
    void list(ModuleVmList& out, Slot& slot, const ModuleVmPtr& vm, uint64_t build) {
        if (!vm) return;
        if (slot.listedIn == build) {
            out[slot.listedAt] = vm;
            return;
        }
        slot.listedIn = build;
        slot.listedAt = out.size();
        out.push_back(vm);
    }

    // The protocol-0 view model of the module whose configuration is at `i` in "configs"; null when
    // the module is left out.
    ModuleVmPtr protocol0At(size_t i, const Links& links) {
        const Entry& e = configs.entries[i];
        const Plan& plan = plans0[i];
        const auto config = as<ConfigM>(&e);
        if (!config || !plan.slot || !plan.state) return nullptr;
        const QString& mid = *e.mid;
        if (links.hidden(mid)) return nullptr;
        const Entry* state = &states.entries[plan.state - 1];
        const WSReconnectStatus local = links.localStatus(mid);
        const Entry* bstat = datas.at(&plan.datas, kBStat);
        const Entry* ifts = datas.at(&plan.datas, kIfts);
        const Entry* scheds = datas.at(&plan.datas, kScheds);
        const Inputs inputs{e.revision,
                            state->revision,
                            revisionOf(bstat),
                            revisionOf(ifts),
                            revisionOf(scheds),
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            static_cast<uint64_t>(local)};
        return reuseOrBuild(
            plan.slot->protocol0, mid, inputs,
            [&] {
                return ModuleVM::from_config_state_v0(*config, *as<StateM>(state), local,
                                                      as<BStatM>(bstat).get(), as<Collection<IFTTM>>(ifts),
                                                      as<Collection<ScheduleM>>(scheds));
            },
            nullptr);
    }

    // The protocol-1 view model of the module whose state is at `i` in "states"; null when the module
    // is left out.
    ModuleVmPtr protocol1At(size_t i, Links& links) {
        static constexpr std::array<Kind, 8> kCollections{kScheds,  kIfts,   kDouts,  kDins,
                                                          kSensors, kScenes, kGroups, kAcs};
        const Entry& e = states.entries[i];
        const Plan& plan = plans1[i];
        const auto state = as<StateM>(&e);
        const Entry* config = datas.at(&plan.datas, kConfig);
        if (!state || !plan.slot || !config) return nullptr;
        const QString& mid = *e.mid;
        if (links.hidden(mid)) return nullptr;
        links.logClients();
        const WSReconnectStatus local = links.localStatus(mid);
        const Entry* bstat = datas.at(&plan.datas, kBStat);
        Inputs inputs{config->revision, e.revision, revisionOf(bstat)};
        for (size_t k = 0; k < kCollections.size(); ++k)
            inputs[3 + k] = revisionOf(datas.at(&plan.datas, kCollections[k]));
        inputs[11] = static_cast<uint64_t>(local);
        const auto collections = [&] {
            const auto collection = [&](Kind kind) { return datas.at(&plan.datas, kind); };
            ModuleVM::Collections c;
            c.scheds = as<Collection<ScheduleM>>(collection(kScheds));
            c.ifts = as<Collection<IFTTM>>(collection(kIfts));
            c.douts = as<Collection<DoutM1>>(collection(kDouts));
            c.dins = as<Collection<DinM1>>(collection(kDins));
            c.sensors = as<Collection<SensorCM1>>(collection(kSensors));
            c.scenes = as<Collection<SceneM>>(collection(kScenes));
            c.groups = as<Collection<GroupM>>(collection(kGroups));
            c.acs = as<Collection<AutomaticControlM>>(collection(kAcs));
            return c;
        };
        return reuseOrBuild(
            plan.slot->protocol1, mid, inputs,
            [&] {
                return ModuleVM::from_config_state_v1(*as<ConfigM>(config), *state, local,
                                                      as<BStatM>(bstat).get(), collections());
            },
            [&](const ModuleVM& built) {
                // Only the sensors' configuration is read again, to join their new values.
                ModuleVM::Collections c;
                c.sensors = as<Collection<SensorCM1>>(datas.at(&plan.datas, kSensors));
                return ModuleVM::with_state_v1(built, *as<ConfigM>(config), *state, c);
            });
    }

    // Every module, in list order.
    ModuleVmList buildAll(bool withProtocol0, Links& links) {
        const uint64_t build = ++builds;
        ModuleVmList out;
        out.reserve(states.entries.size());
        if (withProtocol0)
            for (size_t i = 0; i < configs.entries.size(); ++i)
                if (const ModuleVmPtr vm = protocol0At(i, links)) list(out, *plans0[i].slot, vm, build);
        for (size_t i = 0; i < states.entries.size(); ++i)
            if (const ModuleVmPtr vm = protocol1At(i, links)) list(out, *plans1[i].slot, vm, build);
        return out;
    }

    // Builds the view models of `mids` again in their places of the last list, when each of them
    // keeps its place: it was listed, one record of each store starts it, and it still has a view
    // model of each protocol it had. False, with the last list untouched, when a module would come,
    // go or move. The caller has checked that the plans, the build's protocols and the links are
    // those of the last list. `entries` gets the places that were set again.
    bool patch(const std::vector<QString>& mids, bool withProtocol0, Links& links, ListEntries& entries) {
        entries.clear();
        entries.reserve(mids.size());
        for (const QString& mid : mids) {
            // Records of an id that starts no module (no configuration in "configs", no state) list nothing.
            const auto it = modules.find(mid);
            if (it == modules.end()) continue;
            Slot& slot = it->second;
            if (slot.listedIn != builds || slot.shared || slot.listedAt >= last.size()) return false;
            const bool use0 = withProtocol0 && slot.place0;
            const bool had0 = use0 && slot.protocol0.vm;
            const bool had1 = slot.place1 && slot.protocol1.vm;
            const ModuleVmPtr vm0 = use0 ? protocol0At(slot.place0 - 1, links) : nullptr;
            const ModuleVmPtr vm1 = slot.place1 ? protocol1At(slot.place1 - 1, links) : nullptr;
            if (static_cast<bool>(vm0) != had0 || static_cast<bool>(vm1) != had1) return false;
            entries.emplace_back(slot.listedAt, vm1 ? vm1 : vm0);
        }
        for (const auto& [at, vm] : entries) last[at] = vm;
        return true;
    }

    // The last list made, what it was made for, and the links it was made with. `generation` moves
    // with every change of it; `patchedFrom` is the generation the last making patched in place
    // (0 when it built the list anew), and `patched` the places it set.
    ModuleVmList last;
    uint64_t generation = 1;
    uint64_t patchedFrom = 0;
    ListEntries patched;
    std::optional<bool> lastWithProtocol0;
    Links::Key lastLinks;
};

ModuleRecordCache::ModuleRecordCache() : _impl(std::make_shared<Impl>()) {}
ModuleRecordCache::~ModuleRecordCache() = default;

QCoro::Task<void> ModuleRecordCache::_make(bool withProtocol0) {
    const std::shared_ptr<Impl> d = _impl;
    auto& registry = Registry::I();
    // Whether the user hid a module is stored with the hub's device list, and the hidden ids beside
    // it in the preferences start-up has read. Home builds the list before the link starts (and
    // reads the device list): those ids decide meanwhile. Only a store that has none yet (written by
    // an older version) has its device list read now, once; the start then reads it no more.
    if (auto* hub = registry.tryGet<WsHub>();
        hub && !hub->storedDevicesLoaded() && !hub->storedHiddenMids()) {
        try {
            QCoro::Task<void> loading = hub->loadStoredDevices();
            co_await std::move(loading);
        } catch (const std::exception& e) {
            LogA::e(QStringLiteral("[ModuleList] stored device list unreadable: ") +
                    QString::fromUtf8(e.what()));
        }
    }
    StateDao& stateDao = registry.get<StateDao>();
    DataDao& dataDao = registry.get<DataDao>();
    // Changes and walks of a store go through its access object, like every read of the list.
    const auto changesOf = [](auto& dao) -> VisitChanges {
        return
            [&dao](RecordChangeVisitor v, uint64_t since) { return dao.visitChanges(std::move(v), since); };
    };
    std::array<Refreshed, 3> refreshed;
    if (withProtocol0) {
        ConfigDao& configDao = registry.get<ConfigDao>();
        QCoro::Task<Refreshed> configs = refresh(
            &d->configs, changesOf(configDao),
            [&configDao](RecordVisitor v, uint64_t at) { return configDao.visit(std::move(v), at); },
            parseConfig0);
        refreshed[0] = co_await std::move(configs);
    }
    {
        QCoro::Task<Refreshed> states = refresh(
            &d->states, changesOf(stateDao),
            [&stateDao](RecordVisitor v, uint64_t at) { return stateDao.visit(std::move(v), at); },
            [&stateDao](Entry& e, const Json& value) { parseState(stateDao, e, value); });
        refreshed[1] = co_await std::move(states);
    }
    {
        QCoro::Task<Refreshed> datas = refresh(
            &d->datas, changesOf(dataDao),
            [&dataDao](RecordVisitor v, uint64_t at) { return dataDao.visit(std::move(v), at); }, parseData);
        refreshed[2] = co_await std::move(datas);
    }

    // Everything below runs without a wait, so the kept entries stay as they are meanwhile.
    bool moved = false;
    bool walked = false;
    std::vector<QString> changed;
    for (Refreshed& r : refreshed) {
        moved = moved || r.moved;
        walked = walked || r.walked;
        changed.insert(changed.end(), std::make_move_iterator(r.mids.begin()),
                       std::make_move_iterator(r.mids.end()));
    }
    if (moved || d->plans0.size() != d->configs.entries.size() ||
        d->plans1.size() != d->states.entries.size()) {
        d->plan();
        moved = true;
    }
    Links links;
    Links::Key linkKey = links.key();
    bool patched = false;
    // Only records of known modules were written: build those modules again in their places.
    if (!moved && !walked && d->lastWithProtocol0 == withProtocol0 && linkKey == d->lastLinks) {
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        const uint64_t from = d->generation;
        patched = d->patch(changed, withProtocol0, links, d->patched);
        if (patched && !d->patched.empty()) {
            d->patchedFrom = from;
            ++d->generation;
        }
    }
    if (!patched) {
        d->last = d->buildAll(withProtocol0, links);
        d->patchedFrom = 0;
        d->patched.clear();
        ++d->generation;
    }
    d->lastWithProtocol0 = withProtocol0;
    d->lastLinks = std::move(linkKey);
}

QCoro::Task<ModuleVmList> ModuleRecordCache::build(bool withProtocol0) {
    const std::shared_ptr<Impl> d = _impl;
    QCoro::Task<void> making = _make(withProtocol0);
    co_await std::move(making);
    // A copy: co_return of a member that is not const would move it away.
    ModuleVmList list = d->last;
    co_return list;
}

QCoro::Task<ModuleRecordCache::Update> ModuleRecordCache::update(uint64_t generation) {
    const std::shared_ptr<Impl> d = _impl;
    const uint64_t before = d->generation;
    QCoro::Task<void> making = _make(true);
    co_await std::move(making);
    Update u;
    u.generation = d->generation;
    if (generation == d->generation) {
        u.inPlace = true;  // nothing changed
    } else if (generation == before && d->patchedFrom == before) {
        u.inPlace = true;
        u.entries.reserve(d->patched.size());
        for (const auto& [at, vm] : d->patched) u.entries.push_back(Update::Entry{at, vm});
    } else {
        u.list = d->last;
    }
    co_return u;
}
