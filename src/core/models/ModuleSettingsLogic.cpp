/*
 * Computes the widget-free content of the module settings page: the rows with their sections and
 * locks, the column count, the connection badge, identity texts, alerts, the Wi-Fi pill, and the
 * device information texts with their shareable report. Rows follow the module's capabilities, and
 * many of them lock while no local link is up. shareText builds its report from the same helpers
 * the page uses (productText, hardwareVersionText, formatUptime, deviceTimeText), so the report
 * and the page show the same values.
 */
#include "models/ModuleSettingsLogic.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include "models/ModuleType.h"
#include "models/ModuleVM.h"
#include "utils/BidiText.h"
#include "utils/NetworkValidators.h"

namespace module_settings {

std::vector<RowSpec> settingsRows(const ModuleVM& m, bool localConnected) {
    // Rows given noLink lock while no local link is up; rows given false never lock.
    const bool noLink = !localConnected;
    std::vector<RowSpec> rows;
    auto add = [&rows](Section s, Row r, bool locked) { rows.push_back(RowSpec{s, r, locked}); };

    add(Section::general, Row::generalSettings, false);
    add(Section::general, Row::networkSettings, noLink);
    if (!m.dins.empty()) add(Section::general, Row::inputs, false);
    add(Section::general, Row::notifications, false);
    add(Section::general, Row::events, false);

    add(Section::connectivity, Row::internetConnection, noLink);
    if (m.hasMqttCapability()) add(Section::connectivity, Row::mqtt, noLink);
    if (m.hasModbusSlaveCapability()) add(Section::connectivity, Row::modbus, noLink);
    // The local password locks on the module reporting a local address, not on the link.
    if (m.supportsLocalAuth()) add(Section::connectivity, Row::localPassword, !m.hasLocalIp());
    add(Section::connectivity, Row::sharing, false);

    if (m.hasSecuritySystemCapability()) {
        add(Section::security, Row::zones, noLink);
        add(Section::security, Row::securitySettings, false);
    }

    add(Section::automation, Row::scenes, false);
    const bool hasSensor = m.sensors_v1 && !m.sensors_v1->empty();
    // Advanced controllers need both a version-1 sensor and at least one visible output.
    if (hasSensor && !m.visible_douts().empty()) add(Section::automation, Row::advancedControllers, false);
    // IR and RF rows read the capability word directly.
    if (m.config_flags.has(ConfigFlags::kIr)) add(Section::automation, Row::irRemotes, noLink);
    if (m.config_flags.has(ConfigFlags::kRfCodeLibrary)) add(Section::automation, Row::rfSignals, noLink);

    if (m.hasSimHardware()) add(Section::device, Row::simUsers, noLink);
    if (m.type == ModuleType::ZT9 || m.type == ModuleType::HM9) add(Section::device, Row::setTime, noLink);
    add(Section::device, Row::deviceInfo, false);
    if (m.supportsCustomerFirmwareUpdate()) add(Section::device, Row::update, noLink);
    return rows;
}

int settingsColumns(int width) {
    // Below the phone limit the cards stack; the grid fits two tiles of 400 px from 800 px.
    constexpr int kPhone = 720, kTwoTiles = 800;
    // Any width under 800 gives one column: 760 gives 1, 800 gives 2.
    return width < kPhone || width < kTwoTiles ? 1 : 2;
}

Badge connectionBadge(DeviceReachability reachability, CloudPresence remotePresence) {
    switch (reachability) {
        case DeviceReachability::localAndRemote:
            return Badge::connectedCloud;
        case DeviceReachability::local:
            // Locally reachable with the cloud reported disconnected shows localOnly; connected or
            // unknown shows connectedLocal.
            return remotePresence == CloudPresence::disconnected ? Badge::localOnly : Badge::connectedLocal;
        case DeviceReachability::remote:
            return Badge::online;
        case DeviceReachability::unreachable:
            break;
    }
    return Badge::unreachable;
}

QString productText(const ModuleVM& m) {
    // A non-blank part number is returned untrimmed; otherwise the type's name is used.
    if (m.part_number && !m.part_number->trimmed().isEmpty()) return *m.part_number;
    return m.type.name();
}

QString identityTitle(const ModuleVM& m) {
    if (m.name && !m.name->trimmed().isEmpty()) return *m.name;
    return productText(m);
}

QString identitySubtitle(const ModuleVM& m) {
    return productText(m) + QStringLiteral(" · ") + BidiText::ltr(m.mid);
}

QString localPasswordTargetLabel(const ModuleVM& m) {
    const QString name = m.name.value_or(QString()).trimmed();
    if (name.isEmpty()) return BidiText::ltr(m.mid);
    // A name that already holds the id stays as it is: "Pump ABC123" stays, "Pump" becomes "Pump
    // (ABC123)".
    if (name.contains(m.mid)) return name;
    return name + QStringLiteral(" (") + BidiText::ltr(m.mid) + QLatin1Char(')');
}

std::vector<Alert> alerts(const ModuleVM& m) {
    std::vector<Alert> out;
    const StatusFlags& s = *m.status_flags;
    // Several alerts can appear together, always in this order: fatal, storage, firmware update,
    // low memory.
    if (s.has(StatusFlags::kFatalError)) out.push_back(Alert::fatalError);
    if (s.has(StatusFlags::kStorageError)) out.push_back(Alert::storageError);
    if (s.has(StatusFlags::kFirmwareUpdateError)) out.push_back(Alert::firmwareUpdateError);
    if (s.has(StatusFlags::kLowMemory)) out.push_back(Alert::lowMemory);
    return out;
}

WifiPill wifiPill(const ModuleVM& m, bool directConnected) {
    // The legacy conflict outranks whatever the status bits say.
    if (m.hasLegacyWifiStaTelemetryConflict(directConnected)) return WifiPill::legacyConflict;
    const StatusFlags& s = *m.status_flags;
    if (!s.has(StatusFlags::kWifiStaConfigured)) return WifiPill::notConfigured;
    return s.has(StatusFlags::kWifiStaConnected) ? WifiPill::connected : WifiPill::notConnected;
}

QString formatUptime(std::optional<int64_t> seconds) {
    const int64_t s = seconds.value_or(0);
    const auto text = [](const char* source) {
        return QCoreApplication::translate("ModuleSettingsLogic", source);
    };
    // An absent, zero or negative uptime reads "N/A".
    if (s < 1) return text("N/A");
    // 93784 s gives 1 day, 2 h, 3 min and 4 s, shown as "1d 2h 3m"; the seconds show only below
    // one hour, so 65 reads "1m 5s".
    const int64_t days = s / 86400, hours = (s / 3600) % 24, minutes = (s / 60) % 60, secs = s % 60;
    if (days > 0) return text("%1d %2h %3m").arg(days).arg(hours).arg(minutes);
    if (hours > 0) return text("%1h %2m").arg(hours).arg(minutes);
    if (minutes > 0) return text("%1m %2s").arg(minutes).arg(secs);
    return text("%1s").arg(secs);
}

std::optional<QString> hardwareVersionText(std::optional<int64_t> tenths) {
    if (!tenths) return std::nullopt;
    const int64_t v = *tenths;
    // Division truncates toward zero: 23 gives "2.3", -15 gives "-1.5", and -5 gives whole 0,
    // which loses its sign and gets the "-" added below as "-0.5".
    const int64_t whole = v / 10, frac = v % 10;
    QString text = QStringLiteral("%1.%2").arg(whole).arg(frac < 0 ? -frac : frac);
    if (v < 0 && whole == 0) text.prepend(QLatin1Char('-'));
    return text;
}

std::optional<QString> deviceTimeText(const ModuleVM& m) {
    const std::optional<QDateTime> t = m.moduleTime();
    if (!t) return std::nullopt;
    // A fixed pattern, the same in every locale.
    return t->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QString> resetReasonLabel(ResetReasonLast reason) {
    switch (reason) {
        case ResetReasonLast::none:
            return std::nullopt;
        case ResetReasonLast::software:
            return QStringLiteral("Software reset");
        case ResetReasonLast::wdt:
            return QStringLiteral("Watchdog");
        case ResetReasonLast::brownout:
            return QStringLiteral("Brownout");
        case ResetReasonLast::exception:
            return QStringLiteral("Exception");
        case ResetReasonLast::stackOverflow:
            return QStringLiteral("Stack overflow");
        case ResetReasonLast::other:
            return QStringLiteral("Other");
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

int cellularLevel(int csq) {
    // Four bars on the 0..15 scale: 15 gives 4, 9 gives 3, 5 gives 2, 1 gives 1, 0 gives 0.
    if (csq >= 12) return 4;
    if (csq >= 8) return 3;
    if (csq >= 4) return 2;
    if (csq >= 1) return 1;
    return 0;
}

QString shareText(const ModuleVM& m, const QString& localConnectionText, CloudPresence remotePresence,
                  const QString& appVersion) {
    const QString na = QStringLiteral("N/A");
    // An empty string also shows as "N/A".
    auto orNa = [&na](const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : na; };
    QString internet;
    switch (remotePresence) {
        case CloudPresence::connected:
            internet = QStringLiteral("Connected");
            break;
        case CloudPresence::disconnected:
            internet = QStringLiteral("Disconnected");
            break;
        case CloudPresence::unknown:
            internet = QStringLiteral("Unknown");
            break;
    }
    const std::pair<const char*, QString> lines[] = {
        {"Serial number", m.mid},
        {"Model", productText(m)},
        {"Local IP", m.hasLocalIp() ? orNa(m.ip) : na},
        {"MAC", orNa(m.mac)},
        {"Wi-Fi", QString::number(wifiPercent(m.rssi.value_or(0))) + QLatin1Char('%')},
        {"Firmware version", orNa(m.v)},
        {"Hardware version", orNa(hardwareVersionText(m.hv))},
        {"Uptime", formatUptime(m.uptime)},
        {"Device time", orNa(deviceTimeText(m))},
        {"Local connection", localConnectionText},
        {"Internet connection", internet},
    };
    QString text;
    // Each line reads "Key: value" with fixed English keys and states, followed by a blank line
    // and the APP line.
    for (const auto& [key, value] : lines)
        text += QLatin1String(key) + QStringLiteral(": ") + value + QLatin1Char('\n');
    text += QStringLiteral("\nAPP: ") + appVersion + QLatin1Char('\n');
    return text;
}

}  // namespace module_settings
