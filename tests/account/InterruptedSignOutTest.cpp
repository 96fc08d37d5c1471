// A sign-out cut short, with the secure store running without its key so that the module records keep
// their secrets in the database file: the program is killed (kill -9 of a child process) or quits (its
// end as main ends it, then late turns of the event loop) while the sign-out clears the module records,
// or while it scrubs the file. The next start finishes the sign-out before anyone signs in: nobody is
// signed in, the file holds no byte of a cleared secret and no record of the cleared account, and what a
// sign-out keeps stays (a local module password, the app language, the dashboard's rooms and the records
// of other stores).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "ProgramRuns.h"
#include "QuitAtTheWorker.h"
#include "account/AccountDataMark.h"
#include "account/AccountSignOutStep.h"
#include "account/Auth.h"
#include "daos/DashboardPrefsDao.h"
#include "daos/DataDao.h"
#include "daos/NotificationInboxDao.h"
#include "db/DocumentDb.h"
#include "l10n/ThemeController.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "testkit/ChildRole.h"
#include "testkit/FileBytes.h"
#include "testkit/FreshState.h"
#include "testkit/SecureStoreWrites.h"
#include "testkit/TestClock.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

enum class Point { clear, scrub };
enum class Stop { kill, quit };

struct Row {
    const char* name;
    Point point;
    Stop stop;
    bool keyless = true;  // the stopped run cannot read the secure store's key
    int moreModules = 0;  // of the account, each stored with its Wi-Fi password
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const char* const kSecrets[] = {"wifi-pw-1", "mqtt-pw-1", "tok-m-2", "wifi-pw-3"};
const QString kAccount = QStringLiteral("uA");
const QString kLocalPasswordKey = QStringLiteral("localAuthPassword.mid.M1");
constexpr int kKeptRecords = 40;

QString keptStore() { return NotificationInboxDao::storeName(QStringLiteral("another-account")); }

// The hub's part of the sign-out, the clearing of the module records inside it: its first write to the
// database file is the deletion of the first module store.
class ArmedStep final : public AccountSignOutStep {
public:
    ArmedStep(AccountSignOutStep& step, bool& armed) : _step(step), _armed(armed) {}
    QCoro::Task<void> runSignOutStep() override {
        _armed = true;
        QCoro::Task<void> running = _step.runSignOutStep();
        co_await std::move(running);
    }

private:
    AccountSignOutStep& _step;
    bool& _armed;
};

// Where the sign-out is stopped: `reached` runs once, when it gets there.
struct StopHook {
    std::function<void()> reached;
    bool armed = false;
    bool passed = false;
    void pass() {
        if (armed && !std::exchange(passed, true)) reached();
    }
};

// The run that is stopped: the program's start-up, the account's SMS sign-in, its modules stored with
// their secrets (the store has no key, so the records keep them), then the sign-out, which passes
// `hook` at the row's point. Returns the sign-out, under way.
QCoro::Task<SignOutEnd> signOutUntil(const Row& row, ProgramRuns& runs, StopHook& hook) {
    runs.start();
    runs.signInAs(kAccount);
    auto& r = Registry::I();
    auto& data = r.get<DataDao>();
    runTask(data.set(Json{{"mid", "M1"}, {"t", "config"}, {"wp", "wifi-pw-1"}, {"mqp", "mqtt-pw-1"}}));
    runTask(data.set(Json{{"mid", "M2"}, {"t", "config"}, {"tokenm", "tok-m-2"}}));
    auto& db = r.get<IDb>();
    runTask(db.setData(QStringLiteral("configs"), Json{{"mid", "M3"}, {"type", 20}, {"wp", "wifi-pw-3"}},
                       QStringLiteral("M3")));
    runTask(db.setData(QStringLiteral("states"), Json{{"mid", "M1"}, {"douts", 0}}, QStringLiteral("M1")));
    std::vector<QCoro::Task<QString>> more;  // written together
    for (int i = 0; i < row.moreModules; ++i)
        more.push_back(data.set(
            Json{{"mid", "X" + std::to_string(i)}, {"t", "config"}, {"wp", "more-pw-" + std::to_string(i)}}));
    for (QCoro::Task<QString>& writing : more) runTask(std::move(writing));

    DocumentDb::Slicing slicing;
    slicing.maxRecords = 4;  // a compaction in several slices
    if (row.point == Point::clear) {
        AccountSignOutStep& hub = r.get<AccountSignOutStep>(AccountSignOutStep::kHub);
        r.add<AccountSignOutStep>(std::make_unique<ArmedStep>(hub, hook.armed), AccountSignOutStep::kHub,
                                  true);
        slicing.appended = [&hook](qsizetype) { hook.pass(); };
    } else {
        // The only compaction of the sign-out is its scrub (the deletions leave too few lines obsolete
        // for one of their own; the test checks that they are all done). A kill comes once the new
        // file is part way written, on the file worker; a quit comes between two slices of the walk.
        hook.armed = true;
        if (row.stop == Stop::kill)
            slicing.workerStep = [&hook](const char* step) {
                if (std::strcmp(step, "slice") == 0) hook.pass();
            };
        else
            slicing.betweenSlices = [&hook] { hook.pass(); };
    }
    dynamic_cast<DocumentDb&>(db).setSlicing(slicing);
    return r.get<Auth>().signOut();
}

const Row kRows[] = {{"KilledWhileClearing", Point::clear, Stop::kill},
                     {"KilledWhileScrubbing", Point::scrub, Stop::kill},
                     {"QuitWhileClearing", Point::clear, Stop::quit},
                     {"QuitWhileScrubbing", Point::scrub, Stop::quit},
                     // The store keeps the module secrets and the user: the user it keeps is gone.
                     {"KilledWhileClearingWithTheStoresKey", Point::clear, Stop::kill, false},
                     // The next start has 5,000 records that keep their secrets, all to be erased.
                     {"KilledWhileClearingFiveThousandModules", Point::clear, Stop::kill, true, 5000}};

// The child of a kill row: it tells the test once it is at the row's point and waits there to be
// killed.
const ChildRole kStoppedRun("interrupted-sign-out", [](const QString& name) {
    for (const Row& row : kRows) {
        if (QString::fromLatin1(row.name) != name) continue;
        ProgramRuns runs;
        StopHook hook;
        hook.reached = [] {
            tellParent("at the point");
            for (;;) ::pause();
        };
        try {
            QCoro::Task<SignOutEnd> signingOut = signOutUntil(row, runs, hook);
            while (!signingOut.isReady()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } catch (const std::exception& e) {
            tellParent(e.what());
        }
        return 2;  // the sign-out ended without passing the point
    }
    return 4;
});

// Runs of the program over one data folder.
class SignOutRunsTest : public FreshStateTest {
protected:
    void TearDown() override {
        runs.end();
        FreshStateTest::TearDown();
    }
    static QString dbPath() { return DocumentDb::generatePath(); }

    ProgramRuns runs;
};

class InterruptedSignOutTest : public SignOutRunsTest, public ::testing::WithParamInterface<Row> {
protected:
    // What an earlier run left: the account signed in (its user stored), a local module password, the
    // app language, a dashboard room, and the records of another store, with the store's key at hand.
    void leaveAnEarlierRun() {
        UserModel user;
        user.uid = kAccount;
        user.token = QStringLiteral("tok-uA");
        user.displayName = QStringLiteral("Ann");
        runTask(getSecureStorage().write(QStringLiteral("user"), user.toJson()));
        runTask(getSecureStorage().write(kLocalPasswordKey, QStringLiteral("local-pw")));
        PrefContainer* prefs = runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
        prefs->write(QStringLiteral("locale"), "de");
        DashboardPrefs dashboard;
        DashboardRoom room;
        room.id = QStringLiteral("1700000000000");
        room.name = QStringLiteral("Greenhouse");
        dashboard.rooms = {room};
        runTask(DashboardPrefsDao().set(dashboard));
        ASSERT_TRUE(prefs->flushNow());
        {
            DocumentDb db(dbPath());
            runTask(db.init());
            for (int i = 0; i < kKeptRecords; ++i)
                runTask(db.setData(keptStore(), Json{{"nid", i}, {"title", "kept"}}, QString::number(i)));
        }
        PrefContainer::resetForTests();
        resetSecureStorageForTests();
    }

    // A child process runs the stopped run and is killed at the row's point.
    void killDuringTheSignOut(const Row& row) {
        QProcess child;
        startChildRole(child, "interrupted-sign-out", QString::fromLatin1(row.name));
        ASSERT_TRUE(child.waitForStarted());
        const bool there = waitForChildLine(child, "at the point");
        child.kill();
        child.waitForFinished();
        ASSERT_TRUE(there) << "the child did not reach its point: exit " << child.exitCode() << ", "
                           << child.readAllStandardOutput().toStdString()
                           << child.readAllStandardError().toStdString();
    }

    // The program quits at the row's point as main ends it: its event loop returns, then its services
    // end while the event loop still turns a few times.
    void quitDuringTheSignOut(const Row& row) {
        QEventLoop loop;
        StopHook hook;
        hook.reached = [&loop] { loop.quit(); };
        QCoro::Task<SignOutEnd> signingOut = signOutUntil(row, runs, hook);
        if (!hook.passed) loop.exec();
        ASSERT_FALSE(signingOut.isReady());
        runs.end(32);
        // It stopped where it was: nothing of it ran on into the ended services.
        ASSERT_TRUE(signingOut.isReady());
        EXPECT_EQ(runTask(std::move(signingOut)), SignOutEnd::stopped);
        EXPECT_FALSE(logged(QStringLiteral("Auth.signOut: complete")));
    }

    // The file as the stopped run left it, read from a copy so that nothing of it changes.
    std::vector<Json> recordsLeftIn(const QString& store) {
        const QString copy = _copies.filePath(QStringLiteral("copy.db"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(dbPath(), copy));
        DocumentDb db(copy);
        runTask(db.init());
        return runTask(db.query(store));
    }

    QTemporaryDir _copies;
};

TEST_P(InterruptedSignOutTest, TheNextStartFinishesIt) {
    const Row& row = GetParam();
    leaveAnEarlierRun();
    ASSERT_FALSE(HasFatalFailure());
    if (row.keyless) ASSERT_TRUE(runs.hideTheStoreKey());
    if (row.stop == Stop::kill)
        killDuringTheSignOut(row);
    else
        quitDuringTheSignOut(row);
    ASSERT_FALSE(HasFatalFailure());

    // The stop came where the row says: the records partly deleted, or all deleted with their lines
    // still in the file.
    const QByteArray left = fileBytes(dbPath());
    for (const char* secret : kSecrets) ASSERT_TRUE(!row.keyless || left.contains(secret)) << secret;
    ASSERT_EQ(left.contains("more-pw-"), row.moreModules > 0);
    if (row.point == Point::clear && row.stop == Stop::kill) {
        ASSERT_TRUE(recordsLeftIn(QStringLiteral("configs")).empty());
        ASSERT_FALSE(recordsLeftIn(QStringLiteral("datas")).empty());
    } else {
        for (const char* store : {"configs", "states", "datas"})
            ASSERT_TRUE(recordsLeftIn(QString::fromLatin1(store)).empty()) << store;
    }

    if (row.keyless) ASSERT_TRUE(runs.giveTheStoreKeyBack());
    // The records that this start erases keep their secrets until then: none of them goes into the
    // secure store first (which took one write of its file a record). The start's bounds are held, so
    // that how long the machine takes for thousands of records cannot decide what the start does.
    SecureStoreWrites writes;
    {
        const HeldClock held;
        runs.start(
            [&writes](const QString& stage) { writes.count(stage == QLatin1String("secure-storage")); });
    }
    EXPECT_EQ(writes.counted(), 0);
    auto& r = Registry::I();
    EXPECT_FALSE(r.get<Auth>().currentUser());
    const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
    EXPECT_FALSE(kept.contains(QStringLiteral("user")));
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_FALSE(it.key().startsWith(QLatin1String("module_secrets:"))) << it.key().toStdString();
    const QByteArray bytes = fileBytes(dbPath());
    for (const char* secret : kSecrets) EXPECT_FALSE(bytes.contains(secret)) << secret;
    EXPECT_FALSE(bytes.contains("more-pw-"));
    for (const char* store : {"\"configs\"", "\"states\"", "\"datas\""})
        EXPECT_FALSE(bytes.contains(store)) << store;
    EXPECT_FALSE(bytes.contains(AccountDataMark::accountKey(kAccount).toLatin1()));
    EXPECT_TRUE(runTask(AccountDataMark::read(r.get<IDb>())).empty());
    // What a sign-out keeps.
    EXPECT_EQ(runTask(getSecureStorage().read(kLocalPasswordKey)), QStringLiteral("local-pw"));
    EXPECT_EQ(r.get<ThemeController>().language(), QStringLiteral("de"));
    const DashboardPrefs dashboard = runTask(r.get<DashboardPrefsDao>().get());
    ASSERT_EQ(dashboard.rooms.size(), 1);
    EXPECT_EQ(dashboard.rooms.front().name, QStringLiteral("Greenhouse"));
    EXPECT_EQ(runTask(r.get<IDb>().query(keptStore())).size(), static_cast<size_t>(kKeptRecords));
}

INSTANTIATE_TEST_SUITE_P(StopPoints, InterruptedSignOutTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// The program quits while a clear of many module records waits for its compaction on the database's
// file worker: in a sign-out's clear, or in the start-up's finish of a sign-out an earlier run cut
// short. The services end, and the event loop turns on afterwards: the compaction's end comes back then,
// into a database that is gone. Nothing of the clear runs on (the address sanitizer sees any use of the
// ended database), and the next start finishes the sign-out.
enum class Clearing { signOut, startsFinish };

struct QuitRow {
    const char* name;
    Clearing clearing;
    bool keyless;
};

void PrintTo(const QuitRow& r, std::ostream* os) { *os << r.name; }

constexpr int kManyRecords = 5000;

class QuitWhileClearingTest : public SignOutRunsTest, public ::testing::WithParamInterface<QuitRow> {
protected:
    // Many module records of the account; some hold their secrets in the record, as a run without the
    // store's key leaves them (`secretsInRecords`), or only the fields that are not secrets.
    static void storeManyModules(IDb& db, bool secretsInRecords) {
        std::vector<QCoro::Task<QString>> writes;
        for (int i = 0; i < kManyRecords; ++i) {
            const QString mid = QStringLiteral("L%1").arg(i);
            writes.push_back(
                db.setData(QStringLiteral("configs"), Json{{"mid", mid.toStdString()}, {"type", 20}}, mid));
        }
        const auto secret = [secretsInRecords](Json record, const char* field, const char* value) {
            if (secretsInRecords) record[field] = value;
            return record;
        };
        writes.push_back(db.setData(
            QStringLiteral("configs"),
            secret(secret(Json{{"mid", "M1"}, {"t", "config"}}, "wp", "wifi-pw-1"), "mqp", "mqtt-pw-1"),
            QStringLiteral("M1")));
        writes.push_back(db.setData(QStringLiteral("datas"), secret(Json{{"mid", "M2"}}, "tokenm", "tok-m-2"),
                                    QStringLiteral("M2")));
        writes.push_back(db.setData(QStringLiteral("configs"), secret(Json{{"mid", "M3"}}, "wp", "wifi-pw-3"),
                                    QStringLiteral("M3")));
        writes.push_back(
            db.setData(QStringLiteral("states"), Json{{"mid", "M1"}, {"douts", 0}}, QStringLiteral("M1")));
        for (QCoro::Task<QString>& write : writes) runTask(std::move(write));
    }

    // The run is quit during the sign-out's clear: it ends stopped, and nothing after it ran.
    void quitWhileSigningOut() {
        runs.start();
        runs.signInAs(kAccount);
        auto& db = Registry::I().get<IDb>();
        storeManyModules(db, true);
        QuitAtTheWorker quit;
        quit.armOn(db);
        QCoro::Task<SignOutEnd> signingOut = runs.auth().signOut();
        ASSERT_TRUE(quit.runUntilTheQuit());
        ASSERT_FALSE(signingOut.isReady());
        runs.end(32);
        ASSERT_TRUE(signingOut.isReady());
        EXPECT_EQ(runTask(std::move(signingOut)), SignOutEnd::stopped);
        EXPECT_FALSE(logged(QStringLiteral("Auth.signOut: complete")));
    }

    // An earlier run marked its sign-out and was cut short before it cleared anything; this run is quit
    // while its start-up finishes that sign-out.
    void quitWhileTheStartFinishes(bool keyless) {
        UserModel user;
        user.uid = kAccount;
        user.token = QStringLiteral("tok-uA");
        runTask(getSecureStorage().write(QStringLiteral("user"), user.toJson()));
        // A run with the store's key kept the secrets there; a run without it, in the records.
        if (!keyless)
            ASSERT_TRUE(runTask(getSecureStorage().keepModuleSecrets(
                QStringLiteral("M1"), {{QStringLiteral("/wp"), QStringLiteral("wifi-pw-1")}})));
        {
            DocumentDb db(dbPath());
            runTask(db.init());
            storeManyModules(db, keyless);
            AccountDataMark mark;
            mark.owner = AccountDataMark::accountKey(kAccount);
            mark.leaving = true;
            mark.scrub = true;
            mark.signedOut = true;
            runTask(AccountDataMark::write(db, mark));
        }
        resetSecureStorageForTests();
        if (keyless) ASSERT_TRUE(runs.hideTheStoreKey());

        // Armed as the account's stage begins, right before the finish: no compaction came before.
        QuitAtTheWorker quit;
        QCoro::Task<void> starting = runs.begin([&quit](const QString& stage) {
            if (stage == QLatin1String("account")) quit.armOn(Registry::I().get<IDb>());
        });
        ASSERT_TRUE(quit.runUntilTheQuit());
        ASSERT_FALSE(starting.isReady());
        EXPECT_TRUE(logged(QStringLiteral("[Auth] finishing a sign-out that an earlier run did not end")));
        runs.end(32);
        // The start ends with the services: nothing it started ran on into them.
        EXPECT_TRUE(starting.isReady());
        if (keyless) ASSERT_TRUE(runs.giveTheStoreKeyBack());
    }
};

TEST_P(QuitWhileClearingTest, NothingRunsOnAndTheNextStartFinishesIt) {
    const QuitRow& row = GetParam();
    if (row.clearing == Clearing::signOut) {
        // The store's file and its key, which the keyless row hides.
        runTask(getSecureStorage().write(kLocalPasswordKey, QStringLiteral("local-pw")));
        if (row.keyless) ASSERT_TRUE(runs.hideTheStoreKey());
        quitWhileSigningOut();
        if (row.keyless) ASSERT_TRUE(runs.giveTheStoreKeyBack());
    } else {
        quitWhileTheStartFinishes(row.keyless);
    }
    ASSERT_FALSE(HasFatalFailure());

    runs.start();
    auto& r = Registry::I();
    EXPECT_FALSE(r.get<Auth>().currentUser());
    for (const char* store : {"configs", "states", "datas"})
        EXPECT_TRUE(runTask(r.get<IDb>().query(QString::fromLatin1(store))).empty()) << store;
    const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
    EXPECT_FALSE(kept.contains(QStringLiteral("user")));
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_FALSE(it.key().startsWith(QLatin1String("module_secrets:"))) << it.key().toStdString();
    const QByteArray bytes = fileBytes(dbPath());
    for (const char* secret : kSecrets) EXPECT_FALSE(bytes.contains(secret)) << secret;
    EXPECT_TRUE(runTask(AccountDataMark::read(r.get<IDb>())).empty());
}

const QuitRow kQuitRows[] = {
    {"AtTheSignOutsClear", Clearing::signOut, false},
    {"AtTheSignOutsClearKeyless", Clearing::signOut, true},
    {"AtTheStartsFinish", Clearing::startsFinish, false},
    {"AtTheStartsFinishKeyless", Clearing::startsFinish, true},
};

INSTANTIATE_TEST_SUITE_P(ManyRecords, QuitWhileClearingTest, ::testing::ValuesIn(kQuitRows),
                         [](const ::testing::TestParamInfo<QuitRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
