/*
 * Runs sync passes for the signed-in account's home location settings, driven by a single-shot
 * timer. scheduleSync restarts the timer, and its timeout spawns syncNow, which runs one pass at a
 * time using _running and _rerun. Each _syncOnce pushes when a sync is pending and pulls
 * otherwise. It applies the answer only if the fingerprint taken before the request still matches.
 */
#include "account/HomeLocationsSyncService.h"

#include "account/Auth.h"
#include "account/BackendService.h"
#include "account/DemoModeService.h"
#include "daos/HomeLocationsPrefs.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

HomeLocationsSyncService::HomeLocationsSyncService(Auth& auth, BackendService& backend,
                                                   HomeLocationsPrefsDao& dao)
    : _auth(auth), _backend(backend), _dao(dao) {
    _timer.setSingleShot(true);
    connect(&_timer, &ClockTimer::timeout, this, [this] { spawn(syncNow()); });
}

QCoro::Task<void> HomeLocationsSyncService::init() {
    // Local edits wait kDebounceMs, so a burst of changes gives one pass; a user change syncs at
    // once.
    connect(&_dao, &HomeLocationsPrefsDao::syncedPartChanged, this, [this] { scheduleSync(false); });
    connect(&_auth, &Auth::userChanges, this, [this] { scheduleSync(true); });
    scheduleSync(true);
    co_return;
}

void HomeLocationsSyncService::onClose() {
    // Set before the timer stops, so neither scheduleSync nor the push retry in _syncOnce can
    // restart it afterwards.
    _closed = true;
    _timer.stop();
    disconnect(&_dao, nullptr, this, nullptr);
    disconnect(&_auth, nullptr, this, nullptr);
}

void HomeLocationsSyncService::scheduleSync(bool immediate) {
    if (_closed) return;
    _timer.start(std::chrono::milliseconds(immediate ? 0 : kDebounceMs));
}

QCoro::Task<void> HomeLocationsSyncService::syncNow() {
    // A call during a pass only asks for one more loop, which the running call performs.
    if (_running) {
        _rerun = true;
        co_return;
    }
    _running = true;
    std::exception_ptr failure;
    do {
        _rerun = false;
        try {
            QCoro::Task<void> pass = _syncOnce();
            co_await std::move(pass);
        } catch (...) {
            failure = std::current_exception();
        }
    } while (_rerun && !failure);
    _running = false;
    Q_EMIT passFinished();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> HomeLocationsSyncService::_syncOnce() {
    const auto& user = _auth.currentUser();
    const QString account = user ? user->id() : QString();
    // Without an account, or in a mode that blocks remote calls, the pass ends quietly and no
    // retry is armed.
    if (account.isEmpty()) co_return;
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    if (demo && demo->shouldBlockRemoteCalls()) co_return;

    // Read outside the try, so a failure here reaches syncNow instead of being logged and retried.
    QCoro::Task<bool> reading = _dao.hasPendingSync(account);
    const bool pending = co_await std::move(reading);
    try {
        QCoro::Task<HomeLocationsPrefs> loading = _dao.getForUser(account);
        const HomeLocationsPrefs prefs = co_await std::move(loading);
        const QString fingerprint = HomeLocationsPrefsDao::syncedFingerprint(prefs);
        UserLocationsSettingsResponse answer;
        if (pending) {
            QCoro::Task<UserLocationsSettingsResponse> pushing =
                _backend.putUserLocationSettings(prefs.normalized().toSyncedMap());
            answer = co_await std::move(pushing);
        } else {
            QCoro::Task<UserLocationsSettingsResponse> pulling = _backend.getUserLocationSettings();
            answer = co_await std::move(pulling);
        }
        QCoro::Task<std::optional<bool>> applying =
            _dao.applySyncedSettingsIfUnchanged(account, answer.settings, fingerprint, pending);
        const std::optional<bool> changed = co_await std::move(applying);
        if (!changed) {
            _rerun = true;  // a local change came in while the request was out
        } else if (*changed) {
            const auto& now = _auth.currentUser();
            // Refreshes only if the same user is still signed in after the awaits.
            if (now && now->id() == account) RefreshNotifier::notify();
        }
    } catch (...) {
        // Errors from loading, the request or applying are logged. Only a failed push is retried
        // after kPushRetryMs; a failed pull waits for the next change.
        LogA::w(QStringLiteral("Location settings sync deferred: ") +
                describeError(std::current_exception()));
        if (pending && !_closed) _timer.start(std::chrono::milliseconds(kPushRetryMs));
    }
}
