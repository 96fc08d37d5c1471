// The direct rule service against a fake module and the fake backend's relay: the roads, the legacy
// fallback, the module's refusals and the local settings write with its read-back.
#include "account/DemoModeService.h"
#include "commands/CommunicationService.h"
#include "inbox/DirectNotifService.h"
#include "link/LinkRoadsFixture.h"
#include "models/ModuleFlags.h"
#include "models/ModuleVM.h"
#include "testkit/TestClock.h"

namespace {

using State = NotificationSourceState;

const Json kSnapshot = Json::parse(R"({"susers":[{"ph":"989121112233","n":"Sam"}],
    "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]}]}]})");

// The fixture has a fake backend relay and a fake module. The lconfig handlers keep the module's
// settings in lconfig, so each write is seen by the next lconfig.get.
class DirectNotifServiceTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        registerCommands(r);
        runTask(r.get<DemoModeService>().init());
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        // relayed records each payload sent through the relay except the local actor token
        // request, so its size counts only rule requests. relayAnswer, when set, replaces the
        // default kSnapshot reply.
        server.relay = [this](const QString&, const Json& payload) -> Json {
            if (payload.value("method", "") != "auth.local_actor_token_get") relayed.push_back(payload);
            if (relayAnswer) return relayAnswer(payload);
            return Json{{"params", kSnapshot}};
        };
        module.script.handlers["dnotif.get"] = [this](const Json&) { return localAnswer; };
        module.script.handlers["lconfig.get"] = [this](const Json&) { return lconfig; };
        // Each write is recorded. When readBack is set, it is stored in place of the written
        // rules, so the module later reports rules that differ from what was written.
        module.script.handlers["lconfig.set"] = [this](const Json& req) {
            lconfigSets.push_back(req);
            Json stored = lconfig;
            stored["dnotifs"] = readBack ? *readBack : req["params"]["dnotifs"];
            lconfig = stored;
            return Json{{"success", true}};
        };
    }
    void connectBackend() {
        signIn(server);
        runTask(backend->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    }
    void connectLocal() {
        addModule("A1", module.address());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    }
    // By default vm builds module A1 with SIM hardware, the remote direct notification flag and
    // local plus remote network. Passing other flags, or nullopt, exercises the capability checks.
    std::shared_ptr<const ModuleVM> vm(
        std::optional<int64_t> flags = ConfigFlags::kSimHardware | ConfigFlags::kRemoteDirectNotifications) {
        auto m = std::make_shared<ModuleVM>();
        m->mid = "A1";
        m->config_flags = ConfigFlags(flags);
        m->network = NetworkConnection_t::Local_Remote;  // cloud access on
        return m;
    }
    // The local road gets the module's address only when local is true. The task is given 30000
    // ms.
    DirectNotifResult load(bool local, bool remote, std::shared_ptr<const ModuleVM> m = nullptr) {
        return runTask(service.load(m ? m : vm(), local,
                                    local ? std::optional<QString>(module.address()) : std::nullopt, remote),
                       30000);
    }

    FakeBackend server;
    FakeModule module{QStringLiteral("A1")};
    DirectNotifService service{std::make_shared<AppDirectNotifTransport>()};
    std::vector<Json> relayed;
    std::function<Json(const Json&)> relayAnswer;
    Json localAnswer = kSnapshot;
    Json lconfig = Json::parse(R"({"ssid":"Home","susers":[{"ph":"989121112233"}],
        "dnotifs":[{"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":20}]}]})");
    std::optional<Json> readBack;
    std::vector<Json> lconfigSets;
};

// With neither road open: unknown flags give unreachable, and SIM hardware without the remote
// direct flag gives unsupported. Full flags give unreachable. No read ever reaches the module.
TEST_F(DirectNotifServiceTest, NoRoads) {
    EXPECT_EQ(load(false, false, vm(std::nullopt)).state, State::unreachable);
    EXPECT_EQ(load(false, false, vm(ConfigFlags::kSimHardware)).state, State::unsupported);
    EXPECT_EQ(load(false, false).state, State::unreachable);
    EXPECT_EQ(module.rpcCount("dnotif.get"), 0);
}

// A read of dnotif.get over the local road reports the narrow protocol.
TEST_F(DirectNotifServiceTest, LocalReadAndItsRefusals) {
    connectLocal();
    DirectNotifResult r = load(true, false);
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_EQ(r.protocol, DirectNotifProtocol::narrow);
    EXPECT_EQ(r.snapshot->susers.size(), 1u);

    struct Case {
        const char* name;
        Json answer;
        State state;
    };
    // Only 403 maps to forbidden. A 404 without the method-not-found phrase, or any other error
    // code, is an error. A reply lacking the dnotifs array is an error. Two empty arrays give
    // loadedEmpty.
    const Case cases[] = {
        {"403", Json{{"error", {{"code", 403}, {"message", "forbidden"}}}}, State::forbidden},
        {"404 without the phrase", Json{{"error", {{"code", 404}, {"msg", "no such thing"}}}}, State::error},
        {"other error", Json{{"error", {{"code", "7"}}}}, State::error},
        {"no arrays", Json{{"susers", Json::array()}}, State::error},
        {"empty", Json{{"susers", Json::array()}, {"dnotifs", Json::array()}}, State::loadedEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        localAnswer = c.answer;
        EXPECT_EQ(load(true, false).state, c.state);
    }
}

TEST_F(DirectNotifServiceTest, MethodNotFoundLocallyReadsTheLocalSettings) {
    connectLocal();
    // The phrase is matched regardless of case and surrounding spaces, and here it sits under
    // "msg". The service then falls back to one lconfig.get. It builds the snapshot from the
    // settings' SS_ARM rule and keeps legacySettings for later writes.
    localAnswer = Json{{"error", {{"code", 404}, {"msg", " METHOD NOT FOUND "}}}};
    const DirectNotifResult r = load(true, false);
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_EQ(r.protocol, DirectNotifProtocol::legacyLocal);
    ASSERT_TRUE(r.legacySettings);
    ASSERT_TRUE(r.snapshot && !r.snapshot->dnotifs.empty());
    EXPECT_EQ(r.snapshot->dnotifs[0].t, std::optional<QString>("SS_ARM"));
    EXPECT_EQ(module.rpcCount("lconfig.get"), 1);
}

// Through the cloud, method-not-found gives unsupported with no settings fallback. Exactly one
// request is relayed: dnotif.get with empty params.
TEST_F(DirectNotifServiceTest, MethodNotFoundThroughTheCloudIsUnsupported) {
    connectBackend();
    relayAnswer = [](const Json&) {
        return Json{{"error", {{"code", 404}, {"message", "Method not found"}}}};
    };
    EXPECT_EQ(load(false, true).state, State::unsupported);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0], Json::parse(R"({"method":"dnotif.get","params":{}})"));
}

TEST_F(DirectNotifServiceTest, ALocalTimeOutTriesTheCloudOnce) {
    // The test clock makes the local limit run out on the fake clock rather than after a real
    // wait.
    Clock::setFake(Clock::now());  // the local limit runs on the test clock
    connectBackend();
    connectLocal();
    // The module leaves the read unanswered; once it has it, the local limit passes.
    module.hold = [](const Json& request) { return request.value("method", std::string()) == "dnotif.get"; };
    // Counting before the load makes the condition wait for this load's own dnotif.get, not an
    // earlier one.
    const auto timingOut = [this](bool remote) {
        const int before = module.rpcCount("dnotif.get");
        return runTaskPassing(service.load(vm(), true, module.address(), remote),
                              {{[this, before] { return module.rpcCount("dnotif.get") > before; },
                                CommunicationService::kLocalLimit}});
    };
    // With the remote road allowed, the timed-out local read is followed by one relayed read,
    // whose default kSnapshot gives loaded. Without it, the result is unreachable and nothing is
    // relayed.
    DirectNotifResult r = timingOut(true);
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_EQ(relayed.size(), 1u);

    relayed.clear();
    r = timingOut(false);
    EXPECT_EQ(r.state, State::unreachable);
    EXPECT_TRUE(relayed.empty());
}

TEST_F(DirectNotifServiceTest, PatchOverTheMethods) {
    connectLocal();
    const DirectNotifSnapshotM snap = DirectNotifSnapshotM::fromRpcResponse(Json{{"params", kSnapshot}});
    DirectNotifMethodM call;
    call.m = "dcal";
    call.u = {"989121112233"};
    call.du = 15;
    // The module echoes the patch back as its answer. The result is snap with the SS_ARM rule
    // added, so 2 rules.
    module.script.handlers["dnotif.patch"] = [](const Json& req) { return req["params"]; };
    DirectNotifResult r = runTask(
        service.patchNarrow(vm(), snap, DirectNotifPatchM("SS_ARM", {call}), true, module.address(), false));
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_EQ(r.snapshot->dnotifs.size(), 2u);
    ASSERT_FALSE(module.rpcRequests().empty());
    Json sent = module.rpcRequests().back()["params"];
    // Removing _ac leaves only the patch as toRequest built it, so it can be compared exactly.
    sent.erase("_ac");  // the local actor context the command path adds
    EXPECT_EQ(sent, Json::parse(R"({"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":15}]})"));

    // snap is reused unchanged. Emptying SS_TRG, its only rule, leaves no rules.
    r = runTask(
        service.patchNarrow(vm(), snap, DirectNotifPatchM("SS_TRG", {}), true, module.address(), false));
    EXPECT_EQ(r.state, State::loadedEmpty);  // the last rule removed

    // A reply for an event other than the one patched is an error.
    module.script.handlers["dnotif.patch"] = [](const Json&) {
        return Json{{"t", "SS_ARM"}, {"ms", Json::array()}};
    };
    r = runTask(
        service.patchNarrow(vm(), snap, DirectNotifPatchM("SS_TRG", {}), true, module.address(), false));
    EXPECT_EQ(r.state, State::error);  // another event type answered

    module.script.handlers["dnotif.patch"] = [](const Json&) {
        return Json{{"error", {{"code", 404}, {"message", "method not found"}}}};
    };
    r = runTask(
        service.patchNarrow(vm(), snap, DirectNotifPatchM("SS_TRG", {}), true, module.address(), false));
    EXPECT_EQ(r.state, State::unsupported);

    // A method with no numbers fails before anything is sent, so the patch count on the module
    // stays the same. With no local road and remote false, the result is unreachable.
    DirectNotifMethodM empty;
    empty.m = "dsms";
    const int before = module.rpcCount("dnotif.patch");
    r = runTask(
        service.patchNarrow(vm(), snap, DirectNotifPatchM("SS_TRG", {empty}), true, module.address(), false));
    EXPECT_EQ(r.state, State::error);
    EXPECT_EQ(module.rpcCount("dnotif.patch"), before);
    EXPECT_EQ(
        runTask(service.patchNarrow(vm(), snap, DirectNotifPatchM("SS_TRG", {}), false, std::nullopt, false))
            .state,
        State::unreachable);
}

// patchLegacy writes the whole rule list through lconfig.set with reset false, adding SS_TRG after
// the existing SS_ARM. Recipients are written in the given order. The read-back lists them in
// another order and still gives loaded.
TEST_F(DirectNotifServiceTest, PatchThroughTheLocalSettings) {
    connectLocal();
    const LConfigM settings = LConfigM::fromMap(lconfig);
    DirectNotifMethodM sms;
    sms.m = "dsms";
    sms.u = {"989121112233", "989120000001"};
    readBack = Json::parse(R"([{"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":20}]},
                               {"t":"SS_TRG","ms":[{"m":"dsms","u":["989120000001","989121112233"]}]}])");
    DirectNotifResult r = runTask(
        service.patchLegacy(vm(), settings, DirectNotifPatchM("SS_TRG", {sms}), true, module.address()));
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_EQ(r.protocol, DirectNotifProtocol::legacyLocal);
    ASSERT_EQ(lconfigSets.size(), 1u);
    EXPECT_EQ(lconfigSets[0], Json::parse(R"({"method":"lconfig.set","params":{"dnotifs":[
        {"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":20}]},
        {"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233","989120000001"]}]}],"reset":false}})"));

    // A read-back with another call duration does not match.
    DirectNotifMethodM call;
    call.m = "dcal";
    call.u = {"989121112233"};
    call.du = 30;
    // The read-back keeps du 20 where 30 was written, so the result is an error.
    readBack = Json::parse(R"([{"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":20}]}])");
    r = runTask(
        service.patchLegacy(vm(), settings, DirectNotifPatchM("SS_ARM", {call}), true, module.address()));
    EXPECT_EQ(r.state, State::error);

    // A method without numbers is left out of what is written.
    readBack.reset();
    DirectNotifMethodM empty;
    empty.m = "dsms";
    r = runTask(
        service.patchLegacy(vm(), settings, DirectNotifPatchM("SS_ARM", {empty}), true, module.address()));
    EXPECT_EQ(r.state, State::loadedEmpty);
    EXPECT_EQ(lconfigSets.back()["params"]["dnotifs"], Json::array());

    // Without loaded settings the result is an error. Without the local road it is unreachable,
    // since patchLegacy has no remote road.
    EXPECT_EQ(runTask(service.patchLegacy(vm(), std::nullopt, DirectNotifPatchM("SS_ARM", {}), true,
                                          module.address()))
                  .state,
              State::error);
    EXPECT_EQ(
        runTask(service.patchLegacy(vm(), settings, DirectNotifPatchM("SS_ARM", {}), false, std::nullopt))
            .state,
        State::unreachable);
}

// The local settings hold the rules as one list: a change of one event's rule is made to the list the
// module holds when it is written, so a rule added there meanwhile stays. Where the event's own rule
// changed there, nothing is written and the result carries the module's rules; a change made from
// those goes through.
TEST_F(DirectNotifServiceTest, PatchThroughTheLocalSettingsStartsFromTheModulesNewestRules) {
    // The SS_TRG rule is added on the module after the settings were opened. The SS_DSM patch is
    // applied to the module's current list, so SS_TRG is kept and changedOnModule is false.
    connectLocal();
    const LConfigM opened = LConfigM::fromMap(lconfig);
    lconfig["dnotifs"].push_back(
        Json::parse(R"({"t":"SS_TRG","ms":[{"m":"dcal","u":["989121112233"],"du":15}]})"));
    DirectNotifMethodM sms;
    sms.m = "dsms";
    sms.u = {"989121112233"};
    DirectNotifResult r = runTask(
        service.patchLegacy(vm(), opened, DirectNotifPatchM("SS_DSM", {sms}), true, module.address()));
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_FALSE(r.changedOnModule);
    ASSERT_EQ(lconfigSets.size(), 1u);
    EXPECT_EQ(lconfigSets[0]["params"]["dnotifs"], Json::parse(R"([
        {"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":20}]},
        {"t":"SS_TRG","ms":[{"m":"dcal","u":["989121112233"],"du":15}]},
        {"t":"SS_DSM","ms":[{"m":"dsms","u":["989121112233"]}]}])"));

    // The call rule being changed was changed on the module too.
    lconfig["dnotifs"][0]["ms"][0]["du"] = 40;
    // The module's SS_ARM duration is now 40 against 20 in the opened settings. Nothing is written
    // (still one set), and the result carries the module's rules with changedOnModule true.
    DirectNotifMethodM call;
    call.m = "dcal";
    call.u = {"989121112233"};
    call.du = 30;
    r = runTask(
        service.patchLegacy(vm(), opened, DirectNotifPatchM("SS_ARM", {call}), true, module.address()));
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_TRUE(r.changedOnModule);
    EXPECT_EQ(lconfigSets.size(), 1u);
    ASSERT_TRUE(r.snapshot && r.snapshot->ruleFor("SS_ARM"));
    EXPECT_EQ(r.snapshot->ruleFor("SS_ARM")->ms.at(0).du, 40);

    // Retrying from the returned legacySettings succeeds: SS_ARM moves to the end with du 30.
    r = runTask(service.patchLegacy(vm(), r.legacySettings, DirectNotifPatchM("SS_ARM", {call}), true,
                                    module.address()));
    EXPECT_EQ(r.state, State::loaded);
    EXPECT_FALSE(r.changedOnModule);
    ASSERT_EQ(lconfigSets.size(), 2u);
    EXPECT_EQ(lconfigSets[1]["params"]["dnotifs"], Json::parse(R"([
        {"t":"SS_TRG","ms":[{"m":"dcal","u":["989121112233"],"du":15}]},
        {"t":"SS_DSM","ms":[{"m":"dsms","u":["989121112233"]}]},
        {"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":30}]}])"));
}

}  // namespace
