/*
 * Provides the network-mode table, the security-system settings and the module configuration
 * record. ConfigM::fromMap2 reads each key through strict or lenient helpers and builds nested
 * lists through their own fromMap. It takes the siren output either from "ssc" or from an
 * object-form "ss". toMap writes only the fields that are set, and always writes the counter as
 * "v_c". copyWith overlays the set fields of a change record, then gives the security entries and
 * settings fresh instances; operator== and hashCode walk the same field list.
 */
#include "models/ConfigM.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "models/security/SSSensor.h"
#include "records/RecordJson.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {
// Each code equals its row index, which fromIndex relies on.
constexpr CodeEntry kNetworks[] = {{0, "NotSet"}, {1, "Local"}, {2, "Local_Remote"}};
// The keys SecuritySystemConfig reads itself; any other key in "ssc" is kept as unknown and
// written back.
constexpr const char* kSscKeys[] = {"is", "ic", "ad", "ae", "tc"};

template <class T>
void take(std::optional<T>& field, const std::optional<T>& given) {
    // An unset `given` leaves the field alone, which is why copyWith cannot clear a field.
    if (given) field = given;
}

std::vector<std::shared_ptr<SSSensor>> copySensors(const std::vector<std::shared_ptr<SSSensor>>& from) {
    std::vector<std::shared_ptr<SSSensor>> out;
    out.reserve(from.size());
    // Each sensor gets a new instance, so the copy shares no entry with the source list.
    for (const auto& s : from) out.push_back(std::make_shared<SSSensor>(s->copyWith()));
    return out;
}
}  // namespace

// Each constant holds the row whose code it names, for example Local is row 1 with code 1.
const NetworkConnection_t NetworkConnection_t::NotSet{0}, NetworkConnection_t::Local{1},
    NetworkConnection_t::Local_Remote{2};
const CodeEntry* NetworkConnection_t::entries() { return kNetworks; }
int NetworkConnection_t::count() { return static_cast<int>(std::size(kNetworks)); }

NetworkConnection_t NetworkConnection_t::fromIndex(int64_t index) {
    // find matches by code, and because codes equal rows the index is the code. An index of 3
    // finds nothing and throws.
    if (auto n = find(index)) return *n;
    throw JsonTypeError("Network mode index out of range: " + std::to_string(index));
}

QString NetworkConnection_t::toString() const { return QStringLiteral("NetworkConnection_t.") + name(); }

SecuritySystemConfig SecuritySystemConfig::fromMap(const Json& map) {
    SecuritySystemConfig s;
    const auto pin = rec::lenientDecimal(map, "is");
    // Remembering whether "is" was read lets toMap tell a reported 0 from the default 0.
    s._pinKnown = pin.has_value();
    s.alarm_pin_ind = pin.value_or(0);
    s.ic = rec::lenientDecimal(map, "ic");
    s.ad = rec::lenientDecimal(map, "ad").value_or(0);
    s.ae = rec::lenientDecimal(map, "ae").value_or(0);
    // When a value is missing or unreadable, the default is used: 0 for "ad" and "ae", 120 for
    // "tc".
    s.tc = rec::lenientDecimal(map, "tc").value_or(120);
    // A map that is not an object yields the defaults and no unknown keys.
    if (map.is_object()) {
        Json unknown = Json::object();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (std::find(std::begin(kSscKeys), std::end(kSscKeys), it.key()) == std::end(kSscKeys))
                unknown[it.key()] = it.value();
        // Only a non-empty set of unknown keys is stored. The const shared pointer is shared by
        // every copy of these settings.
        if (!unknown.empty()) s._unknownKeys = std::make_shared<const Json>(std::move(unknown));
    }
    return s;
}

Json SecuritySystemConfig::toMap() const {
    Json o = Json::object();
    // Example: default settings whose "is" was never read or set omit "is". A pin set through
    // copyWith, even 0, is written.
    if (_pinKnown || alarm_pin_ind != 0) o["is"] = alarm_pin_ind;
    rec::put(o, "ic", ic);
    o["ad"] = ad;
    o["ae"] = ae;
    o["tc"] = tc;
    // The unknown keys never clash with the five written above, so update only adds them.
    if (_unknownKeys) o.update(*_unknownKeys);
    return o;
}

SecuritySystemConfig SecuritySystemConfig::copyWith(std::optional<int64_t> pin) const {
    SecuritySystemConfig s = *this;
    if (pin) {
        s.alarm_pin_ind = *pin;
        s._pinKnown = true;
    }
    return s;
}

std::optional<ConfigM> ConfigM::fromMap2(const Json& map) {
    // Null means "no configuration". Any other value that is not an object throws.
    if (map.is_null()) return std::nullopt;
    if (!map.is_object())
        throw JsonTypeError(std::string("configuration must be an object, got ") + map.type_name());
    ConfigM c;
    c.mid = json::text(map, "mid");
    // A missing or empty MID, or a missing type, is only logged, and reading goes on.
    if (!c.mid || c.mid->isEmpty() || !rec::present(map, "type"))
        LogA::i(QStringLiteral("Invalid config packet; keys=%1").arg(map.size()));
    c.part_number = json::text(map, "pn");
    if (auto type = json::strictInt(map, "type")) c.type = ModuleType::fromInt(*type);
    c.mac = json::text(map, "mac");
    c.nodeName = json::text(map, "nodeName");
    c.tarno_min = json::truncInt(map, "tarno_min");
    c.tarno_max = json::truncInt(map, "tarno_max");
    c.tarno_vol = json::truncInt(map, "tarno_vol");
    // tarno_type is passed the optional as is, so an absent code reaches fromInt unset.
    c.tarno_type = TarnoType::fromInt(json::strictInt(map, "tarno_type"));
    // The module reports its counter as "_c"; records written by this client carry "v_c".
    c.v_c = rec::present(map, "_c") ? json::truncInt(map, "_c") : json::truncInt(map, "v_c");
    // An index that is out of range throws from fromIndex and aborts the whole read.
    if (auto network = json::strictInt(map, "network")) c.network = NetworkConnection_t::fromIndex(*network);
    c.v = json::text(map, "v");
    c.hv = json::truncInt(map, "hv");
    if (const Json* v = rec::present(map, "relays")) c.relays = json::tolist<RelayM>(*v, &RelayM::fromMap);
    if (const Json* v = rec::present(map, "inputs")) c.inputs = json::tolist<InputM>(*v, &InputM::fromMap);
    // Absent counts become 0, so every read configuration carries "rc" and "ic", and toMap writes
    // them.
    c.relayCount = json::strictInt(map, "rc").value_or(0);
    c.inputCount = json::strictInt(map, "ic").value_or(0);
    c.config_flags = json::truncInt(map, "cf");
    c.dashboard_purpose = json::truncInt(map, "dp");
    c.timezoneOffsetSeconds = json::truncInt(map, "tz_off");
    c.sched_enabled = json::strictInt(map, "sc");
    c.mqtt_enabled = json::strictInt(map, "mqe");
    c.remote_transport = json::truncInt(map, "rt");
    c.modbus_slave_enabled = json::strictInt(map, "rs");

    // "ss" is a flag, a lenient integer, or an object whose "is" names the siren output.
    std::optional<int64_t> candidatePin;
    // Examples: "ss": true gives 1; "ss": {"is": 4} gives 1 and candidate pin 4; any other value
    // is read leniently.
    if (const Json* ss = rec::present(map, "ss")) {
        if (ss->is_object()) {
            c.security_system_enabled = 1;
            candidatePin = rec::lenientDecimal(*ss, "is");
        } else if (ss->is_boolean()) {
            c.security_system_enabled = ss->get<bool>() ? 1 : 0;
        } else {
            c.security_system_enabled = rec::lenientDecimal(*ss);
        }
    }
    if (const Json* v = rec::present(map, "sss"))
        c.sssensors = json::tolist<std::shared_ptr<SSSensor>>(
            *v, [](const Json& o) { return std::make_shared<SSSensor>(SSSensor::fromMap(o)); });
    if (const Json* v = rec::present(map, "rfs")) c.rfcodes = json::tolist<RFCodeM>(*v, &RFCodeM::fromMap);

    // An "ssc" that is present but not an object is ignored, as if absent.
    const Json* ssc = rec::present(map, "ssc");
    if (ssc && ssc->is_object()) {
        auto s = SecuritySystemConfig::fromMap(*ssc);
        // The "is" in "ssc" wins; the pin from "ss" fills it only when "ssc" lacks that key.
        if (!ssc->contains("is") && candidatePin) s = s.copyWith(candidatePin);
        c.ssc = std::make_shared<SecuritySystemConfig>(std::move(s));
    } else if (candidatePin) {
        // Without a usable "ssc", a candidate pin still produces default settings that carry that
        // pin.
        c.ssc = std::make_shared<SecuritySystemConfig>(SecuritySystemConfig().copyWith(candidatePin));
    }
    return c;
}

Json ConfigM::toMap() const {
    Json o = Json::object();
    rec::put(o, "mid", mid);
    rec::putCode(o, "type", type);
    rec::put(o, "pn", part_number);
    rec::put(o, "nodeName", nodeName);
    rec::put(o, "tarno_min", tarno_min);
    rec::put(o, "tarno_max", tarno_max);
    rec::put(o, "tarno_vol", tarno_vol);
    rec::putCode(o, "tarno_type", tarno_type);
    rec::put(o, "v", v);
    rec::put(o, "hv", hv);
    rec::putCode(o, "network", network);
    rec::put(o, "rc", relayCount);
    rec::put(o, "ic", inputCount);
    rec::put(o, "cf", config_flags);
    rec::put(o, "dp", dashboard_purpose);
    rec::put(o, "tz_off", timezoneOffsetSeconds);
    // Lists are written only when set; a set empty list is written as an empty array.
    if (relays) o["relays"] = rec::mapList(*relays);
    if (inputs) o["inputs"] = rec::mapList(*inputs);
    // A counter read from "_c" is written back under "v_c".
    rec::put(o, "v_c", v_c);
    rec::put(o, "mac", mac);
    rec::put(o, "sc", sched_enabled);
    rec::put(o, "mqe", mqtt_enabled);
    rec::put(o, "rt", remote_transport);
    rec::put(o, "rs", modbus_slave_enabled);
    rec::put(o, "ss", security_system_enabled);
    if (sssensors) o["sss"] = rec::mapList(*sssensors);
    if (rfcodes) o["rfs"] = rec::mapList(*rfcodes);
    if (ssc) o["ssc"] = ssc->toMap();
    return o;
}

ConfigM ConfigM::copyWith(const ConfigM& ch) const {
    // The plain copy shares the sensor and settings instances until they are replaced below.
    ConfigM c = *this;
    take(c.mid, ch.mid);
    take(c.part_number, ch.part_number);
    take(c.type, ch.type);
    take(c.mac, ch.mac);
    take(c.nodeName, ch.nodeName);
    take(c.tarno_min, ch.tarno_min);
    take(c.tarno_max, ch.tarno_max);
    take(c.tarno_vol, ch.tarno_vol);
    take(c.tarno_type, ch.tarno_type);
    take(c.v_c, ch.v_c);
    take(c.network, ch.network);
    take(c.v, ch.v);
    take(c.hv, ch.hv);
    take(c.relays, ch.relays);
    take(c.inputs, ch.inputs);
    take(c.relayCount, ch.relayCount);
    take(c.inputCount, ch.inputCount);
    take(c.config_flags, ch.config_flags);
    take(c.dashboard_purpose, ch.dashboard_purpose);
    take(c.timezoneOffsetSeconds, ch.timezoneOffsetSeconds);
    take(c.sched_enabled, ch.sched_enabled);
    take(c.mqtt_enabled, ch.mqtt_enabled);
    take(c.remote_transport, ch.remote_transport);
    take(c.modbus_slave_enabled, ch.modbus_slave_enabled);
    take(c.security_system_enabled, ch.security_system_enabled);
    take(c.sssensors, ch.sssensors);
    take(c.rfcodes, ch.rfcodes);
    // ssc is a shared pointer, not an optional, so a non-null pointer marks it as given.
    if (ch.ssc) c.ssc = ch.ssc;
    // Lists of values are copied with the record; security entries and settings get new instances.
    if (c.sssensors) c.sssensors = copySensors(*c.sssensors);
    if (c.ssc) c.ssc = std::make_shared<SecuritySystemConfig>(c.ssc->copyWith());
    return c;
}

// Security entries and settings have no value equality: the shared pointers compare as instances.
bool ConfigM::operator==(const ConfigM& o) const {
    // part_number and inputCount take no part here, nor in hashCode. Sensors and settings compare
    // by pointer.
    return mid == o.mid && type == o.type && mac == o.mac && nodeName == o.nodeName &&
           tarno_min == o.tarno_min && tarno_max == o.tarno_max && tarno_vol == o.tarno_vol &&
           tarno_type == o.tarno_type && network == o.network && v == o.v && hv == o.hv &&
           relays == o.relays && inputs == o.inputs && relayCount == o.relayCount &&
           config_flags == o.config_flags && dashboard_purpose == o.dashboard_purpose &&
           timezoneOffsetSeconds == o.timezoneOffsetSeconds && sched_enabled == o.sched_enabled &&
           modbus_slave_enabled == o.modbus_slave_enabled &&
           security_system_enabled == o.security_system_enabled && mqtt_enabled == o.mqtt_enabled &&
           remote_transport == o.remote_transport && sssensors == o.sssensors && rfcodes == o.rfcodes &&
           ssc == o.ssc && v_c == o.v_c;
}

// The fields are the same as in operator==, so equal records hash alike; a change to one list
// needs the same change in the other.
size_t ConfigM::hashCode() const {
    return rec::Hasher()
        .add(mid)
        .add(type)
        .add(mac)
        .add(nodeName)
        .add(tarno_min)
        .add(tarno_max)
        .add(tarno_vol)
        .add(tarno_type)
        .add(network)
        .add(v)
        .add(hv)
        .add(relays)
        .add(inputs)
        .add(relayCount)
        .add(config_flags)
        .add(dashboard_purpose)
        .add(timezoneOffsetSeconds)
        .add(sched_enabled)
        .add(modbus_slave_enabled)
        .add(security_system_enabled)
        .add(mqtt_enabled)
        .add(remote_transport)
        .add(sssensors)
        .add(rfcodes)
        .add(ssc)
        .add(v_c)
        .value();
}

QString ConfigM::toString() const {
    // Only identifying fields and counts are printed; the lists and security settings are left
    // out.
    return QStringLiteral("ConfigM(mid: %1, type: %2, mac: %3, nodeName: %4, rc:%5, ic:%6, dp:%7, v_c: %8)")
        .arg(rec::str(mid), type ? type->name() : QStringLiteral("null"), rec::str(mac), rec::str(nodeName),
             rec::str(relayCount), rec::str(inputCount), rec::str(dashboard_purpose), rec::str(v_c));
}
