/*
 * Reads and writes groups and their members. GroupM::fromMap needs a text "n" and parses each
 * "items" element through GroupItemM::fromMap. Any member error refuses the whole group. toMap
 * writes "i", "n" and "items" on every call.
 */
#include "models/GroupM.h"

#include "records/RecordJson.h"
#include "utils/Json.h"

GroupItemM GroupItemM::fromMap(const Json& map) {
    GroupItemM m;
    m.i = json::strictInt(map, "i");
    const auto t = json::strictInt(map, "t");
    // A member whose "t" does not read as an integer is refused, because the type has no default.
    if (!t) throw JsonTypeError("group member needs an integer \"t\"");
    m.t = *t;
    m.i2 = json::strictInt(map, "i2");
    return m;
}

Json GroupItemM::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(i);
    o["t"] = t;
    rec::put(o, "i2", i2);
    return o;
}

QString GroupItemM::toString() const {
    QString out = QStringLiteral("{id: %1, type: %2").arg(rec::str(i)).arg(t);
    // The id2 part appears only for members that carry "i2", such as sensor values.
    if (i2) out += QStringLiteral(", id2: %1").arg(*i2);
    return out + QLatin1Char('}');
}

GroupM GroupM::fromMap(const Json& map) {
    GroupM g;
    g.id = json::strictInt(map, "i");
    const auto name = json::text(map, "n");
    if (!name) throw JsonTypeError("group needs a text \"n\"");
    g.name = *name;
    // A missing "items" key leaves the group with no members.
    if (const Json* items = rec::present(map, "items"))
        g.items = *json::tolist<GroupItemM>(*items, &GroupItemM::fromMap);
    return g;
}

Json GroupM::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(id);
    o["n"] = rec::toJson(name);
    o["items"] = rec::mapList(items);
    return o;
}

// Only the name can change. The id and the members are copied unchanged.
GroupM GroupM::copyWith(std::optional<QString> newName) const {
    GroupM g = *this;
    if (newName) g.name = *newName;
    return g;
}

QString GroupM::toString() const {
    return QStringLiteral("{id: %1, name: %2, items: [%3]}").arg(rec::str(id), name, rec::joinTexts(items));
}
