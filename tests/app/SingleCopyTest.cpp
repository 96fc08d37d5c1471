#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "ProgramChild.h"
#include "peers/PacedHttpPeer.h"
#include "platform/InstanceLock.h"
#include "platform/PrefContainer.h"
#include "testkit/FileBytes.h"
#include "testkit/FolderSnapshot.h"
#include "testkit/FreshState.h"
#include "testkit/ScopedRuntimeDir.h"
#include "testkit/WatchedChild.h"
#include "utils/Json.h"

// The built program (the "tavik" target), started as child processes, headless, each on a data folder
// of the test's: one copy per data folder.

namespace {

class SingleCopy : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        peer.script.status = 503;  // a backend that is down: every request fails at once
        seed(dataDir.path());
    }

    // Points the program at the test's peer and switches local discovery off, so that it sends
    // nothing beyond this machine.
    void seed(const QString& folder) {
        const QByteArray old = qgetenv("TAVIK_DATA_DIR");
        qputenv("TAVIK_DATA_DIR", folder.toUtf8());
        PrefContainer* dev = runTask(PrefContainer::open(QStringLiteral("dev")));
        dev->write(QStringLiteral("state.server_url"), Json(peer.url({}).toString().toStdString()));
        PrefContainer* hub = runTask(PrefContainer::open(QStringLiteral("ws_hub")));
        hub->write(QStringLiteral("mdns_enabled"), Json(false));
        EXPECT_TRUE(dev->flushNow() && hub->flushNow());
        PrefContainer::resetForTests();
        qputenv("TAVIK_DATA_DIR", old);
    }

    std::unique_ptr<Program> start(const QString& folder, const QString& name, Disk disk = Disk::withRoom) {
        return std::make_unique<Program>(folder, work.path(), name, disk);
    }

    static QString supportOf(const QString& folder) {
        return QDir(folder).filePath(QStringLiteral("support"));
    }
    static QString lockFileOf(const QString& folder) {
        return InstanceLock(supportOf(folder)).lockFilePath();
    }
    static qint64 lockOwner(const QString& folder) {
        return fileBytes(lockFileOf(folder)).split('\n').value(0).toLongLong();
    }
    // The test asks the copy on `folder` to show its window, as a later start does; true once it answered.
    static bool answers(const QString& folder) {
        InstanceLock asking(supportOf(folder));
        return runTask(asking.askRunningCopyToShow(std::chrono::milliseconds(WatchedChild::kLimitMs)),
                       WatchedChild::kLimitMs + 5000);
    }
    // A second start on the folder that `first` holds ends, handing over, and leaves the folder exactly
    // as it was; the first copy keeps running and serving, and SIGTERM then ends it cleanly.
    void expectASecondStartToHandOver(Program& first, const QString& folder) {
        const FolderSnapshot before = snapshotOf(folder);
        auto second = start(folder, QStringLiteral("second"));
        ASSERT_TRUE(second->child().waitForEnd()) << "the second start did not end";
        EXPECT_TRUE(second->child().endedNormallyWith(0)) << second->child().told();
        const FolderSnapshot after = snapshotOf(folder);
        EXPECT_EQ(before, after) << differenceOf(before, after);

        EXPECT_TRUE(first.running());
        EXPECT_TRUE(answers(folder));
        first.terminate();
        ASSERT_TRUE(first.child().waitForEnd());
        EXPECT_TRUE(first.child().endedNormallyWith(0)) << first.child().told();
    }
    static QStringList setAside(const QString& folder) {
        QStringList found;
        for (const auto& [path, what] : snapshotOf(folder))
            if (path.contains(QStringLiteral(".damaged-"))) found << path;
        return found;
    }

    ScopedRuntimeDir runtime;  // the copies' sockets
    PacedHttpPeer peer;
    QTemporaryDir work;  // start-up traces, the bus address that leads nowhere
};

TEST_F(SingleCopy, ASecondStartHandsOverAndLeavesTheFolderAsItWas) {
    const QString folder = dataDir.path();
    auto first = start(folder, QStringLiteral("first"));
    ASSERT_TRUE(first->waitIdle()) << first->child().told();
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("support/database.db"))));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("documents/tavik.gs"))));
    ASSERT_EQ(lockOwner(folder), first->pid());
    // One turn of its event loop after the last write of its start.
    ASSERT_TRUE(answers(folder));

    ASSERT_NO_FATAL_FAILURE(expectASecondStartToHandOver(*first, folder));
    // The lock goes with the first copy.
    EXPECT_FALSE(QFile::exists(lockFileOf(folder)));
    const QByteArray key = fileBytes(QDir(folder).filePath(QStringLiteral("support/secure_store.key")));
    const QByteArray prefs = fileBytes(QDir(folder).filePath(QStringLiteral("documents/tavik.gs")));
    ASSERT_FALSE(key.isEmpty());

    // The next start takes the folder and finds what the first copy left, setting nothing aside.
    auto next = start(folder, QStringLiteral("next"));
    ASSERT_TRUE(next->waitIdle()) << next->child().told();
    EXPECT_EQ(lockOwner(folder), next->pid());
    EXPECT_EQ(fileBytes(QDir(folder).filePath(QStringLiteral("support/secure_store.key"))), key);
    EXPECT_EQ(fileBytes(QDir(folder).filePath(QStringLiteral("documents/tavik.gs"))), prefs);
    EXPECT_EQ(setAside(folder), QStringList());
}

TEST_F(SingleCopy, AStartAfterAKilledCopyTakesTheFolderOver) {
    const QString folder = dataDir.path();
    auto first = start(folder, QStringLiteral("first"));
    ASSERT_TRUE(first->waitIdle()) << first->child().told();
    first->killHard();
    ASSERT_TRUE(first->child().waitForEnd());
    ASSERT_TRUE(QFile::exists(lockFileOf(folder))) << "kill -9 leaves the lock file behind";

    auto next = start(folder, QStringLiteral("next"));
    ASSERT_TRUE(next->waitReady()) << next->child().told();
    EXPECT_EQ(lockOwner(folder), next->pid());
    EXPECT_EQ(setAside(folder), QStringList());
    // It listens in the place of the dead copy: a later start hands over to it.
    auto later = start(folder, QStringLiteral("later"));
    ASSERT_TRUE(later->child().waitForEnd());
    EXPECT_TRUE(later->child().endedNormallyWith(0)) << later->child().told();
    EXPECT_TRUE(next->running());
}

TEST_F(SingleCopy, CopiesOnTwoFoldersRunSideBySide) {
    QTemporaryDir otherFolder;
    seed(otherFolder.path());
    auto one = start(dataDir.path(), QStringLiteral("one"));
    auto other = start(otherFolder.path(), QStringLiteral("other"));
    ASSERT_TRUE(one->waitReady()) << one->child().told();
    ASSERT_TRUE(other->waitReady()) << other->child().told();
    EXPECT_TRUE(one->running());
    EXPECT_TRUE(other->running());
    EXPECT_EQ(lockOwner(dataDir.path()), one->pid());
    EXPECT_EQ(lockOwner(otherFolder.path()), other->pid());
    EXPECT_TRUE(answers(dataDir.path()));
    EXPECT_TRUE(answers(otherFolder.path()));
}

// A copy started on a disk that takes no byte still holds its folder and answers later starts. With
// room back, a second start hands over and writes nothing; the first copy's writes, made once the disk
// had room, are what the next start finds.
TEST_F(SingleCopy, ACopyStartedOnAFullDiskHoldsTheFolder) {
    const QString folder = dataDir.path();
    const QString prefsFile = QDir(folder).filePath(QStringLiteral("documents/tavik.gs"));
    {  // a folder in use: an earlier run made its stores
        auto earlier = start(folder, QStringLiteral("earlier"));
        ASSERT_TRUE(earlier->waitIdle()) << earlier->child().told();
        earlier->terminate();
        ASSERT_TRUE(earlier->child().waitForEnd());
        ASSERT_TRUE(earlier->child().endedNormallyWith(0)) << earlier->child().told();
    }
    // Without its installation id, which the next start makes and stores: something only that start
    // can write.
    {
        QFile prefs(prefsFile);
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly | QIODevice::Truncate) && prefs.write("{}") == 2);
    }

    auto first = start(folder, QStringLiteral("first"), Disk::full);
    // It writes its preferences, which the disk refuses, and ends its start.
    ASSERT_TRUE(first->child().waitForLine("[LogA] 2: [Prefs] Could not write tavik.gs; retrying in 200 ms",
                                           QProcess::StandardError))
        << first->child().told();
    ASSERT_TRUE(first->child().waitForLine(kStartEnded, QProcess::StandardError)) << first->child().told();
    ASSERT_TRUE(answers(folder)) << "a copy on a full disk does not listen";
    ASSERT_EQ(fileBytes(prefsFile), "{}");

    ASSERT_TRUE(first->giveRoom());
    // Its preferences are written at the next try.
    ASSERT_TRUE(
        waitUntil([&] { return fileBytes(prefsFile).contains("installation_id"); }, WatchedChild::kLimitMs))
        << first->child().told();
    const QByteArray written = fileBytes(prefsFile);
    ASSERT_TRUE(answers(folder));  // one turn of its event loop after that write

    ASSERT_NO_FATAL_FAILURE(expectASecondStartToHandOver(*first, folder));
    EXPECT_EQ(fileBytes(prefsFile), written);

    auto next = start(folder, QStringLiteral("next"));
    ASSERT_TRUE(next->waitIdle()) << next->child().told();
    EXPECT_EQ(fileBytes(prefsFile), written);
    EXPECT_EQ(setAside(folder), QStringList());
}

// A start whose holder does not answer tells the user which data folder is in use: the one the user
// chose (TAVIK_DATA_DIR), not the stores' folder inside it.
TEST_F(SingleCopy, AStartTheHolderDoesNotAnswerNamesTheChosenFolder) {
    const QString folder = dataDir.path();
    // A copy that holds the folder and hangs: the flock on the stores' folder is what holds it.
    ASSERT_TRUE(QDir().mkpath(supportOf(folder)));
    const int hung =
        ::open(QFile::encodeName(supportOf(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(hung, 0);
    const auto release = qScopeGuard([hung] { ::close(hung); });
    ASSERT_EQ(::flock(hung, LOCK_EX | LOCK_NB), 0);

    auto later = start(folder, QStringLiteral("later"));

    ASSERT_TRUE(later->child().waitForLine(
        "[LogA] 2: [Instance] Another copy holds this data folder and did not answer",
        QProcess::StandardError))
        << later->child().told();
    EXPECT_TRUE(later->child().hasLine(QFile::encodeName(folder), QProcess::StandardError))
        << later->child().told();
}

}  // namespace
