/*
 * Drives the account-setup view for one module. ModuleAccountSetupOps reads enrollment credentials
 * over a MID-verified local route, asks the remote service for the status, runs the legacy
 * migration and queues claims, all tied to the session and server captured when it is built.
 * AccountSetupController runs these steps in _run() and maps the outcome to a view state announced
 * through changed(). A generation counter, raised by each run, suspend() and dispose(), lets an
 * awaiting run see that it has been overtaken. Failures lead to a lockout, a timed retry with
 * backoff and Retry-After, or a final state.
 */
#include "enroll/AccountSetupController.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "api/HttpClient.h"
#include "enroll/PendingEnrollmentService.h"
#include "link/LocalRouteVerifier.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/StorageService.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/LogA.h"

namespace {

uint64_t currentSession() {
    const auto* auth = Registry::I().tryGet<Auth>();
    // 0 without an Auth service, which isActive() never treats as active.
    return auth ? auth->sessionId() : 0;
}

void requireCurrent(const std::function<bool()>& stillCurrent) {
    // An empty callback counts as not current, so the migration throws at its first check.
    if (!stillCurrent || !stillCurrent()) throw StateError("Cloud upgrade session ended");
}

}  // namespace

ModuleAccountSetupOps::ModuleAccountSetupOps(QString mid, QString name)
    : _mid(std::move(mid)),
      _name(std::move(name)),
      _session(currentSession()),
      _serverUrl(get_server_url()) {}

bool ModuleAccountSetupOps::isActive() const {
    const auto* mode = Registry::I().tryGet<DemoModeService>();
    // Also inactive while the page is hidden, while the app is in the background, or in any app
    // mode other than normal.
    return _pageShown && appInForeground() && _session != 0 && currentSession() == _session &&
           get_server_url() == _serverUrl && !(mode && mode->appMode() != AppMode::normal);
}

bool ModuleAccountSetupOps::hasLocalRoute() const {
    const LocalRouteVerifier* hub = LocalRouteVerifier::current();
    return hub && hub->verifiedLocalIpFor(_mid).has_value();
}

RestService ModuleAccountSetupOps::_local() const {
    const LocalRouteVerifier* hub = LocalRouteVerifier::current();
    const std::optional<QString> ip = hub ? hub->verifiedLocalIpFor(_mid) : std::nullopt;
    // Only an IP verified for this MID is used; without one the step throws instead of trying
    // another address.
    if (!ip) throw StateError(("No MID-verified local route is available for " + _mid).toStdString());
    return RestService(*ip, _mid, _name);
}

QCoro::Task<DeviceEnrollmentCredentials> ModuleAccountSetupOps::readCredentials() {
    RestService local = _local();
    QCoro::Task<DeviceEnrollmentCredentials> reading = local.jrpc_enrollment_get();
    co_return co_await std::move(reading);
}

QCoro::Task<AccountSetupStatus> ModuleAccountSetupOps::readStatus(DeviceEnrollmentCredentials credentials) {
    QCoro::Task<AccountSetupStatus> asking =
        Registry::I().get<RPC_Remote_Service>().accountSetupStatus(_mid, credentials.claim, _session);
    co_return co_await std::move(asking);
}

QCoro::Task<void> ModuleAccountSetupOps::migrateLegacy(DeviceEnrollmentCredentials credentials,
                                                       std::function<bool()> stillCurrent) {
    QCoro::Task<void> migrating =
        migrateLegacyCloudDevice(credentials, std::move(stillCurrent), _local(), _mid,
                                 &Registry::I().get<RPC_Remote_Service>(), _session);
    co_await std::move(migrating);
}

QCoro::Task<void> ModuleAccountSetupOps::enqueue(DeviceEnrollmentCredentials credentials) {
    QCoro::Task<void> queuing =
        Registry::I().get<PendingEnrollmentService>().enqueue(credentials.claim, _mid, _name, _session);
    co_await std::move(queuing);
}

QCoro::Task<void> migrateLegacyCloudDevice(DeviceEnrollmentCredentials credentials,
                                           std::function<bool()> stillCurrent, RestService local, QString mid,
                                           RPC_Remote_Service* rpc, std::optional<uint64_t> session) {
    // A check follows each await so an overtaken run stops before its next local or remote step;
    // the last one makes a run overtaken during completion fail too.
    requireCurrent(stillCurrent);
    QCoro::Task<QString> tokenRead = local.legacyMigrationToken();
    const QString legacyToken = co_await std::move(tokenRead);
    requireCurrent(stillCurrent);
    QCoro::Task<LegacyMigrationChallenge> beginning =
        rpc->beginLegacyMigration(mid, credentials.pbkey, credentials.claim, legacyToken, session);
    const LegacyMigrationChallenge challenge = co_await std::move(beginning);
    requireCurrent(stillCurrent);
    QCoro::Task<QString> signing = local.signLegacyMigration(challenge.message);
    const QString signature = co_await std::move(signing);
    requireCurrent(stillCurrent);
    QCoro::Task<void> completing =
        rpc->completeLegacyMigration(mid, challenge.challengeId, signature, session);
    co_await std::move(completing);
    requireCurrent(stillCurrent);
}

AccountSetupController::AccountSetupController(std::unique_ptr<AccountSetupOps> ops, QObject* parent)
    : QObject(parent), _ops(std::move(ops)) {
    // Parented to the controller so it goes with it; single-shot because each failure schedules
    // its own retry.
    _retryTimer.setParent(this);
    _retryTimer.setObjectName(QStringLiteral("accountSetupRetry"));
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, [this] {
        const int generation = _generation;
        // The retry starts a new _run() only while the controller is still active.
        if (_runCurrent(generation)) spawn(_run());
    });
}

AccountSetupController::~AccountSetupController() = default;

std::optional<std::chrono::seconds> AccountSetupController::retryAfterOf(const std::exception_ptr& error) {
    std::optional<QString> hint;
    try {
        // Rethrowing is how the exception's type is inspected; any other type leaves no hint.
        std::rethrow_exception(error);
    } catch (const HttpRequestError& e) {
        hint = e.retryAfter();
    } catch (const EnrollmentRpcException& e) {
        hint = e.retryAfter();
    } catch (...) {
    }
    if (!hint) return std::nullopt;
    // A peer's wait is taken up to one day: longer ones (or numbers past any timer) would leave the
    // retry timer unable to fire and every later check blocked.
    const auto bounded = [](qint64 seconds) {
        return std::chrono::seconds(std::clamp<qint64>(seconds, 0, kMaxRetryAfter.count()));
    };
    const QString text = hint->trimmed();
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    // " 120 " trims to 120 and waits 120 s; "-5" clamps to 0.
    if (ok) return bounded(seconds);
    // Digits past the 64-bit range are still "a very long wait".
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // "99999999999999999999" fails toLongLong but is all digits, so it counts as the longest wait.
    if (digits.match(text).hasMatch()) return bounded(kMaxRetryAfter.count());
    // HTTP dates are in GMT: "Sun, 06 Nov 1994 08:49:37 GMT", or the older "Sunday, 06-Nov-94 08:49:37 GMT"
    // and "Sun Nov  6 08:49:37 1994".
    const QString bare = text.endsWith(QLatin1String(" GMT")) ? text.chopped(4) : text;
    const QLocale c = QLocale::c();
    QDateTime at = c.toDateTime(bare, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!at.isValid()) {
        at = c.toDateTime(bare, QStringLiteral("dddd, dd-MMM-yy HH:mm:ss"));
        // A two-digit year read as before 1970, such as 1915, moves a century on to 2015.
        if (at.isValid() && at.date().year() < 1970) at = at.addYears(100);  // two-digit years
    }
    // simplified() collapses the padded "Nov  6" to one space so the single "d" field matches.
    if (!at.isValid()) at = c.toDateTime(bare.simplified(), QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
    if (!at.isValid()) return std::nullopt;
    // The text was in GMT, so the parsed clock time is relabelled as UTC without shifting it.
    at.setTimeSpec(Qt::UTC);
    // A date already past gives a negative span, clamped to 0.
    return bounded(Clock::now().secsTo(at));
}

bool AccountSetupController::_active() const { return !_disposed && _ops->isActive(); }

bool AccountSetupController::_runCurrent(int generation) const {
    // A run is current only while the controller is active and no later run, suspend() or
    // dispose() has raised the generation since it began.
    return _active() && generation == _generation;
}

void AccountSetupController::_show(AccountSetupViewState state) {
    _state = state;
    Q_EMIT changed();
}

QCoro::Task<void> AccountSetupController::check(std::optional<DeviceEnrollmentCredentials> credentials,
                                                bool force) {
    // Nothing runs while pending, even when forced; without force, a result younger than kFreshFor
    // or a scheduled retry also skips the check.
    if (!_active() || _busy || _state == AccountSetupViewState::pending) co_return;
    if (!force) {
        const bool fresh = _lastResult && _lastResult->secsTo(Clock::now()) < kFreshFor.count();
        if (fresh || _retryTimer.isActive()) co_return;
    }
    // An explicit check restarts the backoff at the first delay and cancels a scheduled retry.
    _retryCount = 0;
    _retryTimer.stop();
    QCoro::Task<void> running = _run(false, std::move(credentials));
    co_await std::move(running);
}

QCoro::Task<void> AccountSetupController::addToAccount() {
    // A claim can start only from the unclaimed state.
    if (!_active() || _busy || _state != AccountSetupViewState::unclaimed) co_return;
    _retryCount = 0;
    QCoro::Task<void> running = _run(true);
    co_await std::move(running);
}

void AccountSetupController::suspend() {
    // Raising the generation makes any run in flight see itself as stale after its next await.
    ++_generation;
    _retryTimer.stop();
    // Cleared here because a stale run leaves `_busy` alone when it ends.
    _busy = false;
    // Only the passing states become unavailable; a settled result such as owned stays on screen.
    if (_state == AccountSetupViewState::checking || _state == AccountSetupViewState::upgrading ||
        _state == AccountSetupViewState::retrying)
        _show(AccountSetupViewState::unavailable);
}

void AccountSetupController::showEnrollment(EnrollmentSetupState state) {
    suspend();
    // Cleared so a later check is not skipped as fresh, except for added and shared, which count
    // as a new result.
    _lastResult.reset();
    switch (state) {
        case EnrollmentSetupState::waiting:
        case EnrollmentSetupState::checking:
            _show(AccountSetupViewState::pending);
            break;
        case EnrollmentSetupState::added:
            _lastResult = Clock::now();
            _show(AccountSetupViewState::owned);
            break;
        case EnrollmentSetupState::shared:
            _lastResult = Clock::now();
            _show(AccountSetupViewState::shared);
            break;
        case EnrollmentSetupState::otherOwner:
            _show(AccountSetupViewState::otherOwner);
            break;
        case EnrollmentSetupState::notRegistered:
            _show(AccountSetupViewState::supportRequired);
            break;
        case EnrollmentSetupState::failed:
        case EnrollmentSetupState::expired:
            _show(AccountSetupViewState::unavailable);
            break;
    }
}

void AccountSetupController::pendingCancelled() {
    suspend();
    _lastResult.reset();
    _show(AccountSetupViewState::unavailable);
}

void AccountSetupController::dispose() {
    // Changes no view state and emits nothing; a run still awaiting finds the generation changed
    // and leaves `_busy` alone.
    _disposed = true;
    ++_generation;
    _retryTimer.stop();
}

QCoro::Task<void> AccountSetupController::_run(bool claimRequested,
                                               std::optional<DeviceEnrollmentCredentials> given) {
    // `_busy` prevents overlapping runs; it is set only after the route check, so showing
    // localRequired needs no cleanup.
    if (!_active() || _busy) co_return;
    if (!_ops->hasLocalRoute()) {
        _show(AccountSetupViewState::localRequired);
        co_return;
    }
    const int generation = ++_generation;
    _busy = true;
    // A run that fails or is overtaken leaves no fresh result that would make check() skip.
    _lastResult.reset();
    _show(AccountSetupViewState::checking);
    bool migrating = false;
    std::exception_ptr failure;
    try {
        DeviceEnrollmentCredentials credentials;
        bool current = true;
        // Given credentials skip the local read, so no currency check is needed at this step.
        if (given) {
            credentials = *given;
        } else {
            QCoro::Task<DeviceEnrollmentCredentials> reading = _ops->readCredentials();
            credentials = co_await std::move(reading);
            current = _runCurrent(generation);
        }
        std::optional<AccountSetupStatus> status;
        if (current) {
            QCoro::Task<AccountSetupStatus> asking = _ops->readStatus(credentials);
            status = co_await std::move(asking);
            current = _runCurrent(generation);
        }
        // `status` always holds a value here when `current` is true, since it is set in the branch
        // above.
        if (current && status->legacy == LegacyMigrationState::required) {
            _show(AccountSetupViewState::upgrading);
            migrating = true;
            QCoro::Task<void> upgrading =
                _ops->migrateLegacy(credentials, [this, generation] { return _runCurrent(generation); });
            co_await std::move(upgrading);
            current = _runCurrent(generation);
            if (current) {
                QCoro::Task<AccountSetupStatus> again = _ops->readStatus(credentials);
                status = co_await std::move(again);
                current = _runCurrent(generation);
            }
            // Still required after migrating is raised as a 409, which the failure path treats as
            // retryable because `migrating` is set.
            if (current && status->legacy == LegacyMigrationState::required)
                throw EnrollmentRpcException(409, std::nullopt);
        }
        if (current) {
            // A claim is queued only when the remote status confirms unclaimed; otherwise the
            // status is shown.
            if (claimRequested && status->enrollment &&
                status->enrollment->state == ModuleEnrollmentState::unclaimed) {
                QCoro::Task<void> queuing = _ops->enqueue(credentials);
                co_await std::move(queuing);
                // After the queueing, the view moves to pending only if this run is still current.
                if (_runCurrent(generation)) {
                    _show(AccountSetupViewState::pending);
                    _retryCount = 0;
                }
            } else {
                AccountSetupViewState next = AccountSetupViewState::supportRequired;
                // Legacy verdicts take precedence over the enrollment state; both unavailable and
                // notRegistered end in supportRequired.
                if (status->legacy == LegacyMigrationState::ownerRequired) {
                    next = AccountSetupViewState::ownerRequired;
                } else if (status->legacy == LegacyMigrationState::unavailable) {
                    next = AccountSetupViewState::supportRequired;
                } else if (status->enrollment) {
                    switch (status->enrollment->state) {
                        case ModuleEnrollmentState::ownedByYou:
                            next = AccountSetupViewState::owned;
                            break;
                        case ModuleEnrollmentState::sharedWithYou:
                            next = AccountSetupViewState::shared;
                            break;
                        case ModuleEnrollmentState::unclaimed:
                            next = AccountSetupViewState::unclaimed;
                            break;
                        case ModuleEnrollmentState::ownedByAnother:
                            next = AccountSetupViewState::otherOwner;
                            break;
                        case ModuleEnrollmentState::notRegistered:
                            next = AccountSetupViewState::supportRequired;
                            break;
                    }
                } else {
                    // A status with no blocking legacy verdict and no enrollment data is handled
                    // as a failure.
                    throw FormatError("Missing account status");
                }
                _lastResult = Clock::now();
                _show(next);
                _retryCount = 0;
            }
        }
    } catch (...) {
        // Every exception is captured so the failure handling and the `_busy` reset below always
        // run.
        failure = std::current_exception();
    }
    // Failures of stale or disposed runs are dropped without changing the view.
    if (failure && !_disposed && generation == _generation && _active()) {
        LogA::w(QStringLiteral("[AccountSetup] check failed: ") + describeError(failure));
        bool retryable = PendingEnrollmentService::isRetryableEnrollmentFailure(failure);
        bool localUnauthorized = false;
        try {
            std::rethrow_exception(failure);
        } catch (const EnrollmentRpcException& e) {
            // A 409 raised during migration is retryable even when the general rule says
            // otherwise.
            if (migrating && e.code() == 409) retryable = true;
        } catch (const HttpRequestError& e) {
            // A 401 from a plain-http URL shows locked instead of a retry.
            localUnauthorized = e.statusCode() == 401 && e.url().scheme() == QLatin1String("http");
        } catch (...) {
        }
        // A lost local route is checked first, so it takes precedence over every other kind of
        // failure.
        if (!_ops->hasLocalRoute()) {
            _show(AccountSetupViewState::localRequired);
        } else if (localUnauthorized) {
            _show(AccountSetupViewState::locked);
        } else if (retryable && _retryCount < static_cast<int>(kRetryDelays.size())) {
            std::chrono::seconds delay = kRetryDelays[static_cast<size_t>(_retryCount)];
            ++_retryCount;
            const auto hint = retryAfterOf(failure);
            if (hint && *hint > delay) delay = *hint;
            _show(AccountSetupViewState::retrying);
            _retryTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
        } else {
            // A plain check that fails without a retry shows supportRequired; used-up retries or a
            // failed claim show unavailable.
            _show(retryable || claimRequested ? AccountSetupViewState::unavailable
                                              : AccountSetupViewState::supportRequired);
        }
    }
    // Only the latest live run clears `_busy` and emits, so a stale run cannot clear the flag of
    // the run that replaced it.
    if (!_disposed && generation == _generation) {
        _busy = false;
        Q_EMIT changed();
    }
}
