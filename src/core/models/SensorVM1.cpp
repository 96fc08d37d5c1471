/*
 * Formats one sensor value channel as fixed-point text followed by a unit, where the unit and
 * decimal count depend on the channel's type code.
 */
#include "models/SensorVM1.h"

#include <cmath>

QString SensorValueVM::to_string_for_ui() const {
    if (!value || !std::isfinite(*value)) return QStringLiteral("—");
    int decimals = 1;
    QString unit;
    // A missing type maps to -1, which hits the default case, so the value gets no unit and one
    // decimal. For example, 3.14159 with code 4 gives "3.14m".
    switch (type ? type->code() : -1) {
        case 1:
            unit = QStringLiteral("°C/%");
            break;
        case 2:
            unit = QStringLiteral("°");
            break;
        case 3:
        case 5:
            unit = QStringLiteral("%");
            break;
        case 4:
            decimals = 2;
            unit = QStringLiteral("m");
            break;
        case 6:
            unit = QStringLiteral("L");
            break;
        case 50:
            unit = QStringLiteral("test");
            break;
        default:
            break;
    }
    return QString::number(*value, 'f', decimals) + unit;
}
