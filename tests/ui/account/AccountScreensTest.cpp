#include "account/AccountSettingsV.h"
#include "account/AccountWidgets.h"
#include "account/SettingsV.h"
#include "account/ShareWithV.h"
#include "app/MyApp.h"
#include "shell/AppLifecycle.h"
#include "ui/account/AccountUiFixture.h"

namespace {

// The running program opens the account pages by name on its page stack, and the settings page's
// account row leads to the account page.
class AccountScreensTest : public AccountUiFixture {
protected:
    void TearDown() override {
        app.reset();
        QCoreApplication::processEvents();
        AccountUiFixture::TearDown();
    }
    LifecycleSource lifecycle;
    std::unique_ptr<MyApp> app;
};

TEST_F(AccountScreensTest, TheRootOpensTheAccountPagesByName) {
    // Signed out: the root is the sign-in page, so no module link starts under the pages.
    accountRpc.users[QStringLiteral("M1")] = {FakeAccountRpc::account("u2", "0912", "user")};
    app = std::make_unique<MyApp>(&lifecycle);
    app->resize(480, 800);
    app->show();
    QCoreApplication::processEvents();
    AppNavigator* nav = app->navigator();

    openScreen(QStringLiteral("ShareWithV"),
               {QStringLiteral("Sharing"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    auto* share = qobject_cast<ShareWithV*>(nav->top());
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !share->isBusy(); }));
    ASSERT_FALSE(requests("module.get_users").empty());
    EXPECT_EQ(requests("module.get_users").back()["params"], Json::parse(R"({"mid":"M1"})"));
    nav->pop();

    openScreen(QStringLiteral("SettingsV"), {QStringLiteral("Settings"), {}});
    auto* settings = qobject_cast<SettingsV*>(nav->top());
    ASSERT_NE(settings, nullptr);
    auto* account = settings->findChild<AccountTile*>(QStringLiteral("settings-account"));
    ASSERT_NE(account, nullptr);
    account->tap();
    EXPECT_NE(qobject_cast<AccountSettingsV*>(nav->top()), nullptr);
}

}  // namespace
