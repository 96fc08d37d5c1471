/*
 * Decides how a start ends when another copy holds the data folder or none could be locked. Each
 * public entry point queues a coroutine with a zero-delay timer and then runs QApplication::exec.
 * The coroutine ends the loop with QCoreApplication::exit, and that exit code is what exec
 * returns. handOver exits with 0 when the running copy answers. Otherwise it shows
 * AlreadyRunningDialog in the system's language and desktop theme, and exits with 1 once the
 * dialog finishes.
 */
#include "app/HandOver.h"

#include <QApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include "app/AlreadyRunningDialog.h"
#include "l10n/LanguageResolver.h"
#include "models/UserModel.h"
#include "platform/DesktopAppearance.h"
#include "platform/InstanceLock.h"
#include "theme/AppTheme.h"
#include "utils/Async.h"
#include "utils/LogA.h"

namespace {

QCoro::Task<void> handOver(InstanceLock* instance, QString folder) {
    // An answer ends the loop with 0 at once, which toRunningCopy returns. Nothing of this copy is
    // shown.
    const bool answered = co_await instance->askRunningCopyToShow();
    if (answered) {
        QCoreApplication::exit(0);
        co_return;
    }
    LogA::w(QStringLiteral("[Instance] Another copy holds this data folder and did not answer"), folder);
    // The system's language, because the stored one lives in the folder that must not be read.
    applyLanguage(HandOver::systemLanguage());
    bool dark = false;
    {
        DesktopAppearance appearance;
        co_await appearance.init();
        dark = appearance.prefersDark();
    }
    AppTheme::apply(dark);
    auto* dialog = new AlreadyRunningDialog(folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Any finish of the dialog, accepted or rejected, ends the loop with 1.
    QObject::connect(dialog, &QDialog::finished, qApp, [] { QCoreApplication::exit(1); });
    dialog->show();
    HandOver::bringToFront(dialog);
}

QCoro::Task<void> reach(InstanceLock* instance) {
    const bool answered =
        co_await instance->askRunningCopyToShow(InstanceLock::kAnswerLimit, InstanceLock::Reach::once);
    // The exit code carries the answer back to the exec check in reachedRunningCopy.
    QCoreApplication::exit(answered ? 0 : 1);
}

}  // namespace

int HandOver::toRunningCopy(InstanceLock& instance) {
    // The dialog's end decides the exit code, not the closing of the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    // Started from the running loop, so that an early end reaches it.
    QTimer::singleShot(0, &instance, [&instance] { spawn(handOver(&instance, chosenDataFolder(instance))); });
    return QApplication::exec();
}

bool HandOver::reachedRunningCopy(InstanceLock& instance) {
    QTimer::singleShot(0, &instance, [&instance] { spawn(reach(&instance)); });
    if (QApplication::exec() == 0) {
        LogA::i(QStringLiteral("[Instance] A copy on this data folder answered; this start ends"),
                instance.folder());
        return true;
    }
    LogA::w(QStringLiteral("[Instance] No copy on this data folder answered; this copy runs unguarded"),
            instance.folder());
    return false;
}

QString HandOver::chosenDataFolder(const InstanceLock& instance) {
    const QString chosen = qEnvironmentVariable("TAVIK_DATA_DIR");
    // A relative TAVIK_DATA_DIR is made absolute against the working directory, e.g. "data"
    // becomes "<cwd>/data". An unset or empty variable falls back to the lock's folder.
    return chosen.isEmpty() ? instance.folder() : QFileInfo(chosen).absoluteFilePath();
}

QString HandOver::systemLanguage() {
    // uiLanguages lists the user's languages in order of preference, so the first one that
    // normalizes wins.
    for (const QString& language : QLocale::system().uiLanguages())
        if (const auto code = normalizeAccountLocale(language)) return *code;
    return QStringLiteral("en");
}

void HandOver::bringToFront(QWidget* window) {
    // Clears only the minimized bit and keeps the others, such as maximized, while adding active.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
