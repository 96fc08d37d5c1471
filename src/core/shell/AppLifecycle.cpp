/*
 * Desktop tracking of whether the app is in the foreground. Rather than rely on Qt's application
 * state alone, QtLifecycleSource decides from the visible top-level app windows, whether they are
 * minimized, and the session's screen-saver lock. Window events and state changes go through
 * schedule, so a burst leads to one evaluate; screen-saver signals call evaluate directly.
 * evaluate reports resumed or paused only when the result changes. LifecycleEventHandler turns
 * those reports into spawned resume or suspend actions, and the foreground flag is a file-level
 * global.
 */
#include "shell/AppLifecycle.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QWindow>
#include <utility>

#include "utils/Async.h"
#include "utils/LogA.h"

namespace {
// Until the first suspend, the app is taken to be in the foreground.
bool g_inForeground = true;
}  // namespace

bool appInForeground() { return g_inForeground; }
void setAppInForeground(bool value) { g_inForeground = value; }

namespace {

// The screen savers that announce a locked session on the session bus, by path and interface.
constexpr std::pair<const char*, const char*> kScreenSavers[] = {
    {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};

// Windows that stand for the app: not tooltips, popups or the like, which come and go with others.
bool countsAsAppWindow(const QWindow* w) {
    // Only the listed types are excluded; every other window type counts as an app window.
    switch (w->type()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
        case Qt::SubWindow:
        case Qt::ForeignWindow:
        case Qt::CoverWindow:
            return false;
        default:
            return true;
    }
}

}  // namespace

QtLifecycleSource::QtLifecycleSource(QObject* parent) : LifecycleSource(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Focus moving between windows changes the application state: only the windows decide.
        connect(app, &QGuiApplication::applicationStateChanged, this, &QtLifecycleSource::schedule);
        // A filter on the application sees events for all of its objects; eventFilter narrows them
        // to window events.
        app->installEventFilter(this);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the screen-saver signals are never connected; otherwise all three
    // paths are connected, and any of them can report the lock.
    if (bus.isConnected())
        for (const auto& [path, interface] : kScreenSavers)
            bus.connect(QString(), QString::fromLatin1(path), QString::fromLatin1(interface),
                        QStringLiteral("ActiveChanged"), this, SLOT(onScreenSaverActive(bool)));
    if (auto* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, [this] { report(AppLifecycleState::detached); });
    // The first evaluation at construction reports nothing until an app window has been seen.
    evaluate();
}

bool QtLifecycleSource::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            if (o->isWindowType()) schedule();
            break;
        default:
            break;
    }
    // Returning false lets every event continue to its object.
    return false;
}

void QtLifecycleSource::onScreenSaverActive(bool active) {
    // The last ActiveChanged signal from any of the screen savers decides the lock state.
    _sessionLocked = active;
    evaluate();
}

void QtLifecycleSource::schedule() {
    // Window changes come in bursts (a minimize hides, changes state and exposes): one look after.
    if (_pending) return;
    // evaluate clears _pending first, so events that arrive during or after it schedule a new
    // pass.
    _pending = true;
    QMetaObject::invokeMethod(this, &QtLifecycleSource::evaluate, Qt::QueuedConnection);
}

void QtLifecycleSource::evaluate() {
    _pending = false;
    bool shown = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            // A minimized window still sets _seenWindow, but only a visible app window that is not
            // minimized makes the app count as shown.
            if (!w->isVisible() || !countsAsAppWindow(w)) continue;
            _seenWindow = true;
            if (!(w->windowStates() & Qt::WindowMinimized)) shown = true;
        }
        const Qt::ApplicationState state = QGuiApplication::applicationState();
        // A hidden or suspended application state overrides what the windows say.
        if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) shown = false;
    }
    // Before the first window the start-up is still running in the foreground.
    if (!_seenWindow) return;
    const bool foreground = shown && !_sessionLocked;
    // Only changes are reported, so locking the session while every window is minimized reports
    // nothing new.
    if (foreground == _foreground) return;
    _foreground = foreground;
    // This source only ever reports resumed or paused from here; detached comes from quitting.
    report(foreground ? AppLifecycleState::resumed : AppLifecycleState::paused);
}

LifecycleEventHandler::LifecycleEventHandler(LifecycleSource* source, Action resume, Action suspend,
                                             QObject* parent)
    : QObject(parent), _resume(std::move(resume)), _suspend(std::move(suspend)) {
    connect(source, &LifecycleSource::stateReported, this, &LifecycleEventHandler::onState);
}

// Resume and suspend actions are spawned, so onState returns without waiting for them.
void LifecycleEventHandler::onState(AppLifecycleState state) {
    switch (state) {
        case AppLifecycleState::resumed:
            if (_resume) spawn(_resume());
            break;
        // Inactive, paused and detached all run the suspend action; hidden runs nothing.
        case AppLifecycleState::inactive:
        case AppLifecycleState::paused:
        case AppLifecycleState::detached:
            if (_suspend) spawn(_suspend());
            break;
        case AppLifecycleState::hidden:
            break;
    }
}
