#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "models/security/SSState.h"

class ModuleVM;
class SceneM;

// The rules behind the module page and its cards that do not depend on widgets.
namespace module_page {

// A scene is active while every output it names stands in the state the scene sets. A scene without
// outputs, a module without outputs or an output the module does not have make it inactive.
bool sceneIsActive(const SceneM& scene, const ModuleVM& module);

// The arming mode the arm/disarm panel shows for a module's mode: night and stay show as stay, away
// as away, everything else (off, undefined, none) as off.
SSState shownSecurityMode(std::optional<SSState> mode);

// Columns of a tile grid: floor(width / column width), kept within 2..6.
int gridColumns(double width, double columnWidth);

// Size of a scene card in a horizontally scrolling row, from the window width: width
// clamp(window / 2 - 16, 160, 260), height clamp(width / 2, 70, 90).
QSize sceneCardRowSize(int windowWidth);

// The percentage a water-level gauge shows: none for an absent or non-finite input, else clamped to
// 0..100.
std::optional<double> gaugePercent(std::optional<double> percent);
// Height of the gauge's bar for a shown percentage on a gauge of the given height.
double gaugeBarHeight(std::optional<double> shown, double gaugeHeight);
// The gauge's text: the percentage rounded half away from zero and "%", or "—".
QString gaugeText(std::optional<double> shown);

// A readable form of a value table's debug text ("{v:7, n:WaterLevel_power}" gives
// "WaterLevel power"), with the water-level kinds given their short names; none when nothing is
// left.
std::optional<QString> humanizeEnumName(const QString& debugText);

}  // namespace module_page
