/*
 * Reads and writes scenes and their actions as JSON records, each action an id, target kind and
 * value under "i", "t" and "v". SceneM parses its "o" list through SceneOutputM::fromMap and
 * writes it back through each action's toMap.
 */
#include "models/SceneM.h"

#include "records/RecordJson.h"
#include "utils/Json.h"

SceneOutputM SceneOutputM::fromMap(const Json& map) {
    return SceneOutputM{json::strictInt(map, "i"), json::strictInt(map, "t"), json::strictInt(map, "v")};
}

Json SceneOutputM::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(i);
    rec::put(o, "t", t);
    rec::put(o, "v", v);
    return o;
}

QString SceneOutputM::toString() const {
    return QStringLiteral("O{id: %1, type: %2, value: %3}").arg(rec::str(i), rec::str(t), rec::str(v));
}

size_t SceneOutputM::hashCode() const { return rec::Hasher().add(i).add(t).add(v).value(); }

SceneM SceneM::fromMap(const Json& map) {
    SceneM s;
    s.id = json::strictInt(map, "i");
    s.name = json::text(map, "n");
    s.enabled = json::strictInt(map, "e");
    if (const Json* o = rec::present(map, "o"))
        s.outputs = *json::tolist<SceneOutputM>(*o, &SceneOutputM::fromMap);
    return s;
}

Json SceneM::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(id);
    // An empty name is dropped, so a scene read with "n": "" is written without "n".
    if (name && !name->isEmpty()) o["n"] = rec::toJson(*name);
    o["e"] = rec::orNull(enabled);
    o["o"] = rec::mapList(outputs);
    return o;
}

SceneM SceneM::copyWith(std::optional<QString> newName) const {
    SceneM s = *this;
    // Passing nothing keeps the current name, so a name cannot be cleared this way.
    if (newName) s.name = newName;
    return s;
}

QString SceneM::toString() const {
    return QStringLiteral("SceneM{id: %1, name: %2, enabled: %3, outputs: [%4]}")
        .arg(rec::str(id), rec::str(name), rec::str(enabled), rec::joinTexts(outputs));
}

bool SceneM::operator==(const SceneM& o) const {
    return id == o.id && name == o.name && enabled == o.enabled && outputs == o.outputs;
}

size_t SceneM::hashCode() const { return rec::Hasher().add(id).add(name).add(enabled).add(outputs).value(); }
