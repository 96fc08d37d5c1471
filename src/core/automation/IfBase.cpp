/*
 * Reads, writes, compares and renders the conditions of automation rules. IfBase::fromMap reads
 * the kind from "t" or "type" and builds an IfTimeRange, IfRF or IfIR for those three kinds. Every
 * other kind in the table becomes an IfDIO. A kind that resolves to IfType_NA throws. Each class's
 * toMap writes short keys and leaves out some defaults. Each class's tostring_for_ui builds one
 * translated line, using AutomationModuleView to turn ids into names. The relay guard at the end
 * scans request parameters for RF conditions that carry a raw code.
 */
#include "automation/IfBase.h"

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

#include "automation/AutomationModuleView.h"
#include "automation/KindTable.h"
#include "automation/LenientMap.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Each code is paired with its wire name. IfType::fromIndex, name and toString all read this table
// through kindFromIndex and kindName.
constexpr KindRow<IfType::Code> kIfTypes[] = {
    {IfType::IfType_NA, "IfType_NA"},
    {IfType::DI_Trigger, "DI_Trigger"},
    {IfType::DO_Trigger, "DO_Trigger"},
    {IfType::TEMP, "TEMP"},
    {IfType::HUM, "HUM"},
    {IfType::LevelMeter, "LevelMeter"},
    {IfType::Sensor, "Sensor"},
    {IfType::IntertnetConnection_Trigger, "IntertnetConnection_Trigger"},
    {IfType::TimeRange_Trigger, "TimeRange_Trigger"},
    {IfType::RF_Trigger, "RF_Trigger"},
    {IfType::IR_Trigger, "IR_Trigger"},
    {IfType::SecurityState_Trigger, "SecurityState_Trigger"},
    {IfType::SecurityRuntime_Trigger, "SecurityRuntime_Trigger"},
};

// An absent value becomes JSON null, so the key is still written rather than left out.
Json orNull(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

// No hold time, or a hold below one second, gives no prefix. For example, to = 5 gives "For more
// than 5 seconds ". The trailing space lets the condition text follow directly.
QString holdPrefix(const std::optional<int64_t>& to) {
    if (!to || *to < 1) return {};
    return QCoreApplication::translate("IfDIO", "For more than %1 seconds ").arg(*to);
}

QString invalidType() { return QCoreApplication::translate("IfDIO", "Invalid type"); }

// Only c of 1 or more reads "more than". An absent c, -1 or 0 all read "less than".
QString comparison(const std::optional<int64_t>& c) {
    return c && *c >= 1 ? QCoreApplication::translate("IfDIO", "more than")
                        : QCoreApplication::translate("IfDIO", "less than");
}

// Used only in log text, where an absent value shows as "null".
QString optText(const std::optional<int64_t>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

// The name an input or output condition shows: the item's name when it has one, else its number.
QString itemName(const std::optional<AutomationModuleView::NamedItem>& item, int64_t index) {
    if (item && item->name) return *item->name;
    return itemNumber(index);
}

// The security code a condition compares against, rounded half away from zero.
std::optional<int64_t> securityCode(const std::optional<double>& v) {
    // Passing the rounded value through Json applies the same lenient integer conversion the maps
    // use. For example, 2.5 becomes 3 and -2.5 becomes -3.
    if (!v) return std::nullopt;
    return json::toIntV0(Json(std::round(*v)));
}

// Seconds after midnight become "HH:MM" and leftover seconds are dropped. For example, 30600 is 8
// h and 1800 s, so it gives "08:30". Hours are not wrapped, so 90000 gives "25:00".
QString hhmm(int64_t seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

// The position matches the bit of IfTimeRange::dw, so bit 0 is Saturday. QT_TRANSLATE_NOOP only
// marks the texts for extraction; they are translated when shown.
constexpr const char* kDayAbbreviations[] = {
    QT_TRANSLATE_NOOP("IfTimeRange", "Sat"), QT_TRANSLATE_NOOP("IfTimeRange", "Sun"),
    QT_TRANSLATE_NOOP("IfTimeRange", "Mon"), QT_TRANSLATE_NOOP("IfTimeRange", "Tue"),
    QT_TRANSLATE_NOOP("IfTimeRange", "Wed"), QT_TRANSLATE_NOOP("IfTimeRange", "Thu"),
    QT_TRANSLATE_NOOP("IfTimeRange", "Fri"),
};

// The text "RF_Trigger" matches directly. Values that are neither numbers nor text never match.
// Numbers and any other text go through json::toIntV0 and must come out as 60.
bool isRfKind(const Json& v) {
    if (v.is_string() && v.get_ref<const std::string&>() == "RF_Trigger") return true;
    if (!v.is_number() && !v.is_string()) return false;
    return json::toIntV0(v) == int64_t{IfType::RF_Trigger};
}

}  // namespace

// ---- IfType

IfType IfType::fromIndex(int64_t code) { return kindFromIndex(kIfTypes, code); }

const char* IfType::name() const { return kindName(kIfTypes, _code); }

// For example, "TEMP(20)".
QString IfType::toString() const { return QStringLiteral("%1(%2)").arg(QLatin1String(name())).arg(_code); }

// ---- IfBase

std::unique_ptr<IfBase> IfBase::fromMap(const Json& map) {
    // A map with neither "t" nor "type" falls back to 0, which is IfType_NA, so it reaches the
    // throw below.
    const IfType type = IfType::fromIndex(lenient::intOf(map, {"t", "type"}).value_or(0));
    switch (type.code()) {
        case IfType::TimeRange_Trigger: {
            auto r = std::make_unique<IfTimeRange>();
            r->st = lenient::intOf(map, {"st", "startTime"}).value_or(0);
            r->et = lenient::intOf(map, {"et", "endTime"}).value_or(0);
            // 127 sets all seven day bits, so a missing mask means every day.
            r->dw = lenient::intOf(map, {"dw", "daysOfWeek"}).value_or(127);
            r->inv = lenient::intOf(map, {"inv", "inverted"}).value_or(0);
            return r;
        }
        case IfType::RF_Trigger: {
            auto r = std::make_unique<IfRF>();
            r->rid = lenient::intOf(map, {"rid", "rfId"}).value_or(0);
            r->code = lenient::intOf(map, {"code", "rfCode"}).value_or(0);
            r->timeout = lenient::intOf(map, {"to", "timeout"}).value_or(IfRF::kDefaultTimeout);
            return r;
        }
        case IfType::IR_Trigger: {
            auto r = std::make_unique<IfIR>();
            r->irh = lenient::intOf(map, {"irh", "irHash", "hash"}).value_or(0);
            r->irid = lenient::intOf(map, {"irid", "codeId", "irCodeId"}).value_or(0);
            return r;
        }
        case IfType::IfType_NA:
            throw JsonTypeError("invalid type = " + type.toString().toStdString());
        // This covers input, output, TEMP, HUM, LevelMeter, Sensor, Internet and security kinds.
        // Their fields stay optional, so a missing key stays absent instead of becoming 0.
        default: {
            auto r = std::make_unique<IfDIO>(type);
            r->i = lenient::intOf(map, {"i", "id"});
            r->i2 = lenient::intOf(map, {"i2", "id2"});
            r->v = lenient::doubleOf(map, {"v", "trigVal"});
            r->c = lenient::intOf(map, {"c", "condition"});
            r->to = lenient::intOf(map, {"to", "timeout"});
            return r;
        }
    }
}

std::optional<int64_t> IfBase::_to_int_v0(const Json& v) { return json::toIntV0(v); }

// Text that is empty after trimming, or that does not parse, gives none rather than 0.
std::optional<double> IfBase::_to_double_v0(const Json& v) {
    if (v.is_null()) return std::nullopt;
    double d = 0;
    if (v.is_number()) {
        d = v.get<double>();
    } else {
        const QString text =
            (v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : json::toLogText(v)).trimmed();
        if (text.isEmpty()) return std::nullopt;
        bool ok = false;
        d = text.toDouble(&ok);  // always the C locale: "24.5", never "24,5"
        if (!ok) return std::nullopt;
    }
    // A non-finite result gives none, whether it came from a number or from text.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

QString IfBase::doubleText(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    const double a = std::fabs(v);
    // Zero and magnitudes from 1e-6 up to but not including 1e21 use fixed notation; everything
    // else uses scientific. Because to_chars gets no precision, it writes the shortest text that
    // reads back to the same double.
    const bool plain = a == 0 || (a >= 1e-6 && a < 1e21);
    const auto res = std::to_chars(buf, buf + sizeof buf, v,
                                   plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string s(buf, res.ptr);
    if (plain) {
        // Whole numbers get ".0": 3 becomes "3.0" and -0.0 becomes "-0.0", while 24.5 stays
        // "24.5".
        if (s.find('.') == std::string::npos) s += ".0";
    } else {
        // "1e+21", "1.5e-7": no zero padding of the exponent.
        const auto e = s.find('e');
        // The index skips the 'e' and its sign. Zeros are removed while another character follows,
        // so "1.5e-07" becomes "1.5e-7" and at least one exponent digit always remains.
        std::size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
    }
    return QString::fromStdString(s);
}

// ---- IfDIO

Json IfDIO::toMap() const {
    // "t", "i", "i2" and "v" are always written, as null when absent. "c" and "to" appear only
    // when set.
    Json m = Json::object();
    m["t"] = _type.code();
    m["i"] = orNull(i);
    m["i2"] = orNull(i2);
    m["v"] = v ? json::realValue(*v) : Json(nullptr);
    if (c) m["c"] = *c;
    if (to) m["to"] = *to;
    return m;
}

// The dynamic_cast gives null for any other class, so an IfDIO is never equal to a time, RF or IR
// condition.
bool IfDIO::equals(const IfBase& o) const {
    const auto* other = dynamic_cast<const IfDIO*>(&o);
    return other && i == other->i && v == other->v && c == other->c && to == other->to;
}

// Each field's hash is combined with XOR, and the same fields are used as in equals. Equal
// conditions therefore hash the same.
std::size_t IfDIO::hash() const {
    return std::hash<std::optional<int64_t>>{}(i) ^ std::hash<std::optional<double>>{}(v) ^
           std::hash<std::optional<int64_t>>{}(c) ^ std::hash<std::optional<int64_t>>{}(to);
}

// The hold prefix starts every result, including the fallbacks. The state reads "on" only for a v
// that is present and nonzero.
QString IfDIO::tostring_for_ui(const AutomationModuleView& module) const {
    const QString prefix = holdPrefix(to);
    const QString state = v && *v != 0 ? QCoreApplication::translate("IfDIO", "on")
                                       : QCoreApplication::translate("IfDIO", "off");
    const auto missingValue = [&](const char* log) {
        LogA::w(QString::fromLatin1(log));
        return prefix + invalidType();
    };
    // The marked source text is translated at call time and then filled in. For example, TEMP with
    // c = 1, v = 24.5 and to = 10 gives "For more than 10 seconds Temperature is more than 24.5".
    const auto threshold = [&](const char* text) {
        return prefix + QCoreApplication::translate("IfDIO", text).arg(comparison(c), doubleText(*v));
    };
    switch (_type.code()) {
        case IfType::DI_Trigger:
            if (!i) return missingValue("IfDIO DI_Trigger missing id");
            return prefix + QCoreApplication::translate("IfDIO", "Input %1 was %2 ")
                                .arg(itemName(module.input(*i), *i), state);
        case IfType::DO_Trigger:
            if (!i) return missingValue("IfDIO DO_Trigger missing id");
            return prefix + QCoreApplication::translate("IfDIO", "Output %1 was %2 ")
                                .arg(itemName(module.output(*i), *i), state);
        case IfType::TEMP:
            if (!v) return missingValue("IfDIO Temperature missing trigVal");
            return threshold(QT_TRANSLATE_NOOP("IfDIO", "Temperature is %1 %2"));
        case IfType::HUM:
            if (!v) return missingValue("IfDIO Humidity missing trigVal");
            return threshold(QT_TRANSLATE_NOOP("IfDIO", "Humidity is %1 %2"));
        case IfType::LevelMeter:
            if (!v) return missingValue("IfDIO LevelMeter missing trigVal");
            return threshold(QT_TRANSLATE_NOOP("IfDIO", "Level meter is %1 %2"));
        case IfType::Sensor: {
            if (!v) return missingValue("IfDIO Sensor missing trigVal");
            // A sensor is looked up only when both the id and the value index are present.
            // Otherwise, or when the module has no such sensor, an error is logged and only the
            // prefix is returned, which may be empty.
            const auto value = i && i2 ? module.sensorValue(*i, *i2) : std::nullopt;
            if (!value) {
                LogA::e(QStringLiteral("Sensor not found for id=%1, id2=%2").arg(optText(i), optText(i2)));
                return prefix;
            }
            const QString sensor = value->sensorName
                                       ? *value->sensorName
                                       : QCoreApplication::translate("IfDIO", "Sensor %1").arg(*i);
            return prefix +
                   QCoreApplication::translate("IfDIO", "%1 %2 is %3 %4")
                       .arg(sensor, value->kindName.value_or(QString()), comparison(c), doubleText(*v));
        }
        case IfType::IntertnetConnection_Trigger:
            return prefix + QCoreApplication::translate("IfDIO", "Internet is %1")
                                .arg(v && *v != 0 ? QCoreApplication::translate("IfDIO", "connected")
                                                  : QCoreApplication::translate("IfDIO", "not connected"));
        case IfType::SecurityState_Trigger:
        case IfType::SecurityRuntime_Trigger: {
            // Both security kinds share this branch. The code is v rounded, and the module's label
            // for it is used, falling back to the number. For example, v = 2.6 with no label gives
            // "Security mode is 3". An absent v shows "?".
            const bool mode = _type == IfType::SecurityState_Trigger;
            const auto code = securityCode(v);
            QString label = QStringLiteral("?");
            if (code) {
                const auto row = mode ? module.securityModeLabel(*code) : module.securityRuntimeLabel(*code);
                label = row ? *row : QString::number(*code);
            }
            return prefix + (mode ? QCoreApplication::translate("IfDIO", "Security mode is %1")
                                  : QCoreApplication::translate("IfDIO", "Security runtime is %1"))
                                .arg(label);
        }
        default:
            return prefix + invalidType();
    }
}

// ---- IfTimeRange

Json IfTimeRange::toMap() const {
    Json m = Json::object();
    m["t"] = int{IfType::TimeRange_Trigger};
    m["st"] = st;
    m["et"] = et;
    m["dw"] = dw;
    if (inv != 0) m["inv"] = inv;
    return m;
}

bool IfTimeRange::equals(const IfBase& o) const {
    const auto* other = dynamic_cast<const IfTimeRange*>(&o);
    return other && st == other->st && et == other->et && dw == other->dw && inv == other->inv;
}

std::size_t IfTimeRange::hash() const {
    const std::hash<int64_t> h;
    return h(st) ^ h(et) ^ h(dw) ^ h(inv);
}

QString IfTimeRange::tostring_for_ui(const AutomationModuleView&) const {
    QString days;
    // Only a mask of exactly 127 reads "Everyday". Any other mask lists its set bits 0 to 6 in
    // order: dw = 6 gives "Sun, Mon", and dw = 0 gives an empty list.
    if (dw == 127) {
        days = QCoreApplication::translate("IfTimeRange", "Everyday");
    } else {
        QStringList names;
        for (int bit = 0; bit < 7; ++bit)
            if (dw & (int64_t{1} << bit))
                names << QCoreApplication::translate("IfTimeRange", kDayAbbreviations[bit]);
        days = names.join(QStringLiteral(", "));
    }
    // Only inv equal to 1 selects the NOT wording.
    const QString text =
        inv == 1 ? QCoreApplication::translate("IfTimeRange", "Time is NOT between %1 and %2 on %3")
                 : QCoreApplication::translate("IfTimeRange", "Time is between %1 and %2 on %3");
    return text.arg(hhmm(st), hhmm(et), days);
}

// ---- IfRF

Json IfRF::toMap() const {
    Json m = Json::object();
    m["t"] = int{IfType::RF_Trigger};
    // The raw code is written only when there is no library id, so a condition with an rid never
    // carries "code" in its map. The timeout is written only when it differs from 1100.
    if (rid != 0) m["rid"] = rid;
    if (rid == 0 && code != 0) m["code"] = code;
    if (timeout != kDefaultTimeout) m["to"] = timeout;
    return m;
}

bool IfRF::equals(const IfBase& o) const {
    const auto* other = dynamic_cast<const IfRF*>(&o);
    return other && rid == other->rid && code == other->code && timeout == other->timeout;
}

QString IfRF::tostring_for_ui(const AutomationModuleView& module) const {
    const auto triggered = [](const QString& name) {
        return QCoreApplication::translate("IfRF", "RF %1 triggered").arg(name);
    };
    // With an rid, the name comes from the RF library by id; without one, it comes by raw code. A
    // raw code with no library name then tries the security sensor with that code, and finally
    // shows the number itself.
    if (const auto name = rid != 0 ? module.rfCodeNameById(rid) : module.rfCodeNameByCode(code))
        return triggered(*name);
    if (rid == 0) {
        if (const auto sensor = module.securitySensorByCode(code); sensor && sensor->name)
            return triggered(*sensor->name);
        return QCoreApplication::translate("IfRF", "RF remote code %1 received").arg(code);
    }
    return QCoreApplication::translate("IfRF", "RF RF trigger triggered");
}

// ---- IfIR

Json IfIR::toMap() const {
    Json m = Json::object();
    m["t"] = int{IfType::IR_Trigger};
    // Zero fields are left out of the map.
    if (irh != 0) m["irh"] = irh;
    if (irid != 0) m["irid"] = irid;
    return m;
}

bool IfIR::equals(const IfBase& o) const {
    const auto* other = dynamic_cast<const IfIR*>(&o);
    return other && irh == other->irh && irid == other->irid;
}

std::size_t IfIR::hash() const {
    const std::hash<int64_t> h;
    return h(irh) ^ h(irid);
}

QString IfIR::tostring_for_ui(const AutomationModuleView&) const {
    // The code id is preferred; the hash shows only when there is no id.
    if (irid != 0) return QCoreApplication::translate("IfIR", "IR remote code #%1 received").arg(irid);
    return QCoreApplication::translate("IfIR", "IR remote hash %1 received").arg(irh);
}

// ---- relay guard

bool isRfConditionKind(const Json& kind) { return isRfKind(kind); }

// Arrays and the values of every object are searched recursively, so rule lists and nested
// parameters are covered. An object counts only when its own "t" or "type" is an RF kind and it
// also has one of the three code keys, whatever that key's value is.
bool containsRawRfCondition(const Json& params) {
    if (params.is_array()) {
        for (const auto& item : params)
            if (containsRawRfCondition(item)) return true;
        return false;
    }
    if (!params.is_object()) return false;
    const bool rfKind = (params.contains("t") && isRfKind(params["t"])) ||
                        (params.contains("type") && isRfKind(params["type"]));
    if (rfKind && (params.contains("code") || params.contains("rfCode") || params.contains("rf_code")))
        return true;
    for (const auto& [key, value] : params.items())
        if (containsRawRfCondition(value)) return true;
    return false;
}
