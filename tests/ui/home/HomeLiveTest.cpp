#include <QPointer>

#include "cards/DeviceCard.h"
#include "ui/home/HomeFixture.h"

namespace home_test {
namespace {

// The home page against the fake module: the account's module in its location, a state the module
// pushes reaching the tiles through the hub, router, store and list, and a tap reaching the module.
class HomeLiveTest : public HomeFixture {};

DeviceCard* tileNamed(HomeView* home, const QString& title) {
    for (auto* s : home->sections())
        for (auto* card : s->findChildren<DeviceCard*>())
            if (card->spec().title == title && card->isVisible()) return card;
    return nullptr;
}

TEST_F(HomeLiveTest, PushedStateChangesATileAndATapSwitchesTheModule) {
    connectModule();
    module->script.handlers["sw.set"] = [](const Json&) { return Json{{"ok", 1}}; };
    putModule(QStringLiteral("M1"), QStringLiteral("Garden"),
              Json::array({Json{{"i", 0}, {"n", "Pump"}}, Json{{"i", 1}, {"n", "Valve"}}}));
    putModule(QStringLiteral("M2"), QStringLiteral("House"));
    HomeLocationsPrefs p;
    p.locations << HomeLocation{QStringLiteral("loc-1"), QStringLiteral("Back garden"), 0, 1, 1};
    setPrefs(p.setModuleLocationIds(QStringLiteral("M1"), {QStringLiteral("loc-1")})
                 .withSelectedLocation(QStringLiteral("loc-1")));

    // The home page starts the link itself.
    openHome(800);
    EXPECT_TRUE(waitUntil([&] { return hub->isInitialized(); }));
    EXPECT_EQ(sectionNames(), QStringList{"Garden"});
    ASSERT_NE(tileNamed(home, QStringLiteral("Valve")), nullptr);
    EXPECT_FALSE(tileNamed(home, QStringLiteral("Valve"))->spec().on);
    const QPointer<DeviceCard> valveTile = tileNamed(home, QStringLiteral("Valve"));
    const QPointer<DeviceCard> pumpTile = tileNamed(home, QStringLiteral("Pump"));

    module->push(module->statePacket(Json{{"douts", 2}}));
    ASSERT_TRUE(waitUntil([&] {
        DeviceCard* valve = tileNamed(home, QStringLiteral("Valve"));
        return valve && valve->spec().on;
    }));
    EXPECT_FALSE(tileNamed(home, QStringLiteral("Pump"))->spec().on);
    // The tiles took the new state in place.
    EXPECT_EQ(tileNamed(home, QStringLiteral("Valve")), valveTile.data());
    EXPECT_EQ(tileNamed(home, QStringLiteral("Pump")), pumpTile.data());

    QTest::mouseClick(tileNamed(home, QStringLiteral("Pump")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sw.set") == 1; }));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 0}, {"state", 1}}));
}

}  // namespace
}  // namespace home_test
