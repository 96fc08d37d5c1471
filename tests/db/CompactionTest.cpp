#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "db/DocumentDb.h"
#include "testkit/FileBytes.h"
#include "testkit/TestClock.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

const QByteArray kMeta = R"({"version":1,"tavikdb":1})";

QByteArray live(int key, int n) {
    return R"({"key":"k)" + QByteArray::number(key) + R"(","store":"s","value":{"n":)" +
           QByteArray::number(n) + "}}";
}

class CompactionFixture {
protected:
    QString path() const { return _dir.filePath("database.db"); }
    QString tempPath() const { return _dir.filePath("~database.db"); }

    static void writeFile(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    int lineCount() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : -1;
    }
    // The meta line, one line for each of `records` keys, then `obsolete` lines that replace the first
    // keys again (each makes one earlier line obsolete).
    static QByteArray fileWith(int records, int obsolete) {
        QByteArray text = kMeta + '\n';
        for (int i = 0; i < records; ++i) text += live(i, 0) + '\n';
        for (int i = 0; i < obsolete; ++i) text += live(i, 1) + '\n';
        return text;
    }
    std::unique_ptr<DocumentDb> open() {
        auto db = std::make_unique<DocumentDb>(path());
        runTask(db->init());
        return db;
    }
    static size_t count(DocumentDb& db) { return runTask(db.query("s")).size(); }

    QTemporaryDir _dir;
};

struct OpenCase {
    int lines;     // in the file, the meta line included
    int obsolete;  // of them
    bool compacts;
};

class CompactionAtOpen : public CompactionFixture, public ::testing::TestWithParam<OpenCase> {};

// Each line of the file counts once: a file is compacted at open when more than five of its lines,
// and more than a fifth of them, are obsolete.
TEST_P(CompactionAtOpen, FollowsTheObsoleteLineThresholds) {
    const OpenCase c = GetParam();
    const int records = c.lines - 1 - c.obsolete;
    writeFile(path(), fileWith(records, c.obsolete));
    auto db = open();
    EXPECT_EQ(lineCount(), c.compacts ? 1 + records : c.lines);
    EXPECT_EQ(count(*db), static_cast<size_t>(records));
    EXPECT_EQ(runTask(db->query("s", FilterData{{"n", 1}})).size(), static_cast<size_t>(c.obsolete));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, CompactionAtOpen,
                         ::testing::Values(OpenCase{30, 7, true}, OpenCase{30, 6, false},
                                           OpenCase{34, 7, true}, OpenCase{35, 7, false},
                                           OpenCase{13, 6, true}, OpenCase{12, 5, false}));

// After opening, a write counts its own line once as well: 7 of 30 obsolete compacts on the write
// that makes the seventh.
class CompactionAfterOpen : public CompactionFixture, public ::testing::Test {};

TEST_F(CompactionAfterOpen, WritesCountFromTheOpenedLines) {
    writeFile(path(), fileWith(23, 6));  // 30 lines, 6 obsolete: kept at open
    auto db = open();
    ASSERT_EQ(lineCount(), 30);
    runTask(db->setData("s", Json{{"n", 1}}, QStringLiteral("k6")));  // 31 lines, 7 obsolete: 35 > 31
    EXPECT_EQ(lineCount(), 24);
}

struct CrashCase {
    const char* name;
    QByteArray temp;  // what the interrupted compaction left under the temporary name
};

class PowerLossDuringCompaction : public CompactionFixture, public ::testing::TestWithParam<CrashCase> {};

// The main file is only ever replaced by a whole new file in one rename, so a stop at any step before
// the rename leaves the main file with every acknowledged record, and the next open drops the rest.
TEST_P(PowerLossDuringCompaction, OpensWithEveryAcknowledgedRecord) {
    {
        auto db = open();
        for (int i = 0; i < 20; ++i) runTask(db->setData("s", Json{{"n", i}}, QStringLiteral("k%1").arg(i)));
    }
    writeFile(tempPath(), GetParam().temp);
    auto db = open();
    EXPECT_EQ(count(*db), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(runTask(db->doc("s", QStringLiteral("k%1").arg(i))), (Json{{"n", i}})) << i;
    EXPECT_FALSE(QFile::exists(tempPath()));
    // Later writes and compactions work on.
    for (int i = 0; i < 10; ++i) runTask(db->setData("s", Json{{"n", -1}}, QStringLiteral("k%1").arg(i)));
    auto again = open();
    EXPECT_EQ(runTask(again->query("s", FilterData{{"n", -1}})).size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PowerLossDuringCompaction,
    ::testing::Values(CrashCase{"created", QByteArray()}, CrashCase{"metaOnly", kMeta + '\n'},
                      CrashCase{"cutInALine", kMeta + '\n' + live(0, 0) + '\n' + live(1, 0).left(12)},
                      CrashCase{"writtenNotRenamed", kMeta + '\n' + live(0, 0) + '\n' + live(1, 0) + '\n'}),
    [](const auto& info) { return std::string(info.param.name); });

// Sliced work: every slice boundary is a moment where the program may die and where other writes
// come in. A copy of the files at each such moment must open with exactly the records that memory
// held then, and writes made between slices must be in the compacted file.
class SlicedCompaction : public CompactionFixture, public ::testing::Test {
protected:
    // Every record of the two stores, as memory holds them now.
    static std::vector<Json> everything(DocumentDb& db) {
        std::vector<Json> all = runTask(db.query("s"));
        for (Json& j : runTask(db.query("t"))) all.push_back(std::move(j));
        return all;
    }
    // The files as a power loss would leave them now, opened by a fresh database.
    std::vector<Json> reopenCopy(int moment) {
        const QString dir = _copies.filePath(QString::number(moment));
        QDir().mkpath(dir);
        for (const QString& name : {QStringLiteral("database.db"), QStringLiteral("~database.db")})
            if (QFile::exists(_dir.filePath(name))) QFile::copy(_dir.filePath(name), dir + '/' + name);
        DocumentDb copy(dir + QStringLiteral("/database.db"));
        copy.openNow();
        return everything(copy);
    }
    // The bytes the main file takes once compacted: a copy of it, opened and compacted with room.
    int64_t compactedCopySize() {
        const QString copy = _copies.filePath(QStringLiteral("measured.db"));
        QFile::remove(copy);
        if (!QFile::copy(path(), copy)) return -1;
        DocumentDb db(copy);
        db.openNow();
        db.compactNow();
        return fileBytes(copy).size();
    }
    // A database on a disk without room for a compaction's copy, which counts the compactions that
    // begin and those renamed into place.
    struct WithoutRoom {
        std::atomic<int> tried{0};
        std::atomic<int> renamed{0};
        DocumentDb::Slicing slicing;
        std::unique_ptr<DocumentDb> db;

        // The room the disk has for a compaction's copy from now on.
        void giveRoom(int64_t room) {
            slicing.compactionRoom = room;
            db->setSlicing(slicing);
        }
    };
    // Opens a fresh file for `w` and stores `records` in store "s" with one write call; `reopened`: then
    // opens the file again, so that the records are read from it.
    void startWithoutRoom(WithoutRoom& w, const std::vector<std::pair<QString, Json>>& records,
                          bool reopened) {
        QFile::remove(path());
        w.slicing.compactionRoom = 0;
        w.slicing.workerStep = [&w](const char* step) {
            if (std::strcmp(step, "created") == 0) ++w.tried;
            if (std::strcmp(step, "renamed") == 0) ++w.renamed;
        };
        const auto openIt = [&] {
            w.db.reset();
            w.db = std::make_unique<DocumentDb>(path());
            w.db->setSlicing(w.slicing);
            runTask(w.db->init());
        };
        openIt();
        std::vector<QCoro::Task<QString>> writes;
        writes.reserve(records.size());
        for (const auto& [key, value] : records) writes.push_back(w.db->setData("s", value, key));
        for (QCoro::Task<QString>& write : writes) runTask(std::move(write));
        if (reopened) openIt();
    }

    QTemporaryDir _copies;
};

TEST_F(SlicedCompaction, EverySliceBoundaryLeavesFilesThatOpenWithTheSameRecords) {
    QByteArray text = fileWith(15, 5);  // 21 lines, 5 obsolete: kept at open
    for (int i = 0; i < 3; ++i)
        text += R"({"key":"u)" + QByteArray::number(i) + R"(","store":"t","value":{"u":1}})" + '\n';
    writeFile(path(), text);
    auto db = open();
    ASSERT_EQ(lineCount(), 24);

    int moment = 0;
    int boundaries = 0;
    int appended = 1;  // lines, the write that starts the compaction included
    std::vector<std::pair<int, std::vector<Json>>> checks;
    DocumentDb::Slicing slicing;
    slicing.maxRecords = 2;
    slicing.betweenSlices = [&] {
        ++moment;
        checks.emplace_back(moment, everything(*db));
        EXPECT_EQ(reopenCopy(moment), checks.back().second) << "before the write at boundary " << moment;
        // Writes between slices: replace records on both sides of the slice position, add one, delete one.
        runTask(db->setData("s", Json{{"n", 100 + moment}}, QStringLiteral("k%1").arg((moment * 7) % 15)));
        runTask(db->setData("s", Json{{"n", -moment}}, QStringLiteral("new%1").arg(moment)));
        appended += 2;
        if (++boundaries == 3) {
            appended += static_cast<int>(runTask(db->query("t")).size());
            runTask(db->deleteKeyRange("t", "u", "v"));
        }
        ++moment;
        checks.emplace_back(moment, everything(*db));
        EXPECT_EQ(reopenCopy(moment), checks.back().second) << "after the write at boundary " << moment;
    };
    db->setSlicing(slicing);
    // The next write makes the sixth obsolete line of 25 and runs the compaction in slices.
    runTask(db->setData("s", Json{{"n", 7}}, QStringLiteral("k0")));
    EXPECT_GT(moment, 16);  // 18 records and those added meanwhile in slices of 2, two moments each
    const std::vector<Json> final = everything(*db);
    EXPECT_EQ(reopenCopy(++moment), final);
    EXPECT_FALSE(QFile::exists(tempPath()));
    // Compacted: the obsolete lines of the old file are gone; the lines written meanwhile follow the
    // records in the new file.
    EXPECT_LE(lineCount(), 1 + static_cast<int>(final.size()) + appended);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray compacted = file.readAll();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(compacted.contains(live(i, 0))) << i;
    EXPECT_TRUE(runTask(db->query("t")).empty());
    auto reopened = open();
    EXPECT_EQ(everything(*reopened), final);
}

// A deletion leaves the record's earlier lines in the file until a compaction that a few deletions do
// not make due; a scrub takes them out at once, also while a compaction that copied the record's line
// before its deletion is running, and keeps every other record.
TEST_F(SlicedCompaction, AScrubLeavesNoByteOfADeletedRecord) {
    for (const bool duringACompaction : {false, true}) {
        SCOPED_TRACE(duringACompaction ? "during a compaction" : "alone");
        writeFile(path(), fileWith(10, 0));
        auto db = open();
        runTask(db->setData("s", Json{{"pw", "secret-pw-5"}}, QStringLiteral("a")));
        bool scrubbed = false;
        const auto scrub = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> scrubbing = db->scrubDeleted();
            co_await std::move(scrubbing);
            scrubbed = true;
        };
        if (!duringACompaction) {
            runTask(db->deleteKeyRange("s", "a", "b"));
            ASSERT_TRUE(fileBytes(path()).contains("secret-pw-5"));  // the deletion alone leaves them
            runTask(scrub());
        } else {
            // The compaction's first slice copies the record ("a" comes first); the deletion and the
            // scrub come between its slices.
            DocumentDb::Slicing slicing;
            slicing.maxRecords = 2;
            bool deleted = false;
            slicing.betweenSlices = [&] {
                if (std::exchange(deleted, true)) return;
                runTask(db->deleteKeyRange("s", "a", "b"));
                spawn(scrub());
            };
            db->setSlicing(slicing);
            runTask(db->compact());
            ASSERT_TRUE(deleted);
            ASSERT_TRUE(waitUntil([&] { return scrubbed; }));
        }
        EXPECT_FALSE(fileBytes(path()).contains("secret-pw-5"));
        db.reset();
        auto reopened = open();
        EXPECT_EQ(count(*reopened), 10u);
        EXPECT_FALSE(runTask(reopened->doc("s", QStringLiteral("a"))));
        EXPECT_FALSE(fileBytes(path()).contains("secret-pw-5"));
    }
}

// A scrub that the database's end stops, in a compaction of its own or in one it waits for, fails:
// the deleted record's lines are still in the file, and nothing may take them for gone.
TEST_F(SlicedCompaction, AScrubThatTheDatabasesEndStopsFails) {
    for (const bool waitsForAnother : {false, true}) {
        SCOPED_TRACE(waitsForAnother ? "waiting for a running compaction" : "in its own compaction");
        writeFile(path(), fileWith(10, 0));
        auto db = open();
        runTask(db->setData("s", Json{{"pw", "secret-pw-5"}}, QStringLiteral("a")));
        runTask(db->deleteKeyRange("s", "a", "b"));
        DocumentDb::Slicing slicing;
        slicing.maxRecords = 2;
        bool ended = false;
        slicing.betweenSlices = [&] {
            if (!std::exchange(ended, true)) db->onShutdown();
        };
        db->setSlicing(slicing);
        std::optional<bool> failed;
        const auto scrub = [&]() -> QCoro::Task<void> {
            try {
                QCoro::Task<void> scrubbing = db->scrubDeleted();
                co_await std::move(scrubbing);
                failed = false;
            } catch (const DbError&) {
                failed = true;
            }
        };
        if (waitsForAnother) spawn(db->compact());
        QCoro::Task<void> scrubbing = scrub();
        ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
        EXPECT_TRUE(ended);
        EXPECT_TRUE(*failed);
        EXPECT_TRUE(fileBytes(path()).contains("secret-pw-5"));
    }
}

// A compaction that the disk has no room for fails and leaves the disk as it found it: the main file
// with every record and no file of its own, wherever the room ran out (creating its file, part way
// through the records, or in the lines written meanwhile), in slices or in one go. A later compaction
// with room compacts.
TEST_F(SlicedCompaction, ACompactionThatRunsOutOfRoomLeavesNoFileBehind) {
    const QByteArray text = fileWith(30, 6);  // 37 lines, 6 obsolete: kept at open
    // What the compacted file takes: a copy compacted with room.
    writeFile(path(), text);
    {
        DocumentDb copy(path());
        copy.openNow();
        copy.compactNow();
    }
    const int64_t compacted = fileBytes(path()).size();
    ASSERT_LT(compacted, text.size());

    struct Case {
        const char* name;
        int64_t room;
        bool sliced;
        bool writesMeanwhile;
    };
    const Case cases[] = {
        {"no byte, in one go", 0, false, false},
        {"no byte, in slices", 0, true, false},
        {"half the records, in one go", compacted / 2, false, false},
        {"half the records, in slices", compacted / 2, true, false},
        {"the records but not the lines written meanwhile", compacted, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(), text);
        auto db = open();
        DocumentDb::Slicing slicing;
        slicing.compactionRoom = c.room;
        if (c.sliced) slicing.maxRecords = 4;
        bool wrote = false;
        if (c.writesMeanwhile)
            slicing.betweenSlices = [&] {
                if (!std::exchange(wrote, true))
                    runTask(db->setData("s", Json{{"n", 9}}, QStringLiteral("k7")));
            };
        db->setSlicing(slicing);
        if (c.sliced)
            EXPECT_THROW(runTask(db->compact()), DbError);
        else
            EXPECT_THROW(db->compactNow(), DbError);
        EXPECT_EQ(wrote, c.writesMeanwhile);
        EXPECT_FALSE(QFile::exists(tempPath()));
        const QByteArray after = fileBytes(path());
        EXPECT_TRUE(after.startsWith(text));
        EXPECT_EQ(after.count('\n'), 37 + (c.writesMeanwhile ? 1 : 0));
        EXPECT_EQ(runTask(open()->query("s")), runTask(db->query("s")));

        db->setSlicing({});
        db->compactNow();
        EXPECT_FALSE(QFile::exists(tempPath()));
        EXPECT_EQ(lineCount(), 31);
    }
}

// A write has succeeded once its lines are in the file, whatever the compaction it makes due does. On a
// disk without room for the compacted copy (none at all, or part of it) each kind of write completes,
// holds after reopening, and leaves no part-written file; a file due for a compaction opens there too.
// The compaction runs once the disk has room again, when the pause after the failure is over.
TEST_F(SlicedCompaction, AWriteWhoseCompactionCannotRunSucceeds) {
    enum class Kind { set, merge, deleteDocs, deleteKeyRange, open };
    struct Case {
        const char* name;
        Kind kind;
        int64_t room;
        bool sliced;
    };
    const Case cases[] = {
        {"a write, no byte", Kind::set, 0, false},
        {"a write in slices, room for part of the records", Kind::set, 200, true},
        {"a merged write, room for part of the records", Kind::merge, 200, false},
        {"a deletion by filter, no byte", Kind::deleteDocs, 0, true},
        {"a deletion of a key range, room for part of the records", Kind::deleteKeyRange, 200, false},
        {"an opening, no byte", Kind::open, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeldClock held;  // the pause runs on the test's clock
        // 30 lines, 6 obsolete: the next write that replaces or deletes makes a compaction due. The
        // opening's file has one obsolete line more, which makes it due at once.
        writeFile(path(), c.kind == Kind::open ? fileWith(22, 7) : fileWith(23, 6));
        const QByteArray before = fileBytes(path());
        DocumentDb::Slicing full;
        full.compactionRoom = c.room;
        if (c.sliced) full.maxRecords = 4;
        std::atomic<int> tried{0};
        full.workerStep = [&tried](const char* step) {
            if (std::strcmp(step, "created") == 0) ++tried;
        };
        auto db = std::make_unique<DocumentDb>(path());
        db->setSlicing(full);
        runTask(db->init());
        switch (c.kind) {
            case Kind::set:
                EXPECT_EQ(runTask(db->setData("s", Json{{"n", 7}}, QStringLiteral("k6"))),
                          QStringLiteral("k6"));
                break;
            case Kind::merge:
                runTask(db->setData("s", Json{{"m", 7}}, QStringLiteral("k6"), true));
                break;
            case Kind::deleteDocs:
                runTask(db->deleteDocs("s", FilterData{{"n", 1}}));
                break;
            case Kind::deleteKeyRange:
                runTask(db->deleteKeyRange("s", "k1", "k2"));
                break;
            case Kind::open:
                break;
        }
        EXPECT_EQ(tried, 1);
        EXPECT_FALSE(QFile::exists(tempPath()));
        const std::vector<Json> records = runTask(db->query("s"));
        const size_t expected = c.kind == Kind::deleteDocs       ? 17u
                                : c.kind == Kind::deleteKeyRange ? 12u
                                : c.kind == Kind::open           ? 22u
                                                                 : 23u;
        ASSERT_EQ(records.size(), expected);
        if (c.kind == Kind::merge) EXPECT_EQ(runTask(db->doc("s", "k6")), (Json{{"n", 0}, {"m", 7}}));
        // The file as the failure left it: everything before, the write's line after it.
        const QByteArray after = fileBytes(path());
        EXPECT_TRUE(after.startsWith(before));
        EXPECT_EQ(after.size() > before.size(), c.kind != Kind::open);
        {
            const QString copy = _copies.filePath(QStringLiteral("copy.db"));
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(path(), copy));
            DocumentDb reopened(copy);
            reopened.openNow();
            EXPECT_EQ(runTask(reopened.query("s")), records);
        }

        // Room again: nothing compacts before the pause is over, and the compaction runs when it is.
        full.compactionRoom = -1;
        db->setSlicing(full);
        Clock::advanceMs(DocumentDb::kFirstCompactionRetry.count() - 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(tried, 1);
        Clock::advanceMs(1);
        ASSERT_TRUE(waitUntil([&] { return tried == 2 && !db->busy(); }));
        EXPECT_FALSE(QFile::exists(tempPath()));
        EXPECT_EQ(lineCount(), 1 + static_cast<int>(expected));
        EXPECT_EQ(runTask(db->query("s")), records);
        db.reset();
        EXPECT_EQ(runTask(open()->query("s")), records);
    }
}

// While the pause after a compaction that failed for lack of room lasts, a write that finds the file
// due compacts it as soon as the disk has room for the new file again, not when the pause ends; without
// that room, or with no more than the failed compaction had, writes start none (the disk's last bytes
// are not taken by a compaction at every write).
TEST_F(SlicedCompaction, RoomThatComesBackIsUsedByTheNextWrite) {
    struct Case {
        const char* name;
        int64_t failedWith;  // the room the first compaction had
        int64_t then;        // the room at the writes after it (negative: the disk's own free space)
        bool compacts;
    };
    const Case cases[] = {
        {"no byte, then room for the new file", 0, 1 << 20, true},
        {"no byte, then the disk's own free space", 0, -1, true},
        {"part of the records, then room for the new file", 200, 1 << 20, true},
        {"no byte, then still none", 0, 0, false},
        {"part of the records, then as much as before", 200, 200, false},
        {"no byte, then less than the new file takes", 0, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeldClock held;  // the pause runs on the test's clock, which stands still
        writeFile(path(), fileWith(23, 6));
        DocumentDb::Slicing slicing;
        slicing.compactionRoom = c.failedWith;
        std::atomic<int> tried{0};
        std::atomic<int> renamed{0};
        slicing.workerStep = [&](const char* step) {
            if (std::strcmp(step, "created") == 0) ++tried;
            if (std::strcmp(step, "renamed") == 0) ++renamed;
        };
        auto db = std::make_unique<DocumentDb>(path());
        db->setSlicing(slicing);
        runTask(db->init());
        runTask(db->setData("s", Json{{"n", 7}}, QStringLiteral("k6")));  // due: fails for lack of room
        ASSERT_EQ(tried, 1);
        ASSERT_EQ(renamed, 0);
        // Still no more room: the writes during the pause start none, however many.
        for (int i = 0; i < 3; ++i) runTask(db->setData("s", Json{{"n", 8}}, QStringLiteral("k7")));
        EXPECT_EQ(tried, 1);

        slicing.compactionRoom = c.then;
        db->setSlicing(slicing);
        runTask(db->setData("s", Json{{"n", 9}}, QStringLiteral("k8")));
        const std::vector<Json> records = runTask(db->query("s"));
        ASSERT_EQ(records.size(), 23u);
        if (c.compacts) {
            ASSERT_TRUE(waitUntil([&] { return renamed == 1 && !db->busy(); }));
            EXPECT_EQ(tried, 2);
            EXPECT_EQ(lineCount(), 1 + 23);
            // The pause is over with the success: its end starts nothing more.
            Clock::advanceMs(DocumentDb::kFirstCompactionRetry.count());
            QCoreApplication::processEvents();
            EXPECT_EQ(tried, 2);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(tried, 1);
            EXPECT_GT(lineCount(), 1 + 23);
            // The pause's end still tries it (with what room there is then).
            Clock::advanceMs(DocumentDb::kFirstCompactionRetry.count());
            ASSERT_TRUE(waitUntil([&] { return tried == 2 && !db->busy(); }));
        }
        EXPECT_FALSE(QFile::exists(tempPath()));
        EXPECT_EQ(runTask(db->query("s")), records);
        db.reset();
        EXPECT_EQ(runTask(open()->query("s")), records);
    }
}

// The room a compaction's copy needs: the copy itself, an eighth of it and 64 KiB for the lines that
// writes append while it runs.
int64_t withMargin(int64_t copy) { return copy + copy / 8 + 64 * 1024; }

// After an erasure little of the file stays, and the room its compaction needs is what the records that
// stay take. 400 records of 2 KB erased (100 stay) on a disk without room for the copy: room for three
// times the copy is used by the next write, which compacts the file to that copy, whether the erasure
// came in one write or one by one, and whether the records were written by this program or read from
// the file.
TEST_F(SlicedCompaction, RoomForWhatAnErasureLeavesIsUsedByTheNextWrite) {
    enum class Erasure { byFilter, byKeyRange, oneByOne };
    struct Case {
        const char* name;
        Erasure erasure;
        bool reopened;  // the records are read from the file before the erasure
    };
    const Case cases[] = {
        {"by a filter", Erasure::byFilter, false},
        {"by a key range", Erasure::byKeyRange, false},
        {"one by one", Erasure::oneByOne, false},
        {"by a filter, records read from the file", Erasure::byFilter, true},
        {"one by one, records read from the file", Erasure::oneByOne, true},
    };
    const auto keyOf = [](int i) { return QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')); };
    const auto record = [](int i, char fill) {  // the first 400 go
        return Json{{"i", i}, {"gone", i < 400}, {"text", std::string(2000, fill)}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeldClock held;  // the pause after the failure lasts
        std::vector<std::pair<QString, Json>> records;
        for (int i = 0; i < 500; ++i) records.emplace_back(keyOf(i), record(i, 'a'));
        WithoutRoom w;
        startWithoutRoom(w, records, c.reopened);
        std::unique_ptr<DocumentDb>& db = w.db;
        ASSERT_EQ(w.tried, 0);
        switch (c.erasure) {
            case Erasure::byFilter:
                runTask(db->deleteDocs("s", FilterData{{"gone", true}}));
                break;
            case Erasure::byKeyRange:
                runTask(db->deleteKeyRange("s", keyOf(0), keyOf(400)));
                break;
            case Erasure::oneByOne:
                for (int i = 0; i < 400; ++i) runTask(db->deleteDocs("s", FilterData{{"i", i}}));
                break;
        }
        ASSERT_EQ(w.tried, 1);
        ASSERT_EQ(w.renamed, 0);
        ASSERT_EQ(count(*db), 100u);
        const int64_t copy = compactedCopySize();
        ASSERT_GT(copy, 100 * 2000);

        w.giveRoom(3 * copy);
        runTask(db->setData("s", record(499, 'c'), keyOf(499)));  // as long as before
        ASSERT_TRUE(waitUntil([&] { return !db->busy(); }));
        EXPECT_EQ(w.tried, 2);
        EXPECT_EQ(w.renamed, 1);
        EXPECT_FALSE(QFile::exists(tempPath()));
        EXPECT_EQ(fileBytes(path()).size(), copy);
        EXPECT_EQ(lineCount(), 1 + 100);
        const std::vector<Json> stay = runTask(db->query("s"));
        db.reset();
        EXPECT_EQ(runTask(open()->query("s")), stay);
    }
}

// Long live lines among many short dead ones: the copy takes far more than the share of the file that
// its count of lines gives. While the pause after a compaction that failed for room lasts, a write
// starts one only where the disk has room for the copy and its margin: a bit under the copy none starts
// (it would fail and take the disk's last bytes), with the copy and its margin one starts and succeeds.
TEST_F(SlicedCompaction, AWriteStartsACompactionOnlyWhereItsCopyFits) {
    struct Case {
        const char* name;
        int64_t (*room)(int64_t copy);
        bool reopened;  // the records are read from the file before the short ones are deleted
        bool compacts;
    };
    const Case cases[] = {
        {"a bit under the copy", [](int64_t copy) { return copy - 1024; }, false, false},
        {"just under the copy and its margin", [](int64_t copy) { return withMargin(copy) - 1; }, false,
         false},
        {"the copy and its margin", [](int64_t copy) { return withMargin(copy); }, false, true},
        {"a bit under the copy, records read from the file", [](int64_t copy) { return copy - 1024; }, true,
         false},
        {"the copy and its margin, records read from the file", [](int64_t copy) { return withMargin(copy); },
         true, true},
    };
    const auto longKey = [](int i) { return QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')); };
    const auto longRecord = [](int i, char fill) {
        return Json{{"i", i}, {"text", std::string(8000, fill)}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeldClock held;  // the pause after the failure lasts
        std::vector<std::pair<QString, Json>> records;
        for (int i = 0; i < 100; ++i) records.emplace_back(longKey(i), longRecord(i, 'x'));
        for (int i = 0; i < 2000; ++i) records.emplace_back(QStringLiteral("d%1").arg(i), Json{{"n", 1}});
        WithoutRoom w;
        startWithoutRoom(w, records, c.reopened);
        std::unique_ptr<DocumentDb>& db = w.db;
        runTask(db->deleteDocs("s", FilterData{{"n", 1}}));  // due: fails for lack of room
        ASSERT_EQ(w.tried, 1);
        ASSERT_EQ(w.renamed, 0);
        ASSERT_EQ(count(*db), 100u);
        const int64_t copy = compactedCopySize();
        ASSERT_GT(copy, 100 * 8000);

        w.giveRoom(c.room(copy));
        runTask(db->setData("s", longRecord(0, 'y'), longKey(0)));  // as long as before
        ASSERT_TRUE(waitUntil([&] { return !db->busy(); }));
        EXPECT_FALSE(QFile::exists(tempPath()));
        if (c.compacts) {
            EXPECT_EQ(w.tried, 2);
            EXPECT_EQ(w.renamed, 1);
            EXPECT_EQ(fileBytes(path()).size(), copy);
        } else {
            EXPECT_EQ(w.tried, 1);
            EXPECT_EQ(w.renamed, 0);
            EXPECT_EQ(lineCount(), 1 + 2100 + 2000 + 1);
        }
        const std::vector<Json> stay = runTask(db->query("s"));
        ASSERT_EQ(stay.size(), 100u);
        db.reset();
        EXPECT_EQ(runTask(open()->query("s")), stay);
    }
}

// A database that goes once its compaction has renamed the new file into place, before the rename's
// end comes back to it: the new file is the main one, with every record, and only the sync that follows
// the rename (on the syncer) touches the compaction's descriptors, so none is closed twice or synced
// after it was closed (ThreadSanitizer sees both threads; scripts/tsan).
TEST_F(SlicedCompaction, ADatabaseThatGoesAfterTheRenameLeavesTheFilesToItsSync) {
    writeFile(path(), fileWith(20, 5));
    auto db = open();
    const std::vector<Json> records = runTask(db->query("s"));
    std::atomic<bool> renamed{false};
    std::atomic<bool> settled{false};
    QSemaphore seen;
    DocumentDb::Slicing slicing;
    slicing.workerStep = [&](const char* step) {
        if (std::strcmp(step, "folder") == 0) settled = true;
        if (std::strcmp(step, "renamed") != 0) return;
        renamed = true;
        seen.acquire();  // until the test has stopped turning the event loop
    };
    db->setSlicing(slicing);
    QCoro::Task<void> compacting = db->compact();
    while (!renamed) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    seen.release();
    // No turn of the event loop since: the rename's end has not come back.
    ASSERT_FALSE(compacting.isReady());
    db.reset();
    EXPECT_TRUE(settled);
    EXPECT_FALSE(QFile::exists(tempPath()));
    EXPECT_EQ(lineCount(), 21);
    EXPECT_EQ(runTask(open()->query("s")), records);
    QCoreApplication::processEvents();  // the rename's end comes back to the state the database left
}

// Between slices the event loop runs: a timer started with the compaction fires before it ends.
TEST_F(SlicedCompaction, GivesTheEventLoopTurnsAndEndsWithOneLinePerRecord) {
    writeFile(path(), fileWith(30, 5));
    auto db = open();
    DocumentDb::Slicing slicing;
    slicing.maxRecords = 4;
    db->setSlicing(slicing);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    bool firedBeforeTheEnd = false;
    auto watch = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> compacting = db->compact();
        co_await std::move(compacting);
        firedBeforeTheEnd = fired;
    };
    runTask(watch());
    EXPECT_TRUE(firedBeforeTheEnd);
    EXPECT_EQ(lineCount(), 31);
    EXPECT_EQ(count(*open()), 30u);
}

// Opening reads in slices too, with the same result as in one go; a database dropped while it opens
// ends the open with an error instead of touching freed memory.
TEST_F(SlicedCompaction, OpeningInSlicesLoadsTheSameRecords) {
    writeFile(path(), fileWith(50, 3));
    DocumentDb whole(path());
    whole.openNow();
    const std::vector<Json> expected = runTask(whole.query("s"));

    auto sliced = std::make_unique<DocumentDb>(path());
    DocumentDb::Slicing slicing;
    slicing.maxRecords = 5;
    sliced->setSlicing(slicing);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QCoro::Task<DocumentDb*> opening = sliced->init();
    EXPECT_FALSE(opening.isReady());
    EXPECT_EQ(runTask(std::move(opening)), sliced.get());
    EXPECT_TRUE(fired);
    EXPECT_EQ(runTask(sliced->query("s")), expected);

    auto dropped = std::make_unique<DocumentDb>(path());
    dropped->setSlicing(slicing);
    QCoro::Task<DocumentDb*> abandoned = dropped->init();
    dropped.reset();
    EXPECT_THROW(runTask(std::move(abandoned)), DbError);
}

// A compaction copies the lines this program wrote instead of writing the records out again, also
// the lines written between the slices of an earlier compaction and those it wrote; lines read from
// a file in another form are written out anew. Whatever it copied, the file must hold exactly what a
// compaction that writes every record out gives.
TEST_F(SlicedCompaction, CopiedLinesGiveTheFileThatWritingEveryRecordGives) {
    // Spaces and another key order: a form this program does not write.
    QByteArray text = kMeta + '\n';
    for (int i = 0; i < 6; ++i)
        text += R"({ "store": "s", "key": "k)" + QByteArray::number(i) + R"(", "value": {"n": )" +
                QByteArray::number(i) + "}}\n";
    writeFile(path(), text);
    auto db = open();

    int boundary = 0;
    DocumentDb::Slicing slicing;
    slicing.maxRecords = 2;
    slicing.betweenSlices = [&] {
        // Behind the slices, ahead of them, a new store, a new key and a deletion.
        ++boundary;
        runTask(db->setData("s", Json{{"n", 100 + boundary}}, QStringLiteral("k%1").arg(boundary - 1)));
        runTask(db->setData("s", Json{{"n", 200 + boundary}}, QStringLiteral("k5")));
        runTask(db->setData("t", Json{{"b", boundary}}, QStringLiteral("x%1").arg(boundary)));
        if (boundary == 2) runTask(db->deleteKeyRange("s", "k4", "k5"));
    };
    const auto compactedAsWritten = [&](const char* step) {
        // The same file opened afresh: its records were read, not written, so they are written out.
        const QString copyPath = _copies.filePath(QStringLiteral("copy.db"));
        QFile::remove(copyPath);
        ASSERT_TRUE(QFile::copy(path(), copyPath)) << step;
        DocumentDb fresh(copyPath);
        fresh.openNow();
        fresh.compactNow();
        QFile a(path()), b(copyPath);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << step;
        EXPECT_EQ(a.readAll(), b.readAll()) << step;
    };

    for (int i = 0; i < 6; ++i)
        runTask(db->setData("s", Json{{"n", 10 + i}}, QStringLiteral("k%1").arg(i % 3)));
    db->setSlicing(slicing);
    runTask(db->compact());  // records read from the file and written since, with writes between slices
    ASSERT_GT(boundary, 2);
    EXPECT_EQ(reopenCopy(1), everything(*db));  // the lines written meanwhile follow: no file to compare
    db->setSlicing({});
    runTask(db->setData("s", Json{{"n", 300}}, QStringLiteral("k2")));
    db->compactNow();  // every line is now one this program wrote, many of them after the slices
    compactedAsWritten("second compaction");
    runTask(db->setData("t", Json{{"b", 400}}, QStringLiteral("x1")));
    db->compactNow();
    compactedAsWritten("third compaction");
    auto reopened = open();
    EXPECT_EQ(everything(*reopened), everything(*db));
}

// The compaction's file work runs on the worker, not on the thread that writes. Writes that come while
// the worker syncs the new file are appended to it before the rename (the worker holds the main file
// meanwhile), and writes after the rename go to the new file: the compacted file holds them all.
TEST_F(SlicedCompaction, WritesDuringTheWorkersSyncAndAfterItsRenameReachTheNewFile) {
    writeFile(path(), fileWith(20, 5));  // 26 lines, 5 obsolete: kept at open
    auto db = open();
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::string> steps;
    std::atomic<bool> offThread{true};
    std::atomic<bool> synced{false};
    std::atomic<bool> settled{false};
    std::promise<void> proceed;
    std::shared_future<void> proceeding = proceed.get_future().share();
    DocumentDb::Slicing slicing;
    slicing.maxRecords = 4;
    slicing.workerStep = [&](const char* step) {
        if (std::this_thread::get_id() == ui) offThread = false;
        steps.emplace_back(step);  // read only after the last step
        if (std::string(step) == "folder") settled = true;
        if (std::string(step) == "synced") {
            synced = true;
            proceeding.wait();
        }
    };
    db->setSlicing(slicing);
    bool wrote = false;
    std::optional<QCoro::Task<QString>> during, added;
    // Acknowledged at the end of the turn they came in, while the worker still holds the compaction
    // before its rename: a zero timer started after the writes runs after that end.
    QTimer afterTheTurn;
    afterTheTurn.setSingleShot(true);
    afterTheTurn.setInterval(0);
    QObject::connect(&afterTheTurn, &QTimer::timeout, [&] {
        EXPECT_TRUE(during->isReady());
        EXPECT_TRUE(added->isReady());
        proceed.set_value();
    });
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!synced || wrote) return;
        wrote = true;
        during = db->setData("s", Json{{"n", 500}}, QStringLiteral("k3"));
        added = db->setData("t", Json{{"u", 1}}, QStringLiteral("new"));
        afterTheTurn.start();
    });
    poll.start();
    runTask(db->setData("s", Json{{"n", 7}}, QStringLiteral("k0")));  // the sixth obsolete line: compacts
    poll.stop();
    ASSERT_TRUE(wrote);
    // The folder's sync follows the rename after the write is acknowledged.
    ASSERT_TRUE(waitUntil([&] { return settled.load(); }));
    EXPECT_TRUE(offThread);
    EXPECT_EQ(steps.front(), "created");
    EXPECT_EQ(steps.back(), "folder");
    EXPECT_FALSE(QFile::exists(tempPath()));
    runTask(db->setData("s", Json{{"n", 600}}, QStringLiteral("k4")));  // after the rename
    // 1 meta line + 20 records + the two lines written during the sync + the one after.
    EXPECT_EQ(lineCount(), 24);
    auto reopened = open();
    EXPECT_EQ(runTask(reopened->doc("s", QStringLiteral("k0"))), (Json{{"n", 7}}));
    EXPECT_EQ(runTask(reopened->doc("s", QStringLiteral("k3"))), (Json{{"n", 500}}));
    EXPECT_EQ(runTask(reopened->doc("s", QStringLiteral("k4"))), (Json{{"n", 600}}));
    EXPECT_EQ(runTask(reopened->doc("t", QStringLiteral("new"))), (Json{{"u", 1}}));
    EXPECT_EQ(everything(*reopened), everything(*db));
}

}  // namespace
