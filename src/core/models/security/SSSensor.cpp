/*
 * Defines the code tables of security entry kinds, zones and keyfob actions, and the security
 * entry record. Each table constant is a row of its table, while code() gives the module's wire
 * code; fromValue maps wire codes back to rows. SSSensor::fromMap reads an entry with lenient
 * integers and zone-dependent defaults. toMap writes the siren and chime flags only when they
 * differ from those defaults. copyWith applies changes and rebinds the zone and action to their
 * table instances.
 */
#include "models/security/SSSensor.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <string>

#include "records/RecordJson.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {
constexpr CodeEntry kTypes[] = {{0, "Wired"}, {1, "RF"}, {10, "RF_Remote"}};
constexpr CodeEntry kZones[] = {{0, "undefined"}, {1, "off"},      {2, "perimeter"}, {4, "interior"},
                                {7, "fire24h"},   {8, "panic24h"}, {9, "water24h"},  {10, "tamper24h"}};
constexpr CodeEntry kActions[] = {{0, "None"}, {2, "Disarm"}, {4, "ArmHome"}, {5, "ArmAway"}};

// Lenient integer with a fallback: unreadable values give the fallback, never an error.
int64_t intOr(const Json& map, const char* key, int64_t fallback) {
    return rec::lenientDecimal(map, key).value_or(fallback);
}

template <class T>
QString nameOr(const std::optional<T>& v) {
    // An absent value prints "null".
    return v ? v->name() : QStringLiteral("null");
}
}  // namespace

// RF_Remote is row 2 of kTypes, but its wire code is 10.
const SSSensorType SSSensorType::Wired{0}, SSSensorType::RF{1}, SSSensorType::RF_Remote{2};
const CodeEntry* SSSensorType::entries() { return kTypes; }
int SSSensorType::count() { return static_cast<int>(std::size(kTypes)); }

SSSensorType SSSensorType::fromValue(int64_t code) {
    if (auto v = find(code)) return *v;
    // A code with no row, such as 2, throws.
    throw JsonTypeError("Unknown security entry type " + std::to_string(code));
}

QString SSSensorType::toStringFa() const {
    switch (code()) {
        case 0:
            return QCoreApplication::translate("SSSensorType", "Wired");
        case 1:
            return QCoreApplication::translate("SSSensorType", "Wireless");
        default:
            // The default case serves RF_Remote, code 10.
            return QCoreApplication::translate("SSSensorType", "Remote");
    }
}

QString SSSensorType::description() const {
    switch (code()) {
        case 0:
            return QCoreApplication::translate("SSSensorType", "Connected via cable to the module input");
        case 1:
            return QCoreApplication::translate("SSSensorType", "RF wireless sensor (433MHz)");
        default:
            return QCoreApplication::translate("SSSensorType", "RF remote control for arming/disarming");
    }
}

SSSensorType::ColorRole SSSensorType::colorRole() const {
    switch (code()) {
        case 0:
            return ColorRole::Tertiary;
        case 1:
            return ColorRole::Primary;
        default:
            return ColorRole::Secondary;
    }
}

// Rows and codes differ from interior onward: interior is row 3 with code 4, and tamper24h is row
// 7 with code 10.
const SSSensorZone SSSensorZone::undefined{0}, SSSensorZone::off{1}, SSSensorZone::perimeter{2},
    SSSensorZone::interior{3}, SSSensorZone::fire24h{4}, SSSensorZone::panic24h{5}, SSSensorZone::water24h{6},
    SSSensorZone::tamper24h{7};
const CodeEntry* SSSensorZone::entries() { return kZones; }
int SSSensorZone::count() { return static_cast<int>(std::size(kZones)); }

std::optional<SSSensorZone> SSSensorZone::fromValue(std::optional<int64_t> code) {
    // Code 3 has no row and reads as tamper24h. Any other unknown code, or none, gives nothing.
    if (code == 3) return tamper24h;
    return find(code);
}

std::vector<SSSensorZone> SSSensorZone::selectableValues(std::optional<SSSensorZone> current) {
    std::vector<SSSensorZone> out = {off, perimeter, interior, fire24h, panic24h, water24h, tamper24h};
    // undefined is never offered, even when it is the current zone.
    if (current && !(*current == undefined) && std::find(out.begin(), out.end(), *current) == out.end())
        out.push_back(*current);
    return out;
}

QString SSSensorZone::toLocalized() const {
    switch (code()) {
        case 1:
            return QCoreApplication::translate("SSSensorZone", "Off");
        case 2:
            return QCoreApplication::translate("SSSensorZone", "Perimeter");
        case 4:
            return QCoreApplication::translate("SSSensorZone", "Interior");
        case 7:
            return QCoreApplication::translate("SSSensorZone", "Fire 24h");
        case 8:
            return QCoreApplication::translate("SSSensorZone", "Panic 24h");
        case 9:
            return QCoreApplication::translate("SSSensorZone", "Water/Flood 24h");
        case 10:
            return QCoreApplication::translate("SSSensorZone", "Tamper 24h");
        // undefined, code 0, falls here and shows "Unknown".
        default:
            return QCoreApplication::translate("SSSensorZone", "Unknown");
    }
}

// ArmAway is row 3 with wire code 5.
const SSRemoteAction SSRemoteAction::None{0}, SSRemoteAction::Disarm{1}, SSRemoteAction::ArmHome{2},
    SSRemoteAction::ArmAway{3};
const CodeEntry* SSRemoteAction::entries() { return kActions; }
int SSRemoteAction::count() { return static_cast<int>(std::size(kActions)); }

std::optional<SSRemoteAction> SSRemoteAction::fromValue(std::optional<int64_t> code) {
    // Code 1 has no row and reads as ArmAway.
    if (code == 1) return ArmAway;
    return find(code);
}

std::vector<SSRemoteAction> SSRemoteAction::selectableValues() { return {ArmAway, ArmHome, Disarm}; }

QString SSRemoteAction::toLocalized() const {
    switch (code()) {
        case 0:
            return QCoreApplication::translate("SSRemoteAction", "None");
        case 2:
            return QCoreApplication::translate("SSRemoteAction", "Disarm");
        case 4:
            return QCoreApplication::translate("SSRemoteAction", "Arm Stay");
        case 5:
            return QCoreApplication::translate("SSRemoteAction", "Arm Away");
        default:
            return QCoreApplication::translate("SSRemoteAction", "Undefined");
    }
}

int64_t SSSensor::sirenDefault(std::optional<SSSensorZone> zone) {
    // Both toMap and fromMap use this default to decide when "si" is written or assumed.
    return zone && *zone == SSSensorZone::panic24h ? 0 : 1;
}

QString SSSensor::_fallbackName() { return QCoreApplication::translate("SSSensor", "Unnamed"); }

SSSensor SSSensor::fromMap(const Json& map) {
    SSSensor s;
    // A missing "t" falls back to RF with a warning. A code outside the table throws through
    // fromValue.
    if (auto t = json::strictInt(map, "t")) {
        s.type = SSSensorType::fromValue(*t);
    } else {
        LogA::w(QStringLiteral("RF security entry has no type"));
        s.type = SSSensorType::RF;
    }
    // A zone code with no row leaves the zone absent.
    if (auto z = json::strictInt(map, "z")) s.zone = SSSensorZone::fromValue(*z);
    s.rid = rec::lenientDecimal(map, "rid");
    s.c = rec::lenientDecimal(map, "c");
    s.name = json::text(map, "n");
    // An entry without "n" takes the translated fallback, so a parsed entry always has a name.
    if (!s.name) s.name = _fallbackName();
    if (auto a = json::strictInt(map, "a")) s.remote_action = SSRemoteAction::fromValue(*a);
    // "na" counts only for the interior zone; for any other zone it reads as 0 whatever the map
    // holds.
    s.night_active = s.zone == SSSensorZone::interior ? intOr(map, "na", 0) : 0;
    // An explicit "si" wins, with 1 when unreadable. Without one, a panic24h entry gets 0 and all
    // others get 1.
    s.siren_enabled = rec::present(map, "si") ? intOr(map, "si", 1) : sirenDefault(s.zone);
    s.chime_enabled = intOr(map, "ch", 0);
    return s;
}

Json SSSensor::toMap() const {
    Json o = Json::object();
    rec::put(o, "rid", rid);
    rec::put(o, "c", c);
    o["n"] = rec::orNull(name);
    rec::putCode(o, "z", zone);
    rec::putCode(o, "a", remote_action);
    o["t"] = type.code();
    // Writing only the non-default siren value keeps the round trip exact: a panic24h entry with
    // siren 0 omits "si" and reads back 0. "na" is never written.
    if (siren_enabled != sirenDefault(zone)) o["si"] = siren_enabled;
    if (chime_enabled != 0) o["ch"] = chime_enabled;
    return o;
}

SSSensor SSSensor::copyWith(const Changes& ch) const {
    SSSensor s = *this;
    if (ch.name) s.name = ch.name;
    if (ch.zone) s.zone = ch.zone;
    if (ch.remote_action) s.remote_action = ch.remote_action;
    if (ch.night_active) s.night_active = *ch.night_active;
    if (ch.siren_enabled) s.siren_enabled = *ch.siren_enabled;
    if (ch.chime_enabled) s.chime_enabled = *ch.chime_enabled;
    // Replaces the zone and action with the table instances for their codes.
    if (s.zone) s.zone = s.zone->clone();
    if (s.remote_action) s.remote_action = s.remote_action->clone();
    return s;
}

QString SSSensor::toString() const {
    return QStringLiteral(
               "SSSensor(name: %1, zone: %2, type: %3, remote_action: %4, night_active: %5, siren_enabled: "
               "%6, "
               "chime_enabled: %7)")
        .arg(rec::str(name), nameOr(zone), type.name(), nameOr(remote_action), rec::str(night_active),
             rec::str(siren_enabled), rec::str(chime_enabled));
}
