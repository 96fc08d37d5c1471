/*
 * Defines the output power-on state code table and the map form of a protocol-1 output. Each field
 * sits under its short key, and strictInt or text throws on a value of the wrong kind.
 */
#include "models/DoutM1.h"

#include <iterator>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
constexpr CodeEntry kStartup[] = {{0, "NoAction"}, {1, "OFF"}, {2, "ON"}, {3, "LST"}};
}  // namespace

// Each constant is built with its row index in kStartup, so their order must match that table.
const RelayStartupState RelayStartupState::NoAction{0}, RelayStartupState::OFF{1}, RelayStartupState::ON{2},
    RelayStartupState::LST{3};
const CodeEntry* RelayStartupState::entries() { return kStartup; }
int RelayStartupState::count() { return static_cast<int>(std::size(kStartup)); }

DoutM1 DoutM1::fromMap(const Json& map) {
    DoutM1 d;
    d.id = json::strictInt(map, "i");
    d.name = json::text(map, "n");
    // The power-on state is stored as the raw integer and is not checked against
    // RelayStartupState. An unknown code is therefore kept as read.
    d.ss = json::strictInt(map, "ss");
    d.icon = json::strictInt(map, "ic");
    d.inverted = json::strictInt(map, "inv");
    d.hd = json::strictInt(map, "hd");
    d.ul = json::strictInt(map, "ul");
    return d;
}

Json DoutM1::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(id);
    rec::put(o, "n", name);
    rec::put(o, "ss", ss);
    rec::put(o, "ic", icon);
    rec::put(o, "inv", inverted);
    rec::put(o, "hd", hd);
    rec::put(o, "ul", ul);
    return o;
}

QString DoutM1::toString() const {
    return QStringLiteral("{i:%1, n:%2, icon:%3}").arg(rec::str(id), rec::str(name), rec::str(icon));
}
