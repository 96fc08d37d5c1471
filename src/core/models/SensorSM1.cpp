/*
 * Decodes and encodes the live state records of sensors: an id, a list of readings that may have
 * gaps, and one integer word that packs status, local and remote connection quality and a pulse
 * flag. SensorState_Status and SensorState_ConnectionQuality are code tables whose fromValue falls
 * back to the NA constant for an unknown code, so unpack never fails. SensorState2::unpack and
 * pack convert between the word and its four fields, and SensorSM1 uses them when reading and
 * writing "s".
 */
#include "models/SensorSM1.h"

#include <QCoreApplication>
#include <iterator>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
constexpr CodeEntry kStatus[] = {{0, "sensorStateStatusNA"},
                                 {1, "sensorStateStatusOK"},
                                 {2, "sensorStateStatusError"},
                                 {3, "sensorStateStatusNotConnected"},
                                 {4, "sensorStateStatusNotFound"}};
// Indexed by status code, which for every constant equals its row, 0 to 4.
constexpr const char* kStatusText[] = {"NA", "OK", "Error", "Not Connected", "Not Found"};
constexpr CodeEntry kQuality[] = {
    {0, "sensorStateConnectionQualityNA"}, {1, "sensorStateConnectionQuality0"},
    {2, "sensorStateConnectionQuality15"}, {3, "sensorStateConnectionQuality30"},
    {4, "sensorStateConnectionQuality45"}, {5, "sensorStateConnectionQuality60"},
    {6, "sensorStateConnectionQuality75"}};
// Indexed by quality code: NA and code 1 both give 0, and code 6 gives 100.
constexpr int kPercent[] = {0, 0, 20, 40, 60, 80, 100};
}  // namespace

using Status = SensorState_Status;
using Quality = SensorState_ConnectionQuality;

const Status Status::sensorStateStatusNA{0}, Status::sensorStateStatusOK{1},
    Status::sensorStateStatusError{2}, Status::sensorStateStatusNotConnected{3},
    Status::sensorStateStatusNotFound{4};
const CodeEntry* Status::entries() { return kStatus; }
int Status::count() { return static_cast<int>(std::size(kStatus)); }

Status Status::fromValue(int64_t code) { return find(code).value_or(sensorStateStatusNA); }
QString Status::text() const { return QString::fromLatin1(kStatusText[code()]); }
QString Status::toString() const { return QStringLiteral("SensorState_Status.") + name(); }

const Quality Quality::sensorStateConnectionQualityNA{0}, Quality::sensorStateConnectionQuality0{1},
    Quality::sensorStateConnectionQuality15{2}, Quality::sensorStateConnectionQuality30{3},
    Quality::sensorStateConnectionQuality45{4}, Quality::sensorStateConnectionQuality60{5},
    Quality::sensorStateConnectionQuality75{6};
const CodeEntry* Quality::entries() { return kQuality; }
int Quality::count() { return static_cast<int>(std::size(kQuality)); }

Quality Quality::fromValue(int64_t code) { return find(code).value_or(sensorStateConnectionQualityNA); }
int Quality::percentage() const { return kPercent[code()]; }
QString Quality::toString() const { return QStringLiteral("SensorState_ConnectionQuality.") + name(); }

std::optional<SensorState2> SensorState2::fromInt(std::optional<int64_t> word) {
    if (!word) return std::nullopt;
    SensorState2 s;
    s.unpack(*word);
    return s;
}

// Bits 0 to 3 hold the status, 4 to 6 local quality, 7 to 9 remote quality and bit 10 the pulse
// flag; word 1377 gives status 1 (OK), local 6, remote 2 and flag 1.
void SensorState2::unpack(int64_t word) {
    status = Status::fromValue(word & 15);
    conLocal = Quality::fromValue((word >> 4) & 7);
    conRemote = Quality::fromValue((word >> 7) & 7);
    wlPulseRec = (word >> 10) & 1;
}

// Packing after unpack need not give the original word: an unknown status such as 9 became NA and
// packs as 0, and bits above 10 were never kept.
int64_t SensorState2::pack() const {
    return (status.code() & 15) | ((conLocal.code() & 7) << 4) | ((conRemote.code() & 7) << 7) |
           ((wlPulseRec & 1) << 10);
}

QString SensorState2::toStringFa() const {
    // Remote quality code 1 takes precedence over any status, even OK.
    if (conRemote == Quality::sensorStateConnectionQuality0)
        return QCoreApplication::translate("SensorState2", "Remote Err");
    switch (status.code()) {
        case 1:
            // A healthy sensor shows no label at all.
            return QString();
        case 2:
            return QCoreApplication::translate("SensorState2", "Error");
        case 3:
            return QCoreApplication::translate("SensorState2", "Disconnected");
        case 4:
            return QCoreApplication::translate("SensorState2", "Not Found");
        default:
            return QCoreApplication::translate("SensorState2", "Unknown");
    }
}

QString SensorState2::toString() const {
    return QStringLiteral("{status:%1, conLocal:%2, conRemote:%3, wlPulseRec:%4}")
        .arg(status.toString(), conLocal.name(), conRemote.name())
        .arg(wlPulseRec);
}

size_t SensorState2::hashCode() const {
    return rec::Hasher().add(status).add(conLocal).add(conRemote).add(wlPulseRec).value();
}

SensorSM1 SensorSM1::fromMap(const Json& map) {
    SensorSM1 s;
    const auto id = json::strictInt(map, "i");
    // The id is required, so a missing or non-integer "i" rejects the whole record.
    if (!id) throw JsonTypeError("sensor state needs an integer \"i\"");
    s.id = *id;
    const Json* values = rec::present(map, "values");
    if (!values || !values->is_array()) throw JsonTypeError("sensor state needs a list \"values\"");
    for (const auto& v : *values) {
        if (v.is_null()) {
            // Null readings are kept as empty places, so each value's position in the list stays
            // as sent.
            s.values.emplace_back();
        } else {
            if (!v.is_number())
                throw JsonTypeError(std::string("sensor value must be a number, got ") + v.type_name());
            s.values.emplace_back(v.get<double>());
        }
    }
    // A missing "s" leaves the state unset, and toMap then omits "s".
    s.state = SensorState2::fromInt(json::strictInt(map, "s"));
    return s;
}

Json SensorSM1::toMap() const {
    Json o = Json::object();
    o["i"] = id;
    Json list = Json::array();
    for (const auto& v : values) list.push_back(rec::orNull(v));
    o["values"] = std::move(list);
    if (state) o["s"] = state->pack();
    return o;
}

QString SensorSM1::toString() const {
    // Only the first reading is shown, and an empty list shows nothing after "v1:".
    return QStringLiteral("{i:%1, v1:%2}").arg(id).arg(values.empty() ? QString() : rec::str(values.front()));
}

size_t SensorSM1::hashCode() const { return rec::Hasher().add(id).add(state).add(values).value(); }
