/*
 * Drives the local password dialog through its states with a fake check whose answer the test
 * releases by hand. answerWhenReleased records each submitted password in a PendingAnswer and
 * suspends until release is called, then turns the outcome into true, false or a thrown error. The
 * fixture collects the dialog's notices through a sink set by a static call, shows a new dialog
 * before every test and clears the sink in TearDown. Later tests load translations and run
 * LocalPasswordPromptUi with a missing and a present host widget.
 */
#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <memory>
#include <stdexcept>

#include "PendingAnswer.h"
#include "dialogs/dLocalPassword.h"
#include "support/TestUtil.h"

namespace {

// The password is appended before suspending, so a test can read answer.submitted while the dialog
// is still busy; a fail outcome becomes an exception, which the dialog reports differently from a
// refusal.
QCoro::Task<bool> answerWhenReleased(PendingAnswer* answer, QString password) {
    answer->submitted << password;
    co_await qCoro(answer, &PendingAnswer::released);
    if (answer->outcome() == PendingAnswer::Outcome::fail) throw std::runtime_error("connection refused");
    co_return answer->outcome() == PendingAnswer::Outcome::accept;
}

class LocalPasswordDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each notice is kept as its text plus the flag passed with it; the tests expect true for
        // the two failure notices and false for acceptance.
        dLocalPassword::setNoticeSink(
            [this](const QString& text, bool isLong) { notices.emplace_back(text, isLong); });
        // The check callback captures this fixture's answer, so every submit in one test goes into
        // the same PendingAnswer.
        dialog =
            std::make_unique<dLocalPassword>(nullptr, "Pump (A1)", "ID: A1 | IP: 10.0.0.5",
                                             [this](QString pw) { return answerWhenReleased(&answer, pw); });
        dialog->show();
    }
    void TearDown() override { dLocalPassword::setNoticeSink(nullptr); }

    // Looks up a child label by its object name, so the names used in the tests must match those
    // given in the dialog.
    QString text(const char* name) const { return dialog->findChild<QLabel*>(name)->text(); }
    void type(const QString& keys) { QTest::keyClicks(dialog->field(), keys); }

    PendingAnswer answer;
    std::vector<std::pair<QString, bool>> notices;
    std::unique_ptr<dLocalPassword> dialog;
};

TEST_F(LocalPasswordDialogTest, ShowsTheModuleAndAHiddenField) {
    EXPECT_EQ(text("title"), "Local password");
    EXPECT_EQ(text("message"), "Enter the local password for Pump (A1).");
    EXPECT_EQ(text("details"), "ID: A1 | IP: 10.0.0.5");
    EXPECT_EQ(dialog->submitButton()->text(), "Unlock");
    EXPECT_FALSE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->focusWidget(), dialog->field());
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->field()->maxLength(), 31);

    type("secret");
    // The counter shows the typed length over the field's maximum of 31, so six characters read as
    // 6/31.
    EXPECT_EQ(dialog->counterLabel()->text(), "6/31");
    QTest::mouseClick(dialog->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(dialog->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Password);
}

TEST_F(LocalPasswordDialogTest, WrongPasswordKeepsItOpenAndTheNextKeyReplacesIt) {
    type(" pw ");
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    ASSERT_TRUE(dialog->busy());
    EXPECT_EQ(answer.submitted, QStringList{" pw "});  // sent exactly as typed
    // While the check runs, the field, eye, cancel and submit controls are all disabled and the
    // busy indicator is shown.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->field(), dialog->eyeButton(),
                                                      dialog->cancelButton(), dialog->submitButton()})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(dialog->busyIndicator()->isVisible());
    // Neither a second submit nor Escape does anything while the check runs.
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(answer.submitted.size(), 1);

    // A refusal resolves the task with false; waitUntil lets the event loop run until the
    // coroutine resumes and the dialog leaves its busy state.
    answer.release(PendingAnswer::Outcome::refuse);
    ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->errorLabel()->text(), "Wrong password. Try again or cancel.");
    EXPECT_EQ(dialog->submitButton()->text(), "Retry");
    // A refusal yields exactly one notice, with its flag set to true.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(QString("Wrong local password for Pump (A1)"), true));
    // After an error the next key replaces the whole field, so only "n" remains rather than being
    // appended to " pw ".
    type("n");
    EXPECT_EQ(dialog->field()->text(), "n");
}

TEST_F(LocalPasswordDialogTest, FailedCheckAndAcceptedPassword) {
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);  // the empty password is submitted too
    EXPECT_EQ(answer.submitted, QStringList{""});
    // A fail outcome makes answerWhenReleased throw; the dialog shows a message and notice of its
    // own for that case instead of the wrong-password text.
    answer.release(PendingAnswer::Outcome::fail);
    ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
    EXPECT_EQ(dialog->errorLabel()->text(), "Could not check password. Try again or cancel.");
    EXPECT_EQ(notices.back(), std::make_pair(QString("Could not check local password for Pump (A1)"), true));

    type("right");
    // Submitting again hides the earlier error and sets the button back to Unlock before any
    // answer arrives.
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->submitButton()->text(), "Unlock");
    answer.release(PendingAnswer::Outcome::accept);
    // An accepted password closes the dialog with Accepted and sends a notice whose flag is false.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(notices.back(), std::make_pair(QString("Local password accepted for Pump (A1)"), false));
}

// For each language the translator is installed before the dialog is built so its texts come out
// translated, then removed so the next case starts from the untranslated texts; the PendingAnswer
// is never released because nothing is submitted.
TEST(LocalPasswordTexts, FollowTheLanguage) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"de", "Geben Sie das lokale Passwort für Pump ein.", "Entsperren"},
        {"fa", "رمز عبور محلی Pump را وارد کنید.", "باز کردن قفل"},
        {"ar", "أدخل كلمة المرور المحلية لـ Pump.", "فتح القفل"},
    };
    for (const auto& [lang, message, unlock] : cases) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/localauth_%1.qm").arg(QLatin1String(lang))))
            << lang;
        QCoreApplication::installTranslator(&translator);
        PendingAnswer never;
        dLocalPassword dialog(nullptr, "Pump", "IP: 1",
                              [&never](QString pw) { return answerWhenReleased(&never, pw); });
        EXPECT_EQ(dialog.findChild<QLabel*>("message")->text(), QString::fromUtf8(message));
        EXPECT_EQ(dialog.submitButton()->text(), QString::fromUtf8(unlock));
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(LocalPasswordPrompt, OpensOverTheHostAndCancelAnswersFalse) {
    // When the host provider returns null, show answers false at once, without opening a dialog or
    // calling the check.
    LocalPasswordPromptUi nowhere([] { return nullptr; });
    int calls = 0;
    const auto count = [&calls](QString) -> QCoro::Task<bool> {
        ++calls;
        return []() -> QCoro::Task<bool> { co_return true; }();
    };
    EXPECT_FALSE(runTask(nowhere.show("Pump", "IP: 1", count)));

    QWidget host;
    host.show();
    LocalPasswordPromptUi prompt([&host] { return &host; });
    bool done = false;
    bool result = true;
    // watch awaits the prompt's task and records its result, so the test can keep driving the
    // event loop and click inside the dialog meanwhile.
    auto watch = [&](QCoro::Task<bool> t) -> QCoro::Task<void> {
        result = co_await std::move(t);
        done = true;
    };
    QCoro::Task<void> running = watch(prompt.show("Pump", "IP: 1", count));
    dLocalPassword* dialog = nullptr;
    // The dialog opens as a child of the host widget, so it can be found through findChild once
    // show has run far enough.
    ASSERT_TRUE(waitUntil([&] { return (dialog = host.findChild<dLocalPassword*>()) != nullptr; }));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
    // Cancelling answers false without ever calling the check, and no dialog is left under the
    // host afterwards.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host.findChild<dLocalPassword*>(), nullptr);
}

}  // namespace
