#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "utils/JsonFwd.h"

enum class AppMode { normal, demo, offline };
QString appModeText(AppMode mode);  // "AppMode.demo"

// The app mode: normal, demo (two built-in demo modules in the local store, commands answered
// without being sent, no backend) or offline (local network only, no backend). The mode is kept in
// the preference container "demo_mode" under "app_mode" and survives restarts, and so does the demo
// data, until demo mode is left or entered anew.
class DemoModeService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DemoModeService)

public:
    // The built-in demo phone number, in its stored form.
    static constexpr const char* kDemoPhone = "+19098870062";
    static constexpr const char* kDemoModuleLivingRoom = "DEMO-HM9-001";
    static constexpr const char* kDemoModuleGarden = "DEMO-HM9-002";

    DemoModeService() = default;
    static DemoModeService& I();

    QCoro::Task<void> init();
    AppMode appMode() const { return _mode; }
    bool isDemoMode() const { return _mode == AppMode::demo; }
    bool isOfflineMode() const { return _mode == AppMode::offline; }
    bool isSpecialMode() const { return _mode != AppMode::normal; }
    bool shouldBlockRemoteCalls() const { return _mode != AppMode::normal; }
    bool isDemo() const { return isDemoMode(); }
    bool isOffline() const { return isOfflineMode(); }
    // Changes the mode and stores it in "demo_mode"; no data is written or deleted.
    void setAppMode(AppMode mode);

    // Enters demo mode, seeds the demo modules (replacing earlier demo records) and fires the
    // refresh signal. A failed store write reaches the caller.
    QCoro::Task<void> enableDemoMode();
    // Enters offline mode and fires the refresh signal.
    QCoro::Task<void> enableOfflineMode();
    // Returns to normal mode, deletes the demo data when leaving demo mode, fires the refresh signal.
    QCoro::Task<void> disableSpecialMode();

    // Ten demo events, the newest 5 minutes and the oldest 48 hours old, built at each call.
    static Json getDemoEvents();
    // The built-in demo number when the digits of `phone` are its digits, else nothing.
    static std::optional<QString> resolveDemoPhone(const QString& phone);
    static bool isDemoPhone(const QString& phone) { return resolveDemoPhone(phone).has_value(); }
    // Short information notices (2 s).
    static void showDemoModeMessage();
    static void showOfflineModeMessage();
    // The offline-mode notice's text: what a module command meets when only the cloud could carry it.
    static QString offlineModeText();

Q_SIGNALS:
    void appModeChanged();

private:
    // Opens the container when needed, sets the mode, then stores it.
    QCoro::Task<void> _storeAppMode(AppMode mode);
    QCoro::Task<void> _seedDemoData();
    QCoro::Task<void> _clearDemoData();

    AppMode _mode = AppMode::normal;
};
