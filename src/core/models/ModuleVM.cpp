/*
 * Builds the ModuleVM view model from a stored module configuration (ConfigM), a live state
 * (StateM), the local socket status and the optional backend status, and answers lookups and
 * equality on it. common() runs first in both builders: it checks the MID and type, copies
 * identity and settings, resolves cloud presence, then applies the state. from_config_state_v0
 * then lays out inputs and outputs by position from the configuration's own lists.
 * from_config_state_v1 instead lays them out by id from the item collections, keeping those
 * collections alive through shared lists. with_state_v1 refreshes only what a new state changes on
 * a model built by from_config_state_v1.
 */
#include "models/ModuleVM.h"

#include <QCoreApplication>
#include <QHash>
#include <stdexcept>

#include "automation/AutomaticControlM.h"
#include "automation/AutomationModuleView.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "models/BStatM.h"
#include "models/Collection.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "models/security/SSSensor.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// A count from a stored configuration is the module's own number of outputs or inputs; a damaged
// record must not make the list builder allocate without bound.
constexpr int64_t kMaxItems = 1024;

// A missing, zero or negative count gives 0. Anything over kMaxItems is logged with the MID and
// the kind named by `what`, then capped: a relayCount of 5000 yields 1024.
int64_t boundedCount(std::optional<int64_t> count, const QString& mid, const char* what) {
    const int64_t n = count.value_or(0);
    if (n <= 0) return 0;
    if (n > kMaxItems) {
        LogA::w(QStringLiteral("ModuleVM: %1 counts %2 %3; using %4")
                    .arg(mid, QString::number(n), QLatin1String(what), QString::number(kMaxItems)));
        return kMaxItems;
    }
    return n;
}

// Bit i of a mask read as a signed 64-bit integer; bits from 64 up repeat the sign.
int bitOf(std::optional<int64_t> mask, int64_t i) {
    // A missing mask reads as 0, so every bit is off.
    const int64_t m = mask.value_or(0);
    if (i < 0) return 0;
    // Shifting an int64_t by 64 or more is undefined, so high bits are answered from the sign:
    // mask -1 gives 1 for bit 70, mask 5 gives 0. Below that, mask 5 (binary 101) gives 1 for bit
    // 0 and 0 for bit 1.
    if (i >= 64) return m < 0 ? 1 : 0;
    return static_cast<int>((m >> i) & 1);
}

// A list shared with the collection that owns it.
template <class T>
SharedList<T> itemsOf(const std::shared_ptr<const Collection<T>>& collection) {
    if (!collection) return nullptr;
    // The aliasing constructor makes the list pointer share ownership of the whole collection, so
    // its items stay alive as long as the view model holds the list. A missing collection gives a
    // null list.
    return SharedList<T>(collection, &collection->items);
}

template <class T>
UnreadableItems unreadableOf(const std::shared_ptr<const Collection<T>>& collection) {
    return collection ? collection->unreadableItems() : UnreadableItems{};
}

// The unreadable items of an output or input collection that hold no number: nothing shows them.
template <class T>
UnreadableItems unnumberedOf(const std::shared_ptr<const Collection<T>>& collection) {
    // Items that carry an id are left out because itemIds puts them in the output or input list in
    // their place; only unnumbered ones need a separate count.
    UnreadableItems out;
    if (collection)
        for (const UnreadableItem& item : collection->unreadable)
            if (!item.id) ++out.count;
    return out;
}

// The settings of an input: a legacy entry or a protocol-1 item, which carries the same fields.
void applySettings(ModuleDIn& d, const InputM& settings) {
    d.name = settings.name;
    d.icon = settings.icon;
    d.type = settings.type;
    d.boundOutputId = settings.boundOutputId;
    d.inverted = settings.inverted;
    d.inching_time_s = settings.inching_time_s;
}

QString inputFallbackName(int64_t id) {
    // Translated under the "ModuleDIn" context, so the translation files must hold the string
    // there.
    return QCoreApplication::translate("ModuleDIn", "Input %1").arg(itemNumber(id));
}

// The fields both builders take from the state alone (with the level sensor's bounds from the
// configuration): what a new state of the module changes.
void applyCommonState(ModuleVM& vm, const ConfigM& config, const StateM& state) {
    // Called by common() for a fresh build and by with_state_v1 for a refresh, so every field set
    // here follows each new state.
    vm.ip = ModuleVM::_effectiveLocalIp(state);
    vm.wifi_ip = ModuleVM::_usableIp(state.ip);
    vm.eip = ModuleVM::_usableIp(state.eip);
    vm.rssi = state.rssi;
    // A new StatusFlags object is made for each state; operator== and hashCode dereference it, so
    // it must never be left null.
    vm.status_flags = std::make_shared<StatusFlags>(state.status);
    vm.sim_status =
        state.sim_status ? std::optional<SimStatusFlags>(SimStatusFlags(state.sim_status)) : std::nullopt;
    vm.timedOut = state.timedOut;
    vm.temperature = state.tmpr;
    vm.humidity = state.hmdt;
    // Cleared first so that a state without sensor0 drops a level sensor kept from an earlier
    // state in a refreshed copy.
    vm.sensors_v0.reset();
    if (state.sensor0) {
        ModuleSensorV0 level;
        level.value = *state.sensor0;
        // The bounds and shape come from the configuration and the distance from the state;
        // ModuleTarno::getTarnosorPercent turns them into a fill level.
        if (config.tarno_min) level.min = static_cast<double>(*config.tarno_min);
        if (config.tarno_max) level.max = static_cast<double>(*config.tarno_max);
        level.type = config.tarno_type;
        level.flag = state.sensor0_flag;
        vm.sensors_v0 = std::vector<ModuleSensorV0>{level};
    }
    vm.uat = state.uat;
    vm.uptime = state.uptime;
    vm.security_state = state.sss;
    vm.security_runtime_state = state.ssr;
    vm.device_time = state.time;
}

// The steps both builders share: identity, flags, addresses, presence and the copied fields.
ModuleVM common(const ConfigM& config, const StateM& state, WSReconnectStatus localStatus,
                const BStatM* bstat) {
    // Both checks throw before any field is filled, so a caller gets no half-built model; the type
    // error names the MID.
    if (!config.mid) throw std::invalid_argument("module configuration without a MID");
    if (!config.type)
        throw std::invalid_argument("module configuration without a type: " + json::toStd(*config.mid));

    ModuleVM vm;
    const ResolvedCloudPresence presence = ModuleVM::resolveCloudPresence(bstat);
    vm.cloud_presence = presence.presence;
    vm.cloud_presence_at = presence.observedAt;
    vm.backend_received_at = presence.receivedAt;

    vm.mac = config.mac;
    vm.type = *config.type;
    vm.mid = *config.mid;
    vm.name = config.nodeName;
    vm.part_number = config.part_number;
    vm.config_flags = ConfigFlags(config.config_flags);
    vm.network = config.network;

    vm.local_status = localStatus;
    vm.v = config.v;
    vm.hv = config.hv;
    vm.sched_enabled = config.sched_enabled;
    vm.modbus_slave_enabled = config.modbus_slave_enabled;
    vm.security_system_enabled = config.security_system_enabled;
    vm.mqtt_enabled = config.mqtt_enabled;
    vm.remote_transport = config.remote_transport;
    vm.dashboard_purpose = config.dashboard_purpose;
    vm.timezoneOffsetSeconds = config.timezoneOffsetSeconds;
    vm.sssensors = config.sssensors;
    vm.rfcodes = config.rfcodes;
    vm.ssc = config.ssc;
    // State goes last so that its fields overwrite nothing taken from the configuration above.
    applyCommonState(vm, config, state);
    return vm;
}

// The joined protocol-1 sensors: each configured sensor with the values its state entry carries.
std::vector<SensorVM1> joinSensors(const Collection<SensorCM1>* sensors, const StateM& state) {
    // The result follows the configured sensor order; a missing collection gives an empty list.
    std::vector<SensorVM1> out;
    if (!sensors) return out;
    out.reserve(sensors->items.size());
    for (const SensorCM1& cfg : sensors->items) {
        if (!cfg.id) continue;  // a sensor without an id cannot be matched to its values
        // The first state entry with the same id wins. A sensor with no state entry is still
        // listed, with no values and a default state.
        const SensorSM1* live = nullptr;
        if (state.sensors) {
            for (const SensorSM1& s : *state.sensors) {
                if (s.id == *cfg.id) {
                    live = &s;
                    break;
                }
            }
        }
        SensorVM1 vm;
        vm.id = *cfg.id;
        vm.name = cfg.name;
        vm.p = cfg.p;
        if (live) {
            vm.state = live->state;
            const size_t configured = cfg.values ? cfg.values->size() : 0;
            // Values pair by position up to the shorter list: three configured values and two live
            // ones give two values.
            for (size_t k = 0; k < live->values.size() && k < configured; ++k) {
                // The configured value supplies everything but the reading, which the state
                // replaces.
                SensorValue value = (*cfg.values)[k];
                value.value = live->values[k];
                vm.values.push_back(std::move(value));
            }
        }
        out.push_back(std::move(vm));
    }
    return out;
}

// The ids of a protocol-1 collection's items in order, else 0 .. count - 1.
template <class T>
std::vector<int64_t> itemIds(const Collection<T>* collection, std::optional<int64_t> count,
                             const QString& mid, const char* what) {
    std::vector<int64_t> ids;
    // Falls back to the count only when there is no collection or it holds neither readable nor
    // unreadable items. An empty readable list with unreadable entries still goes this way.
    if (collection && (!collection->items.empty() || !collection->unreadable.empty())) {
        // An item whose settings cannot be read still names its output or input, in its place.
        auto unread = collection->unreadable.begin();
        size_t at = 0;
        // Each unreadable entry records the position `at` it held in the stored list. The lambda
        // emits every unreadable entry sitting at the current position and moves the position on.
        // Example: readable ids 0 and 2 plus an unreadable id 1 at 1 give 0, 1, 2.
        const auto takeUnread = [&] {
            for (; unread != collection->unreadable.end() && unread->at == at; ++unread, ++at)
                if (unread->id) ids.push_back(*unread->id);
        };
        for (const T& item : collection->items) {
            takeUnread();
            // An item without an id adds nothing but still takes up its position.
            if (item.id) ids.push_back(*item.id);
            ++at;
        }
        takeUnread();
        // Unreadable entries whose position was never reached are appended at the end, in their
        // stored order.
        for (; unread != collection->unreadable.end(); ++unread)
            if (unread->id) ids.push_back(*unread->id);
        return ids;
    }
    const int64_t n = boundedCount(count, mid, what);
    // For example, a relayCount of 4 with no collection gives ids 0, 1, 2, 3.
    for (int64_t i = 0; i < n; ++i) ids.push_back(i);
    return ids;
}

// The first item of each id.
template <class T>
QHash<int64_t, const T*> firstById(const Collection<T>* collection) {
    // Duplicate ids keep their first item and items without an id are skipped. The pointers point
    // into the collection and are valid only while it lives.
    QHash<int64_t, const T*> out;
    if (!collection) return out;
    for (const T& item : collection->items)
        if (item.id && !out.contains(*item.id)) out.insert(*item.id, &item);
    return out;
}

// Compares through the map form, so every field toMap writes takes part.
bool sameValue(const SensorValue& a, const SensorValue& b) { return a.toMap() == b.toMap(); }

bool sameSensor(const SensorVM1& a, const SensorVM1& b) {
    if (a.id != b.id || a.name != b.name || a.p != b.p || a.state != b.state) return false;
    if (a.values.size() != b.values.size()) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!sameValue(a.values[i], b.values[i])) return false;
    return true;
}

// The stored sensor definitions hold the same items.
bool sameSensorConfigs(const SharedList<SensorCM1>& a, const SharedList<SensorCM1>& b) {
    // The same list pointer, or two null pointers, is equal at once. Otherwise one null list
    // differs, and two lists are compared item by item through toMap.
    if (a == b) return true;
    if (!a || !b || a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
        if ((*a)[i].toMap() != (*b)[i].toMap()) return false;
    return true;
}

template <class T, class Eq>
bool sameList(const std::optional<std::vector<T>>& a, const std::optional<std::vector<T>>& b, Eq eq) {
    // An absent list equals only another absent list; an empty list does not equal an absent one.
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
        if (!eq((*a)[i], (*b)[i])) return false;
    return true;
}

template <class T>
bool sameShared(const SharedList<T>& a, const SharedList<T>& b) {
    // Unlike plain pointer comparison, two distinct lists with equal contents count as equal.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

template <class T>
size_t optHash(const std::optional<T>& v) {
    // An absent value hashes as 0.
    return v ? qHash(*v) : 0;
}

}  // namespace

// --- outputs ------------------------------------------------------------------------------------

QString ModuleDOut::to_string_for_ui() const {
    // An empty name counts as no name and falls back to the number.
    if (name && !name->isEmpty()) return *name;
    return itemNumber(id);
}

bool ModuleDOut::operator==(const ModuleDOut& other) const {
    return id == other.id && name == other.name && state == other.state && group == other.group &&
           inverted == other.inverted && ss == other.ss && hd == other.hd && ul == other.ul &&
           icon == other.icon;
}

// --- builders -----------------------------------------------------------------------------------

std::optional<std::vector<ModuleDOut>> ModuleVM::get_douts(const ConfigM& config, const StateM& state) {
    // The MID is used only in the log message. A count of 0 makes the output list absent rather
    // than empty.
    const int64_t count = boundedCount(config.relayCount, config.mid.value_or(QString()), "outputs");
    if (count == 0) return std::nullopt;
    std::vector<ModuleDOut> out;
    out.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        ModuleDOut d;
        d.id = i;
        d.state = bitOf(state.douts, i);
        // A relay list shorter than the count leaves the settings of the missing outputs absent.
        if (config.relays && i < static_cast<int64_t>(config.relays->size())) {
            const RelayM& relay = (*config.relays)[static_cast<size_t>(i)];
            d.name = relay.name;
            d.icon = relay.icon;
            d.inverted = relay.inverted;
        }
        out.push_back(std::move(d));
    }
    return out;
}

ModuleVM ModuleVM::from_config_state_v0(const ConfigM& config, const StateM& state,
                                        WSReconnectStatus localStatus, const BStatM* bstat,
                                        std::shared_ptr<const Collection<IFTTM>> ifts,
                                        std::shared_ptr<const Collection<ScheduleM>> scheds) {
    ModuleVM vm = common(config, state, localStatus, bstat);

    // Inputs are laid out by position, like the outputs: input i takes bit i of state.dins and
    // entry i of config.inputs.
    const int64_t inputs = boundedCount(config.inputCount, vm.mid, "inputs");
    vm.dins.reserve(static_cast<size_t>(inputs));
    for (int64_t i = 0; i < inputs; ++i) {
        ModuleDIn d;
        d.id = i;
        d.state = bitOf(state.dins, i);
        if (config.inputs && i < static_cast<int64_t>(config.inputs->size())) {
            applySettings(d, (*config.inputs)[static_cast<size_t>(i)]);
        } else {
            // An input without settings is named like an output without a name: by its number.
            d.name = inputFallbackName(i);
            d.icon = CIcon::input().code;
        }
        vm.dins.push_back(std::move(d));
    }
    vm.douts = get_douts(config, state);

    // Protocol 0 takes offline from the state; protocol 1 derives it from cloud presence instead.
    vm.offline = state.offline;
    vm.scheds = itemsOf(scheds);
    vm.ifts = itemsOf(ifts);
    vm.scheds_unreadable = unreadableOf(scheds);
    vm.ifts_unreadable = unreadableOf(ifts);
    // Protocol 0 fills no groups, scenes, controllers or protocol-1 sensors, so those stay at
    // their defaults.
    vm.api_version = 0;
    return vm;
}

ModuleVM ModuleVM::from_config_state_v1(const ConfigM& config, const StateM& state,
                                        WSReconnectStatus localStatus, const BStatM* bstat,
                                        const Collections& c) {
    ModuleVM vm = common(config, state, localStatus, bstat);

    vm.sensors_v1 = joinSensors(c.sensors.get(), state);
    vm.sensor_configs = itemsOf(c.sensors);

    const auto dinsById = firstById(c.dins.get());
    // The id comes from itemIds and also selects the state bit, so ids above 63 fall to the sign
    // rule in bitOf.
    for (const int64_t id : itemIds(c.dins.get(), config.inputCount, vm.mid, "inputs")) {
        ModuleDIn d;
        d.id = id;
        d.state = bitOf(state.dins, id);
        if (const DinM1* din = dinsById.value(id, nullptr)) applySettings(d, *din);
        // An input whose settings give no icon, or that has no settings, gets the default input
        // icon.
        if (!d.icon) d.icon = CIcon::input().code;
        vm.dins.push_back(std::move(d));
    }

    vm.groups = itemsOf(c.groups);
    // An output belongs to the first group that lists it as an output; an input or sensor member
    // with the same number does not make it a member.
    QHash<int64_t, std::shared_ptr<const GroupM>> groupOfOutput;
    if (vm.groups) {
        for (const GroupM& g : *vm.groups)
            for (const GroupItemM& item : g.items)
                if (item.t == 1 && item.i && !groupOfOutput.contains(*item.i))
                    groupOfOutput.insert(*item.i, std::shared_ptr<const GroupM>(vm.groups, &g));
    }

    const auto doutsById = firstById(c.douts.get());
    std::vector<ModuleDOut> douts;
    for (const int64_t id : itemIds(c.douts.get(), config.relayCount, vm.mid, "outputs")) {
        ModuleDOut d;
        d.id = id;
        d.state = bitOf(state.douts, id);
        // An id without a readable item, such as one that only appears as unreadable, keeps
        // default settings but still shows its state.
        if (const DoutM1* dout = doutsById.value(id, nullptr)) {
            d.name = dout->name;
            d.icon = dout->icon;
            d.inverted = dout->inverted;
            d.ss = dout->ss;
            d.hd = dout->hd;
            d.ul = dout->ul;
        }
        d.group = groupOfOutput.value(id);
        douts.push_back(std::move(d));
    }
    // In protocol 1 the output list is always present, even when empty.
    vm.douts = std::move(douts);

    // Any presence other than connected counts as offline.
    vm.offline = vm.cloud_presence != CloudPresence::connected;
    vm.scenes = itemsOf(c.scenes);
    vm.acs = itemsOf(c.acs);
    vm.scheds = itemsOf(c.scheds);
    vm.ifts = itemsOf(c.ifts);
    vm.scheds_unreadable = unreadableOf(c.scheds);
    vm.ifts_unreadable = unreadableOf(c.ifts);
    vm.scenes_unreadable = unreadableOf(c.scenes);
    vm.groups_unreadable = unreadableOf(c.groups);
    vm.acs_unreadable = unreadableOf(c.acs);
    vm.douts_unreadable = unnumberedOf(c.douts);
    vm.dins_unreadable = unnumberedOf(c.dins);
    vm.sensors_unreadable = unreadableOf(c.sensors);
    vm.api_version = 1;
    return vm;
}

// Starts from a copy of a protocol-1 build, so item lists, names, groups, collections and cloud
// presence stay as built; only the state fields, the sensor join and the on/off bits change. A
// configuration change needs a new from_config_state_v1 build.
ModuleVM ModuleVM::with_state_v1(const ModuleVM& built, const ConfigM& config, const StateM& state,
                                 const Collections& c) {
    ModuleVM vm = built;
    applyCommonState(vm, config, state);
    vm.sensors_v1 = joinSensors(c.sensors.get(), state);
    // Each input and output reads its bit by its own id, so the same ids keep their positions.
    for (ModuleDIn& d : vm.dins) d.state = bitOf(state.dins, d.id);
    if (vm.douts)
        for (ModuleDOut& d : *vm.douts) d.state = bitOf(state.douts, d.id);
    return vm;
}

// --- lookups and views --------------------------------------------------------------------------

const ModuleDOut* ModuleVM::getSwichById(int64_t id) const {
    // Returns the first output with that id, or null. The pointer lives in this model's list and
    // is invalid once the list changes.
    if (!douts) return nullptr;
    for (const ModuleDOut& d : *douts)
        if (d.id == id) return &d;
    return nullptr;
}

const ModuleDIn* ModuleVM::getDinById(int64_t id) const {
    for (const ModuleDIn& d : dins)
        if (d.id == id) return &d;
    return nullptr;
}

// Flattens sensors into one entry per value, valueIndex being the position: sensor 4 with two
// values gives (4, 0) and (4, 1).
std::vector<SensorValueVM> ModuleVM::sensors_value_vms() const {
    std::vector<SensorValueVM> out;
    if (!sensors_v1) return out;
    for (const SensorVM1& sensor : *sensors_v1) {
        for (size_t k = 0; k < sensor.values.size(); ++k) {
            SensorValueVM v;
            v.sensorId = sensor.id;
            v.valueIndex = static_cast<int>(k);
            v.value = sensor.values[k].value;
            v.type = sensor.values[k].type;
            v.name = sensor.name;
            v.state = sensor.state;
            out.push_back(std::move(v));
        }
    }
    return out;
}

std::optional<SensorValueVM> ModuleVM::getSensorById(int64_t sensorId, int valueIndex) const {
    // Rebuilds the whole flat list on each call before searching it.
    for (SensorValueVM& v : sensors_value_vms())
        if (v.sensorId == sensorId && v.valueIndex == valueIndex) return std::move(v);
    return std::nullopt;
}

std::vector<ModuleDOut> ModuleVM::visible_douts() const {
    std::vector<ModuleDOut> out;
    if (!douts) return out;
    for (const ModuleDOut& d : *douts)
        if (d.hd != 1) out.push_back(d);
    return out;
}

std::vector<ModuleDOut> ModuleVM::douts_ungrouped() const {
    std::vector<ModuleDOut> out;
    // Hidden outputs are dropped before the group test, so they never appear here.
    for (ModuleDOut& d : visible_douts())
        if (!d.group) out.push_back(std::move(d));
    return out;
}

std::vector<SensorValueVM> ModuleVM::sensors_ungrouped() const {
    std::vector<SensorValueVM> out;
    for (SensorValueVM& v : sensors_value_vms()) {
        bool grouped = false;
        if (groups) {
            for (const GroupM& g : *groups) {
                for (const GroupItemM& item : g.items) {
                    // A group item marks a sensor value as grouped when its type is 3, i is the
                    // sensor id and i2 the value index.
                    if (item.t == 3 && item.i == v.sensorId && item.i2 == v.valueIndex) {
                        grouped = true;
                        break;
                    }
                }
                if (grouped) break;
            }
        }
        if (!grouped) out.push_back(std::move(v));
    }
    return out;
}

const ModuleDOut* ModuleVM::securitySirenOutput() const {
    // An alarm_pin_ind of 255 is read as no siren output; any other value is looked up as an
    // output id.
    if (!ssc || ssc->alarm_pin_ind == 255) return nullptr;
    return getSwichById(ssc->alarm_pin_ind);
}

std::optional<QDateTime> ModuleVM::moduleTime() const {
    if (!device_time || *device_time <= 0) return std::nullopt;
    // The state holds seconds, which are converted to milliseconds. A missing, zero or negative
    // time gives none.
    return QDateTime::fromMSecsSinceEpoch(*device_time * 1000).toLocalTime();
}

// --- equality -----------------------------------------------------------------------------------

bool ModuleVM::operator==(const ModuleVM& o) const {
    const auto sameInstance = [](const std::shared_ptr<SSSensor>& a, const std::shared_ptr<SSSensor>& b) {
        return a == b;
    };
    const auto equal = [](const auto& a, const auto& b) { return a == b; };
    // Only the fields listed here decide equality, so a new field must be added to count. Security
    // sensors match only as the same instances, and ifts by list identity. Scenes, the joined
    // sensors and the sensor configurations are compared by content.
    return mid == o.mid && name == o.name && temperature == o.temperature && humidity == o.humidity &&
           type == o.type && status_flags->bits == o.status_flags->bits && config_flags == o.config_flags &&
           sim_status == o.sim_status && timedOut == o.timedOut && uat == o.uat && ip == o.ip &&
           wifi_ip == o.wifi_ip && eip == o.eip && mac == o.mac && offline == o.offline &&
           cloud_presence == o.cloud_presence && cloud_presence_at == o.cloud_presence_at &&
           backend_received_at == o.backend_received_at && network == o.network && v == o.v && hv == o.hv &&
           local_status == o.local_status && uptime == o.uptime && device_time == o.device_time &&
           ifts == o.ifts && modbus_slave_enabled == o.modbus_slave_enabled &&
           security_system_enabled == o.security_system_enabled && mqtt_enabled == o.mqtt_enabled &&
           remote_transport == o.remote_transport && dashboard_purpose == o.dashboard_purpose &&
           timezoneOffsetSeconds == o.timezoneOffsetSeconds && security_state == o.security_state &&
           security_runtime_state == o.security_runtime_state && sameList(douts, o.douts, equal) &&
           dins == o.dins && sameList(sensors_v0, o.sensors_v0, equal) &&
           sameList(sensors_v1, o.sensors_v1, sameSensor) && sameShared(scenes, o.scenes) &&
           sameSensorConfigs(sensor_configs, o.sensor_configs) &&
           sameList(sssensors, o.sssensors, sameInstance) && sameList(rfcodes, o.rfcodes, equal) &&
           scheds_unreadable == o.scheds_unreadable && ifts_unreadable == o.ifts_unreadable &&
           scenes_unreadable == o.scenes_unreadable && groups_unreadable == o.groups_unreadable &&
           acs_unreadable == o.acs_unreadable && douts_unreadable == o.douts_unreadable &&
           dins_unreadable == o.dins_unreadable && sensors_unreadable == o.sensors_unreadable;
}

size_t ModuleVM::hashCode() const {
    // Combines a subset of the fields compared in operator== as h * 31 + v. Each output and input
    // adds id * 2 + state, so output 3 switched on adds 7.
    size_t h = qHash(mid);
    const auto mix = [&h](size_t v) { h = h * 31 + v; };
    mix(optHash(name));
    mix(type.hashCode());
    mix(status_flags->hashCode());
    mix(config_flags.hashCode());
    mix(optHash(ip));
    mix(static_cast<size_t>(cloud_presence));
    mix(static_cast<size_t>(local_status));
    mix(optHash(v));
    if (douts)
        for (const ModuleDOut& d : *douts) mix(static_cast<size_t>(d.id) * 2 + static_cast<size_t>(d.state));
    for (const ModuleDIn& d : dins) mix(static_cast<size_t>(d.id) * 2 + static_cast<size_t>(d.state));
    return h;
}
