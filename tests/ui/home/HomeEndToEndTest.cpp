// The main road end to end: sign-in against the fake backend, the account's locations pulled by the
// location sync, two fake modules on 127.0.0.1 whose configuration, state and outputs travel the
// hub, router and store into the module list, and the home page showing them by location, following
// a pushed state and switching an output on the module.
#include "account/HomeLocationsSyncService.h"
#include "cards/DeviceCard.h"
#include "peers/FakeModuleState.h"
#include "ui/ScreenWindow.h"
#include "ui/home/HomeFixture.h"

namespace home_test {
namespace {

class HomeEndToEndTest : public handlers_test::HandlersFixture, protected ScreenWindow {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({800, 800});
    }
    void TearDown() override {
        closeWindow();
        HandlersFixture::TearDown();
    }
    // A module on the local network that the user has added; the hub proves it by its identity.
    std::unique_ptr<FakeModule> startModule(const QString& mid, const char* name) {
        auto m = std::make_unique<FakeModule>(mid);
        m->config["type"] = 20;
        m->config["nodeName"] = name;
        m->config["v"] = "4.41+124";
        WsListEntry e;
        e.mid = mid;
        e.ip = m->address();
        e.manualIp = m->address();
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(std::move(e));
        return m;
    }
    DeviceCard* tile(const QString& title) const {
        for (auto* s : home->sections())
            for (auto* card : s->findChildren<DeviceCard*>())
                if (card->spec().title == title && card->isVisible()) return card;
        return nullptr;
    }
    QStringList sectionNames() const {
        QStringList out;
        for (auto* s : home->sections()) out << s->nameLabel()->text();
        return out;
    }

    HomeView* home = nullptr;
};

TEST_F(HomeEndToEndTest, SignedInTheHomePageShowsTheModulesByLocationLiveAndSwitchesThem) {
    FakeBackend backend;
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"), json::toStd(backend.baseUrl()));
    backend.onRestCall("/auth/login_with_sms", [](const FakeBackend::RestCall&) {
        return FakeBackend::RestReply{
            200, Json{{"data", {{"_id", "u1"}, {"phone", "+15550001"}, {"token", "tok-1"}}}}, {}};
    });
    const Json settings{{"version", 1},
                        {"locations", Json::array({Json{{"id", "loc-1"},
                                                        {"name", "Back garden"},
                                                        {"order", 0},
                                                        {"createdAtMs", 1},
                                                        {"updatedAtMs", 1}},
                                                   Json{{"id", "loc-2"},
                                                        {"name", "House"},
                                                        {"order", 1},
                                                        {"createdAtMs", 1},
                                                        {"updatedAtMs", 1}}})},
                        {"moduleLocationIdsByMid", {{"M1", {"loc-1"}}, {"tavik-M2", {"loc-2"}}}}};
    backend.onRestCall("/user/settings/locations", [settings](const FakeBackend::RestCall&) {
        return FakeBackend::RestReply{200, Json{{"settings", settings}}, {}};
    });

    // Two modules on the local network; the garden module has two outputs.
    module = startModule(QStringLiteral("M1"), "Garden");
    FakeModuleState garden(*module);
    garden.setConfig(1, 0);
    garden.items["douts"] = {{{"i", 0}, {"n", "Pump"}}, {{"i", 1}, {"n", "Valve"}}};
    garden.state["v_douts"] = 1;
    module->script.handlers["sw.set"] = [](const Json&) { return Json{{"ok", 1}}; };
    std::unique_ptr<FakeModule> houseModule = startModule(QStringLiteral("M2"), "House");
    FakeModuleState house(*houseModule);
    house.setConfig(1, 0);

    // Sign-in, then the start-up's location sync pulls the account's locations.
    auto& auth = Registry::I().get<Auth>();
    runTask(auth.signinWithSmsCode(QStringLiteral("+15550001"), 123456));
    ASSERT_TRUE(auth.currentUser());
    runTask(Registry::I().get<HomeLocationsSyncService>().init());
    ASSERT_TRUE(waitUntil(
        [&] { return runTask(Registry::I().get<HomeLocationsPrefsDao>().get()).locations.size() == 2; },
        8000));

    // The home page starts the link; the modules prove themselves and push their states.
    home = new HomeView(window.get());
    home->resize(800, 800);
    home->show();
    ASSERT_TRUE(waitUntil(
        [&] {
            return hub->isLocalConnected(QStringLiteral("M1")) && hub->isLocalConnected(QStringLiteral("M2"));
        },
        8000));
    garden.pushState();
    house.pushState();
    ASSERT_TRUE(waitUntil(
        [&] {
            return sectionNames() == QStringList{"Garden", "House"} && tile("Valve");
        },
        8000));
    EXPECT_EQ(home->subtitleLabel()->text(), QStringLiteral("All"));

    // The drawer chooses the garden's location: only its module stays.
    runTask(home->drawer()->setLocationScope(QStringLiteral("loc-1")));
    ASSERT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Garden"}; }));
    EXPECT_EQ(home->subtitleLabel()->text(), QStringLiteral("Back garden"));
    EXPECT_FALSE(tile("Valve")->spec().on);

    // The module switches its valve on by itself and pushes its state.
    garden.setOutput(1, true);
    garden.pushState();
    ASSERT_TRUE(waitUntil([&] { return tile("Valve") && tile("Valve")->spec().on; }, 8000));
    EXPECT_FALSE(tile("Pump")->spec().on);

    // A tap on the pump reaches the module.
    QTest::mouseClick(tile("Pump"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sw.set") == 1; }, 8000));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 0}, {"state", 1}}));
    EXPECT_TRUE(waitUntil([&] { return tile("Pump") && tile("Pump")->spec().on; }, 8000));
}

}  // namespace
}  // namespace home_test
