// On a disk that cannot hold the database's compacted copy, each way out of the account still ends it:
// signed out, every socket closed, the sign-in page alone on the page stack, and one notice in plain
// words that the disk kept some of the account's data. The secure store runs without its key, so the
// module records hold their secrets in the database file; the next start, with room on the disk, leaves
// no byte of them and no record of the account there.
#include <QPointer>
#include <functional>
#include <memory>
#include <ostream>

#include "LeavingSteps.h"
#include "SignInFixture.h"
#include "account/AccountDataMark.h"
#include "daos/DataDao.h"
#include "link/WsHub.h"
#include "ports/ScreenRegistry.h"
#include "signin/LoginGetPhoneV.h"
#include "startup/Startup.h"
#include "testkit/FileBytes.h"
#include "testkit/KeylessSecureStore.h"
#include "utils/Worker.h"

namespace {

const QString kPhone = QStringLiteral("09121234567");
const char* const kSecrets[] = {"wifi-pw-1", "mqtt-pw-1", "wifi-pw-3"};

struct WayOut {
    const char* name;
    const char* page;  // open over the home page when the user leaves
    void (*leave)(class SignOutFullDiskTest&);
    const char* notice;
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class SignOutFullDiskTest : public SignInFixture, public ::testing::WithParamInterface<WayOut> {
public:
    static void drawer(SignOutFullDiskTest& t) { leaveByTheDrawer(t.nav()); }
    static void accountDeletion(SignOutFullDiskTest& t) { leaveByDeletingTheAccount(t.nav(), kPhone); }

protected:
    void SetUp() override {
        SignInFixture::SetUp();
        // The rest of the program's wiring that a sign-out reaches: the hub and its roads, the
        // clearing of the module records, the enrollment queue.
        auto& r = Registry::I();
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerEnroll(r);
        // No local discovery: the hub's start ends once its backend socket is up.
        runTask(r.get<WsHub>().setMdnsEnabled(false));
        backend.rpcHandlers["user.delete_account"] = [](const Json&) { return Json{{"deleted", true}}; };
        backend.onRestCall(QStringLiteral("/auth/login_with_sms"), [](const FakeBackend::RestCall&) {
            const Json user{{"_id", "u1"}, {"name", "Sam"}, {"phone", json::toStd(kPhone)}, {"token", "tok"}};
            return FakeBackend::RestReply{200, Json{{"data", user}}, {}};
        });
        DocumentDb::Slicing slicing;
        slicing.compactionRoom = 0;  // the disk takes no compacted copy of the file
        dynamic_cast<DocumentDb&>(r.get<IDb>()).setSlicing(slicing);
    }
    void TearDown() override {
        if (_workers) shutdownApplication(*_workers);
        _workers.reset();
        SignInFixture::TearDown();
    }

    // The account's modules, stored with their secrets (the secure store has no key to take them).
    static void storeModules() {
        auto& r = Registry::I();
        runTask(r.get<DataDao>().set(
            Json{{"mid", "M1"}, {"t", "config"}, {"wp", "wifi-pw-1"}, {"mqp", "mqtt-pw-1"}}));
        runTask(r.get<IDb>().setData(QStringLiteral("configs"),
                                     Json{{"mid", "M3"}, {"type", 20}, {"wp", "wifi-pw-3"}},
                                     QStringLiteral("M3")));
        runTask(r.get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "M1"}, {"douts", 0}},
                                     QStringLiteral("M1")));
    }
    static bool moduleRecordsLeft() {
        for (const char* store : {"configs", "states", "datas"})
            if (!runTask(Registry::I().get<IDb>().query(QString::fromLatin1(store))).empty()) return true;
        return false;
    }
    // The program ends, and starts again as main starts it, on a disk with room.
    void restart() {
        app.reset();
        QCoreApplication::processEvents();
        Registry::I().shutdown();
        QCoreApplication::processEvents();
        PrefContainer::resetForTests();
        resetSecureStorageForTests();
        _workers = std::make_unique<WorkerPool>();
        runTask(_initializeApplication([](const QString&) {}));
    }

    std::unique_ptr<WorkerPool> _workers;
};

TEST_P(SignOutFullDiskTest, EndsSignedOutWithOneNoticeAndTheNextStartErases) {
    const WayOut& way = GetParam();
    loseSecureStoreKey();
    startApp();
    runTask(auth->signinWithSmsCode(kPhone, 123456));
    ASSERT_TRUE(auth->currentUser());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) != nullptr; }));
    auto& hub = Registry::I().get<WsHub>();
    ASSERT_TRUE(waitUntil([&] { return hub.isInitialized() && hub.isBackendConnected(); }, 8000));
    storeModules();
    const QString file = dynamic_cast<DocumentDb&>(Registry::I().get<IDb>()).path();
    for (const char* secret : kSecrets) ASSERT_TRUE(fileBytes(file).contains(secret)) << secret;
    openScreen(QString::fromLatin1(way.page), {QStringLiteral("Page"), {}});
    notices.shown.clear();

    way.leave(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return !auth->currentUser() && !notices.shown.empty(); }, 8000));
    QCoreApplication::processEvents();

    EXPECT_FALSE(hub.isBackendConnected());
    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_TRUE(qobject_cast<LoginGetPhoneV*>(nav()->root()));
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown.front().text, QString::fromLatin1(way.notice));
    // Gone from the store, but the disk could not take the copy without them.
    EXPECT_FALSE(moduleRecordsLeft());
    for (const char* secret : kSecrets) EXPECT_TRUE(fileBytes(file).contains(secret)) << secret;

    restart();
    EXPECT_FALSE(Registry::I().get<Auth>().currentUser());
    EXPECT_FALSE(moduleRecordsLeft());
    const QByteArray bytes = fileBytes(file);
    for (const char* secret : kSecrets) EXPECT_FALSE(bytes.contains(secret)) << secret;
    for (const char* store : {"\"configs\"", "\"states\"", "\"datas\""})
        EXPECT_FALSE(bytes.contains(store)) << store;
    EXPECT_FALSE(bytes.contains(AccountDataMark::accountKey(QStringLiteral("u1")).toLatin1()));
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, SignOutFullDiskTest,
    ::testing::Values(
        WayOut{"Drawer", "SettingsV", &SignOutFullDiskTest::drawer,
               "You are signed out, but some of this account's data could not be erased from this computer. "
               "Free up disk space; the app erases it the next time it starts."},
        WayOut{"AccountDeletion", "AccountSettingsV", &SignOutFullDiskTest::accountDeletion,
               "Your account has been deleted, but some of its data could not be erased from this computer. "
               "Free up disk space; the app erases it the next time it starts."}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
