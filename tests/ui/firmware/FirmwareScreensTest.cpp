/*
 * Registers the firmware screens on a navigator over the fake-module fixture and checks that the
 * network settings and update pages open by name with their arguments. Opening either page without
 * its arguments leaves the navigator's depth unchanged.
 */
#include "FirmwareUiFixture.h"
#include "firmware/FirmwareScreens.h"
#include "firmware/ModuleNetworkSettingsV.h"
#include "firmware/ModuleUpdateV.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/PlaceholderPage.h"

namespace {

class FirmwareScreensTest : public FirmwareUiFixture {
protected:
    void SetUp() override {
        FirmwareUiFixture::SetUp();
        // The navigator is a child of the fixture's window and starts from a plain root page.
        nav = new AppNavigator(window.get());
        nav->setRoot(new QWidget);
        registerFirmwareScreens(AppScreens::install(nav));
    }
    void TearDown() override {
        // Uninstalled before the fixture's teardown so the registry does not outlive this
        // navigator.
        AppScreens::uninstall(nav);
        FirmwareUiFixture::TearDown();
    }
    AppNavigator* nav = nullptr;
};

TEST_F(FirmwareScreensTest, ThePagesOpenByNameWithTheirArguments) {
    openScreen(
        QStringLiteral("ModuleNetworkSettingsV"),
        {QStringLiteral("Network Setup"),
         {{QStringLiteral("ip"), module->address()},
          {QStringLiteral("lconfig"), QVariantMap{{QStringLiteral("ssid"), QStringLiteral("Home")},
                                                  {QStringLiteral("isAp"), 1},
                                                  {QStringLiteral("ips"), QStringLiteral("192.168.1.50")}}},
          {QStringLiteral("scanSupported"), true},
          {QStringLiteral("mid"), QStringLiteral("A1")},
          {QStringLiteral("name"), QStringLiteral("Pump")}}});
    auto* network = qobject_cast<ModuleNetworkSettingsV*>(nav->top());
    ASSERT_TRUE(network);
    // The lconfig argument's isAp value of 1 reaches the page as access-point mode.
    EXPECT_TRUE(network->isAp());

    openScreen(QStringLiteral("ModuleUpdateV"),
               {QStringLiteral("Update"), {{QStringLiteral("mid"), QStringLiteral("A1")}}});
    EXPECT_TRUE(qobject_cast<ModuleUpdateV*>(nav->top()));

    // Without what a page needs nothing opens.
    const int depth = nav->depth();
    // Each page is missing its required arguments, so neither call pushes anything.
    openScreen(QStringLiteral("ModuleNetworkSettingsV"), {QStringLiteral("Network Setup"), {}});
    openScreen(QStringLiteral("ModuleUpdateV"), {QStringLiteral("Update"), {}});
    EXPECT_EQ(nav->depth(), depth);
}

}  // namespace
