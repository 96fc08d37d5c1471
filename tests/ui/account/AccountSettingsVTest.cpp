/*
 * Tests the account settings page and its delete-account flow against the fake account backend.
 * The phone row and the delete button follow the signed-in user, and the danger zone card opens by
 * mouse and keyboard. The confirmation dialog enables deletion only for the exact phone number,
 * and the backend's answer decides whether the user is signed out and the module stores are
 * emptied. Each test signs in a user with a chosen phone, hosts a fresh page and reaches the
 * dialog through the danger zone. Every deletion is waited to its end so that no answer lands in
 * the next test.
 */
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "account/AccountSettingsV.h"
#include "account/AccountWidgets.h"
#include "account/DeleteAccountDialog.h"
#include "db/IDb.h"
#include "ui/account/AccountUiFixture.h"

namespace {

// The signed-in phone that the deletion dialog expects; the cases below type variants of it.
const QString kPhone = QStringLiteral("09121234567");

class AccountSettingsVTest : public AccountUiFixture {
protected:
    // Sets a current user with a fixed uid and token; only the phone varies, and nullopt leaves it
    // unset.
    void signInWithPhone(std::optional<QString> phone) {
        UserModel u;
        u.uid = QStringLiteral("u1");
        u.token = QStringLiteral("tok");
        u.phone = std::move(phone);
        auth->setCurrentUser(u);
    }
    AccountSettingsV* open() {
        // Runs pending events so the page shows the current user before a test reads it.
        auto* page = host(new AccountSettingsV);
        QCoreApplication::processEvents();
        return page;
    }
    static QString phoneShown(const AccountSettingsV* page) {
        auto* row = page->findChild<AccountTile*>(QStringLiteral("account-phone"));
        // Empty when the row is missing; otherwise the subtitle without direction marks, so the
        // number compares as plain text.
        return row ? withoutIsolates(row->subtitleLabel()->text()) : QString();
    }
    // Opens the danger zone and presses "Delete account"; the dialog that comes up.
    DeleteAccountDialog* startDeletion(AccountSettingsV* page) {
        // The card starts closed, so it is expanded first to make the delete button visible.
        page->dangerZone()->card()->setExpanded(true);
        QTest::mouseClick(page->dangerZone()->deleteButton(), Qt::LeftButton);
        // Null if no dialog of that type comes up within the wait.
        return waitForDialog<DeleteAccountDialog>();
    }
    size_t records(const char* store) {
        auto& db = Registry::I().get<IDb>();
        // Counts the records in the named store; used to check that a deletion empties the module
        // cache.
        return runTask(db.query(QString::fromLatin1(store))).size();
    }
};

TEST_F(AccountSettingsVTest, ThePhoneRowAndTheButtonFollowTheAccount) {
    struct Case {
        bool user;
        std::optional<QString> phone;
        QString shown;
        bool enabled;
    };
    // A missing user, a missing phone or a blank phone shows Unknown and disables deletion; spaces
    // around a real number are trimmed before it is shown.
    const Case cases[] = {
        {false, std::nullopt, QStringLiteral("Unknown"), false},
        {true, std::nullopt, QStringLiteral("Unknown"), false},
        {true, QStringLiteral("   "), QStringLiteral("Unknown"), false},
        {true, QStringLiteral(" +989121234567 "), QStringLiteral("+989121234567"), true},
    };
    for (const Case& c : cases) {
        // Names the case in failure output, since all cases share one test.
        SCOPED_TRACE(c.shown.toStdString() + (c.user ? " user" : " no user"));
        if (c.user)
            signInWithPhone(c.phone);
        else
            auth->setCurrentUser(std::nullopt);
        auto* page = open();
        EXPECT_EQ(phoneShown(page), c.shown);
        EXPECT_EQ(page->dangerZone()->deleteButton()->isEnabled(), c.enabled);
        // Each case builds a fresh page, so the row reflects the user set just before it.
        delete page;
    }
}

TEST_F(AccountSettingsVTest, TheDangerZoneIsClosedAtFirstAndOpensByClickOrKeyboard) {
    signInWithPhone(kPhone);
    auto* page = open();
    CollapsibleCard* card = page->dangerZone()->card();
    EXPECT_EQ(card->objectName(), QStringLiteral("account-danger-zone"));
    // Closed at first, with the delete button hidden until the header is used.
    EXPECT_FALSE(card->isExpanded());
    EXPECT_FALSE(page->dangerZone()->deleteButton()->isVisible());
    QTest::mouseClick(card->header(), Qt::LeftButton);
    EXPECT_TRUE(card->isExpanded());
    EXPECT_TRUE(page->dangerZone()->deleteButton()->isVisible());
    card->header()->setFocus();
    // Space and Return on the focused header each toggle the card, as the click does.
    QTest::keyClick(card->header(), Qt::Key_Space);
    EXPECT_FALSE(card->isExpanded());
    QTest::keyClick(card->header(), Qt::Key_Return);
    EXPECT_TRUE(card->isExpanded());
    EXPECT_EQ(page->dangerZone()->deleteButton()->objectName(), QStringLiteral("delete-account-button"));
}

TEST_F(AccountSettingsVTest, TheTypedNumberMustMatchExactly) {
    signInWithPhone(kPhone);
    auto* page = open();
    auto* dialog = startDeletion(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->field()->hasFocus());
    EXPECT_EQ(dialog->field()->layoutDirection(), Qt::LeftToRight);
    // With the field empty, deletion starts disabled.
    EXPECT_FALSE(dialog->deleteButton()->isEnabled());
    struct Case {
        QString typed;
        bool matches;
    };
    // Whitespace around the number, a no-break space included, is ignored; an inner space, an
    // international prefix, a missing leading zero or a missing last digit does not match.
    const Case cases[] = {
        {QStringLiteral("09121234567"), true},
        {QStringLiteral("  09121234567 "), true},
        {QStringLiteral("\t09121234567\u00a0"), true},
        {QStringLiteral("0912 1234567"), false},
        {QStringLiteral("+989121234567"), false},
        {QStringLiteral("00989121234567"), false},
        {QStringLiteral("9121234567"), false},
        {QStringLiteral("0912123456"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialog->field()->setText(c.typed);
        EXPECT_EQ(dialog->deleteButton()->isEnabled(), c.matches);
        // The check mark shows exactly when the button is enabled.
        EXPECT_EQ(dialog->checkMark()->isVisible(), c.matches);
    }
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Cancel sends no delete request and keeps the user signed in.
    EXPECT_EQ(accountRpc.deleteCalls, 0);
    EXPECT_TRUE(auth->currentUser().has_value());
}

TEST_F(AccountSettingsVTest, EnterWithAWrongNumberExplainsAndAClickOutsideKeepsTheDialog) {
    signInWithPhone(kPhone);
    auto* page = open();
    auto* dialog = startDeletion(page);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field(), QStringLiteral("0912"));
    // Return with a partial number keeps the dialog open and shows an error instead of deleting.
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_EQ(top<DeleteAccountDialog>(), dialog);
    EXPECT_TRUE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Phone number does not match"));
    // Typing again clears and hides the error.
    QTest::keyClicks(dialog->field(), QStringLiteral("1"));
    EXPECT_TRUE(dialog->errorLabel()->text().isEmpty());
    EXPECT_FALSE(dialog->errorLabel()->isVisible());

    // A click outside the panel leaves this dialog open and unfinished.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(top<DeleteAccountDialog>(), dialog);
    EXPECT_FALSE(dialog->isFinished());

    // The number typed in Persian digits is the same number.
    dialog->field()->setText(QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    // The Persian-digit number matches, so Return starts the deletion and sends one request.
    ASSERT_TRUE(waitUntil([&] { return accountRpc.deleteCalls == 1; }));
    ASSERT_FALSE(requests("user.delete_account").empty());
    // The request carries empty params: the typed phone is not sent.
    EXPECT_EQ(requests("user.delete_account")[0],
              Json::parse(R"({"method":"user.delete_account","params":{}})"));
    // The deletion runs to its end here: its answer must not land in the next test.
    ASSERT_TRUE(
        waitUntil([&] { return noticed(QStringLiteral("Your account has been successfully deleted")); }));
    // After a successful deletion there is no current user.
    EXPECT_FALSE(auth->currentUser().has_value());
}

TEST_F(AccountSettingsVTest, ANegativeOrFailedAnswerKeepsTheUser) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Three ways the answer can fail: deleted false, a reply without a deleted field, and an RPC
    // error.
    const std::vector<Case> cases = {
        {"deleted false", [&] { accountRpc.deleteAnswer = false; }},
        {"no deleted field", [&] { backend.rawRpcAnswers["user.delete_account"] = R"({"params":{}})"; }},
        {"error reply",
         [&] {
             backend.rpcErrors["user.delete_account"] = {{"code", 500}, {"message", "Boom"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every fake answer and the recorded notices are reset, so each case starts from the same
        // backend and a failure notice from an earlier case cannot satisfy this case's wait.
        accountRpc.deleteAnswer = true;
        backend.rawRpcAnswers.clear();
        backend.rpcErrors.clear();
        notices.shown.clear();
        AppNotice::resetForTests();
        c.arrange();
        signInWithPhone(kPhone);
        auto* page = open();
        // Requests accumulate across cases, so only the increase is checked.
        const size_t before = requests("user.delete_account").size();
        auto* dialog = startDeletion(page);
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(kPhone);
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] { return noticed(QStringLiteral("Failed to delete account. Please try again.")); }));
        // Exactly one new request per case.
        EXPECT_EQ(requests("user.delete_account").size(), before + 1);
        ASSERT_TRUE(auth->currentUser().has_value());
        EXPECT_EQ(auth->currentUser()->phone, kPhone);
        // Waits for the page to leave its deleting state before checking that the button is back.
        ASSERT_TRUE(waitUntil([&] { return !page->isDeleting(); }));
        EXPECT_TRUE(page->dangerZone()->deleteButton()->isEnabled());
        delete page;
    }
}

TEST_F(AccountSettingsVTest, WhileTheDeletionRunsTheButtonSpinsAndIsDisabled) {
    // Holds the delete request without answering, so the running state can be seen.
    backend.rpcSilent = [](const Json& request) {
        return request.value("method", "") == "user.delete_account";
    };
    signInWithPhone(kPhone);
    auto* page = open();
    auto* dialog = startDeletion(page);
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setText(kPhone);
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return requests("user.delete_account").size() == 1; }));
    EXPECT_TRUE(page->isDeleting());
    EXPECT_TRUE(page->dangerZone()->card()->isExpanded());
    EXPECT_FALSE(page->dangerZone()->deleteButton()->isEnabled());
    // A spinner child inside the button marks the running deletion.
    EXPECT_NE(
        page->dangerZone()->deleteButton()->findChild<QWidget*>(QStringLiteral("delete-account-spinner")),
        nullptr);
    // A second start while one runs asks nothing.
    runTask(page->confirmAndDelete());
    EXPECT_EQ(top<DeleteAccountDialog>(), nullptr);
    // The held request ends here, not in a later test: it fails and the button comes back.
    backend.answerHeld(503);
    ASSERT_TRUE(waitUntil([&] { return !page->isDeleting(); }));
    EXPECT_TRUE(noticed(QStringLiteral("Failed to delete account. Please try again.")));
    EXPECT_TRUE(page->dangerZone()->deleteButton()->isEnabled());
}

TEST_F(AccountSettingsVTest, ADeletedAccountSignsOutAndEmptiesTheModuleCache) {
    auto& db = Registry::I().get<IDb>();
    // Seeds one M1 record in each module store, so emptying them can be checked.
    for (const char* store : {"configs", "states", "datas"})
        runTask(db.setData(QString::fromLatin1(store), Json{{"mid", "M1"}, {"t", "config"}},
                           QStringLiteral("M1")));
    signInWithPhone(kPhone);
    auto* page = open();
    auto* dialog = startDeletion(page);
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setText(kPhone);
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return noticed(QStringLiteral("Your account has been successfully deleted")); }));
    // Exactly one delete request reached the backend.
    EXPECT_EQ(accountRpc.deleteCalls, 1);
    EXPECT_FALSE(auth->currentUser().has_value());
    EXPECT_EQ(records("configs"), 0u);
    EXPECT_EQ(records("states"), 0u);
    EXPECT_EQ(records("datas"), 0u);
    // No failure notice appears beside the success.
    EXPECT_FALSE(noticed(QStringLiteral("Failed to delete account. Please try again.")));
}

}  // namespace
