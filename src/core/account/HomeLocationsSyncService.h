#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <optional>

class Auth;
class BackendService;
class HomeLocationsPrefsDao;

// Keeps the account's home locations in step with the backend: local changes are pushed after a short
// debounce, the account's copy is pulled otherwise. Passes run one at a time.
class HomeLocationsSyncService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationsSyncService)

public:
    HomeLocationsSyncService(Auth& auth, BackendService& backend, HomeLocationsPrefsDao& dao);

    QCoro::Task<void> init();
    // A pass after 800 ms, or at once; calls within the wait give one pass.
    void scheduleSync(bool immediate = false);
    QCoro::Task<void> syncNow();

    static constexpr int kDebounceMs = 800;
    static constexpr int kPushRetryMs = 30000;

Q_SIGNALS:
    void passFinished();

private:
    // Runs one pass; returns none when the pass was skipped and should run again.
    QCoro::Task<std::optional<bool>> runPass(bool* pendingWasSet);

    Auth& _auth;
    BackendService& _backend;
    HomeLocationsPrefsDao& _dao;
    QTimer _timer;
    QTimer _retryTimer;
    bool _running = false;
    bool _again = false;
};
