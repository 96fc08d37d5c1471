// Work that starts while a sign-out runs belongs to no session. A module's push that comes in the
// sign-out's first step starts a configuration pull, answered once the hub has cleared the module
// records, while the user is still being signed out. On every way out of an account (the drawer, the
// account's deletion, the special-mode dialog's "Sign in") and whichever way the secure store runs,
// nothing of that answer is written, even for a moment, and nothing stays: no record, no module in the
// list, no secret in the secure store or in the database file (also once the file is opened again),
// no local access entry.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <tuple>

#include "account/AccountSettingsV.h"
#include "account/AccountSignOutStep.h"
#include "account/AccountWidgets.h"
#include "account/DeleteAccountDialog.h"
#include "dialogs/SpecialModeDialog.h"
#include "home/DrawerV.h"
#include "link/Completer.h"
#include "link/ModuleCacheClearer.h"
#include "link/WsBackendRoad.h"
#include "platform/SecureStore.h"
#include "support/SupportObservations.h"
#include "testkit/FileBytes.h"
#include "testkit/KeylessSecureStore.h"
#include "ui/home/HomeFixture.h"
#include "utils/Async.h"

namespace {

const char* const kPulledSecret = "pulled-wifi-pw-731";

// A point of the sign-out where it waits, once there, until the test lets it go on.
struct Pause {
    bool reached = false;
    Completer<bool> go;
    QCoro::Task<void> here() {
        reached = true;
        co_await go;
    }
};

// The program's own sign-out step, then a pause.
class StepThenPause final : public AccountSignOutStep {
public:
    StepThenPause(AccountSignOutStep& step, Pause& pause) : _step(step), _pause(pause) {}
    QCoro::Task<void> runSignOutStep() override {
        QCoro::Task<void> running = _step.runSignOutStep();
        co_await std::move(running);
        QCoro::Task<void> pausing = _pause.here();
        co_await std::move(pausing);
    }

private:
    AccountSignOutStep& _step;
    Pause& _pause;
};

// The hub's clearing of the module records, then a pause.
class ClearThenPause final : public ModuleCacheClearer {
public:
    explicit ClearThenPause(Pause& pause) : _pause(pause) {}
    QCoro::Task<void> clearModuleCache() override {
        QCoro::Task<void> clearing = SupportObservations::clearModuleCache();
        co_await std::move(clearing);
        QCoro::Task<void> pausing = _pause.here();
        co_await std::move(pausing);
    }

private:
    Pause& _pause;
};

// The home fixture's wiring and window; the test signs in as its way out needs.
class SignOutLateWorkTest : public home_test::HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        server.rpcHandlers["user.delete_account"] = [](const Json&) { return Json{{"deleted", true}}; };
        auth = &Registry::I().get<Auth>();
    }
    void TearDown() override {
        first.go.complete(true);
        cleared.go.complete(true);
        if (module) module->releaseHeld();
        while (OverlayDialog::top()) OverlayDialog::top()->dismiss();
        HomeFixture::TearDown();
    }

    // The sign-out pauses after its first step and after the hub's clearing of the records.
    void pauseTheSignOut() {
        auto& r = Registry::I();
        AccountSignOutStep& enrollment = r.get<AccountSignOutStep>(AccountSignOutStep::kEnrollment);
        r.add<AccountSignOutStep>(std::make_unique<StepThenPause>(enrollment, first),
                                  AccountSignOutStep::kEnrollment, true);
        r.add<ModuleCacheClearer>(std::make_unique<ClearThenPause>(cleared), {}, true);
    }
    // The stores that hold a record of M1.
    QStringList recordsOfM1() {
        QStringList out;
        for (const char* store : {"configs", "states", "datas"})
            for (const Json& record : runTask(Registry::I().get<IDb>().query(QString::fromLatin1(store))))
                if (record.value("mid", std::string()) == "M1") out << QString::fromLatin1(store);
        return out;
    }
    // The secure store's keys that hold a module secret or a local access token, or the pulled secret.
    QStringList keptOfM1() {
        QStringList out;
        const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            if (it.key().startsWith(QLatin1String("module_secrets:")) ||
                it.key().startsWith(QLatin1String("local_actor:")) ||
                it.value().contains(QLatin1String(kPulledSecret)))
                out << it.key();
        return out;
    }
    template <class D>
    D* waitForDialog() {
        D* found = nullptr;
        waitUntil([&] { return (found = qobject_cast<D*>(OverlayDialog::top())) != nullptr; });
        return found;
    }

    FakeBackend server;
    Auth* auth = nullptr;
    Pause first;    // after the sign-out's first step
    Pause cleared;  // after the hub cleared the module records
    bool left = false;
};

// One way out of an account.
struct Path {
    const char* name;
    void (*signIn)(SignOutLateWorkTest&);
    // Starts the sign-out as the user does; returns at once.
    void (*leave)(SignOutLateWorkTest&);
    // True once the way out has done all it does.
    bool (*done)(SignOutLateWorkTest&);
};

class WaysOut : public SignOutLateWorkTest, public ::testing::WithParamInterface<std::tuple<Path, bool>> {
public:
    static void account(SignOutLateWorkTest& t) {
        static_cast<WaysOut&>(t).signIn(static_cast<WaysOut&>(t).server);
    }
    static void offlineMode(SignOutLateWorkTest& t) {
        runTask(static_cast<WaysOut&>(t).auth->signinOfflineMode());
    }
    static void drawer(SignOutLateWorkTest& t) {
        auto& self = static_cast<WaysOut&>(t);
        auto* drawer = new DrawerV(self.window.get());
        drawer->show();
        spawn([](QCoro::Task<void> signingOut, bool* left) -> QCoro::Task<void> {
            co_await std::move(signingOut);
            *left = true;
        }(drawer->signOut(), &self.left));
    }
    static void accountDeletion(SignOutLateWorkTest& t) {
        auto& self = static_cast<WaysOut&>(t);
        auto* page = new AccountSettingsV(self.window.get());
        page->show();
        page->dangerZone()->card()->setExpanded(true);
        QTest::mouseClick(page->dangerZone()->deleteButton(), Qt::LeftButton);
        auto* dialog = self.waitForDialog<DeleteAccountDialog>();
        ASSERT_TRUE(dialog);
        dialog->field()->setText(QStringLiteral("+100"));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    }
    static void specialModeDialog(SignOutLateWorkTest& t) {
        auto& self = static_cast<WaysOut&>(t);
        showSpecialModeDialog(false);
        auto* dialog = self.waitForDialog<SpecialModeDialog>();
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->signInButton(), Qt::LeftButton);
    }
    static bool drawerDone(SignOutLateWorkTest& t) { return static_cast<WaysOut&>(t).left; }
    static bool deletionDone(SignOutLateWorkTest& t) {
        return static_cast<WaysOut&>(t).notices.texts().contains(
            QStringLiteral("Your account has been successfully deleted"));
    }
    static bool signedOut(SignOutLateWorkTest& t) { return !static_cast<WaysOut&>(t).auth->currentUser(); }
};

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

TEST_P(WaysOut, APullStartedWhileSigningOutLeavesNothing) {
    const auto& [path, keyless] = GetParam();
    if (keyless) loseSecureStoreKey();
    path.signIn(*this);
    ASSERT_TRUE(auth->currentUser());
    connectModule();
    module->config["wp"] = kPulledSecret;
    module->hold = [](const Json& r) { return r.value("method", std::string()) == "config.get"; };
    pauseTheSignOut();
    QObject watching;  // the watches below end with the test's body
    bool pushSeen = false;
    QObject::connect(hub, &WsHub::wsStream, &watching, [&](const WSData&) { pushSeen = true; });
    auto& router = Registry::I().get<PacketRouter>();

    path.leave(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return first.reached; }, 8000));
    // The module's state comes while the sign-out runs; it announces a configuration the store lacks.
    module->push(module->statePacket(Json{{"v_c", 3}}));
    ASSERT_TRUE(waitUntil(
        [&] { return module->heldCount() == 1 || (pushSeen && router.packetsInHandling() == 0); }, 8000));
    first.go.complete(true);
    ASSERT_TRUE(waitUntil([&] { return cleared.reached; }, 8000));
    // The pull is answered once the records are gone, before the sign-out ends: it writes nothing,
    // not even for the moment the sign-out still runs.
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return router.packetsInHandling() == 0; }, 8000));
    QCoreApplication::processEvents();
    EXPECT_EQ(recordsOfM1(), QStringList());
    EXPECT_EQ(keptOfM1(), QStringList());
    cleared.go.complete(true);
    ASSERT_TRUE(waitUntil([&] { return WaysOut::signedOut(*this) && path.done(*this); }, 8000));
    QCoreApplication::processEvents();

    EXPECT_EQ(recordsOfM1(), QStringList());
    EXPECT_EQ(list->findByMid(QStringLiteral("M1")), nullptr);
    EXPECT_EQ(keptOfM1(), QStringList());
    EXPECT_FALSE(
        static_cast<WsBackendRoad*>(hub->backendRoad())->policy().isAccountModule(QStringLiteral("M1")));
    const QString file = dynamic_cast<DocumentDb&>(Registry::I().get<IDb>()).path();
    EXPECT_FALSE(fileBytes(file).contains(kPulledSecret));
    DocumentDb reopened(file);
    runTask(reopened.init());
    for (const char* store : {"configs", "states", "datas"})
        EXPECT_TRUE(runTask(reopened.query(QString::fromLatin1(store))).empty()) << store;
    EXPECT_FALSE(fileBytes(file).contains(kPulledSecret));
}

INSTANTIATE_TEST_SUITE_P(
    EverySignOut, WaysOut,
    ::testing::Combine(::testing::Values(Path{"Drawer", &WaysOut::account, &WaysOut::drawer,
                                              &WaysOut::drawerDone},
                                         Path{"AccountDeletion", &WaysOut::account, &WaysOut::accountDeletion,
                                              &WaysOut::deletionDone},
                                         Path{"SpecialModeDialog", &WaysOut::offlineMode,
                                              &WaysOut::specialModeDialog, &WaysOut::signedOut}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Path, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Keyless" : "_Keyed");
    });

}  // namespace
