/*
 * Reads and writes one protocol-1 input. The shared input fields go through InputM, and this class
 * adds the item id "i" and a debug text that lists both.
 */
#include "models/DinM1.h"

#include "records/RecordJson.h"
#include "utils/Json.h"

DinM1 DinM1::fromMap(const Json& map) {
    DinM1 d;
    // Assigning through the InputM base reference fills only the inherited fields. The id is set
    // on the next line.
    static_cast<InputM&>(d) = InputM::fromMap(map);
    d.id = json::strictInt(map, "i");
    return d;
}

Json DinM1::toMap() const {
    Json o = Json::object();
    o["i"] = rec::orNull(id);
    // update() merges InputM's keys into the object. InputM::toMap writes no "i", so the id
    // written above is kept.
    o.update(InputM::toMap());
    return o;
}

QString DinM1::toString() const {
    return QStringLiteral(
               "{id: %1, name: %2, icon: %3, type: %4, boundOutputId: %5, inverted: %6, inching_time_s: %7}")
        .arg(rec::str(id), rec::str(name), rec::str(icon), QString::number(type.code()),
             rec::str(boundOutputId), rec::str(inverted), rec::str(inching_time_s));
}
