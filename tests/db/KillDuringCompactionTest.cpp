#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoroTimer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "db/DocumentDb.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

// A child process writes records and reports each write it got acknowledged through a pipe; the
// file worker kills the whole process (kill -9) after its n-th step of a compaction. The parent then
// opens the files the child left: every acknowledged write must be there.
class KillDuringCompaction : public ::testing::TestWithParam<int> {
protected:
    QString path() const { return _dir.filePath(QStringLiteral("database.db")); }

    // Two writers on the event loop, so that one writes while the other waits for the compaction its
    // write started. Each key's values only grow; a line tells "store key value".
    [[noreturn]] void child(int killAt, int ackFd) {
        std::atomic<int> steps{0};
        DocumentDb db(path());
        DocumentDb::Slicing slicing;
        slicing.maxRecords = 3;
        slicing.workerStep = [&](const char*) {
            if (++steps == killAt) ::kill(::getpid(), SIGKILL);
        };
        db.setSlicing(slicing);
        runTask(db.init());
        int finished = 0;
        const auto writer = [&](QString store, int keys) -> QCoro::Task<void> {
            for (int i = 0; i < 5000; ++i) {  // until the kill, which comes much sooner
                const QString key = QStringLiteral("k%1").arg(i % keys);
                QCoro::Task<QString> writing = db.setData(store, Json{{"n", i}}, key);
                co_await std::move(writing);
                const std::string line =
                    store.toStdString() + ' ' + key.toStdString() + ' ' + std::to_string(i) + '\n';
                if (::write(ackFd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    std::_Exit(3);
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            }
            ++finished;
        };
        QCoro::Task<void> a = writer(QStringLiteral("s"), 7);
        QCoro::Task<void> b = writer(QStringLiteral("t"), 11);
        while (finished < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::_Exit(0);
    }

    QTemporaryDir _dir;
};

TEST_P(KillDuringCompaction, EveryAcknowledgedWriteIsFound) {
    const int killAt = GetParam();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        child(killAt, fds[1]);
    }
    ::close(fds[1]);
    std::string acks;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) {
            acks.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was to die at worker step " << killAt << " (status " << status << ")";

    std::map<std::pair<std::string, std::string>, int> acknowledged;
    size_t at = 0;
    while (true) {
        const size_t end = acks.find('\n', at);
        if (end == std::string::npos) break;  // a line cut by the kill was not acknowledged
        char store[8], key[8];
        int n = 0;
        ASSERT_EQ(std::sscanf(acks.c_str() + at, "%7s %7s %d", store, key, &n), 3);
        acknowledged[{store, key}] = n;
        at = end + 1;
    }
    ASSERT_FALSE(acknowledged.empty());

    DocumentDb reopened(path());
    runTask(reopened.init());
    for (const auto& [where, n] : acknowledged) {
        const auto stored =
            runTask(reopened.doc(QString::fromStdString(where.first), QString::fromStdString(where.second)));
        ASSERT_TRUE(stored.has_value()) << where.first << '/' << where.second << " at step " << killAt;
        // A later write may have reached the file without its acknowledgement; never an older one.
        EXPECT_GE(stored->value("n", -1), n) << where.first << '/' << where.second << " at step " << killAt;
    }
    EXPECT_FALSE(QFile::exists(_dir.filePath(QStringLiteral("~database.db"))));
}

// Every step of the first compactions, then moments spread over later ones.
INSTANTIATE_TEST_SUITE_P(WorkerSteps, KillDuringCompaction,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 29, 38,
                                           47, 63, 88, 109, 130, 150));

}  // namespace
