// The location settings sync against the fake backend, with the program's location preferences.
#include <QSignalSpy>

#include "AccountFixture.h"
#include "account/DemoModeService.h"
#include "account/HomeLocationsSyncService.h"
#include "daos/HomeLocationsPrefs.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "platform/Clock.h"
#include "shell/RefreshNotifier.h"
#include "utils/Async.h"

namespace {

Json settingsWith(const std::string& id, const std::string& name) {
    return Json{{"version", 1},
                {"locations",
                 Json::array({Json{
                     {"id", id}, {"name", name}, {"order", 0}, {"createdAtMs", 1}, {"updatedAtMs", 1}}})},
                {"moduleLocationIdsByMid", {{"A1", {id}}}}};
}

class LocationSyncTest : public AccountFixture {
protected:
    // The test holds the clock: a change's push waits out its debounce when the test moves the clock.
    void SetUp() override {
        AccountFixture::SetUp();
        Clock::setFake(Clock::now());
        dao = &Registry::I().get<HomeLocationsPrefsDao>();
        sync = &Registry::I().get<HomeLocationsSyncService>();
        // As the account's server does, a PUT it takes is what it answers, then and to later reads.
        backend.onRestCall("/user/settings/locations", [this](const FakeBackend::RestCall& call) {
            if (duringRequest) std::exchange(duringRequest, nullptr)();
            if (call.method == "PUT" && echoPut) reply.body = Json{{"settings", call.body}, {"revision", 2}};
            return reply;
        });
        signIn(QStringLiteral("acc1"));
    }
    void TearDown() override {
        AccountFixture::TearDown();
        Clock::useSystem();
    }
    void start() { runTask(sync->init()); }
    // The changes made so far have waited out the debounce: their push goes out now.
    static void passDebounce() { Clock::advanceMs(HomeLocationsSyncService::kDebounceMs); }
    void waitForPasses(int count) {
        ASSERT_TRUE(waitUntil([&] { return passes >= count; }, 8000));
    }
    std::vector<FakeBackend::RestCall> puts() const {
        std::vector<FakeBackend::RestCall> out;
        for (const auto& c : callsTo("/user/settings/locations"))
            if (c.method == "PUT") out.push_back(c);
        return out;
    }
    // Adds a location as the locations manager does.
    void addLocation(const QString& id, const QString& name) {
        HomeLocationsPrefs prefs = runTask(dao->get());
        prefs.locations.push_back(HomeLocation{id, name, static_cast<int64_t>(prefs.locations.size()), 5, 5});
        runTask(dao->set(prefs));
    }

    HomeLocationsPrefsDao* dao = nullptr;
    HomeLocationsSyncService* sync = nullptr;
    FakeBackend::RestReply reply{200, Json{{"settings", settingsWith("loc-1", "Garden")}}, {}};
    bool echoPut = true;
    std::function<void()> duringRequest;
    int passes = 0;
    QMetaObject::Connection counting;
};

TEST_F(LocationSyncTest, APullTakesTheAccountsLocationsAndKeepsTheLocalView) {
    HomeLocationsPrefs local = runTask(dao->get());
    local = local.withSortMode(HomeLocationScope::all, HomeLocationSortMode::name);
    runTask(dao->set(local));  // not a synced change
    int refreshes = 0;
    RefreshNotifier::listen(sync, [&](PageToRefresh) { ++refreshes; });
    QObject::connect(sync, &HomeLocationsSyncService::passFinished, [this] { ++passes; });
    start();
    waitForPasses(1);
    const HomeLocationsPrefs after = runTask(dao->get());
    ASSERT_EQ(after.locations.size(), 1);
    EXPECT_EQ(after.locations[0].name, QStringLiteral("Garden"));
    EXPECT_EQ(after.sortModeForScope(HomeLocationScope::all), HomeLocationSortMode::name);
    EXPECT_TRUE(puts().empty());
    ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));

    // The same answer again changes nothing and fires no refresh.
    runTask(sync->syncNow());
    EXPECT_EQ(callsTo("/user/settings/locations").size(), 2u);
    EXPECT_FALSE(runTask(dao->hasPendingSync(QStringLiteral("acc1"))));
    // A refresh the pass had sent would reach its listeners on the next turn (the notifier's
    // zero-delay timer, started before this one).
    runTask(pauseFor());
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LocationSyncTest, ABurstOfChangesIsPushedOnce) {
    start();
    QObject::connect(sync, &HomeLocationsSyncService::passFinished, [this] { ++passes; });
    waitForPasses(1);  // the first pull
    addLocation(QStringLiteral("loc-2"), QStringLiteral("Roof"));
    addLocation(QStringLiteral("loc-3"), QStringLiteral("Yard"));
    EXPECT_TRUE(puts().empty());  // both wait out the debounce
    passDebounce();
    waitForPasses(2);
    ASSERT_EQ(puts().size(), 1u);
    const Json sent = puts()[0].body;
    ASSERT_EQ(sent["locations"].size(), 3u);  // the account's "Garden" and both new ones
    EXPECT_EQ(sent["locations"][2]["name"], Json("Yard"));
    EXPECT_EQ(std::vector<std::string>({"version", "locations", "moduleLocationIdsByMid"}), [&] {
        std::vector<std::string> keys;
        for (auto it = sent.begin(); it != sent.end(); ++it) keys.push_back(it.key());
        return keys;
    }());
    EXPECT_FALSE(runTask(dao->hasPendingSync(QStringLiteral("acc1"))));
}

TEST_F(LocationSyncTest, ALocalChangeWhileAPushIsOutWins) {
    start();
    QObject::connect(sync, &HomeLocationsSyncService::passFinished, [this] { ++passes; });
    waitForPasses(1);
    // While the push of "Roof" is out, the user adds "Late" too.
    HomeLocationsPrefs late = runTask(dao->get());
    late.locations.push_back(HomeLocation{QStringLiteral("loc-2"), QStringLiteral("Roof"), 1, 5, 5});
    late.locations.push_back(HomeLocation{QStringLiteral("loc-9"), QStringLiteral("Late"), 2, 5, 5});
    duringRequest = [this, late] { spawn(dao->set(late)); };
    addLocation(QStringLiteral("loc-2"), QStringLiteral("Roof"));
    passDebounce();
    ASSERT_TRUE(waitUntil([&] { return runTask(dao->get()).locations.size() == 3; }));
    passDebounce();  // the late change's own debounce
    ASSERT_TRUE(waitUntil([&] { return puts().size() >= 2; }, 8000));
    EXPECT_EQ(puts()[1].body["locations"].size(), 3u);  // the second push carries the late location
    ASSERT_TRUE(waitUntil([&] { return !runTask(dao->hasPendingSync(QStringLiteral("acc1"))); }, 8000));
    EXPECT_EQ(runTask(dao->get()).locations.size(), 3);
}

TEST_F(LocationSyncTest, AnAnswerWithoutSettingsNeverWipesTheLocations) {
    start();
    QObject::connect(sync, &HomeLocationsSyncService::passFinished, [this] { ++passes; });
    waitForPasses(1);
    for (const Json& body : {Json::object(), Json{{"settings", Json::array()}}, Json::array()}) {
        reply.body = body;
        runTask(sync->syncNow());
        EXPECT_EQ(runTask(dao->get()).locations.size(), 1) << body.dump();
    }
    // A failed push keeps the change pending for the next try.
    echoPut = false;
    reply = FakeBackend::RestReply{503, Json::object(), {}};
    const int passesBefore = passes;
    addLocation(QStringLiteral("loc-2"), QStringLiteral("Roof"));
    passDebounce();
    ASSERT_TRUE(waitUntil([&] { return !puts().empty(); }, 8000));
    waitForPasses(passesBefore + 1);  // the pass that pushed took the failure in
    EXPECT_TRUE(runTask(dao->hasPendingSync(QStringLiteral("acc1"))));
    EXPECT_TRUE(logged(QStringLiteral("Location settings sync deferred: ")));
    echoPut = true;
    reply = FakeBackend::RestReply{200, Json::object(), {}};
    runTask(sync->syncNow());
    EXPECT_FALSE(runTask(dao->hasPendingSync(QStringLiteral("acc1"))));
    EXPECT_EQ(runTask(dao->get()).locations.size(), 2);
}

TEST_F(LocationSyncTest, DemoModeSendsNothing) {
    Registry::I().get<DemoModeService>().setAppMode(AppMode::demo);
    addLocation(QStringLiteral("loc-2"), QStringLiteral("Roof"));
    runTask(sync->syncNow());
    EXPECT_TRUE(backend.restCalls().empty());
    EXPECT_TRUE(runTask(dao->hasPendingSync(QStringLiteral("acc1"))));
    Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
}

}  // namespace
