// The command path against a fake module and the fake backend: the road table (demo, offline,
// verified local road, local time-out, local failure then relay, no road), the privacy filter on
// the relay, device errors and the permission dialog, and the protocol-0 send.
#include <QPointer>

#include "account/DemoModeService.h"
#include "commands/CommandNetworkAccess.h"
#include "commands/CommandResult.h"
#include "commands/CommunicationService.h"
#include "link/Completer.h"
#include "link/JRPC.h"
#include "link/LinkRoadsFixture.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "shell/AppNotice.h"
#include "testkit/ScopedCatalogue.h"
#include "testkit/TestClock.h"

namespace {

// Notice sink for the tests: each shown notice is kept as its text with its duration in ms.
// clearNotices does nothing, so a test sees every notice since it last emptied shown.
struct NoticeLog final : NoticeMessenger {
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int durationMs) override {
        shown.emplace_back(text, durationMs);
    }
    // True when any recorded notice has exactly this text, whatever its duration.
    bool has(const QString& text) const {
        for (const auto& [t, ms] : shown)
            if (t == text) return true;
        return false;
    }
    std::vector<std::pair<QString, int>> shown;
};

// Records every information dialog; each stays open until the test closes it.
struct DialogLog final : DialogHost {
    // Confirmations are never answered; the caller gets nullopt at once.
    QCoro::Task<std::optional<bool>> confirmation(QString, ConfirmArgs) override { co_return std::nullopt; }
    // Records the dialog as title (or empty) and text, then suspends its caller on a fresh
    // completer, so anything awaiting the dialog stays blocked until closeAll.
    QCoro::Task<void> info(QString text, std::optional<QString> title) override {
        shown.emplace_back(title.value_or(QString()), text);
        auto open = std::make_shared<Completer<bool>>();
        opened.push_back(open);
        co_await *open;
    }
    void closeAll() {
        // Completing each completer resumes the coroutines awaiting it; callers process events
        // afterwards so those coroutines can run on.
        for (auto& o : opened) o->complete(true);
    }
    std::vector<std::pair<QString, QString>> shown;  // title, text
    // Shared ownership keeps each completer alive while an info call is suspended on it.
    std::vector<std::shared_ptr<Completer<bool>>> opened;
};

// Fixture on top of LinkRoadsFixture. It registers the command services, initialises the demo
// service, installs the notice and dialog sinks, and makes the fake backend's relay record each
// payload.
class CommandPathTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        // The base fixture sets up the registry and the roads first; the commands and the local
        // network access are registered into that registry afterwards.
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        registerCommands(r);
        r.add<LocalNetworkAccess>(std::make_unique<SilentDiscovery>());
        demo = &r.get<DemoModeService>();
        // runTask drives demo->init() to its end before any test changes the app mode.
        runTask(demo->init());
        AppNotice::setMessenger(&notices);
        DialogHost::set(&dialogs);
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        // Every relayed payload is recorded, token requests included. When relayAnswer is set it
        // decides the reply; otherwise the reply echoes the module id with "via":"relay", the body
        // the local-failure test expects.
        server.relay = [this](const QString& mid, const Json& payload) -> Json {
            relayed.push_back(payload);
            if (relayAnswer) return relayAnswer(payload);
            return {{"params", {{"mid", json::toStd(mid)}, {"via", "relay"}}}};
        };
    }

    void TearDown() override {
        dialogs.closeAll();
        QCoreApplication::processEvents();  // the closed dialogs' callers finish now, not never
        // The messenger is unset before the base teardown, because it points at this fixture's
        // log.
        AppNotice::setMessenger(nullptr);
        LinkRoadsFixture::TearDown();
    }

    void connectBackend() {
        // Signs in first, then asks for the backend connection and waits until the hub reports it.
        signIn(server);
        runTask(backend->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    }

    void connectLocal(FakeModule& module) {
        // Adds the module's id and address to the hub and waits until the hub counts it as locally
        // connected; only such a verified address is used when a module id is given.
        addModule(module.script.mid, module.address());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(module.script.mid); }));
    }

    // Whether the module has been asked `method` more than `before` times.
    static std::function<bool()> moduleAsked(const FakeModule& module, std::string method, int before) {
        // The module is captured by reference, so it must outlive the predicate. before is the
        // count when the step is built, so the predicate turns true at the next request.
        return [&module, method = std::move(method), before] { return module.rpcCount(method) > before; };
    }
    // Whether the relay has carried a command `method` since `from` envelopes.
    std::function<bool()> relayCarried(std::string method, size_t from) const {
        // Looks only at envelopes from index from onward, so earlier sends of the same method do
        // not count; each envelope's payload method is compared.
        return [this, method = std::move(method), from] {
            for (size_t i = from; i < server.envelopes().size(); ++i)
                if (server.envelopes()[i].value("payload", Json::object()).value("method", std::string()) ==
                    method)
                    return true;
            return false;
        };
    }

    // Relayed commands other than the hub's own token requests.
    std::vector<Json> commandsRelayed() const {
        // auth.local_actor_token_get payloads are the hub's own and are skipped, so tests count
        // only the commands they sent.
        std::vector<Json> out;
        for (const auto& p : relayed)
            if (p.value("method", std::string()) != "auth.local_actor_token_get") out.push_back(p);
        return out;
    }

    static SendOptions forModule(const QString& mid) {
        SendOptions o;
        o.mid = mid;
        return o;
    }

    std::optional<Json> send(Json packet, bool localOk, bool remoteOk, std::optional<QString> ip,
                             SendOptions o) {
        // runTask runs send_v2 to its end, so the helper hands back the reply synchronously.
        return runTask(
            CommunicationService::send_v2(std::move(packet), localOk, remoteOk, std::move(ip), std::move(o)));
    }

    // The notice shown when a command finds no road or fails without a named cause.
    const QString connectionError = QStringLiteral("Connection error");
    DemoModeService* demo = nullptr;
    NoticeLog notices;
    DialogLog dialogs;
    FakeBackend server;
    std::vector<Json> relayed;
    // Empty means the relay's default reply.
    std::function<Json(const Json&)> relayAnswer;
};

TEST_F(CommandPathTest, DemoModeAnswersEveryCommandWithoutSending) {
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    // The count before demo mode, used later to prove that no further sw.set reached the module.
    const int before = module.rpcCount("sw.set");
    demo->setAppMode(AppMode::demo);

    // Both roads are open and the module is verified, yet demo mode answers with success and
    // "demo" and sends nothing.
    EXPECT_EQ(send(JRPC::sw_set(1, true), true, true, module.address(), forModule("A1")),
              Json({{"success", true}, {"demo", true}}));
    ASSERT_TRUE(
        waitUntil([&] { return notices.has(QStringLiteral("Demo Mode - Changes cannot be saved")); }));

    notices.shown.clear();
    // With connection prompts off the same demo answer comes back without a notice, even with only
    // the cloud road allowed.
    SendOptions quiet = forModule("A1");
    quiet.prompt_connection_errors = false;
    EXPECT_EQ(send(JRPC::sw_set(1, true), false, true, std::nullopt, quiet),
              Json({{"success", true}, {"demo", true}}));
    // Lets any queued notice arrive before checking that none was shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_EQ(module.rpcCount("sw.set"), before);
}

TEST_F(CommandPathTest, OfflineModeNeverUsesTheCloud) {
    connectBackend();
    demo->setAppMode(AppMode::offline);

    // Without the local road: the offline answer and its message, nothing sent.
    EXPECT_EQ(send(JRPC::config_get(), false, true, std::nullopt, forModule("A1")),
              Json({{"success", false}, {"offline", true}, {"error", "Remote disabled in offline mode"}}));
    ASSERT_TRUE(
        waitUntil([&] { return notices.has(QStringLiteral("Offline Mode - Remote features disabled")); }));

    // With a local road that fails: "Connection error", and still not the cloud.
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    // Status 500 from the module makes the local road fail.
    module.script.rpcStatus = 500;
    EXPECT_EQ(send(JRPC::config_get(), true, true, std::nullopt, forModule("A1")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return notices.has(connectionError); }));
    EXPECT_TRUE(logged("local failed: "));
    // remoteOk was true, yet offline mode keeps the command off the relay.
    EXPECT_TRUE(commandsRelayed().empty());

    // With a working local road the command goes local.
    module.script.rpcStatus.reset();
    const auto reply = send(JRPC::config_get(), true, true, std::nullopt, forModule("A1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["__kvrTransport"], "local");
}

TEST_F(CommandPathTest, TheVerifiedLocalRoadAddsTheActorContextAndMarksTheNormalisedReply) {
    FakeModule module(QStringLiteral("A1"));
    module.script.handlers["status.get"] = [](const Json&) { return Json{{"uptime", 5}}; };
    connectLocal(module);
    const Json packet = JRPC::status_get();

    // An address is passed, but with a module id the verified address is used instead.
    const auto reply = send(packet, true, true, QStringLiteral("10.9.9.9"), forModule("A1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["__kvrTransport"], "local");
    EXPECT_EQ((*reply)["params"]["uptime"], 5);
    // The module saw the request with "_ac"; the caller's packet has none.
    ASSERT_FALSE(module.rpcRequests().empty());
    const Json& seen = module.rpcRequests().back();
    EXPECT_EQ(seen["method"], "status.get");
    // The actor context "_ac" names the app and the platform in the request the module saw.
    EXPECT_EQ(seen["params"]["_ac"]["a"], "app");
    EXPECT_EQ(seen["params"]["_ac"]["p"], "windows");
    // The context goes into a copy, so the caller's packet still has no params.
    EXPECT_FALSE(packet.contains("params"));

    // A "payload" map replaces the body; without one, the body comes back whole.
    module.script.handlers["x.wrapped"] = [](const Json&) {
        // The handler wraps its body: "error" is null and "payload" holds the real reply.
        return Json{{"error", nullptr}, {"payload", {{"method", "config.get"}, {"params", {{"a", 1}}}}}};
    };
    const auto wrapped = send({{"method", "x.wrapped"}}, true, false, std::nullopt, forModule("A1"));
    ASSERT_TRUE(wrapped);
    // Only the payload map survives, with the transport key appended; remoteOk is false, so the
    // relay plays no part.
    EXPECT_EQ(wrapped->dump(), R"({"method":"config.get","params":{"a":1},"__kvrTransport":"local"})");

    // Without a module id the given address is used as it stands and nothing is added.
    const int before = module.rpcCount("status.get");
    const auto byAddress = send(JRPC::status_get(), true, false, module.address(), {});
    ASSERT_TRUE(byAddress);
    EXPECT_EQ(module.rpcCount("status.get"), before + 1);
    ASSERT_FALSE(module.rpcRequests().empty());
    EXPECT_FALSE(module.rpcRequests().back().contains("params"));
}

TEST_F(CommandPathTest, ALocalTimeOutIsTheAnswerAndTheCloudIsNotTried) {
    Clock::setFake(Clock::now());  // the local limit runs on the test clock
    connectBackend();
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    // The module takes requests but never answers them.
    module.script.rpcSilent = true;

    // Once the module has received config.get, the fake clock jumps by kLocalLimit, which ends the
    // local wait.
    const auto reply = runTaskPassing(
        CommunicationService::send_v2(JRPC::config_get(), true, true, std::nullopt, forModule("A1")),
        {{moduleAsked(module, "config.get", module.rpcCount("config.get")),
          CommunicationService::kLocalLimit}});
    ASSERT_TRUE(reply);
    // The time-out reply names the address and the local transport, and it is what the caller
    // gets.
    EXPECT_EQ(reply->dump(), R"({"error":"timeout","ip":")" + module.address().toStdString() +
                                 R"(","__kvrTransport":"local"})");
    EXPECT_TRUE(CommunicationService::isLocalTimeoutAnswer(*reply));
    // remoteOk was true, yet a local time-out is final: nothing goes over the relay.
    EXPECT_TRUE(commandsRelayed().empty());
}

TEST_F(CommandPathTest, ALocalFailureGoesOnOverTheRelayWithoutTheActorContext) {
    connectBackend();
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    module.script.rpcStatus = 500;

    // The local post fails with status 500, so the same command is sent through the relay.
    const auto reply = send(JRPC::sched_run(2), true, true, std::nullopt, forModule("A1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->dump(), R"({"params":{"mid":"A1","via":"relay"},"__kvrTransport":"remote"})");
    ASSERT_EQ(commandsRelayed().size(), 1u);
    // The relayed packet carries only the caller's params; the actor context of the local road is
    // absent.
    EXPECT_EQ(commandsRelayed()[0].dump(), R"({"method":"sched.run","params":{"i":2}})");
    EXPECT_TRUE(logged("local failed: "));
}

TEST_F(CommandPathTest, WithAModuleIdTheCallersAddressIsNeverUsed) {
    connectBackend();
    FakeModule module(QStringLiteral("A1"));  // reachable, but not verified for the module
    // The module listens at that address but was never added to the hub, so the address is not
    // verified and the command goes remote.
    const auto reply = send(JRPC::config_get(), true, true, module.address(), forModule("A1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["__kvrTransport"], "remote");
    EXPECT_EQ(module.rpcCount("config.get"), 0);
}

TEST_F(CommandPathTest, WithoutARoadNothingIsSent) {
    // Neither road allowed: no notice, only the warning.
    EXPECT_EQ(send(JRPC::reboot(), false, false, QStringLiteral("10.0.0.1"), forModule("A1")), std::nullopt);
    EXPECT_TRUE(logged("no connection available for A1 method=reboot"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices.shown.empty());

    // The cloud wanted while the backend socket is down: the module is named unreachable on both
    // roads, and the socket is connected.
    signIn(server);
    // Signed in but not connected: with only the cloud allowed, the send fails at once, and the
    // backend connection comes up afterwards.
    EXPECT_EQ(send(JRPC::reboot(), false, true, std::nullopt, forModule("A1")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] {
        return notices.has(QStringLiteral("Module unreachable on the local network and through the cloud"));
    }));
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    // The relay carried nothing for that send, even once the backend was connected.
    EXPECT_TRUE(commandsRelayed().empty());

    // The cloud without a module id is no road either.
    notices.shown.clear();
    AppNotice::resetForTests();  // the same notice again within 2 s would be dropped
    // The cloud is allowed but there is no module id: the generic connection error.
    EXPECT_EQ(send(JRPC::reboot(), false, true, std::nullopt, {}), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return notices.has(connectionError); }));
}

// A module without a local socket whose cloud access is off: the notice says so, nothing is sent,
// and the command's report tells its caller to add no notice of its own.
TEST_F(CommandPathTest, NoLocalRoadWithTheCloudAccessOffIsNamed) {
    connectBackend();
    SendOptions o = forModule("A1");
    o.cloud_access_off = true;
    // sendReported returns the reply together with a report; local is allowed here, but the module
    // has no local socket.
    const CommandResult result =
        runTask(CommunicationService::sendReported(JRPC::reboot(), true, false, std::nullopt, o));
    EXPECT_EQ(result.reply, std::nullopt);
    ASSERT_TRUE(waitUntil([&] {
        return notices.has(QStringLiteral("No local connection to this module, and its cloud access is off"));
    }));
    // told marks that the path already showed its notice, so noticeText returns nothing in place
    // of the caller's fallback text.
    EXPECT_TRUE(result.report.told);
    EXPECT_EQ(result.report.noticeText(QStringLiteral("Error sending data")), std::nullopt);
    EXPECT_TRUE(commandsRelayed().empty());
}

// Each failure's notice in the four languages.
TEST(CommandFailureTexts, EveryCauseIsNamedInEachLanguage) {
    // One failure cause with its detail and its expected text in English, German, Persian and
    // Arabic.
    struct Case {
        CommandFailure failure;
        const char* detail;
        const char* en;
        const char* de;
        const char* fa;
        const char* ar;
    };
    // A detail such as "locked" follows a colon and stays as given in every language.
    const Case cases[] = {
        {CommandFailure::noLocalCloudOff, "",
         "No local connection to this module, and its cloud access is off",
         "Keine lokale Verbindung zu diesem Modul, und sein Cloud-Zugriff ist ausgeschaltet",
         "اتصال محلی به این ماژول وجود ندارد و دسترسی ابری آن خاموش است",
         "لا يوجد اتصال محلي بهذه الوحدة، والوصول السحابي لها متوقف"},
        {CommandFailure::unreachable, "", "Module unreachable on the local network and through the cloud",
         "Modul weder im lokalen Netz noch über die Cloud erreichbar",
         "ماژول نه در شبکهٔ محلی و نه از طریق ابر در دسترس است",
         "الوحدة غير قابلة للوصول عبر الشبكة المحلية ولا عبر السحابة"},
        {CommandFailure::refused, "", "The module refused the command", "Das Modul hat den Befehl abgelehnt",
         "ماژول فرمان را نپذیرفت", "رفضت الوحدة الأمر"},
        {CommandFailure::refused, "locked", "The module refused the command: locked",
         "Das Modul hat den Befehl abgelehnt: locked", "ماژول فرمان را نپذیرفت: locked",
         "رفضت الوحدة الأمر: locked"},
        {CommandFailure::timedOut, "", "Request timed out.", "Zeitüberschreitung der Anfrage.",
         "مهلت درخواست تمام شد.", "انتهت مهلة الطلب."},
    };
    for (const Case& c : cases) {
        const QString detail = QString::fromUtf8(c.detail);
        // English is checked first, before any catalogue is loaded.
        EXPECT_EQ(CommunicationService::failureText(c.failure, detail), QString::fromUtf8(c.en));
        for (const auto& [lang, want] :
             {std::pair{"de", c.de}, std::pair{"fa", c.fa}, std::pair{"ar", c.ar}}) {
            // A null translation skips that language.
            if (!want) continue;
            // The catalogue lives for one loop pass, so each language is loaded alone and removed
            // before the next.
            ScopedCatalogue catalogue(QStringLiteral("commands"), QString::fromLatin1(lang));
            ASSERT_TRUE(catalogue.ok()) << lang;
            EXPECT_EQ(CommunicationService::failureText(c.failure, detail), QString::fromUtf8(want)) << lang;
        }
    }
}

// Road × cause → what the user reads, in each language. A failure the command path owns (no road,
// the relay's failures) is told by it once, as a notice (or, for a refusal through the cloud, a
// dialog); a local refusal or time-out is shown by nobody here: the reply says it, and the report
// hands the caller the named cause to show in its own place.
TEST_F(CommandPathTest, EveryFailureOfEitherRoadNamesItsCause) {
    Clock::setFake(Clock::now());  // both roads' limits run on the test clock
    // How the local road behaves: absent, failing with status 500, refusing with a device error,
    // or silent.
    enum class Local { none, fails, refuses, silent };
    // How the cloud behaves: access off, backend socket down, refusing, or silent.
    enum class Cloud { off, down, refuses, silent };
    // One pair of roads with its expected cause, its detail, and whether the command path tells
    // the user itself.
    struct Row {
        Local local;
        Cloud cloud;
        CommandFailure cause;
        const char* detail;
        bool told;
    };
    // A failing local road with the cloud off or down gives the same cause as no local road. Local
    // refusals and time-outs are left for the caller to show; cloud ones are told by the path.
    const Row rows[] = {
        {Local::none, Cloud::off, CommandFailure::noLocalCloudOff, "", true},
        {Local::fails, Cloud::off, CommandFailure::noLocalCloudOff, "", true},
        {Local::none, Cloud::down, CommandFailure::unreachable, "", true},
        {Local::fails, Cloud::down, CommandFailure::unreachable, "", true},
        {Local::refuses, Cloud::off, CommandFailure::refused, "busy", false},
        {Local::silent, Cloud::off, CommandFailure::timedOut, "", false},
        {Local::none, Cloud::refuses, CommandFailure::refused, "Output locked", true},
        {Local::none, Cloud::silent, CommandFailure::timedOut, "", true},
    };
    // One verified module serves every row; its script is reset at the start of each run.
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    const auto run = [&](const Row& r, const QString& lang) {
        SCOPED_TRACE(QStringLiteral("%1 local=%2 cloud=%3")
                         .arg(lang)
                         .arg(static_cast<int>(r.local))
                         .arg(static_cast<int>(r.cloud))
                         .toStdString());
        // Computed before any catalogue is loaded, so the check below can prove that each other
        // language changes the text.
        const QString english = CommunicationService::failureText(r.cause, QString::fromUtf8(r.detail));
        std::optional<ScopedCatalogue> catalogue;
        // English runs without a catalogue; the optional unloads any other when the lambda
        // returns.
        if (lang != QLatin1String("en")) catalogue.emplace(QStringLiteral("commands"), lang);
        // Resets what the previous row left behind: the status, the silence and the sw.set
        // handler.
        module.script.rpcStatus.reset();
        module.script.rpcSilent = r.local == Local::silent;
        module.script.handlers.erase("sw.set");
        if (r.local == Local::fails) module.script.rpcStatus = 500;
        if (r.local == Local::refuses)
            module.script.handlers["sw.set"] = [](const Json&) {
                // A device refusal with code 409 and the message busy, which becomes the row's
                // detail.
                return Json{{"error", {{"code", 409}, {"msg", "busy"}}}};
            };
        // A silent cloud receives the envelope but never answers it.
        server.script.answerEnvelopes = r.cloud != Cloud::silent;
        // A silent road: once it has the command, its limit passes.
        std::vector<ClockStep> silence;
        // Each silent road gets a clock step that fires once it has the command, so its own limit
        // runs out.
        if (r.local == Local::silent)
            silence.push_back({moduleAsked(module, "sw.set", module.rpcCount("sw.set")),
                               CommunicationService::kLocalLimit});
        if (r.cloud == Cloud::silent)
            silence.push_back({relayCarried("sw.set", server.envelopes().size()),
                               std::chrono::milliseconds(CommunicationService::kRemoteTimeoutMs)});
        relayAnswer = [&r](const Json&) -> Json {
            // The padded message " Output locked " is trimmed to the row's detail "Output locked".
            if (r.cloud == Cloud::refuses) return {{"error", {{"code", 7}, {"message", " Output locked "}}}};
            return {{"params", {{"ok", true}}}};
        };
        SendOptions o = forModule("A1");
        // Off rows mark the module's cloud access off and allow no remote road; down rows allow
        // it, but the socket is not connected.
        o.cloud_access_off = r.cloud == Cloud::off;
        const bool remoteOk = r.cloud != Cloud::off;
        notices.shown.clear();
        dialogs.shown.clear();
        // Clears the dropping of repeated notices, so the same text can show again for the next
        // row or language.
        AppNotice::resetForTests();
        // localOk is false only for Local::none; the silence steps drive the fake clock.
        const CommandResult result =
            runTaskPassing(CommunicationService::sendReported(JRPC::sw_set(1, true), r.local != Local::none,
                                                              remoteOk, std::nullopt, o),
                           silence);
        const QString want = CommunicationService::failureText(r.cause, QString::fromUtf8(r.detail));
        if (lang != QLatin1String("en")) EXPECT_NE(want, english) << "untranslated";
        ASSERT_TRUE(result.report.failure.has_value());
        EXPECT_EQ(*result.report.failure, r.cause);
        EXPECT_EQ(result.report.told, r.told);
        // The user counts as told if the text appeared as a notice or as a dialog body.
        const auto toldUser = [&] {
            if (notices.has(want)) return true;
            for (const auto& [title, text] : dialogs.shown)
                if (text == want) return true;
            return false;
        };
        if (r.told) {
            EXPECT_TRUE(waitUntil(toldUser)) << want.toStdString();
            EXPECT_EQ(result.report.noticeText(connectionError), std::nullopt);  // the caller adds nothing
        } else {
            // The reply carries the failure; nothing is on screen until the caller shows the cause.
            ASSERT_TRUE(result.reply.has_value());
            EXPECT_TRUE(CommunicationService::isFailureReply(*result.reply));
            QCoreApplication::processEvents();
            EXPECT_TRUE(notices.shown.empty());
            EXPECT_TRUE(dialogs.shown.empty());
            // Here noticeText hands back the named cause instead of the generic fallback.
            EXPECT_EQ(result.report.noticeText(connectionError), want);
        }
        // Exactly one message when the path tells the user, and none otherwise.
        EXPECT_EQ(notices.shown.size() + dialogs.shown.size(), r.told ? 1u : 0u);
        // The generic connection error never replaces a named cause.
        EXPECT_FALSE(notices.has(connectionError));
        // Closes the dialogs of cloud refusals so that their senders finish before the next row.
        dialogs.closeAll();
    };
    const QStringList languages{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fa"),
                                QStringLiteral("ar")};
    // Without a signed-in user the backend socket stays down.
    for (const QString& lang : languages)
        for (const Row& r : rows)
            if (r.cloud == Cloud::off || r.cloud == Cloud::down) run(r, lang);
    // Only now is the backend connected, for the refusing and silent cloud rows.
    connectBackend();
    for (const QString& lang : languages)
        for (const Row& r : rows)
            if (r.cloud == Cloud::refuses || r.cloud == Cloud::silent) run(r, lang);
}

TEST_F(CommandPathTest, ThePrivacyFilterKeepsRawRfCodesOffTheRelay) {
    connectBackend();
    // An RF code upsert with only the cloud allowed is refused as local-only, so nothing is
    // relayed.
    EXPECT_EQ(send(JRPC::rf_code_upsert(123456, QStringLiteral("Gate"), QStringLiteral("R")), false, true,
                   std::nullopt, forModule("A1")),
              std::nullopt);
    EXPECT_TRUE(logged("RF code settings are local-only"));
    ASSERT_TRUE(waitUntil([&] { return notices.has(connectionError); }));
    EXPECT_TRUE(commandsRelayed().empty());
    // The raw code 123456 appears in no log line.
    EXPECT_FALSE(logged("123456"));

    const Json config = {{"method", "config.set"},
                         {"params", {{"rfs", {{{"rid", 3}, {"c", 111}, {"n", "Gate"}}}}}}};
    ASSERT_TRUE(send(config, false, true, std::nullopt, forModule("A1")));
    ASSERT_EQ(commandsRelayed().size(), 1u);
    // The relayed copy keeps each entry's id and name and drops the "c" code.
    EXPECT_EQ(commandsRelayed()[0]["params"]["rfs"].dump(), R"([{"rid":3,"n":"Gate"}])");
}

TEST_F(CommandPathTest, DeviceErrorsReachTheObserverAndOnlyCloudOnesShowADialog) {
    FakeModule module(QStringLiteral("A1"));
    module.script.handlers["sw.set"] = [](const Json&) {
        return Json{{"error", {{"code", 409}, {"msg", "busy"}}}};
    };
    connectLocal(module);
    std::vector<Json> observed;
    SendOptions o = forModule("A1");
    // The observer receives every device error, on either road.
    o.on_device_error = [&](const Json& e) { observed.push_back(e); };

    // Locally: the caller gets the reply, the observer the error, nobody a dialog.
    const auto local = send(JRPC::sw_set(1, true), true, false, std::nullopt, o);
    ASSERT_TRUE(local);
    // A device refusal on the local road comes back to the caller as a failure reply.
    EXPECT_TRUE(CommunicationService::isFailureReply(*local));
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0]["code"], 409);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.empty());

    // Through the cloud: nothing for the caller, the observer first, then the device's message.
    connectBackend();
    relayAnswer = [](const Json&) { return Json{{"error", {{"code", 7}, {"message", " Output locked "}}}}; };
    // Through the cloud the caller gets nullopt, the observer sees code 7, and the dialog shows
    // the trimmed message.
    EXPECT_EQ(send(JRPC::sw_set(1, true), false, true, std::nullopt, o), std::nullopt);
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed[1]["code"], 7);
    ASSERT_TRUE(waitUntil([&] { return dialogs.shown.size() == 1; }));
    EXPECT_EQ(dialogs.shown[0].second, QStringLiteral("The module refused the command: Output locked"));
    // The reply has no "reason" key, so the log says unknown.
    EXPECT_TRUE(logged("remote command rejected method=sw.set code=7 reason=unknown"));

    // Without a message the refusal is named alone; with device prompts off there is no dialog.
    relayAnswer = [](const Json&) { return Json{{"error", {{"code", 8}}}}; };
    EXPECT_EQ(send(JRPC::sw_set(1, true), false, true, std::nullopt, o), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return dialogs.shown.size() == 2; }));
    EXPECT_EQ(dialogs.shown[1].second, QStringLiteral("The module refused the command"));
    o.prompt_device_errors = false;
    // With prompts off the observer still runs: three errors so far plus this one make 4, and the
    // dialog count stays at 2.
    EXPECT_EQ(send(JRPC::sw_set(1, true), false, true, std::nullopt, o), std::nullopt);
    EXPECT_EQ(observed.size(), 4u);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(CommandPathTest, APermissionRefusalShowsOneDialogPerModuleAndWaitsForIt) {
    connectBackend();
    UserModel user = *account->currentUser();
    // The spaces around the phone are trimmed for the dialog, which wraps the number in isolate
    // marks.
    user.phone = QStringLiteral(" +98 912 000 ");
    account->setCurrentUser(user);
    relayAnswer = [](const Json& p) -> Json {
        // Token requests get a reply with null params; every command is refused with code "403"
        // and reason permission_denied.
        if (p.value("method", std::string()) == "auth.local_actor_token_get") return {{"params", nullptr}};
        return {{"error", {{"code", "403"}, {"reason", "permission_denied"}}}};
    };

    bool firstDone = false;
    // Records when send_v2 has returned, to show that the send waits for the dialog.
    auto first = [&]() -> QCoro::Task<void> {
        QCoro::Task<std::optional<Json>> t =
            CommunicationService::send_v2(JRPC::reboot(), false, true, std::nullopt, forModule("tavik-a1"));
        co_await std::move(t);
        firstDone = true;
    };
    // The task starts and then suspends on the open dialog.
    QCoro::Task<void> running = first();
    ASSERT_TRUE(waitUntil([&] { return dialogs.shown.size() == 1; }));
    EXPECT_EQ(dialogs.shown[0].first, QStringLiteral("Device not available in this account"));
    EXPECT_TRUE(dialogs.shown[0].second.startsWith(
        QStringLiteral("You are signed in with \u2066+98 912 000\u2069. ")));
    EXPECT_FALSE(firstDone);

    // The same module (another spelling of its id) while the dialog is up: no second dialog.
    EXPECT_EQ(send(JRPC::reboot(), false, true, std::nullopt, forModule("A1")), std::nullopt);
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // Closing the dialog lets the first send finish.
    dialogs.closeAll();
    runTask(std::move(running));
    EXPECT_TRUE(firstDone);
    // The gate was left: the next refusal gets its dialog again.
    QCoro::Task<std::optional<Json>> again =
        CommunicationService::send_v2(JRPC::reboot(), false, true, std::nullopt, forModule("A1"));
    // After the first dialog has closed, a new refusal opens a new one.
    ASSERT_TRUE(waitUntil([&] { return dialogs.shown.size() == 2; }));
    dialogs.closeAll();
    runTask(std::move(again));

    // With device prompts off the refusal only reaches the observer.
    int observed = 0;
    SendOptions quiet = forModule("A1");
    quiet.prompt_device_errors = false;
    quiet.on_device_error = [&](const Json& e) {
        // Counts the errors recognised as permission refusals; the bool adds as 0 or 1.
        observed += CommunicationService::isRemotePermissionDenied(e);
    };
    EXPECT_EQ(send(JRPC::reboot(), false, true, std::nullopt, quiet), std::nullopt);
    EXPECT_EQ(observed, 1);
    // Still two dialogs: with prompts off, this refusal opens none.
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(CommandPathTest, RelayTimeOutsAndNonMapRepliesEndInNothing) {
    Clock::setFake(Clock::now());  // the relay's limit runs on the test clock
    connectBackend();
    // A reply that is not a JSON map yields nullopt with no notice or dialog.
    relayAnswer = [](const Json&) { return Json("not a map"); };
    EXPECT_EQ(send(JRPC::reboot(), false, true, std::nullopt, forModule("A1")), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_TRUE(dialogs.shown.empty());

    // The relay's 10 s limit: a long "Request timed out." notice.
    server.script.answerEnvelopes = false;
    // Once the relay has carried the reboot, the clock passes kRemoteTimeoutMs and the send gives
    // up.
    EXPECT_EQ(runTaskPassing(
                  CommunicationService::send_v2(JRPC::reboot(), false, true, std::nullopt, forModule("A1")),
                  {{relayCarried("reboot", server.envelopes().size()),
                    std::chrono::milliseconds(CommunicationService::kRemoteTimeoutMs)}}),
              std::nullopt);
    EXPECT_TRUE(logged("remote timeout: "));
    EXPECT_TRUE(logged(", method=reboot"));
    ASSERT_TRUE(waitUntil([&] { return notices.has(QStringLiteral("Request timed out.")); }));
    // The time-out notice stays for 4000 ms.
    EXPECT_EQ(notices.shown.back().second, 4000);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CommandPathTest, NoLogLineCarriesTheCommandsCredentials) {
    connectBackend();
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    // Both roads fail: the local post with status 500, and the relay with an error carrying its
    // own token.
    module.script.rpcStatus = 500;
    relayAnswer = [](const Json&) {
        return Json{{"error", {{"code", 400}, {"reason", "bad"}, {"token", "secret-reply-token"}}}};
    };
    const Json packet = {
        {"method", "lconfig.set"},
        {"params", {{"wp", "secret-wifi"}, {"mqp", "secret-mqtt"}, {"password", "secret-pass"}}}};
    EXPECT_EQ(send(packet, true, true, std::nullopt, forModule("A1")), std::nullopt);
    EXPECT_TRUE(logged("local failed: "));
    // The method, code and reason are logged; the secret values in params and the reply's token
    // are not.
    EXPECT_TRUE(logged("remote command rejected method=lconfig.set code=400 reason=bad"));
    // Every captured log line is scanned for the secret- prefix shared by all the test secrets.
    for (const QString& line : loggedMessages())
        EXPECT_FALSE(line.contains(QStringLiteral("secret-"))) << line.toStdString();
}

TEST_F(CommandPathTest, TheProtocolZeroSendPostsLocallyOrWritesTheLegacyFrame) {
    FakeModule module(QStringLiteral("A1"));
    connectLocal(module);
    connectBackend();
    ModuleVM vm;
    vm.mid = QStringLiteral("A1");
    vm.name = QStringLiteral("Garden");
    vm.network = NetworkConnection_t::Local_Remote;  // cloud access enabled
    const Json packet = JRPC::sw_set(2, true);

    // A verified address wins even with the backend connected.
    runTask(CommunicationService(vm).send_old(packet));
    EXPECT_EQ(module.rpcCount("sw.set"), 1);
    EXPECT_TRUE(server.legacyFrames().empty());

    // Without one: the legacy frame through the backend socket.
    vm.mid = QStringLiteral("B2");
    runTask(CommunicationService(vm).send_old(packet));
    ASSERT_TRUE(waitUntil([&] { return server.legacyFrames().size() == 1; }));
    EXPECT_EQ(server.legacyFrames()[0].dump(),
              R"({"method":"sw.set","params":{"id":2,"state":1},"dst":"B2","src":"u1:phone"})");

    // Offline mode never writes to the backend socket.
    demo->setAppMode(AppMode::offline);
    // Offline: the generic connection error and no new frame.
    runTask(CommunicationService(vm).send_old(packet));
    ASSERT_TRUE(waitUntil([&] { return notices.has(connectionError); }));
    EXPECT_EQ(server.legacyFrames().size(), 1u);
    // Normal mode is restored for the last step.
    demo->setAppMode(AppMode::normal);

    // A failed local post reaches the caller.
    vm.mid = QStringLiteral("A1");
    module.script.rpcStatus = 500;
    // The failure of the local post is thrown out of send_old.
    EXPECT_ANY_THROW(runTask(CommunicationService(vm).send_old(packet)));
}

TEST_F(CommandPathTest, TheHubsProbeGoesThroughTheCommandPath) {
    // Registered again on the same registry before the network access is looked up.
    registerCommands(Registry::I());
    // The local network access must be the command path's own type.
    auto* network = dynamic_cast<CommandNetworkAccess*>(&Registry::I().get<LocalNetworkAccess>());
    ASSERT_NE(network, nullptr);
    FakeModule module(QStringLiteral("A1"));
    // Sent by address only: the reply is marked local and carries the module's id, and the request
    // gets no params added.
    const auto reply = runTask(network->sendLocalCommand(JRPC::config_get(), module.address()));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["__kvrTransport"], "local");
    EXPECT_EQ((*reply)["params"]["mid"], "A1");
    ASSERT_FALSE(module.rpcRequests().empty());
    EXPECT_FALSE(module.rpcRequests().back().contains("params"));
}

}  // namespace
