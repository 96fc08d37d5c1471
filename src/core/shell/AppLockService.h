#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <optional>

// The app lock's bookkeeping. No lock exists on this desktop platform: the service always reports
// the lock as off and unlocked; it only records when the app went to the background.
class AppLockService final {
public:
    static AppLockService& I();

    QCoro::Task<void> init();
    QCoro::Task<void> reload();
    void markBackgrounded();
    void handleResumed();

    bool enabled() const { return _enabled; }
    bool locked() const { return _locked; }
    const std::optional<QDateTime>& backgroundTime() const { return _backgroundTime; }
    void setSuppressTracking(bool on) { _suppressTracking = on; }

    static constexpr qint64 kLockAfterSeconds = 300;

private:
    bool _enabled = false;
    bool _locked = false;
    bool _reserved = false;
    bool _suppressTracking = false;
    std::optional<QDateTime> _backgroundTime;
};
