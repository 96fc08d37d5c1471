#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>

// The lifecycle states the window system reports.
enum class AppLifecycleState { resumed, inactive, paused, detached, hidden };

// The process-wide foreground flag. True until the first report, so a desktop start scans at once;
// only the lifecycle handler writes it.
bool appInForeground();
void setAppInForeground(bool value);

// Where lifecycle reports come from. The default source follows the application state of the
// window system; tests report states by hand.
class LifecycleSource : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LifecycleSource)

public:
    explicit LifecycleSource(QObject* parent = nullptr) : QObject(parent) {}

    void report(AppLifecycleState state) { Q_EMIT stateReported(state); }

Q_SIGNALS:
    void stateReported(AppLifecycleState state);
};

// The desktop's lifecycle: the app is in the background while every TAVIK window is minimized or
// hidden, or while the session is locked (the screen saver's lock, announced on the session bus);
// a window that is shown but has no focus is still in use. Going to the background reports
// "paused", coming back reports "resumed"; only real changes are reported, and nothing before the
// first window has been shown. The end of the event loop reports "detached".
class QtLifecycleSource final : public LifecycleSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtLifecycleSource)

public:
    explicit QtLifecycleSource(QObject* parent = nullptr);

    // Whether the app counts as in the foreground now (true until a window has been shown).
    bool foreground() const { return _foreground; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private Q_SLOTS:
    void onScreenSaverActive(bool active);

private:
    void schedule();
    void evaluate();

    bool _seenWindow = false;
    bool _foreground = true;
    bool _sessionLocked = false;
    bool _pending = false;
};

// Runs the resume action on "resumed" and the suspend action on "inactive", "paused" and
// "detached"; "hidden" changes nothing. The window system does not wait: actions of successive
// reports may interleave at their waits.
class LifecycleEventHandler final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LifecycleEventHandler)

public:
    using Action = std::function<QCoro::Task<void>()>;

    LifecycleEventHandler(LifecycleSource* source, Action resume, Action suspend, QObject* parent = nullptr);

private:
    void onState(AppLifecycleState state);

    Action _resume;
    Action _suspend;
};
