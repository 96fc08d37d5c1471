/*
 * Parses and writes the sensor configuration records of a module: the sensor itself, its value
 * channels, its input and output range, a look-up table and tank geometry, each between
 * short-keyed JSON and optional fields. SensorType_t and SensorSubtype_t map wire codes to named
 * constants through the kTypes and kSubtypes tables, and an unknown code there gives nothing
 * rather than an error. SensorCM1::fromMap drives the nested parsers, and toMap calls each nested
 * toMap only for parts that are present. The file-local helpers turn number lists to and from JSON
 * and text.
 */
#include "models/SensorCM1.h"

#include <QCoreApplication>
#include <QStringList>
#include <iterator>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
// Codes are not contiguous: row 8 carries code 50, so a row index and a wire code must not be
// mixed up.
constexpr CodeEntry kTypes[] = {{0, "NA"},
                                {1, "TemperatureHumidity"},
                                {2, "Temperature"},
                                {3, "Humidity"},
                                {4, "WaterLevel_raw"},
                                {5, "WaterLevel_percent"},
                                {6, "WaterLevel_liter"},
                                {7, "WaterLevel_power"},
                                {50, "Test"}};
// Rows follow this order, not code order: row 1 is code 40 and row 4 is code 20.
constexpr CodeEntry kSubtypes[] = {{0, "SensorSubtype_NA"},
                                   {40, "SensorSubtype_WL_CUBIC"},
                                   {41, "SensorSubtype_WL_CYL_VER"},
                                   {42, "SensorSubtype_WL_CYL_HOR"},
                                   {20, "SensorSubtype_TH_ATH10"}};

// A list of non-null numbers; anything but a list gives nothing.
std::optional<std::vector<double>> realList(const Json& map, const char* key) {
    const Json* v = rec::present(map, key);
    // A missing key or a value that is not a list gives nothing; only a list holding a non-number
    // element throws.
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<double> out;
    for (const auto& e : *v) {
        // Null elements are skipped, so [1, null, 3] becomes {1, 3} and every later value moves
        // down one place.
        if (e.is_null()) continue;
        if (!e.is_number()) throw JsonTypeError(std::string("\"") + key + "\" holds a non-number");
        out.push_back(e.get<double>());
    }
    return out;
}

Json realArray(const std::vector<double>& v) {
    Json a = Json::array();
    for (double d : v) a.push_back(json::realValue(d));
    return a;
}

QString listText(const std::optional<std::vector<double>>& v) {
    // Unset prints "null"; a set list prints bracketed, its numbers formatted by rec::str and
    // joined by ", ".
    if (!v) return QStringLiteral("null");
    QStringList parts;
    for (double d : *v) parts << rec::str(d);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

template <class T>
QString textOf(const std::optional<T>& v) {
    // An unset value prints "null"; a set one uses its own toString.
    return v ? v->toString() : QStringLiteral("null");
}
}  // namespace

// The braced numbers are table rows, so Test is row 8 even though its code is 50.
const SensorType_t SensorType_t::NA{0}, SensorType_t::TemperatureHumidity{1}, SensorType_t::Temperature{2},
    SensorType_t::Humidity{3}, SensorType_t::WaterLevel_raw{4}, SensorType_t::WaterLevel_percent{5},
    SensorType_t::WaterLevel_liter{6}, SensorType_t::WaterLevel_power{7}, SensorType_t::Test{8};
const CodeEntry* SensorType_t::entries() { return kTypes; }
int SensorType_t::count() { return static_cast<int>(std::size(kTypes)); }

// Switches on the wire code, not the row, so case 50 is Test and an unlisted code such as 9 gives
// "?9".
QString SensorType_t::toStringFa(int64_t code) {
    switch (code) {
        case 0:
            return QCoreApplication::translate("SensorType_t", "Unknown");
        case 1:
            return QCoreApplication::translate("SensorType_t", "Temperature & Humidity");
        case 2:
            return QCoreApplication::translate("SensorType_t", "Temperature");
        case 3:
            return QCoreApplication::translate("SensorType_t", "Humidity");
        case 4:
            return QCoreApplication::translate("SensorType_t", "Distance");
        case 5:
            return QStringLiteral("%");
        case 6:
            return QCoreApplication::translate("SensorType_t", "Liter");
        case 7:
            return QStringLiteral("pw");
        case 50:
            return QCoreApplication::translate("SensorType_t", "Test");
        default:
            return QStringLiteral("?%1").arg(code);
    }
}

QString SensorType_t::toString() const { return QStringLiteral("{v:%1, n:%2}").arg(code()).arg(name()); }

const SensorSubtype_t SensorSubtype_t::SensorSubtype_NA{0}, SensorSubtype_t::SensorSubtype_WL_CUBIC{1},
    SensorSubtype_t::SensorSubtype_WL_CYL_VER{2}, SensorSubtype_t::SensorSubtype_WL_CYL_HOR{3},
    SensorSubtype_t::SensorSubtype_TH_ATH10{4};
const CodeEntry* SensorSubtype_t::entries() { return kSubtypes; }
int SensorSubtype_t::count() { return static_cast<int>(std::size(kSubtypes)); }

QString SensorSubtype_t::toString() const { return QStringLiteral("{v:%1, n:%2}").arg(code()).arg(name()); }

SensorValue SensorValue::fromMap(const Json& map) {
    SensorValue v;
    v.name = json::text(map, "n");
    v.value = json::real(map, "v");
    // An unknown or missing "t" leaves the type unset rather than throwing.
    v.type = SensorType_t::fromInt(json::strictInt(map, "t"));
    v.m = json::truncInt(map, "m");
    v.lo = json::real(map, "lo");
    v.hi = json::real(map, "hi");
    v.d = json::real(map, "d");
    v.p = json::real(map, "p");
    v.j = json::real(map, "j");
    return v;
}

Json SensorValue::toMap() const {
    Json o = Json::object();
    if (name && !name->isEmpty()) o["n"] = rec::toJson(*name);
    o["v"] = rec::orNull(value);
    // Writes the wire code, or null when the type is unset.
    o["t"] = type ? Json(type->code()) : Json();
    rec::put(o, "m", m);
    rec::put(o, "lo", lo);
    rec::put(o, "hi", hi);
    rec::put(o, "d", d);
    rec::put(o, "p", p);
    rec::put(o, "j", j);
    return o;
}

QString SensorValue::toString() const { return json::toLogText(toMap()); }

SensorConstrainData SensorConstrainData::fromMap(const Json& map) {
    SensorConstrainData c;
    // All four bounds are optional; a missing one stays unset and toMap writes it back as null.
    c.imx = json::strictInt(map, "imx");
    c.imn = json::strictInt(map, "imn");
    c.omx = json::strictInt(map, "omx");
    c.omn = json::strictInt(map, "omn");
    return c;
}

Json SensorConstrainData::toMap() const {
    Json o = Json::object();
    o["imx"] = rec::orNull(imx);
    o["imn"] = rec::orNull(imn);
    o["omx"] = rec::orNull(omx);
    o["omn"] = rec::orNull(omn);
    return o;
}

QString SensorConstrainData::toString() const { return json::toLogText(toMap()); }

LutData LutData::fromMap(const Json& map) {
    LutData l;
    l.x = realList(map, "x");
    l.y = realList(map, "y");
    return l;
}

Json LutData::toMap() const {
    Json o = Json::object();
    if (x) o["x"] = realArray(*x);
    if (y) o["y"] = realArray(*y);
    return o;
}

QString LutData::toString() const { return QStringLiteral("{x:%1, y:%2}").arg(listText(x), listText(y)); }

TarnoData TarnoData::fromMap(const Json& map) {
    TarnoData t;
    t.t = json::strictInt(map, "t");
    t.max = json::real(map, "max");
    t.min = json::real(map, "min");
    t.vol = json::real(map, "vol");
    t.ts = json::real(map, "ts");
    t.te = json::real(map, "te");
    return t;
}

Json TarnoData::toMap() const {
    Json o = Json::object();
    rec::put(o, "t", t);
    rec::put(o, "max", max);
    rec::put(o, "min", min);
    rec::put(o, "vol", vol);
    rec::put(o, "ts", ts);
    rec::put(o, "te", te);
    return o;
}

QString TarnoData::toString() const {
    return QStringLiteral("{t:%1, max:%2, min:%3, vol:%4, ts:%5, te:%6}")
        .arg(rec::str(t), rec::str(max), rec::str(min), rec::str(vol), rec::str(ts), rec::str(te));
}

SensorCM1 SensorCM1::fromMap(const Json& map) {
    SensorCM1 s;
    s.id = json::strictInt(map, "i");
    s.name = json::text(map, "n");
    // As with the value channels, an unknown kind or subtype leaves the field unset instead of
    // failing the record.
    s.type = SensorType_t::fromInt(json::strictInt(map, "t"));
    s.subtype = SensorSubtype_t::fromInt(json::strictInt(map, "st"));
    s.p = json::truncInt(map, "p");
    s.s = json::truncInt(map, "s");
    s.cl = json::truncInt(map, "cl");
    s.cr = json::truncInt(map, "cr");
    s.pe = json::truncInt(map, "pe");
    if (const Json* cd = rec::present(map, "cd")) {
        // A non-object "cd" throws, unlike "lut" and "tarno" below, which are dropped silently
        // when they are not objects.
        if (!cd->is_object()) throw JsonTypeError("sensor \"cd\" must be an object");
        s.cd = SensorConstrainData::fromMap(*cd);
    }
    if (const Json* values = rec::present(map, "values"))
        s.values = json::tolist<SensorValue>(*values, &SensorValue::fromMap);
    if (const Json* lut = rec::present(map, "lut"); lut && lut->is_object()) s.lut = LutData::fromMap(*lut);
    if (const Json* tarno = rec::present(map, "tarno"); tarno && tarno->is_object())
        s.tarno = TarnoData::fromMap(*tarno);
    return s;
}

Json SensorCM1::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(id);
    rec::put(o, "n", name);
    rec::putCode(o, "t", type);
    rec::putCode(o, "st", subtype);
    rec::put(o, "p", p);
    rec::put(o, "s", s);
    rec::put(o, "cl", cl);
    rec::put(o, "cr", cr);
    rec::put(o, "pe", pe);
    // Only present parts are written, so a sensor read without "lut" is written without it.
    if (cd) o["cd"] = cd->toMap();
    if (values) o["values"] = rec::mapList(*values);
    if (lut) o["lut"] = lut->toMap();
    if (tarno) o["tarno"] = tarno->toMap();
    return o;
}

QString SensorCM1::toString() const {
    return QStringLiteral("{i:%1, n:%2, t:%3, st:%4, p:%5, cd:%6}")
        .arg(rec::str(id), rec::str(name), textOf(type), textOf(subtype), rec::str(p), textOf(cd));
}
