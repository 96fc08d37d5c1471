#include "startup/StartupSupport.h"

#include <QCoroSignal>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <typeinfo>

#include <cxxabi.h>

QString startupSupportCode(const QString& stage) {
    static const QRegularExpression other(QStringLiteral("[^A-Z0-9]+"));
    QString s = stage.trimmed().toUpper();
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
    if (first.isEmpty()) first = typeName;
    if (first.size() > 240) first = first.left(240) + QChar(0x2026);
    return first;
}

namespace {
QString demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && d ? d.get() : name);
}
}  // namespace

QString describeError(const std::exception_ptr& error, QString* typeName) {
    QString text;
    QString type = QStringLiteral("Error");
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        type = demangle(typeid(e).name());
    } catch (...) {
        type = QStringLiteral("UnknownError");
    }
    if (typeName) *typeName = type;
    return text;
}

QString startupErrorDetails(const std::exception_ptr& error) {
    QString type;
    const QString text = describeError(error, &type);
    return startupErrorDetails(text, type);
}

namespace {
// Shared between the waiter and the task runner, which may outlive the waiter after a time-out.
struct WaitState {
    bool done = false;
    std::exception_ptr error;
    QTimer wake;
};

QCoro::Task<void> runInto(QCoro::Task<void> task, std::shared_ptr<WaitState> st) {
    try {
        co_await std::move(task);
    } catch (...) {
        st->error = std::current_exception();
    }
    st->done = true;
    st->wake.start(0);
}
}  // namespace

QCoro::Task<void> awaitWithin(QCoro::Task<void> task, std::chrono::milliseconds limit, const QString& what) {
    auto st = std::make_shared<WaitState>();
    st->wake.setSingleShot(true);
    st->wake.start(limit);
    // A running coroutine stays alive when its task object is dropped; it ends on its own.
    runInto(std::move(task), st);
    if (!st->done) co_await qCoro(&st->wake, &QTimer::timeout);
    if (!st->done) {
        throw StartupTimeoutError(QStringLiteral("%1 did not finish within %2 s")
                                      .arg(what)
                                      .arg(static_cast<double>(limit.count()) / 1000.0)
                                      .toStdString());
    }
    if (st->error) std::rethrow_exception(st->error);
}
