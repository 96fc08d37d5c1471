// The internet connection page against the fake module and the fake backend: when it checks the
// account, what its switch, buttons and danger zone do, and how it follows the page stack, the app's
// lifecycle and the signed-in user.
#include <QSignalSpy>

#include "EnrollFixture.h"
#include "account/AccountWidgets.h"
#include "dialogs/OverlayDialog.h"
#include "dialogs/SpecialModeDialog.h"
#include "enroll/EnrollScreens.h"
#include "ports/LocalPasswordPrompt.h"
#include "testkit/TestLog.h"
#include "wids/AppScreens.h"
#include "wids/FormFields.h"

namespace {

using namespace enroll_test;
using State = AccountSetupViewState;

// Status-line text while the account check is waiting for the backend; the tests compare line()
// against it while the check's answer is being withheld.
const QString kChecking = QString::fromUtf8("Checking account access\u2026");
// Status-line text once a check is cut short, by a page pushed above or by the app going inactive,
// and also after Cancel takes this module out of the enrollment queue.
const QString kUnavailable =
    QString::fromUtf8("Couldn\u2019t verify account access. Check your internet connection.");

class CloudSettingsVTest : public EnrollFixture {
protected:
    // Only the click is simulated here; the page may react asynchronously, so callers wait for the
    // write or for the page to be idle.
    void clickSwitch() { QTest::mouseClick(page->remoteSwitch(), Qt::LeftButton); }
    // Counts every "lconfig.set" request the fake module has received since the test began, so
    // callers compare against a count taken before their action.
    int lconfigWrites() const { return static_cast<int>(received("lconfig.set").size()); }
};

// Only the first case (protocol 1, firmware 4.41+124, normal mode, signed in) gets a controller, a
// status line and one backend ask; each other case changes one of those fields from it.
TEST_F(CloudSettingsVTest, TheAccountIsCheckedOnlyForASignedInProtocol1ModuleInNormalMode) {
    struct Case {
        const char* name;
        int protocol;
        const char* firmware;
        AppMode mode;
        bool signedIn;
        bool checked;
    };
    const Case cases[] = {
        {"current firmware", 1, "4.41+124", AppMode::normal, true, true},
        {"protocol 0", 0, "4.41+124", AppMode::normal, true, false},
        {"firmware 4.03+100", 1, "4.03+100", AppMode::normal, true, false},
        {"demo", 1, "4.41+124", AppMode::demo, true, false},
        {"offline", 1, "4.41+124", AppMode::offline, true, false},
        {"signed out", 1, "4.41+124", AppMode::normal, false, false},
    };
    // Uses the default remote flag, so every case starts with the switch on and a click means
    // switching off.
    connectM1();
    auto& db = Registry::I().get<IDb>();
    // State that one case changes (mode, user, open page) is put back at the end of the loop body,
    // so the cases do not leak into each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both collections are emptied so the previous case's stored config cannot stand in for
        // this case's.
        runTask(db.deleteDocs(QStringLiteral("configs")));
        runTask(db.deleteDocs(QStringLiteral("datas")));
        // The protocol-0 case stores its config directly in "configs" under the mid M1; the others
        // go through putData.
        if (c.protocol == 0)
            runTask(db.setData(QStringLiteral("configs"),
                               Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", c.firmware}},
                               QStringLiteral("M1")));
        else
            putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", c.firmware}});
        // Sets the remote-enabled flag again so the switch starts on, since an earlier case's
        // click may have switched it off.
        putState(Json{{"s", StatusFlags::kRemoteEnabled}});
        setMode(c.mode);
        if (!c.signedIn) Registry::I().get<Auth>().setCurrentUser(std::nullopt);
        // The fake backend's request log grows across cases, so the ask is measured against a
        // baseline; for the first case that is baseline + 1.
        const int asked = backendAsked("module.account_setup_status");
        open();
        EXPECT_EQ(page->controller() != nullptr, c.checked);
        EXPECT_EQ(page->statusLine() != nullptr, c.checked);
        EXPECT_EQ(backendAsked("module.account_setup_status"), asked + (c.checked ? 1 : 0));
        // The fixture's default backend status "owned_by_you" gives this line.
        if (c.checked) EXPECT_EQ(line(), QStringLiteral("Added to your account"));

        // The switch works with or without the account check: off asks, then writes to the module.
        const int writes = lconfigWrites();
        // Cleared so the comparison below sees only this click's question.
        dialogs.questions.clear();
        clickSwitch();
        // Waiting for idle as well as the write keeps the next case from popping a page that is
        // still busy.
        ASSERT_TRUE(waitUntil([&] { return lconfigWrites() == writes + 1 && !page->isBusy(); }));
        EXPECT_EQ(
            dialogs.questions,
            QStringList{QStringLiteral(
                "Device will be restricted to your local network and cannot be accessed via internet")});

        // The popped page is forgotten so the next open() pushes a fresh one over the home page.
        nav->pop();
        page = nullptr;
        // Mode and user are put back for the next case, which may have changed either.
        setMode(AppMode::normal);
        signIn(server);
    }
}

TEST_F(CloudSettingsVTest, SwitchingOnInDemoModeOnlyExplainsTheMode) {
    // Remote starts off, so the click means switching on.
    connectM1(false);
    setMode(AppMode::demo);
    open();
    ASSERT_FALSE(page->remoteSwitch()->isChecked());
    clickSwitch();
    // Lets the page show its dialog before the overlay is inspected.
    QCoreApplication::processEvents();
    // The cast gives null when the top overlay is some other dialog, which the next check catches.
    auto* shown = qobject_cast<SpecialModeDialog*>(OverlayDialog::top());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isDemo());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(lconfigWrites(), 0);
    EXPECT_FALSE(page->remoteSwitch()->isChecked());
    // Closed so the overlay does not outlive the test.
    shown->close();
}

// Switching on makes one more credential read and one more ask, with no confirmation question.
TEST_F(CloudSettingsVTest, SwitchingOnWritesAndThenChecksWithTheCredentialsItRead) {
    connectM1(false);
    open();
    // The check made at open already read the credentials, so reads are counted from here.
    const int credentialReads = static_cast<int>(received("auth.pbkey_get").size());
    Clock::advanceMs(121 * 1000);  // the first answer is no longer fresh
    clickSwitch();
    ASSERT_TRUE(waitUntil([&] { return lconfigWrites() == 1 && !page->isBusy(); }));
    // Lets the check that follows the write finish before counting.
    settle();
    EXPECT_EQ(lastParams("lconfig.set").value("rc", Json()), Json(2));
    // The page read the credentials once; the check that followed used them.
    EXPECT_EQ(static_cast<int>(received("auth.pbkey_get").size()), credentialReads + 1);
    // One ask from the open and one after the write.
    EXPECT_EQ(backendAsked("module.account_setup_status"), 2);
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(CloudSettingsVTest, DecliningToSwitchOffChecksAgain) {
    connectM1();
    open();
    ASSERT_TRUE(page->remoteSwitch()->isChecked());
    Clock::advanceMs(121 * 1000);
    // The scripted confirmation answers no to the switch-off question.
    dialogs.answer = false;
    clickSwitch();
    // The declined question itself starts a new check; the clock advance keeps the earlier answer
    // from being reused.
    ASSERT_TRUE(waitUntil([&] { return backendAsked("module.account_setup_status") == 2; }));
    settle();
    EXPECT_EQ(lconfigWrites(), 0);
    EXPECT_TRUE(page->remoteSwitch()->isChecked());
    EXPECT_EQ(line(), QStringLiteral("Added to your account"));
}

TEST_F(CloudSettingsVTest, AWriteWithoutAVerifiedAddressShowsErrorAndNoCheck) {
    // M2 is stored but never reached locally.
    runTask(Registry::I().get<IDb>().setData(
        QStringLiteral("datas"),
        Json{{"t", "config"}, {"mid", "M2"}, {"type", 20}, {"nodeName", "Well"}, {"v", "4.41+124"}},
        QStringLiteral("M2-config")));
    // M2 gets a state with no flags and no route is set up for it, so it is listed but cannot be
    // reached locally.
    runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "M2"}},
                                             QStringLiteral("M2")));
    open(QStringLiteral("M2"));
    ASSERT_TRUE(page->controller());
    EXPECT_EQ(line(), QStringLiteral("Connect to the device locally to verify account access."));
    // Counts the controller's changed signals during the failed write; none may fire.
    QSignalSpy changes(page->controller(), &AccountSetupController::changed);
    clickSwitch();
    // The write fails without a local route and reports a generic "Error" notice.
    ASSERT_TRUE(waitUntil([&] { return notices.texts().contains(QStringLiteral("Error")); }));
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(backendAsked("module.account_setup_status"), 0);
    // The failure is logged exactly once with this prefix.
    EXPECT_TRUE(loggedContaining("Failed to set remote connection: ").size() == 1);
}

// The local password dialog: types the module's password.
struct TypingPrompt final : LocalPasswordPrompt {
    QString password;
    int shown = 0;
    // The title and message arguments are ignored; the prompt's result is the outcome of
    // submitting the stored password.
    QCoro::Task<bool> show(QString, QString, Submit submit) override {
        ++shown;
        // The submit task is created and then awaited, and its bool becomes the prompt's answer.
        QCoro::Task<bool> trying = submit(password);
        co_return co_await std::move(trying);
    }
};

TEST_F(CloudSettingsVTest, UnlockAsksForThePasswordAndChecksAgain) {
    connectM1();
    // With this password and required token in the module's script, the page opens on the Unlock
    // line and asks the backend nothing until the password is typed.
    module->script.password = QStringLiteral("garden-pw");
    module->script.requiredToken = QStringLiteral("not-yet-known");
    TypingPrompt prompt;
    prompt.password = QStringLiteral("garden-pw");
    // The prompt lives on this test's stack, so it is unset again at the end.
    LocalPasswordPrompt::set(&prompt);
    open();
    ASSERT_EQ(line(), QStringLiteral("Unlock the device to verify account access."));
    EXPECT_EQ(backendAsked("module.account_setup_status"), 0);
    // Unlock shows the prompt, submits "garden-pw", and a successful submit leads to a new check.
    QTest::mouseClick(lineButton(QStringLiteral("Unlock")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return line() == QStringLiteral("Added to your account"); }));
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_FALSE(page->isBusy());
    LocalPasswordPrompt::set(nullptr);
}

TEST_F(CloudSettingsVTest, AddingAnUnclaimedModuleQueuesItAndRetryMakesEveryEntryDue) {
    connectM1();
    // With this backend answer, the line offers to add the module to the account.
    status = "unclaimed";
    open();
    ASSERT_EQ(line(), QStringLiteral("Not added to your account"));
    // Another module waits in the queue as well; the backend is unreachable for the queue's requests.
    server.rpcErrors["module.enrollment_status"] = Json{{"code", 503}, {"message", "busy"}};
    runTask(queue->enqueue(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("OTHER"), QStringLiteral("Pump"),
                           Registry::I().get<Auth>().sessionId()));
    QTest::mouseClick(lineButton(QStringLiteral("Add to my account")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return line() == QStringLiteral("Account setup pending"); }));
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(
        dialogs.questions.last(),
        QStringLiteral("This device has not been added to an account yet. Would you like to add it to your "
                       "account for remote control and cloud features?"));
    // Both queued entries, M1 and OTHER, each reach the backend at least once.
    ASSERT_TRUE(waitUntil([&] { return backendAsked("module.enrollment_status") >= 2; }));
    // Waits until the queue holds exactly the two entries and every one of them is waiting.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& s : queue->setups())
            if (s.state != EnrollmentSetupState::waiting) return false;
        return queue->setups().size() == 2;
    }));
    const int asked = backendAsked("module.enrollment_status");
    // Retry makes every entry due at once, so the asks grow by exactly two.
    QTest::mouseClick(lineButton(QStringLiteral("Retry")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return backendAsked("module.enrollment_status") == asked + 2; }));

    // Cancel takes this module out of the queue; the line shows the check as unavailable.
    QTest::mouseClick(lineButton(QStringLiteral("Cancel")), Qt::LeftButton);
    // Cancel removes only this page's module, leaving OTHER queued.
    ASSERT_TRUE(waitUntil([&] { return queue->setups().size() == 1; }));
    EXPECT_EQ(queue->setups().front().mid, QStringLiteral("OTHER"));
    EXPECT_EQ(line(), kUnavailable);
}

TEST_F(CloudSettingsVTest, APageAboveCutsTheCheckShortAndTheReturnChecksAgain) {
    connectM1();
    bool hold = true;
    // Captures hold by reference: while it is true, account-status requests get no answer, and
    // clearing it lets later requests through.
    server.rpcSilent = [&](const Json& q) {
        return hold && q.value("method", std::string()) == "module.account_setup_status";
    };
    // The page is built and pushed directly, because open() would settle and wait on a check that
    // never answers.
    runTask(list->rebuild());
    page = new CloudSettingsV(list->findByMid(QStringLiteral("M1")), &lifecycle);
    nav->push(page);
    ASSERT_TRUE(waitUntil([&] { return backendAsked("module.account_setup_status") == 1; }));
    EXPECT_EQ(line(), kChecking);
    // The switch stays disabled while the check runs.
    EXPECT_FALSE(page->remoteSwitch()->isEnabled());  // no switching while the check runs

    // Any page pushed above cuts the check short at once, with no waiting.
    nav->push(new QWidget);
    EXPECT_EQ(line(), kUnavailable);
    // Cleared before popping so the check started on return is answered.
    hold = false;
    nav->pop();
    ASSERT_TRUE(waitUntil([&] { return line() == QStringLiteral("Added to your account"); }));
    EXPECT_EQ(backendAsked("module.account_setup_status"), 2);
}

TEST_F(CloudSettingsVTest, ReturningToTheAppChecksOnlyAfterAnUnavailableAnswer) {
    connectM1();
    bool hold = true;
    server.rpcSilent = [&](const Json& q) {
        return hold && q.value("method", std::string()) == "module.account_setup_status";
    };
    runTask(list->rebuild());
    page = new CloudSettingsV(list->findByMid(QStringLiteral("M1")), &lifecycle);
    nav->push(page);
    ASSERT_TRUE(waitUntil([&] { return backendAsked("module.account_setup_status") == 1; }));
    ASSERT_EQ(line(), kChecking);

    // A check cut short by the background shows unavailable; the return checks again.
    lifecycle.report(AppLifecycleState::inactive);
    EXPECT_EQ(line(), kUnavailable);
    hold = false;
    lifecycle.report(AppLifecycleState::resumed);
    ASSERT_TRUE(waitUntil([&] { return line() == QStringLiteral("Added to your account"); }));
    EXPECT_EQ(backendAsked("module.account_setup_status"), 2);

    // Owned: going away and coming back asks nothing, even once the answer is old.
    Clock::advanceMs(121 * 1000);
    lifecycle.report(AppLifecycleState::paused);
    lifecycle.report(AppLifecycleState::resumed);
    settle();
    EXPECT_EQ(backendAsked("module.account_setup_status"), 2);
    EXPECT_EQ(line(), QStringLiteral("Added to your account"));
}

TEST_F(CloudSettingsVTest, OpensByNameAndContactSupportOpensTheSupportHub) {
    connectM1();
    // With this status the line sends the user to support.
    status = "not_registered";
    AppScreens& screens = AppScreens::install(nav);
    registerEnrollScreens(screens);
    int hubs = 0;
    // The support hub is replaced by a counter so the test can see it was built once.
    screens.add(QStringLiteral("SupportHubV"), [&](const ScreenArgs&) -> QWidget* {
        ++hubs;
        return new QWidget;
    });
    runTask(list->rebuild());
    // Opens the page through the screen registry by name, with the title and the mid as arguments.
    openScreen(QStringLiteral("CloudSettingsV"),
               ScreenArgs{QStringLiteral("Garden"), {{QStringLiteral("mid"), "M1"}}});
    page = qobject_cast<CloudSettingsV*>(nav->top());
    ASSERT_TRUE(page);
    settle();
    ASSERT_EQ(line(), QStringLiteral("This device needs help from support."));
    QTest::mouseClick(lineButton(QStringLiteral("Contact support")), Qt::LeftButton);
    EXPECT_EQ(hubs, 1);
    // Root, the settings page, and the hub.
    EXPECT_EQ(nav->depth(), 3);
    // The check rests while the hub is open.
    settle();
    EXPECT_EQ(backendAsked("module.account_setup_status"), 1);
    // Support sorted it out: closing the hub checks again and shows the new answer.
    status = "owned_by_you";
    nav->pop();
    ASSERT_TRUE(waitUntil([&] { return line() == QStringLiteral("Added to your account"); }));
    EXPECT_EQ(backendAsked("module.account_setup_status"), 2);
    AppScreens::uninstall(nav);
}

TEST_F(CloudSettingsVTest, AClosedPageFreesItsCheckOnlyOnceTheCheckReturns) {
    connectM1();
    // The module answers nothing, so the page's credential read hangs and the controller stays
    // busy.
    module->script.rpcSilent = true;  // the credential read stays out
    runTask(list->rebuild());
    page = new CloudSettingsV(list->findByMid(QStringLiteral("M1")), &lifecycle);
    nav->push(page);
    ASSERT_TRUE(waitUntil([&] { return page->controller() && page->controller()->busy(); }));
    // QPointer turns null once the controller is destroyed, which is how the test sees it go.
    QPointer<AccountSetupController> controller(page->controller());
    nav->pop();
    page = nullptr;
    // Lets queued work run after the pop; the controller must still exist.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(controller);  // its read can still resume into it
    // Destroying the fake module makes the pending read fail, which ends the check.
    module.reset();           // the read fails; the check ends quietly and the controller goes
    ASSERT_TRUE(waitUntil([&] { return !controller; }));
    // The credentials never arrived, so the backend was never asked.
    EXPECT_EQ(backendAsked("module.account_setup_status"), 0);
}

TEST_F(CloudSettingsVTest, SigningOutDropsTheLine) {
    connectM1();
    open();
    ASSERT_TRUE(page->statusLine());
    // Signing out while the page is open removes the account check from the page.
    Registry::I().get<Auth>().setCurrentUser(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->controller());
    EXPECT_FALSE(page->statusLine());
    EXPECT_TRUE(page->remoteSwitch()->isEnabled());
}

TEST_F(CloudSettingsVTest, DeletingRemoteAccessReturnsToTheFirstPage) {
    connectM1();
    // The backend accepts the delete; the page then pops back to the home page.
    server.rpcHandlers["module.delete"] = [](const Json&) { return Json{{"deleted", true}}; };
    open();
    EXPECT_FALSE(page->dangerZone()->isExpanded());
    // The danger zone's header also expands from the keyboard.
    QTest::keyClick(page->dangerZone()->header(), Qt::Key_Space);
    ASSERT_TRUE(page->dangerZone()->isExpanded());
    EXPECT_TRUE(page->deleteButton()->isVisible());
    const QString warning = QStringLiteral(
        "This will remove your remote access to Garden from TAVIK servers and delete this device's local "
        "cache "
        "from this app. Restoring access may require being physically near the device and adding it again. "
        "Continue?");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("dangerText"))->text(), warning);
    // Delete asks the confirmation with the warning text; the dialog's answer lets it go ahead.
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.last(), warning);
    // The module also leaves the list, its local cache gone.
    EXPECT_FALSE(list->findByMid(QStringLiteral("M1")));
}

}  // namespace
