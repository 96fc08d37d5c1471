/*
 * Reads a module's live state from its JSON map, writes it back, and compares and hashes it. Both
 * fromMap and fromMapFor settle "mid" first and then hand every other key to readStateFields, so
 * the two readers always agree on the remaining fields. toMap writes the same keys back. Equality
 * and hashCode use one shared subset of fields. The file also defines the code table behind
 * "sensor0_flag".
 */
#include "models/StateM.h"

#include <iterator>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
// Each constant below is built from a row index into this table. Here every code equals its row,
// so a row and a code must stay in the same place if the table is reordered.
constexpr CodeEntry kFlags[] = {{0, "Init"},       {1, "Board_Err0"},  {2, "Not_Connected"},
                                {3, "Bad_Sensor"}, {4, "Bad_Sensor2"}, {5, "OK_normal"},
                                {6, "OK_near"},    {7, "Board_Err1"},  {8, "Modbus_err"}};
}  // namespace

const TarnoDataFlag_t TarnoDataFlag_t::Init{0}, TarnoDataFlag_t::Board_Err0{1},
    TarnoDataFlag_t::Not_Connected{2}, TarnoDataFlag_t::Bad_Sensor{3}, TarnoDataFlag_t::Bad_Sensor2{4},
    TarnoDataFlag_t::OK_normal{5}, TarnoDataFlag_t::OK_near{6}, TarnoDataFlag_t::Board_Err1{7},
    TarnoDataFlag_t::Modbus_err{8};
// These two functions supply CodeTable with its rows, and fromInt looks codes up through them.
const CodeEntry* TarnoDataFlag_t::entries() { return kFlags; }
int TarnoDataFlag_t::count() { return static_cast<int>(std::size(kFlags)); }

namespace {

// Every field but "mid".
void readStateFields(const Json& map, StateM& s);

}  // namespace

std::optional<StateM> StateM::fromMap(const Json& map) {
    if (map.is_null()) return std::nullopt;
    if (!map.is_object()) throw JsonTypeError(std::string("state must be an object, got ") + map.type_name());
    StateM s;
    // "mid" is checked before any other field is read. A missing or empty module id therefore
    // fails first, whatever the rest of the map holds.
    s.mid = json::text(map, "mid");
    if (!s.mid) throw JsonTypeError("state needs a text \"mid\"");
    if (s.mid->isEmpty())
        throw JsonTypeError(json::toStd(QStringLiteral("invalid state ") + json::toLogText(map)));
    // A field of the wrong kind can still throw here, after "mid" has passed.
    readStateFields(map, s);
    return s;
}

// The map's own "mid" is never read, and a non-object map leaves every field except mid unset
// instead of throwing. An object map still goes through readStateFields, whose reads can throw
// just as they do in fromMap.
StateM StateM::fromMapFor(const Json& map, const QString& mid) {
    StateM s;
    s.mid = mid;
    if (map.is_object()) readStateFields(map, s);
    return s;
}

namespace {

// The code-table fields ("sensor0_flag", "sss", "ssr") are read with json::strictInt. The plain
// counters and flag words are read with json::truncInt.
void readStateFields(const Json& map, StateM& s) {
    s.t = json::text(map, "t");
    s.rssi = json::truncInt(map, "rssi");
    s.simStrength = json::truncInt(map, "simStrength");
    s.sim_status = json::truncInt(map, "sim_status");
    s.status = json::truncInt(map, "s");
    s.douts = json::truncInt(map, "douts");
    s.dins = json::truncInt(map, "dins");
    s.sensor0 = json::real(map, "sensor0");
    s.sensor0_flag = TarnoDataFlag_t::fromInt(json::strictInt(map, "sensor0_flag"));
    s.sensor0_pwr = json::truncInt(map, "sensor0_pwr");
    s.tmpr = json::real(map, "tmpr");
    s.hmdt = json::real(map, "hmdt");
    s.ip = json::text(map, "ip");
    s.eip = json::text(map, "eip");
    s.mac = json::text(map, "mac");
    s.time = utctime::secondsInRange(json::truncInt(map, "time"));
    s.name = json::text(map, "name");
    s.v_c = json::truncInt(map, "v_c");
    s.timedOut = json::flag(map, "timedOut");
    s.uptime = json::truncInt(map, "uptime");
    // An absent or non-text "uat" leaves uat unset. Otherwise uat holds whatever parseIso returns
    // for the text.
    if (auto uat = json::text(map, "uat")) s.uat = utctime::parseIso(*uat);
    s.updateCount = json::truncInt(map, "updateCount");
    s.sss = SSState::fromValue(json::strictInt(map, "sss"));
    s.ssr = SSRuntimeState::fromValue(json::strictInt(map, "ssr"));
    // The sensors field stays unset when the key is absent, which keeps "no list" apart from an
    // empty list. toMap depends on this and writes "sensors" only when the field is set.
    if (const Json* v = rec::present(map, "sensors"))
        s.sensors = json::tolist<SensorSM1>(*v, &SensorSM1::fromMap);
    s.offline = json::flag(map, "offline");
    s.v_s = json::truncInt(map, "v_s");
    s.v_i = json::truncInt(map, "v_i");
    s.v_douts = json::truncInt(map, "v_douts");
    s.v_dins = json::truncInt(map, "v_dins");
    s.v_sensors = json::truncInt(map, "v_sensors");
    s.v_scenes = json::truncInt(map, "v_scenes");
    s.v_groups = json::truncInt(map, "v_groups");
    s.v_acs = json::truncInt(map, "v_acs");
}

}  // namespace

Json StateM::toMap() const {
    // Unlike the other keys, "t" and "mid" go through set with orNull, so they are written even
    // when unset.
    rec::MapWriter<Json> o;  // every key below once
    o.set("t", rec::orNull(t));
    o.set("mid", rec::orNull(mid));
    o.put("rssi", rssi);
    o.put("simStrength", simStrength);
    o.put("sim_status", sim_status);
    o.put("s", status);
    o.put("douts", douts);
    o.put("dins", dins);
    o.put("sensor0", sensor0);
    o.put("sensor0_pwr", sensor0_pwr);
    o.putCode("sensor0_flag", sensor0_flag);
    o.put("tmpr", tmpr);
    o.put("hmdt", hmdt);
    o.put("ip", ip);
    o.put("eip", eip);
    o.put("mac", mac);
    o.put("time", time);
    o.put("name", name);
    o.put("v_c", v_c);
    o.put("timedOut", timedOut);
    o.put("uptime", uptime);
    o.put("uat", uat);
    o.put("updateCount", updateCount);
    o.put("offline", offline);
    o.putCode("sss", sss);
    o.putCode("ssr", ssr);
    // This matches readStateFields, which sets sensors only when the key is present.
    if (sensors) o.set("sensors", rec::mapList(*sensors));
    o.put("v_s", v_s);
    o.put("v_i", v_i);
    o.put("v_douts", v_douts);
    o.put("v_dins", v_dins);
    o.put("v_sensors", v_sensors);
    o.put("v_scenes", v_scenes);
    o.put("v_groups", v_groups);
    o.put("v_acs", v_acs);
    return o.take();
}

// "t", "sensor0_pwr", "sensor0_flag" and the counters of schedules, rules, outputs, inputs, sensors
// and scenes take no part in equality.
bool StateM::operator==(const StateM& o) const {
    // Sensors are compared as whole optional lists through SensorSM1's defaulted ==. Any change in
    // a sensor's id, state or channel values therefore makes two states unequal.
    return mid == o.mid && rssi == o.rssi && simStrength == o.simStrength && sim_status == o.sim_status &&
           status == o.status && douts == o.douts && dins == o.dins && sensor0 == o.sensor0 &&
           tmpr == o.tmpr && hmdt == o.hmdt && ip == o.ip && eip == o.eip && mac == o.mac && time == o.time &&
           name == o.name && v_c == o.v_c && timedOut == o.timedOut && uptime == o.uptime && uat == o.uat &&
           sensors == o.sensors && offline == o.offline && sss == o.sss && ssr == o.ssr &&
           v_groups == o.v_groups && v_acs == o.v_acs && updateCount == o.updateCount;
}

// This hashes exactly the fields operator== compares, in the same order. Adding a field to one
// without the other would let equal states hash differently.
size_t StateM::hashCode() const {
    return rec::Hasher()
        .add(mid)
        .add(rssi)
        .add(simStrength)
        .add(sim_status)
        .add(status)
        .add(douts)
        .add(dins)
        .add(sensor0)
        .add(tmpr)
        .add(hmdt)
        .add(ip)
        .add(eip)
        .add(mac)
        .add(time)
        .add(name)
        .add(v_c)
        .add(timedOut)
        .add(uptime)
        .add(uat)
        .add(sensors)
        .add(offline)
        .add(sss)
        .add(ssr)
        .add(v_groups)
        .add(v_acs)
        .add(updateCount)
        .value();
}
