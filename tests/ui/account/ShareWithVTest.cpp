/*
 * Drives the module-sharing page for module kMid against a fake account RPC seeded with an owner
 * and two other accounts. Each test opens the page through open(), which waits for the first
 * module.get_users load to leave the page idle. It then taps rows, answers the phone and
 * confirmation dialogs, and checks the RPC requests sent, the phones listed, the notices shown and
 * that the scaffold's loading overlay is gone. Failures are staged before the action through
 * backend.rpcErrors and backend.rawRpcAnswers.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "account/AccountWidgets.h"
#include "account/ShareWithV.h"
#include "dialogs/EditNameDialog.h"
#include "ui/account/AccountUiFixture.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// Module id given to the page and expected as params.mid in every request.
const QString kMid = QStringLiteral("A1B2C3");

class ShareWithVTest : public AccountUiFixture {
protected:
    void SetUp() override {
        AccountUiFixture::SetUp();
        signIn();
        // The owner comes first; the other two use a local 09 form and a +98 form, and listing
        // must keep each as given.
        accountRpc.users[kMid] = {FakeAccountRpc::account("u-owner", "09120000000", "owner"),
                                  FakeAccountRpc::account("u-2", "09121111111", "user"),
                                  FakeAccountRpc::account("u-3", "+989122222222", "viewer")};
    }
    // Opens the page and waits for its first load.
    ShareWithV* open() {
        auto* page = host(new ShareWithV(kMid));
        // The wait is an EXPECT, so on timeout the page is still returned and the test goes on.
        EXPECT_TRUE(waitUntil([&] { return !page->isBusy(); }));
        return page;
    }
    // Titles of the share-user rows in child order, with isolate marks stripped.
    static QStringList listedPhones(const ShareWithV* page) {
        QStringList out;
        for (auto* row : page->findChildren<AccountTile*>(QStringLiteral("share-user")))
            out << withoutIsolates(row->titleLabel()->text());
        return out;
    }
    static AccountTile* row(const ShareWithV* page, const char* name) {
        return page->findChild<AccountTile*>(QString::fromLatin1(name));
    }
    // Whether a dialog shows this message.
    static bool shows(const QWidget* dialog, const QString& message) {
        // Matches on accessibleName rather than visible text, so a message with isolate marks
        // compares exactly.
        for (auto* l : dialog->findChildren<QLabel*>())
            if (l->accessibleName() == message) return true;
        return false;
    }
    // Waits until the page is idle again after an action.
    static void settle(ShareWithV* page) {
        // One pass of the event loop first lets a click's queued work start before the wait for
        // idle; the wait's result is not checked.
        QCoreApplication::processEvents();
        waitUntil([&] { return !page->isBusy(); });
    }
};

TEST_F(ShareWithVTest, ListsEveryAccountButTheOwner) {
    auto* page = open();
    // The page makes exactly one get_users request, carrying only the module id.
    ASSERT_EQ(requests("module.get_users").size(), 1u);
    EXPECT_EQ(requests("module.get_users")[0],
              Json::parse(R"({"method":"module.get_users","params":{"mid":"A1B2C3"}})"));
    // The owner's account is left out; the other two keep the backend's order.
    EXPECT_EQ(listedPhones(page),
              (QStringList{QStringLiteral("09121111111"), QStringLiteral("+989122222222")}));
    EXPECT_FALSE(page->scaffold()->isLoading());
    ASSERT_NE(row(page, "share-add"), nullptr);
    EXPECT_EQ(row(page, "share-add")->titleLabel()->text(), QStringLiteral("Share with new user"));
    ASSERT_NE(row(page, "share-transfer"), nullptr);
}

// With only the owner, no account rows appear, yet the add and transfer rows are still offered.
TEST_F(ShareWithVTest, AModuleSharedWithNobodyShowsOnlyTheAddRow) {
    accountRpc.users[kMid] = {FakeAccountRpc::account("u-owner", "09120000000", "owner")};
    auto* page = open();
    EXPECT_TRUE(listedPhones(page).isEmpty());
    EXPECT_NE(row(page, "share-add"), nullptr);
    EXPECT_NE(row(page, "share-transfer"), nullptr);
}

// Three bad loads: an error reply, params that are an object instead of a list, and an account
// without a phone. Each must leave no sections, no overlay, no add or transfer rows, and exactly
// one non-empty error notice.
TEST_F(ShareWithVTest, AFailedLoadLeavesAnEmptyPageWithoutTheOverlay) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString notice;
    };
    const std::vector<Case> cases = {
        {"error reply",
         [&] {
             backend.rpcErrors["module.get_users"] = {{"code", 403}, {"message", "Not allowed"}};
         },
         QString()},
        {"params not a list",
         [&] { backend.rawRpcAnswers["module.get_users"] = R"({"params":{"users":[]}})"; }, QString()},
        {"account without a phone",
         [&] { backend.rawRpcAnswers["module.get_users"] = R"({"params":[{"id":"u","role":"user"}]})"; },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's staging and notices are cleared so each case sees only its own
        // failure.
        backend.rpcErrors.clear();
        backend.rawRpcAnswers.clear();
        notices.shown.clear();
        c.arrange();
        auto* page = open();
        EXPECT_FALSE(page->sectionsShown());
        EXPECT_FALSE(page->scaffold()->isLoading());
        EXPECT_EQ(row(page, "share-add"), nullptr);
        EXPECT_EQ(row(page, "share-transfer"), nullptr);
        ASSERT_EQ(notices.shown.size(), 1u);
        EXPECT_EQ(notices.shown[0].second, AppNoticeType::error);
        EXPECT_FALSE(notices.shown[0].first.isEmpty());
        delete page;
    }
}

TEST_F(ShareWithVTest, SharesWithThePhoneExactlyAsTyped) {
    struct Case {
        std::optional<QString> typed;  // none: accept the dialog untouched
        const char* sent;
    };
    // Persian and Arabic-Indic digits go as their ASCII digits; everything else as typed.
    for (const Case& c : {Case{std::nullopt, "09"}, Case{QStringLiteral(" 0935 123 "), " 0935 123 "},
                          Case{QStringLiteral("۰۹۳۵ ١٢٣"), "0935 123"}}) {
        SCOPED_TRACE(c.sent);
        auto* page = open();
        // Requests accumulate across iterations, so the new one is counted from this baseline.
        const size_t before = requests("module.share_with_user").size();
        row(page, "share-add")->tap();
        auto* dialog = waitForDialog<EditNameDialog>();
        ASSERT_NE(dialog, nullptr);
        // The field opens prefilled with "09", fully selected so typing replaces it, and always
        // laid out left to right.
        EXPECT_EQ(dialog->field()->text(), QStringLiteral("09"));
        EXPECT_EQ(dialog->field()->selectedText(), QStringLiteral("09"));
        EXPECT_EQ(dialog->field()->layoutDirection(), Qt::LeftToRight);
        // Without typed text, the untouched prefill "09" is what gets sent.
        if (c.typed) dialog->field()->setText(*c.typed);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        auto* info = waitForDialog<InfoDialog>();
        ASSERT_NE(info, nullptr);
        const auto sent = requests("module.share_with_user");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), (Json{{"method", "module.share_with_user"},
                                     {"params", {{"mid", "A1B2C3"}, {"phone", c.sent}}}}));
        // The list was read again before the message, and shows the new account.
        EXPECT_TRUE(listedPhones(page).contains(QString::fromLatin1(c.sent)));
        EXPECT_TRUE(
            shows(info, QStringLiteral("Module successfully shared. Restart the module to apply changes.")));
        // Confirming the info dialog and settling before deleting the page keeps its work from
        // spilling into the next case.
        QTest::mouseClick(info->confirmButton(), Qt::LeftButton);
        settle(page);
        EXPECT_FALSE(page->scaffold()->isLoading());
        delete page;
    }
}

TEST_F(ShareWithVTest, ACancelledOrFailedShareKeepsTheList) {
    auto* page = open();
    row(page, "share-add")->tap();
    auto* dialog = waitForDialog<EditNameDialog>();
    ASSERT_NE(dialog, nullptr);
    // Cancelling the phone dialog must send no share request.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle(page);
    EXPECT_TRUE(requests("module.share_with_user").empty());

    // The second attempt confirms the prefilled number and fails with 404.
    backend.rpcErrors["module.share_with_user"] = {{"code", 404}, {"message", "User not found"}};
    row(page, "share-add")->tap();
    dialog = waitForDialog<EditNameDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !notices.shown.empty(); }));
    settle(page);
    EXPECT_EQ(requests("module.share_with_user").size(), 1u);
    // A failed share leaves the single initial load as the only get_users request.
    EXPECT_EQ(requests("module.get_users").size(), 1u);  // no reload after a failure
    EXPECT_EQ(notices.shown.back().second, AppNoticeType::error);
    // The error notice carries the backend's message, the list keeps both accounts and no success
    // dialog opens.
    EXPECT_TRUE(notices.shown.back().first.contains(QStringLiteral("User not found")));
    EXPECT_EQ(listedPhones(page).size(), 2);
    EXPECT_FALSE(page->scaffold()->isLoading());
    EXPECT_EQ(top<InfoDialog>(), nullptr);
}

TEST_F(ShareWithVTest, RemovingAsksFirstThenReloads) {
    auto* page = open();
    // Each listed account has a remove button named after its phone.
    auto* del = page->findChild<GlyphButton*>(QStringLiteral("share-remove-09121111111"));
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);
    auto* ask = waitForDialog<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(
        shows(ask, QStringLiteral("Are you sure you want to remove access for \u206609121111111\u2069?")));
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    settle(page);
    EXPECT_TRUE(requests("module.remove_user").empty());

    // The button is looked up again by name rather than reusing the earlier pointer.
    del = page->findChild<GlyphButton*>(QStringLiteral("share-remove-09121111111"));
    QTest::mouseClick(del, Qt::LeftButton);
    ask = waitForDialog<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    // A second get_users request marks the reload that follows a confirmed removal.
    ASSERT_TRUE(waitUntil([&] { return requests("module.get_users").size() == 2; }));
    settle(page);
    ASSERT_EQ(requests("module.remove_user").size(), 1u);
    EXPECT_EQ(
        requests("module.remove_user")[0],
        Json::parse(R"({"method":"module.remove_user","params":{"mid":"A1B2C3","phone":"09121111111"}})"));
    // After the reload only the third account is listed.
    EXPECT_EQ(listedPhones(page), QStringList{QStringLiteral("+989122222222")});
    EXPECT_FALSE(page->scaffold()->isLoading());
}

TEST_F(ShareWithVTest, TransferAsksBeforeThePhoneDialog) {
    auto* page = open();
    row(page, "share-transfer")->tap();
    // The question comes first; declining it asks for no number and sends nothing.
    auto* ask = waitForDialog<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(shows(
        ask, QStringLiteral("After transfer, only the new owner can access this device. Are you sure?")));
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    settle(page);
    EXPECT_EQ(top<EditNameDialog>(), nullptr);
    EXPECT_TRUE(requests("module.transfer_ownership").empty());

    row(page, "share-transfer")->tap();
    ask = waitForDialog<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    auto* phone = waitForDialog<EditNameDialog>();
    ASSERT_NE(phone, nullptr);
    phone->field()->setText(QStringLiteral("09121111111"));
    QTest::mouseClick(phone->confirmButton(), Qt::LeftButton);
    // A confirmed transfer is followed by a reload, seen as the second get_users request.
    ASSERT_TRUE(waitUntil([&] { return requests("module.get_users").size() == 2; }));
    settle(page);
    ASSERT_EQ(requests("module.transfer_ownership").size(), 1u);
    EXPECT_EQ(
        requests("module.transfer_ownership")[0],
        Json::parse(
            R"({"method":"module.transfer_ownership","params":{"mid":"A1B2C3","phone":"09121111111"}})"));
    // The page stays and shows the backend's view: the new owner is no longer listed.
    EXPECT_EQ(listedPhones(page),
              (QStringList{QStringLiteral("09120000000"), QStringLiteral("+989122222222")}));

    // A third transfer is refused with 409. It confirms the question and sends the phone dialog's
    // prefilled text.
    backend.rpcErrors["module.transfer_ownership"] = {{"code", 409}, {"message", "Transfer refused"}};
    row(page, "share-transfer")->tap();
    ask = waitForDialog<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    phone = waitForDialog<EditNameDialog>();
    ASSERT_NE(phone, nullptr);
    QTest::mouseClick(phone->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !notices.shown.empty(); }));
    settle(page);
    // The notice carries the backend's message; the overlay is gone and the list still holds two
    // accounts.
    EXPECT_TRUE(notices.shown.back().first.contains(QStringLiteral("Transfer refused")));
    EXPECT_FALSE(page->scaffold()->isLoading());
    EXPECT_EQ(listedPhones(page).size(), 2);
}

}  // namespace
