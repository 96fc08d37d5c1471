#include "account/HomeLocationsSyncService.h"

#include <QUrl>
#include <stdexcept>

#include "account/Auth.h"
#include "account/BackendService.h"
#include "account/DemoModeService.h"
#include "api/HttpClient.h"
#include "daos/HomeLocationsPrefs.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "shell/StorageService.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {
QUrl locationsUrl() { return QUrl(get_server_url() + QStringLiteral("/user/settings/locations")); }

// The "settings" object of an answer, or the answer itself when it has none.
Json settingsOf(const HttpResponse& r) {
    if (!r.error.isEmpty()) throw std::runtime_error(r.error.toStdString());
    if (!r.ok()) throw std::runtime_error("HTTP " + std::to_string(r.status));
    const Json j = json::parsePeer(r.body, QStringLiteral("the backend's location settings"));
    if (!j.is_object()) throw std::runtime_error("Invalid location settings response");
    if (j.contains("settings") && j["settings"].is_object()) return j["settings"];
    return j;
}
}  // namespace

HomeLocationsSyncService::HomeLocationsSyncService(Auth& auth, BackendService& backend,
                                                   HomeLocationsPrefsDao& dao)
    : _auth(auth), _backend(backend), _dao(dao) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { spawn(syncNow()); });
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, [this] { scheduleSync(true); });
}

QCoro::Task<void> HomeLocationsSyncService::init() {
    _dao.setChangeCallback([this](bool immediate) { scheduleSync(immediate); });
    connect(&_auth, &Auth::userChanges, this, [this] { scheduleSync(true); });
    scheduleSync(true);
    co_return;
}

void HomeLocationsSyncService::scheduleSync(bool immediate) {
    _timer.stop();
    _timer.start(immediate ? 0 : kDebounceMs);
}

QCoro::Task<void> HomeLocationsSyncService::syncNow() {
    if (_running) {
        _again = true;
        co_return;
    }
    _running = true;
    std::exception_ptr failure;
    do {
        _again = false;
        bool pendingWasSet = false;
        try {
            QCoro::Task<std::optional<bool>> pass = runPass(&pendingWasSet);
            const std::optional<bool> result = co_await std::move(pass);
            if (!result) _again = true;
        } catch (...) {
            failure = std::current_exception();
            LogA::w(QStringLiteral("Location settings sync deferred: ") + describeError(failure));
            if (pendingWasSet) _retryTimer.start(kPushRetryMs);
        }
    } while (_again && !failure);
    _running = false;
    Q_EMIT passFinished();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<std::optional<bool>> HomeLocationsSyncService::runPass(bool* pendingWasSet) {
    const auto& user = _auth.currentUser();
    const QString account = user ? user->id() : QString();
    auto* demo = Registry::I().tryGet<DemoModeService>();
    if (account.isEmpty() || (demo && demo->shouldBlockRemoteCalls())) co_return false;

    const bool pending = co_await _dao.hasPendingSync(account);
    *pendingWasSet = pending;
    const HomeLocationsPrefs prefs = co_await _dao.getForUser(account);
    const QString fingerprint = HomeLocationsPrefsDao::syncedFingerprint(prefs);
    HttpResponse r;
    if (pending) {
        const Json body = prefs.normalized().toSyncedMap();
        r = co_await _backend.http().sendJson("PUT", locationsUrl(), body);
    } else {
        r = co_await _backend.http().send("GET", locationsUrl());
    }
    const Json settings = settingsOf(r);
    const std::optional<bool> applied =
        co_await _dao.applySyncedSettingsIfUnchanged(account, settings, fingerprint, pending);
    if (applied && *applied) {
        const auto& now = _auth.currentUser();
        if (now && now->id() == account) RefreshNotifier::notify();
    }
    co_return applied;
}
