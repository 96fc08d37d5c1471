// What a user is told when a module command fails, caller by caller, over the program's command path
// against the fake module and the fake backend: each failure at most once, by the layer that owns it,
// nothing where the caller tells nothing, and nothing for a command that succeeds.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "automation/ScheduleM.h"
#include "commands/CommunicationService.h"
#include "editors/module/DeviceSettingsV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "inbox/DirectNotifService.h"
#include "link/Completer.h"
#include "models/DoutM1.h"
#include "models/LConfigM.h"
#include "models/security/SSState.h"
#include "records/RFCodeM.h"
#include "security/IRRemotesV.h"
#include "security/RFSensorsV.h"
#include "security/RFSignalsV.h"
#include "security/SSSettingsV.h"
#include "security/SecurityWidgets.h"
#include "testkit/TestJson.h"
#include "ui/security/SecurityFixture.h"
#include "utils/Async.h"
#include "wids/Glyph.h"

namespace {

// How the command goes wrong.
enum class Row {
    refused,       // the module answers with an error
    retried,       // the first road fails (for a caller that retries: the local road times out) and
                   // the relay carries the command
    localTimeOut,  // the local road times out; a caller's retry over the relay times out as well
    noRoad,        // no local link, the module's cloud access off, the backend socket down
    offline,       // offline mode without a local link: the command path answers for the module
};

const char* rowName(Row r) {
    switch (r) {
        case Row::refused:
            return "refused";
        case Row::retried:
            return "retried";
        case Row::localTimeOut:
            return "local time-out";
        case Row::noRoad:
            return "no road";
        case Row::offline:
            break;
    }
    return "offline";
}

const QString kRefused = QStringLiteral("The module refused the command: busy");
const QString kTimedOut = QStringLiteral("Request timed out.");
const QString kNoRoad = QStringLiteral("No local connection to this module, and its cloud access is off");
const QString kUnreachable = QStringLiteral("Module unreachable on the local network and through the cloud");
const QString kOffline = QStringLiteral("Offline Mode - Remote features disabled");

// The module's stored configuration: IR present, the alarm settings, one RF sensor with its opaque id
// (a list the relay may carry).
const char* const kConfig =
    R"({"cf":7168,"ssc":{"is":3,"ad":30,"ae":1,"tc":60},"sss":[{"rid":7,"c":5,"n":"Hall","z":4,"t":1}]})";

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
        startModule(J(kConfig));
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
        if (row == Row::offline) m->local_status = WSReconnectStatus::disconnected;
        return m;
    }

    // Scripts the fake module and the relay for the row; `method` is the caller's command. A road that
    // leaves the command unanswered does so until its limit has passed on the test clock.
    void arrange(Row row, const std::string& method, bool retriesAfterTimeOut) {
        module->script.rpcStatus.reset();
        answerLocally();
        module->script.handlers.erase(method);
        server.script.answerEnvelopes = true;
        Registry::I().get<DemoModeService>().setAppMode(row == Row::offline ? AppMode::offline
                                                                            : AppMode::normal);
        relaySilence = std::make_unique<QObject>();
        switch (row) {
            case Row::refused:
                module->script.handlers[method] = [](const Json&) {
                    return Json{{"error", {{"code", 409}, {"msg", "busy"}}}};
                };
                break;
            case Row::retried:
                if (retriesAfterTimeOut) {
                    timeOutLocally(method);
                } else {
                    module->script.rpcStatus = 500;
                }
                break;
            case Row::localTimeOut:
                timeOutLocally(method);
                server.script.answerEnvelopes = false;
                passWhenReceived(
                    &server, &FakeBackend::envelopeReceived, relaySilence.get(),
                    [method](const Json& envelope) {
                        return envelope.value("payload", Json::object()).value("method", std::string()) ==
                               method;
                    },
                    std::chrono::milliseconds(CommunicationService::kRemoteTimeoutMs));
                break;
            case Row::noRoad:
            case Row::offline:
                break;
        }
    }

public:
    using handlers_test::HandlersFixture::putData;
    AppNavigator* navigator() const { return nav; }
    handlers_test::Prompts& handlerPrompts() { return prompts; }
    // The module's configuration and list as they were before a caller stored the module's answer.
    void restoreModule() {
        Json c = Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}};
        const Json fields = J(kConfig);
        for (auto& [k, v] : fields.items()) c[k] = v;
        putData("config", c);
        runTask(list->rebuild());
    }
    // The module list shows the module as the row has it, for a screen that follows the list.
    void showInList(const ModuleVM& view) {
        list->showUntilRebuild(view.mid, [&view](ModuleVM& shown) {
            shown.local_status = view.local_status;
            shown.network = view.network;
        });
    }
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
    std::unique_ptr<QObject> relaySilence;  // the relay's limit for the row, once it has the command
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

// Opens a code library screen, lets its opening end (its requests are not the caller's), then runs
// the caller's action and waits for it.
template <class Screen>
void actOnLibrary(CommandNoticesTest& t, Screen* screen, const std::function<void(Screen*)>& act) {
    t.navigator()->push(screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }, 30000));
    t.takeShown();
    runScreen(screen, &Screen::actionFinished, [&] { act(screen); });
    t.navigator()->pop();
}

// What a caller shows that tells each failure once by its cause: the module's refusal and the
// time-out by name, the missing road and the offline mode as the command path tells them; `success`
// when the relay carried the command.
std::map<Row, QStringList> toldByItsCause(const QStringList& success) {
    return {{Row::refused, {kRefused}},
            {Row::retried, success},
            {Row::localTimeOut, {kTimedOut}},
            {Row::noRoad, {kNoRoad}},
            {Row::offline, {kOffline}}};
}

std::vector<Caller> callers() {
    std::vector<Caller> out;
    // A collection save of the handlers: "Error sending data" only when nobody named the cause.
    out.push_back(
        {"schedule save", "sched.upsert", false,
         [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::sched_upsert(m, lawn()), 30000); },
         toldByItsCause({QStringLiteral("Saved")})});
    // The output switch.
    out.push_back(
        {"output switch", "sw.set", false,
         [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::_onSwitchCmdRaw(m, 1, 1), 30000); },
         toldByItsCause({})});
    // The status refresh of device info's refresh button and live mode: a reply without a state (a
    // refusal, the local time-out answer) ends it silently; only a command without a reply is told.
    out.push_back({"status refresh",
                   "status.get",
                   false,
                   [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::status_get(m), 30000); },
                   {{Row::refused, {}},
                    {Row::retried, {}},
                    {Row::localTimeOut, {}},
                    {Row::noRoad, {kNoRoad}},
                    {Row::offline, {kOffline}}}});
    // The schedule pages' silent refresh of the module's clock tells nothing at all.
    out.push_back(
        {"silent status refresh",
         "status.get",
         false,
         [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::status_get(m, false, true), 30000); },
         {{Row::refused, {}},
          {Row::retried, {}},
          {Row::localTimeOut, {}},
          {Row::noRoad, {}},
          {Row::offline, {}}}});
    // The security system's arming mode: a refusal or a time-out by name, never a stored mode.
    out.push_back({"arming mode change", "sss.set", false,
                   [](CommandNoticesTest&, ModuleVmPtr m) {
                       runTask(Handlers::on_security_system_state_tap(m, SSState::away), 30000);
                   },
                   toldByItsCause({})});
    // An output's rename from the classic page: the upsert's failure once, the pull of the module's
    // list after it tells nothing more.
    out.push_back({"output rename", "config.dout_upsert", false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       t.handlerPrompts().nameAnswer = NameAndIcon{QStringLiteral("Pump"), 12};
                       ModuleDOut pump;
                       pump.id = 0;
                       pump.name = QStringLiteral("Valve");
                       auto withOutput = std::make_shared<ModuleVM>(*m);
                       withOutput->douts = std::vector<ModuleDOut>{pump};
                       runTask(Handlers::onSubmoduleOutputLongTap(withOutput, 0), 30000);
                   },
                   toldByItsCause({})});
    // An output's settings save (the editors' save handler).
    out.push_back({"output settings save", "config.dout_upsert", false,
                   [](CommandNoticesTest&, ModuleVmPtr m) {
                       DoutM1 output;
                       output.id = 1;
                       output.name = QStringLiteral("Pump");
                       runTask(Handlers::on_dout_save(m, output), 30000);
                   },
                   toldByItsCause({QStringLiteral("Saved")})});
    // The module's local settings save.
    out.push_back(
        {"local settings save", "lconfig.set", false,
         [](CommandNoticesTest&, ModuleVmPtr m) { runTask(Handlers::on_lconfig_save(m, LConfigM()), 30000); },
         toldByItsCause({QStringLiteral("Saved, restarting...")})});
    // The alarm settings form: its own "Error setting module" never follows a named cause.
    out.push_back({"alarm settings save", "config.set", false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       auto* page = new SSSettingsV(m);
                       t.navigator()->push(page);
                       ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
                       runScreen(page, &SSSettingsV::saveFinished, [page] { page->save(); });
                       if (t.navigator()->top() == page) t.navigator()->pop();
                   },
                   toldByItsCause({QStringLiteral("Saved")})});
    // The RF sensors screen: a reply without a list (a refusal, the local time-out answer) shows
    // nothing; a command without a reply is told once. The screen sends over the relay whatever the
    // module's cloud access, so without a road the cloud is missing too.
    out.push_back({"RF sensors save",
                   "config.set",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       t.showInList(*m);
                       auto* screen = new RFSensorsV(m);
                       t.navigator()->push(screen);
                       ASSERT_EQ(screen->cards().size(), 1u);
                       runScreen(screen, &RFSensorsV::saveFinished,
                                 [screen] { screen->cards().front()->deleteButton()->click(); });
                       t.navigator()->pop();
                       t.restoreModule();
                   },
                   {{Row::refused, {}},
                    {Row::retried, {QStringLiteral("Saved")}},
                    {Row::localTimeOut, {}},
                    {Row::noRoad, {kUnreachable}},
                    {Row::offline, {kOffline}}}});
    // A module editor's save: the module's refusal or the time-out by name, nothing after the
    // command path's own notice.
    out.push_back(
        {"tank sensor editor save", "sensors.upsert", false,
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
         toldByItsCause({})});
    // The module name editor: a reply without the module's configuration is "Failed to save
    // settings", unless the command path has told it (the offline answer).
    out.push_back({"name editor save",
                   "config.set",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       auto* page = new DeviceSettingsV(m, std::nullopt);  // it reads the stored one
                       t.navigator()->push(page);
                       ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
                       page->nameField()->setText(QStringLiteral("Pump"));
                       runTask(page->_onDone(), 30000);
                       if (t.navigator()->top() == page) t.navigator()->pop();
                       t.restoreModule();
                   },
                   {{Row::refused, {QStringLiteral("Failed to save settings")}},
                    {Row::retried, {QStringLiteral("Saved")}},
                    {Row::localTimeOut, {QStringLiteral("Failed to save settings")}},
                    {Row::noRoad, {kNoRoad}},
                    {Row::offline, {kOffline}}}});
    // The virtual sensor editor reads every reply with an error as "Exception: " and the error's text;
    // the offline answer was told by the command path, so nothing follows it.
    out.push_back(
        {"virtual sensor editor save",
         "sensors.upsert",
         false,
         [](CommandNoticesTest& t, ModuleVmPtr m) {
             t.putData(
                 "sensors",
                 Json{{"_c", 1},
                      {"items",
                       Json::array({Json{
                           {"i", 7}, {"n", "Rig"}, {"p", 50}, {"s", 1}, {"cl", 5}, {"cr", 4}, {"pe", 1}}})}});
             auto* page = new VirtualSensorSettingsV(m, 7);
             t.navigator()->push(page);
             ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
             auto* save = page->findChild<QAbstractButton*>(QStringLiteral("vs-save"));
             ASSERT_TRUE(save);
             runScreen(page, &VirtualSensorSettingsV::actionFinished, [save] { save->click(); });
             t.navigator()->pop();
         },
         {{Row::refused, {QStringLiteral(R"(Exception: {"code":409,"msg":"busy"})")}},
          {Row::retried, {QStringLiteral("Virtual sensor saved.")}},
          {Row::localTimeOut, {QStringLiteral("Exception: timeout")}},
          {Row::noRoad, {kNoRoad}},
          {Row::offline, {kOffline}}}});
    // The IR screen's change (local road only): the module's words, or the screen's own text when
    // nobody told the cause.
    out.push_back({"IR code send",
                   "ir.last_send",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       actOnLibrary<IRRemotesV>(t, new IRRemotesV(m), [](IRRemotesV* s) { s->sendLast(); });
                   },
                   {{Row::refused, {QStringLiteral("busy")}},
                    {Row::retried, {QStringLiteral("Connection error")}},  // no second road: told once
                    {Row::localTimeOut, {QStringLiteral("timeout")}},
                    {Row::noRoad, {QStringLiteral("Connection error")}},
                    {Row::offline, {kOffline}}}});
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
                   // the command path; nothing follows for the last code. Without a local link the
                   // screen asks for one and sends nothing.
                   {{Row::refused, {}},
                    {Row::retried, {QStringLiteral("Connection error")}},
                    {Row::localTimeOut, {}},
                    {Row::noRoad, {}},
                    {Row::offline, {}}}});
    // The RF code library's delete (both roads): the module's words, or what the command path told.
    out.push_back({"RF code delete",
                   "rf.code_delete",
                   false,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       RFCodeM gate;
                       gate.rid = 7;
                       gate.name = QStringLiteral("Gate");
                       actOnLibrary<RFSignalsV>(t, new RFSignalsV(m),
                                                [gate](RFSignalsV* s) { s->remove(gate); });
                   },
                   {{Row::refused, {QStringLiteral("busy")}},
                    {Row::retried, {QStringLiteral("RF code deleted")}},
                    {Row::localTimeOut, {QStringLiteral("timeout")}},
                    {Row::noRoad, {kUnreachable}},
                    {Row::offline, {kOffline}}}});
    // Direct notification rules: a local time-out is tried once more over the relay; module errors
    // show nothing, the relay's failure is told by the command path.
    out.push_back({"direct notification rules",
                   "dnotif.get",
                   true,
                   [](CommandNoticesTest& t, ModuleVmPtr m) {
                       DirectNotifService service(std::make_shared<AppDirectNotifTransport>());
                       const bool local = m->local_status == WSReconnectStatus::connected;
                       runTask(service.load(m, local, local ? m->ip : std::nullopt, t.backendUp()), 30000);
                   },
                   // Without a road (offline mode without a local link included) nothing is asked:
                   // the screen shows the rules as out of reach.
                   {{Row::refused, {}},
                    {Row::retried, {}},
                    {Row::localTimeOut, {kTimedOut}},
                    {Row::noRoad, {}},
                    {Row::offline, {}}}});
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
        Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
    };
    // Without a signed-in user the backend socket stays down.
    for (const Caller& c : table) check(c, Row::noRoad);
    for (const Caller& c : table) check(c, Row::offline);
    for (const Caller& c : table) check(c, Row::refused);
    connectRelay();
    ASSERT_FALSE(HasFatalFailure());
    for (const Caller& c : table) check(c, Row::retried);
    for (const Caller& c : table) check(c, Row::localTimeOut);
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
