// The app modes over a temporary store: demo seeding and clearing, the mode across a restart, the
// demo phone number and the demo event history.
#include <QTimeZone>

#include "account/DemoModeService.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "models/Collection.h"
#include "models/ConfigM.h"
#include "models/DoutM1.h"
#include "models/SceneM.h"
#include "models/StateM.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

// Each test gets a fresh registry whose store is backed by a real DocumentDb, with the shell, API
// and account services registered. It then uses the DemoModeService from that registry and counts
// every refresh signal.
class DemoModeTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        // The raw pointer is taken before the unique_ptr moves into the registry, which then owns
        // the database.
        this->db = db.get();
        registerStore(r, std::move(db));
        registerShell(r);
        registerApi(r);
        registerAccount(r);
        // The service is fetched only after registerAccount, and init() runs once the store it
        // writes to is registered.
        demo = &r.get<DemoModeService>();
        runTask(demo->init());
        // The subscription lives in a field, so refreshes are counted for the whole test.
        refreshes = RefreshNotifier::listen([this](PageToRefresh) { ++refreshCount; });
    }

    // Scans the entire "datas" collection and keeps the records whose "mid" equals the given id. A
    // record without "mid" compares as an empty string.
    std::vector<Json> datas(const char* mid) {
        std::vector<Json> out;
        for (auto& rec : runTask(db->query(QStringLiteral("datas"))))
            if (rec.value("mid", std::string()) == mid) out.push_back(rec);
        return out;
    }

    // A fresh service reading the stored mode, as at the next start.
    AppMode modeAfterRestart() {
        // The pending mode is flushed before the containers are reset, so the new service's init()
        // reads it from storage.
        PrefContainer::opened(QStringLiteral("demo_mode"))->flushNow();
        PrefContainer::resetForTests();
        DemoModeService next;
        runTask(next.init());
        return next.appMode();
    }

    DocumentDb* db = nullptr;
    DemoModeService* demo = nullptr;
    RefreshNotifier::Subscription refreshes;
    int refreshCount = 0;
};

TEST_F(DemoModeTest, EnteringDemoModeSeedsTheTwoDemoModulesAndLeavingItDeletesOnlyThem) {
    // A record of another module checks that leaving demo mode deletes only the two demo modules'
    // data.
    runTask(Registry::I().get<DataDao>().set({{"mid", "OTHER"}, {"t", "config"}, {"type", 20}}));
    runTask(demo->enableDemoMode());
    EXPECT_EQ(demo->appMode(), AppMode::demo);
    EXPECT_TRUE(demo->isSpecialMode());
    EXPECT_TRUE(demo->shouldBlockRemoteCalls());
    // The refresh may arrive after enableDemoMode returns, so the test polls until exactly one is
    // counted.
    EXPECT_TRUE(waitUntil([&] { return refreshCount == 1; }));

    // Configuration, eight collections and presence for each module.
    const auto living = datas("DEMO-HM9-001");
    const auto garden = datas("DEMO-HM9-002");
    EXPECT_EQ(living.size(), 10u);
    EXPECT_EQ(garden.size(), 10u);
    const auto configs = runTask(Registry::I().get<DataDao>().queryConfigs(QStringLiteral("DEMO-HM9-001")));
    ASSERT_EQ(configs.size(), 1u);
    const Json config = configs[0].toMap();
    EXPECT_EQ(config["pn"], "demo-living-room");
    EXPECT_EQ(config["ssc"]["ad"], 120);
    const auto douts = runTask(Registry::I().get<DataDao>().queryDouts(QStringLiteral("DEMO-HM9-002")));
    ASSERT_EQ(douts.size(), 1u);
    EXPECT_EQ(douts[0].toMap()["items"][3]["n"], "Main Pump");
    const auto scheds = runTask(Registry::I().get<DataDao>().queryScheds(QStringLiteral("DEMO-HM9-002")));
    ASSERT_EQ(scheds.size(), 1u);
    EXPECT_EQ(scheds[0].toMap()["items"][0]["zones"].size(), 3u);
    const auto scenes = runTask(Registry::I().get<DataDao>().queryScenes(QStringLiteral("DEMO-HM9-001")));
    ASSERT_EQ(scenes.size(), 1u);
    ASSERT_EQ(scenes[0].items.size(), 2u);
    EXPECT_EQ(scenes[0].toMap()["items"][1]["o"].size(), 4u);
    const auto rules = runTask(Registry::I().get<DataDao>().queryIFTTTs(QStringLiteral("DEMO-HM9-001")));
    ASSERT_EQ(rules.size(), 1u);
    ASSERT_EQ(rules[0].items.size(), 1u);
    const auto state = runTask(Registry::I().get<StateDao>().get(QStringLiteral("DEMO-HM9-001")));
    ASSERT_TRUE(state);
    const Json stateMap = state->toMap();
    EXPECT_EQ(stateMap["douts"], 1);
    EXPECT_EQ(stateMap["sss"], 2);
    EXPECT_EQ(stateMap["v_scenes"], 2);

    // Changes made in demo mode are reset by entering it again.
    runTask(Registry::I().get<DataDao>().set({{"mid", "DEMO-HM9-001"}, {"t", "douts"}, {"_c", 9}}));
    runTask(demo->enableDemoMode());
    const auto reseeded = runTask(Registry::I().get<DataDao>().queryDouts(QStringLiteral("DEMO-HM9-001")));
    ASSERT_EQ(reseeded.size(), 1u);
    EXPECT_EQ(reseeded[0].toMap()["items"].size(), 4u);

    runTask(demo->disableSpecialMode());
    EXPECT_EQ(demo->appMode(), AppMode::normal);
    EXPECT_TRUE(datas("DEMO-HM9-001").empty());
    EXPECT_TRUE(datas("DEMO-HM9-002").empty());
    // The demo modules' presence state is removed along with their data records.
    EXPECT_FALSE(runTask(Registry::I().get<StateDao>().get(QStringLiteral("DEMO-HM9-002"))));
    EXPECT_EQ(datas("OTHER").size(), 1u);
}

TEST_F(DemoModeTest, TheModeSurvivesARestartAndOfflineModeWritesNoData) {
    runTask(demo->enableOfflineMode());
    EXPECT_TRUE(demo->isOfflineMode());
    // Offline mode is checked against an empty "datas" collection: it seeds nothing.
    EXPECT_TRUE(runTask(db->query(QStringLiteral("datas"))).empty());
    EXPECT_EQ(modeAfterRestart(), AppMode::offline);

    runTask(demo->enableDemoMode());
    EXPECT_EQ(modeAfterRestart(), AppMode::demo);
    // Leaving offline mode later deletes nothing it did not write.
    runTask(demo->disableSpecialMode());
    EXPECT_EQ(modeAfterRestart(), AppMode::normal);

    // Stored text is matched exactly. "Demo", "OFFLINE", an empty value and unknown text all read
    // back as normal mode.
    for (const char* stored : {"Demo", "OFFLINE", "", "x"}) {
        runTask(PrefContainer::open(QStringLiteral("demo_mode")))->write(QStringLiteral("app_mode"), stored);
        EXPECT_EQ(modeAfterRestart(), AppMode::normal) << stored;
    }
}

// The typed number is compared by digits only, so spaces, brackets, dashes and a leading "+" are
// ignored. The leading 1 must be present, and any match resolves to the one canonical "+" form.
TEST_F(DemoModeTest, TheDemoPhoneIsRecognisedByItsDigits) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"+19098870062", true},
        {"19098870062", true},
        {"+1 (909) 887-0062", true},
        {" 1 909 887 00 62 ", true},
        {"+19098870063", false},
        {"", false},
        {"phone", false},
        {"909-887-0062", false},
    };
    for (const auto& [typed, demoPhone] : cases) {
        const auto resolved = DemoModeService::resolveDemoPhone(QString::fromUtf8(typed));
        EXPECT_EQ(resolved.has_value(), demoPhone) << typed;
        if (resolved) EXPECT_EQ(*resolved, QStringLiteral("+19098870062"));
    }
}

TEST_F(DemoModeTest, TheDemoEventsSpanFiveMinutesToTwoDays) {
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    // Event times are computed from Clock, so faking it fixes their ages.
    Clock::setFake(now);
    const Json events = DemoModeService::getDemoEvents();
    // The system clock is restored right after the call, so later tests do not inherit the fake
    // time.
    Clock::useSystem();
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0]["type"], "ESP_ONL");
    EXPECT_EQ(events[2]["msg2"], "Morning Schedule");
    // "ts_server" is ISO text with milliseconds. Its age is counted in seconds up to the fixed
    // now.
    const auto age = [&](const Json& e) {
        return QDateTime::fromString(json::toQString(e["ts_server"].get<std::string>()), Qt::ISODateWithMs)
            .secsTo(now);
    };
    EXPECT_EQ(age(events[0]), 5 * 60);
    EXPECT_EQ(age(events[9]), 48 * 3600);
    // The last of the ten events carries index 10.
    EXPECT_EQ(events[9]["index"], 10);
}

}  // namespace
