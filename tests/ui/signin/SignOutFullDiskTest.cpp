// On a disk that cannot hold the database's compacted copy, each way out of the account still ends it:
// signed out, every socket closed, the sign-in page alone on the page stack, and one notice in plain
// words that the disk kept some of the account's data. The secure store runs without its key, so the
// module records hold their secrets in the database file; the next start, with room on the disk, leaves
// no byte of them and no record of the account there.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <functional>
#include <memory>
#include <ostream>

#include "LeavingSteps.h"
#include "SignInFixture.h"
#include "account/AccountDataMark.h"
#include "daos/DataDao.h"
#include "link/WsHub.h"
#include "platform/Paths.h"
#include "ports/ScreenRegistry.h"
#include "signin/LoginGetPhoneV.h"
#include "signin/PinCodeVerificationV.h"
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
    void (*leave)(class FullDiskFixture&);
    const char* notice;
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class FullDiskFixture : public SignInFixture {
public:
    static void drawer(FullDiskFixture& t) { leaveByTheDrawer(t.nav()); }
    static void accountDeletion(FullDiskFixture& t) { leaveByDeletingTheAccount(t.nav(), kPhone); }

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
        Paths::setRoomForTests(-1);
        _workers = std::make_unique<WorkerPool>();
        runTask(_initializeApplication([](const QString&) {}));
    }

    std::unique_ptr<WorkerPool> _workers;
};

class SignOutFullDiskTest : public FullDiskFixture, public ::testing::WithParamInterface<WayOut> {};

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

const char* const kSignedOutLeftovers =
    "You are signed out. The disk is full: free up space, and the app erases the rest of this account's data "
    "when it next starts.";
const char* const kDeletedLeftovers =
    "Your account was deleted. The disk is full: free up space, and the app erases the rest of its data when "
    "it next starts.";

INSTANTIATE_TEST_SUITE_P(
    WaysOut, SignOutFullDiskTest,
    ::testing::Values(WayOut{"Drawer", "SettingsV", &FullDiskFixture::drawer, kSignedOutLeftovers},
                      WayOut{"AccountDeletion", "AccountSettingsV", &FullDiskFixture::accountDeletion,
                             kDeletedLeftovers}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// A disk that takes no byte at all: the database, the secure store and the preference files refuse
// every write (only the removal of a file goes through). The way out still ends signed out, with the
// notice that the next start erases what stayed; the next start, with room, does not restore the
// account and leaves nothing of its records or secrets in any file, with the store's key or without.
struct NoRoom {
    const char* name;
    WayOut way;
    bool keyless;
};

void PrintTo(const NoRoom& r, std::ostream* os) { *os << r.name; }

class SignOutWithoutRoomTest : public FullDiskFixture, public ::testing::WithParamInterface<NoRoom> {
protected:
    // Every secret the account left in clear in a file below the data folder (the keyed store's file
    // is sealed: what it holds is read through the store).
    static QStringList filesHoldingSecrets() {
        QStringList out;
        QDirIterator it(qEnvironmentVariable("TAVIK_DATA_DIR"), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray bytes = fileBytes(path);
            for (const char* secret : kSecrets)
                if (bytes.contains(secret)) out << QFileInfo(path).fileName() + QLatin1Char(':') + secret;
        }
        return out;
    }
    static bool hubLists(const QString& mid) {
        const auto stored =
            runTask(PrefContainer::open(QStringLiteral("ws_hub")))->read(QStringLiteral("ws_devices_v1"));
        if (stored && stored->is_array())
            for (const Json& entry : *stored)
                if (entry.value("mid", std::string()) == mid.toStdString()) return true;
        return false;
    }
};

const QString kHubMid = QStringLiteral("HUB77Q");

TEST_P(SignOutWithoutRoomTest, TheAccountNeverComesBackAndTheNextStartErasesIt) {
    const NoRoom& row = GetParam();
    if (row.keyless) loseSecureStoreKey();
    startApp();
    runTask(auth->signinWithSmsCode(kPhone, 123456));
    ASSERT_TRUE(auth->currentUser());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) != nullptr; }));
    auto& hub = Registry::I().get<WsHub>();
    ASSERT_TRUE(waitUntil([&] { return hub.isInitialized() && hub.isBackendConnected(); }, 8000));
    storeModules();
    runTask(hub.hideDevice(kHubMid, nullptr, std::nullopt));
    runTask(hub.setShowAndReconcile(kHubMid, true));
    ASSERT_TRUE(PrefContainer::opened(QStringLiteral("ws_hub"))->flushNow());
    ASSERT_TRUE(hubLists(kHubMid));
    if (!row.keyless) ASSERT_FALSE(runTask(getSecureStorage().moduleSecrets(QStringLiteral("M1"))).isEmpty());
    openScreen(QString::fromLatin1(row.way.page), {QStringLiteral("Page"), {}});
    notices.shown.clear();

    DocumentDb::Slicing full;
    full.appendRoom = 0;
    full.compactionRoom = 0;
    dynamic_cast<DocumentDb&>(Registry::I().get<IDb>()).setSlicing(full);
    Paths::setRoomForTests(0);
    row.way.leave(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return !auth->currentUser() && !notices.shown.empty(); }, 8000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(hub.isBackendConnected());
    EXPECT_TRUE(qobject_cast<LoginGetPhoneV*>(nav()->root()));
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown.front().text, QString::fromLatin1(row.way.notice));
    EXPECT_EQ(notices.shown.front().durationMs, AppNotice::kErrorMs);
    // Nothing of it reached the disk but the session file's removal.
    EXPECT_TRUE(moduleRecordsLeft());

    // Another account's sign-in meanwhile is refused, as an error that stays as long as that notice.
    backend.onRestCall(QStringLiteral("/auth/login_with_sms"), [](const FakeBackend::RestCall&) {
        const Json user{{"_id", "u2"}, {"name", "Kim"}, {"phone", json::toStd(kPhone)}, {"token", "tok-2"}};
        return FakeBackend::RestReply{200, Json{{"data", user}}, {}};
    });
    nav()->push(new PinCodeVerificationV(kPhone));
    auto* pin = top<PinCodeVerificationV>();
    ASSERT_TRUE(pin);
    type(pin->codeField(), QStringLiteral("123456"));
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.shown.size() == 2; }, 8000));
    EXPECT_EQ(
        notices.shown.back().text,
        QStringLiteral("Another account's data on this computer could not be erased. Free up disk space "
                       "and try again."));
    EXPECT_EQ(notices.shown.back().type, AppNoticeType::error);
    EXPECT_EQ(notices.shown.back().durationMs, AppNotice::kErrorMs);
    EXPECT_FALSE(auth->currentUser());

    // The program ends on the full disk, and starts again with room.
    restart();
    EXPECT_FALSE(Registry::I().get<Auth>().currentUser());
    EXPECT_FALSE(moduleRecordsLeft());
    EXPECT_FALSE(hubLists(kHubMid));
    EXPECT_EQ(filesHoldingSecrets(), QStringList());
    const QByteArray bytes = fileBytes(DocumentDb::generatePath());
    for (const char* store : {"\"configs\"", "\"states\"", "\"datas\""})
        EXPECT_FALSE(bytes.contains(store)) << store;
    EXPECT_FALSE(bytes.contains(AccountDataMark::accountKey(QStringLiteral("u1")).toLatin1()));
    if (!row.keyless) {
        const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
        EXPECT_FALSE(kept.contains(QStringLiteral("user")));
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            EXPECT_FALSE(it.key().startsWith(QLatin1String("module_secrets:"))) << it.key().toStdString();
    }
}

// The session file could not be made when the account signed in (a folder stands in its place): on a
// disk that takes no byte, nothing records the sign-out, and the notice says so plainly, and what to do,
// instead of promising that the next start erases the account's data.
using SignOutUnrecordedTest = FullDiskFixture;

TEST_F(SignOutUnrecordedTest, TheNoticeSaysWhatToDo) {
    ASSERT_TRUE(QDir().mkpath(AccountDataMark::sessionFilePath()));
    startApp();
    runTask(auth->signinWithSmsCode(kPhone, 123456));
    ASSERT_TRUE(auth->currentUser());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) != nullptr; }));
    storeModules();
    notices.shown.clear();

    DocumentDb::Slicing full;
    full.appendRoom = 0;
    full.compactionRoom = 0;
    dynamic_cast<DocumentDb&>(Registry::I().get<IDb>()).setSlicing(full);
    Paths::setRoomForTests(0);
    leaveByTheDrawer(nav());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return !auth->currentUser() && !notices.shown.empty(); }, 8000));
    EXPECT_TRUE(qobject_cast<LoginGetPhoneV*>(nav()->root()));
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(
        notices.shown.front().text,
        QStringLiteral("You are signed out, but the full disk could not record it. Free up space; if the "
                       "app restarts signed in, sign out again."));
    EXPECT_EQ(notices.shown.front().type, AppNoticeType::error);
}

INSTANTIATE_TEST_SUITE_P(
    NoByteTaken, SignOutWithoutRoomTest,
    ::testing::Values(
        NoRoom{"DrawerKeyless", {"Drawer", "SettingsV", &FullDiskFixture::drawer, kSignedOutLeftovers}, true},
        NoRoom{"DrawerKeyed", {"Drawer", "SettingsV", &FullDiskFixture::drawer, kSignedOutLeftovers}, false},
        NoRoom{"AccountDeletionKeyed",
               {"AccountDeletion", "AccountSettingsV", &FullDiskFixture::accountDeletion, kDeletedLeftovers},
               false}),
    [](const ::testing::TestParamInfo<NoRoom>& info) { return std::string(info.param.name); });

}  // namespace
