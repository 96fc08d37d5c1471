// What a user is told when a module command fails, caller by caller, over the program's command path
// against the fake module and the fake backend: each failure at most once, by the layer that owns it,
// and nothing for a command that succeeds.
#include <QPushButton>
#include <QSignalSpy>

#include "automation/ScheduleM.h"
#include "commands/CommunicationService.h"
#include "editors/module/TarnoSettingsV.h"
#include "inbox/DirectNotifService.h"
#include "link/Completer.h"
#include "models/DoutM1.h"
#include "security/IRRemotesV.h"
#include "security/SSSettingsV.h"
#include "testkit/TestJson.h"
#include "ui/security/SecurityFixture.h"
#include "utils/Async.h"

namespace {

// How the command goes wrong.
enum class Row {
    refused,   // the module answers with an error
    retried,   // the first road fails (for a caller that retries: the local road times out) and the
               // relay carries the command
    timedOut,  // the local road times out; a caller's retry over the relay times out as well
    noRoad,    // no local link, the module's cloud access off, the backend socket down
};

const char* rowName(Row r) {
    switch (r) {
        case Row::refused:
            return "refused";
        case Row::retried:
            return "retried";
        case Row::timedOut:
            return "timed out";
        case Row::noRoad:
            break;
    }
    return "no road";
}

const QString kRefused = QStringLiteral("The module refused the command: busy");
const QString kTimedOut = QStringLiteral("Request timed out.");
const QString kNoRoad = QStringLiteral("No local connection to this module, and its cloud access is off");

// Records every notice and moves the test clock past the notices' repeat guard, so that the same
// text shown twice for one failure is seen twice.
struct EveryNotice final : NoticeMessenger {
    explicit EveryNotice(NoticeMessenger* into) : _into(into) {}
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType type, int ms) override {
        _into->showNotice(text, type, ms);
        Clock::advanceMs(AppNotice::kRepeatWindowMs + 1);
    }

private:
    NoticeMessenger* _into;
};

class CommandNoticesTest : public SecurityFixture {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        Clock::setFake(Clock::now());
        AppNotice::setMessenger(&every);
        AppNotice::resetForTests();
        startModule(J(R"({"cf":7168,"ssc":{"is":3,"ad":30,"ae":1,"tc":60}})"));
        ASSERT_FALSE(HasFatalFailure());
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        server.relay = [](const QString&, const Json& payload) -> Json {
            if (payload.value("method", std::string()) == "dnotif.get")
                return {{"params", {{"users", Json::array()}, {"rules", Json::array()}}}};
            return {{"params", Json::object()}};
        };
    }
    void TearDown() override {
        endPacketHandling();
        SecurityFixture::TearDown();
    }

    void connectRelay() {
        signIn(server);
        runTask(hub->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 8000));
    }

    // The module's view as a caller gets it for the row.
    std::shared_ptr<ModuleVM> viewFor(Row row) const {
        auto m = vm();
        m->config_flags = ConfigFlags(7168);  // IR present, receive and transmit
        m->network = NetworkConnection_t::Local_Remote;
        if (row == Row::noRoad) {
            m->local_status = WSReconnectStatus::disconnected;
            m->network = NetworkConnection_t::Local;
        }
        return m;
    }

    // Scripts the fake module and the relay for the row; `method` is the caller's command.
    void arrange(Row row, const std::string& method, bool retriesAfterTimeOut) {
        module->script.rpcStatus.reset();
        module->script.rpcDelayMs = 0;
        module->script.handlers.erase(method);
        server.script.answerEnvelopes = true;
        const int pastTheLimit = static_cast<int>(CommunicationService::kLocalLimit.count()) + 1000;
        switch (row) {
            case Row::refused:
                module->script.handlers[method] = [](const Json&) {
                    return Json{{"error", {{"code", 409}, {"msg", "busy"}}}};
                };
                break;
            case Row::retried:
                if (retriesAfterTimeOut) {
                    module->script.rpcDelayMs = pastTheLimit;
                } else {
                    module->script.rpcStatus = 500;
                }
                break;
            case Row::timedOut:
                module->script.rpcDelayMs = pastTheLimit;
                server.script.answerEnvelopes = false;
                break;
            case Row::noRoad:
                break;
        }
    }

public:
    using handlers_test::HandlersFixture::putData;
    AppNavigator* navigator() const { return nav; }
    bool backendUp() const { return hub->isBackendConnected(); }

    // Every notice and dialog shown since the last call, in order of kind: notices, then dialogs.
    QStringList takeShown() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QStringList out = notices.texts();
        for (const QString& d : dialogs.infos) out << QStringLiteral("dialog: ") + d;
        notices.shown.clear();
        dialogs.infos.clear();
        AppNotice::resetForTests();
        return out;
    }

protected:
    FakeBackend server;
    EveryNotice every{&notices};
};

// One caller of the command path: its command, how it runs to its end, and what it shows per row.
struct Caller {
    const char* name;
    std::string method;
    bool retriesAfterTimeOut = false;
    std::function<void(CommandNoticesTest&, ModuleVmPtr)> run;
    std::map<Row, QStringList> shown;
};

ScheduleM lawn() {
    ScheduleM s;
    s.id = 1;
    s.name = QStringLiteral("Lawn");
    s.enabled = true;
    s.type = SchedIntervalType::Weekly;
    s.wd = 127;
    s.starts = {360};
    return s;
}

// Runs a screen's action and waits for its signal.
template <class Screen, class Signal>
void runScreen(Screen* screen, Signal finished, const std::function<void()>& act) {
    QSignalSpy done(screen, finished);
    act();
    EXPECT_TRUE(waitUntil([&] { return done.count() > 0; }, 30000));
}

std::vector<Caller> callers() {
    std::vector<Caller> out;
    // A collection save of the handlers: "Error sending data" only when nobody named the cause.
    out.push_back(
        {"schedule save",
         "sched.upsert",
         false,
         [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::sched_upsert(m, lawn()), 30000); },
         {{Row::refused, {kRefused}},
          {Row::retried, {QStringLiteral("Saved")}},
          {Row::timedOut, {kTimedOut}},
          {Row::noRoad, {kNoRoad}}}});
    // The output switch.
    out.push_back(
        {"output switch",
         "sw.set",
         false,
         [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::_onSwitchCmdRaw(m, 1, 1), 30000); },
         {{Row::refused, {kRefused}},
          {Row::retried, {}},
          {Row::timedOut, {kTimedOut}},
          {Row::noRoad, {kNoRoad}}}});
    // An output's settings save (the editors' save handler).
    out.push_back({"output settings save",
                   "config.dout_upsert",
                   false,
                   [](CommandNoticesTest&, ModuleVmPtr m) {
                       DoutM1 output;
                       output.id = 1;
                       output.name = QStringLiteral("Pump");
                       runTask(Handlers::on_dout_save(m, output), 30000);
                   },
                   {{Row::refused, {kRefused}},
                    {Row::retried, {QStringLiteral("Saved")}},
                    {Row::timedOut, {kTimedOut}},
                    {Row::noRoad, {kNoRoad}}}});
    // The alarm settings form: its own "Error setting module" never follows a named cause.
    out.push_back({"alarm settings save",
                   "config.set",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       auto* page = new SSSettingsV(m);
                       t.navigator()->push(page);
                       ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
                       runScreen(page, &SSSettingsV::saveFinished, [page] { page->save(); });
                       if (t.navigator()->top() == page) t.navigator()->pop();
                   },
                   {{Row::refused, {kRefused}},
                    {Row::retried, {QStringLiteral("Saved")}},
                    {Row::timedOut, {kTimedOut}},
                    {Row::noRoad, {kNoRoad}}}});
    // A module editor's save: the module's refusal or the time-out by name, nothing after the
    // command path's own notice.
    out.push_back(
        {"tank sensor editor save",
         "sensors.upsert",
         false,
         [](CommandNoticesTest& t, ModuleVmPtr m) {
             t.putData("sensors",
                       Json{{"_c", 1},
                            {"items",
                             Json::array({Json{
                                 {"i", 3}, {"n", "Tank"}, {"t", 4}, {"tarno", {{"t", 1}, {"vol", 500}}}}})}});
             auto* page = new TarnoSettingsV(m, 3);
             t.navigator()->push(page);
             ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
             QSignalSpy done(page, &TarnoSettingsV::done);
             QSignalSpy failed(page, &TarnoSettingsV::saveFailed);
             page->findChild<QPushButton*>(QStringLiteral("tarno-save"))->click();
             EXPECT_TRUE(waitUntil([&] { return !done.isEmpty() || !failed.isEmpty(); }, 30000));
             if (t.navigator()->top() == page) t.navigator()->pop();
         },
         {{Row::refused, {kRefused}},
          {Row::retried, {}},
          {Row::timedOut, {kTimedOut}},
          {Row::noRoad, {kNoRoad}}}});
    // The IR screen's change (local road only): the module's words, or the screen's own text when
    // nobody told the cause.
    out.push_back({"IR code send",
                   "ir.last_send",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       auto* screen = new IRRemotesV(m);
                       t.navigator()->push(screen);
                       ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }, 30000));
                       t.takeShown();  // the opening's requests are the next caller's
                       runScreen(screen, &IRRemotesV::actionFinished, [screen] { screen->sendLast(); });
                       t.navigator()->pop();
                   },
                   {{Row::refused, {QStringLiteral("busy")}},
                    {Row::retried, {QStringLiteral("Connection error")}},  // no second road: told once
                    {Row::timedOut, {QStringLiteral("timeout")}},
                    {Row::noRoad, {QStringLiteral("Connection error")}}}});
    // The IR screen's opening: the last received code is read silently.
    out.push_back({"IR last code on opening",
                   "ir.last_get",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       auto* screen = new IRRemotesV(m);
                       t.navigator()->push(screen);
                       ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }, 30000));
                       t.navigator()->pop();
                   },
                   // The list's own failure shows in the banner, and its connection notice comes from
                   // the command path; nothing follows for the last code.
                   {{Row::refused, {}},
                    {Row::retried, {QStringLiteral("Connection error")}},
                    {Row::timedOut, {}},
                    {Row::noRoad, {}}}});
    // Direct notification rules: a local time-out is tried once more over the relay; module errors
    // show nothing, the relay's failure is told by the command path.
    out.push_back(
        {"direct notification rules",
         "dnotif.get",
         true,
         [](CommandNoticesTest& t, ModuleVmPtr m) {
             DirectNotifService service(std::make_shared<AppDirectNotifTransport>());
             const bool local = m->local_status == WSReconnectStatus::connected;
             runTask(service.load(m, local, local ? m->ip : std::nullopt, t.backendUp()), 30000);
         },
         {{Row::refused, {}}, {Row::retried, {}}, {Row::timedOut, {kTimedOut}}, {Row::noRoad, {}}}});
    return out;
}

TEST_F(CommandNoticesTest, EachFailureIsShownOnceByItsOwnerAndASuccessShowsNoFailure) {
    const std::vector<Caller> table = callers();
    const auto check = [&](const Caller& c, Row row) {
        SCOPED_TRACE(std::string(c.name) + " / " + rowName(row));
        arrange(row, c.method, c.retriesAfterTimeOut);
        takeShown();
        c.run(*this, viewFor(row));
        EXPECT_EQ(takeShown(), c.shown.at(row));
    };
    // Without a signed-in user the backend socket stays down.
    for (const Caller& c : table) check(c, Row::noRoad);
    for (const Caller& c : table) check(c, Row::refused);
    connectRelay();
    ASSERT_FALSE(HasFatalFailure());
    for (const Caller& c : table) check(c, Row::retried);
    for (const Caller& c : table) check(c, Row::timedOut);
}

// Holds every information dialog open until the test closes it.
struct HeldDialogs final : DialogHost {
    QCoro::Task<std::optional<bool>> confirmation(QString, ConfirmArgs) override { co_return true; }
    QCoro::Task<void> info(QString text, std::optional<QString>) override {
        shown << text;
        auto open = std::make_shared<Completer<bool>>();
        opened.push_back(open);
        co_await *open;
    }
    void closeAll() {
        for (auto& o : opened) o->complete(true);
    }
    QStringList shown;
    std::vector<std::shared_ptr<Completer<bool>>> opened;
};

// One command's refusal keeps its permission dialog open while a second command to the module runs
// and succeeds: the refusal is told once, by its dialog, and the second command shows nothing.
TEST_F(CommandNoticesTest, TwoOverlappingCommandsOneFailingShowOneNoticeForTheFailingOne) {
    HeldDialogs held;
    DialogHost::set(&held);
    connectRelay();
    ASSERT_FALSE(HasFatalFailure());
    server.relay = [](const QString&, const Json& payload) -> Json {
        if (payload.value("method", std::string()) == "sched.upsert")
            return {{"error", {{"code", 403}, {"reason", "permission_denied"}}}};
        return {{"params", Json::object()}};
    };
    auto cloudOnly = viewFor(Row::retried);
    cloudOnly->local_status = WSReconnectStatus::disconnected;
    takeShown();

    bool firstDone = false;
    spawn([](ModuleVmPtr m, bool* done) -> QCoro::Task<void> {
        co_await Handlers::sched_upsert(m, lawn());
        *done = true;
    }(cloudOnly, &firstDone));
    ASSERT_TRUE(waitUntil([&] { return held.shown.size() == 1; }, 15000));

    // While the first command waits for its dialog, the second is carried and succeeds.
    runTask(Handlers::_onSwitchCmdRaw(cloudOnly, 1, 1), 15000);
    EXPECT_FALSE(firstDone);
    held.closeAll();
    ASSERT_TRUE(waitUntil([&] { return firstDone; }, 15000));

    EXPECT_EQ(held.shown.size(), 1u);
    EXPECT_EQ(takeShown(), QStringList{});  // neither "Error sending data" nor anything for the switch
    DialogHost::set(&dialogs);
}

}  // namespace
