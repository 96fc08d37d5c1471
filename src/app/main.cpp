#include <QApplication>
#include <exception>

#include "app/AppBootstrap.h"
#include "app/HandOver.h"
#include "app/MyApp.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/TerminationSignal.h"
#include "shell/StartupTrace.h"
#include "startup/EndWithoutMain.h"
#include "startup/Startup.h"
#include "startup/StartupSupport.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

namespace {

// Exceptions that escape an event handler are logged instead of ending the program.
class TavikApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            QString type;
            const QString text = describeError(std::current_exception(), &type);
            LogA::e(QStringLiteral("The UI toolkit reported an uncaught error"),
                    type + QStringLiteral(": ") + text);
            return false;
        }
    }
};

QtMessageHandler g_defaultHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (g_defaultHandler) g_defaultHandler(type, ctx, msg);
    // Qt ends the process right after this warning, from inside the event loop; the program ends
    // first, on its own terms.
    if (isDisplayConnectionLost(type, msg)) endWithoutMain(1);
    if (type == QtCriticalMsg || type == QtFatalMsg)
        LogA::e(QStringLiteral("The UI toolkit reported an uncaught error"), msg);
}

}  // namespace

int main(int argc, char** argv) {
    TavikApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVIK"));
    QApplication::setOrganizationName(QStringLiteral("TAVIK"));
    _configureLogging();
    g_defaultHandler = qInstallMessageHandler(messageHandler);
    // An exit() from inside the event loop skips the rest of main: see EndWithoutMain.h.
    EndWithoutMainGuard endGuard;

    // One copy per data folder: the lock is taken before anything of the folder opens and goes after
    // the worker tasks ended. A start on a folder another copy holds opens nothing of it.
    InstanceLock instance(Paths::appSupportDir());
    switch (instance.acquire()) {
        case InstanceLock::Outcome::heldElsewhere:
            return HandOver::toRunningCopy(instance);
        case InstanceLock::Outcome::unavailable:
            // Nothing could be locked (no permission): a copy that listens on the folder still takes
            // this start; without one, this copy runs unguarded.
            if (HandOver::reachedRunningCopy(instance)) return 0;
            break;
        case InstanceLock::Outcome::held:
            break;
    }
    TerminationSignal termination;  // SIGTERM ends the program as closing its window does
    QObject::connect(&termination, &TerminationSignal::received, &app, &QCoreApplication::quit);
    // Ends before main returns, waiting for the tasks still running, before any static goes.
    WorkerPool workers;

    int code = 0;
    {
        AppBootstrap bootstrap(
            _initializeApplication, [](QWidget* parent) { return new MyApp(nullptr, parent); },
            [](std::exception_ptr error, const QString& stack) {
                QString type;
                const QString text = describeError(error, &type);
                LogA::e(QStringLiteral("Application startup failed"), type + QStringLiteral(": ") + text,
                        stack);
            },
            AppBootstrap::Start::AfterFirstPaint);  // the window is drawn before the stores open
        bootstrap.setWindowTitle(QStringLiteral("TAVIK"));
        bootstrap.resize(1100, 760);
        QObject::connect(&instance, &InstanceLock::showRequested, &bootstrap,
                         [&bootstrap] { HandOver::bringToFront(&bootstrap); });
        // The start-up trace's marks once the window is first drawn and once every store is open (for
        // those who start the program from outside and wait for it: the program's own tests).
        startup_trace::markOnFirstPaint(&bootstrap, "first-paint");
        QObject::connect(&bootstrap, &AppBootstrap::readyChanged, &bootstrap, [&bootstrap, &endGuard] {
            if (!bootstrap.isReady()) return;
            endGuard.keepFirst();  // after what the start-up made
            startup_trace::mark("ready");
        });
        bootstrap.show();
        code = app.exec();
    }
    // The screens are gone; the worker tasks stop and the services go, newest first, while the
    // application still exists.
    shutdownApplication(workers);
    return code;
}
