#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Auth;
class QTimer;
class RPC_Remote_Service;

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
// user's, or the backend socket turning connected, which start-up wires to `retry`) makes every
// waiting entry due at once. Passes run only while the app is in the foreground, a user is signed
// in and cloud calls are allowed; a change of the signed-in user empties the queue.
//
// The queue lives in memory: it does not survive a restart of the program.
class PendingEnrollmentService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingEnrollmentService)

public:
    using RemoteAllowed = std::function<bool()>;

    static constexpr int kClaimCodeLength = 10;
    static constexpr int kMaxOpenEntries = 10;
    static constexpr std::chrono::seconds kEntryLifetime{3600};

    PendingEnrollmentService(Auth& auth, RemoteAllowed remoteAllowed, RPC_Remote_Service* rpc,
                             QString backendBaseUrl);
    ~PendingEnrollmentService() override;

    // Binds the queue to the signed-in user and runs a first pass.
    QCoro::Task<void> init();
    bool remoteAllowed() const { return _remoteAllowed && _remoteAllowed(); }
    const QString& backendBaseUrl() const { return _backendBaseUrl; }

    // Queues the module's claim code (replacing its earlier entry) and runs a pass. Fails with
    // StateError "Account setup unavailable" without a signed-in user or while cloud calls are not
    // allowed, std::invalid_argument "Invalid enrollment" for an empty module id or a claim code
    // that is not 10 characters long, and StateError "Too many pending setups" for an eleventh open
    // entry.
    QCoro::Task<void> enqueue(QString claimCode, QString mid, QString name);
    // Removes the module's entry and forgets its claim code.
    void cancel(const QString& mid);
    // Makes every open entry due now and runs a pass, or one more after the pass that runs.
    void retry();
    // One pass: expires old entries, then attempts every open entry that is due, one at a time.
    QCoro::Task<void> process();

    // The entries in queue order.
    const std::vector<EnrollmentSetup>& setups() const { return _published; }
    // The wait before the next attempt after `failures` retryable failures (1 or more).
    static std::chrono::seconds backoffAfter(int failures);
    // The account form of a module id: trimmed, a leading "tavik-" in any case removed, upper case.
    static QString normalizedMid(const QString& mid);

Q_SIGNALS:
    void setupsChanged();

private:
    struct Entry {
        int64_t serial = 0;
        QString mid;
        QString name;
        std::optional<QString> claimCode;  // none once the entry is final
        QDateTime createdAt;
        QDateTime expiresAt;
        EnrollmentSetupState state = EnrollmentSetupState::waiting;
        std::optional<QDateTime> retryAt;
        int attempts = 0;
    };

    Entry* _find(const QString& mid);
    Entry* _current(const QString& mid, int64_t serial);
    bool _mayRun() const;
    QCoro::Task<void> _attempt(QString mid, int64_t serial);
    void _finish(Entry& entry, EnrollmentSetupState state);
    void _expire();
    void _publish();
    void _schedule();
    void _onUserChanged();

    Auth& _auth;
    RemoteAllowed _remoteAllowed;
    RPC_Remote_Service* _rpc;
    QString _backendBaseUrl;
    std::vector<Entry> _entries;
    std::vector<EnrollmentSetup> _published;
    QTimer* _passTimer;
    QString _boundUser;
    int64_t _nextSerial = 0;
    int _generation = 0;
    bool _processing = false;
    bool _rerunRequested = false;
};
