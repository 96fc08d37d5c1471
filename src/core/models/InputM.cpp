/*
 * Defines the input-switch kind table and the map form of an input shared by protocol-0 inputs and
 * DinM1. fromMap reads each short key strictly. Equality and hashing cover the same six fields, so
 * equal inputs hash alike.
 */
#include "models/InputM.h"

#include <iterator>
#include <string>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
constexpr CodeEntry kSwitchTypes[] = {{0, "DETACHED"}, {1, "EDGE"}, {2, "MOMENTARY"}, {3, "TOGGLE"}};
}  // namespace

// Each constant is built with its row index in kSwitchTypes, so their order must match that table.
const ISwitchType ISwitchType::DETACHED{0}, ISwitchType::EDGE{1}, ISwitchType::MOMENTARY{2},
    ISwitchType::TOGGLE{3};
const CodeEntry* ISwitchType::entries() { return kSwitchTypes; }
int ISwitchType::count() { return static_cast<int>(std::size(kSwitchTypes)); }

// Unlike RelayStartupState::fromInt, which returns nothing, a code outside the table throws here.
// For example, 7 gives "Unknown input switch kind 7".
ISwitchType ISwitchType::fromInt(int64_t code) {
    if (auto v = find(code)) return *v;
    throw JsonTypeError("Unknown input switch kind " + std::to_string(code));
}

InputM InputM::fromMap(const Json& map) {
    InputM in;
    in.name = json::text(map, "n");
    in.icon = json::strictInt(map, "ic");
    // An absent kind and a null one both read as code 0.
    in.type = ISwitchType::fromInt(json::strictInt(map, "t").value_or(0));
    in.boundOutputId = json::strictInt(map, "o");
    in.inverted = json::strictInt(map, "inv");
    in.inching_time_s = json::strictInt(map, "it");
    return in;
}

Json InputM::toMap() const {
    Json o = Json::object();
    rec::put(o, "n", name);
    rec::put(o, "ic", icon);
    // "t" is always written, with DETACHED as 0, even when the read map had no kind.
    o["t"] = type.code();
    rec::put(o, "o", boundOutputId);
    rec::put(o, "inv", inverted);
    rec::put(o, "it", inching_time_s);
    return o;
}

QString InputM::toString() const {
    return QStringLiteral(
               "InputM{name: %1, icon: %2, type: %3, boundOutputId: %4, inverted: %5, inching_time_s: %6}")
        .arg(rec::str(name), rec::str(icon), type.name(), rec::str(boundOutputId), rec::str(inverted),
             rec::str(inching_time_s));
}

bool InputM::operator==(const InputM& o) const {
    return name == o.name && icon == o.icon && type == o.type && boundOutputId == o.boundOutputId &&
           inverted == o.inverted && inching_time_s == o.inching_time_s;
}

// The hash uses exactly the fields compared by operator==. Both must change together.
size_t InputM::hashCode() const {
    return rec::Hasher()
        .add(name)
        .add(icon)
        .add(type)
        .add(boundOutputId)
        .add(inverted)
        .add(inching_time_s)
        .value();
}
