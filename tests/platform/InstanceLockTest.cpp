#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <ostream>

#include "platform/InstanceLock.h"
#include "platform/TerminationSignal.h"
#include "testkit/ChildRole.h"
#include "testkit/FolderSnapshot.h"
#include "testkit/ScopedRuntimeDir.h"
#include "testkit/TestUtil.h"
#include "testkit/WatchedChild.h"

namespace {

using std::chrono::milliseconds;

// Another copy holding the folder, as a child process. "instance-holder" takes the lock as the program
// does and serves later starts until SIGTERM ends it cleanly; "instance-hung" takes it and then never
// turns its event loop again (a copy that hangs); "instance-old-build" holds the lock file without
// listening (a build from before the listener).
const ChildRole kHolder("instance-holder", [](const QString& folder) {
    InstanceLock lock(folder);
    if (lock.acquire() != InstanceLock::Outcome::held) {
        tellParent("refused");
        return 2;
    }
    QObject::connect(&lock, &InstanceLock::showRequested, [] { tellParent("asked to show"); });
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    tellParent("held");
    return QCoreApplication::exec();
});

// Holds on without turning the event loop until the test closes this child's input; the test's
// SIGTERM does not end it before that.
int holdWithoutTheEventLoop() {
    ::signal(SIGTERM, SIG_IGN);
    tellParent("held");
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0 || errno == EINTR) {
    }
    return 0;
}

const ChildRole kHung("instance-hung", [](const QString& folder) {
    InstanceLock lock(folder);
    if (lock.acquire() != InstanceLock::Outcome::held) return 2;
    return holdWithoutTheEventLoop();
});

const ChildRole kOldBuild("instance-old-build", [](const QString& folder) {
    QLockFile lock(InstanceLock(folder).lockFilePath());
    if (!lock.tryLock(0)) return 2;
    return holdWithoutTheEventLoop();
});

// A later start: finds the folder held, asks the holder to show its window and tells whether it
// answered.
const ChildRole kLaterStart("instance-later-start", [](const QString& folder) {
    InstanceLock lock(folder);
    if (lock.acquire() != InstanceLock::Outcome::heldElsewhere) return 2;
    tellParent(runTask(lock.askRunningCopyToShow(milliseconds(WatchedChild::kLimitMs))) ? "answered"
                                                                                        : "unanswered");
    return 0;
});

qint64 lockOwner(const QString& lockFile) {
    QFile f(lockFile);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
}

// Sets a file's modification time a day back: far beyond QLockFile's stale time.
bool ageByADay(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 24 * 3600;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

class InstanceLockTest : public ::testing::Test {
protected:
    ScopedRuntimeDir runtime;
    QTemporaryDir folder;

    // Starts `role` on the folder and waits until it holds the lock.
    void startHolder(WatchedChild& child, const char* role) {
        startChildRole(child.process, role, folder.path());
        ASSERT_TRUE(child.waitForLine("held")) << role << " took no lock: " << child.told();
    }
};

// A holder that lives keeps the folder, however old its lock file looks; one that was killed leaves a
// lock the next start takes over, and that start is the one later starts reach. A start refused
// writes nothing in the folder.
struct HolderCase {
    const char* name;
    bool killed;
    bool aged;
    friend void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }
};

class InstanceLockHolder : public InstanceLockTest, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(InstanceLockHolder, OnlyALiveHolderKeepsTheFolder) {
    const HolderCase c = GetParam();
    WatchedChild holder;
    startHolder(holder, "instance-holder");
    InstanceLock mine(folder.path());
    const QString lockFile = mine.lockFilePath();
    if (c.killed) {
        holder.process.kill();
        ASSERT_TRUE(holder.waitForEnd());
        ASSERT_TRUE(QFile::exists(lockFile)) << "a killed holder leaves its lock file";
        ASSERT_TRUE(QFile::exists(mine.serverName())) << "and its socket's name";
    }
    if (c.aged) ASSERT_TRUE(ageByADay(lockFile));
    const FolderSnapshot before = snapshotOf(folder.path());

    const InstanceLock::Outcome outcome = mine.acquire();

    if (!c.killed) {
        EXPECT_EQ(outcome, InstanceLock::Outcome::heldElsewhere);
        EXPECT_FALSE(mine.isHeld());
        const FolderSnapshot after = snapshotOf(folder.path());
        EXPECT_EQ(before, after) << differenceOf(before, after);
        // The holder's clean end gives the folder back.
        ::kill(static_cast<pid_t>(holder.process.processId()), SIGTERM);
        ASSERT_TRUE(holder.waitForEnd());
        EXPECT_TRUE(holder.endedNormallyWith(0)) << holder.told();
        EXPECT_FALSE(QFile::exists(lockFile));
        EXPECT_EQ(mine.acquire(), InstanceLock::Outcome::held);
        return;
    }
    ASSERT_EQ(outcome, InstanceLock::Outcome::held);
    EXPECT_EQ(lockOwner(lockFile), QCoreApplication::applicationPid());
    // The dead holder's socket name is cleared and taken: a later start reaches this copy.
    int asked = 0;
    QObject::connect(&mine, &InstanceLock::showRequested, [&asked] { ++asked; });
    WatchedChild later;
    startChildRole(later.process, "instance-later-start", folder.path());
    EXPECT_TRUE(later.waitForLine("answered")) << later.told();
    EXPECT_EQ(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(Holders, InstanceLockHolder,
                         ::testing::Values(HolderCase{"live", false, false},
                                           HolderCase{"liveOld", false, true},
                                           HolderCase{"killed", true, false},
                                           HolderCase{"killedOld", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A later start asks the holder to show its window: a holder that serves answers once it was asked;
// one that hangs, and one that does not listen, leave the question unanswered.
struct AskCase {
    const char* name;
    const char* holderRole;
    bool answered;
    int limitMs;  // the unanswered cases never answer, however long the wait
    friend void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }
};

class InstanceLockAsk : public InstanceLockTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(InstanceLockAsk, TheHolderAnswersOnlyWhenItServes) {
    const AskCase c = GetParam();
    WatchedChild holder;
    startHolder(holder, c.holderRole);
    InstanceLock mine(folder.path());
    ASSERT_EQ(mine.acquire(), InstanceLock::Outcome::heldElsewhere);

    const bool answered = runTask(mine.askRunningCopyToShow(milliseconds(c.limitMs)), WatchedChild::kLimitMs);

    EXPECT_EQ(answered, c.answered);
    if (c.answered) EXPECT_TRUE(holder.waitForLine("asked to show")) << holder.told();
}

INSTANTIATE_TEST_SUITE_P(Holders, InstanceLockAsk,
                         ::testing::Values(AskCase{"serving", "instance-holder", true,
                                                   WatchedChild::kLimitMs},
                                           AskCase{"hung", "instance-hung", false, 500},
                                           AskCase{"oldBuild", "instance-old-build", false, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
