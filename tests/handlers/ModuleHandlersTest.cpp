/*
 * Tests for the module-level handlers: delete from the account, forget locally, hide, switch cloud
 * access and open a module or its settings. Each test starts from the same fixture state. A fake
 * module is connected and answers lconfig.set, the fake backend is signed in, and module M1 is
 * stored with a schedule and a configuration named Garden. Handlers run to completion through
 * runTask. The checks then read the database stores, the hub's device list, the recorded backend
 * requests, the notices and the confirmation dialogs.
 */
#include <QCoreApplication>

#include "handlers/HandlersFixture.h"
#include "link/WsDeviceList.h"
#include "models/ConfigM.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"

using namespace handlers_test;

namespace {

// Pumps the Qt event loop a fixed five times so that work the handlers queued, such as hub updates
// and notices, runs before the assertions; anything needing more rounds would not be seen.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Stub RPC handler that accepts any params and answers {"ok":1}; used wherever only a successful
// reply matters.
Json ok(const Json&) { return Json{{"ok", 1}}; }

class ModuleHandlersTest : public HandlersFixture {
protected:
    // The base fixture must be set up before the module is connected and stubbed, and the backend
    // is signed in before M1's records are written, so every test starts with a signed-in account
    // and a fully stored M1.
    void SetUp() override {
        HandlersFixture::SetUp();
        connectModule();
        module->script.handlers["lconfig.set"] = ok;
        signIn(backend);
        putModule1(Json{{"douts", 1}});
        putData("scheds", Json{{"items", {{{"i", 1}}}}});
        putProtocol0Config();
    }

    // The nodeName "Garden" stored here is the display name the delete question is expected to
    // contain, and this record is the cached configuration the settings tap needs.
    void putProtocol0Config() {
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("configs"),
                                                 Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}},
                                                 QStringLiteral("M1")));
    }

    // Whether any record of M1 is left in the three module stores.
    bool anyRecordLeft() {
        // Returns at the first store whose query for mid M1 is non-empty, so true means at least
        // one record survived.
        auto& db = Registry::I().get<IDb>();
        for (const char* store : {"configs", "states", "datas"})
            if (!runTask(db.query(QString::fromLatin1(store), FilterData{{"mid", "M1"}})).empty())
                return true;
        return false;
    }

    // A recorded request without a "method" key compares as an empty string, so it never matches a
    // real method name.
    std::vector<Json> backendCalls(const std::string& method) const {
        std::vector<Json> out;
        for (const auto& r : backend.rpcRequests())
            if (r.value("method", std::string()) == method) out.push_back(r);
        return out;
    }

    FakeBackend backend;
};

// The backend accepts module.delete, so the handler must send exactly one call with params {mid:
// M1}. It must also remove every record and the hub entry, show only "Deleted", and ask one
// question that names the node.
TEST_F(ModuleHandlersTest, DeleteFromTheAccountRemovesTheModuleEverywhere) {
    backend.rpcHandlers["module.delete"] = ok;
    EXPECT_TRUE(runTask(Handlers::onDeleteModuleRemote(vm())));
    settle();
    ASSERT_EQ(backendCalls("module.delete").size(), 1u);
    EXPECT_EQ(backendCalls("module.delete")[0]["params"], (Json{{"mid", "M1"}}));
    EXPECT_FALSE(anyRecordLeft());
    EXPECT_FALSE(hub->devices().contains(QStringLiteral("M1")));
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Deleted")});
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("remote access to Garden from TAVIK servers")));
}

// Each row undoes the previous row's refusal and notice state first, so a leftover HTTP 500 or
// error reply cannot make the next row pass or fail.
TEST_F(ModuleHandlersTest, BackendRefusalKeepsTheModuleAndIsReported) {
    struct Row {
        const char* name;
        std::function<void(FakeBackend&)> refuse;
    };
    const std::vector<Row> rows = {
        {"HTTP error", [](FakeBackend& b) { b.script.rpcStatus = 500; }},
        {"error reply",
         [](FakeBackend& b) {
             b.rpcErrors["module.delete"] = Json{{"message", "not yours"}};
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.shown.clear();
        AppNotice::resetForTests();
        backend.script.rpcStatus.reset();
        backend.rpcErrors.clear();
        row.refuse(backend);
        // A refused delete returns false and must leave the records and the hub entry untouched,
        // with one error notice that is not the success text.
        EXPECT_FALSE(runTask(Handlers::onDeleteModuleRemote(vm())));
        EXPECT_TRUE(anyRecordLeft());
        EXPECT_TRUE(hub->devices().contains(QStringLiteral("M1")));
        ASSERT_EQ(notices.shown.size(), 1u);
        EXPECT_EQ(notices.shown[0].type, AppNoticeType::error);
        EXPECT_NE(notices.shown[0].text, QStringLiteral("Deleted"));
    }
}

// With offline and name cleared, the handler deletes locally without calling module.delete, and
// the question falls back to the mid.
TEST_F(ModuleHandlersTest, DeleteAsksTheBackendOnlyForAModuleTheAccountHolds) {
    // A protocol-0 module whose state carries no presence, and an account list that does not name it.
    auto m = vm(0);
    m->offline.reset();
    m->name.reset();
    EXPECT_TRUE(runTask(Handlers::onDeleteModuleRemote(m)));
    EXPECT_TRUE(backendCalls("module.delete").empty());
    EXPECT_FALSE(anyRecordLeft());
    // Without a display name the question names the module id.
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("remote access to M1 from")));
}

TEST_F(ModuleHandlersTest, NothingHappensWithoutAnExplicitYes) {
    // Both an explicit "no" and a dismissed dialog (no answer) must stop delete and forget alike.
    for (std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        dialogs.answer = answer;
        EXPECT_FALSE(runTask(Handlers::onDeleteModuleRemote(vm())));
        runTask(Handlers::onForgetModuleLocal(vm()));
    }
    EXPECT_TRUE(backend.rpcRequests().empty());
    EXPECT_TRUE(anyRecordLeft());
    EXPECT_TRUE(notices.shown.empty());
}

// Forgetting drops every stored record but keeps a hidden hub entry. Its config is built from the
// view model's type, part number, firmware and hardware version, and from the stored nodeName
// "Garden", which the view model does not set.
TEST_F(ModuleHandlersTest, ForgetDeletesTheCacheAndKeepsAHiddenEntryThatNamesTheModule) {
    auto m = vm();
    m->type = ModuleType::HM9;
    m->part_number = QStringLiteral("PN-1");
    m->v = QStringLiteral("4.41+124");
    m->hv = 3;
    runTask(Handlers::onForgetModuleLocal(m));
    settle();
    EXPECT_FALSE(anyRecordLeft());
    const WsListEntry* entry = hub->devices().get(QStringLiteral("M1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->show, false);
    ASSERT_TRUE(entry->config);
    EXPECT_EQ(entry->config->mid, QStringLiteral("M1"));
    EXPECT_EQ(entry->config->type, ModuleType::HM9);
    EXPECT_EQ(entry->config->part_number, QStringLiteral("PN-1"));
    EXPECT_EQ(entry->config->nodeName, QStringLiteral("Garden"));
    EXPECT_EQ(entry->config->v, QStringLiteral("4.41+124"));
    EXPECT_EQ(entry->config->hv, 3);
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Deleted")});
    EXPECT_TRUE(backend.rpcRequests().empty());
}

// Hiding only sets show to false; the stored records stay and the user sees "Saved".
TEST_F(ModuleHandlersTest, HideKeepsTheRecordsAndHidesTheEntry) {
    runTask(Handlers::onHideModuleLocal(vm()));
    EXPECT_TRUE(anyRecordLeft());
    ASSERT_NE(hub->devices().get(QStringLiteral("M1")), nullptr);
    EXPECT_EQ(hub->devices().get(QStringLiteral("M1"))->show, false);
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Saved")});
}

// Three paths are checked. Firmware 4.03+100 gets rc 2 without reset, and the view model's remote
// flag is set at once. Firmware 4.02+1 gets a fresh MQTT token with reset and network 2 in the
// cache. Protocol 0 switched off gets the local token and Local. The cut-off therefore lies
// between 4.02+1 and 4.03+100.
TEST_F(ModuleHandlersTest, CloudAccessSwitchByProtocolAndFirmware) {
    // Current firmware: the remote switch of the local settings, the flag in the view model at once.
    auto m = vm();
    m->v = QStringLiteral("4.03+100");
    runTask(Handlers::onRemoteNetworkSet(m, true));
    EXPECT_EQ(lastParams("lconfig.set"), (Json{{"rc", 2}, {"reset", false}}));
    EXPECT_TRUE(m->status_flags->has(StatusFlags::kRemoteEnabled));
    EXPECT_FALSE(data("config").value().contains("network"));

    // Older firmware: a new MQTT token from the backend, and the network mode in the cache.
    backend.rpcHandlers["module.get_token_for_mqtt"] = [](const Json&) { return Json{{"token", "mq-1"}}; };
    m = vm();
    m->v = QStringLiteral("4.02+1");
    runTask(Handlers::onRemoteNetworkSet(m, true));
    EXPECT_EQ(lastParams("lconfig.set"), (Json{{"tokenm", "mq-1"}, {"reset", true}}));
    EXPECT_EQ(data("config").value()["network"], 2);

    // Protocol 0, switched off: the local token, no reset, Local in the configuration.
    runTask(Handlers::onRemoteNetworkSet(vm(0), false));
    EXPECT_EQ(lastParams("lconfig.set"), (Json{{"token", "local"}}));
    const auto config = runTask(Registry::I().get<ConfigDao>().getByMid(QStringLiteral("M1")));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->network, NetworkConnection_t::Local);
}

// Request counts are taken first so the test can prove that nothing reached the module or the
// backend before StateError was thrown for mid M2.
TEST_F(ModuleHandlersTest, CloudAccessNeedsAVerifiedLocalRoad) {
    const size_t before = module->rpcRequests().size();
    auto m = vm();
    m->mid = QStringLiteral("M2");
    EXPECT_THROW(runTask(Handlers::onRemoteNetworkSet(m, true)), StateError);
    EXPECT_EQ(module->rpcRequests().size(), before);
    EXPECT_TRUE(backend.rpcRequests().empty());
}

// The first tap opens the page. After the cached configuration is deleted, the page count stays at
// 1 and a notice is shown instead. A module other than M1 (M2) is refused with a notice that asks
// for a local connection.
TEST_F(ModuleHandlersTest, SettingsNeedTheLocalRoadAndACachedConfiguration) {
    runTask(Handlers::onModuleSettingsTap(vm(0)));
    EXPECT_EQ(prompts.pagesOpened, 1);

    runTask(Registry::I().get<ConfigDao>().delete_by_id(QStringLiteral("M1")));
    runTask(Handlers::onModuleSettingsTap(vm(0)));
    EXPECT_EQ(prompts.pagesOpened, 1);
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Module configuration not available")});

    auto other = vm(0);
    other->mid = QStringLiteral("M2");
    runTask(Handlers::onModuleSettingsTap(other));
    ASSERT_FALSE(notices.texts().empty());
    EXPECT_EQ(notices.texts().last(), QStringLiteral("Local connection required"));
}

// Opening the module must lead to exactly one refresh after settle and no rebuild.
TEST_F(ModuleHandlersTest, OpeningAModuleRefreshesWhenItsPageCloses) {
    runTask(Handlers::onModuleTap(vm()));
    settle();
    EXPECT_EQ(prompts.pagesOpened, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(rebuilds, 0);
}

}  // namespace

namespace {

// With the backend answering 503, the MQTT token fetch for firmware 4.02+1 fails. The HttpError
// reaches the caller, lconfig.set is never sent, one error notice is shown, and the cached config
// gets no network value.
TEST_F(ModuleHandlersTest, CloudAccessBackendFailureIsShownPassedOnAndNothingReachesTheModule) {
    backend.script.rpcStatus = 503;
    auto m = vm();
    m->v = QStringLiteral("4.02+1");
    EXPECT_THROW(runTask(Handlers::onRemoteNetworkSet(m, true)), HttpError);
    EXPECT_TRUE(received("lconfig.set").empty());
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].type, AppNoticeType::error);
    EXPECT_FALSE(data("config").value().contains("network"));
}

}  // namespace
