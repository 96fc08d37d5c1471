#pragma once

#include <QString>
#include <QStringList>

#include "utils/LogA.h"

// What a test "sees in the log": the messages the logger kept since the last reset, oldest first.
inline QStringList loggedMessages() {
    QStringList out;
    for (const auto& entry : LogA::getLogs()) out << entry.msg;
    return out;
}

// Whether a kept message is exactly `message`.
inline bool loggedExactly(const QString& message) { return loggedMessages().contains(message); }

// Whether a kept message contains `part`.
inline bool logged(const QString& part) {
    for (const auto& entry : LogA::getLogs())
        if (entry.msg.contains(part)) return true;
    return false;
}

// Whether a message that contains `part` was kept at `level`.
inline bool loggedAt(LogLevel level, const QString& part) {
    for (const auto& entry : LogA::getLogs())
        if (entry.level == static_cast<int>(level) && entry.msg.contains(part)) return true;
    return false;
}

// The kept messages that contain `part`.
inline QStringList loggedContaining(const QString& part) { return loggedMessages().filter(part); }
