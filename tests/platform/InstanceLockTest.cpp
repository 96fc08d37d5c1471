#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/InstanceLock.h"
#include "platform/TerminationSignal.h"
#include "testkit/ChildRole.h"
#include "testkit/FileBytes.h"
#include "testkit/FolderSnapshot.h"
#include "testkit/ScopedRuntimeDir.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "testkit/WatchedChild.h"

namespace {

using std::chrono::milliseconds;

// Set for the children of a test whose file system takes no flock: they take the same seam.
constexpr const char* kNoFlockVariable = "TAVIK_TEST_NO_FLOCK";

void followTheFileSystem() {
    if (qEnvironmentVariableIsSet(kNoFlockVariable)) InstanceLock::setFlockErrorForTests(ENOLCK);
}

// Another copy holding the folder, as a child process. "instance-holder" takes the lock as the program
// does and serves later starts until SIGTERM ends it cleanly; "instance-hung" takes it and then never
// turns its event loop again (a copy that hangs); "instance-old-build" holds the lock file without
// listening (a build from before the listener, which held a QLockFile).
const ChildRole kHolder("instance-holder", [](const QString& folder) {
    followTheFileSystem();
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

// Takes the lock and serves, but ends the moment a later start asks, before it answers (a copy that
// crashes or quits just then): the kernel hangs up on the asker.
const ChildRole kEndsWhenAsked("instance-ends-when-asked", [](const QString& folder) {
    InstanceLock lock(folder);
    if (lock.acquire() != InstanceLock::Outcome::held) return 2;
    QObject::connect(&lock, &InstanceLock::showRequested, [] {
        tellParent("asked to show");
        std::_Exit(0);
    });
    tellParent("held");
    return QCoreApplication::exec();
});

// A later start: finds the folder held, asks the holder to show its window and tells whether it
// answered.
const ChildRole kLaterStart("instance-later-start", [](const QString& folder) {
    followTheFileSystem();
    InstanceLock lock(folder);
    if (lock.acquire() != InstanceLock::Outcome::heldElsewhere) {
        tellParent("not held");
        return 2;
    }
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

// A child on a disk that takes no byte: no file of it can grow (RLIMIT_FSIZE 0), and such a write fails
// as on a full disk instead of ending the child (SIGXFSZ ignored).
void onAFullDisk(QProcess& child) {
    child.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
    });
}

// A file system that takes no flock, for this process and the children it starts from now on.
class WithoutFlock {
public:
    explicit WithoutFlock(bool on) : _on(on) {
        if (!_on) return;
        qputenv(kNoFlockVariable, "1");
        InstanceLock::setFlockErrorForTests(ENOLCK);
    }
    ~WithoutFlock() {
        if (!_on) return;
        qunsetenv(kNoFlockVariable);
        InstanceLock::setFlockErrorForTests(0);
    }
    WithoutFlock(const WithoutFlock&) = delete;
    WithoutFlock& operator=(const WithoutFlock&) = delete;

private:
    bool _on;
};

class InstanceLockTest : public ::testing::Test {
protected:
    ScopedRuntimeDir runtime;
    QTemporaryDir folder;

    // Starts `role` on `on` (the test's folder by default) and waits until it holds the lock.
    void startHolder(WatchedChild& child, const char* role, const QString& on = {}) {
        startChildRole(child.process, role, on.isEmpty() ? folder.path() : on);
        ASSERT_TRUE(child.waitForLine("held")) << role << " took no lock: " << child.told();
    }
    // A later start on the folder reaches this copy, which is asked once to show its window.
    void expectLaterStartsReach(InstanceLock& mine) {
        int asked = 0;
        QObject::connect(&mine, &InstanceLock::showRequested, [&asked] { ++asked; });
        WatchedChild later;
        startChildRole(later.process, "instance-later-start", folder.path());
        EXPECT_TRUE(later.waitForLine("answered")) << later.told();
        EXPECT_EQ(asked, 1);
    }
};

// A holder that lives keeps the folder, however old its lock file looks, also when it started on a
// full disk or on a file system without flock; one that was killed leaves a lock the next start takes
// over, and that start is the one later starts reach. A start refused writes nothing in the folder.
struct HolderCase {
    const char* name;
    bool killed;
    bool aged;
    bool fullDisk;  // the holder started on a disk that takes no byte
    bool flock;     // the file system takes flock
    friend void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }
};

class InstanceLockHolder : public InstanceLockTest, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(InstanceLockHolder, OnlyALiveHolderKeepsTheFolder) {
    const HolderCase c = GetParam();
    const WithoutFlock fileSystem(!c.flock);
    WatchedChild holder;
    if (c.fullDisk) onAFullDisk(holder.process);
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, "instance-holder"));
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
        const qint64 pid = holder.process.processId();
        ASSERT_GT(pid, 0);
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        ASSERT_TRUE(holder.waitForEnd());
        EXPECT_TRUE(holder.endedNormallyWith(0)) << holder.told();
        EXPECT_FALSE(QFile::exists(lockFile));
        EXPECT_EQ(mine.acquire(), InstanceLock::Outcome::held);
        return;
    }
    ASSERT_EQ(outcome, InstanceLock::Outcome::held);
    EXPECT_EQ(lockOwner(lockFile), QCoreApplication::applicationPid());
    // The dead holder's socket name is cleared and taken: a later start reaches this copy.
    expectLaterStartsReach(mine);
}

INSTANTIATE_TEST_SUITE_P(Holders, InstanceLockHolder,
                         ::testing::Values(HolderCase{"live", false, false, false, true},
                                           HolderCase{"liveOld", false, true, false, true},
                                           HolderCase{"killed", true, false, false, true},
                                           HolderCase{"killedOld", true, true, false, true},
                                           HolderCase{"liveOnAFullDisk", false, false, true, true},
                                           HolderCase{"killedOnAFullDisk", true, false, true, true},
                                           HolderCase{"liveWithoutFlock", false, false, false, false},
                                           HolderCase{"liveOldWithoutFlock", false, true, false, false},
                                           HolderCase{"killedWithoutFlock", true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock file that no running copy holds is taken over at once, whatever it holds, with or without
// flock; the start that took it is the one later starts reach.
enum class Left {
    copiedWithItsFolder,   // the lock of a folder whose copy runs, copied along with the folder
    namingAnotherProgram,  // a live process that runs another program
    garbage,
    empty,
    olderBuildKilled,   // an older build's QLockFile, its owner killed
    beforeTheLastBoot,  // a live copy of this program, named by the lines of an earlier boot
};

struct TakeOverCase {
    const char* name;
    Left left;
    bool flock;  // the file system takes flock
    friend void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }
};

// QLockFile's lines, naming `pid` as running this program on this machine.
QByteArray linesNaming(qint64 pid, const QByteArray& bootId) {
    return QByteArray::number(pid) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + bootId + '\n';
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class InstanceLockTakeOver : public InstanceLockTest, public ::testing::WithParamInterface<TakeOverCase> {
protected:
    QTemporaryDir otherFolder;
    WatchedChild otherCopy;  // a live copy of this program on the other folder
    QProcess otherProgram;

    ~InstanceLockTakeOver() override {
        otherProgram.kill();
        otherProgram.waitForFinished();
    }

    // Leaves the folder's lock file as `left` describes, with no running copy holding the folder.
    void leave(Left left, const QString& lockFile) {
        switch (left) {
            case Left::copiedWithItsFolder:
                ASSERT_NO_FATAL_FAILURE(startHolder(otherCopy, "instance-holder", otherFolder.path()));
                ASSERT_TRUE(QFile::copy(InstanceLock(otherFolder.path()).lockFilePath(), lockFile));
                ASSERT_EQ(lockOwner(lockFile), otherCopy.process.processId());
                return;
            case Left::namingAnotherProgram:
                otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
                ASSERT_TRUE(otherProgram.waitForStarted());
                ASSERT_TRUE(
                    writeFile(lockFile, linesNaming(otherProgram.processId(), QSysInfo::bootUniqueId())));
                return;
            case Left::garbage:
                ASSERT_TRUE(
                    writeFile(lockFile, QByteArray::fromHex("7f454c4602010100ff") + "\n\n-1\nnot a lock\n"));
                return;
            case Left::empty:
                ASSERT_TRUE(writeFile(lockFile, {}));
                return;
            case Left::olderBuildKilled: {
                WatchedChild old;
                ASSERT_NO_FATAL_FAILURE(startHolder(old, "instance-old-build"));
                const qint64 pid = old.process.processId();
                old.process.kill();
                ASSERT_TRUE(old.waitForEnd());
                ASSERT_EQ(lockOwner(lockFile), pid);
                return;
            }
            case Left::beforeTheLastBoot:
                ASSERT_NO_FATAL_FAILURE(startHolder(otherCopy, "instance-holder", otherFolder.path()));
                ASSERT_TRUE(writeFile(lockFile, linesNaming(otherCopy.process.processId(), "another boot")));
                return;
        }
    }
};

TEST_P(InstanceLockTakeOver, ALockNoRunningCopyHoldsIsTakenAtOnce) {
    const TakeOverCase c = GetParam();
    InstanceLock mine(folder.path());
    const QString lockFile = mine.lockFilePath();
    const WithoutFlock fileSystem(!c.flock);
    ASSERT_NO_FATAL_FAILURE(leave(c.left, lockFile));

    ASSERT_EQ(mine.acquire(), InstanceLock::Outcome::held);

    EXPECT_EQ(lockOwner(lockFile), QCoreApplication::applicationPid());
    expectLaterStartsReach(mine);
}

INSTANTIATE_TEST_SUITE_P(
    Left, InstanceLockTakeOver,
    ::testing::Values(TakeOverCase{"copiedWithItsFolder", Left::copiedWithItsFolder, true},
                      TakeOverCase{"namingAnotherProgram", Left::namingAnotherProgram, true},
                      TakeOverCase{"garbage", Left::garbage, true}, TakeOverCase{"empty", Left::empty, true},
                      TakeOverCase{"olderBuildKilled", Left::olderBuildKilled, true},
                      TakeOverCase{"namingAnotherProgramWithoutFlock", Left::namingAnotherProgram, false},
                      TakeOverCase{"garbageWithoutFlock", Left::garbage, false},
                      TakeOverCase{"emptyWithoutFlock", Left::empty, false},
                      TakeOverCase{"olderBuildKilledWithoutFlock", Left::olderBuildKilled, false},
                      TakeOverCase{"beforeTheLastBootWithoutFlock", Left::beforeTheLastBoot, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A "tavik.lock" that is a symbolic link, to a file of the user's or to none: no file is written or
// made through it. The link alone goes, the file it names stays byte for byte as it was (or missing),
// and the start holds the folder with a lock file of its own that names it, with or without flock; a
// later start finds the folder held and reaches this copy. Nothing of the user's changes when this
// copy ends either.
struct LinkCase {
    const char* name;
    bool targetExists;
    bool flock;  // the file system takes flock
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class InstanceLockLink : public InstanceLockTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(InstanceLockLink, NoFileIsWrittenOrMadeThroughALink) {
    const LinkCase c = GetParam();
    const WithoutFlock fileSystem(!c.flock);
    QTemporaryDir usersFolder;
    const QString target = QDir(usersFolder.path()).filePath(QStringLiteral("notes.txt"));
    if (c.targetExists) ASSERT_TRUE(writeFile(target, "The user's own notes.\nNot a lock.\n"));
    const FolderSnapshot before = snapshotOf(usersFolder.path());
    LogA::clearForTests();
    {
        InstanceLock mine(folder.path());
        const QString lockFile = mine.lockFilePath();
        ASSERT_TRUE(QFile::link(target, lockFile));

        ASSERT_EQ(mine.acquire(), InstanceLock::Outcome::held);
        EXPECT_TRUE(loggedAt(LogLevel::Warning, QStringLiteral("the link was removed")));

        const FolderSnapshot held = snapshotOf(usersFolder.path());
        EXPECT_TRUE(before == held) << differenceOf(before, held);
        EXPECT_FALSE(QFileInfo(lockFile).isSymLink());
        EXPECT_EQ(lockOwner(lockFile), QCoreApplication::applicationPid());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("tavik.lock")});
        expectLaterStartsReach(mine);
    }
    const FolderSnapshot after = snapshotOf(usersFolder.path());
    EXPECT_TRUE(before == after) << differenceOf(before, after);
}

// Every row fails on the old code, which opened the lock file through the link: it cut the user's
// file to the lock's lines, or made the missing file, and left the link in place.
INSTANTIATE_TEST_SUITE_P(Links, InstanceLockLink,
                         ::testing::Values(LinkCase{"toAFileOfTheUsers", true, true},
                                           LinkCase{"toAMissingFile", false, true},
                                           LinkCase{"toAFileOfTheUsersWithoutFlock", true, false},
                                           LinkCase{"toAMissingFileWithoutFlock", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A later start asks the holder to show its window: a holder that serves answers once it was asked;
// one that hangs, one that does not listen, and no copy at all leave the question unanswered. Asked
// once (whether a copy runs is not known), a start that finds nothing listening does not wait for one.
struct AskCase {
    const char* name;
    const char* holderRole;  // none: no copy runs
    InstanceLock::Reach reach;
    bool asked;  // the holder reads the question
    bool answered;
    int limitMs;  // the unanswered cases never answer, however long the wait
    friend void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }
};

class InstanceLockAsk : public InstanceLockTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(InstanceLockAsk, TheHolderAnswersOnlyWhenItServes) {
    const AskCase c = GetParam();
    WatchedChild holder;
    if (c.holderRole) ASSERT_NO_FATAL_FAILURE(startHolder(holder, c.holderRole));
    InstanceLock asking(folder.path());
    if (c.holderRole) ASSERT_EQ(asking.acquire(), InstanceLock::Outcome::heldElsewhere);

    const bool answered =
        runTask(asking.askRunningCopyToShow(milliseconds(c.limitMs), c.reach), WatchedChild::kLimitMs);

    EXPECT_EQ(answered, c.answered);
    if (c.asked) EXPECT_TRUE(holder.waitForLine("asked to show")) << holder.told();
}

// Longer than the test waits for any answer.
constexpr int kForEver = 10 * WatchedChild::kLimitMs;
using Reach = InstanceLock::Reach;

INSTANTIATE_TEST_SUITE_P(
    Holders, InstanceLockAsk,
    ::testing::Values(
        AskCase{"serving", "instance-holder", Reach::untilListening, true, true, WatchedChild::kLimitMs},
        AskCase{"hung", "instance-hung", Reach::untilListening, false, false, 500},
        AskCase{"oldBuild", "instance-old-build", Reach::untilListening, false, false, 500},
        AskCase{"servingAskedOnce", "instance-holder", Reach::once, true, true, WatchedChild::kLimitMs},
        AskCase{"noneAskedOnce", nullptr, Reach::once, false, false, kForEver},
        // The holder hangs up: the asker learns at once that no answer comes, not at its limit.
        AskCase{"endsWhenAsked", "instance-ends-when-asked", Reach::untilListening, true, false, kForEver}),
    [](const auto& info) { return std::string(info.param.name); });

// Callers in a listener's queue, as raw sockets; closed at the end.
class QueuedCallers {
public:
    QueuedCallers() = default;
    ~QueuedCallers() {
        for (const int fd : _fds) ::close(fd);
    }
    QueuedCallers(const QueuedCallers&) = delete;
    QueuedCallers& operator=(const QueuedCallers&) = delete;

    // Calls `socketPath` until its listener's queue takes no more (a listener that takes none from it);
    // true once a call was refused for a full queue.
    bool fill(const QString& socketPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
        std::memcpy(address.sun_path, path.constData(), path.size());
        while (_fds.size() < 100000) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) return false;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                _fds.push_back(fd);
                continue;
            }
            const int error = errno;
            ::close(fd);
            return error == EAGAIN;
        }
        return false;
    }

private:
    std::vector<int> _fds;
};

// A hung holder whose queue of callers is full keeps a later start's socket connecting. When that
// holder ends, the try fails: a start that asks once learns it then, not at the end of its limit.
TEST_F(InstanceLockTest, AConnectingTryThatFailsEndsTheWait) {
    WatchedChild holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, "instance-hung"));
    InstanceLock asking(folder.path());
    QueuedCallers callers;
    ASSERT_TRUE(callers.fill(asking.serverName()));

    QCoro::Task<bool> task =
        asking.askRunningCopyToShow(milliseconds(10 * WatchedChild::kLimitMs), InstanceLock::Reach::once);
    ASSERT_FALSE(task.isReady()) << "the try waits in the holder's queue";
    holder.process.closeWriteChannel();  // the holder ends cleanly
    ASSERT_TRUE(holder.waitForEnd());

    EXPECT_FALSE(runTask(std::move(task), WatchedChild::kLimitMs));
}

// A live older build (a QLockFile on "tavik.lock") holds the folder; a start leaves it as it was.
TEST_F(InstanceLockTest, ALiveOlderBuildKeepsTheFolder) {
    WatchedChild old;
    ASSERT_NO_FATAL_FAILURE(startHolder(old, "instance-old-build"));
    const FolderSnapshot before = snapshotOf(folder.path());
    InstanceLock mine(folder.path());

    EXPECT_EQ(mine.acquire(), InstanceLock::Outcome::heldElsewhere);

    const FolderSnapshot after = snapshotOf(folder.path());
    EXPECT_EQ(before, after) << differenceOf(before, after);
}

// Where nothing can be locked (here: no flock, and the lock file's name taken by a folder), the start
// is told so, and still reaches a copy that holds the folder and listens.
TEST_F(InstanceLockTest, AStartThatCanLockNothingReachesTheRunningCopy) {
    InstanceLock mine(folder.path());
    ASSERT_TRUE(QDir().mkdir(mine.lockFilePath()));
    WatchedChild holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, "instance-holder"));
    const WithoutFlock fileSystem(true);  // from here on: the holder took its lock before

    const InstanceLock::Outcome outcome = mine.acquire();
    const bool answered =
        runTask(mine.askRunningCopyToShow(InstanceLock::kAnswerLimit, Reach::once), WatchedChild::kLimitMs);

    EXPECT_EQ(outcome, InstanceLock::Outcome::unavailable);
    EXPECT_FALSE(mine.isHeld());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(holder.waitForLine("asked to show")) << holder.told();
}

}  // namespace
