// The way in, end to end: the sign-in pages driven like a user against the fake backend, through the
// account service and the HTTP client, to the home page.
#include <QApplication>
#include <QLabel>

#include "SignInFixture.h"
#include "api/HttpClient.h"
#include "dialogs/SpecialModeDialog.h"
#include "home/HomeView.h"
#include "platform/SecureStore.h"
#include "signin/LoginGetPhoneV.h"
#include "signin/PhoneField.h"
#include "signin/PinCodeVerificationV.h"
#include "signin/SecondPasswordDialog.h"
#include "signin/UserNamePrompt.h"
#include "ui/PendingTimers.h"
#include "ui/TypeKeys.h"
#include "utils/Async.h"

namespace {

using SignInFlowTest = SignInFixture;

// The user the backend signs in. It has no name, which is what brings up the name prompt after
// sign-in.
const Json kUser{{"_id", "u1"}, {"phone", "+989121234567"}, {"token", "tok-1"}};
const QString kWrongPassword = QStringLiteral(
    "Incorrect second password. The SMS code was accepted, but the account password did not match.");

// Reply helpers with a status, a JSON body and an empty third field; ok always uses status 200.
FakeBackend::RestReply ok(Json body) { return {200, std::move(body), {}}; }
FakeBackend::RestReply status(int code, Json body) { return {code, std::move(body), {}}; }

// The scripted routes fail once and then succeed: login_with_sms answers a wrong code, then a
// password request; finalize_password_login answers a wrong password, then the user. The test
// walks every one of these branches on the way home.
TEST_F(SignInFlowTest, PhoneCodePasswordAndNameLeadHome) {
    answers("/auth/req_sms_code", {ok(Json{{"ok", true}})});
    answers("/auth/login_with_sms",
            {status(401, Json{{"messageCode", "auth.wrong_code"}, {"message", "Wrong code"}}),
             ok(Json{{"data", {{"status", "awaiting_password"}, {"tempToken", "tmp-1"}}}})});
    answers("/auth/finalize_password_login",
            {status(401, Json{{"messageCode", "auth.wrong_password"}, {"message", "nope"}}),
             ok(Json{{"data", kUser}})});
    answers("/user/me", {ok(Json{{"user", kUser}})});
    answers("/user/profile", {ok(Json{{"user", {{"_id", "u1"}, {"name", "Sam Lee"}}}})});
    startApp();
    auto* login = top<LoginGetPhoneV>();
    ASSERT_TRUE(login);
    // Before any typing, the country is guessed as US from the fixture's UTC-8 zone.
    ASSERT_TRUE(waitUntil([&] { return login->regionCode() == QStringLiteral("US"); }));

    // Typing the country's prefix switches the selector; the number then counts as valid there.
    type(login->phoneField()->edit(), QStringLiteral("0098 912 123 4567"));
    ASSERT_TRUE(waitUntil([&] { return login->regionCode() == QStringLiteral("IR"); }));
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return top<PinCodeVerificationV>() != nullptr; }));
    EXPECT_FALSE(login->isLoading());
    ASSERT_EQ(callsTo("/auth/req_sms_code").size(), 1u);
    // The number goes out in international form, "+98" followed by the national digits.
    EXPECT_EQ(callsTo("/auth/req_sms_code")[0].body["phone"], Json("+989121234567"));
    EXPECT_TRUE(notices.has(QStringLiteral("Requesting login code")));

    auto* pin = top<PinCodeVerificationV>();
    EXPECT_EQ(pin->phone(), QStringLiteral("+989121234567"));
    // Five digits: a shake and the red line, nothing sent.
    type(pin->codeField(), QStringLiteral("01234"));
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(pin->codeField()->shakeCount(), 1);
    EXPECT_TRUE(pin->errorLabel()->isVisible());
    EXPECT_TRUE(callsTo("/auth/login_with_sms").empty());

    // A wrong code, typed in Persian digits: shake, red line, the server's text, and the page usable again.
    pin->codeField()->setFocus();
    pin->codeField()->clear();
    typeKeys(pin->codeField(), QStringLiteral("۰۱۲۳۴۵"));
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    // A second click while the request runs sends nothing.
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Wrong code")); }));
    EXPECT_EQ(callsTo("/auth/login_with_sms").size(), 1u);
    // The code is sent as a JSON number, so the typed "012345" becomes 12345.
    EXPECT_EQ(callsTo("/auth/login_with_sms")[0].body["code"], Json(12345));  // a number: no leading zero
    EXPECT_EQ(pin->codeField()->shakeCount(), 2);
    EXPECT_TRUE(pin->hasError());
    EXPECT_FALSE(pin->isLoading());

    // The account has a second password: the dialog comes back until it is accepted.
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog<SecondPasswordDialog>() != nullptr; }));
    EXPECT_FALSE(pin->hasError());
    auto* pw = dialog<SecondPasswordDialog>();
    type(pw->field(), QStringLiteral("bad"));
    QTest::mouseClick(pw->confirmButton(), Qt::LeftButton);
    // The wrong-password notice comes first, then the dialog is shown again for another try.
    ASSERT_TRUE(waitUntil([&] { return notices.has(kWrongPassword); }));
    ASSERT_TRUE(waitUntil([&] { return dialog<SecondPasswordDialog>() != nullptr; }));
    pw = dialog<SecondPasswordDialog>();
    type(pw->field(), QStringLiteral(" s3cret-pw "));
    QTest::mouseClick(pw->confirmButton(), Qt::LeftButton);

    // Signed in without a name: the name prompt, then home.
    ASSERT_TRUE(waitUntil([&] { return dialog<UserNameDialog>() != nullptr; }));
    const auto finals = callsTo("/auth/finalize_password_login");
    ASSERT_EQ(finals.size(), 2u);
    // The password goes out exactly as typed: its blanks are part of it.
    EXPECT_EQ(finals[1].body["password"], Json(" s3cret-pw "));
    EXPECT_EQ(finals[1].body["tempToken"], Json("tmp-1"));
    auto* name = dialog<UserNameDialog>();
    type(name->field(), QStringLiteral("  sam lee  "));
    QTest::mouseClick(name->saveButton(), Qt::LeftButton);
    // Depth 1 with the home view at the root means the sign-in pages were replaced, not left
    // underneath.
    ASSERT_TRUE(waitUntil([&] { return nav()->depth() == 1 && qobject_cast<HomeView*>(nav()->root()); }));
    ASSERT_EQ(callsTo("/user/profile").size(), 1u);
    EXPECT_EQ(callsTo("/user/profile")[0].body["name"], Json("Sam Lee"));
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->displayName, QStringLiteral("Sam Lee"));
    // Neither the code nor the password reached the log.
    EXPECT_TRUE(loggedContaining(QStringLiteral("012345")).isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral("s3cret")).isEmpty());
}

// Return in each field does what that page's button does, and every step sends exactly one
// request.
TEST_F(SignInFlowTest, ReturnTakesEachStep) {
    answers("/auth/req_sms_code", {ok(Json{{"ok", true}})});
    answers("/auth/login_with_sms",
            {ok(Json{{"data", {{"status", "awaiting_password"}, {"tempToken", "tmp-1"}}}})});
    answers("/auth/finalize_password_login", {ok(Json{{"data", kUser}})});
    answers("/user/me", {ok(Json{{"user", kUser}})});
    answers("/user/profile", {ok(Json{{"user", {{"_id", "u1"}, {"name", "Sam Lee"}}}})});
    startApp();
    auto* login = top<LoginGetPhoneV>();
    ASSERT_TRUE(login);
    type(login->phoneField()->edit(), QStringLiteral("0098 912 123 4567"));
    ASSERT_TRUE(waitUntil([&] { return login->regionCode() == QStringLiteral("IR"); }));
    QTest::keyClick(login->phoneField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return top<PinCodeVerificationV>() != nullptr; }));
    // One request for one key.
    EXPECT_EQ(callsTo("/auth/req_sms_code").size(), 1u);

    auto* pin = top<PinCodeVerificationV>();
    type(pin->codeField(), QStringLiteral("123456"));
    QTest::keyClick(pin->codeField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog<SecondPasswordDialog>() != nullptr; }));
    EXPECT_EQ(callsTo("/auth/login_with_sms").size(), 1u);
    auto* pw = dialog<SecondPasswordDialog>();
    type(pw->field(), QStringLiteral("s3cret-pw"));
    QTest::keyClick(pw->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog<UserNameDialog>() != nullptr; }));
    EXPECT_EQ(callsTo("/auth/finalize_password_login").size(), 1u);
    auto* name = dialog<UserNameDialog>();
    type(name->field(), QStringLiteral("Sam Lee"));
    QTest::keyClick(name->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return nav()->depth() == 1 && qobject_cast<HomeView*>(nav()->root()); }));
    EXPECT_EQ(callsTo("/user/profile").size(), 1u);
}

// The route reads smsStatus by reference, so later steps switch it between success, 429 and back
// without re-registering.
TEST_F(SignInFlowTest, CountdownResendAndFailures) {
    Clock::setFake(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    int smsStatus = 200;
    backend.onRestCall("/auth/req_sms_code", [&](const FakeBackend::RestCall&) {
        return smsStatus == 200 ? ok(Json{{"ok", true}})
                                : status(smsStatus, Json{{"error", "Too many requests"}});
    });
    answers("/auth/login_with_sms", {status(401, Json{{"message", "Code expired"}})});
    startApp();
    auto* login = top<LoginGetPhoneV>();
    // With DE chosen, the national form with its leading 0 is sent as "+49" followed by the rest
    // of the digits.
    login->phoneField()->setRegionCode(QStringLiteral("DE"));
    type(login->phoneField()->edit(), QStringLiteral("030 1234 5678"));
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return top<PinCodeVerificationV>() != nullptr; }));
    ASSERT_FALSE(callsTo("/auth/req_sms_code").empty());
    EXPECT_EQ(callsTo("/auth/req_sms_code")[0].body["phone"], Json("+493012345678"));
    auto* pin = top<PinCodeVerificationV>();

    // The countdown starts at 120 and offers the resend only at 0.
    EXPECT_EQ(pin->countdownLabel()->text(), QStringLiteral("You can ask for a new code in 120 s"));
    EXPECT_FALSE(pin->resendButton()->isVisible());
    // After 119 fake seconds the label reads 1 s; waitUntil gives the page's timer a chance to
    // tick against the fake clock.
    Clock::advanceMs(119000);
    ASSERT_TRUE(waitUntil([&] {
        return pin->countdownLabel()->text() == QStringLiteral("You can ask for a new code in 1 s");
    }));
    EXPECT_FALSE(pin->resendButton()->isVisible());
    // At exactly 120 s the resend button appears and the countdown label hides.
    Clock::advanceMs(1000);
    ASSERT_TRUE(waitUntil([&] { return pin->resendButton()->isVisible(); }));
    EXPECT_FALSE(pin->countdownLabel()->isVisible());

    // A 401 with a JSON body but no message code is another failure: no shake, red line hidden.
    type(pin->codeField(), QStringLiteral("111111"));
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Code expired")); }));
    EXPECT_EQ(pin->codeField()->shakeCount(), 0);
    EXPECT_FALSE(pin->hasError());

    // A refused resend shows the server's text and keeps the countdown at 0.
    smsStatus = 429;
    QTest::mouseClick(pin->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Too many requests")); }));
    EXPECT_EQ(pin->timeout(), 0);
    EXPECT_TRUE(pin->resendButton()->isVisible());
    // No connection at all: "Connection error".
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"), "http://127.0.0.1:1");
    QTest::mouseClick(pin->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Connection error")); }));
    EXPECT_EQ(pin->timeout(), 0);
    // Back again: a good resend starts the countdown anew.
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"), json::toStd(backend.baseUrl()));
    smsStatus = 200;
    QTest::mouseClick(pin->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return pin->countdownLabel()->text() == QStringLiteral("You can ask for a new code in 120 s");
    }));
    EXPECT_FALSE(pin->resendButton()->isVisible());
    // Three requests reach the backend: the first, the refused one and the good one. The
    // unreachable attempt never arrives.
    EXPECT_EQ(callsTo("/auth/req_sms_code").size(), 3u);
}

// Validation on the page comes first: an empty field and a two-digit number each show their
// message, and no request is sent.
TEST_F(SignInFlowTest, ARefusedOrUnreachableCodeRequestKeepsThePhonePage) {
    answers("/auth/req_sms_code", {status(400, Json{{"message", "Phone blocked"}})});
    startApp();
    auto* login = top<LoginGetPhoneV>();
    // Empty, then not valid for the country: messages under the field, nothing sent.
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(login->phoneField()->errorText(), QStringLiteral("Please enter your phone number"));
    type(login->phoneField()->edit(), QStringLiteral("12"));
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(login->phoneField()->errorText(), QStringLiteral("Invalid phone number"));
    EXPECT_TRUE(backend.restCalls().empty());

    // A valid number for the guessed US region clears the error while it is typed.
    type(login->phoneField()->edit(), QStringLiteral("(650) 253-0000"));
    EXPECT_EQ(login->phoneField()->errorText(), QString());
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Phone blocked")); }));
    ASSERT_FALSE(callsTo("/auth/req_sms_code").empty());
    EXPECT_EQ(callsTo("/auth/req_sms_code")[0].body["phone"], Json("+16502530000"));
    EXPECT_FALSE(login->isLoading());
    // Depth 1: a refused request keeps the phone page as the only page.
    EXPECT_EQ(nav()->depth(), 1);

    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"), "http://127.0.0.1:1");
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Connection error")); }));
    EXPECT_FALSE(login->isLoading());
    EXPECT_EQ(nav()->depth(), 1);
}

// The demo number is recognised in national form under US, and home opens with no request to the
// backend.
TEST_F(SignInFlowTest, TheDemoNumberEntersDemoModeWithoutARequest) {
    startApp();
    auto* login = top<LoginGetPhoneV>();
    // Under its own country without the country code: recognised by its digits.
    type(login->phoneField()->edit(), QStringLiteral("909 887 0062"));
    QTest::mouseClick(login->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) != nullptr; }));
    EXPECT_EQ(mode->appMode(), AppMode::demo);
    EXPECT_TRUE(notices.has(QStringLiteral("Entering Demo Mode...")));
    EXPECT_TRUE(backend.restCalls().empty());
    EXPECT_FALSE(dialog<UserNameDialog>());  // no name prompt in demo mode
}

// Offline mode needs confirmation. Cancel keeps normal mode with no user; continueOffline enters
// offline mode with a current user.
TEST_F(SignInFlowTest, OfflineModeAfterConfirmationAndTheSpecialModeDialog) {
    startApp();
    auto* login = top<LoginGetPhoneV>();
    QTest::mouseClick(login->offlineButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() != nullptr; }));
    // The confirmation's buttons are found by object name.
    QTest::mouseClick(OverlayDialog::top()->findChild<QPushButton*>(QStringLiteral("cancel")),
                      Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(mode->appMode(), AppMode::normal);
    EXPECT_FALSE(auth->currentUser());

    QTest::mouseClick(login->offlineButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() != nullptr; }));
    QTest::mouseClick(OverlayDialog::top()->findChild<QPushButton*>(QStringLiteral("continueOffline")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) != nullptr; }));
    EXPECT_EQ(mode->appMode(), AppMode::offline);
    EXPECT_TRUE(notices.has(QStringLiteral("Entering Offline Mode...")));
    QCoreApplication::processEvents();

    // The special-mode dialog: one at a time; "Stay" keeps the mode.
    ASSERT_FALSE(OverlayDialog::top());
    showSpecialModeDialog(false);
    auto* special = dialog<SpecialModeDialog>();
    ASSERT_TRUE(special);
    EXPECT_EQ(special->findChild<QLabel*>(QStringLiteral("title"))->text(),
              QStringLiteral("Offline mode active"));
    EXPECT_EQ(special->stayButton()->text(), QStringLiteral("Stay in Offline"));
    // Asking for another special-mode dialog while one is open does not add a second one.
    showSpecialModeDialog(true);
    EXPECT_EQ(app->findChildren<SpecialModeDialog*>().size(), 1);
    // A click near the dialog's corner, outside its content, leaves it open.
    QTest::mouseClick(special, Qt::LeftButton, {}, QPoint(3, 3));  // outside: stays open
    EXPECT_EQ(dialog<SpecialModeDialog>(), special);
    QTest::mouseClick(special->stayButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog<SpecialModeDialog>());
    EXPECT_EQ(mode->appMode(), AppMode::offline);
    ASSERT_TRUE(auth->currentUser());

    // "Sign in" signs out of the mode: back to the phone page.
    showSpecialModeDialog(false);
    QTest::mouseClick(dialog<SpecialModeDialog>()->signInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginGetPhoneV*>(nav()->root()) != nullptr; }));
    EXPECT_EQ(mode->appMode(), AppMode::normal);
    EXPECT_FALSE(auth->currentUser());
}

// A zone offset of +3:30 makes the guess IR.
TEST_F(SignInFlowTest, TheCountryIsGuessedOnlyForAnUntouchedField) {
    Clock::setZone(QTimeZone(210 * 60));  // Iran's offset outvotes any locale
    startApp();
    auto* login = top<LoginGetPhoneV>();
    ASSERT_TRUE(waitUntil([&] { return login->regionCode() == QStringLiteral("IR"); }));
    EXPECT_TRUE(login->canDetectCountry());

    // A field that has the focus, or already has text, before the first frame is never guessed for.
    QWidget window;
    auto* focused = new LoginGetPhoneV(&window);
    auto* typed = new LoginGetPhoneV(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    focused->phoneField()->edit()->setFocus();
    typed->phoneField()->edit()->setText(QStringLiteral("0912"));
    // Two event passes let any work the pages defer to their first frame run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(focused->canDetectCountry());
    EXPECT_FALSE(typed->canDetectCountry());
    EXPECT_EQ(focused->regionCode(), QStringLiteral("US"));
    EXPECT_EQ(typed->regionCode(), QStringLiteral("US"));
    // Without "+" or "00" the region stays, also once a lookup still waiting for the typing to
    // pause would have run.
    type(typed->phoneField()->edit(), QStringLiteral("4930 1234567"));
    // fireRunningTimers fires the page's pending direct-child timers at once, so a lookup that
    // waits for typing to pause has already run when the region is checked.
    fireRunningTimers(typed->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly));
    EXPECT_EQ(typed->regionCode(), QStringLiteral("US"));
}

// The prompt is reached directly after a code sign-in with runTask, and its profile route always
// answers 422 with a message.
TEST_F(SignInFlowTest, TheNamePromptShowsSaveErrorsAndCanBePutOff) {
    answers("/auth/login_with_sms", {ok(Json{{"data", kUser}})});
    answers("/user/me", {ok(Json{{"user", kUser}})});
    answers("/user/profile", {status(422, Json{{"message", "Name rejected"}})});
    startApp();
    runTask(auth->signinWithSmsCode(QStringLiteral("+989121234567"), 123456));
    QCoreApplication::processEvents();
    bool done = false;
    // The coroutine sets done once the prompt's task finishes; the test waits on that flag after
    // Not now.
    spawn([](bool* done, QWidget* context) -> QCoro::Task<void> {
        QCoro::Task<void> prompt = UserNamePrompt::promptForMissingUserName(context);
        co_await std::move(prompt);
        *done = true;
    }(&done, app.get()));
    auto* name = dialog<UserNameDialog>();
    ASSERT_TRUE(name);
    // Blank: asked again in place.
    type(name->field(), QStringLiteral("   "));
    QTest::mouseClick(name->saveButton(), Qt::LeftButton);
    EXPECT_EQ(name->errorLabel()->text(), QStringLiteral("Enter a name or choose Not now."));
    EXPECT_TRUE(callsTo("/user/profile").empty());
    // 81 characters cannot be typed.
    type(name->field(), QString(81, QLatin1Char('a')));
    // The field's limit stops typing at kMaxLength, so 81 characters do not all fit.
    EXPECT_EQ(name->field()->text().size(), UserNameDialog::kMaxLength);
    type(name->field(), QStringLiteral("Sam"));
    QTest::mouseClick(name->saveButton(), Qt::LeftButton);
    // The server's refusal shows in the error label, and the save button is usable again for
    // another try.
    ASSERT_TRUE(waitUntil([&] { return name->errorLabel()->text() == QStringLiteral("Name rejected"); }));
    EXPECT_TRUE(name->saveButton()->isEnabled());
    // Not now stores "1" under the user's dismissal key in secure storage. A later call to the
    // prompt then finishes without showing a dialog.
    QTest::mouseClick(name->notNowButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(dialog<UserNameDialog>());
    EXPECT_EQ(runTask(getSecureStorage().read(Auth::userNamePromptDismissalKey(QStringLiteral("u1")))),
              QStringLiteral("1"));
    // The request was taken: a second call shows nothing.
    runTask(UserNamePrompt::promptForMissingUserName(app.get()));
    EXPECT_FALSE(dialog<UserNameDialog>());
}

// A wrong code is a messageCode of auth.wrong_code or auth.invalid_code_format on any path, or a
// 401 on login_with_sms whose body is not JSON. A wrong password is a password messageCode on any
// path, or a 401 on finalize_password_login with a plain-text body or an error mentioning the
// password in any case. A message like "Token expired" counts as neither.
TEST(SignInErrors, FailureClassification) {
    struct Case {
        const char* path;
        int status;
        const char* body;
        bool wrongCode;
        bool wrongPassword;
    };
    const Case cases[] = {
        {"/auth/login_with_sms", 400, R"({"messageCode":"auth.wrong_code"})", true, false},
        {"/elsewhere", 500, R"({"messageCode":"auth.invalid_code_format"})", true, false},
        {"/auth/login_with_sms", 401, R"({"message":"wrong"})", false, false},
        {"/auth/login_with_sms", 401, "Unauthorized", true, false},
        {"/auth/login_with_sms", 403, "Forbidden", false, false},
        {"/auth/finalize_password_login", 401, "Unauthorized", false, true},
        {"/auth/finalize_password_login", 401, R"({"error":"Bad PASSWORD"})", false, true},
        {"/auth/finalize_password_login", 401, R"({"message":"Token expired"})", false, false},
        {"/auth/finalize_password_login", 400, R"({"messageCode":"auth.invalid_password"})", false, true},
        {"/x", 400, R"({"messageCode":"auth.wrong_password"})", false, true},
        {"/auth/finalize_password_login", 500, "oops", false, false},
    };
    for (const Case& c : cases) {
        HttpResponse r;
        r.status = c.status;
        r.body = QByteArray(c.body);
        // The path is part of the URL because several rules depend on which route failed.
        r.url = QUrl(QStringLiteral("http://127.0.0.1:9") + QString::fromLatin1(c.path));
        const auto error = std::make_exception_ptr(HttpRequestError(r));
        EXPECT_EQ(PinCodeVerificationV::isInvalidSmsCodeError(error), c.wrongCode) << c.path << " " << c.body;
        EXPECT_EQ(PinCodeVerificationV::isIncorrectPasswordError(error), c.wrongPassword)
            << c.path << " " << c.body;
    }
    // Only failures of the HTTP client count.
    const auto other = std::make_exception_ptr(std::runtime_error("auth.wrong_code password"));
    // Only an HttpRequestError is classified, even if another exception's text contains the same
    // words.
    EXPECT_FALSE(PinCodeVerificationV::isInvalidSmsCodeError(other));
    EXPECT_FALSE(PinCodeVerificationV::isIncorrectPasswordError(other));
}

}  // namespace
