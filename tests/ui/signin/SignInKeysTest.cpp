// The sign-in pages driven from the keyboard alone, every key going where the window sends it (the
// focused widget), as a user types: a correction after a wrong code, and Return at once after typing.
#include <QApplication>

#include "SignInFixture.h"
#include "home/HomeView.h"
#include "signin/LoginGetPhoneV.h"
#include "signin/PhoneField.h"
#include "signin/PinCodeVerificationV.h"

namespace {

const Json kUser{{"_id", "u1"}, {"name", "Sam"}, {"phone", "+989121234567"}, {"token", "tok-1"}};

FakeBackend::RestReply ok(Json body) { return {200, std::move(body), {}}; }

class SignInKeysTest : public SignInFixture {
protected:
    void startFocused() {
        startApp();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }
    // A key, or text, as the keyboard sends it: to the widget that has the focus now.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(Qt::Key key) {
        ASSERT_TRUE(focused());
        QTest::keyClick(focused(), key);
    }
    static void keys(const QString& text) {
        ASSERT_TRUE(focused());
        QTest::keyClicks(focused(), text);
    }
    // The code page, after asking for a code for the Iranian number.
    PinCodeVerificationV* codePage() {
        auto* login = top<LoginGetPhoneV>();
        if (!login) return nullptr;
        login->phoneField()->edit()->setFocus();
        QTest::keyClicks(login->phoneField()->edit(), QStringLiteral("+98 912 123 4567"));
        QTest::keyClick(login->phoneField()->edit(), Qt::Key_Return);
        if (!waitUntil([&] { return top<PinCodeVerificationV>() != nullptr; })) return nullptr;
        return top<PinCodeVerificationV>();
    }
};

// A wrong code, then six Backspaces, the right code and Return: the right code is sent, once, and the
// sign-in goes on; the page never goes back to the phone page.
TEST_F(SignInKeysTest, AWrongCodeCorrectedAndReturnSendsTheRightCodeOnce) {
    answers("/auth/req_sms_code", {ok(Json{{"ok", true}})});
    answers("/auth/login_with_sms",
            {{401, Json{{"messageCode", "auth.wrong_code"}, {"message", "Wrong code"}}, {}},
             ok(Json{{"data", kUser}})});
    answers("/user/me", {ok(Json{{"user", kUser}})});
    startFocused();
    PinCodeVerificationV* pin = codePage();
    ASSERT_TRUE(pin);
    ASSERT_TRUE(waitUntil([&] { return focused() == pin->codeField(); }));

    keys(QStringLiteral("111111"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Wrong code")) && !pin->isLoading(); }));
    ASSERT_EQ(callsTo("/auth/login_with_sms").size(), 1u);

    for (int i = 0; i < PinCodeField::kCells; ++i) press(Qt::Key_Backspace);
    EXPECT_EQ(pin->codeField()->text(), QString());
    keys(QStringLiteral("123456"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) && nav()->depth() == 1; }));
    const auto sent = callsTo("/auth/login_with_sms");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body["code"], Json(111111));
    EXPECT_EQ(sent[1].body["code"], Json(123456));
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(callsTo("/auth/req_sms_code").size(), 1u);  // never back on the phone page
}

// A code request that fails leaves the number in hand: the keyboard is back in the number field, so a
// correction and Return ask again without a click.
TEST_F(SignInKeysTest, AFailedCodeRequestLeavesTheKeyboardInTheNumber) {
    answers("/auth/req_sms_code", {{500, Json{{"message", "Server error"}}, {}}, ok(Json{{"ok", true}})});
    startFocused();
    auto* login = top<LoginGetPhoneV>();
    ASSERT_TRUE(login);
    login->phoneField()->edit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return focused() == login->phoneField()->edit(); }));
    keys(QStringLiteral("+98 912 123 4566"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return callsTo("/auth/req_sms_code").size() == 1u && !login->isLoading(); }));
    EXPECT_EQ(focused(), login->phoneField()->edit());
    press(Qt::Key_Backspace);
    keys(QStringLiteral("7"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return top<PinCodeVerificationV>() != nullptr; }));
    const auto sent = callsTo("/auth/req_sms_code");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].body["phone"], Json("+989121234567"));
}

struct TypedPhone {
    const char* name;
    const char* typed;
    const char* sent;
};

class ReturnAtOnce : public SignInKeysTest, public ::testing::WithParamInterface<TypedPhone> {};

// Return right after the last digit, before the country named by a "+" or "00" prefix was looked up:
// the number is read under that country and the code is asked for.
TEST_P(ReturnAtOnce, AfterTypingThePhoneAsksForTheCode) {
    answers("/auth/req_sms_code", {ok(Json{{"ok", true}})});
    startFocused();
    auto* login = top<LoginGetPhoneV>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(waitUntil([&] { return login->regionCode() == QStringLiteral("US"); }));
    login->phoneField()->edit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return focused() == login->phoneField()->edit(); }));
    keys(QString::fromUtf8(GetParam().typed));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return top<PinCodeVerificationV>() != nullptr; }));
    const auto sent = callsTo("/auth/req_sms_code");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body["phone"], Json(GetParam().sent));
    EXPECT_EQ(login->phoneField()->errorText(), QString());
}

INSTANTIATE_TEST_SUITE_P(SignIn, ReturnAtOnce,
                         ::testing::Values(TypedPhone{"plusIran", "+98 912 123 4567", "+989121234567"},
                                           TypedPhone{"zeroZeroIran", "0098 912 123 4567", "+989121234567"},
                                           TypedPhone{"plusGermany", "+49 30 12345678", "+493012345678"},
                                           TypedPhone{"localUs", "(650) 253-0000", "+16502530000"}),
                         [](const ::testing::TestParamInfo<TypedPhone>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
