/*
 * Holds the module page's widget-free rules: whether a scene is active, which arming mode the
 * panel shows, tile grid and scene card sizes, the water-level gauge's value, bar and text, and
 * readable names for value-table entries. gaugeBarHeight and gaugeText take the shown value that
 * gaugePercent returns. Each function reads only its arguments.
 */
#include "models/ModulePageLogic.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "models/ModuleVM.h"
#include "models/SceneM.h"

namespace module_page {

bool sceneIsActive(const SceneM& scene, const ModuleVM& module) {
    if (scene.outputs.empty()) return false;
    if (!module.douts || module.douts->empty()) return false;
    // Each target needs an output with its id in the state it sets; a target without an id or a
    // value makes the scene inactive, and the first output with the id is the one compared.
    for (const SceneOutputM& target : scene.outputs) {
        const auto it = std::find_if(module.douts->begin(), module.douts->end(),
                                     [&](const ModuleDOut& o) { return target.i && o.id == *target.i; });
        if (it == module.douts->end()) return false;
        if (!target.v || it->state != *target.v) return false;
    }
    return true;
}

SSState shownSecurityMode(std::optional<SSState> mode) {
    if (mode == SSState::night || mode == SSState::stay) return SSState::stay;
    if (mode == SSState::away) return SSState::away;
    return SSState::off;
}

int gridColumns(double width, double columnWidth) {
    // Width 700 with columns of 160 gives floor(4.375) = 4; width 200 gives 1, raised to 2; a
    // column width of 0 or less, or a non-finite width, also gives 2.
    const double n = columnWidth > 0 && std::isfinite(width) ? std::floor(width / columnWidth) : 0;
    return static_cast<int>(std::clamp(n, 2.0, 6.0));
}

QSize sceneCardRowSize(int windowWidth) {
    // Window 400 gives width 184 and height 92, held to 90; window 1000 gives 260 by 90; window
    // 300 gives 160 by 80.
    const int w = std::clamp(windowWidth / 2 - 16, 160, 260);
    const int h = std::clamp(w / 2, 70, 90);
    return {w, h};
}

std::optional<double> gaugePercent(std::optional<double> percent) {
    if (!percent || !std::isfinite(*percent)) return std::nullopt;
    return std::clamp(*percent, 0.0, 100.0);
}

double gaugeBarHeight(std::optional<double> shown, double gaugeHeight) {
    // A shown 50 on a gauge of 120 gives 60; no value gives an empty bar.
    return shown ? *shown / 100.0 * gaugeHeight : 0.0;
}

QString gaugeText(std::optional<double> shown) {
    if (!shown) return QStringLiteral("—");
    // 49.5 rounds to 50 and reads "50%".
    return QString::number(static_cast<long long>(std::round(*shown))) + QLatin1Char('%');
}

std::optional<QString> humanizeEnumName(const QString& debugText) {
    static const QRegularExpression namePattern(QStringLiteral("n:([A-Za-z0-9_]+)"));
    QString name = debugText;
    // An "n:" name wins; otherwise the text after the last dot is kept, so
    // "SensorType.Sensor_Type_Temp" becomes "Sensor_Type_Temp".
    if (const auto m = namePattern.match(debugText); m.hasMatch())
        name = m.captured(1);
    else if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name = name.mid(dot + 1);
    // Only the first matching prefix is removed; "Sensor_Type_" is tried before "Sensor_", so the
    // longer one is taken whole.
    for (const char* prefix : {"Sensor_Type_", "SensorType_", "Sensor_"}) {
        if (name.startsWith(QLatin1String(prefix))) {
            name = name.mid(static_cast<int>(qstrlen(prefix)));
            break;
        }
    }
    // A name made only of underscores or spaces leaves nothing, and none is returned.
    name = name.replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    if (name.isEmpty()) return std::nullopt;
    // Only the first letter is raised; the rest keeps its case.
    name[0] = name[0].toUpper();
    const QString lower = name.toLower();
    // Matched on the lowered text, so "WaterLevel_Percent", now "WaterLevel Percent", gives "Water
    // level".
    if (lower.contains(QLatin1String("waterlevel percent"))) return QStringLiteral("Water level");
    if (lower.contains(QLatin1String("waterlevel raw"))) return QStringLiteral("Distance");
    if (lower.contains(QLatin1String("waterlevel liter"))) return QStringLiteral("Liters");
    return name;
}

}  // namespace module_page
