/*
 * Drives the local password dialog through its ask entry point with a checker whose answer the
 * test releases by hand, and records notices through a capturing messenger. The fixture installs
 * the messenger, starts the ask task without awaiting it and takes the top overlay as the dialog.
 * Each test then types, clicks or presses keys and releases a refuse, fail or accept outcome,
 * checking the busy lock, the error texts, the notices and what the task finally returns. Two
 * tests cancel the fixture's dialog first and build their own prompt or dialog.
 */
#include <QAction>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <stdexcept>
#include <vector>

#include "dialogs/dLocalPassword.h"
#include "shell/AppNotice.h"
#include "testkit/PendingAnswer.h"
#include "testkit/TestUtil.h"
#include "ui/UiFixture.h"

namespace {

// Records the submitted password, then suspends until the test releases the answer. A fail outcome
// throws, so the dialog sees a check that could not run. Otherwise the result is true only for
// accept.
QCoro::Task<bool> answerWhenReleased(PendingAnswer* answer, QString password) {
    answer->submitted << password;
    co_await qCoro(answer, &PendingAnswer::released);
    if (answer->outcome() == PendingAnswer::Outcome::fail) throw std::runtime_error("connection refused");
    co_return answer->outcome() == PendingAnswer::Outcome::accept;
}

// A captured notice as text and duration. The defaulted equality lets whole vectors be compared in
// one assertion.
struct Shown {
    QString text;
    int ms;
    bool operator==(const Shown&) const = default;
};

// Keeps every shown notice in order. Clearing does nothing, so earlier notices stay available to
// the assertions.
class Notices final : public NoticeMessenger {
public:
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int durationMs) override {
        shown.push_back({text, durationMs});
    }
    std::vector<Shown> shown;
};

class LocalPasswordDialogTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Installed before the dialog is asked, so notices from the first submit are captured.
        AppNotice::setMessenger(&notices);
        // The task is stored rather than awaited, so the dialog stays open for the test to drive.
        // It completes only when the dialog closes.
        task.emplace(dLocalPassword::ask("Pump (A1)", "ID: A1 | IP: 10.0.0.5",
                                         [this](QString pw) { return answerWhenReleased(&answer, pw); }));
        dialog = top<dLocalPassword>();
        ASSERT_TRUE(dialog);
    }
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        UiFixture::TearDown();
    }

    QString text(const char* name) const { return dialog->findChild<QLabel*>(name)->text(); }
    void type(const QString& keys) { QTest::keyClicks(dialog->field(), keys); }

    // Declared before task, so it is destroyed after the coroutine that holds a pointer to it.
    PendingAnswer answer;
    Notices notices;
    std::optional<QCoro::Task<bool>> task;
    dLocalPassword* dialog = nullptr;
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
    EXPECT_EQ(dialog->eyeAction()->property("glyph"), "visibility");

    type("secret");
    // The counter shows typed length over the limit: the six characters of "secret" against 31.
    EXPECT_EQ(dialog->counterLabel()->text(), "6/31");
    dialog->eyeAction()->trigger();
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(dialog->eyeAction()->property("glyph"), "visibility_off");
    dialog->eyeAction()->trigger();
    EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Password);

    // Neither a click outside nor the close button exists as a way out; Escape cancels.
    clickOutside();
    EXPECT_EQ(OverlayDialog::top(), dialog);
    pressEscape();
    // Escape resolves the task with false without any password reaching the checker.
    EXPECT_FALSE(runTask(std::move(*task)));
    EXPECT_TRUE(answer.submitted.isEmpty());
}

TEST_F(LocalPasswordDialogTest, WrongPasswordKeepsItOpenAndTheNextKeyReplacesIt) {
    type(" pw ");
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    ASSERT_TRUE(dialog->busy());
    EXPECT_EQ(answer.submitted, QStringList{" pw "});  // sent exactly as typed
    EXPECT_FALSE(dialog->field()->isEnabled());
    EXPECT_FALSE(dialog->eyeAction()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    EXPECT_TRUE(dialog->busyIndicator()->isVisible());
    // Neither a second submit nor Escape does anything while the check runs.
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    pressEscape();
    EXPECT_EQ(OverlayDialog::top(), dialog);
    EXPECT_EQ(answer.submitted.size(), 1);

    // Refuse makes the checker return false, which the dialog reports as a wrong password.
    answer.release(PendingAnswer::Outcome::refuse);
    // The dialog leaves busy only after the suspended checker resumes, so the test polls instead
    // of checking at once.
    ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
    EXPECT_EQ(OverlayDialog::top(), dialog);
    EXPECT_EQ(dialog->errorLabel()->text(), "Wrong password. Try again or cancel.");
    EXPECT_EQ(dialog->submitButton()->text(), "Retry");
    EXPECT_EQ(notices.shown, (std::vector<Shown>{{"Wrong local password for Pump (A1)", 4000}}));
    // After the error, the next key replaces the old text rather than appending to it: the field
    // holds just "n".
    type("n");
    EXPECT_EQ(dialog->field()->text(), "n");

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(runTask(std::move(*task)));
}

TEST_F(LocalPasswordDialogTest, FailedCheckAndAcceptedPassword) {
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);  // the empty password is submitted too
    EXPECT_EQ(answer.submitted, QStringList{""});
    // Fail makes the checker throw, which shows a different error and notice than a refusal.
    answer.release(PendingAnswer::Outcome::fail);
    ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
    EXPECT_EQ(dialog->errorLabel()->text(), "Could not check password. Try again or cancel.");
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back(), (Shown{"Could not check local password for Pump (A1)", 4000}));

    type("right");
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    // A new submit hides the previous error and turns the button back from Retry to Unlock.
    EXPECT_FALSE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->submitButton()->text(), "Unlock");
    answer.release(PendingAnswer::Outcome::accept);
    EXPECT_TRUE(runTask(std::move(*task)));
    ASSERT_FALSE(notices.shown.empty());
    // Success shows a 2000 ms notice, while both failures use 4000 ms.
    EXPECT_EQ(notices.shown.back(), (Shown{"Local password accepted for Pump (A1)", 2000}));
    EXPECT_EQ(OverlayDialog::top(), nullptr);
}

TEST_F(LocalPasswordDialogTest, ThePromptAnswersFalseWithoutAWindow) {
    pressEscape();
    EXPECT_FALSE(runTask(std::move(*task)));
    // With no navigation host the prompt has nowhere to appear, so it answers false and opens no
    // overlay.
    NavContext::setHost(nullptr);
    LocalPasswordPromptUi prompt;
    EXPECT_FALSE(runTask(
        prompt.show("Pump", "IP: 1", [this](QString pw) { return answerWhenReleased(&answer, pw); })));
    EXPECT_EQ(OverlayDialog::top(), nullptr);
}

TEST_F(LocalPasswordDialogTest, TextsFollowTheLanguage) {
    // The fixture's pending dialog is cancelled first, so only the dialogs built in the loop
    // exist.
    pressEscape();
    runTask(std::move(*task));
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"de", "Geben Sie das lokale Passwort für Pump ein.", "Entsperren"},
        {"fa", "رمز عبور محلی Pump را وارد کنید.", "باز کردن قفل"},
        {"ar", "أدخل كلمة المرور المحلية لـ Pump.", "فتح القفل"},
    };
    for (const auto& [lang, message, unlock] : cases) {
        applyLanguage(QString::fromLatin1(lang));
        // A fresh dialog is built after each language switch, so its texts are taken in that
        // language.
        dLocalPassword d(window.get(), "Pump", "IP: 1",
                         [this](QString pw) { return answerWhenReleased(&answer, pw); });
        EXPECT_EQ(d.findChild<QLabel*>("message")->text(), QString::fromUtf8(message)) << lang;
        EXPECT_EQ(d.submitButton()->text(), QString::fromUtf8(unlock)) << lang;
    }
}

}  // namespace
