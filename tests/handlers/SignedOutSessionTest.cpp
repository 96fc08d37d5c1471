// Work of one account whose reply comes after the drawer's sign-out and the next account's sign-in:
// every writer of a reply (module requests, the collection pull, the account's module list, profile
// changes) writes, publishes and shows nothing of the first account, and no command's failure is
// told to the next account. And sign-out leaves no secret of the module records it cleared, in the
// secure store or in the database file.
#include <ostream>

#include "HandlersFixture.h"
#include "automation/IFTTM.h"
#include "commands/CommandNetworkAccess.h"
#include "inbox/DirectNotifService.h"
#include "l10n/LanguageResolver.h"
#include "l10n/ThemeController.h"
#include "link/Completer.h"
#include "link/JRPC.h"
#include "link/ModuleCacheClearer.h"
#include "link/WsBackendRoad.h"
#include "models/LConfigM.h"
#include "models/security/SSState.h"
#include "platform/SecureStore.h"
#include "rules/RuleCodeLists.h"
#include "rules/SecurityRequest.h"
#include "support/SupportObservations.h"
#include "testkit/FileBytes.h"
#include "testkit/KeylessSecureStore.h"
#include "testkit/TestLog.h"
#include "utils/Async.h"

namespace handlers_test {
namespace {

// An account of the fake backend and the module it holds.
struct Account {
    const char* uid;
    const char* token;
    const char* name;
    const char* locale;
    const char* module;
};
const Account kFirst{"uA", "tok-A", "Ann", "en", "M1"};
const Account kNext{"uB", "tok-B", "Bob", "fa", "M2"};

struct Rows;
struct Callers;

// The handlers' wiring with the account service signing in against the fake backend, which answers
// each account's module list and profile changes; the fake module M1 (the first account's) is proved
// on its local socket.
class SessionFixture : public HandlersFixture {
    friend struct Rows;
    friend struct Callers;

protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        registerL10n(Registry::I());
        auth = &Registry::I().get<Auth>();
        theme = &Registry::I().get<ThemeController>();
        road = static_cast<WsBackendRoad*>(hub->backendRoad());
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(server.baseUrl()));
        server.onRestCall(QStringLiteral("/auth/login_with_sms"), [this](const FakeBackend::RestCall&) {
            const Json user{{"_id", signingIn->uid},
                            {"name", signingIn->name},
                            {"phone", "+100"},
                            {"token", signingIn->token},
                            {"locale", signingIn->locale}};
            return FakeBackend::RestReply{200, Json{{"data", user}}, {}};
        });
        server.onRestCall(QStringLiteral("/user/profile"),
                          [this](const FakeBackend::RestCall&) { return profileReply; });
        server.rpcHandlers["module.list_for_user"] = [this](const Json&) {
            return Json::array({{{"module", {{"mid", requester().module}}}}});
        };
    }
    void TearDown() override {
        // Whatever still waits ends here, while what it uses exists.
        server.releaseHeld();
        if (module) module->releaseHeld();
        EXPECT_TRUE(waitUntil([&] { return !working; }));
        HandlersFixture::TearDown();
        applyLanguage(QStringLiteral("en"));
    }

    // The account the last "/api/v1/rpc" request was sent for.
    const Account& requester() const {
        const auto& headers = server.rpcRequestHeaders().back();
        const auto it = headers.find("authorization");
        return it != headers.end() && it->second.endsWith(kFirst.token) ? kFirst : kNext;
    }
    // Signs in with an SMS code as the sign-in page does.
    void signInAs(const Account& account) {
        signingIn = &account;
        runTask(auth->signinWithSmsCode(QStringLiteral("+100"), 123456));
        ASSERT_TRUE(auth->currentUser());
        ASSERT_EQ(auth->currentUser()->id(), QString::fromLatin1(account.uid));
        // The first account's module, once that account is signed in: the hub links modules for an
        // account, and a sign-in clears module records that no signed-in account wrote.
        if (!module) connectModule();
    }
    // The drawer's sign-out: the account service's, which clears the cached module records itself.
    void drawerSignOut() { runTask(auth->signOut()); }
    // Runs an action as a tap does, without waiting for it.
    template <class T>
    void start(QCoro::Task<T> action) {
        working = true;
        ended = std::make_shared<Completer<bool>>();
        spawn([](QCoro::Task<T> task, bool* running,
                 std::shared_ptr<Completer<bool>> end) -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (const std::exception&) {
                // its failure is its own; the test looks at what it left
            }
            *running = false;
            end->complete(true);
        }(std::move(action), &working, ended));
    }
    void connectBackend() {
        runTask(hub->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 8000));
    }
    // Renames M1's output 0 to "Pump" as the long tap on it does.
    void renameOutput() {
        prompts.nameAnswer = NameAndIcon{QStringLiteral("Pump"), 12};
        auto m = vm();
        ModuleDOut out;
        out.id = 0;
        m->douts = std::vector<ModuleDOut>{out};
        start(Handlers::onSubmoduleOutputLongTap(m, 0));
    }
    static QString tokenKey(const Account& a) {
        return QStringLiteral("local_actor:%1:%2").arg(QLatin1String(a.uid), QLatin1String(a.module));
    }
    bool hasToken(const Account& a) { return runTask(getSecureStorage().read(tokenKey(a))).has_value(); }

    FakeBackend server;
    Auth* auth = nullptr;
    ThemeController* theme = nullptr;
    WsBackendRoad* road = nullptr;
    const Account* signingIn = &kFirst;
    FakeBackend::RestReply profileReply;
    bool working = false;
    std::shared_ptr<Completer<bool>> ended;  // of the action started last
    int announced = 0;                       // configuration versions the module's pushes announced
};

// ---- every reply writer, its reply held past the sign-out and the next sign-in

struct Writer {
    const char* name;
    // Starts the work under the first account and holds its reply.
    void (*start)(SessionFixture&);
    // After the next account's sign-in, before the reply comes.
    void (*next)(SessionFixture&) = nullptr;
    // True once the reply has been dealt with.
    bool (*done)(SessionFixture&) = nullptr;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

class LateReplyTest : public SessionFixture, public ::testing::WithParamInterface<Writer> {};

IFTTM rule(int64_t id) {
    IFTTM r;
    r.i = id;
    r.name = QStringLiteral("Night");
    r.e = 1;
    return r;
}

bool methodIs(const Json& request, const char* method) {
    return request.value("method", std::string()) == method;
}

struct Rows {
    static void ruleWrite(SessionFixture& f) {
        f.module->hold = [](const Json& r) { return methodIs(r, "ift.upsert"); };
        f.start(Handlers::ift_upsert(f.vm(), rule(4)));
    }
    static void ruleListWrite(SessionFixture& f) {
        f.putData("ifts", Json{{"_c", 1}, {"items", {rule(1).toMap_v0()}}});
        f.module->hold = [](const Json& r) { return methodIs(r, "iftt.set"); };
        f.start(Handlers::ift_upsert(f.vm(0), rule(4)));
    }
    static void collectionPull(SessionFixture& f) {
        f.putModule1();
        f.module->script.handlers["config.dout_get_all"] = [](const Json&) {
            return Json{{"_c", 5}, {"items", {{{"i", 0}, {"n", "Pump"}}}}};
        };
        f.module->hold = [](const Json& r) { return methodIs(r, "config.dout_get_all"); };
        f.module->push(f.module->statePacket(Json{{"v_douts", 5}}));
    }
    static bool pullDone(SessionFixture&) {
        return Registry::I().get<PacketRouter>().packetsInHandling() == 0;
    }
    static void outputRename(SessionFixture& f) {
        f.module->script.handlers["config.dout_get_all"] = [](const Json&) {
            return Json{{"_c", 3}, {"items", {{{"i", 0}, {"n", "Pump"}}}}};
        };
        f.module->hold = [](const Json& r) { return methodIs(r, "config.dout_get_all"); };
        f.renameOutput();
    }
    static void accountModuleList(SessionFixture& f) {
        f.server.rpcHold = [&f](const Json& r) {
            return methodIs(r, "module.list_for_user") && &f.requester() == &kFirst;
        };
        f.connectBackend();
    }
    // The next account's backend road takes its own list, and its token for its own module is kept.
    static void nextAccountsAccess(SessionFixture& f) {
        f.connectBackend();
        ASSERT_TRUE(waitUntil([&] { return f.road->policy().isAccountModule(kNext.module); }));
        runTask(f.road->tokens().write(
            SessionFixture::tokenKey(kNext),
            {{"a", "app"}, {"p", "windows"}, {"ar", "role"}, {"exp", 1}, {"sig", "s"}}));
    }
    static bool accessDone(SessionFixture& f) {
        return logged(QStringLiteral("account module list dropped")) ||
               f.road->policy().isAccountModule(kFirst.module) || !f.hasToken(kNext);
    }
    // The profile change's answer, held.
    static void holdProfile(SessionFixture& f, FakeBackend::RestReply reply) {
        f.profileReply = std::move(reply);
        f.server.restHold = [](const FakeBackend::RestCall& c) { return c.path == "/user/profile"; };
    }
    static void profileName(SessionFixture& f) {
        holdProfile(f, {200, Json{{"user", {{"_id", kFirst.uid}, {"name", "Annie"}}}}, {}});
        f.start(f.auth->updateDisplayName(QStringLiteral("Annie")));
    }
    static void profileLanguage(SessionFixture& f) {
        holdProfile(f, {200, Json{{"user", {{"_id", kFirst.uid}, {"locale", "de"}}}}, {}});
        f.start(f.auth->updateLocale(QStringLiteral("de")));
    }
    static void failedLanguageChange(SessionFixture& f) {
        holdProfile(f, {503, Json{{"message", "down"}}, {}});
        f.start(f.auth->updateLocale(QStringLiteral("de")));
    }
    static bool actionDone(SessionFixture& f) { return !f.working; }
    static int held(SessionFixture& f) { return f.server.heldCount() + f.module->heldCount(); }
};

TEST_P(LateReplyTest, WritesNothingOfTheSignedOutAccount) {
    const Writer& w = GetParam();
    signInAs(kFirst);
    ASSERT_EQ(theme->language(), QStringLiteral("en"));
    w.start(*this);
    ASSERT_TRUE(waitUntil([&] { return Rows::held(*this) == 1; }, 8000));

    drawerSignOut();
    signInAs(kNext);
    ASSERT_EQ(theme->language(), QStringLiteral("fa"));
    if (w.next) w.next(*this);
    ASSERT_FALSE(HasFatalFailure());
    notices.shown.clear();
    const int published = rebuilds;

    server.releaseHeld();
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return (w.done ? w.done : Rows::actionDone)(*this); }, 8000));
    QCoreApplication::processEvents();

    // The store, the module list and the screen: nothing of the first account.
    EXPECT_EQ(recordsOf(kFirst.module), QStringList());
    EXPECT_EQ(list->findByMid(QString::fromLatin1(kFirst.module)), nullptr);
    EXPECT_EQ(rebuilds, published);
    EXPECT_EQ(notices.texts(), QStringList());
    // The account's module access and its tokens: the next account's own.
    EXPECT_FALSE(road->policy().isAccountModule(kFirst.module));
    EXPECT_FALSE(hasToken(kFirst));
    if (w.next) {
        EXPECT_TRUE(road->policy().isAccountModule(kNext.module));
        EXPECT_TRUE(hasToken(kNext));
    }
    // The next account's user, as held and as saved, and the language it brought.
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id(), QString::fromLatin1(kNext.uid));
    EXPECT_EQ(auth->currentUser()->displayName, QString::fromLatin1(kNext.name));
    EXPECT_EQ(auth->currentUser()->locale, QString::fromLatin1(kNext.locale));
    const auto saved = runTask(getSecureStorage().read(QStringLiteral("user")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(UserModel::fromJson(*saved), *auth->currentUser());
    EXPECT_EQ(theme->language(), QString::fromLatin1(kNext.locale));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReplyWriter, LateReplyTest,
    ::testing::Values(Writer{"RuleWrite", &Rows::ruleWrite}, Writer{"RuleListWrite", &Rows::ruleListWrite},
                      Writer{"CollectionPull", &Rows::collectionPull, nullptr, &Rows::pullDone},
                      Writer{"OutputRename", &Rows::outputRename},
                      Writer{"AccountModuleList", &Rows::accountModuleList, &Rows::nextAccountsAccess,
                             &Rows::accessDone},
                      Writer{"ProfileName", &Rows::profileName},
                      Writer{"ProfileLanguage", &Rows::profileLanguage},
                      Writer{"FailedLanguageChange", &Rows::failedLanguageChange}),
    [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

// ---- the command path's failure notices: told to the session that sent the command only

// A caller of the command path (a handler, the automatic pull, the security and code list requests,
// the direct notification transport, the hub's local command post), its command failing on the
// module's local road with nothing else to take it.
struct Caller {
    const char* name;
    const char* method;  // the request that fails
    // Sends the command to M1 under the signed-in account.
    void (*start)(SessionFixture&);
    // What a failure shows while the session that sent the command is current (an HTTP status without
    // a body is told by its number).
    const char* notice;
    // True once the command has been dealt with.
    bool (*done)(SessionFixture&) = nullptr;
};

void PrintTo(const Caller& c, std::ostream* os) { *os << c.name; }

class FailureNoticeTest : public SessionFixture, public ::testing::WithParamInterface<Caller> {
protected:
    // Runs the command to its end with the module failing it; true once it has been dealt with.
    bool failed(const Caller& c) {
        return waitUntil([&] { return (c.done ? c.done : Rows::actionDone)(*this); }, 8000);
    }
};

const char* const kNoLocalCloudOff = "No local connection to this module, and its cloud access is off";

struct Callers {
    static void switchTap(SessionFixture& f) {
        f.start(Handlers::_onSwitchCmdRaw(f.vm(), 0, 1, std::nullopt));
    }
    static void legacySwitch(SessionFixture& f) {
        f.start(Handlers::_onSwitchCmdRaw(f.vm(0), 0, 1, std::nullopt));
    }
    static void ruleWrite(SessionFixture& f) { f.start(Handlers::ift_upsert(f.vm(), rule(4))); }
    static void ruleListWrite(SessionFixture& f) {
        f.putData("ifts", Json{{"_c", 1}, {"items", {rule(1).toMap_v0()}}});
        f.start(Handlers::ift_upsert(f.vm(0), rule(4)));
    }
    static void securityMode(SessionFixture& f) {
        f.start(Handlers::on_security_system_state_tap(f.vm(), SSState::away));
    }
    static void outputSave(SessionFixture& f) {
        DoutM1 output;
        output.id = 0;
        output.name = QStringLiteral("Pump");
        f.start(Handlers::on_dout_save(f.vm(), output));
    }
    static void outputRename(SessionFixture& f) { f.renameOutput(); }
    static void localSettingsSave(SessionFixture& f) {
        f.start(Handlers::on_lconfig_save(f.vm(), LConfigM()));
    }
    static void statusRefresh(SessionFixture& f) { f.start(Handlers::status_get(f.vm())); }
    static void cloudAccessSwitch(SessionFixture& f) { f.start(Handlers::onRemoteNetworkSet(f.vm(), true)); }
    // The automatic pull a pushed state starts: each push announces a configuration not stored yet.
    static void configurationPull(SessionFixture& f) {
        f.module->push(f.module->statePacket(Json{{"v_c", ++f.announced}}));
    }
    static bool pullDone(SessionFixture& f) {
        return f.module->rpcCount("config.get") >= f.announced &&
               Registry::I().get<PacketRouter>().packetsInHandling() == 0;
    }
    static void securityRequest(SessionFixture& f) {
        f.start(sendSecurityRequest(f.vm(), JRPC::ss_state_set(SSState::away), false,
                                    QStringLiteral("Connection error")));
    }
    static void codeList(SessionFixture& f) { f.start(RuleCodeLists::fetchIrCodes(f.vm())); }
    static void directNotifications(SessionFixture& f) {
        f.start(AppDirectNotifTransport().send(f.vm(), Json{{"method", "dnotif.get"}}, true,
                                               f.module->address(), false));
    }
    static void localCommandPost(SessionFixture& f) {
        f.start(CommandNetworkAccess().sendLocalCommand(JRPC::status_get(), f.module->address()));
    }
};

TEST_P(FailureNoticeTest, ShownToItsSessionAndToNoOtherOne) {
    const Caller& c = GetParam();
    signInAs(kFirst);
    // While the session that sent it is current, the failure is told once.
    module->script.rpcStatus = 500;
    c.start(*this);
    ASSERT_TRUE(failed(c));
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.texts(), QStringList{QString::fromLatin1(c.notice)});
    EXPECT_EQ(dialogs.infos, QStringList());

    // The same failure answered after the drawer's sign-out and the next account's sign-in: nothing.
    AppNotice::resetForTests();  // the same text again at once is not a repeat to drop
    notices.shown.clear();
    module->script.rpcStatus.reset();
    module->hold = [&c](const Json& r) { return methodIs(r, c.method); };
    c.start(*this);
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000));
    drawerSignOut();
    signInAs(kNext);
    module->script.rpcStatus = 500;
    module->releaseHeld();
    ASSERT_TRUE(failed(c));
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.texts(), QStringList());
    EXPECT_EQ(dialogs.infos, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    EveryCaller, FailureNoticeTest,
    ::testing::Values(
        Caller{"Switch", "sw.set", &Callers::switchTap, kNoLocalCloudOff},
        Caller{"LegacySwitch", "sw.set", &Callers::legacySwitch, "500"},
        Caller{"RuleWrite", "ift.upsert", &Callers::ruleWrite, kNoLocalCloudOff},
        Caller{"RuleListWrite", "iftt.set", &Callers::ruleListWrite, kNoLocalCloudOff},
        Caller{"SecurityMode", "sss.set", &Callers::securityMode, kNoLocalCloudOff},
        Caller{"OutputSave", "config.dout_upsert", &Callers::outputSave, kNoLocalCloudOff},
        Caller{"OutputRename", "config.dout_upsert", &Callers::outputRename, kNoLocalCloudOff},
        Caller{"LocalSettingsSave", "lconfig.set", &Callers::localSettingsSave, kNoLocalCloudOff},
        Caller{"StatusRefresh", "status.get", &Callers::statusRefresh, kNoLocalCloudOff},
        Caller{"CloudAccessSwitch", "config.get", &Callers::cloudAccessSwitch, "500"},
        Caller{"ConfigurationPull", "config.get", &Callers::configurationPull, "Connection error",
               &Callers::pullDone},
        Caller{"SecurityRequest", "sss.set", &Callers::securityRequest, "Connection error"},
        Caller{"CodeList", "ir.codes_get_all", &Callers::codeList, "Connection error"},
        Caller{"DirectNotifications", "dnotif.get", &Callers::directNotifications, "Connection error"},
        Caller{"LocalCommandPost", "status.get", &Callers::localCommandPost, "Connection error"}),
    [](const ::testing::TestParamInfo<Caller>& info) { return std::string(info.param.name); });

// ---- a reply that comes while the sign-out runs

// The hub's clearing of the module records, after which `then` runs before the sign-out goes on.
class ClearerWithPause final : public ModuleCacheClearer {
public:
    QCoro::Task<void> clearModuleCache() override {
        QCoro::Task<void> clearing = SupportObservations::clearModuleCache();
        co_await std::move(clearing);
        if (then) co_await then();
    }
    std::function<QCoro::Task<void>()> then;
};

using SignOutTest = SessionFixture;

// The special-mode dialog signs out without clearing the records after: a reply that comes once the
// hub has cleared them, while the user is still being signed out, brings none back.
TEST_F(SignOutTest, AReplyThatComesWhileTheSignOutRunsWritesNothing) {
    auto* clearer = new ClearerWithPause;
    Registry::I().add<ModuleCacheClearer>(std::unique_ptr<ModuleCacheClearer>(clearer), {}, true);
    signInAs(kFirst);
    module->hold = [](const Json& r) { return methodIs(r, "ift.upsert"); };
    start(Handlers::ift_upsert(vm(), rule(4)));
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    clearer->then = [this]() -> QCoro::Task<void> {
        EXPECT_TRUE(auth->currentUser());
        module->releaseHeld();
        co_await *ended;
    };

    runTask(auth->signOut());
    EXPECT_FALSE(working);
    EXPECT_FALSE(auth->currentUser());
    EXPECT_EQ(recordsOf(kFirst.module), QStringList());
    EXPECT_EQ(notices.texts(), QStringList());
}

// ---- the module secrets of the cleared records

TEST_F(SignOutTest, TheSecureStoreKeepsNoSecretOfTheRecordsItCleared) {
    struct Path {
        const char* name;
        bool clearsAfter;  // the cached module records are cleared once more after the sign-out
    };
    for (const Path& path : {Path{"cleared again", true}, Path{"signed out", false}}) {
        SCOPED_TRACE(path.name);
        signInAs(kFirst);
        // The first account's modules with their Wi-Fi and MQTT passwords, split out as they are
        // written, and a local module password, which stays with this computer.
        auto& data = Registry::I().get<DataDao>();
        runTask(data.set(Json{{"mid", "M1"}, {"t", "config"}, {"wp", "wifi-pw-1"}, {"mqp", "mqtt-pw-1"}}));
        // A protocol-0 module's record of an earlier version, its secrets moved at start-up.
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("configs"),
                                                 Json{{"mid", "M3"}, {"type", 20}, {"wp", "wifi-pw-3"}},
                                                 QStringLiteral("M3")));
        runTask(Registry::I().get<ConfigDao>().moveSecretsToSecureStore());
        runTask(
            getSecureStorage().write(QStringLiteral("localAuthPassword.mid.M1"), QStringLiteral("local-pw")));
        const auto secretsOf = [](const char* mid) {
            return runTask(getSecureStorage().moduleSecrets(QString::fromLatin1(mid)));
        };
        ASSERT_FALSE(secretsOf("M1").isEmpty());
        ASSERT_FALSE(secretsOf("M3").isEmpty());

        runTask(auth->signOut());
        if (path.clearsAfter) runTask(auth->clearAccountModuleCache());

        EXPECT_EQ(recordsOf("M1"), QStringList());
        EXPECT_EQ(recordsOf("M3"), QStringList());
        const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            EXPECT_FALSE(it.key().startsWith(QLatin1String("module_secrets:"))) << it.key().toStdString();
            for (const char* secret : {"wifi-pw-1", "mqtt-pw-1", "wifi-pw-3"})
                EXPECT_FALSE(it.value().contains(QLatin1String(secret))) << it.key().toStdString();
        }
        EXPECT_EQ(kept.value(QStringLiteral("localAuthPassword.mid.M1")), QStringLiteral("local-pw"));
    }
}

// While the secure store runs without its key the records keep their secrets (by design): the
// sign-out leaves no byte of them in the database file either, whichever way out clears, and none
// is there when the file is opened again, as the next start opens it.
TEST_F(SignOutTest, NoSecretOfTheClearedRecordsStaysInTheDatabaseFile) {
    loseSecureStoreKey();
    const QString path = dynamic_cast<DocumentDb&>(Registry::I().get<IDb>()).path();
    const char* const secrets[] = {"wifi-pw-1", "mqtt-pw-1", "tok-m-2", "wifi-pw-3"};
    for (const bool clearsAfter : {true, false}) {  // the cached records cleared once more after it
        SCOPED_TRACE(clearsAfter ? "cleared again" : "signed out");
        signInAs(kFirst);
        auto& data = Registry::I().get<DataDao>();
        runTask(data.set(Json{{"mid", "M1"}, {"t", "config"}, {"wp", "wifi-pw-1"}, {"mqp", "mqtt-pw-1"}}));
        runTask(data.set(Json{{"mid", "M2"}, {"t", "config"}, {"tokenm", "tok-m-2"}}));
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("configs"),
                                                 Json{{"mid", "M3"}, {"type", 20}, {"wp", "wifi-pw-3"}},
                                                 QStringLiteral("M3")));
        for (const char* secret : secrets) ASSERT_TRUE(fileBytes(path).contains(secret)) << secret;

        runTask(auth->signOut());
        if (clearsAfter) runTask(auth->clearAccountModuleCache());

        for (const char* secret : secrets) EXPECT_FALSE(fileBytes(path).contains(secret)) << secret;
        DocumentDb reopened(path);
        runTask(reopened.init());
        for (const char* store : {"configs", "states", "datas"})
            EXPECT_TRUE(runTask(reopened.query(QString::fromLatin1(store))).empty()) << store;
        for (const char* secret : secrets) EXPECT_FALSE(fileBytes(path).contains(secret)) << secret;
    }
}

}  // namespace
}  // namespace handlers_test
