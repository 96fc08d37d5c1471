/*
 * Records when the app went to the background and clears that time on resume. The lock is set only
 * when it is enabled and at least kLockAfterSeconds (300) have passed, and reload() always leaves
 * it disabled and unlocked.
 */
#include "shell/AppLockService.h"

#include "platform/Clock.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"

AppLockService& AppLockService::I() { return Registry::I().get<AppLockService>(); }

QCoro::Task<void> AppLockService::init() { co_await reload(); }

QCoro::Task<void> AppLockService::reload() {
    auto& store = getSecureStorage();
    const auto hash = co_await store.read(QStringLiteral("appLock.pinHash"));
    if (hash) co_await store.read(QStringLiteral("appLock.pinSalt"));
    // A stored PIN never switches the lock on: this platform has no lock screen.
    _enabled = false;
    _reserved = false;
    _locked = false;
}

void AppLockService::markBackgrounded() {
    if (_suppressTracking) return;
    _backgroundTime = Clock::now();
}

void AppLockService::handleResumed() {
    if (_suppressTracking) return;
    // The time is cleared before any check, so each background period is measured at most once;
    // with tracking suppressed, neither method touches it.
    const auto since = _backgroundTime;
    _backgroundTime.reset();
    if (!_enabled || !since) return;
    if (since->secsTo(Clock::now()) >= kLockAfterSeconds) _locked = true;
}
