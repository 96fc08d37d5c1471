/*
 * Reads one RF code record from JSON with RecordJson's loose readers, trying each short key before
 * its long key, and writes it back with short keys. It also gives the record's display name and a
 * hash over the five fields that the defaulted operator== compares.
 */
#include "records/RFCodeM.h"

#include "records/RecordJson.h"
#include "utils/Json.h"

RFCodeM RFCodeM::fromMap(const Json& map) {
    RFCodeM r;
    r.code = rec::looseInt(rec::either(map, "c", "code"));
    r.rid = rec::looseInt(rec::either(map, "rid", "id"));
    r.name = rec::looseText(rec::either(map, "n", "name"));
    r.device = rec::looseText(rec::either(map, "dev", "device"));
    // Only a value read as the integer 1 hides the code. 0, 2 or a missing key leave it shown, and
    // toMap writes "rh" only when it is hidden.
    r.hidden = rec::looseInt(rec::either(map, "rh", "hidden")) == 1;
    return r;
}

Json RFCodeM::toMap() const {
    Json o = Json::object();
    rec::put(o, "c", code);
    rec::put(o, "rid", rid);
    rec::put(o, "n", name);
    rec::put(o, "dev", device);
    if (hidden) o["rh"] = 1;
    return o;
}

QString RFCodeM::displayName() const {
    const QString n = name.value_or(QString()).trimmed();
    if (!n.isEmpty()) return n;
    const QString d = device.value_or(QString()).trimmed();
    if (!d.isEmpty()) return d;
    return code ? QStringLiteral("RF %1").arg(*code) : QStringLiteral("RF");
}

size_t RFCodeM::hashCode() const {
    return rec::Hasher().add(code).add(rid).add(name).add(device).add(hidden).value();
}
