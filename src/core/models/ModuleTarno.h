#pragma once

#include <optional>

class ModuleSensorV0;

// The fill level of a legacy module's reservoir, from the distance its sensor measures down to the
// water surface and the reservoir's full and empty distances and shape.
namespace ModuleTarno {

// The fill percentage, or none when a distance is missing, both are equal or the shape is unknown.
// Not clamped: a full lying cylinder gives slightly more than 100, and displays clamp to 0..100.
std::optional<double> getTarnosorPercent(const ModuleSensorV0& sensor);

}  // namespace ModuleTarno
