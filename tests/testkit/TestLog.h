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

// Sets the logger's threshold for a scope and puts back the one before, so that no test leaves its
// threshold to the tests after it.
class ScopedLogThreshold {
public:
    explicit ScopedLogThreshold(LogLevel level) : _previous(LogA::threshold()) { LogA::configure(level); }
    ~ScopedLogThreshold() { LogA::configure(_previous); }
    ScopedLogThreshold(const ScopedLogThreshold&) = delete;
    ScopedLogThreshold& operator=(const ScopedLogThreshold&) = delete;

private:
    LogLevel _previous;
};
