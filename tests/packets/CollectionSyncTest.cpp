// The automatic collection sync against a fake module on a proved local socket: what a pushed state
// pulls, in which order, what is stored, and the back-off of failing and refused pulls.
#include <utility>

#include "LocalModuleFixture.h"

namespace {

// Runs module A1 behind the local socket and counts each run of the packet callback, which push()
// waits on.
class CollectionSyncTest : public LocalModuleFixture {
protected:
    void SetUp() override {
        LocalModuleFixture::SetUp();
        startWithModule(QStringLiteral("A1"), [this]() -> QCoro::Task<void> {
            ++callbacks;
            co_return;
        });
        // A failed start leaves no module to configure.
        if (HasFatalFailure()) return;
        // The name is set on the fake module so that tests can check it reaches the stored
        // configuration.
        module->config["nodeName"] = "Garden";
    }
    void push() { pushAndWait(&callbacks); }
    // Returns the stored record of A1 of the given kind, or a null Json when nothing is stored.
    Json datas(const char* kind) {
        return stored("datas", QStringLiteral("A1-") + QLatin1String(kind)).value_or(Json());
    }
    // The module's configuration and its collections as the client already holds them.
    void storeInSync(int configVersion, int flags) {
        // The module and the stored config agree on version and flags, and the required
        // collections are stored at counter 0, so a state with no moved counters asks for nothing.
        live->setConfig(configVersion, flags);
        put("datas", "A1-config", {{"t", "config"}, {"mid", "A1"}, {"_c", configVersion}, {"cf", flags}});
        for (const char* kind : {"dins", "douts", "sensors"})
            put("datas", QStringLiteral("A1-") + QLatin1String(kind),
                {{"t", kind}, {"mid", "A1"}, {"_c", 0}, {"items", Json::array()}});
    }
};

TEST_F(CollectionSyncTest, AFirstStatePullsTheConfigurationThenWhatItEnables) {
    struct Case {
        int fetchedVersion;
        QStringList expected;
    };
    const Case cases[] = {
        // "cf" 68: scenes (64) and schedules (4) on; groups, rules and controllers off.
        {5,
         {"config.get", "config.din_get_all", "config.dout_get_all", "sensors.config_get_all",
          "scenes.get_all", "sched.get_all"}},
        // The fetched configuration is older than the state announces: it decides nothing optional.
        {4, {"config.get", "config.din_get_all", "config.dout_get_all", "sensors.config_get_all"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so its state is a first one.
        runTask(_db->deleteDocs(QStringLiteral("datas")));
        // Only the requests of this case are compared.
        const size_t before = module->rpcRequests().size();
        live->setConfig(c.fetchedVersion, 68);
        live->state["v_c"] = 5;
        push();
        const QStringList methods = requestedMethods().mid(static_cast<qsizetype>(before));
        EXPECT_EQ(methods, c.expected) << c.fetchedVersion;
        // The stored configuration is the fetched one, whatever version the state announced.
        EXPECT_EQ(datas("config")["_c"], c.fetchedVersion);
        EXPECT_EQ(datas("config")["nodeName"], "Garden");
        EXPECT_EQ(datas("douts")["t"], "douts");
        EXPECT_EQ(datas("douts")["mid"], "A1");
        // Scenes are stored only when the fetched version matches the announced 5.
        EXPECT_EQ(datas("scenes").is_null(), c.fetchedVersion != 5);
    }
}

TEST_F(CollectionSyncTest, OnlyCollectionsWhoseCounterMovedArePulled) {
    storeInSync(7, 64);  // scenes enabled
    // Scenes are stored at counter 3, the same as the state announces, so nothing is pulled.
    put("datas", "A1-scenes", {{"t", "scenes"}, {"mid", "A1"}, {"_c", 3}, {"items", Json::array()}});
    live->state["v_scenes"] = 3;
    push();
    // A state without the counter pulls nothing either.
    live->state.erase("v_scenes");
    push();
    EXPECT_TRUE(module->rpcRequests().empty());

    live->changeCollection("scenes", {{{"i", 1}, {"n", "Evening"}}});  // v_scenes 4
    live->state["v_scenes"] = 4;
    push();
    EXPECT_EQ(requestedMethods(), QStringList{"scenes.get_all"});
    EXPECT_EQ(datas("scenes")["_c"], 4);
    EXPECT_EQ(datas("scenes")["items"][0]["n"], "Evening");
    // The same counter again brings no second pull.
    push();
    EXPECT_EQ(module->rpcRequests().size(), 1u);
}

TEST_F(CollectionSyncTest, WithoutFlagsAnOptionalCollectionNeedsACounter) {
    live->setConfig(7, 0);
    // Neither the module's configuration nor the stored one has flags.
    module->config.erase("cf");
    put("datas", "A1-config", {{"t", "config"}, {"mid", "A1"}, {"_c", 7}});
    for (const char* kind : {"dins", "douts", "sensors"})
        put("datas", QStringLiteral("A1-") + QLatin1String(kind), {{"t", kind}, {"mid", "A1"}, {"_c", 0}});
    push();
    // The required collections are in sync and no optional one has a counter, so nothing is asked.
    EXPECT_TRUE(module->rpcRequests().empty());
    live->state["v_groups"] = 2;
    push();
    EXPECT_EQ(requestedMethods(), QStringList{"groups.get_all"});
}

TEST_F(CollectionSyncTest, AFailingPullWaitsForALaterStateAfterItsBackOff) {
    storeInSync(7, 0);
    int failures = 0;
    // Every outputs pull fails with an error that is not a disabled one, so it goes through the
    // timed back-off.
    module->script.handlers["config.dout_get_all"] = [&](const Json&) {
        ++failures;
        return Json{{"error", {{"code", 500}, {"msg", "busy"}}}};
    };
    live->state["v_douts"] = 1;
    // Moments (ms after the first state) of the states the module pushes, and the pulls sent by then.
    const std::pair<int, int> steps[] = {{0, 1},     {1000, 1},  {2000, 2},  {6000, 2},  {7000, 3},
                                         {16000, 3}, {17000, 4}, {37000, 5}, {66000, 5}, {67000, 6}};
    // The variable at holds the last moment, so nextMoment gets only the step between. Traced: the
    // pull fails at 0 and waits 2 s, so it is retried at 2000; it then waits 5 s, so not at 6000
    // but at 7000; then at 17000 and 37000, and after the 30 s cap at 67000. No pull happens
    // without a state arriving after the wait.
    int at = 0;
    for (const auto& [moment, pulls] : steps) {
        nextMoment(moment - at);
        at = moment;
        push();
        EXPECT_EQ(failures, pulls) << "at " << moment << " ms";
    }
    // The log names the capped 30 s wait.
    EXPECT_TRUE(logged("automatic sync deferred mid=A1 method=config.dout_get_all retry=30s"));
}

TEST_F(CollectionSyncTest, AFeatureTheModuleReportsDisabledIsNotAskedAgainUntilItsRevisionChanges) {
    storeInSync(7, 64);
    int sceneAsks = 0;
    int inputAsks = 0;
    // A 403 with a disabled text, which isFeatureDisabledRpcError reads as a disabled feature.
    const Json disabled = {{"error", {{"code", 403}, {"msg", "Scenes are disabled"}}}};
    module->script.handlers["scenes.get_all"] = [&](const Json&) {
        ++sceneAsks;
        return disabled;
    };
    module->script.handlers["config.din_get_all"] = [&](const Json&) {
        ++inputAsks;
        return disabled;
    };
    live->state["v_scenes"] = 1;
    live->state["v_dins"] = 1;
    push();
    EXPECT_EQ(sceneAsks, 1);
    EXPECT_EQ(inputAsks, 1);
    EXPECT_TRUE(logged("automatic sync disabled until config changes mid=A1 method=scenes.get_all"));

    // Sixty seconds is past any timed wait, so only the disabled rule can still hold scenes back.
    nextMoment(60000);
    push();
    EXPECT_EQ(sceneAsks, 1);  // off until the revision changes
    EXPECT_EQ(inputAsks, 2);  // a required collection is only deferred

    // Moving the scenes counter reopens the scenes pull.
    live->state["v_scenes"] = 2;
    nextMoment(60000);
    push();
    EXPECT_EQ(sceneAsks, 2);
}

TEST_F(CollectionSyncTest, TwoStatesArrivingTogetherShareOnePull) {
    storeInSync(7, 0);
    // The pull is answered when the test says: both states come while it is out.
    module->hold = [](const Json& request) {
        return request.value("method", std::string()) == "config.dout_get_all";
    };
    live->state["v_douts"] = 1;
    // These baselines make the checks count only this test's callbacks and finished packets.
    const int before = callbacks;
    const int endedBefore = sink->ended;
    // Each state comes at its own moment.
    nextMoment();
    live->pushState();
    nextMoment();
    live->pushState();
    // The list follows each state as soon as it is stored; the pull ends the packet's handling later.
    ASSERT_TRUE(waitUntil([&] { return callbacks >= before + 2 && module->heldCount() == 1; }, 8000));
    // Neither packet has ended while the shared pull is held.
    EXPECT_EQ(sink->ended, endedBefore);
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return sink->ended == endedBefore + 2; }, 8000));
    // The second state joined the pull already out instead of sending its own.
    EXPECT_EQ(module->rpcCount("config.dout_get_all"), 1);
}

TEST_F(CollectionSyncTest, AStateComingWhileAPullIsOutStillGetsItsNewerCollection) {
    storeInSync(7, 0);
    // The first pull is answered when the test says.
    bool firstHeld = false;
    // std::exchange holds only the first outputs request: it returns false for the first call and
    // true after.
    module->hold = [&firstHeld](const Json& request) {
        return request.value("method", std::string()) == "config.dout_get_all" &&
               !std::exchange(firstHeld, true);
    };
    // The first answer holds the outputs as they were when it was asked; later answers are current.
    bool answered = false;
    // Keeps the fake module's own handler to serve every later request.
    const auto current = module->script.handlers["config.dout_get_all"];
    module->script.handlers["config.dout_get_all"] = [&answered, current](const Json& request) {
        if (answered) return current(request);
        answered = true;
        return Json{{"t", "douts"},
                    {"mid", "A1"},
                    {"_c", 1},
                    {"items", Json::array({Json{{"i", 0}, {"n", "Lamp"}}})}};
    };
    const int endedBefore = sink->ended;
    // The module's outputs become Lamp, moving their counter to 1.
    live->changeCollection("douts", Json::array({Json{{"i", 0}, {"n", "Lamp"}}}));
    nextMoment();
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000));
    // The outputs change again on the module while that pull is out.
    const int stored = callbacks;
    live->changeCollection("douts", Json::array({Json{{"i", 0}, {"n", "Heater"}}}));
    nextMoment();
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return callbacks > stored; }, 8000));
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return sink->ended == endedBefore + 2; }, 8000));
    // The second state's newer counter brings a second pull after the first answer's counter 1.
    EXPECT_EQ(module->rpcCount("config.dout_get_all"), 2);
    // What is stored is the later answer, not the held one.
    EXPECT_EQ(datas("douts")["_c"], 2);
    EXPECT_EQ(datas("douts")["items"][0]["n"], "Heater");
}

TEST_F(CollectionSyncTest, ARefusedStateAndRepliesForAnotherModuleOrKindStoreNothing) {
    storeInSync(7, 0);
    // A stored uat a minute ahead makes the pushed state older than the stored one, so it is
    // refused.
    const QString future = Clock::now().toUTC().addSecs(60).toString(Qt::ISODateWithMs);
    put("states", "A1", {{"mid", "A1"}, {"uat", json::toStd(future)}});
    live->state["v_douts"] = 1;
    live->state["uat"] = json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs));
    push();
    // A refused state starts no pull.
    EXPECT_TRUE(module->rpcRequests().empty());

    // Clearing the stored states lets the next push through.
    runTask(_db->deleteDocs(QStringLiteral("states")));
    // The outputs reply names module B2 and the inputs reply names kind sensors; neither may be
    // stored.
    module->script.handlers["config.dout_get_all"] = [](const Json&) {
        return Json{{"t", "douts"}, {"mid", "B2"}, {"_c", 1}, {"items", Json::array()}};
    };
    module->script.handlers["config.din_get_all"] = [](const Json&) {
        return Json{{"t", "sensors"}, {"mid", "A1"}, {"_c", 1}};
    };
    live->state["v_dins"] = 1;
    push();
    // The outputs pull is asked once, because the refused push asked nothing.
    EXPECT_EQ(module->rpcCount("config.dout_get_all"), 1);
    // Both stored records keep the counter 0 that storeInSync gave them.
    EXPECT_EQ(datas("douts")["_c"], 0);
    EXPECT_EQ(datas("dins")["_c"], 0);
    EXPECT_FALSE(stored("datas", "B2-douts").has_value());
    EXPECT_TRUE(logged("automatic sync dropped a reply for another module mid=A1 kind=douts named=B2"));
    EXPECT_TRUE(logged("automatic sync dropped a reply of another kind mid=A1 kind=dins named=sensors"));
}

}  // namespace
