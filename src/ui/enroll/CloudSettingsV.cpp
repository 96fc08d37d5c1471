/*
 * Builds and runs a module's internet-connection page: a switch for remote access, an account
 * status line driven by an AccountSetupController, and a danger zone that deletes remote access. A
 * controller exists only while a session is signed in, the app is in normal mode, and the module
 * is protocol 1 with at least kLocalEnrollmentFirmware. _configureAccount replaces it whenever the
 * session, backend address, module or foreground state calls for it. Its operations are wrapped in
 * PageOps, which reports them inactive once the page is backgrounded, covered or reconfigured.
 * PageOps also counts calls, so a retired controller is deleted only after its last call returns.
 * Every state change ends in _rebuild.
 */
#include "enroll/CloudSettingsV.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "account/AccountWidgets.h"
#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "dialogs/SpecialModeDialog.h"
#include "enroll/AccountSetupController.h"
#include "enroll/AccountSetupStatusLine.h"
#include "enroll/PendingEnrollmentService.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/LocalAuthService.h"
#include "link/LocalRouteVerifier.h"
#include "module/ModuleDetailsV2.h"
#include "module/ModuleKit.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/RefreshNotifier.h"
#include "shell/ShellUtils.h"
#include "shell/StorageService.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"

// A controller's coroutines wait only on its operations. The page hands them a wrapper that counts
// the calls in flight, so that a controller the page has let go of is deleted only once none of its
// calls can resume into it.
struct AccountControllerLife {
    // Number of the controller's operation calls currently awaited; while it is positive the
    // controller must not be deleted.
    int inFlight = 0;
    // Set once the page lets the controller go; no deletion is scheduled before this.
    bool retired = false;
    // The controller to delete. It is cleared after deletion, so a second queued reap finds null
    // and does nothing.
    AccountSetupController* controller = nullptr;
};

namespace {

// Minimum firmware, compared with firmwareAtLeast, for which the page creates an account
// controller. _reviewAccount uses the same test to spot a missing controller.
const QString kLocalEnrollmentFirmware = QStringLiteral("4.03+101");

// Called both when the page retires the controller and when each Flight ends, so whichever happens
// last schedules the delete. Example: the page retires with two calls pending, and the count stays
// 2, so this returns. The first call ends (count 1), and this returns again. The second call ends
// (count 0), and the deletion is queued.
void reapWhenIdle(const std::shared_ptr<AccountControllerLife>& life) {
    if (!life->retired || life->inFlight > 0) return;
    // After the current step: the controller's continuation of its last call runs first. Queued like
    // the completions of requests, so that at shutdown it runs with them, before the services go.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [life] {
            // Checked again when the queued lambda runs. A call started in between raises inFlight
            // again. An earlier queued lambda may already have deleted the controller and nulled
            // the pointer, so two queued lambdas never delete twice.
            if (life->inFlight > 0 || !life->controller) return;
            delete life->controller;
            life->controller = nullptr;
        },
        Qt::QueuedConnection);
}

// Guard that counts one call in flight for as long as a PageOps coroutine frame lives, including
// after the inner task has finished and its result is handed back.
class Flight final {
public:
    explicit Flight(std::shared_ptr<AccountControllerLife> life) : _life(std::move(life)) {
        ++_life->inFlight;
    }
    ~Flight() {
        --_life->inFlight;
        // The count drops before the reap check, so the call that finishes last is the one that
        // triggers deletion.
        reapWhenIdle(_life);
    }
    Q_DISABLE_COPY_MOVE(Flight)

private:
    std::shared_ptr<AccountControllerLife> _life;
};

// The page's side of the controller's operations: current only while the page is current for the
// session and backend address it was configured for; the rest goes to the account side's operations.
class PageOps final : public AccountSetupOps {
public:
    // The PageOps owns the account side's ops. `current` is the page's predicate, bound to the
    // session and server the controller was made for.
    PageOps(std::unique_ptr<AccountSetupOps> inner, std::shared_ptr<AccountControllerLife> life,
            std::function<bool()> current)
        : _inner(std::move(inner)), _life(std::move(life)), _current(std::move(current)) {}

    // Activity needs both the page predicate and the inner ops; hasLocalRoute depends on the inner
    // ops alone.
    bool isActive() const override { return _current() && _inner->isActive(); }
    bool hasLocalRoute() const override { return _inner->hasLocalRoute(); }
    QCoro::Task<DeviceEnrollmentCredentials> readCredentials() override {
        // The Flight lives in this coroutine's frame, so the count stays raised until this
        // coroutine completes, not just until the inner task does.
        Flight flight(_life);
        QCoro::Task<DeviceEnrollmentCredentials> reading = _inner->readCredentials();
        co_return co_await std::move(reading);
    }
    QCoro::Task<AccountSetupStatus> readStatus(DeviceEnrollmentCredentials credentials) override {
        Flight flight(_life);
        QCoro::Task<AccountSetupStatus> asking = _inner->readStatus(std::move(credentials));
        co_return co_await std::move(asking);
    }
    QCoro::Task<void> migrateLegacy(DeviceEnrollmentCredentials credentials,
                                    std::function<bool()> stillCurrent) override {
        // The same guard applies to calls that return nothing; stillCurrent is passed through
        // unchanged.
        Flight flight(_life);
        QCoro::Task<void> migrating = _inner->migrateLegacy(std::move(credentials), std::move(stillCurrent));
        co_await std::move(migrating);
    }
    QCoro::Task<void> enqueue(DeviceEnrollmentCredentials credentials) override {
        Flight flight(_life);
        QCoro::Task<void> queuing = _inner->enqueue(std::move(credentials));
        co_await std::move(queuing);
    }

private:
    std::unique_ptr<AccountSetupOps> _inner;
    std::shared_ptr<AccountControllerLife> _life;
    std::function<bool()> _current;
};

// Null when no enrollment queue is registered; every caller checks for that.
PendingEnrollmentService* queue() { return Registry::I().tryGet<PendingEnrollmentService>(); }

// Turns on wrapping and returns the same label, so it can wrap a factory call inline.
QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

}  // namespace

// ---- the account side

CloudAccountEnv::~CloudAccountEnv() = default;

// Zero means no signed-in user, whether Auth is not registered or no user is current. The page
// treats zero as having no account.
uint64_t CloudAccountEnv::session() const {
    const auto* auth = Registry::I().tryGet<Auth>();
    return auth && auth->currentUser() ? auth->sessionId() : 0;
}

// Without a registered mode service the app counts as normal mode.
AppMode CloudAccountEnv::appMode() const {
    const auto* mode = Registry::I().tryGet<DemoModeService>();
    return mode ? mode->appMode() : AppMode::normal;
}

QString CloudAccountEnv::serverUrl() const { return get_server_url(); }

// Each call builds new ops for the module. The page wraps one set in PageOps for the controller
// and uses a bare set to read enrollment credentials.
std::unique_ptr<AccountSetupOps> CloudAccountEnv::makeOps(const QString& mid, const QString& name) const {
    return std::make_unique<ModuleAccountSetupOps>(mid, name);
}

// ---- the page

CloudSettingsV::CloudSettingsV(ModuleVmPtr module, LifecycleSource* lifecycle,
                               std::shared_ptr<CloudAccountEnv> env, QWidget* parent)
    : QWidget(parent),
      _module(std::move(module)),
      _mid(_module ? _module->mid : QString()),
      _env(env ? std::move(env) : std::make_shared<CloudAccountEnv>()) {
    setObjectName(QStringLiteral("CloudSettingsV"));

    // The switch card.
    auto* switchCard = new QWidget;
    auto* cardColumn = new QVBoxLayout(switchCard);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    _switchTitle = module_kit::plainLabel(QString(), 16, QFont::DemiBold, module_kit::onSurface());
    texts->addWidget(_switchTitle);
    _subtitle = wrapped(module_kit::plainLabel(QString(), 13, QFont::Normal, module_kit::onSurfaceVariant()));
    _subtitle->setObjectName(QStringLiteral("remoteSubtitle"));
    texts->addWidget(_subtitle);
    switchRow->addLayout(texts, 1);
    _switch = new SwitchButton;
    _switch->setObjectName(QStringLiteral("remoteSwitch"));
    connect(_switch, &QAbstractButton::clicked, this, [this](bool value) {
        // The switch shows the module's setting; the flow decides whether it changes.
        _switch->setChecked(isRemote());
        // The clicked value is the requested state. _onToggleRemote decides whether to ask, write
        // and recheck.
        spawn(_onToggleRemote(value));
    });
    switchRow->addWidget(_switch, 0, Qt::AlignVCenter);
    cardColumn->addLayout(switchRow);
    _statusBox = new QWidget;
    auto* statusLayout = new QVBoxLayout(_statusBox);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(_statusBox);
    AppCardArgs cardArgs;
    cardArgs.padding = QMargins(16, 16, 16, 16);
    cardArgs.borderColor = module_kit::withAlpha(module_kit::outlineVariant(), 0.6);
    auto* card = new AppCard(switchCard, cardArgs);

    // The danger zone.
    auto* dangerBody = new QWidget;
    auto* dangerColumn = new QVBoxLayout(dangerBody);
    dangerColumn->setContentsMargins(16, 0, 16, 16);
    dangerColumn->setSpacing(12);
    _dangerText = wrapped(module_kit::plainLabel(QString(), 14, QFont::Normal, module_kit::onSurface()));
    _dangerText->setObjectName(QStringLiteral("dangerText"));
    dangerColumn->addWidget(_dangerText);
    _delete = new QPushButton;
    _delete->setObjectName(QStringLiteral("deleteRemoteAccess"));
    _delete->setProperty("variant", QStringLiteral("danger"));
    _delete->setCursor(Qt::PointingHandCursor);
    _delete->setMinimumHeight(44);
    connect(_delete, &QPushButton::clicked, this, [this] { spawn(_onDeleteRemoteAccess()); });
    dangerColumn->addWidget(_delete, 0, module_kit::startAlignment());
    _danger = new CollapsibleCard({.glyph = QStringLiteral("warning_amber"),
                                   .title = tr("Danger zone"),
                                   .subtitle = std::nullopt,
                                   .accent = module_kit::error(),
                                   .borderColor = module_kit::withAlpha(module_kit::error(), 0.35)},
                                  dangerBody);
    _danger->setObjectName(QStringLiteral("dangerZone"));
    // Looked up by object name so _retranslate can retitle it. It may be null, and _retranslate
    // allows for that.
    _dangerTitle = _danger->findChild<QLabel*>(QStringLiteral("collapsible-title"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(card);
    column->addSpacing(16);
    column->addWidget(_danger);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    _title = new QLabel;
    _title->setTextFormat(Qt::PlainText);
    _title->setFont(module_kit::font(20, QFont::DemiBold));
    _scaffold = new CScaffold(new CAppBar2(_title), scroll);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(_scaffold);

    // Opening: the app's state, then the subscriptions.
    _foreground = appInForeground();
    // Without an injected lifecycle source the page creates a Qt-based one parented to itself.
    if (!lifecycle) lifecycle = new QtLifecycleSource(this);
    connect(lifecycle, &LifecycleSource::stateReported, this, &CloudSettingsV::_onLifecycle);
    // A user change rebuilds the controller for the new session.
    if (auto* auth = Registry::I().tryGet<Auth>())
        connect(auth, &Auth::userChanges, this, &CloudSettingsV::_configureAccount);
    if (auto* q = queue())
        connect(q, &PendingEnrollmentService::setupsChanged, this, &CloudSettingsV::_syncEnrollment);
    if (auto* mode = Registry::I().tryGet<DemoModeService>())
        connect(mode, &DemoModeService::appModeChanged, this, [this] {
            // A mode change reconfigures when the backend moved or a controller should now exist;
            // otherwise it only redraws.
            if (!_reviewAccount()) _rebuild();
        });
    // Deferred to a later event-loop turn, so route and account are first evaluated after the
    // constructor has returned.
    QTimer::singleShot(0, this, [this] {
        _updateRoute();
        _configureAccount();
    });
    // Replaces the given module with the list's entry for the same mid, if the list has one.
    _init();
    // The callback gets the module's newest entry, or null when the module is gone, which leaves
    // the page.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _mid, [this](const ModuleVmPtr& found) { _follow(found); });
    // Nothing announces a new backend address: a refresh only compares it, reading no module.
    RefreshNotifier::listen(this, [this](PageToRefresh) { _reviewAccount(); });
    // Sets every text and runs the first _rebuild. No controller exists yet, so the status box
    // starts hidden.
    _retranslate();
}

// Retiring hands the controller to the reaper instead of deleting it while its calls may still
// resume into it.
CloudSettingsV::~CloudSettingsV() { _retireController(); }

// Reads the module's own setting. The switch always shows this value, never the user's last click.
bool CloudSettingsV::isRemote() const { return _module && _module->isCloudAccessConfigured(); }

bool CloudSettingsV::_normalMode() const { return _env->appMode() == AppMode::normal; }

// Falls back from a non-blank name to the module's mid, then to the page's mid when no module is
// known.
QString CloudSettingsV::_moduleName() const {
    if (_module && _module->name && !_module->name->trimmed().isEmpty()) return *_module->name;
    if (_module && !_module->mid.isEmpty()) return _module->mid;
    return _mid;
}

// A controller's operations count as current only while all of these hold: app in foreground, page
// on top of its navigator, the same nonzero session, the same backend address and normal mode.
bool CloudSettingsV::_accountCurrent(uint64_t session, const QString& server) const {
    return _foreground && _routeCurrent && session != 0 && _env->session() == session &&
           _env->serverUrl() == server && _normalMode();
}

// Every busy change redraws, so the switch, delete button, status-line buttons and the scaffold's
// loading state follow it.
void CloudSettingsV::_setBusy(bool busy) {
    _busy = busy;
    _rebuild();
}

void CloudSettingsV::_spawnCheck(bool force) {
    // The check is started and not awaited; without a controller nothing runs.
    if (_controller) spawn(_controller->check(std::nullopt, force));
}

void CloudSettingsV::_init() {
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_mid)) _module = std::move(found);
}

void CloudSettingsV::_follow(const ModuleVmPtr& found) {
    if (!found) {
        // The module left the list, so the page closes.
        ModuleDetailsV2::returnToFirstRoute(this);
        return;
    }
    // Same shared entry as before, so there is nothing to redraw.
    if (found == _module) return;
    _module = found;
    // A module change can make a controller due, for example a newer firmware. _reviewAccount then
    // reconfigures, which rebuilds on its own; otherwise the page redraws here.
    if (!_reviewAccount()) _rebuild();
}

bool CloudSettingsV::_reviewAccount() {
    // Before the first configuration there is nothing to compare with; the deferred call in the
    // constructor does the configuring.
    if (!_configuredServer) return false;
    const bool moved = _env->serverUrl() != *_configuredServer;
    // A controller is missing when every condition for creating one holds but none exists.
    const bool missing = !_controller && _module && _module->api_version == 1 &&
                         _module->firmwareAtLeast(kLocalEnrollmentFirmware) && _env->session() != 0 &&
                         _normalMode();
    if (!moved && !missing) return false;
    _configureAccount();
    return true;
}

void CloudSettingsV::_retireController() {
    // Order matters. The pointer is cleared and signals are disconnected first, so nothing the
    // disposed controller emits reaches the page. The controller is marked retired only after
    // that, and the reap below queues deletion only if no call is in flight.
    if (!_controller) return;
    AccountSetupController* old = _controller;
    _controller = nullptr;
    old->disconnect(this);
    old->dispose();
    _life->retired = true;
    reapWhenIdle(_life);
    _life.reset();
}

void CloudSettingsV::_configureAccount() {
    _retireController();
    // A new controller knows nothing of the queue. Clearing the flag means _syncEnrollment reports
    // only an active entry, never a cancellation.
    _enrollmentActive = false;
    const uint64_t session = _env->session();
    const QString server = _env->serverUrl();
    // This pair is what _reviewAccount and _onLifecycle later compare the current session and
    // backend against.
    _configuredSession = session;
    _configuredServer = server;
    if (session != 0 && _normalMode() && _module && _module->api_version == 1 &&
        _module->firmwareAtLeast(kLocalEnrollmentFirmware)) {
        auto life = std::make_shared<AccountControllerLife>();
        _life = life;
        // The predicate holds a guarded pointer, so it returns false after the page is destroyed.
        QPointer<CloudSettingsV> self(this);
        auto ops = std::make_unique<PageOps>(
            _env->makeOps(_module->mid, _moduleName()), life,
            [self, session, server] { return self && self->_accountCurrent(session, server); });
        _controller = new AccountSetupController(std::move(ops));
        life->controller = _controller;
        connect(_controller, &AccountSetupController::changed, this, &CloudSettingsV::_rebuild);
        // The queue's entry is applied before the first check is started.
        _syncEnrollment();
        _spawnCheck();
    }
    // Runs whether or not a controller was created, so a stale status line is removed when none
    // was.
    _rebuild();
}

void CloudSettingsV::_syncEnrollment() {
    const PendingEnrollmentService* q = queue();
    std::optional<EnrollmentSetup> entry;
    if (q && _module) {
        // Both ids are normalised before comparing. When several entries match, the last one wins.
        const QString mid = normalizeAccountModuleId(_module->mid);
        for (const EnrollmentSetup& s : q->setups())
            if (normalizeAccountModuleId(s.mid) == mid) entry = s;
    }
    // Only waiting and checking count as an active enrollment.
    const bool active = entry && (entry->state == EnrollmentSetupState::waiting ||
                                  entry->state == EnrollmentSetupState::checking);
    if (_controller) {
        // An active entry is shown. An entry that was active and is now in another state is shown
        // once more. An entry that was active and has vanished becomes pendingCancelled. An entry
        // that was never active is ignored.
        if (active || (_enrollmentActive && entry))
            _controller->showEnrollment(entry->state);
        else if (_enrollmentActive && !entry)
            _controller->pendingCancelled();
    }
    // Remembering this lets the next call tell a finished entry from a vanished one.
    _enrollmentActive = active;
}

void CloudSettingsV::_onLifecycle(AppLifecycleState state) {
    // Any state other than resumed counts as background: the page stops being current and the
    // controller pauses.
    if (state != AppLifecycleState::resumed) {
        _foreground = false;
        if (_controller) _controller->suspend();
        return;
    }
    _foreground = true;
    // With the same session and backend as configured, the controller is kept and rechecked only
    // if its last result was unavailable. Otherwise it is rebuilt for the new pair.
    if (_configuredSession && _env->session() == *_configuredSession && _configuredServer &&
        _env->serverUrl() == *_configuredServer) {
        if (_controller && _controller->state() == AccountSetupViewState::unavailable) _spawnCheck();
    } else {
        _configureAccount();
    }
}

void CloudSettingsV::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Being shown may be the first moment the page can find its navigator.
    _updateRoute();
}

void CloudSettingsV::_updateRoute() {
    // The navigator is looked up once and kept. Its pagesChanged signal then re-runs this on each
    // navigation.
    auto* nav = static_cast<AppNavigator*>(_nav.data());
    if (!nav) {
        nav = AppNavigator::of(this);
        _nav = nav;
        if (nav) connect(nav, &AppNavigator::pagesChanged, this, &CloudSettingsV::_updateRoute);
    }
    QWidget* top = nav ? nav->top() : nullptr;
    // With a navigator, the page is current when it, or a widget containing it, is the top page.
    // Without a navigator, visibility decides.
    const bool current = nav ? (top == this || (top && top->isAncestorOf(this))) : isVisible();
    if (current == _routeCurrent) return;
    _routeCurrent = current;
    if (!current) {
        // Leaving mid-check or while retrying marks the check to be repeated on return; the
        // suspend below stops it in the meantime.
        _recheckOnReturn =
            _controller && (_controller->busy() || _controller->state() == AccountSetupViewState::retrying);
        if (_controller) _controller->suspend();
    } else if (_recheckOnReturn) {
        _recheckOnReturn = false;
        // Asked again even with an answer at hand: things may have changed meanwhile (support).
        QTimer::singleShot(0, this, [this] { _spawnCheck(true); });
    }
}

// Turning the switch on outside normal mode only shows the special-mode dialog. Turning it off
// first asks for confirmation, pausing the check while the dialog is open and restarting it if the
// user declines.
QCoro::Task<void> CloudSettingsV::_onToggleRemote(bool value) {
    QPointer<CloudSettingsV> self(this);
    if (value && !_normalMode()) {
        showSpecialModeDialog(_env->appMode() == AppMode::demo);
        co_return;
    }
    if (!value) {
        if (_controller) _controller->suspend();
        QCoro::Task<std::optional<bool>> asking = dConfirmation(
            tr("Device will be restricted to your local network and cannot be accessed via internet"));
        const std::optional<bool> confirmed = co_await std::move(asking);
        // The page may have closed while the dialog was open.
        if (!self) co_return;
        if (confirmed != true) {
            _spawnCheck();
            co_return;
        }
    }
    if (!_module) co_return;
    const ModuleVmPtr module = _module;
    const uint64_t session = _env->session();
    const QString server = _env->serverUrl();
    _setBusy(true);
    std::optional<DeviceEnrollmentCredentials> credentials;
    // Credentials are read only when enabling on a module that supports local enrollment. They are
    // handed to the final check.
    if (value && module->supportsLocalEnrollment()) {
        // A failure is not reported: the check that follows reads them itself.
        try {
            std::unique_ptr<AccountSetupOps> ops = _env->makeOps(module->mid, _moduleName());
            QCoro::Task<DeviceEnrollmentCredentials> reading = ops->readCredentials();
            credentials = co_await std::move(reading);
        } catch (...) {
            LogA::d(QStringLiteral("[CloudSettingsV] enrollment credentials not read: ") +
                    describeError(std::current_exception()));
        }
        if (!self) co_return;
    }
    if (_env->session() != session || _env->serverUrl() != server) {
        // The account or the backend changed meanwhile: nothing is written.
        _setBusy(false);
        co_return;
    }
    try {
        // Disabling first cancels any pending enrollment for the module, then writes the setting.
        if (!value)
            if (PendingEnrollmentService* q = queue()) {
                QCoro::Task<void> cancelling = q->cancel(module->mid);
                co_await std::move(cancelling);
            }
        QCoro::Task<void> writing = Handlers::onRemoteNetworkSet(module, value);
        co_await std::move(writing);
    } catch (...) {
        LogA::e(QStringLiteral("Failed to set remote connection: ") +
                describeError(std::current_exception()));
        // The failure may surface after the page is gone, so the UI is touched only if it still
        // exists.
        if (self) {
            Utils::toast(tr("Error"));
            _setBusy(false);
        }
        co_return;
    }
    if (!self) co_return;
    _setBusy(false);
    // The final check runs only while the page is current for the session and server captured
    // before the write. It uses the credentials read earlier, if any.
    if (session != 0 && _env->session() != 0 && _accountCurrent(session, server) && _controller)
        spawn(_controller->check(credentials));
}

QCoro::Task<void> CloudSettingsV::_addToAccount() {
    QPointer<CloudSettingsV> self(this);
    if (!_controller || _controller->busy() || _env->session() == 0) co_return;
    const uint64_t session = _env->session();
    const QString server = _env->serverUrl();
    // Guarded, because the controller may be retired and replaced while the dialog is open.
    QPointer<AccountSetupController> controller(_controller);
    ConfirmArgs args;
    args.title = tr("Add device to your account?");
    args.icon = QStringLiteral("add_link");
    // The label uses the status line's translation context, so it matches that line's button text.
    args.confirmLabel = AccountSetupStatusLine::tr("Add to my account");
    args.cancelLabel = tr("Not now");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("This device has not been added to an account yet. Would you like to add it to your "
                         "account for remote "
                         "control and cloud features?"),
                      args);
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The add goes ahead only if the user confirmed and the page, the same controller, and the
    // captured session and server are all still current.
    if (confirmed != true || !self || !controller || controller != _controller ||
        !_accountCurrent(session, server))
        co_return;
    QCoro::Task<void> adding = controller->addToAccount();
    co_await std::move(adding);
}

QCoro::Task<void> CloudSettingsV::_retryAccount() {
    QPointer<CloudSettingsV> self(this);
    if (!_controller) co_return;
    const AccountSetupViewState state = _controller->state();
    // In the pending state, Retry re-runs the enrollment queue instead of the controller's check.
    if (state == AccountSetupViewState::pending) {
        if (PendingEnrollmentService* q = queue()) q->retry();
        co_return;
    }
    // Every state other than locked just gets a forced check.
    if (state != AccountSetupViewState::locked) {
        QCoro::Task<void> checking = _controller->check(std::nullopt, true);
        co_await std::move(checking);
        co_return;
    }
    const uint64_t session = _env->session();
    const QString server = _env->serverUrl();
    if (session == 0) co_return;
    QPointer<AccountSetupController> controller(_controller);
    // When locked, unlocking is tried only over a local address verified for this module. Without
    // one, the code skips straight to the recheck.
    const LocalRouteVerifier* hub = LocalRouteVerifier::current();
    const std::optional<QString> ip =
        hub ? hub->verifiedLocalIpFor(_module ? _module->mid : _mid) : std::nullopt;
    bool failed = false;
    if (ip) {
        // Saved passwords go only to an address whose identity answer named this module; otherwise
        // the user is asked for the module's local password.
        _setBusy(true);
        try {
            QCoro::Task<bool> unlocking =
                LocalAuthService::I().unlock(*ip, _module ? _module->mid : _mid, _moduleName(), true);
            const bool unlocked = co_await std::move(unlocking);
            if (!self) co_return;
            _setBusy(false);
            // A false unlock result ends here, without a recheck.
            if (!unlocked) co_return;
        } catch (...) {
            LogA::w(QStringLiteral("[CloudSettingsV] unlock failed"),
                    describeError(std::current_exception()));
            // An unlock that throws still leads to the recheck below. Busy stays set until after
            // that check.
            failed = true;
        }
        if (!self) co_return;
    }
    if (controller && controller == _controller && _accountCurrent(session, server)) {
        QCoro::Task<void> checking = controller->check(std::nullopt, true);
        co_await std::move(checking);
    }
    // Only the failure path is still busy here; the success path cleared busy right after
    // unlocking.
    if (failed && self) _setBusy(false);
}

QCoro::Task<void> CloudSettingsV::_onDeleteRemoteAccess() {
    QPointer<CloudSettingsV> self(this);
    // Ignored while another page action runs or no module is known.
    if (_busy || !_module) co_return;
    // The check is paused so it does not run while the deletion is in progress.
    if (_controller) _controller->suspend();
    const ModuleVmPtr module = _module;
    _setBusy(true);
    bool deleted = false;
    try {
        QCoro::Task<bool> deleting = Handlers::onDeleteModuleRemote(module);
        // An exception leaves deleted false, the same as a refused deletion.
        deleted = co_await std::move(deleting);
    } catch (...) {
        LogA::e(QStringLiteral("[CloudSettingsV] deleting remote access failed"),
                describeError(std::current_exception()));
    }
    if (!self) co_return;
    _setBusy(false);
    // Success leaves the module's pages; otherwise the paused check starts again.
    if (deleted) {
        ModuleDetailsV2::returnToFirstRoute(this);
    } else {
        _spawnCheck();
    }
}

QCoro::Task<void> CloudSettingsV::_contactSupport() {
    // The check rests while the support hub is open and starts again when the user comes back.
    if (_controller) _controller->suspend();
    openScreen(QStringLiteral("SupportHubV"), ScreenArgs{AccountSetupStatusLine::tr("Contact support"), {}});
    if (_routeCurrent) {
        // No page came over this one: nothing to wait for.
        _spawnCheck(true);
    } else {
        // _updateRoute runs a forced check once the page becomes current again.
        _recheckOnReturn = true;
    }
    co_return;
}

QCoro::Task<void> CloudSettingsV::_cancelPending() {
    PendingEnrollmentService* q = queue();
    if (!q) co_return;
    // Uses the module's mid when known, else the page's own.
    QCoro::Task<void> cancelling = q->cancel(_module ? _module->mid : _mid);
    co_await std::move(cancelling);
}

void CloudSettingsV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A style change also refreshes, because the delete icon's colour comes from the theme.
    if (e->type() == QEvent::LanguageChange || e->type() == QEvent::StyleChange) _retranslate();
}

void CloudSettingsV::_retranslate() {
    _title->setText(tr("Internet connection"));
    if (_dangerTitle) _dangerTitle->setText(tr("Danger zone"));
    _switchTitle->setText(tr("Internet"));
    _delete->setText(tr("Delete remote access"));
    _delete->setIcon(
        MaterialIcons::icon(QStringLiteral("delete"), AppTheme::color(AppTheme::scheme().onError), 20));
    _rebuild();
}

void CloudSettingsV::_rebuild() {
    // A running check disables the switch and delete button just as a page action does.
    const bool checking = _controller && _controller->busy();
    const bool remote = isRemote();
    // Setting the state from the module on every rebuild undoes any click the flow did not carry
    // out.
    _switch->setChecked(remote);
    _switch->setEnabled(!_busy && !checking);
    _subtitle->setText(remote
                           ? tr("Internet connection is enabled")
                           : tr("Device will be restricted to your local network and cannot be accessed via "
                                "internet"));
    if (_controller) {
        if (!_statusLine) {
            // Created with the first controller, with its signals mapped to page coroutines; later
            // rebuilds only pass the new state and busy flag.
            _statusLine = new AccountSetupStatusLine(_controller->state(), _busy || checking);
            connect(_statusLine, &AccountSetupStatusLine::retryRequested, this,
                    [this] { spawn(_retryAccount()); });
            connect(_statusLine, &AccountSetupStatusLine::addToAccountRequested, this,
                    [this] { spawn(_addToAccount()); });
            connect(_statusLine, &AccountSetupStatusLine::contactSupportRequested, this,
                    [this] { spawn(_contactSupport()); });
            connect(_statusLine, &AccountSetupStatusLine::cancelRequested, this,
                    [this] { spawn(_cancelPending()); });
            _statusBox->layout()->addWidget(_statusLine);
        } else {
            _statusLine->setState(_controller->state(), _busy || checking);
        }
    } else if (_statusLine) {
        // Without a controller the line is hidden at once and deleted later, since it may be in
        // the middle of emitting a signal.
        _statusLine->hide();
        _statusLine->deleteLater();
        _statusLine = nullptr;
    }
    // The box is hidden when there is no line, so the card shows no empty gap.
    _statusBox->setVisible(_statusLine != nullptr);
    // clang-format off
    const char* source = QT_TRANSLATE_NOOP("Handlers", "This will remove your remote access to %1 from TAVIK servers and delete this device's local cache from this app. Restoring access may require being physically near the device and adding it again. Continue?");
    // clang-format on
    _dangerText->setText(QCoreApplication::translate("Handlers", source).arg(_moduleName()));
    // Deletion also needs a known module.
    _delete->setEnabled(!_busy && !checking && _module);
    // The scaffold's loading state follows only page actions, not the controller's check.
    _scaffold->setLoading(_busy);
}
