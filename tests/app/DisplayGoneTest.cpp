// The display goes away under the running program (the X server ends at a log-out or a shutdown, a
// remote display closes), also at the moment the session's end sends SIGTERM and the backend goes:
// the program ends without a crash, and the next start finds the folder with everything the run had
// kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

#include "../account/ProgramRuns.h"
#include "ProgramChild.h"
#include "VirtualDisplay.h"
#include "daos/DataDao.h"
#include "db/IDb.h"
#include "l10n/ThemeController.h"
#include "link/WsHub.h"
#include "platform/PrefContainer.h"
#include "testkit/FolderSnapshot.h"
#include "testkit/FreshState.h"
#include "testkit/ScopedRuntimeDir.h"

namespace {

const QString kUser = QStringLiteral("u1");
const QString kModule = QStringLiteral("M1");

// When the display goes, as the test sees the program: by its start-up trace and by what its backend sees.
enum class Moment {
    windowDrawn,  // the window's first paint: the stores are about to open
    started,      // every stage of the start done: the stores open, the account loaded
    relayUp,      // signed in, the backend's relay connected
    homeShown,    // the home shows the module, the relay connected: the program runs
};

struct DisplayEnd {
    const char* name;
    Moment moment;
    bool terminated;   // SIGTERM at the same moment, as a session's end sends it
    bool backendEnds;  // the backend goes at the same moment (a shutdown takes the network with it)
};

void PrintTo(const DisplayEnd& c, std::ostream* os) { *os << c.name; }

class DisplayGone : public FreshStateTest, public ::testing::WithParamInterface<DisplayEnd> {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        backend = std::make_unique<FakeBackend>();
        serveTheAccount(*backend);
        signIn();
    }
    void TearDown() override {
        runs.reset();
        FreshStateTest::TearDown();
    }

    // The account's module, as the backend relays it.
    static void serveTheAccount(FakeBackend& b) {
        b.rpcHandlers["module.list_for_user"] = [](const Json&) {
            return Json::array({Json{{"module", {{"mid", "M1"}}}}});
        };
        b.modules[kModule] = Json{{"t", "config"}, {"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}};
    }

    // A run of the program in this process signs in by SMS code and keeps the account's module, then
    // ends as main ends it; the local network is left alone.
    void signIn() {
        runs = std::make_unique<ProgramRuns>();
        runs->start();
        auto& r = Registry::I();
        runTask(r.get<ThemeController>().setLocale(QStringLiteral("en")));  // the language chosen
        runs->signInAs(kUser);
        runTask(r.get<DataDao>().set(
            Json{{"t", "config"}, {"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}}));
        runTask(r.get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "M1"}, {"douts", 0}}, kModule));
        auto& hub = r.get<WsHub>();
        runTask(hub.hideDevice(kModule, nullptr, std::nullopt));
        runTask(hub.setShowAndReconcile(kModule, true));
        runTask(PrefContainer::open(QStringLiteral("ws_hub")))
            ->write(QStringLiteral("mdns_enabled"), Json(false));
        runs.reset();
        // The child's backend is the test's own from here on.
        pointAt(*backend);
    }
    static void pointAt(const FakeBackend& b) {
        PrefContainer* dev = runTask(PrefContainer::open(QStringLiteral("dev")));
        dev->write(QStringLiteral("state.server_url"), json::toStd(b.baseUrl()));
        EXPECT_TRUE(dev->flushNow());
        PrefContainer::resetForTests();
    }

    bool reached(Program& program, Moment moment) {
        switch (moment) {
            case Moment::windowDrawn:
                return program.waitTraced("first-paint");
            case Moment::started:
                return program.waitReady();
            case Moment::relayUp:
                return waitUntil([&] { return backend->upgradesAccepted() > 0 || !program.running(); },
                                 WatchedChild::kLimitMs) &&
                       backend->upgradesAccepted() > 0;
            case Moment::homeShown:
                return reached(program, Moment::relayUp) && program.waitTraced("first-module");
        }
        return false;
    }

    // What the backend saw, for a failure message.
    std::string seen() const {
        if (!backend) return "the backend ended\n";
        std::string out = "backend: " + std::to_string(backend->upgradesAccepted()) + " relay connections\n";
        for (const auto& call : backend->restCalls())
            out += call.method.toStdString() + " " + call.path.toStdString() + "\n";
        for (const Json& request : backend->rpcRequests())
            out += "rpc " + request.value("method", std::string()) + "\n";
        return out;
    }

    std::unique_ptr<ProgramRuns> runs;
    std::unique_ptr<FakeBackend> backend;
    ScopedRuntimeDir runtime;  // the copies' sockets
    QTemporaryDir work;        // start-up traces, the bus address that leads nowhere
};

TEST_P(DisplayGone, TheProgramEndsCleanlyAndTheNextStartFindsWhatItKept) {
    const DisplayEnd& c = GetParam();
    const QString folder = dataDir.path();
    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "no X server (Xvfb) could be started";

    Program program(folder, work.path(), QStringLiteral("run"), Disk::withRoom, display.name());
    ASSERT_TRUE(reached(program, c.moment)) << program.child().told() << seen() << program.trace();
    if (c.terminated) program.terminate();
    if (c.backendEnds) backend.reset();
    display.end();

    ASSERT_TRUE(program.child().waitForEnd()) << "the program did not end";
    const std::string told = program.child().told();
    // Ended by itself (Qt's own word for a broken display is exit code 1; SIGTERM's is 0), never by a
    // signal, and without a word of the heap's.
    EXPECT_EQ(program.child().process.exitStatus(), QProcess::NormalExit) << told;
    EXPECT_TRUE(program.child().endedNormallyWith(1) || program.child().endedNormallyWith(0)) << told;
    for (const char* fault : {"corrupt", "double free", "free(): ", "AddressSanitizer", "Segmentation"})
        EXPECT_EQ(told.find(fault), std::string::npos) << fault << "\n" << told;

    // The next start, on a screen, finds the folder whole: nothing set aside, still signed in (the relay
    // is asked with the account's token), and the module shown from what the run kept.
    if (!backend) {
        backend = std::make_unique<FakeBackend>();
        serveTheAccount(*backend);
        pointAt(*backend);
    }
    const int relaysBefore = static_cast<int>(backend->relayQueries().size());
    Program next(folder, work.path(), QStringLiteral("next"));
    ASSERT_TRUE(next.waitReady()) << next.child().told();
    ASSERT_TRUE(next.waitTraced("first-module")) << next.child().told();
    ASSERT_TRUE(waitUntil([&] { return static_cast<int>(backend->relayQueries().size()) > relaysBefore; },
                          WatchedChild::kLimitMs))
        << next.child().told();
    EXPECT_EQ(FakeBackend::relayToken(backend->relayQueries().back()), QStringLiteral("tok-") + kUser);
    for (const auto& [path, what] : snapshotOf(folder))
        EXPECT_FALSE(path.contains(QStringLiteral(".damaged-"))) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DisplayGone,
    ::testing::Values(DisplayEnd{"WhileTheWindowIsFirstDrawn", Moment::windowDrawn, false, false},
                      DisplayEnd{"AsTheStartEnds", Moment::started, false, false},
                      DisplayEnd{"AsTheRelayConnects", Moment::relayUp, false, false},
                      DisplayEnd{"WhileItRuns", Moment::homeShown, false, false},
                      DisplayEnd{"WithSigtermWhileItStarts", Moment::started, true, false},
                      DisplayEnd{"WithSigtermWhileItRuns", Moment::homeShown, true, false},
                      DisplayEnd{"WithTheBackendWhileItStarts", Moment::started, false, true},
                      DisplayEnd{"WithTheBackendWhileItRuns", Moment::homeShown, false, true},
                      DisplayEnd{"WithSigtermAndTheBackend", Moment::homeShown, true, true}),
    [](const ::testing::TestParamInfo<DisplayEnd>& info) { return std::string(info.param.name); });

}  // namespace
