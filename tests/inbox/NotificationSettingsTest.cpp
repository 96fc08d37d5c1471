// The notification settings state against the fake backend and a fake module: which rules and
// channels show and can be changed, and the save order with its refusals and recovery.
#include "NotifSettingsFixture.h"
#include "inbox/NotificationSettingsState.h"
#include "testkit/TestClock.h"

namespace {

using State = NotificationSourceState;

// Backs the fakes with fields that the tests change between calls. Each handler reads cloud,
// direct, creditReply or patchAnswer at the moment it is called, so a test edits one of them and
// reloads to change what the state sees. The notif.getall, notif.set and dnotif.patch handlers
// append to order, which the save tests compare against.
class NotificationSettingsTest : public NotifSettingsFixture {
protected:
    void SetUp() override {
        NotifSettingsFixture::SetUp();
        server.rpcHandlers["notif.getall"] = [this](const Json&) {
            order << "notif.getall";
            // std::exchange clears duringGetAll before calling it, so the hook runs on exactly one
            // getall, and a reload that the hook causes does not run it again.
            if (duringGetAll) std::exchange(duringGetAll, nullptr)();
            return cloud;
        };
        server.rpcHandlers["notif.set"] = [this](const Json& req) {
            order << "notif.set";
            sets.push_back(req["params"]);
            return Json::object();
        };
        server.rpcHandlers["credit.get"] = [this](const Json&) { return creditReply; };
        module.script.handlers["dnotif.get"] = [this](const Json&) { return direct; };
        module.script.handlers["dnotif.patch"] = [this](const Json& req) {
            order << "dnotif.patch";
            // Without a set patchAnswer, the patch answers with its own t and ms, so the state
            // reads back exactly what it sent.
            if (patchAnswer) return *patchAnswer;
            return Json{{"t", req["params"]["t"]}, {"ms", req["params"]["ms"]}};
        };
    }
    void TearDown() override {
        // The state goes first, while the fixture's fakes that it was built on still exist.
        state.reset();
        NotifSettingsFixture::TearDown();
    }
    void open(int64_t flags = kAllCaps) {
        // Assigning a new state destroys the previous one, so a test may call open more than once
        // with different flags.
        state = std::make_unique<NotificationSettingsState>(moduleWith(flags));
        runTask(state->open(), 20000);
    }
    const NotificationEventType& type(const QString& id) const {
        // Throws for an unknown id, so a missing type fails the test instead of yielding a
        // reference to nothing.
        for (const auto& t : state->eventTypes())
            if (t.id == id) return t;
        throw std::runtime_error("no such event type");
    }
    QStringList listed() const {
        QStringList out;
        // Keeps the order of listedEventTypes, because the list comparisons check order as well as
        // content.
        for (const auto& t : state->listedEventTypes()) out << t.id;
        return out;
    }

    std::unique_ptr<NotificationSettingsState> state;
    Json cloud = Json::parse(R"([{"type":"SS_TRG","methods":["push"]}])");
    Json direct = Json::parse(R"({"susers":[{"ph":"989121112233"}],"dnotifs":[]})");
    Json creditReply = Json{{"credit", 120}};
    // Empty means the patch echoes its request; a value set here is returned as the answer
    // instead.
    std::optional<Json> patchAnswer;
    // A one-shot hook that runs inside the next notif.getall, before its reply is returned.
    std::function<void()> duringGetAll;
    QStringList order;
    std::vector<Json> sets;
};

// The cloud list mixes entry shapes: a bare name and an object with "method" both count, while an
// empty method and a number are ignored. "call" is expected off for both SS_TRG and SS_ARM,
// although both lists carry it.
TEST_F(NotificationSettingsTest, RulesChannelsAndEnabledIds) {
    connectBackend();
    cloud = Json::parse(R"([{"type":"SS_TRG","methods":["push",{"method":"sms"},{"method":""},7,"telegram"]},
                           {"type":"SS_TRG","methods":["call"]},{"type":"SS_ARM","methods":["call","push"]}])");
    direct = Json::parse(R"({"susers":[{"ph":"989121112233"}],
        "dnotifs":[{"t":"SCH_RUN","ms":[{"m":"dcal","u":["989121112233"],"du":9}]}]})");
    connectLocal();
    open();
    // With kAllCaps, the listed types and their order do not follow the data: SS_DSM, SCH_RCV and
    // IFT_RUN appear with no rule in either source.
    EXPECT_EQ(listed(), (QStringList{"SS_TRG", "SS_ARM", "SS_DSM", "SCH_RUN", "SCH_RCV", "IFT_RUN"}));
    const auto& trg = type("SS_TRG");
    for (const char* id : {"push", "sms", "telegram"}) EXPECT_TRUE(trg.isChannelEnabled(id)) << id;
    for (const char* id : {"call", "dsms", "dcal", ""}) EXPECT_FALSE(trg.isChannelEnabled(id)) << id;
    QStringList rows;
    for (const auto& c : state->channelsOf(trg)) rows << c.id;
    // The rows are the same five channels in this fixed order, whatever the cloud list names.
    EXPECT_EQ(rows, (QStringList{"push", "sms", "call", "dsms", "dcal"}));  // no telegram row
    EXPECT_FALSE(type("SS_ARM").isChannelEnabled("call"));
    EXPECT_TRUE(type("SS_ARM").isChannelEnabled("push"));
    EXPECT_TRUE(type("SCH_RUN").isChannelEnabled("dcal"));
    // The call duration comes from the "du" of 9 in the direct SCH_RUN entry.
    EXPECT_EQ(state->localCallDuration("SCH_RUN"), 9);
    EXPECT_EQ(state->credit(), std::optional<int64_t>(120));
    EXPECT_TRUE(state->isChannelEditable("push"));
    EXPECT_TRUE(state->isChannelEditable("dsms"));
    // A channel id that the state does not know is never editable.
    EXPECT_FALSE(state->isChannelEditable("fax"));
}

// Without the flags that bring the direct channels, the two direct rows drop out (five rows down
// to three). The direct source counts as loaded and empty, and the module is never asked for it.
// With no flags at all, nothing is listed.
TEST_F(NotificationSettingsTest, ModulesWithoutSimOrCapabilities) {
    connectBackend();
    open(ConfigFlags::kSecuritySystem | ConfigFlags::kSchedules);
    EXPECT_EQ(listed(), (QStringList{"SS_TRG", "SS_ARM", "SS_DSM", "SCH_RCV"}));
    EXPECT_EQ(state->deriveChannels().size(), 3u);
    EXPECT_EQ(state->directState(), State::loadedEmpty);
    EXPECT_EQ(module.rpcCount("dnotif.get"), 0);
    open(0);
    EXPECT_TRUE(listed().isEmpty());
}

// With neither the backend nor the local connection, cloud and direct channels get the same
// unavailable text.
TEST_F(NotificationSettingsTest, UnavailableTexts) {
    open();  // no roads at all
    EXPECT_EQ(state->cloudState(), State::unreachable);
    EXPECT_FALSE(state->isChannelEditable("push"));
    EXPECT_EQ(state->unavailableChannelText("push"),
              QStringLiteral("Unavailable. Check the connection and retry."));
    EXPECT_EQ(state->unavailableChannelText("dsms"),
              QStringLiteral("Unavailable. Check the connection and retry."));
}

TEST_F(NotificationSettingsTest, LegacyRulesNeedTheLocalRoad) {
    connectBackend();
    connectLocal();
    // A 404 from dnotif.get makes the state read the rules through lconfig.get instead, which is
    // the legacyLocal protocol.
    module.script.handlers["dnotif.get"] = [](const Json&) {
        return Json{{"error", {{"code", 404}, {"msg", "Method not found"}}}};
    };
    module.script.handlers["lconfig.get"] = [](const Json&) {
        return Json::parse(
            R"({"susers":[{"ph":"989121112233"}],"dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":[]}]}]})");
    };
    open();
    EXPECT_EQ(state->directProtocol(), DirectNotifProtocol::legacyLocal);
    EXPECT_FALSE(type("SS_TRG").isChannelEnabled("dsms"));  // no numbers: off
    // Removing device A1 and reconciling drops the local connection that the legacy protocol
    // depends on.
    hub->devices().remove(QStringLiteral("A1"));
    reconcile();
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected("A1"); }));
    // The state follows the lost road when the hub announces it.
    ASSERT_TRUE(waitUntil([&] { return state->directState() == State::unsupported; }));
    EXPECT_FALSE(state->isChannelEditable("dsms"));
    EXPECT_EQ(state->directState(), State::unsupported);

    RuleEditorResult r;
    r.enabled = {{"dsms", true}};
    r.recipients["dsms"] = {"989121112233"};
    // The save is refused before anything is sent, and only the dialog explains why.
    EXPECT_FALSE(runTask(state->saveEventRuleChanges("SS_TRG", r)));
    EXPECT_EQ(dialogs.shown, QStringList{"Direct SIM settings are not loaded. Reload and try again."});
}

TEST_F(NotificationSettingsTest, SaveOrder) {
    connectBackend();
    connectLocal();
    open();
    order.clear();
    RuleEditorResult r;
    // A recipient typed with a plus, spaces and dashes is accepted by the save.
    r.recipients["dsms"] = {"+98 912-111-2233"};
    // "call" switched on and off again ends as off, as it was: nothing is sent for it.
    r.enabled = {{"push", true}, {"sms", true}, {"call", false}, {"dcal", false}, {"dsms", true}};
    EXPECT_TRUE(runTask(state->saveEventRuleChanges("SS_TRG", r), 20000));
    // Cloud changes go first, then the cloud list is reloaded, and the direct patch comes last.
    EXPECT_EQ(order, (QStringList{"notif.set", "notif.getall", "dnotif.patch"}));
    ASSERT_EQ(sets.size(), 1u);
    // push was already on in the cloud list, so sms is the only cloud change, and the one set
    // carries the module id A1.
    EXPECT_EQ(sets[0], Json::parse(R"({"mid":"A1","type":"SS_TRG","method":"sms","value":true})"));
    EXPECT_FALSE(state->isBusy());

    // Two cloud changes and a direct change.
    order.clear();
    cloud = Json::parse(R"([{"type":"SS_TRG","methods":["push","sms"]}])");
    runTask(state->loadCloudNotificationPreferences());
    order.clear();
    // Both cloud methods switch off, so two sets go out, one per method, before the reload and the
    // patch.
    r.enabled = {{"push", false}, {"sms", false}, {"dsms", true}, {"dcal", true}};
    r.recipients["dcal"] = {"989121112233"};
    r.dcalDuration = 20;
    EXPECT_TRUE(runTask(state->saveEventRuleChanges("SS_TRG", r), 20000));
    EXPECT_EQ(order, (QStringList{"notif.set", "notif.set", "notif.getall", "dnotif.patch"}));

    // The same result again changes nothing: nothing is sent.
    cloud = Json::parse(R"([{"type":"SS_TRG","methods":[]}])");
    runTask(state->loadCloudNotificationPreferences());
    order.clear();
    r.recipients["dsms"] = {"989121112233"};
    EXPECT_TRUE(runTask(state->saveEventRuleChanges("SS_TRG", r)));
    EXPECT_TRUE(order.isEmpty());
}

TEST_F(NotificationSettingsTest, TheSecondSetTimingOutReloadsAndAsksForReview) {
    Clock::setFake(Clock::now());  // the cloud's limit runs on the test clock
    connectBackend();
    connectLocal();
    open();
    order.clear();
    int setsSeen = 0;
    // Counts only notif.set requests, because && stops before the increment for any other method.
    // The second set gets no answer and, going by order, never reaches its handler.
    server.rpcSilent = [&](const Json& req) {
        return req.value("method", "") == "notif.set" && ++setsSeen == 2;
    };
    RuleEditorResult r;
    // sms and call both differ from the loaded list, which holds push only, so two sets are due.
    r.enabled = {{"sms", true}, {"call", true}, {"dsms", true}};
    r.recipients["dsms"] = {"989121112233"};
    // The second set goes unanswered: once the backend has it, the cloud's limit passes.
    EXPECT_FALSE(runTaskPassing(state->saveEventRuleChanges("SS_TRG", r),
                                {{[&] { return setsSeen == 2; },
                                  std::chrono::milliseconds(NotificationSettingsState::kCloudLimitMs)}}));
    EXPECT_EQ(order, (QStringList{"notif.set", "notif.getall"}));  // reloaded, no patch
    EXPECT_EQ(
        dialogs.shown,
        QStringList{
            "Some changes may have been applied. Settings were reloaded; review them before trying again."});
    // The state leaves its busy mode after the failure too.
    EXPECT_FALSE(state->isBusy());
}

TEST_F(NotificationSettingsTest, RefusalsAndAForbiddenPatch) {
    connectLocal();
    open();  // backend down
    RuleEditorResult cloudOnly;
    cloudOnly.enabled = {{"sms", true}};
    // With the backend down, a save that changes a cloud method is refused with a dialog.
    EXPECT_FALSE(runTask(state->saveEventRuleChanges("SS_TRG", cloudOnly)));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back(),
              QStringLiteral("Cloud notification settings are unavailable. Reload and try again."));

    // Only the direct rule changes while the backend is down: the local road carries the patch.
    order.clear();
    RuleEditorResult directOnly;
    directOnly.enabled = {{"dsms", true}};
    directOnly.recipients["dsms"] = {"989121112233"};
    EXPECT_TRUE(runTask(state->saveEventRuleChanges("SS_TRG", directOnly)));
    EXPECT_EQ(order, QStringList{"dnotif.patch"});
    // No request to the backend may start with "notif."; rfind from position 0 acts as a prefix
    // test.
    for (const Json& req : server.rpcRequests())
        EXPECT_EQ(req.value("method", "").rfind("notif.", 0), std::string::npos) << req.dump();

    // A 403 error from the patch makes the save fail after a single attempt.
    patchAnswer = Json{{"error", {{"code", 403}, {"message", "owner only"}}}};
    order.clear();
    directOnly.enabled = {{"dsms", false}};
    EXPECT_FALSE(runTask(state->saveEventRuleChanges("SS_TRG", directOnly)));
    EXPECT_EQ(order, QStringList{"dnotif.patch"});
    EXPECT_EQ(module.rpcCount("dnotif.get"), 2);  // the direct source reloaded
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(
        dialogs.shown.back(),
        QStringLiteral(
            "Some changes may have been applied. Settings were reloaded; review them before trying again."));
}

// Without connectLocal, module calls go through the backend relay; relayedReads counts the
// dnotif.get reads that take that route.
TEST_F(NotificationSettingsTest, TheSocketDroppingDuringTheCloudLoad) {
    int relayedReads = 0;
    server.relay = [&](const QString&, const Json& payload) -> Json {
        if (payload.value("method", "") == "dnotif.get") ++relayedReads;
        return Json{{"params", direct}};
    };
    connectBackend();
    open();
    EXPECT_EQ(relayedReads, 1);
    // The backend closes from inside the getall handler, so the reply comes after the state has
    // seen the disconnect.
    duringGetAll = [&] { spawn(hub->closeBackend()); };
    QCoro::Task<void> loading = state->loadCloudNotificationPreferences();
    ASSERT_TRUE(waitUntil([&] { return !hub->isBackendConnected(); }));
    EXPECT_EQ(state->cloudState(), State::unreachable);
    runTask(std::move(loading));
    EXPECT_EQ(state->cloudState(), State::unreachable);  // the late reply is dropped

    // The socket comes back: cloud list, credit and direct rules load again.
    order.clear();
    // Reconnecting alone makes the state reload: one getall and a second relayed direct read, with
    // no load call from the test.
    runTask(backend->ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return state->cloudState() == State::loaded; }, 8000));
    EXPECT_EQ(order, QStringList{"notif.getall"});
    ASSERT_TRUE(waitUntil([&] { return relayedReads == 2; }, 8000));
}

TEST_F(NotificationSettingsTest, ClosingWhileLoadingDropsTheAnswers) {
    connectBackend();
    connectLocal();
    // The screen closes while the module reads its direct rules: the answer comes after it went.
    module.script.handlers["dnotif.get"] = [this](const Json&) {
        // Destroys the state from inside the very read its open task is waiting on.
        state.reset();
        return direct;
    };
    state = std::make_unique<NotificationSettingsState>(moduleWith(kAllCaps));
    // The task is held outside the state, so it can still be run to its end after the state is
    // gone.
    QCoro::Task<void> opening = state->open();
    runTask(std::move(opening), 10000);
    EXPECT_FALSE(state);
    // The read happened once, and the task finished with the state already destroyed.
    EXPECT_EQ(module.rpcCount("dnotif.get"), 1);
}

}  // namespace
