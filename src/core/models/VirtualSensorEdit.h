#pragma once

#include <QString>
#include <optional>

#include "utils/JsonFwd.h"

class SensorCM1;
class SensorValue;

// The rules of the virtual sensor editor that do not depend on the screen: the defaults a sensor and
// its value channels take, the runtime request of one channel, and the number fields' text.
namespace VirtualSensorEdit {

inline constexpr int64_t kVirtualKind = 50;  // "p" of a virtual sensor
inline constexpr int kMaxValues = 4;

// A channel's defaults where a key is absent: its name ("Value", then "Value 2", ... by position
// counted from 0), value 0, type Test, pattern manual, low 0, high 100, step 1, period 60, noise 0.
void normalizeValue(SensorValue& value, int position);
// A new channel at a position, with every default.
SensorValue newValue(int position);
// A sensor's defaults: name "Virtual", kind 50, status OK, qualities 75 %, no pulse error, one to
// four channels, each normalised.
void normalizeConfig(SensorCM1& sensor);

// The "sensors.test_set" params of the channel at `position`: always the same 15 keys in the same
// order, absent values as null.
Json runtimePayload(const SensorCM1& sensor, int position);
// The same, with each value the user left unchanged in the form of `stored` (the sensor's item as
// the store or the module gave it; none: as built).
Json runtimePayload(const SensorCM1& sensor, int position, const Json* stored);

// A number as a field shows it: empty without one, whole numbers without decimals, otherwise the
// shortest decimal form. The reverse: the text as a decimal number (NumberReader: any digits, "." or
// the language's separator), none when empty or not a number.
QString formatNumber(std::optional<double> number);
std::optional<double> parseDouble(const QString& text);

// Columns of the number grid at an available width.
int gridColumns(int width);

}  // namespace VirtualSensorEdit
