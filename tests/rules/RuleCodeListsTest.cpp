// The RF and IR code lists of the condition editor over the command path, against a fake module
// and the fake backend: the local road, the relay, no reply, module errors, demo and offline mode.
#include "account/DemoModeService.h"
#include "commands/CommunicationService.h"
#include "link/LinkRoadsFixture.h"
#include "models/ModuleVM.h"
#include "rules/RuleCodeLists.h"
#include "shell/AppNotice.h"
#include "testkit/TestClock.h"
#include "testkit/TestJson.h"

namespace {

struct Notices final : NoticeMessenger {
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int) override { shown << text; }
    QStringList shown;
};

const char* const kRfCodes =
    R"([{"c":8723456,"rid":7,"n":"Gate"},{"c":1234,"n":"Hidden","rh":1},{"c":99,"dev":"Door"},"junk"])";
const char* const kIrCodes = R"([{"id":4,"hash":77,"n":"TV"},{"i":"5","h":"0x10"},7])";

class RuleCodeListsTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        registerCommands(r);
        demo = &r.get<DemoModeService>();
        runTask(demo->init());
        AppNotice::setMessenger(&notices);
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        server.relay = [this](const QString&, const Json& payload) -> Json {
            if (payload.value("method", std::string()) == "auth.local_actor_token_get") return Json::object();
            relayed.push_back(payload);
            return {{"params", J(kIrCodes)}};
        };
        module.script.handlers["rf.codes_get_all"] = [](const Json&) { return J(kRfCodes); };
        module.script.handlers["ir.codes_get_all"] = [](const Json&) { return J(kIrCodes); };
    }

    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        LinkRoadsFixture::TearDown();
    }

    void connectLocal() {
        addModule(module.script.mid, module.address());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(module.script.mid); }));
    }

    void connectBackend() {
        signIn(server);
        runTask(backend->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    }

    // The module as the editor holds it: its local socket and whether cloud access is enabled.
    ModuleVmPtr view(bool localProved, bool cloud) const {
        auto m = std::make_shared<ModuleVM>();
        m->mid = module.script.mid;
        m->local_status = localProved ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
        m->ip = module.address();
        if (cloud) m->network = NetworkConnection_t::Local_Remote;
        return m;
    }

    static QStringList rfNames(const CodeListReply<RFCodeM>& r) {
        QStringList out;
        for (const auto& c : r.codes.value_or(std::vector<RFCodeM>{})) out << c.displayName();
        return out;
    }
    static QStringList irNames(const CodeListReply<IRCodeM>& r) {
        QStringList out;
        for (const auto& c : r.codes.value_or(std::vector<IRCodeM>{})) out << c.displayName();
        return out;
    }

    FakeModule module{QStringLiteral("A1B2C3")};
    FakeBackend server;
    DemoModeService* demo = nullptr;
    Notices notices;
    std::vector<Json> relayed;
};

// With the proved local socket each list is one request to the module's "/api/rpc"; hidden RF codes
// and items that are not maps are left out, and raw RF codes never reach the log.
TEST_F(RuleCodeListsTest, LocalRoadFetchesBothLists) {
    connectLocal();
    const auto rf = runTask(RuleCodeLists::fetchRfCodes(view(true, true)));
    EXPECT_EQ(rf.error, QString());
    EXPECT_EQ(rfNames(rf), (QStringList{"Gate", "Door"}));
    EXPECT_EQ(module.rpcCount("rf.codes_get_all"), 1);
    ASSERT_FALSE(module.rpcRequests().empty());
    EXPECT_EQ(module.rpcRequests().back()["method"], "rf.codes_get_all");

    const auto ir = runTask(RuleCodeLists::fetchIrCodes(view(true, false)));
    EXPECT_EQ(irNames(ir), (QStringList{"TV", "0x00000010"}));
    EXPECT_EQ(ir.codes->at(1).id, 5);
    EXPECT_EQ(module.rpcCount("ir.codes_get_all"), 1);
    EXPECT_TRUE(relayed.empty());
    EXPECT_FALSE(logged(QStringLiteral("8723456")));
}

// Without a local socket the IR list comes through the relay when cloud access is enabled; the RF
// list never takes the cloud, also when the local road fails.
TEST_F(RuleCodeListsTest, CloudRoadCarriesOnlyTheIrList) {
    connectBackend();
    const auto ir = runTask(RuleCodeLists::fetchIrCodes(view(false, true)));
    EXPECT_EQ(ir.error, QString());
    EXPECT_EQ(irNames(ir), (QStringList{"TV", "0x00000010"}));
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0]["method"], "ir.codes_get_all");

    connectLocal();
    module.script.rpcStatus = 500;
    relayed.clear();
    const auto rf = runTask(RuleCodeLists::fetchRfCodes(view(true, true)));
    EXPECT_FALSE(rf.codes);
    EXPECT_EQ(rf.error, QStringLiteral("Connection error"));
    EXPECT_TRUE(relayed.empty());
}

// Failures: no reply, a module error in its several forms, the local time-out.
TEST_F(RuleCodeListsTest, FailuresGiveTheirText) {
    connectLocal();
    struct Case {
        const char* name;
        std::function<void(FakeModule&)> script;
        const char* error;  // nullptr: a list
    };
    const Case cases[] = {
        {"no reply", [](FakeModule& m) { m.script.rpcStatus = 500; }, "Connection error"},
        {"error map with a code only",
         [](FakeModule& m) {
             for (const char* method : {"rf.codes_get_all", "ir.codes_get_all"})
                 m.script.handlers[method] = [](const Json&) { return J(R"({"error":{"code":404}})"); };
         },
         "404"},
        {"error map with msg and message",
         [](FakeModule& m) {
             for (const char* method : {"rf.codes_get_all", "ir.codes_get_all"})
                 m.script.handlers[method] = [](const Json&) {
                     return J(R"({"error":{"code":5,"message":"later","msg":"Busy"}})");
                 };
         },
         "Busy"},
        {"error text",
         [](FakeModule& m) {
             for (const char* method : {"rf.codes_get_all", "ir.codes_get_all"})
                 m.script.handlers[method] = [](const Json&) { return J(R"({"error":"not ready"})"); };
         },
         "not ready"},
        {"error text inside the payload",
         [](FakeModule& m) {
             for (const char* method : {"rf.codes_get_all", "ir.codes_get_all"})
                 m.script.rawAnswers[method] = R"({"payload":{"error":"storage"}})";
         },
         "storage"},
        {"params that are no list",
         [](FakeModule& m) {
             for (const char* method : {"rf.codes_get_all", "ir.codes_get_all"})
                 m.script.handlers[method] = [](const Json&) { return J(R"({"codes":[]})"); };
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModule& m = module;
        m.script.rpcStatus.reset();
        m.script.rawAnswers.clear();
        m.script.handlers["rf.codes_get_all"] = [](const Json&) { return J(kRfCodes); };
        m.script.handlers["ir.codes_get_all"] = [](const Json&) { return J(kIrCodes); };
        c.script(m);
        const auto rf = runTask(RuleCodeLists::fetchRfCodes(view(true, false)));
        const auto ir = runTask(RuleCodeLists::fetchIrCodes(view(true, false)));
        if (c.error) {
            EXPECT_FALSE(rf.codes);
            EXPECT_EQ(rf.error, QString::fromUtf8(c.error));
            EXPECT_FALSE(ir.codes);
            EXPECT_EQ(ir.error, QString::fromUtf8(c.error));
        } else {
            ASSERT_TRUE(rf.codes);
            EXPECT_TRUE(rf.codes->empty());
            ASSERT_TRUE(ir.codes);
            EXPECT_TRUE(ir.codes->empty());
        }
    }
    EXPECT_TRUE(notices.shown.contains(QStringLiteral("Connection error")));
}

// A reply that never comes: the local time-out of the command path counts as no reply.
TEST_F(RuleCodeListsTest, LocalTimeOutIsAConnectionError) {
    Clock::setFake(Clock::now());  // the local limit runs on the test clock
    connectLocal();
    module.script.rpcSilent = true;
    // Once the module has the read it never answers, the local limit passes.
    const auto ir = runTaskPassing(
        RuleCodeLists::fetchIrCodes(view(true, false)),
        {{[this, before = module.rpcRequests().size()] { return module.rpcRequests().size() > before; },
          CommunicationService::kLocalLimit}});
    EXPECT_FALSE(ir.codes);
    EXPECT_EQ(ir.error, QStringLiteral("Connection error"));
}

// Demo mode answers the request itself: an empty list and no error. Offline mode without the local
// road answers the IR list with its own error.
TEST_F(RuleCodeListsTest, DemoAndOfflineModes) {
    connectLocal();
    demo->setAppMode(AppMode::demo);
    const auto rf = runTask(RuleCodeLists::fetchRfCodes(view(true, false)));
    const auto ir = runTask(RuleCodeLists::fetchIrCodes(view(true, true)));
    ASSERT_TRUE(rf.codes);
    EXPECT_TRUE(rf.codes->empty());
    ASSERT_TRUE(ir.codes);
    EXPECT_TRUE(ir.codes->empty());
    EXPECT_EQ(module.rpcCount("rf.codes_get_all") + module.rpcCount("ir.codes_get_all"), 0);

    demo->setAppMode(AppMode::offline);
    const auto offline = runTask(RuleCodeLists::fetchIrCodes(view(false, true)));
    EXPECT_FALSE(offline.codes);
    EXPECT_EQ(offline.error, QStringLiteral("Remote disabled in offline mode"));
    EXPECT_TRUE(relayed.empty());
}

}  // namespace
