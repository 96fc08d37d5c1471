#pragma once

#include <QCoroTask>
#include <QObject>

#include "utils/ClockTimer.h"

class Auth;
class BackendService;
class HomeLocationsPrefsDao;

// Keeps the account's home locations in step with the backend. A local change marks the account's
// copy as pending; while it is pending a pass pushes the synced part and takes the backend's answer,
// otherwise it pulls the backend's copy. An answer is stored only when the synced part and the
// pending flag are still what they were when the request left; otherwise the pass runs again. Passes
// run one at a time, 800 ms after the last change, at once on a change of user, and a failed push is
// tried again after 30 s. Quiet in demo and offline mode and without a signed-in user.
class HomeLocationsSyncService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationsSyncService)

public:
    HomeLocationsSyncService(Auth& auth, BackendService& backend, HomeLocationsPrefsDao& dao);

    QCoro::Task<void> init();
    // A pass after 800 ms, or at once; a new request replaces the waiting one.
    void scheduleSync(bool immediate = false);
    // Runs passes until no further one is asked for; a running call makes one more pass run after it.
    QCoro::Task<void> syncNow();
    // Stops following changes.
    void onClose();

    static constexpr int kDebounceMs = 800;
    static constexpr int kPushRetryMs = 30000;

Q_SIGNALS:
    void passFinished();

private:
    QCoro::Task<void> _syncOnce();

    Auth& _auth;
    BackendService& _backend;
    HomeLocationsPrefsDao& _dao;
    ClockTimer _timer;  // on the program's clock
    bool _running = false;
    bool _rerun = false;
    bool _closed = false;
};
