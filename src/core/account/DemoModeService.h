#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

enum class AppMode { normal, demo, offline };
QString appModeText(AppMode mode);  // "AppMode.demo"

// The app mode: normal, demo (built-in demo modules, nothing sent) or offline (local network only).
class DemoModeService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DemoModeService)

public:
    DemoModeService() = default;
    static DemoModeService& I();

    QCoro::Task<void> init();
    AppMode appMode() const { return _mode; }
    bool shouldBlockRemoteCalls() const { return _mode != AppMode::normal; }
    bool isDemo() const { return _mode == AppMode::demo; }
    bool isOffline() const { return _mode == AppMode::offline; }
    // Changes the mode and stores it in "demo_mode".
    void setAppMode(AppMode mode);

Q_SIGNALS:
    void appModeChanged();

private:
    AppMode _mode = AppMode::normal;
};
