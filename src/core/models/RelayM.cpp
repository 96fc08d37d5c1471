/*
 * Converts the legacy output settings record between its short-keyed JSON form and RelayM fields,
 * with AutoCont_t mapping the "ac" code through the kAutoCont table. fromMap and toMap use the
 * same keys, so a record read and written back keeps its values. toString shows only part of them,
 * while operator== and hashCode both cover the same eight fields, so equal records hash alike.
 */
#include "models/RelayM.h"

#include <iterator>
#include <string>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
// Table order gives each constant's row; here rows and codes coincide, so OFF is row 0 with code 0
// and HUMID is row 3 with code 3.
constexpr CodeEntry kAutoCont[] = {{0, "OFF"}, {1, "WLM"}, {2, "TEMP"}, {3, "HUMID"}};
}  // namespace

const AutoCont_t AutoCont_t::OFF{0}, AutoCont_t::WLM{1}, AutoCont_t::TEMP{2}, AutoCont_t::HUMID{3};
const CodeEntry* AutoCont_t::entries() { return kAutoCont; }
int AutoCont_t::count() { return static_cast<int>(std::size(kAutoCont)); }

AutoCont_t AutoCont_t::fromInt(int64_t code) {
    if (auto v = find(code)) return *v;
    throw JsonTypeError("Unknown automatic control code " + std::to_string(code));
}

RelayM RelayM::fromMap(const Json& map) {
    RelayM r;
    r.name = json::text(map, "n");
    r.thresh = json::real(map, "thr");
    r.hyst = json::real(map, "hys");
    // A missing "ac" leaves the default OFF, while a code outside the table, such as 9, throws
    // from fromInt.
    if (auto ac = json::strictInt(map, "ac")) r.ac = AutoCont_t::fromInt(*ac);
    r.inverted = json::strictInt(map, "inv");
    r.d = json::strictInt(map, "d");
    r.off_delay = json::strictInt(map, "off_delay");
    r.icon = json::strictInt(map, "ic");
    return r;
}

Json RelayM::toMap() const {
    Json o = Json::object();
    rec::put(o, "n", name);
    rec::put(o, "thr", thresh);
    rec::put(o, "hys", hyst);
    // "ac" is always written, so a record read without it comes back with "ac": 0.
    o["ac"] = ac.code();
    rec::put(o, "inv", inverted);
    rec::put(o, "d", d);
    rec::put(o, "off_delay", off_delay);
    rec::put(o, "ic", icon);
    return o;
}

QString RelayM::toJson() const { return json::dumpText(toMap()); }

QString RelayM::toString() const {
    return QStringLiteral("RelayM(name: %1, thresh: %2, hyst: %3, ac: %4, inverted: %5)")
        .arg(rec::str(name), rec::str(thresh), rec::str(hyst), ac.name(), rec::str(inverted));
}

bool RelayM::operator==(const RelayM& o) const {
    return name == o.name && thresh == o.thresh && hyst == o.hyst && ac == o.ac && icon == o.icon &&
           d == o.d && off_delay == o.off_delay && inverted == o.inverted;
}

size_t RelayM::hashCode() const {
    return rec::Hasher()
        .add(name)
        .add(thresh)
        .add(hyst)
        .add(ac)
        .add(icon)
        .add(d)
        .add(off_delay)
        .add(inverted)
        .value();
}
