#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>

#include "db/DocumentDb.h"
#include "testkit/KillChild.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

// Where the child dies: after the n-th time the database passes `step`. The file worker's steps of a
// compaction are "created" (the new file exists, only its meta line in it), "slice" (a slice of records
// written to it: the new file part way), "tail" (the lines written meanwhile appended), "synced" (the
// new file on the disk, not yet renamed), "renamed" (in the main file's place, the folder not yet
// synced) and "folder" (the folder synced, on the syncing thread); "between" is the UI thread between
// two slices of the record walk, while writes are in the air.
struct KillPoint {
    const char* step;
    int nth;
};

void PrintTo(const KillPoint& p, std::ostream* os) { *os << p.step << '#' << p.nth; }

// A child process writes records and reports each write it got acknowledged through a pipe; it kills
// itself (kill -9) at one point of a compaction. The parent then opens the files the child left:
// every acknowledged write must be there.
class KillDuringCompaction : public ::testing::TestWithParam<KillPoint> {
protected:
    QString path() const { return _dir.filePath(QStringLiteral("database.db")); }

    // Two writers on the event loop, so that one writes while the other waits for the compaction its
    // write started. Each key's values only grow; a line tells "store key value". They write until the
    // kill: how many writes a compaction spans depends on how long the disk takes to sync, so no count
    // of writes is sure to reach a point. A child still alive after a minute stops and ends, and
    // the test fails.
    [[noreturn]] void child(KillPoint at, int ackFd) {
        std::atomic<int> passed{0};
        const auto pass = [&passed, at](const char* step) {
            if (std::strcmp(step, at.step) == 0 && ++passed == at.nth) ::kill(::getpid(), SIGKILL);
        };
        DocumentDb db(path());
        DocumentDb::Slicing slicing;
        slicing.maxRecords = 3;
        slicing.workerStep = pass;
        slicing.betweenSlices = [&pass] { pass("between"); };
        db.setSlicing(slicing);
        runTask(db.init());
        int finished = 0;
        const QDeadlineTimer bound(60'000);
        const auto writer = [&](QString store, int keys) -> QCoro::Task<void> {
            for (int i = 0; !bound.hasExpired(); ++i) {
                const QString key = QStringLiteral("k%1").arg(i % keys);
                QCoro::Task<QString> writing = db.setData(store, Json{{"n", i}}, key);
                co_await std::move(writing);
                acknowledge(ackFd, store.toStdString(), key.toStdString(), i);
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
    const KillPoint killAt = GetParam();
    const ChildRun run = runChildUntilItDies([this, killAt](int ackFd) { child(killAt, ackFd); });
    ASSERT_TRUE(run.killed()) << "the child was to die at " << killAt.step << '#' << killAt.nth << " (status "
                              << run.status << ")";
    ASSERT_FALSE(run.acknowledged.empty());

    DocumentDb reopened(path());
    runTask(reopened.init());
    for (const auto& [where, n] : run.acknowledged) {
        const auto stored =
            runTask(reopened.doc(QString::fromStdString(where.first), QString::fromStdString(where.second)));
        ASSERT_TRUE(stored.has_value())
            << where.first << '/' << where.second << " at " << killAt.step << '#' << killAt.nth;
        // A later write may have reached the file without its acknowledgement; never an older one.
        EXPECT_GE(stored->value("n", -1), n)
            << where.first << '/' << where.second << " at " << killAt.step << '#' << killAt.nth;
    }
    EXPECT_FALSE(QFile::exists(_dir.filePath(QStringLiteral("~database.db"))));
}

// Every step of the first compaction, the steps of the second, and later ones, where the records of
// earlier compactions are copied from the file the last one made.
INSTANTIATE_TEST_SUITE_P(
    Steps, KillDuringCompaction,
    ::testing::Values(KillPoint{"created", 1}, KillPoint{"slice", 1}, KillPoint{"between", 1},
                      KillPoint{"slice", 2}, KillPoint{"tail", 1}, KillPoint{"synced", 1},
                      KillPoint{"renamed", 1}, KillPoint{"folder", 1}, KillPoint{"created", 2},
                      KillPoint{"between", 5}, KillPoint{"slice", 9}, KillPoint{"tail", 2},
                      KillPoint{"synced", 2}, KillPoint{"renamed", 2}, KillPoint{"folder", 2},
                      KillPoint{"created", 5}, KillPoint{"slice", 27}, KillPoint{"synced", 5},
                      KillPoint{"renamed", 6}, KillPoint{"folder", 7}, KillPoint{"between", 40},
                      KillPoint{"tail", 12}, KillPoint{"renamed", 15}, KillPoint{"folder", 20}));

}  // namespace
