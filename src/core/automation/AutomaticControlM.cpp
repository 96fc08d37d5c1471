/*
 * Converts automatic controller records to and from JSON maps with short keys, and derives the
 * switching thresholds from setpoint and hysteresis. AC_t maps wire codes to the listed kinds but
 * keeps unlisted codes, so reading an unknown "t" and writing it back yields the same number. Keys
 * missing from the map stay absent and are omitted on write, except "i", which is written as null.
 */
#include "automation/AutomaticControlM.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>

#include "automation/IfBase.h"
#include "utils/Json.h"

namespace {

// Absent values print as "null" in the debug text.
QString opt(const std::optional<int64_t>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString opt(const std::optional<double>& v) { return v ? IfBase::doubleText(*v) : QStringLiteral("null"); }

}  // namespace

// ---- AC_t

std::optional<AC_t> AC_t::fromInt(int64_t code) {
    // Only codes 0, 1 and 2 are listed; any other code gives no row.
    switch (code) {
        case NA:
            return AC_t(NA);
        case BANG_BANG:
            return AC_t(BANG_BANG);
        case PID:
            return AC_t(PID);
        default:
            return std::nullopt;
    }
}

AC_t AC_t::fromWire(int64_t code) {
    if (const auto row = fromInt(code)) return *row;
    // The private two-argument constructor keeps the raw code. For example, 7 gives name "7" and
    // isListed() false.
    return AC_t(code, 0);
}

bool AC_t::isListed() const { return fromInt(_code).has_value(); }

QString AC_t::name() const {
    switch (_code) {
        case NA:
            return QStringLiteral("NA");
        case BANG_BANG:
            return QStringLiteral("BANG BANG");
        case PID:
            return QStringLiteral("PID");
        default:
            return QString::number(_code);
    }
}

QString AC_t::toLocalizedString() const {
    switch (_code) {
        case NA:
            return QCoreApplication::translate("AC_t", "N/A");
        case BANG_BANG:
            return QCoreApplication::translate("AC_t", "Bang-Bang");
        case PID:
            return QCoreApplication::translate("AC_t", "PID");
        default:
            return name();
    }
}

// ---- AutomaticControlM

AutomaticControlM AutomaticControlM::fromMap(const Json& map) {
    // The kind is checked before any other key, so a map with a missing or non-integer "t" throws
    // before anything else is read.
    if (!map.is_object()) throw JsonTypeError("a controller must be an object");
    const auto t = json::strictInt(map, "t");
    if (!t) throw JsonTypeError("a controller needs its kind \"t\"");
    AutomaticControlM c;
    c.id = json::strictInt(map, "i");
    c.name = json::text(map, "n");
    c.enabled = json::strictInt(map, "e");
    c.type = AC_t::fromWire(*t);
    c.i1 = json::strictInt(map, "i1");
    c.i2 = json::strictInt(map, "i2");
    c.oid = json::strictInt(map, "io");
    c.output_inverted = json::strictInt(map, "oin");
    c.setpoint = json::real(map, "s");
    c.hysteresis = json::real(map, "h");
    c.stable_time_s = json::strictInt(map, "st");
    return c;
}

Json AutomaticControlM::toMap() const {
    Json m = Json::object();
    // Only "i" is written when absent (as null); every other absent field is left out of the map.
    m["i"] = id ? Json(*id) : Json(nullptr);
    // An empty name is omitted, so a name of "" reads back as absent after a round trip.
    if (name && !name->isEmpty()) m["n"] = json::toStd(*name);
    if (enabled) m["e"] = *enabled;
    if (type) m["t"] = type->code();
    if (i1) m["i1"] = *i1;
    if (i2) m["i2"] = *i2;
    if (oid) m["io"] = *oid;
    if (output_inverted) m["oin"] = *output_inverted;
    if (setpoint) m["s"] = json::realValue(*setpoint);
    if (hysteresis) m["h"] = json::realValue(*hysteresis);
    if (stable_time_s) m["st"] = *stable_time_s;
    return m;
}

AutomaticControlM AutomaticControlM::copyWith(const std::optional<QString>& newName) const {
    AutomaticControlM c = *this;
    // Passing no name keeps the current one; this method cannot clear a name.
    if (newName) c.name = newName;
    return c;
}

std::optional<double> AutomaticControlM::lowerThreshold() const {
    if (!setpoint || !hysteresis) return std::nullopt;
    // Setpoint 20 with hysteresis 1.5 gives a lower threshold of 18.5 and an upper one of 21.5.
    return *setpoint - *hysteresis;
}

std::optional<double> AutomaticControlM::upperThreshold() const {
    if (!setpoint || !hysteresis) return std::nullopt;
    return *setpoint + *hysteresis;
}

bool AutomaticControlM::setThresholds(double lower, double upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper)) return false;
    // For lower 18 and upper 22, the setpoint becomes 20 and the hysteresis 2.
    const double mid = (lower + upper) / 2;
    const double half = (upper - lower) / 2;
    // The sum or difference of two finite values can overflow to infinity, for example two values
    // near the largest double. This second check keeps such a result from being stored.
    if (!std::isfinite(mid) || !std::isfinite(half)) return false;
    setpoint = mid;
    hysteresis = half;
    return true;
}

QString AutomaticControlM::toString() const {
    // The first arg call fills nine placeholders; stable_time_s is appended by a second arg call.
    return QStringLiteral(
               "AutomaticcontrolM{id: %1, name: %2, enabled: %3, type: %4, i1: %5, i2: %6, oid: %7, "
               "setpoint: %8, hysteresis: %9, ")
               .arg(opt(id), name.value_or(QStringLiteral("null")), opt(enabled),
                    type ? type->name() : QStringLiteral("null"), opt(i1), opt(i2), opt(oid), opt(setpoint),
                    opt(hysteresis)) +
           QStringLiteral("stable_time_s: %1}").arg(opt(stable_time_s));
}

std::size_t AutomaticControlM::hash() const {
    const std::hash<std::optional<int64_t>> hi;
    const std::hash<std::optional<double>> hd;
    // The field hashes are combined with XOR over the same fields that operator== compares, so
    // equal records hash equally.
    return hi(id) ^ std::hash<QString>{}(name.value_or(QString())) ^ hi(enabled) ^
           hi(type ? std::optional<int64_t>(type->code()) : std::nullopt) ^ hi(i1) ^ hi(i2) ^ hi(oid) ^
           hi(output_inverted) ^ hd(setpoint) ^ hd(hysteresis) ^ hi(stable_time_s);
}
