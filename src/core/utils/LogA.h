#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

#include "utils/JsonFwd.h"

// Severity levels with their rank (smaller is more severe).
enum class LogLevel : int { Fatal = 0, Error = 1, Warning = 2, Info = 3, Debug = 4, Trace = 5, Off = 7 };

// One kept log entry.
struct LogM {
    QString msg;
    QDateTime ts;  // local time when the entry was made
    int level = 0;

    Json toMap() const;
    QString toString() const;
};

// The program's one logger. Messages under the threshold cost one comparison; every kept message
// is redacted and held in memory (at most 1,000 entries, trimmed 50 at a time).
class LogA final {
public:
    static void d(const QString& message);
    static void i(const QString& message, const QString& error = {});
    static void w(const QString& message, const QString& error = {}, const QString& stack = {});
    static void e(const QString& message, const QString& error = {}, const QString& stack = {});

    static bool shouldLog(LogLevel level);
    static void logIfChanged(const QString& key, const QString& value, const QString& message);

    static void configure(LogLevel level);
    static LogLevel threshold();
    static std::optional<LogLevel> levelFromName(const QString& name);
    // The level named by the build (TAVIK_LOG_LEVEL), or none.
    static std::optional<LogLevel> levelFromName();

    static QVector<LogM> getLogs();
    static QString sanitize(const QString& text);
    // Whether a key names a credential (redaction::isCredentialKey): its compact form (lower case, a-z
    // and 0-9 only) is a known credential name (password, psk, token, tokenm, mqp, wp, lt, ar, sig,
    // claim, apikey, ...) or ends in "token", "password", "secret", "pass" or "pwd", or one of its
    // words names one. The log and the support snapshots share this rule.
    static bool isCredentialKey(QStringView key);

    // Keeps console output quiet (tests and benchmarks).
    static void setConsoleEnabled(bool on);
    static void clearForTests();

private:
    static void log(LogLevel level, const QString& message, const QString& error, const QString& stack);
};
