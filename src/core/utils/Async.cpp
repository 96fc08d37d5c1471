#include "utils/Async.h"

#include <exception>

#include "startup/StartupSupport.h"
#include "utils/LogA.h"

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        QString type;
        const QString text = describeError(std::current_exception(), &type);
        LogA::e(QStringLiteral("Uncaught zone error"), type + QStringLiteral(": ") + text);
    }
}
}  // namespace

void spawn(QCoro::Task<void> task) { guarded(std::move(task)); }
