// The internet connection page in every account-setup state (danger zone closed and open) and the
// pending-enrollment panel in every phase, with the storage card.
#include <qcoro/qcorotimer.h>

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "Gallery.h"
#include "account/AccountWidgets.h"
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "api/HttpClient.h"
#include "enroll/AccountSetupController.h"
#include "enroll/CloudSettingsV.h"
#include "enroll/PendingEnrollmentPanel.h"
#include "enroll/PendingEnrollmentService.h"
#include "models/ModuleType.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"

namespace {

using State = AccountSetupViewState;

// Builds a status with only the enrollment answer filled in; the legacy part keeps its default
// value.
AccountSetupStatus enrollment(ModuleEnrollmentState s) {
    AccountSetupStatus out;
    out.enrollment = ModuleEnrollmentStatus{s};
    return out;
}

// Builds a status with only the legacy migration answer filled in; the enrollment part keeps its
// default value.
AccountSetupStatus legacy(LegacyMigrationState s) {
    AccountSetupStatus out;
    out.legacy = s;
    return out;
}

// Wraps a bare response with the given status and URL into the error type that readStatus throws.
// The retrying shot uses a 503 from the cloud address and the locked shot a 401 from the module's
// local address.
HttpRequestError httpError(const char* url, int status) {
    HttpResponse r;
    r.status = status;
    r.url = QUrl(QString::fromLatin1(url));
    return HttpRequestError(r);
}

// Answers that lead the account check to one state; the states reached only through the queue
// (pending) or by leaving the page (unavailable) are set on the controller after the first check.
class ShotOps final : public AccountSetupOps {
public:
    // Each shot gets its own ops object, whose target decides every answer below.
    explicit ShotOps(State target) : _target(target) {}
    bool isActive() const override { return true; }
    // The local-required shot is the only one that reports no local route; its module also has its
    // status flags cleared when the page is built.
    bool hasLocalRoute() const override { return _target != State::localRequired; }
    // Fixed credentials, so every shot reads the same claim code.
    QCoro::Task<DeviceEnrollmentCredentials> readCredentials() override {
        co_return DeviceEnrollmentCredentials{QStringLiteral("PK"), QStringLiteral("CLAIM12345")};
    }
    // Maps the target state to the answer or error that leads the check there. States not listed,
    // such as owned, local-required, unavailable and pending, fall through to an "owned by you"
    // answer.
    QCoro::Task<AccountSetupStatus> readStatus(DeviceEnrollmentCredentials) override {
        switch (_target) {
            case State::checking:
                // Sleeping for an hour keeps the check unfinished while the picture is taken. The
                // break then falls through to the final answer, but only after that hour.
                co_await QCoro::sleepFor(std::chrono::hours(1));
                break;
            case State::upgrading:
                co_return legacy(LegacyMigrationState::required);
            case State::retrying:
                throw httpError("https://cloud.example/api/v1/rpc", 503);
            case State::locked:
                throw httpError("http://192.168.1.50/api/rpc", 401);
            case State::shared:
                co_return enrollment(ModuleEnrollmentState::sharedWithYou);
            case State::unclaimed:
                co_return enrollment(ModuleEnrollmentState::unclaimed);
            case State::otherOwner:
                co_return enrollment(ModuleEnrollmentState::ownedByAnother);
            case State::ownerRequired:
                co_return legacy(LegacyMigrationState::ownerRequired);
            case State::supportRequired:
                co_return enrollment(ModuleEnrollmentState::notRegistered);
            // Owned, local-required, unavailable and pending all get "owned by you" here; the last
            // two are changed afterwards by the shot's after step.
            default:
                break;
        }
        co_return enrollment(ModuleEnrollmentState::ownedByYou);
    }
    // Never finishes within a shot, so an upgrade that has started stays in progress.
    QCoro::Task<void> migrateLegacy(DeviceEnrollmentCredentials, std::function<bool()>) override {
        co_await QCoro::sleepFor(std::chrono::hours(1));
    }
    // Queueing succeeds at once with no effect.
    QCoro::Task<void> enqueue(DeviceEnrollmentCredentials) override { co_return; }

private:
    State _target;
};

// A connected module with a local address and remote access enabled in its status flags.
std::shared_ptr<ModuleVM> pump() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Garden pump");
    m->type = ModuleType::HM9;
    m->api_version = 1;
    m->v = QStringLiteral("4.67+153");
    m->local_status = WSReconnectStatus::connected;
    m->ip = QStringLiteral("192.168.1.50");
    // The local-required shot clears these flags after building the module.
    m->status_flags = std::make_shared<StatusFlags>(256 | StatusFlags::kRemoteEnabled);
    return m;
}

// A signed-in account in normal mode whose module answers as the shot needs.
class ShotEnv final : public CloudAccountEnv {
public:
    // A signed-in session in normal mode. makeOps ignores both of its strings and always returns
    // ops for this shot's target.
    explicit ShotEnv(State target) : _target(target) {}
    uint64_t session() const override { return 1; }
    AppMode appMode() const override { return AppMode::normal; }
    QString serverUrl() const override { return QStringLiteral("https://cloud.example"); }
    std::unique_ptr<AccountSetupOps> makeOps(const QString&, const QString&) const override {
        return std::make_unique<ShotOps>(_target);
    }

private:
    State _target;
};

// Thirteen states, each with the part of the file name it adds. Each state gives two shots, danger
// zone closed and open, so 26 shots in all.
const std::pair<State, const char*> kStates[] = {
    {State::checking, "checking"},       {State::upgrading, "upgrading"},
    {State::retrying, "retrying"},       {State::owned, "owned"},
    {State::shared, "shared"},           {State::unclaimed, "unclaimed"},
    {State::otherOwner, "other-owner"},  {State::ownerRequired, "owner-required"},
    {State::supportRequired, "support"}, {State::localRequired, "local-required"},
    {State::locked, "locked"},           {State::unavailable, "unavailable"},
    {State::pending, "pending"},
};

// Puts one pending-enrollment panel at the top of a padded page and returns a frameless scroll
// area that holds the page. Tall lists can then scroll inside the shot's window.
QWidget* panelPage(std::vector<EnrollmentSetup> setups, bool storageFailed) {
    auto* page = new QWidget;
    // Fills the page background so the panel is not drawn over the bare viewport.
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto* panel = new PendingEnrollmentPanel(Registry::I(), page);
    panel->showSetups(setups, storageFailed);
    column->addWidget(panel);
    // The stretch takes the spare height, so the panel keeps its natural size at the top.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    // Lets the page follow the viewport's width instead of keeping its size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

}  // namespace

static GalleryRegistrar enrollShots([] {
    // For example, the locked state gives enroll-internet-locked at 480x640 and
    // enroll-internet-locked-danger at 480x900.
    for (const auto& [state, name] : kStates) {
        for (const bool open : {false, true}) {
            // A structured binding cannot be captured by a lambda before C++20, so the state is
            // copied into a plain variable first.
            const State s = state;
            Gallery::add({QStringLiteral("enroll-internet-%1%2")
                              .arg(QLatin1String(name), open ? QStringLiteral("-danger") : QString()),
                          {480, open ? 900 : 640},
                          [s] {
                              auto module = pump();
                              // The shared flags object is cleared before the page sees the
                              // module.
                              if (s == State::localRequired) module->status_flags->clear();
                              return new CloudSettingsV(module, nullptr, std::make_shared<ShotEnv>(s));
                          },
                          [s, open](QWidget* w) {
                              // The window holds the page as a descendant; if no page is found,
                              // the shot is left as built.
                              auto* page = w->findChild<CloudSettingsV*>();
                              if (!page) return;
                              if (open) page->dangerZone()->setExpanded(true);
                              // The pending and unavailable states need the controller; without
                              // one, the shot keeps what the first check showed.
                              if (!page->controller()) return;
                              if (s == State::pending)
                                  page->controller()->showEnrollment(EnrollmentSetupState::waiting);
                              // Unavailable is reached by cancelling the pending enrollment after
                              // the first check.
                              if (s == State::unavailable) page->controller()->pendingCancelled();
                          }});
        }
    }
    // Four entries in the non-final phases (waiting, checking, added, shared), with the storage
    // card not failed.
    Gallery::add({QStringLiteral("enroll-panel-phases"), {480, 1900}, [] {
                      const auto entry = [](const char* mid, const char* name, EnrollmentSetupState st) {
                          return EnrollmentSetup{QLatin1String(mid), QString::fromUtf8(name), st};
                      };
                      return panelPage({entry("A1B2C3D4", "Garden pump", EnrollmentSetupState::waiting),
                                        entry("B7C8D9E0", "Greenhouse", EnrollmentSetupState::checking),
                                        entry("C9D0E1F2", "Front lawn", EnrollmentSetupState::added),
                                        // A module queued without a name shows its id.
                                        entry("TAVIK-D7E8-F9A0", "", EnrollmentSetupState::shared)},
                                       false);
                  }});
    // Four entries in the end phases. One entry's name equals its id.
    Gallery::add({QStringLiteral("enroll-panel-final"), {480, 1900}, [] {
                      const auto entry = [](const char* mid, const char* name, EnrollmentSetupState st) {
                          return EnrollmentSetup{QLatin1String(mid), QString::fromUtf8(name), st};
                      };
                      return panelPage({entry("E5F6A7B8", "Well level", EnrollmentSetupState::otherOwner),
                                        entry("F3A4B5C6", "F3A4B5C6", EnrollmentSetupState::notRegistered),
                                        entry("B1C2D3E4", "Orchard valves", EnrollmentSetupState::failed),
                                        entry("A0B0C0D0", "Side gate", EnrollmentSetupState::expired)},
                                       false);
                  }});
    // A failed storage card together with one waiting entry.
    Gallery::add({QStringLiteral("enroll-panel-storage"), {480, 700}, [] {
                      return panelPage(
                          {EnrollmentSetup{QStringLiteral("A1B2C3D4"), QStringLiteral("Garden pump"),
                                           EnrollmentSetupState::waiting}},
                          true);
                  }});
    // An empty list with storage failed, so the card is shown alone.
    Gallery::add(
        {QStringLiteral("enroll-panel-storage-only"), {480, 400}, [] { return panelPage({}, true); }});
});
