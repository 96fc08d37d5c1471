// Frames and answers from hostile peers on every road: a device answering at a module's address may
// send anything, and so may whatever answers as the backend. Frames nested too deep are dropped with
// one short log line, messages beyond the size limit close the socket (which reconnects), and peer
// text in log lines is cut. The program's own wiring runs against the fake peers throughout.
#include <QSignalSpy>

#include "LinkRoadsFixture.h"
#include "account/RPC_Remote_Service.h"
#include "link/PacketM.h"
#include "link/RestService.h"
#include "link/WsError.h"
#include "models/WSData.h"
#include "utils/Errors.h"

namespace {

// An object whose "params" is an array nested `levels` deep: about two bytes a level.
QString deepFrame(int levels) {
    return QStringLiteral(R"({"method":"NotifyData","params":)") + QString(levels, QLatin1Char('[')) +
           QString(levels, QLatin1Char(']')) + QLatin1Char('}');
}

// About 130 KB and 1 MB: far below the size limits. Copying or writing out either recursively
// overflows the stack.
constexpr int kDeep = 65000;
constexpr int kDeeper = 500000;

// A state pushed in the current form by module `mid`.
QString stateFrame(const QString& mid, int douts) {
    Json packet = Json::object();
    packet["header"] = {{"type", "NTF"}, {"src", json::toStd(mid)}};
    packet["payload"] = {{"method", "NotifyData"},
                         {"params", {{"t", "state"}, {"mid", json::toStd(mid)}, {"douts", douts}}}};
    return json::dumpText(packet);
}

class FrameLimitsTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        QObject::connect(hub, &WsHub::wsStream, hub, [this](const WSData& d) { published.push_back(d); });
    }

    // Brings up the local socket to `module` (proved) or the backend socket to `server`.
    void bringUp(bool local) {
        if (local) {
            addModule("A1", module.address());
            ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
        } else {
            signIn(server);
            runTask(backend->ensureBackendConnected());
            ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
        }
    }
    bool connected(bool local) const {
        return local ? hub->isLocalConnected("A1") : hub->isBackendConnected();
    }
    PeerServer& peer(bool local) { return local ? static_cast<PeerServer&>(module) : server; }

    // Whether the packet stream published a state of A1 with these outputs.
    bool publishedState(int douts) const {
        for (const WSData& d : published) {
            if (!d.payload || !d.payload->is_object()) continue;
            const Json& params = d.payload->value("params", Json());
            if (params.is_object() && params.value("douts", -1) == douts) return true;
        }
        return false;
    }

    FakeModule module{QStringLiteral("A1")};
    FakeBackend server;
    std::vector<WSData> published;
};

TEST_F(FrameLimitsTest, ADeepFrameOnEitherSocketIsDroppedAndTheLinkCarriesOn) {
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local socket" : "backend socket");
        LogA::clearForTests();
        bringUp(local);
        peer(local).broadcast(deepFrame(kDeep));
        peer(local).broadcast(deepFrame(kDeeper));
        peer(local).broadcast(stateFrame("A1", local ? 3 : 5));
        // The state after the deep frame arrives: the program is up and the socket still open.
        ASSERT_TRUE(waitUntil([&] { return publishedState(local ? 3 : 5); }));
        EXPECT_TRUE(connected(local));
        const QStringList dropped = loggedContaining("[WS] dropped a frame from");
        ASSERT_EQ(dropped.size(), 2);
        for (const QString& line : dropped) {
            EXPECT_TRUE(line.endsWith("nested deeper than 64 levels")) << line.toStdString();
            EXPECT_LT(line.size(), 200);
        }
        // Nothing of the deep frame was recorded or published.
        for (const auto& record : PacketLogger::getLogs())
            EXPECT_FALSE(record->data().value("params", Json()).is_array());
        for (const WSData& d : published) EXPECT_FALSE(d.params && d.params->is_array());
    }
}

TEST_F(FrameLimitsTest, ADeepAnswerToAnHttpRequestIsDroppedAndTheNextAnswerServes) {
    const QByteArray deep = deepFrame(kDeeper).toUtf8();
    struct Road {
        const char* name;
        std::function<void()> setUp;
        std::function<void(bool hostile)> script;  // answers deep or not
        std::function<bool()> ask;                 // true when the answer served
        QString droppedLine;
    };
    const Road roads[] = {
        {"local reply to the hub's configuration probe", [] {},
         [&](bool hostile) {
             if (hostile)
                 module.script.rawAnswers["config.get"] = deep;
             else
                 module.script.rawAnswers.clear();
         },
         [&] {
             runTask(hub->addManualByIp(module.address()));
             return hub->devices().contains("A1");
         },
         "[JSON] dropped the local reply of " + module.address() + ": nested deeper than 64 levels"},
        {"local reply on a module's JSON-RPC endpoint", [&] { bringUp(true); },
         [&](bool hostile) {
             if (hostile)
                 module.script.rawAnswers["status.get"] = deep;
             else
                 module.script.rawAnswers.clear();
             module.script.handlers["status.get"] = [](const Json&) { return Json{{"on", 1}}; };
         },
         [&] {
             try {
                 return runTask(RestService(module.address(), "A1")
                                    .jrpc_post({{"method", "status.get"}}))["params"]["on"] == 1;
             } catch (const FormatError&) {
                 return false;
             }
         },
         "[JSON] dropped the local reply of " + module.address() + ": nested deeper than 64 levels"},
        {"backend reply on its JSON-RPC endpoint", [&] { signIn(server); },
         [&](bool hostile) {
             if (hostile)
                 server.rawRpcAnswers["module.list_for_user"] = deep;
             else
                 server.rawRpcAnswers.clear();
             server.rpcHandlers["module.list_for_user"] = [](const Json&) {
                 return Json::array({{{"module", {{"mid", "A1"}}}}});
             };
         },
         [&] {
             try {
                 return runTask(Registry::I().get<RPC_Remote_Service>().v1_module_list_for_user()).size() ==
                        1;
             } catch (const std::runtime_error&) {
                 return false;
             }
         },
         "[JSON] dropped the backend's reply to module.list_for_user: nested deeper than 64 levels"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        LogA::clearForTests();
        road.setUp();
        road.script(true);
        EXPECT_FALSE(road.ask());
        EXPECT_EQ(loggedContaining("[JSON] dropped").size(), 1);
        EXPECT_TRUE(loggedExactly(road.droppedLine)) << loggedMessages().join('\n').left(2000).toStdString();
        road.script(false);
        EXPECT_TRUE(road.ask());
    }
}

TEST_F(FrameLimitsTest, AMessageBeyondTheSizeLimitClosesEitherSocketWhichReconnects) {
    Clock::setFake(Clock::now());  // the reconnects wait on the test clock
    bringUp(true);
    bringUp(false);
    ASSERT_EQ(module.upgradesAccepted(), 1);
    ASSERT_EQ(server.upgradesAccepted(), 1);
    // 5 MiB of text in one message, above the 4 MiB the sockets take.
    const QString huge = QStringLiteral(R"({"method":"NotifyData","params":{"blob":")") +
                         QString(5 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("\"}}");
    const LostSocket local(localSocket("A1")), relay(backendSocket());
    module.broadcast(huge);
    server.broadcast(huge);
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected("A1") && !hub->isBackendConnected(); }));
    EXPECT_EQ(loggedContaining("closed: a message beyond 4194304 bytes").size(), 2);
    for (const auto& record : PacketLogger::getLogs())
        EXPECT_FALSE(record->data().contains("params") && record->data()["params"].contains("blob"));
    // The usual reconnect: a new socket on each road, the module proved again.
    ASSERT_TRUE(passReconnects({local, relay}));
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1") && hub->isBackendConnected(); }));
    EXPECT_EQ(module.upgradesAccepted(), 2);
    EXPECT_EQ(server.upgradesAccepted(), 2);
    module.broadcast(stateFrame("A1", 7));
    EXPECT_TRUE(waitUntil([&] { return publishedState(7); }));
}

TEST_F(FrameLimitsTest, LongPeerTextInALogLineIsCut) {
    const QString console = QString(100000, QLatin1Char('c'));                       // not JSON
    const QString broken = QStringLiteral(R"({"method":"x","params":")") + console;  // never ends
    struct Case {
        const char* name;
        bool local;
        QString frame;
        QString lineStart;
    };
    const Case cases[] = {
        {"module console line", true, console, "esp_log "},
        {"broken JSON from a module", true, broken, "jsonDecode error= "},
        {"broken JSON from the backend", false, broken, "jsonDecode error= "},
    };
    bringUp(true);
    bringUp(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogA::clearForTests();
        peer(c.local).broadcast(c.frame);
        ASSERT_TRUE(waitUntil([&] { return !loggedContaining(c.lineStart).isEmpty(); }));
        const QString line = loggedContaining(c.lineStart).front();
        EXPECT_LT(line.size(), 1000) << line.left(300).toStdString();
        EXPECT_TRUE(line.contains("[cut, ")) << line.left(1000).toStdString();
        EXPECT_TRUE(connected(c.local));
    }
    // A failed request's text carries the reply cut as well.
    const WsReplyError error(Json{{"error", {{"message", console.toStdString()}}}});
    EXPECT_LT(std::string(error.what()).size(), 1000u);
    EXPECT_EQ(error.reply()["error"]["message"].get_ref<const std::string&>().size(), 100000u);
}

}  // namespace
