#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "link/RestService.h"

struct AccountSetupStatus;
class RPC_Remote_Service;
enum class EnrollmentSetupState;

// How one module stands with the signed-in account, as its cloud settings page shows it. The order
// is the order of the page's status texts.
enum class AccountSetupViewState {
    checking,
    upgrading,
    retrying,
    owned,
    shared,
    unclaimed,
    otherOwner,
    ownerRequired,
    supportRequired,
    localRequired,
    locked,
    unavailable,
    pending
};

// What the controller needs of its page, bound to one module, the session and the backend address
// the page was opened with.
class AccountSetupOps {
public:
    virtual ~AccountSetupOps() = default;
    // The page is shown and current, the app in the foreground, and the session, backend address and
    // normal app mode unchanged.
    virtual bool isActive() const = 0;
    // The hub has a verified local address of the module.
    virtual bool hasLocalRoute() const = 0;
    virtual QCoro::Task<DeviceEnrollmentCredentials> readCredentials() = 0;
    virtual QCoro::Task<AccountSetupStatus> readStatus(DeviceEnrollmentCredentials credentials) = 0;
    virtual QCoro::Task<void> migrateLegacy(DeviceEnrollmentCredentials credentials,
                                            std::function<bool()> stillCurrent) = 0;
    virtual QCoro::Task<void> enqueue(DeviceEnrollmentCredentials credentials) = 0;
};

// The program's operations for one module: credentials and the legacy upgrade over the module's
// verified local endpoint, the status through the cloud client, the claim through the enrollment
// queue, all for the session and backend address current when it is made.
class ModuleAccountSetupOps final : public AccountSetupOps {
public:
    ModuleAccountSetupOps(QString mid, QString name);

    // The page says whether it is shown and its route is the current one.
    void setPageShown(bool shown) { _pageShown = shown; }

    bool isActive() const override;
    bool hasLocalRoute() const override;
    QCoro::Task<DeviceEnrollmentCredentials> readCredentials() override;
    QCoro::Task<AccountSetupStatus> readStatus(DeviceEnrollmentCredentials credentials) override;
    QCoro::Task<void> migrateLegacy(DeviceEnrollmentCredentials credentials,
                                    std::function<bool()> stillCurrent) override;
    QCoro::Task<void> enqueue(DeviceEnrollmentCredentials credentials) override;

private:
    RestService _local() const;

    QString _mid;
    QString _name;
    uint64_t _session;
    QString _serverUrl;
    bool _pageShown = true;
};

// Moves a module still bound to the cloud by the legacy mechanism to account ownership: the module's
// legacy token, a challenge from the cloud, the module's signature of it, and the completion. Fails
// with StateError "Cloud upgrade session ended" as soon as `stillCurrent` answers false.
QCoro::Task<void> migrateLegacyCloudDevice(DeviceEnrollmentCredentials credentials,
                                           std::function<bool()> stillCurrent, RestService local, QString mid,
                                           RPC_Remote_Service* rpc, std::optional<uint64_t> session);

// Tells a module's cloud settings page how the module stands with the signed-in account, and adds an
// unclaimed module to it (through the enrollment queue) or upgrades a legacy one. Every run starts on
// the local link, so it needs a verified local road. Errors never leave the controller: each becomes
// a view state. Retryable failures are tried again after 3, 10 and 30 s (or the cloud's longer
// "retry-after"), then the module shows as unavailable.
class AccountSetupController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountSetupController)

public:
    explicit AccountSetupController(std::unique_ptr<AccountSetupOps> ops, QObject* parent = nullptr);
    ~AccountSetupController() override;

    AccountSetupViewState state() const { return _state; }
    bool busy() const { return _busy; }
    AccountSetupOps& ops() { return *_ops; }

    QCoro::Task<void> check(std::optional<DeviceEnrollmentCredentials> credentials = std::nullopt,
                            bool force = false);
    QCoro::Task<void> addToAccount();
    void suspend();
    void showEnrollment(EnrollmentSetupState state);
    void pendingCancelled();
    void dispose();

    static constexpr std::chrono::seconds kFreshFor{120};
    static constexpr std::array<std::chrono::seconds, 3> kRetryDelays{
        std::chrono::seconds(3), std::chrono::seconds(10), std::chrono::seconds(30)};
    // The longest wait a peer's "retry-after" can ask for; anything longer is taken as this.
    static constexpr std::chrono::seconds kMaxRetryAfter = std::chrono::hours(24);
    // The "retry-after" hint of an error: whole seconds (negative as 0) or an HTTP date, at most
    // kMaxRetryAfter; none when it is absent or does not parse.
    static std::optional<std::chrono::seconds> retryAfterOf(const std::exception_ptr& error);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> _run(bool claimRequested = false,
                           std::optional<DeviceEnrollmentCredentials> credentials = std::nullopt);
    bool _active() const;
    bool _runCurrent(int generation) const;
    void _show(AccountSetupViewState state);

    std::unique_ptr<AccountSetupOps> _ops;
    AccountSetupViewState _state = AccountSetupViewState::checking;
    bool _busy = false;
    std::optional<QDateTime> _lastResult;
    QTimer _retryTimer;
    int _retryCount = 0;
    int _generation = 0;
    bool _disposed = false;
};
