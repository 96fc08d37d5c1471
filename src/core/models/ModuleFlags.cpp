/*
 * Names the cloud presence and reachability values and decodes a module's flag words. An absent
 * word counts as 0 throughout: has() sees no bit, set() and clear() start from 0, the reset cause
 * is none and the SIM label reads "N/A". Values that take more than one bit are decoded here: the
 * Wi-Fi state from two status bits, the reset cause from a three-bit field, and the signal label
 * from the four-bit quality.
 */
#include "models/ModuleFlags.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>

QString cloudPresenceName(CloudPresence presence) {
    switch (presence) {
        case CloudPresence::connected:
            return QStringLiteral("connected");
        case CloudPresence::disconnected:
            return QStringLiteral("disconnected");
        case CloudPresence::unknown:
            break;
    }
    // Reached for unknown and for any value outside the enum.
    return QStringLiteral("unknown");
}

QString deviceReachabilityName(DeviceReachability reachability) {
    switch (reachability) {
        case DeviceReachability::localAndRemote:
            return QStringLiteral("localAndRemote");
        case DeviceReachability::local:
            return QStringLiteral("local");
        case DeviceReachability::remote:
            return QStringLiteral("remote");
        case DeviceReachability::unreachable:
            break;
    }
    return QStringLiteral("unreachable");
}

size_t FlagWord::hashCode() const { return bits ? std::hash<int64_t>{}(*bits) : 0; }

// An absent word becomes 4194304 after set(); clear() on 768 leaves 768 and only ever drops the
// remote bit.
void StatusFlags::set() { bits = bits.value_or(0) | kRemoteEnabled; }
void StatusFlags::clear() { bits = bits.value_or(0) & ~kRemoteEnabled; }

WifiVirtualState StatusFlags::FLAG_VIRT_WIFI_STATE() const {
    // The configured bit is checked first, so a connected bit without it still gives
    // notConfigured.
    if (!has(kWifiStaConfigured)) return WifiVirtualState::notConfigured;
    return has(kWifiStaConnected) ? WifiVirtualState::configuredConnected
                                  : WifiVirtualState::configuredNotConnected;
}

ResetReasonLast StatusFlags::FLAG_VIRT_RESET_REASON_LAST() const {
    if (!bits) return ResetReasonLast::none;
    // Bits 28 to 30 only: 0x30000000 shifts to 3, giving brownout; the fatal-error bit 31 is
    // masked off.
    switch ((*bits >> 28) & 7) {
        case 1:
            return ResetReasonLast::software;
        case 2:
            return ResetReasonLast::wdt;
        case 3:
            return ResetReasonLast::brownout;
        case 4:
            return ResetReasonLast::exception;
        case 5:
            return ResetReasonLast::stackOverflow;
        case 7:
            return ResetReasonLast::other;
        default:
            return ResetReasonLast::none;  // 0, and 6 (a cause the firmware does not report)
    }
}

QString SimStatusFlags::csqLabel() const {
    if (!bits) return QCoreApplication::translate("SimStatusFlags", "N/A");
    const int q = csq();
    // A quality of 0 is shown as unknown rather than as 0%.
    if (q == 0) return QCoreApplication::translate("SimStatusFlags", "0/15 (Unknown)");
    // Rounded to the nearest percent: 9 gives 60, 7 gives 46.67 and so 47.
    const long percent = std::lround(q * 100.0 / 15.0);
    return QStringLiteral("%1/15 (%2%)").arg(q).arg(percent);
}
