/*
 * Small helpers for the support screens: request keys that differ on every call, byte sizes in
 * readable units, and translated ticket status labels.
 */
#include "support/SupportKeys.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <chrono>

QString supportIdempotencyKey(const QString& purpose) {
    using namespace std::chrono;
    // The microsecond stamp sets keys apart over time, and the random part sets apart keys made in
    // the same microsecond.
    const int64_t micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    QString random;
    random.reserve(24);
    // Each byte is 0 to 255, printed as two zero-padded lowercase hex digits, e.g. 10 gives "0a",
    // for 24 characters in all.
    for (int i = 0; i < 12; ++i)
        random += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(256), 2, 16, QLatin1Char('0'));
    return QStringLiteral("kvrx-") + purpose + QLatin1Char('-') + QString::number(micros) + QLatin1Char('-') +
           random;
}

QString supportFormatBytes(int64_t bytes) {
    // Units step by 1024: 1536 gives "1.5 KB" and 1048576 gives "1.0 MB". Negative values fall
    // into the "B" branch.
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString supportStatusLabel(const QString& status) {
    if (status == QLatin1String("new")) return QCoreApplication::translate("SupportStatus", "Received");
    if (status == QLatin1String("open")) return QCoreApplication::translate("SupportStatus", "In progress");
    if (status == QLatin1String("waiting_for_customer"))
        return QCoreApplication::translate("SupportStatus", "Waiting for you");
    if (status == QLatin1String("resolved")) return QCoreApplication::translate("SupportStatus", "Resolved");
    if (status == QLatin1String("closed")) return QCoreApplication::translate("SupportStatus", "Closed");
    // Copied first because replace works in place, e.g. "on_hold" shows as "on hold".
    QString fallback = status;
    return fallback.replace(QLatin1Char('_'), QLatin1Char(' '));
}
