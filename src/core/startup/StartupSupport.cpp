/*
 * Builds the text shown when a start-up stage fails: a support code naming the stage and one short
 * line of error detail.
 */
#include "startup/StartupSupport.h"

#include <QRegularExpression>

#include "utils/Async.h"

QString startupSupportCode(const QString& stage) {
    static const QRegularExpression other(QStringLiteral("[^A-Z0-9]+"));
    QString s = stage.trimmed().toUpper();
    // Example: " local database" becomes "LOCAL DATABASE", then "LOCAL-DATABASE", giving
    // "STARTUP-LOCAL-DATABASE"; a stage made only of symbols gives "STARTUP-UNKNOWN".
    s.replace(other, QStringLiteral("-"));
    while (s.startsWith(QLatin1Char('-'))) s.remove(0, 1);
    while (s.endsWith(QLatin1Char('-'))) s.chop(1);
    return QStringLiteral("STARTUP-") + (s.isEmpty() ? QStringLiteral("UNKNOWN") : s);
}

QString startupErrorDetails(const QString& text, const QString& typeName) {
    QString first = text;
    const qsizetype cut = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (cut >= 0) first.truncate(cut);
    first = first.trimmed();
    // A blank first line falls back to the error's type name.
    if (first.isEmpty()) first = typeName;
    if (first.size() > 240) first = first.left(240) + QChar(0x2026);
    return first;
}

QString startupErrorDetails(const std::exception_ptr& error) {
    QString type;
    const QString text = describeError(error, &type);
    return startupErrorDetails(text, type);
}
