/*
 * Defines the arming-mode and alarm-status constants as rows of two code tables, and gives each a
 * translated label chosen by its code.
 */
#include "models/security/SSState.h"

#include <QCoreApplication>
#include <iterator>

namespace {
constexpr CodeEntry kStates[] = {{0, "undefined"}, {1, "off"}, {2, "away"}, {3, "stay"}, {4, "night"}};
constexpr CodeEntry kRuntimeStates[] = {{0, "idle"}, {7, "alarm"}, {8, "trouble"}};
}  // namespace

// Each constant is a row of kStates; in this table the row and the code are the same number.
const SSState SSState::undefined{0}, SSState::off{1}, SSState::away{2}, SSState::stay{3}, SSState::night{4};
const CodeEntry* SSState::entries() { return kStates; }
int SSState::count() { return static_cast<int>(std::size(kStates)); }

QString SSState::localizedLabel() const {
    switch (code()) {
        case 1:
            return QCoreApplication::translate("SSState", "Off");
        case 2:
            return QCoreApplication::translate("SSState", "Away");
        case 3:
            return QCoreApplication::translate("SSState", "Stay");
        case 4:
            return QCoreApplication::translate("SSState", "Night");
        default:
            // Code 0 (undefined) and any code outside the table fall here.
            return QCoreApplication::translate("SSState", "Unknown");
    }
}

// These are rows of kRuntimeStates, not codes: alarm is row 1, whose entry carries code 7, and
// localizedLabel switches on that code.
const SSRuntimeState SSRuntimeState::idle{0}, SSRuntimeState::alarm{1}, SSRuntimeState::trouble{2};
const CodeEntry* SSRuntimeState::entries() { return kRuntimeStates; }
int SSRuntimeState::count() { return static_cast<int>(std::size(kRuntimeStates)); }

QString SSRuntimeState::localizedLabel() const {
    switch (code()) {
        case 7:
            return QCoreApplication::translate("SSRuntimeState", "Alarm");
        case 8:
            return QCoreApplication::translate("SSRuntimeState", "Trouble");
        default:
            // Code 0 and any code not listed read as idle.
            return QCoreApplication::translate("SSRuntimeState", "Idle");
    }
}
