/*
 * Drives ScheduleClockSync::syncScheduleDeviceClock through the program's wiring against a fake
 * module and a signed-in fake backend. ClockSyncDialogs and Notices record what the user would
 * see, and dialogs.answer scripts the reply to the confirmation. A sync that goes through sends
 * time.set to the module, reads the state back through the command path and stores it, which the
 * test sees through StateDao. The failure tests check that only the "Failed to set time" info
 * appears, and that neither a notice nor any backend traffic follows.
 */
#include <gtest/gtest.h>

#include "api/HttpClient.h"
#include "commands/CommunicationService.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "link/LinkRoadsFixture.h"
#include "models/ModuleVM.h"
#include "models/StateM.h"
#include "ports/Dialogs.h"
#include "ports/LocalPasswordPrompt.h"
#include "schedules/ScheduleClockSync.h"
#include "shell/AppNotice.h"
#include "testkit/TestClock.h"

namespace {

// The dialogs as a user answers them.
class ClockSyncDialogs final : public DialogHost {
public:
    // The reply every confirmation gets: true confirms, false declines, and nullopt stands for a
    // dismissed dialog.
    std::optional<bool> answer;
    QStringList confirmations;
    QStringList infos;

    QCoro::Task<std::optional<bool>> confirmation(QString text, ConfirmArgs) override {
        confirmations << text;
        co_return answer;
    }
    QCoro::Task<void> info(QString text, std::optional<QString>) override {
        infos << text;
        co_return;
    }
};

class Notices final : public NoticeMessenger {
public:
    QStringList shown;
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int) override { shown << text; }
};

// The program's wiring (hub, roads, packet router, store, clock sync) against a fake module on
// 127.0.0.1 and a signed-in fake backend, with the dialogs answered by the test.
class ClockSyncTest : public LinkRoadsFixture {
protected:
    // The store is set up and registered before registerSchedules, and the clock is fixed, so
    // every run sends the same time.
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        registerStore(r, std::move(db));
        registerSchedules(r);
        sync = &r.get<ScheduleClockSync>();
        DialogHost::set(&dialogs);
        AppNotice::setMessenger(&notices);
        Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC));
        // The module reports a time 12345 seconds after the time.set value, so storedTime can tell
        // the state read back apart from the value that was sent.
        module.deviceClock = [] { return int64_t{1714550400 + 12345}; };
        // The backend is signed in, so each test can prove that nothing went to it.
        signIn(backendPeer);
    }
    void TearDown() override {
        // Unsets the global dialog host and messenger, which point at this fixture's members,
        // before the base teardown runs.
        AppNotice::setMessenger(nullptr);
        DialogHost::set(nullptr);
        LinkRoadsFixture::TearDown();
    }

    // Brings the module's local socket up and proved.
    void connectLocally() {
        addModule("A1", module.address());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    }

    // The module as the caller passes it. The sync goes by this view's status and ip, not by the
    // hub's socket.
    ModuleVM view(WSReconnectStatus status, std::optional<QString> ip) const {
        ModuleVM m;
        m.mid = QStringLiteral("A1");
        m.name = QStringLiteral("Garden");
        m.local_status = status;
        m.ip = std::move(ip);
        return m;
    }
    ModuleVM connectedView() const { return view(WSReconnectStatus::connected, module.address()); }

    bool run(ModuleVM m) { return runTask(sync->syncScheduleDeviceClock(std::move(m))); }

    // Gives nullopt when no state is stored for the module.
    std::optional<int64_t> storedTime() {
        const auto state = runTask(Registry::I().get<StateDao>().get(QStringLiteral("A1")));
        return state ? state->time : std::nullopt;
    }

    void expectNothingSent() {
        EXPECT_EQ(module.rpcCount("time.set"), 0);
        EXPECT_EQ(module.rpcCount("status.get"), 0);
        EXPECT_TRUE(backendPeer.envelopes().empty());
        EXPECT_TRUE(backendPeer.rpcRequests().empty());
    }

    FakeModule module{QStringLiteral("A1")};
    FakeBackend backendPeer;
    ClockSyncDialogs dialogs;
    Notices notices;
    ScheduleClockSync* sync = nullptr;
};

const QString kWifi = QStringLiteral("Connect to the same Wi-Fi as the device to sync its clock.");
const QString kAsk = QStringLiteral("Set device time using phone time?");
const QString kUpdated = QStringLiteral("Device clock updated");
const QString kFailed = QStringLiteral("Failed to set time");

TEST_F(ClockSyncTest, WithoutALocalRoadOnlyTheWifiHint) {
    connectLocally();
    // The hub does hold a proved socket here, yet each view lacks a usable local road: it is not
    // connected, still connecting, has a placeholder ip or has no ip.
    const ModuleVM cases[] = {view(WSReconnectStatus::disconnected, module.address()),
                              view(WSReconnectStatus::connecting, module.address()),
                              view(WSReconnectStatus::connected, QStringLiteral("(IP unset)")),
                              view(WSReconnectStatus::connected, std::nullopt)};
    // The confirmation would be accepted, but each of the four runs stops at the Wi-Fi hint before
    // asking.
    dialogs.answer = true;
    for (const auto& m : cases) EXPECT_FALSE(run(m));
    EXPECT_EQ(dialogs.infos, QStringList(4, kWifi));
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    expectNothingSent();
}

TEST_F(ClockSyncTest, DeclinedOrDismissedSendsNothing) {
    connectLocally();
    // A declined dialog and a dismissed one each ask once and then send nothing.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        dialogs.answer = answer;
        EXPECT_FALSE(run(connectedView()));
    }
    EXPECT_EQ(dialogs.confirmations, QStringList(2, kAsk));
    EXPECT_TRUE(dialogs.infos.isEmpty());
    expectNothingSent();
}

TEST_F(ClockSyncTest, ConfirmedSetsTheClockAndReadsTheStateBack) {
    connectLocally();
    dialogs.answer = true;
    EXPECT_TRUE(run(connectedView()));
    std::vector<Json> posts = module.rpcRequests();
    // Only the clock requests of the sync reached the module over HTTP.
    std::erase_if(posts, [](const Json& r) { return r.value("method", std::string()) == "config.get"; });
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0], (Json{{"method", "time.set"}, {"params", {{"unixtime", 1714550400}}}}));
    // The state is read through the command path, which names the local actor.
    EXPECT_EQ(posts[1].value("method", std::string()), "status.get");
    EXPECT_TRUE(posts[1]["params"].contains("_ac"));
    // The stored time is the device's own value, which shows that the state read after time.set
    // was stored.
    EXPECT_EQ(storedTime(), 1714550400 + 12345);
    EXPECT_EQ(notices.shown, QStringList{kUpdated});
    EXPECT_TRUE(dialogs.infos.isEmpty());
    EXPECT_TRUE(backendPeer.envelopes().empty());
    EXPECT_TRUE(backendPeer.rpcRequests().empty());
}

TEST_F(ClockSyncTest, EveryFailureShowsFailedToSetTime) {
    struct Case {
        const char* name;
        std::function<void(FakeModule&)> script;
    } cases[] = {
        {"error answer",
         [](FakeModule& m) {
             m.script.handlers["time.set"] = [](const Json&) {
                 return Json{{"error", {{"code", 1}, {"message", "busy"}}}};
             };
         }},
        {"success false",
         [](FakeModule& m) { m.script.rawAnswers["time.set"] = R"({"method":"time.set","success":false})"; }},
        {"payload status error",
         [](FakeModule& m) {
             m.script.rawAnswers["time.set"] = R"({"method":"time.set","payload":{"status":"error"}})";
         }},
        {"not a map", [](FakeModule& m) { m.script.rawAnswers["time.set"] = "[1]"; }},
        {"refused login", [](FakeModule& m) { m.script.requiredToken = QStringLiteral("secret"); }},
    };
    connectLocally();
    dialogs.answer = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is reset to the module id alone, so that no earlier case's failure carries
        // over.
        module.script = FakeModule::Script{.mid = QStringLiteral("A1")};
        c.script(module);
        dialogs.infos.clear();
        notices.shown.clear();
        EXPECT_FALSE(run(connectedView()));
        EXPECT_EQ(dialogs.infos, QStringList{kFailed});
        EXPECT_TRUE(notices.shown.isEmpty());
    }
    // No case reaches the state read, because each run stops at the failed set.
    EXPECT_EQ(module.rpcCount("status.get"), 0);
    for (const auto& e : backendPeer.envelopes()) ADD_FAILURE() << e.dump();
    for (const auto& e : backendPeer.rpcRequests()) ADD_FAILURE() << e.dump();
}

TEST_F(ClockSyncTest, UnprovedAddressIsNeverUsed) {
    // The module is in the list but its socket never proved it (it answers as another module).
    module.script.mid = QStringLiteral("B2");
    addModule("A1", module.address());
    dialogs.answer = true;
    EXPECT_FALSE(run(connectedView()));
    EXPECT_EQ(dialogs.infos, QStringList{kFailed});
    EXPECT_EQ(module.rpcCount("time.set"), 0);
    EXPECT_TRUE(backendPeer.envelopes().empty());
}

TEST_F(ClockSyncTest, SilentModuleFailsWithinTheRequestLimit) {
    connectLocally();
    module.script.rpcSilent = true;
    dialogs.answer = true;
    // Each request the module leaves unanswered ends at its limit, which the test clock passes: the
    // setting at the exchange's receive limit, the state read after it at the command path's.
    const auto asked = [this](std::string method) {
        // Each predicate holds once the module has received one more request of that method than
        // it had when asked was called. Only then does the test clock pass the paired limit.
        return [this, method, before = module.rpcCount(method)] { return module.rpcCount(method) > before; };
    };
    EXPECT_FALSE(
        runTaskPassing(sync->syncScheduleDeviceClock(connectedView()),
                       {{asked("time.set"), std::chrono::milliseconds(HttpClient::kReceiveTimeoutMs)},
                        {asked("status.get"), CommunicationService::kLocalLimit}}));
    EXPECT_EQ(dialogs.infos, QStringList{kFailed});
    EXPECT_TRUE(notices.shown.isEmpty());
}

TEST_F(ClockSyncTest, NoFailureDialogOnceTheScreenIsGone) {
    connectLocally();
    module.script.handlers["time.set"] = [](const Json&) { return Json{{"error", "no"}}; };
    dialogs.answer = true;
    auto screen = std::make_unique<QObject>();
    // The QPointer reads null once the screen is destroyed, and the sync checks it before it shows
    // the failure.
    QPointer<QObject> guard(screen.get());
    auto task = sync->syncScheduleDeviceClock(connectedView(), guard);
    // The screen is destroyed after the call but before the result is awaited.
    screen.reset();
    EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_TRUE(dialogs.infos.isEmpty());
}

}  // namespace
