#include "startup/EndWithoutMain.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/PrefContainer.h"
#include "utils/LogA.h"

namespace {

std::atomic<bool> g_guarded{false};
std::atomic<bool> g_ending{false};

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

#if defined(__GLIBC__)
// Runs within exit(), before the static destructors registered ahead of it.
void onExit(int code, void*) {
    if (g_guarded.load()) endWithoutMain(code);
}
#else
void onExit() {
    if (g_guarded.load()) endWithoutMain(EXIT_FAILURE);
}
#endif

bool placeHandler() {
#if defined(__GLIBC__)
    return ::on_exit(&onExit, nullptr) == 0;
#else
    return std::atexit(&onExit) == 0;
#endif
}

}  // namespace

bool isDisplayConnectionLost(QtMsgType type, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    // Qt's xcb plugin: "The X11 connection broke (error 1). Did the X11 server die?" from its event
    // processing, "The X11 connection broke: I/O error (code 1)" from Xlib's I/O error handler. Its
    // Wayland plugin: "The Wayland connection broke. Did the Wayland compositor die?" or "The Wayland
    // connection experienced a fatal error: ...".
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection"));
}

void endWithoutMain(int code) {
    if (g_ending.exchange(true)) ::_exit(code);  // a second end while the first one writes
    if (onUiThread()) {
        LogA::w(QStringLiteral("[App] The program ends without its usual end (code %1): the display went "
                               "away or the program was told to exit at once")
                    .arg(code));
        if (!PrefContainer::flushAllNow())
            LogA::e(QStringLiteral("[App] Preference changes of the last moment could not be written"));
    } else {
        std::fprintf(stderr, "[App] The program was ended from another thread (code %d)\n", code);
    }
    std::fflush(nullptr);
    ::_exit(code);
}

EndWithoutMainGuard::EndWithoutMainGuard() {
    static const bool placed = placeHandler();
    if (!placed) LogA::w(QStringLiteral("[App] No handler for an exit from inside the event loop"));
    g_guarded.store(true);
}

void EndWithoutMainGuard::keepFirst() {
    if (!placeHandler())
        LogA::w(QStringLiteral("[App] The handler for an exit could not take a later place"));
}

EndWithoutMainGuard::~EndWithoutMainGuard() { g_guarded.store(false); }
