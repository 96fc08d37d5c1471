/*
 * Fills in the editor's defaults and builds the runtime request of one virtual-sensor channel.
 * normalizeConfig fixes the sensor's kind, fills its absent fields and normalises each channel
 * through normalizeValue by position. The stored overload of runtimePayload builds the edited
 * payload, collects the same keys from the stored item, and passes both to stored_form::keep. The
 * number helpers convert between field text and doubles, and gridColumns picks the grid width.
 */
#include "models/VirtualSensorEdit.h"

#include <QLocale>
#include <cmath>

#include "models/SensorCM1.h"
#include "models/StoredForm.h"
#include "utils/Json.h"
#include "utils/NumberReader.h"

namespace VirtualSensorEdit {

namespace {

Json orNull(const std::optional<double>& v) { return v ? Json(*v) : Json(); }
Json orNull(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); }

}  // namespace

// Only absent fields are filled; values already set, including 0 or an empty name, stay.
void normalizeValue(SensorValue& value, int position) {
    if (!value.name)
        value.name = position == 0 ? QStringLiteral("Value") : QStringLiteral("Value %1").arg(position + 1);
    if (!value.value) value.value = 0.0;
    if (!value.type) value.type = SensorType_t::Test;
    if (!value.m) value.m = 0;
    if (!value.lo) value.lo = 0.0;
    if (!value.hi) value.hi = 100.0;
    if (!value.d) value.d = 1.0;
    if (!value.p) value.p = 60.0;
    if (!value.j) value.j = 0.0;
}

SensorValue newValue(int position) {
    SensorValue v;
    normalizeValue(v, position);
    return v;
}

void normalizeConfig(SensorCM1& sensor) {
    if (!sensor.name) sensor.name = QStringLiteral("Virtual");
    // The kind is always overwritten; the other sensor fields are filled only when absent.
    sensor.p = kVirtualKind;
    if (!sensor.s) sensor.s = 1;
    if (!sensor.cl) sensor.cl = 6;
    if (!sensor.cr) sensor.cr = 6;
    if (!sensor.pe) sensor.pe = 0;
    std::vector<SensorValue> values = sensor.values.value_or(std::vector<SensorValue>{});
    // Extra channels are dropped from the end, and an empty list gets one default channel, so the
    // result has one to kMaxValues channels. Each is normalised by its index, so an unnamed second
    // channel becomes "Value 2".
    if (values.size() > static_cast<size_t>(kMaxValues)) values.resize(kMaxValues);
    if (values.empty()) values.push_back(SensorValue{});
    for (size_t i = 0; i < values.size(); ++i) normalizeValue(values[i], static_cast<int>(i));
    sensor.values = std::move(values);
}

Json runtimePayload(const SensorCM1& sensor, int position) {
    const SensorValue* v = nullptr;
    // A negative or too-large position, or no values, leaves v null. Every channel key is then
    // null, while "i2" still carries the position and the sensor keys keep their values.
    if (sensor.values && position >= 0 && static_cast<size_t>(position) < sensor.values->size())
        v = &(*sensor.values)[static_cast<size_t>(position)];
    Json p = Json::object();
    p["i"] = orNull(sensor.id);
    p["i2"] = position;
    p["n"] = v && v->name ? Json(json::toStd(*v->name)) : Json();
    p["t"] = v && v->type ? Json(v->type->code()) : Json();
    p["v"] = v ? orNull(v->value) : Json();
    p["m"] = v ? orNull(v->m) : Json();
    p["lo"] = v ? orNull(v->lo) : Json();
    p["hi"] = v ? orNull(v->hi) : Json();
    p["d"] = v ? orNull(v->d) : Json();
    p["p"] = v ? orNull(v->p) : Json();
    p["j"] = v ? orNull(v->j) : Json();
    p["s"] = orNull(sensor.s);
    p["cl"] = orNull(sensor.cl);
    p["cr"] = orNull(sensor.cr);
    p["pe"] = orNull(sensor.pe);
    return p;
}

Json runtimePayload(const SensorCM1& sensor, int position, const Json* stored) {
    Json edited = runtimePayload(sensor, position);
    // With no stored item, or one that is not an object, the edited payload is returned as built.
    if (!stored || !stored->is_object()) return edited;
    const Json* channel = nullptr;
    // The channel is used only when stored "values" is an array with an object at this position.
    if (const auto values = stored->find("values"); values != stored->end() && values->is_array() &&
                                                    position >= 0 &&
                                                    static_cast<size_t>(position) < values->size() &&
                                                    (*values)[static_cast<size_t>(position)].is_object())
        channel = &(*values)[static_cast<size_t>(position)];
    // The stored values under the payload's keys: the sensor's own, the rest from its channel.
    Json base = Json::object();
    for (const auto& [key, value] : edited.items()) {
        // "i", "s", "cl", "cr" and "pe" come from the stored item's top level, and "i2" never
        // comes from storage. The rest come from the channel and are skipped when there is none. A
        // key the source lacks stays out of base.
        const bool ofSensor = key == "i" || key == "s" || key == "cl" || key == "cr" || key == "pe";
        const Json* from = ofSensor ? stored : key == "i2" ? nullptr : channel;
        if (!from) continue;
        if (const auto at = from->find(key); at != from->end()) base[key] = *at;
    }
    return stored_form::keep(base, edited);
}

QString formatNumber(std::optional<double> number) {
    // Absent gives empty text, and NaN or an infinity gives QString::number's text for it.
    if (!number || !std::isfinite(*number)) return number ? QString::number(*number) : QString();
    // 3.0 gives "3" and -0.0 gives "0". Values of 1e15 and above, and fractions such as 2.5, take
    // the shortest 'g' form.
    if (*number == std::trunc(*number) && std::fabs(*number) < 1e15)
        return QString::number(static_cast<int64_t>(*number));
    return QString::number(*number, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parseDouble(const QString& text) {
    return NumberReader::readDecimal(text, NumberReader::Sign::allowed);
}

int gridColumns(int width) {
    // 900 and wider gives six columns, 620 to 899 gives three, and anything narrower, including
    // zero or negative widths, gives two.
    if (width >= 900) return 6;
    if (width >= 620) return 3;
    return 2;
}

}  // namespace VirtualSensorEdit
