#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Auth;
class HttpCancelHandle;
class QTimer;
class RPC_Remote_Service;
enum class AppLifecycleState;

// Where a queued enrollment stands. Every state after `checking` is final.
enum class EnrollmentSetupState {
    waiting,
    checking,
    added,
    shared,
    otherOwner,
    notRegistered,
    failed,
    expired
};

// One queued enrollment as the screens show it.
struct EnrollmentSetup {
    QString mid;
    QString name;
    EnrollmentSetupState state = EnrollmentSetupState::waiting;
    bool operator==(const EnrollmentSetup&) const = default;
};

// The queue of modules waiting to be added to the signed-in account through the cloud. A module's
// claim code, read from the module over the local link, is queued here; a pass asks the backend
// for the module's enrollment status and claims it while it is unclaimed. Failed requests are tried
// again after 15, 30, 60, 120 and then every 300 s, for at most an hour after queuing; a retry (the
// user's, the app's return to the foreground, or the backend socket turning connected) makes every
// waiting entry due at once. Cloud requests run only while the app is in the foreground, the queue's
// session is signed in and cloud calls are allowed; a change of session empties the queue.
//
// Open entries live in the secure store ("pending_device_enrollment_v1") for the session's user and
// the backend address, so they survive a restart; final entries are kept in memory only.
class PendingEnrollmentService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingEnrollmentService)

public:
    static constexpr int kClaimCodeLength = 10;
    static constexpr int kMaxOpenEntries = 10;
    static constexpr std::chrono::seconds kEntryLifetime{3600};
    static constexpr int kStorageReadLimitMs = 5000;
    static constexpr int kStorageRetryMs = 30000;
    static inline const QString kStoreKey = QStringLiteral("pending_device_enrollment_v1");

    // `serverUrl` is the backend address at start-up: the queue asks the cloud only while the address
    // stays the same and the app mode (DemoModeService) allows cloud calls.
    PendingEnrollmentService(Auth& auth, RPC_Remote_Service& rpc, QString serverUrl);
    ~PendingEnrollmentService() override;

    // Binds the current session, loads the stored queue and runs a pass.
    QCoro::Task<void> init();
    const QString& serverUrl() const { return _serverUrl; }

    // Queues the module's claim code for `session` (replacing its earlier entry), stores it and runs a
    // pass. Fails with StateError "Account setup unavailable" unless the queue is loaded and the
    // session is the current, valid one while cloud calls are allowed; std::invalid_argument "Invalid
    // enrollment" for an empty module id or a claim code that is not 10 characters long; StateError
    // "Too many pending setups" for an eleventh open entry and "Could not save account setup" when the
    // entry could not be stored.
    QCoro::Task<void> enqueue(QString claimCode, QString mid, QString name, uint64_t session);
    // Removes the module's entry and forgets its claim code.
    QCoro::Task<void> cancel(QString mid);
    // Makes every open entry due now and runs a pass, or one more after the pass that runs.
    void retry();
    // One pass: expires old entries, then attempts every open entry that is due, one at a time.
    QCoro::Task<void> process();
    // Empties the queue and the stored entry; with `signingOut` nothing is queued until the session
    // changes.
    QCoro::Task<void> clear(bool signingOut = false);
    // Only "resumed" is the foreground; every other state cancels running requests.
    void didChangeAppLifecycleState(AppLifecycleState state);
    void onClose();

    // The entries in queue order.
    const std::vector<EnrollmentSetup>& setups() const { return _published; }
    bool storageFailed() const { return _storageFailed; }
    // The wait before the next attempt after `failures` retryable failures (1 or more).
    static std::chrono::seconds backoffAfter(int failures);
    // Whether a failed cloud request is worth trying again: time-outs, connection errors, HTTP 408,
    // 429 and 5xx, and cloud error codes 408, 429, -32603 and 500 to 599.
    static bool isRetryableEnrollmentFailure(const std::exception_ptr& error);

Q_SIGNALS:
    void setupsChanged();
    void storageFailedChanged(bool failed);
    // A load of the stored queue ended (concurrent loaders wait for it).
    void loadFinished();

private:
    struct Entry {
        QString mid;
        QString name;
        std::optional<QString> claimCode;  // none once the entry is final
        QDateTime createdAt;
        QDateTime expiresAt;
        EnrollmentSetupState state = EnrollmentSetupState::waiting;
        std::optional<QDateTime> retryAt;
        int attempts = 0;
        bool approved = false;
        int64_t serial = 0;
    };

    Entry* _find(const QString& mid);
    bool _isCurrent(const QString& mid, int64_t serial, int generation, uint64_t session) const;
    bool _sessionUsable() const;
    bool _available() const;
    // The last lifecycle report was "resumed" and the app's foreground flag is set.
    bool _foreground() const;
    QCoro::Task<void> _load();
    QCoro::Task<bool> _save();
    QCoro::Task<void> _attempt(QString mid, int64_t serial);
    void _finish(Entry& entry, EnrollmentSetupState state);
    void _setStorageFailed(bool failed);
    void _publish();
    void _schedule();
    void _cancelInFlight();
    void _onUserChanged();

    Auth& _auth;
    RPC_Remote_Service& _rpc;
    QString _serverUrl;
    std::vector<Entry> _entries;
    std::map<QString, std::shared_ptr<HttpCancelHandle>> _inFlight;
    std::vector<EnrollmentSetup> _published;
    QTimer* _passTimer;
    uint64_t _boundSession = 0;
    int64_t _nextSerial = 0;
    int _generation = 0;
    bool _storageFailed = false;
    bool _loaded = false;
    bool _loading = false;
    bool _processing = false;
    bool _rerunRequested = false;
    bool _resumed = true;
    bool _closed = false;
    bool _signingOut = false;
};
