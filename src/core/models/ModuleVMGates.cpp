// Capabilities, firmware gates, presence, reachability and addresses of the module view model.
#include <QStringList>

#include "models/BStatM.h"
#include "models/ModuleVM.h"

namespace {

// Compared as exact text in _usableIp; any other text counts as an address.
const QString kIpUnset = QStringLiteral("(IP unset)");

// The runs of decimal digits of a version, without leading zeros ("0" for a run of zeros), so that
// parts of any length compare as numbers: first by length, then digit by digit.
QStringList firmwareVersionParts(const std::optional<QString>& version) {
    QStringList parts;
    if (!version) return parts;
    // Surrounding blanks are dropped and every non-digit character separates parts, so "4.41+124"
    // gives 4, 41 and 124.
    const QString text = version->trimmed();
    const auto digit = [&text](qsizetype at) {
        return text[at].unicode() >= '0' && text[at].unicode() <= '9';
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && digit(j)) ++j;
        qsizetype start = i;
        while (start < j - 1 && text[start] == QLatin1Char('0')) ++start;
        parts << text.mid(start, j - start);
        i = j;
    }
    return parts;
}

int compareParts(const QString& a, const QString& b) {
    // A longer digit run is the larger number: "9" against "10" gives -1. Runs of equal length
    // compare by character, which for digits matches numeric order.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// --- capabilities -------------------------------------------------------------------------------

bool ModuleVM::hasSimHardware() const {
    return config_flags.has(ConfigFlags::kSimHardware) || status_flags->has(StatusFlags::kSimPresent);
}
bool ModuleVM::hasSchedCapability() const {
    return config_flags.has(ConfigFlags::kSchedules) || sched_enabled == 1;
}
bool ModuleVM::hasMqttCapability() const { return config_flags.has(ConfigFlags::kMqtt) || mqtt_enabled == 1; }
bool ModuleVM::hasModbusSlaveCapability() const {
    return config_flags.has(ConfigFlags::kModbusSlave) || modbus_slave_enabled == 1;
}
bool ModuleVM::hasSecuritySystemCapability() const {
    return config_flags.has(ConfigFlags::kSecuritySystem) || security_system_enabled == 1;
}
bool ModuleVM::hasIfttCapability() const { return config_flags.has(ConfigFlags::kIftt); }
bool ModuleVM::hasEthernetCapability() const { return config_flags.has(ConfigFlags::kEthernet); }
bool ModuleVM::hasIrCapability() const { return config_flags.has(ConfigFlags::kIr); }
bool ModuleVM::hasIrReceiveCapability() const {
    return config_flags.has(ConfigFlags::kIrReceive) ||
           (config_flags.has(ConfigFlags::kIr) && !config_flags.has(ConfigFlags::kIrTransmit));
}
bool ModuleVM::hasIrTransmitCapability() const { return config_flags.has(ConfigFlags::kIrTransmit); }
bool ModuleVM::hasRfCodeLibraryCapability() const { return config_flags.has(ConfigFlags::kRfCodeLibrary); }
bool ModuleVM::supportsRemoteDirectNotifications() const {
    return config_flags.has(ConfigFlags::kRemoteDirectNotifications);
}

// --- firmware -----------------------------------------------------------------------------------

int ModuleVM::compareFirmwareVersions(const std::optional<QString>& a, const std::optional<QString>& b) {
    const QStringList pa = firmwareVersionParts(a);
    const QStringList pb = firmwareVersionParts(b);
    // A version with no digits counts like an absent one: "beta" equals absent, and both are below
    // "1".
    if (pa.isEmpty() || pb.isEmpty()) {
        if (pa.isEmpty() && pb.isEmpty()) return 0;
        return pa.isEmpty() ? -1 : 1;
    }
    // The shorter list is padded with "0", so "4.41" equals "4.41+0" and is below "4.41+1".
    const qsizetype n = std::max(pa.size(), pb.size());
    const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < n; ++i) {
        const int c = compareParts(i < pa.size() ? pa[i] : zero, i < pb.size() ? pb[i] : zero);
        if (c != 0) return c;
    }
    return 0;
}

bool ModuleVM::firmwareAtLeast(const QString& version) const {
    // With v absent or without digits every firmware gate below is false.
    return compareFirmwareVersions(v, version) >= 0;
}

bool ModuleVM::supportsWifiNetworkScan() const { return firmwareAtLeast(QStringLiteral("4.00+63")); }
bool ModuleVM::supportsLocalEnrollment() const {
    return api_version == 1 && firmwareAtLeast(QStringLiteral("4.03+101"));
}
bool ModuleVM::supportsIfttRepeatPeriod() const { return firmwareAtLeast(QStringLiteral("4.34+118")); }
bool ModuleVM::supportsIfttSecurityState() const { return firmwareAtLeast(QStringLiteral("4.35+119")); }
bool ModuleVM::supportsLocalAuth() const { return firmwareAtLeast(QStringLiteral("4.41+124")); }
bool ModuleVM::supportsGprsDataHealth() const { return firmwareAtLeast(QStringLiteral("4.67+153")); }
bool ModuleVM::supportsSchedulePowerLossRecovery() const {
    return api_version == 1 && firmwareAtLeast(QStringLiteral("4.87+181"));
}
bool ModuleVM::supportsIfttCloudSms() const { return firmwareAtLeast(QStringLiteral("4.98+192")); }
// An absent remote_transport fails the check.
bool ModuleVM::canUseIfttCloudSms() const { return supportsIfttCloudSms() && remote_transport == 2; }
bool ModuleVM::supportsCustomerFirmwareUpdate() const { return type == ModuleType::HM9 && api_version == 1; }
bool ModuleVM::needs_update() const {
    return supportsCustomerFirmwareUpdate() &&
           compareFirmwareVersions(v.value_or(QStringLiteral("0")), QStringLiteral("3.12+00")) == -1;
}
bool ModuleVM::hasLegacyWifiStaTelemetry() const {
    // A blank version is excluded explicitly, since the comparison would otherwise rank it below
    // 4.46+129.
    return v && !v->trimmed().isEmpty() && compareFirmwareVersions(v, QStringLiteral("4.46+129")) < 0;
}
bool ModuleVM::hasLegacyWifiStaTelemetryConflict(bool directLocalLink) const {
    return directLocalLink && hasLegacyWifiStaTelemetry() &&
           status_flags->has(StatusFlags::kWifiStaConfigured) &&
           !status_flags->has(StatusFlags::kWifiStaConnected) &&
           !status_flags->has(StatusFlags::kAccessPoint);
}

// --- presence and reachability ------------------------------------------------------------------

ResolvedCloudPresence ModuleVM::resolveCloudPresence(const BStatM* bstat, std::optional<UtcTime> now) {
    if (!bstat) return {};
    // A record that calls itself stale while saying online resolves to unknown, with no times.
    if (bstat->stale == true && bstat->online == true) return {};
    // A record the backend delivered is kept whatever its age; any other record must still be
    // usable at now.
    if (!bstat->backendReceivedAt && !bstat->isUsableAt(now.value_or(utctime::now()))) return {};
    ResolvedCloudPresence out;
    // An online flag that is absent or false counts as disconnected.
    out.presence = bstat->online == true ? CloudPresence::connected : CloudPresence::disconnected;
    out.observedAt = bstat->observationTime();
    out.receivedAt = bstat->backendReceivedAt;
    return out;
}

CloudPresence ModuleVM::cloudPresence() const {
    // A stored presence whose timestamp is no longer fresh reads unknown, even if it said
    // connected.
    if (cloud_presence != CloudPresence::unknown && BStatM::isConnectionTimestampFresh(cloud_presence_at))
        return cloud_presence;
    return CloudPresence::unknown;
}

CloudPresence ModuleVM::effectiveCloudPresence(bool backendConnected,
                                               std::optional<UtcTime> backendSessionStart) const {
    // Without the backend socket nothing is known, whatever was stored.
    if (!backendConnected) return CloudPresence::unknown;
    if (!backendSessionStart) return cloudPresence();
    // While the session lasts, what the backend sent since it began counts whatever its age.
    if (backend_received_at && *backend_received_at >= *backendSessionStart) return cloud_presence;
    // A presence received before the current session began, or never, counts as unknown.
    return CloudPresence::unknown;
}

bool ModuleVM::_reportsRemoteEnabledFlag() const {
    // The remote-enabled bit is trusted only when some status bit is set and the firmware is
    // 4.03+100 or later; otherwise callers fall back to the network setting.
    return status_flags->bits && v && firmwareAtLeast(QStringLiteral("4.03+100"));
}

bool ModuleVM::isCloudAccessEnabled() const {
    // A fresh connected presence settles it before the flag is consulted.
    if (isCloudConnected()) return true;
    if (_reportsRemoteEnabledFlag()) return status_flags->has(StatusFlags::kRemoteEnabled);
    return network == NetworkConnection_t::Local_Remote;
}

bool ModuleVM::isCloudAccessConfigured() const {
    if (_reportsRemoteEnabledFlag()) return status_flags->has(StatusFlags::kRemoteEnabled);
    if (network == NetworkConnection_t::Local_Remote) return true;
    // Without the flag or a Local_Remote setting, only a fresh connected presence on a network
    // other than Local counts.
    return network != NetworkConnection_t::Local && cloudPresence() == CloudPresence::connected;
}

// --- addresses ----------------------------------------------------------------------------------

std::optional<QString> ModuleVM::_usableIp(const std::optional<QString>& ip) {
    if (!ip || ip->isEmpty() || *ip == kIpUnset) return std::nullopt;
    return ip;
}

std::optional<QString> ModuleVM::_effectiveLocalIp(const StateM& state) {
    const auto wifi = _usableIp(state.ip);
    const auto ethernet = _usableIp(state.eip);
    // A connected Ethernet link puts its address first; otherwise the Wi-Fi address comes before
    // the Ethernet one.
    const bool ethernetConnected = (state.status.value_or(0) & StatusFlags::kEthernetConnected) != 0;
    if (ethernetConnected && ethernet) return ethernet;
    if (wifi) return wifi;
    if (ethernet) return ethernet;
    // When neither address is usable the raw Wi-Fi value is returned, so ip can hold the
    // placeholder or an empty text.
    return state.ip;
}

// The check runs again because ip can hold that raw value.
bool ModuleVM::hasLocalIp() const { return _usableIp(ip).has_value(); }
