/*
 * Decides what the classic module page shows: which settings rows appear, in which order and
 * whether they need the local link, which tiles appear, and how temperature, humidity and the
 * reservoir distance read. Rows and tiles follow the module's type and its capability checks on
 * ModuleVM; the readings are rounded and written in the current QLocale.
 */
#include "models/ModuleClassicLogic.h"

#include <QLocale>
#include <cmath>

#include "models/ModuleTarno.h"
#include "models/ModuleType.h"
#include "models/ModuleVM.h"

namespace module_classic {

// The first three rows, sharing and device info always appear; the time row only on ZT9 and HM9,
// and the three security rows only together.
std::vector<RowSpec> settingsRows(const ModuleVM& m) {
    std::vector<RowSpec> rows;
    rows.push_back({Row::generalSettings, true});
    rows.push_back({Row::networkSettings, true});
    rows.push_back({Row::internetConnection, true});
    if (m.type == ModuleType::ZT9 || m.type == ModuleType::HM9) rows.push_back({Row::setTime, true});
    if (m.hasRfCodeLibraryCapability()) rows.push_back({Row::rfSignals, true});
    if (m.hasSecuritySystemCapability()) {
        rows.push_back({Row::zones, true});
        rows.push_back({Row::securitySettings, false});
        rows.push_back({Row::notifications, false});
    }
    rows.push_back({Row::sharing, false});
    if (m.hasModbusSlaveCapability()) rows.push_back({Row::modbus, true});
    rows.push_back({Row::deviceInfo, false});
    return rows;
}

bool showsSchedules(const ModuleVM& m) { return m.hasSchedCapability(); }

bool showsIfThen(const ModuleVM& m) {
    return m.type == ModuleType::ZT9 || m.type == ModuleType::QNTRA || m.type == ModuleType::PL5X ||
           m.type == ModuleType::HM9;
}

namespace {

// "#.#"-style: rounded to the given decimals, without trailing zeros, in the app's number locale.
QString trimmedNumber(double v, int decimals) {
    // With 23.46 and one decimal: scale 10, round(234.6) gives 235, so r is 23.5; 23.04 gives
    // 23.0.
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A whole result is written as an integer, so 23.0 reads "23" rather than "23.0".
    if (r == std::floor(r)) return locale.toString(static_cast<qlonglong>(r));
    return locale.toString(r, 'f', decimals);
}

}  // namespace

QString temperatureText(double celsius) {
    // NaN, infinities and anything below -100 give an empty text.
    if (!std::isfinite(celsius) || celsius < -100) return QString();
    return trimmedNumber(celsius, 1);
}

QString humidityText(double percent) {
    if (!std::isfinite(percent) || percent < -100) return QString();
    // 54.6 rounds to "55", then the Arabic percent sign is appended.
    return trimmedNumber(percent, 0) + QChar(0x066A);
}

std::optional<QString> reservoirPrompt(const ModuleVM& m) {
    // Only the first sensor is considered.
    if (!m.sensors_v0 || m.sensors_v0->empty()) return std::nullopt;
    const ModuleSensorV0& sensor = m.sensors_v0->front();
    // A sensor whose fill percentage can be computed gets no prompt.
    if (ModuleTarno::getTarnosorPercent(sensor)) return std::nullopt;
    // Not locale-formatted and always one decimal: 123.46 gives "123.5 cm", 120 gives "120.0 cm".
    return QString::number(sensor.value, 'f', 1) + QStringLiteral(" cm");
}

}  // namespace module_classic
