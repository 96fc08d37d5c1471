#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/DocumentDb.h"
#include "testkit/TestUtil.h"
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

}  // namespace
