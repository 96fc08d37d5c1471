/*
 * Tests for the output handlers: tap, long tap with a duration, the raw switch command, and
 * renames of outputs and inputs. They also cover the security-mode tap and the status refresh. The
 * fixture connects a fake module that accepts sw.set and stores M1 with output mask 1 (bit 0 on)
 * and a fixed "uat" time. Helpers build outputs and a view model with eight outputs. Each test
 * runs a handler, settles the event loop, then checks the params the module received, the stored
 * state's masks, the rebuild and refresh counters, notices and dialogs.
 */
#include <QCoreApplication>
#include <functional>

#include "handlers/HandlersFixture.h"
#include "models/security/SSState.h"

using namespace handlers_test;

namespace {

// Five rounds of queued Qt events, so stored-state patches and list rebuilds posted by a handler
// are done before the checks.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

Json ok(const Json&) { return Json{{"ok", 1}}; }
// Error reply with code 5; the tests expect its message to reach the user as "The module refused
// the command: busy".
Json busy(const Json&) { return Json{{"error", {{"code", 5}, {"message", "busy"}}}}; }

// hd and ul default to no value; on protocol 1, a value of 1 in either locks the output, as the
// lock test below shows.
ModuleDOut output(int64_t id, int state = 0, std::optional<int64_t> hd = std::nullopt,
                  std::optional<int64_t> ul = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.state = state;
    o.hd = hd;
    o.ul = ul;
    return o;
}

class OutputHandlersTest : public HandlersFixture {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        connectModule();
        module->script.handlers["sw.set"] = ok;
        putModule1(Json{{"douts", 1}, {"uat", "2026-01-01T00:00:00.000Z"}});
        // Settling here lets the stored module and state finish before any test reads or patches
        // them.
        settle();
    }

    // The module with outputs 0 to 7, all off.
    std::shared_ptr<ModuleVM> vmWithOutputs(int protocol = 1) const {
        auto m = vm(protocol);
        m->douts = std::vector<ModuleDOut>{};
        for (int i = 0; i < 8; ++i) m->douts->push_back(output(i));
        return m;
    }
};

// The stored mask is patched by bit id. For example, mask 1 with id 3 on gives 1|8=9, and mask 9
// with id 3 off gives 9&~8=1. A state of 2 is sent as 0 and clears the bit. A missing mask starts
// from 0, giving 8. Id 70 lies outside the mask, which stays 1.
TEST_F(OutputHandlersTest, SwitchPatchesTheStoredOutputMaskAtOnce) {
    struct Row {
        std::optional<int64_t> mask;
        int64_t id;
        int state;
        std::optional<int64_t> expected;
    };
    const std::vector<Row> rows = {
        {1, 3, 1, 9},             // bit 3 set
        {9, 3, 0, 1},             // bit 3 cleared
        {9, 3, 2, 1},             // any value but 1 clears
        {std::nullopt, 3, 1, 8},  // a missing mask counts as 0
        {1, 70, 1, 1},            // no such bit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "mask " << row.mask.value_or(-1) << " id " << row.id << " state " << row.state);
        Json state{{"uat", "2026-01-01T00:00:00.000Z"}};
        // A null Json leaves the stored state without a mask, which is the "missing" row.
        state["douts"] = row.mask ? Json(*row.mask) : Json();
        putState(state);
        // Reset per row so each row must cause exactly one rebuild.
        rebuilds = 0;
        runTask(Handlers::_onSwitchCmdRaw(vmWithOutputs(), row.id, row.state));
        settle();
        EXPECT_EQ(lastParams("sw.set"), (Json{{"id", row.id}, {"state", row.state == 1 ? 1 : 0}}));
        EXPECT_EQ(storedState()->douts, row.expected);
        EXPECT_EQ(rebuilds, 1);
    }
}

// The tap first stores 9 (1 with bit 3 set). A later status reply carrying the old mask 1 and no
// "uat" must be rejected, with false returned and 9 kept.
TEST_F(OutputHandlersTest, AStateEchoWithoutTimeStampDoesNotUndoAFreshSwitch) {
    runTask(Handlers::onSwitchTap(vmWithOutputs(), 3));
    ASSERT_EQ(storedState()->douts, 9);
    // The module answers a status request with the mask from before the switch and no "uat".
    module->state = Json{{"douts", 1}};
    EXPECT_FALSE(runTask(Handlers::status_get(vmWithOutputs(), false, true)));
    EXPECT_EQ(storedState()->douts, 9);
}

TEST_F(OutputHandlersTest, LockedOutputsAreRefusedWithoutSending) {
    struct Row {
        const char* name;
        int protocol;
        std::optional<int64_t> hd, ul;
        bool locked;
    };
    // Rows cover hd 1, ul 1, ul 2 (not a lock), no flags, and protocol 0, where flags are ignored.
    const std::vector<Row> rows = {
        {"hidden", 1, 1, 0, true},
        {"locked", 1, std::nullopt, 1, true},
        {"flag 2 does not lock", 1, 0, 2, false},
        {"no flags", 1, std::nullopt, std::nullopt, false},
        {"protocol 0 never locks", 0, 1, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.infos.clear();
        auto m = vm(row.protocol);
        m->douts = std::vector<ModuleDOut>{output(0, 0, row.hd, row.ul)};
        const size_t before = received("sw.set").size();
        runTask(Handlers::onSwitchTap(m, 0));
        // The duration is set after the tap so the long tap has 5 s to send. An open output
        // therefore gets two sw.set requests, one per gesture, and a locked one gets two info
        // dialogs and none.
        prompts.durationAnswer = std::chrono::seconds(5);
        runTask(Handlers::onSwitchLongTap(m, 0));
        if (row.locked) {
            EXPECT_EQ(dialogs.infos,
                      QStringList(2, QStringLiteral("Output is locked by the security system")));
            EXPECT_EQ(received("sw.set").size(), before);
        } else {
            EXPECT_TRUE(dialogs.infos.isEmpty());
            EXPECT_EQ(received("sw.set").size(), before + 2);
        }
    }
}

// Output 0 is on and output 1 is off, so the taps must send 0 and 1 respectively.
TEST_F(OutputHandlersTest, TapSendsTheOppositeState) {
    auto m = vmWithOutputs();
    (*m->douts)[0].state = 1;
    runTask(Handlers::onSwitchTap(m, 0));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 0}, {"state", 0}}));
    runTask(Handlers::onSwitchTap(m, 1));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 1}, {"state", 1}}));
}

// Each kind must produce exactly one notice of the listed text and type, leave the stored mask at
// its SetUp value 1, and cause no rebuild, so a failed switch never shows as done.
TEST_F(OutputHandlersTest, FailedSwitchShowsTheFailureAndLeavesTheState) {
    struct Kind {
        const char* name;
        std::function<void(OutputHandlersTest&, ModuleVM&)> arrange;
        const char* told;  // the one notice: the one that names the failure
        AppNoticeType type;
    };
    const std::vector<Kind> kinds = {
        {"device error", [](OutputHandlersTest& t, ModuleVM&) { t.module->script.handlers["sw.set"] = busy; },
         "The module refused the command: busy", AppNoticeType::error},
        {"offline refusal",
         [](OutputHandlersTest&, ModuleVM& m) {
             Registry::I().get<DemoModeService>().setAppMode(AppMode::offline);
             m.local_status = WSReconnectStatus::disconnected;
         },
         "Offline Mode - Remote features disabled", AppNoticeType::info},
        {"local time-out", [](OutputHandlersTest& t, ModuleVM&) { t.timeOutLocally("sw.set"); },
         "Request timed out.", AppNoticeType::error},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Every row restores a willing module, local answering, normal mode, empty notices and a
        // zero rebuild count, so one kind's setup cannot leak into the next.
        module->script.handlers["sw.set"] = ok;
        answerLocally();
        Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
        notices.shown.clear();
        AppNotice::resetForTests();
        rebuilds = 0;
        auto m = vmWithOutputs();
        kind.arrange(*this, *m);

        runTask(Handlers::onSwitchTap(m, 3));
        settle();

        // On a wrong count, the message lists every notice text joined by '|'.
        ASSERT_EQ(notices.shown.size(), 1u) << notices.texts().join('|').toStdString();
        EXPECT_EQ(notices.shown.back().text, QString::fromUtf8(kind.told));
        EXPECT_EQ(notices.shown.back().type, kind.type);
        EXPECT_EQ(storedState()->douts, 1);
        EXPECT_EQ(rebuilds, 0);
    }
}

// 90900 ms is sent as dur 90, so the fraction is dropped. The stored mask stays 1 because the
// module, not the app, reports the timed state.
TEST_F(OutputHandlersTest, TimedSwitchSendsWholeSecondsAndLeavesTheStateToTheModule) {
    prompts.durationAnswer = std::chrono::milliseconds(90900);
    runTask(Handlers::onSwitchLongTap(vmWithOutputs(), 2));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 2}, {"state", 1}, {"dur", 90}}));
    EXPECT_EQ(storedState()->douts, 1);
    EXPECT_TRUE(notices.shown.empty());

    // A dismissed sheet or zero sends nothing.
    const size_t before = received("sw.set").size();
    // A dismissed duration sheet (no value) and a zero duration must both send nothing.
    for (auto answer :
         {std::optional<std::chrono::milliseconds>(), std::optional(std::chrono::milliseconds(0))}) {
        prompts.durationAnswer = answer;
        runTask(Handlers::onSwitchLongTap(vmWithOutputs(), 2));
    }
    EXPECT_EQ(received("sw.set").size(), before);

    // A refused timed switch is reported with the module's words.
    module->script.handlers["sw.set"] = busy;
    prompts.durationAnswer = std::chrono::seconds(30);
    runTask(Handlers::onSwitchLongTap(vmWithOutputs(), 2));
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("The module refused the command: busy")});
}

// In demo mode nothing is sent, and bit 2 (value 4) is set in the stored mask 1 directly, giving
// 5, with one rebuild.
TEST_F(OutputHandlersTest, DemoModeFlipsTheStoredBitWithoutSending) {
    Registry::I().get<DemoModeService>().setAppMode(AppMode::demo);
    runTask(Handlers::onSwitchTap(vmWithOutputs(), 2));
    settle();
    EXPECT_TRUE(received("sw.set").empty());
    EXPECT_EQ(storedState()->douts, 5);
    EXPECT_EQ(rebuilds, 1);
}

// Protocol 0 still sends sw.set and patches the mask: id 1 on gives 1|2=3. A refused id 2 keeps 3
// and shows the module's message.
TEST_F(OutputHandlersTest, LegacySwitchPostsLocallyAndPatchesTheState) {
    runTask(Handlers::_onSwitchCmdRaw(vmWithOutputs(0), 1, 1));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 1}, {"state", 1}}));
    EXPECT_EQ(storedState()->douts, 3);

    module->script.handlers["sw.set"] = busy;
    runTask(Handlers::_onSwitchCmdRaw(vmWithOutputs(0), 2, 1));
    EXPECT_EQ(storedState()->douts, 3);
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("The module refused the command: busy")});
}

// The request for stay goes out as state 3 without reset. The stored mode and runtime come from
// the reply (2 and 7, read as away and alarm), not from the request.
TEST_F(OutputHandlersTest, SecurityModeIsStoredOnlyFromAGoodReply) {
    module->script.handlers["sss.set"] = [](const Json&) { return Json{{"state", 2}, {"runtime_state", 7}}; };
    runTask(Handlers::on_security_system_state_tap(vm(), SSState::stay));
    EXPECT_EQ(lastParams("sss.set"), (Json{{"state", 3}, {"reset", false}}));
    EXPECT_EQ(storedState()->sss, SSState::away);
    EXPECT_EQ(storedState()->ssr, SSRuntimeState::alarm);

    // Params without a known mode: the requested one.
    module->script.handlers["sss.set"] = [](const Json&) { return Json{{"state", 99}}; };
    runTask(Handlers::on_security_system_state_tap(vm(), SSState::off));
    EXPECT_EQ(storedState()->sss, SSState::off);

    // A refused request leaves off stored and shows the module's message.
    module->script.handlers["sss.set"] = busy;
    runTask(Handlers::on_security_system_state_tap(vm(), SSState::night));
    EXPECT_EQ(storedState()->sss, SSState::off);
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("The module refused the command: busy")));
}

// A reply without a state (here a refusal) ends the refresh without a notice and stores nothing; a
// refresh that got no reply at all says so unless it is silent.
TEST_F(OutputHandlersTest, StatusRefreshStoresTheStateAndIsSilentWhenAsked) {
    // A good reply stores mask 6 and rebuilds once.
    module->state = Json{{"douts", 6}, {"uat", "2026-02-01T00:00:00.000Z"}};
    EXPECT_TRUE(runTask(Handlers::status_get(vm())));
    settle();
    EXPECT_EQ(storedState()->douts, 6);
    EXPECT_EQ(rebuilds, 1);

    // Both the silent and the non-silent refresh get the refusal; neither may notify, store
    // anything or rebuild again, so rebuilds stays 1.
    module->script.handlers["status.get"] = busy;
    EXPECT_FALSE(runTask(Handlers::status_get(vm(), true, true)));
    EXPECT_FALSE(runTask(Handlers::status_get(vm())));
    settle();
    EXPECT_TRUE(notices.shown.empty()) << notices.texts().join('|').toStdString();
    EXPECT_EQ(storedState()->douts, 6);
    EXPECT_EQ(rebuilds, 1);

    // Local only, without the local link: the command path sends nothing and tells nothing.
    auto down = vm();
    down->local_status = WSReconnectStatus::disconnected;
    EXPECT_FALSE(runTask(Handlers::status_get(down, true, true)));
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_FALSE(runTask(Handlers::status_get(down, true)));
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Error sending data")});
}

// The upsert carries index 0, the chosen name and icon 12, and ul 1 taken from the output itself.
// Afterwards, the list the module returns from dout_get_all is stored as "douts" with mid M1
// added, followed by one rebuild.
TEST_F(OutputHandlersTest, OutputRenameStoresTheModulesOwnOutputList) {
    module->script.handlers["config.dout_upsert"] = ok;
    const Json list{{"t", "douts"}, {"_c", 3}, {"items", {{{"i", 0}, {"n", "Pump"}, {"ic", 12}, {"ul", 1}}}}};
    module->script.handlers["config.dout_get_all"] = [list](const Json&) { return list; };
    prompts.nameAnswer = NameAndIcon{QStringLiteral("Pump"), 12};
    auto m = vm();
    m->douts = std::vector<ModuleDOut>{output(0, 0, std::nullopt, 1)};
    runTask(Handlers::onSubmoduleOutputLongTap(m, 0));
    settle();
    EXPECT_EQ(lastParams("config.dout_upsert"), (Json{{"i", 0}, {"n", "Pump"}, {"ic", 12}, {"ul", 1}}));
    // The stored copy must equal the module's own list plus the mid, not a list built from the
    // prompt's answer.
    Json expected = list;
    expected["mid"] = "M1";
    EXPECT_EQ(data("douts"), expected);
    EXPECT_EQ(rebuilds, 1);
}

// A classic-page rename (protocol 0) goes out as a frame without an answer: the cached configuration
// stays as it was (the module may drop the frame), the list shows the sent name until the next rebuild
// builds the module from the store again, and the user is told that it was sent.
TEST_F(OutputHandlersTest, ClassicRenameShowsTheSentNameUntilTheNextRebuildAndKeepsTheCache) {
    struct Case {
        const char* name;
        bool output;
    };
    const Json config{{"mid", "M1"},
                      {"type", 20},
                      {"rc", 2},
                      {"ic", 1},
                      {"relays", {{{"n", "Old"}, {"ic", 3}}, {{"n", "Other"}}}},
                      {"inputs", {{{"n", "Old"}}}}};
    // Reads the name from the app-wide list; it yields no value if M1, or output or input 0, is
    // not listed.
    const auto shownName = [this](bool output) -> std::optional<QString> {
        ModuleVmPtr listed = list->findByMid(QStringLiteral("M1"));
        if (!listed) return std::nullopt;
        if (output) {
            const ModuleDOut* out = listed->getSwichById(0);
            return out ? out->name : std::nullopt;
        }
        const ModuleDIn* in = listed->getDinById(0);
        return in ? in->name : std::nullopt;
    };
    // M1 as a protocol-0 module.
    runTask(Registry::I().get<IDb>().deleteDocs(QStringLiteral("datas"), FilterData{{"mid", "M1"}}));
    for (const Case& c : {Case{"output", true}, Case{"input", false}}) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the configuration and rebuilds, so both cases start from the name
        // "Old".
        runTask(Registry::I().get<ConfigDao>().set(*ConfigM::fromMap2(config)));
        runTask(list->rebuild());
        ASSERT_EQ(shownName(c.output), QStringLiteral("Old"));
        notices.shown.clear();
        AppNotice::resetForTests();
        refreshes = 0;
        prompts.nameAnswer = NameAndIcon{QStringLiteral("Fountain"), 30};
        ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
        // The frame count taken first lets waitUntil detect the new rename frame.
        const int framesBefore = static_cast<int>(module->wsReceived().size());
        runTask(c.output ? Handlers::onSubmoduleOutputLongTap(m, 0)
                         : Handlers::onSubmoduleInputLongTap(m, 0));
        settle();
        ASSERT_TRUE(waitUntil([&] { return static_cast<int>(module->wsReceived().size()) > framesBefore; }));
        EXPECT_TRUE(module->wsReceived().back().contains(QStringLiteral("Fountain")));

        // The cache is what the module last said.
        const auto stored = runTask(Registry::I().get<ConfigDao>().getByMid(QStringLiteral("M1")));
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored->relays)[0].name, QStringLiteral("Old"));
        EXPECT_EQ((*stored->inputs)[0].name, QStringLiteral("Old"));
        EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Name sent to the module")});

        // The page shows the sent name with the old picture, until the list is built again.
        EXPECT_EQ(shownName(c.output), QStringLiteral("Fountain"));
        EXPECT_GE(refreshes, 1);
        // The prompt picked icon 30, but the shown output keeps icon 3 from the cached relay.
        if (c.output) EXPECT_EQ(list->findByMid(QStringLiteral("M1"))->getSwichById(0)->icon, 3);
        runTask(list->rebuild());
        EXPECT_EQ(shownName(c.output), QStringLiteral("Old"));
    }
}

// This fixture stores no configuration, so a protocol-0 input rename must stop with a notice
// instead of sending.
TEST_F(OutputHandlersTest, InputRenameWithoutCachedConfigurationTellsTheUser) {
    prompts.nameAnswer = NameAndIcon{QStringLiteral("Door"), std::nullopt};
    auto m = vm(0);
    ModuleDIn in;
    in.id = 0;
    m->dins = {in};
    runTask(Handlers::onSubmoduleInputLongTap(m, 0));
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Module configuration not available")});
}

}  // namespace

namespace {

TEST_F(OutputHandlersTest, TheAppWideListShowsTheSwitchedOutput) {
    // Four listed outputs give the rebuilt list an output 3 to tap; it starts with state 0.
    putData("douts", Json{{"_c", 1}, {"items", {{{"i", 0}}, {{"i", 1}}, {{"i", 2}}, {{"i", 3}}}}});
    runTask(list->rebuild());
    ModuleVmPtr before = list->findByMid(QStringLiteral("M1"));
    ASSERT_TRUE(before);
    ASSERT_NE(before->getSwichById(3), nullptr);
    EXPECT_EQ(before->getSwichById(3)->state, 0);

    // The tap must reach the app-wide list, where output 3 shows state 1 and at least one refresh
    // follows.
    runTask(Handlers::onSwitchTap(before, 3));
    settle();
    ModuleVmPtr after = list->findByMid(QStringLiteral("M1"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->getSwichById(3)->state, 1);
    EXPECT_GE(refreshes, 1);
}

}  // namespace

namespace {

TEST_F(OutputHandlersTest, LegacyOutputRenameSendsTheRelayOnTheLocalSocket) {
    // The cached relays carry icons 3 and 4, so output 1's own icon is 4.
    runTask(Registry::I().get<IDb>().setData(
        QStringLiteral("configs"),
        Json{{"mid", "M1"}, {"type", 20}, {"relays", {{{"n", "A"}, {"ic", 3}}, {{"n", "B"}, {"ic", 4}}}}},
        QStringLiteral("M1")));
    prompts.nameAnswer = NameAndIcon{QStringLiteral("Gate"), std::nullopt};
    auto m = vmWithOutputs(0);
    runTask(Handlers::onSubmoduleOutputLongTap(m, 1));
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& text : module->wsReceived())
            if (json::parse(text).value("method", std::string()) == "config.dout_set") return true;
        return false;
    }));
    // The loop keeps the last config.dout_set frame received. Its params must name index 1 and the
    // new name, and keep icon 4 because no icon was picked.
    Json frame;
    for (const QString& text : module->wsReceived())
        if (json::parse(text).value("method", std::string()) == "config.dout_set") frame = json::parse(text);
    EXPECT_EQ(frame["params"]["i"], 1);
    EXPECT_EQ(frame["params"]["data"]["n"], "Gate");
    EXPECT_EQ(frame["params"]["data"]["ic"], 4);  // no icon picked: the relay keeps its own
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Name sent to the module")});
    notices.shown.clear();
    AppNotice::resetForTests();

    // Without the local socket nothing can be sent, and the user is told.
    m->local_status = WSReconnectStatus::disconnected;
    runTask(Handlers::onSubmoduleOutputLongTap(m, 1));
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Unable to send data to module")});
}

}  // namespace
