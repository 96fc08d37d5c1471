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

// Maps the application state of Qt: active -> resumed, inactive -> inactive, suspended -> paused,
// hidden -> hidden, and the end of the event loop -> detached.
class QtLifecycleSource final : public LifecycleSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtLifecycleSource)

public:
    explicit QtLifecycleSource(QObject* parent = nullptr);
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
