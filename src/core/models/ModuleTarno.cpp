#include "models/ModuleTarno.h"

#include <cmath>

#include "models/ModuleVM.h"

namespace ModuleTarno {

std::optional<double> getTarnosorPercent(const ModuleSensorV0& sensor) {
    if (!sensor.min || !sensor.max || *sensor.min == *sensor.max) return std::nullopt;
    const double full = *sensor.min;
    const double empty = *sensor.max;
    double d = sensor.value;
    if (d > empty) d = empty;
    if (!(d >= full)) d = full;  // also a distance that is not a number
    if (!sensor.type) return std::nullopt;
    const double h = (empty - d) / (empty - full);
    if (*sensor.type == TarnoType::CYL_HOR) {
        // Area of the circle segment filled up to height h (in diameters), as a share of the circle.
        // The firmware's tables use 3.1415, so a full tank reads a little over 100.
        const double a = std::acos(1 - 2 * h);
        return (2 * a - std::sin(2 * a)) * 0.5 / 3.1415 * 100;
    }
    return h * 100;  // NA, CUBIC and CYL_VER: straight walls
}

}  // namespace ModuleTarno
