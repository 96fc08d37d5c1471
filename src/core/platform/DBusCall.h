#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace DBusCall {

// Sends one call without blocking and waits for its answer (an error message when the call failed
// or ran past `limitMs`).
QCoro::Task<QDBusMessage> answerOf(QDBusConnection bus, QDBusMessage call, int limitMs);

// Bus names, paths and interfaces are kept as Latin-1 literals.
inline QString latin(const char* text) { return QString::fromLatin1(text); }

}  // namespace DBusCall
