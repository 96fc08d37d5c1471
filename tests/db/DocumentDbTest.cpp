/*
 * Exercises DocumentDb against a real file in a temporary directory: each test writes the file's
 * lines by hand or through puts, opens the database, and checks both what reads see and the exact
 * lines left on disk. The fixture's helpers run each asynchronous call to its end with runTask, so
 * every check follows the write it tests. The format shown is a meta line first, then one JSON
 * line per written or deleted record, with the last line for a key winning. The tests cover which
 * lines are skipped, which end reading and which set the whole file aside as a damaged-* copy.
 * They also cover when compaction rewrites the file, value encodings, filters, sorting and change
 * tracking.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <map>

#include "db/DbCodec.h"
#include "db/DocumentDb.h"
#include "testkit/TestClock.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// The meta line that a fresh, reset or compacted file starts with, as the checks against
// fileLines() expect it byte for byte.
const QByteArray kMeta = R"({"version":1,"tavikdb":1})";

// Builds a record line with its members in key, store, value order, the order the database writes,
// so lines can be compared as bytes; live("s","a","{}") gives {"key":"a","store":"s","value":{}}.
QByteArray live(const char* store, const char* key, const char* value) {
    return QByteArray(R"({"key":")") + key + R"(","store":")" + store + R"(","value":)" + value + "}";
}

// Each test gets its own QTemporaryDir, so files, aside copies and the temporary compaction file
// never leak between tests.
class DocumentDbTest : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath("database.db"); }
    // The compaction's temporary file: tests leave one behind to stand for an interrupted
    // compaction, or put a directory there so it cannot be created.
    QString tempPath() const { return _dir.filePath("~database.db"); }

    // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on, but the
    // failure is recorded.
    void writeFile(const QString& p, const QByteArray& bytes) const {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Every line, the last one included, ends with a newline, as the database writes it.
    void writeLines(const QList<QByteArray>& lines) const { writeFile(path(), lines.join('\n') + '\n'); }
    // Returns "<missing>" rather than an empty array, so a missing file never compares equal to an
    // empty one.
    QByteArray readFile(const QString& p) const {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QList<QByteArray> fileLines() const {
        QList<QByteArray> lines = readFile(path()).split('\n');
        // Drops only the empty piece after the final newline; empty lines inside the file stay, so
        // a stray blank line would show.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // The copies the database keeps of a file it replaced or reduced at open, found by their name
    // pattern beside the main file.
    QStringList asideFiles() const {
        return QDir(_dir.path()).entryList({"database.db.damaged-*"}, QDir::Files);
    }

    // init runs to its end before this returns, so any open-time compaction or setting aside has
    // already happened when the test looks at the file.
    std::unique_ptr<DocumentDb> open() {
        auto db = std::make_unique<DocumentDb>(path());
        runTask(db->init());
        return db;
    }
    static std::optional<Json> doc(DocumentDb& db, const QString& store, const QString& key) {
        return runTask(db.doc(store, key));
    }
    static std::vector<Json> query(DocumentDb& db, const QString& store, FilterData f = {},
                                   std::vector<SortOrderm> s = {}) {
        return runTask(db.query(store, std::move(f), std::move(s)));
    }
    static QString put(DocumentDb& db, const QString& store, const Json& record, std::optional<QString> key,
                       bool merge = false) {
        // Returns the key the record was stored under, which is the generated one when key is
        // nullopt.
        return runTask(db.setData(store, record, std::move(key), merge));
    }

    QTemporaryDir _dir;
};

TEST_F(DocumentDbTest, MissingFileOpensEmptyWithMetaLine) {
    // Removing the empty temporary directory itself means init must create the missing folders on
    // the path, not only the file.
    QDir(_dir.path()).rmdir(".");  // even the folder is missing
    auto db = std::make_unique<DocumentDb>(_dir.filePath("sub/database.db"));
    runTask(db->init());
    QFile f(_dir.filePath("sub/database.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A new file holds exactly the meta line and its newline, nothing else.
    EXPECT_EQ(f.readAll(), kMeta + '\n');
    EXPECT_TRUE(query(*db, "configs").empty());
}

TEST_F(DocumentDbTest, FirstLineThatIsNoMetaObjectStartsEmpty) {
    // None of these is an object with a usable version: a record line, non-JSON text, an empty
    // object, a null version and an array. In each case the B2 record after it is ignored too.
    const QList<QByteArray> firstLines = {live("configs", "A1", R"({"mid":"A1"})"), "not json", "{}",
                                          R"({"version":null})", "[1,2]"};
    for (const QByteArray& first : firstLines) {
        SCOPED_TRACE(first.toStdString());
        // Clears the previous iteration's copy, so exactly one aside file proves this open made
        // one.
        for (const QString& f : asideFiles()) QFile::remove(_dir.filePath(f));
        writeLines({first, live("configs", "B2", R"({"mid":"B2"})")});
        const QByteArray original = readFile(path());
        auto db = open();
        EXPECT_TRUE(query(*db, "configs").empty());
        EXPECT_EQ(fileLines(), QList<QByteArray>{kMeta});
        ASSERT_EQ(asideFiles().size(), 1);  // the file as it was is kept
        EXPECT_EQ(readFile(_dir.filePath(asideFiles().first())), original);
    }
}

// A1 is written twice and B2 is written and then deleted; only the last line for each key counts,
// so A1 reads {"n":2}, B2 reads as absent and C3 remains.
TEST_F(DocumentDbTest, LastLineWinsDeletionRemovesAndCompactionKeepsOneLinePerRecord) {
    writeLines({kMeta, live("configs", "A1", R"({"n":1})"), live("configs", "A1", R"({"n":2})"),
                live("configs", "B2", R"({"n":3})"), R"({"key":"B2","deleted":true,"store":"configs"})",
                live("configs", "C3", R"({"n":4})")});
    auto db = open();
    EXPECT_EQ(doc(*db, "configs", "A1"), Json::parse(R"({"n":2})"));
    EXPECT_EQ(doc(*db, "configs", "B2"), std::nullopt);
    EXPECT_EQ(fileLines().size(), 6);  // 2 obsolete of 6: no compaction at open

    // compactNow rewrites at once: one line per live record, deleted keys and replaced lines gone,
    // the meta line kept first.
    db->compactNow();
    EXPECT_EQ(fileLines(), (QList<QByteArray>{kMeta, live("configs", "A1", R"({"n":2})"),
                                              live("configs", "C3", R"({"n":4})")}));
    auto again = open();
    EXPECT_EQ(query(*again, "configs").size(), 2u);
}

// Records read from the file are the values the JSON library reads from the same text: nesting, every
// kind of number, escapes, a key given twice (its first place, its last value), empty objects and lists.
TEST_F(DocumentDbTest, RecordsReadFromTheFileAreWhatTheJsonLibraryReads) {
    // The extremes of unsigned and signed 64-bit integers, a subnormal-range double and a zero
    // written with a fraction, which must each survive reading as the JSON library parses them.
    const char* values[] = {
        R"({"n":1,"u":18446744073709551615,"i":-9223372036854775808,"f":-1.5e-300,"z":0.0})",
        R"({"a":[1,[2,[3,{"b":[]}]],{},"x"],"o":{"p":{"q":null,"r":true,"s":false}}})",
        R"({"t":"\u00e9\ud83d\ude00\n\"quoted\" and a text longer than fifteen bytes"})",
        R"({"k":1,"j":2,"k":3})",
        R"({})",
        R"({"deep":[[[[[[[[[[[[[[[[[[[[{"x":[{"y":[]}]}]]]]]]]]]]]]]]]]]]]]})",
    };
    QList<QByteArray> lines{kMeta};
    int i = 0;
    // Each value is stored under its index as a decimal key, so the read loop below finds it with
    // QString::number.
    for (const char* v : values) lines << live("s", QByteArray::number(i++).constData(), v);
    writeLines(lines);
    auto db = open();
    i = 0;
    for (const char* v : values) {
        const Json expected = Json::parse(v);
        const auto stored = doc(*db, "s", QString::number(i++));
        ASSERT_TRUE(stored.has_value()) << v;
        EXPECT_EQ(*stored, expected) << v;
        EXPECT_EQ(stored->dump(), expected.dump()) << v;  // member order too
    }
}

TEST_F(DocumentDbTest, AcceptsCrLfAndCrLineEnds) {
    // The first line ends in CR LF and the second in a lone CR, so both kinds of end must split
    // lines.
    writeFile(path(),
              kMeta + "\r\n" + live("s", "a", "{\"n\":1}") + "\r" + live("s", "b", "{\"n\":2}") + "\r\n");
    auto db = open();
    EXPECT_EQ(query(*db, "s").size(), 2u);
}

TEST_F(DocumentDbTest, ObjectWithoutKeyDropsLaterLinesAndCompactsAtOpen) {
    // An empty object has no key, which ends reading: record b after it is lost, and the open
    // rewrites the file to the lines it kept.
    writeLines({kMeta, live("s", "a", "{\"n\":1}"), "{}", live("s", "b", "{\"n\":2}")});
    auto db = open();
    EXPECT_TRUE(doc(*db, "s", "a"));
    EXPECT_FALSE(doc(*db, "s", "b"));
    EXPECT_EQ(fileLines(), (QList<QByteArray>{kMeta, live("s", "a", "{\"n\":1}")}));
}

TEST_F(DocumentDbTest, UnusableLinesAreSkippedAndRepairedByCompaction) {
    // A truncated line, a non-string store, a record without value and a non-string key are each
    // skipped while reading goes on, unlike the {} line above, so b after them still loads.
    writeLines({kMeta, live("s", "a", "{\"n\":1}"), "{\"key\":", R"({"key":"x","store":5,"value":{}})",
                R"({"key":"y","store":"s"})", R"({"key":7,"store":"s","value":{}})",
                live("s", "b", "{\"n\":2}")});
    const QByteArray original = readFile(path());
    auto db = open();
    EXPECT_EQ(query(*db, "s").size(), 2u);
    // The open compacts away the four skipped lines, and keeps the file as found in one aside
    // copy.
    EXPECT_EQ(fileLines(),
              (QList<QByteArray>{kMeta, live("s", "a", "{\"n\":1}"), live("s", "b", "{\"n\":2}")}));
    // The skipped lines are gone from the file, not from the disk.
    ASSERT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(readFile(_dir.filePath(asideFiles().first())), original);
}

TEST_F(DocumentDbTest, LaterMetaLineReplacesMeta) {
    // A second meta line later in the file replaces the first, and compaction writes the one that
    // was read last.
    writeLines({kMeta, R"({"version":3,"tavikdb":1})", live("s", "a", "{}")});
    auto db = open();
    db->compactNow();
    EXPECT_EQ(fileLines().first(), R"({"version":3,"tavikdb":1})");
}

TEST_F(DocumentDbTest, MergePutOverlaysTopLevelFields) {
    auto db = open();
    put(*db, "s", Json::parse(R"({"a":1,"b":{"c":1}})"), "k");
    // A merge replaces only the top-level members it names: a becomes 2 and b stays {"c":1}.
    put(*db, "s", Json::parse(R"({"a":2})"), "k", true);
    EXPECT_EQ(doc(*db, "s", "k"), Json::parse(R"({"a":2,"b":{"c":1}})"));
    put(*db, "s", Json::parse(R"({"b":{"d":2}})"), "k", true);
    EXPECT_EQ(doc(*db, "s", "k"), Json::parse(R"({"a":2,"b":{"d":2}})"));  // nested objects replaced whole
    // A put without merge replaces the whole record, dropping b.
    put(*db, "s", Json::parse(R"({"a":3})"), "k");
    EXPECT_EQ(doc(*db, "s", "k"), Json::parse(R"({"a":3})"));
    put(*db, "s", Json::parse(R"({"z":1})"), "new", true);  // merge with nothing stored just stores
    EXPECT_EQ(doc(*db, "s", "new"), Json::parse(R"({"z":1})"));
    // The merge with no stored record writes the given record itself as the new line.
    EXPECT_EQ(fileLines().last(), live("s", "new", R"({"z":1})"));
}

TEST_F(DocumentDbTest, PutWithoutKeyGetsNewUniqueKey) {
    auto db = open();
    // No key given: the database makes one, non-empty and different on each call.
    const QString a = put(*db, "s", Json::parse(R"({"n":1})"), std::nullopt);
    const QString b = put(*db, "s", Json::parse(R"({"n":1})"), std::nullopt);
    EXPECT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(query(*db, "s").size(), 2u);
}

// Each parameter pair is the number of puts after open and the line count the file must have
// afterwards.
class CompactionThreshold : public DocumentDbTest,
                            public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CompactionThreshold, ObsoleteLinesTriggerCompaction) {
    const auto [writes, linesAfter] = GetParam();
    QList<QByteArray> lines{kMeta};
    // Nine records plus the meta line make ten lines, with nothing obsolete at open.
    for (int i = 0; i < 9; ++i) lines << live("s", QByteArray::number(i).constData(), "{\"n\":0}");
    writeLines(lines);
    auto db = open();
    // Each put replaces one of the records 0 to 8, adding a line and making an older one obsolete.
    for (int i = 0; i < writes; ++i) put(*db, "s", Json{{"n", 1}}, QString::number(i));
    EXPECT_EQ(fileLines().size(), linesAfter);
    // Only the replaced records carry n:1, so the count equals the number of puts whether or not
    // compaction ran.
    EXPECT_EQ(query(*db, "s", FilterData{{"n", 1}}).size(), static_cast<size_t>(writes));
}

// Ten lines plus five replacements: 5 of 15 obsolete, kept; a sixth makes 6 of 16 and compacts.
INSTANTIATE_TEST_SUITE_P(File, CompactionThreshold, ::testing::Values(std::pair{5, 15}, std::pair{6, 10}));

TEST_F(DocumentDbTest, OpenCompactsWhenManyLinesAreObsolete) {
    QList<QByteArray> lines{kMeta};
    // Seven lines for the one key a: with the meta line, six of eight lines are obsolete, enough
    // for init to compact, unlike the two of six in the test of last-line-wins.
    for (int i = 0; i < 7; ++i)
        lines << live("s", "a", QByteArray("{\"n\":" + QByteArray::number(i) + "}").constData());
    writeLines(lines);
    auto db = open();
    EXPECT_EQ(fileLines(), (QList<QByteArray>{kMeta, live("s", "a", "{\"n\":6}")}));
}

TEST_F(DocumentDbTest, CompactionWritesStoresInCreationOrderAndKeysAscending) {
    auto db = open();
    // zeta is created before alpha, so compaction writes zeta's records first, each store's keys
    // in ascending order, whatever order they were written in.
    put(*db, "zeta", Json{{"n", 1}}, "b");
    put(*db, "alpha", Json{{"n", 2}}, "y");
    put(*db, "zeta", Json{{"n", 3}}, "a");
    put(*db, "alpha", Json{{"n", 4}}, "x");
    db->compactNow();
    EXPECT_EQ(fileLines(),
              (QList<QByteArray>{kMeta, live("zeta", "a", R"({"n":3})"), live("zeta", "b", R"({"n":1})"),
                                 live("alpha", "x", R"({"n":4})"), live("alpha", "y", R"({"n":2})")}));
}

TEST_F(DocumentDbTest, DeleteWritesLinesOnlyForExistingRecords) {
    auto db = open();
    put(*db, "s", Json{{"mid", "A1"}, {"t", "douts"}}, "A1-douts");
    put(*db, "s", Json{{"mid", "B2"}}, "B2-config");
    put(*db, "s", Json{{"mid", "A1"}, {"t", "dins"}}, "A1-dins");
    // Matches A1-douts and A1-dins, one deletion line each, written in key order, so A1-dins comes
    // first.
    runTask(db->deleteDocs("s", FilterData{{"mid", "A1"}}));
    // A filter matching nothing and a store that does not exist write no line, leaving 4 + 2 = 6
    // lines.
    runTask(db->deleteDocs("s", FilterData{{"mid", "nobody"}}));
    runTask(db->deleteDocs("missing-store"));
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4], R"({"key":"A1-dins","deleted":true,"store":"s"})");
    EXPECT_EQ(lines[5], R"({"key":"A1-douts","deleted":true,"store":"s"})");
    EXPECT_EQ(query(*db, "s").size(), 1u);
    // No filter deletes every remaining record of the store.
    runTask(db->deleteDocs("s"));
    EXPECT_TRUE(query(*db, "s").empty());
}

// A key range deletes the keys from its start up to, not including, its end (to the store's end for an
// empty end) that match the filter, one line each. A range whose end does not come after its start
// deletes nothing and writes nothing, wherever its ends fall among the keys: also when no key comes at
// or after its start while one comes at or after its end.
TEST_F(DocumentDbTest, DeleteKeyRangeDeletesTheKeysFromItsStartBeforeItsEnd) {
    struct Case {
        const char* from;
        const char* to;
        const char* mid;   // the filter's module, none for every record
        QStringList left;  // the keys that stay
    };
    // Records b and d get module M2, the others M1, as set by the loop below.
    const QStringList all{"a", "b", "c", "d", "e"};
    const Case cases[] = {
        {"b", "d", nullptr, {"a", "d", "e"}},
        {"b", "", nullptr, {"a"}},
        {"", "", nullptr, {}},
        {"", "c", nullptr, {"c", "d", "e"}},
        {"b1", "c1", nullptr, {"a", "b", "d", "e"}},
        {"e", "f", nullptr, {"a", "b", "c", "d"}},
        {"f", "g", nullptr, all},
        {"f", "", nullptr, all},
        {"0", "a", nullptr, all},
        {"a", "", "M1", {"b", "d"}},
        {"c", "c", nullptr, all},  // empty
        {"d", "b", nullptr, all},  // inverted, both ends among the keys
        {"f", "b", nullptr, all},  // inverted, no key at or after its start
        {"f", "a", nullptr, all},
        {"z", "0", nullptr, all},
        {"c", "", "M9", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.from + ", " + c.to + ")" + (c.mid ? c.mid : ""));
        // Removing the file makes each case start from a new, empty database.
        QFile::remove(path());
        auto db = open();
        for (const QString& key : all)
            put(*db, "s", Json{{"mid", key == "b" || key == "d" ? "M2" : "M1"}}, key);
        const qsizetype linesBefore = fileLines().size();
        const FilterData filter = c.mid ? FilterData{{"mid", c.mid}} : FilterData{};
        runTask(db->deleteKeyRange("s", QString::fromLatin1(c.from), QString::fromLatin1(c.to), filter));
        QStringList left;
        // visit reports keys in ascending order, so left can be compared as a list.
        runTask(db->visit("s", [&](const QString& key, const Json&, uint64_t) { left << key; }));
        EXPECT_EQ(left, c.left);
        // Each deleted key adds exactly one line and a range that deletes nothing adds none.
        EXPECT_EQ(fileLines().size(), linesBefore + all.size() - c.left.size());
        // Reopening from the file checks that the deletion lines alone reproduce the same records.
        auto reopened = open();
        EXPECT_EQ(query(*reopened, "s").size(), static_cast<size_t>(c.left.size()));
    }
}

// A key or store name is written as JSON text: plain ASCII as it stands, quotes, backslashes, control
// characters and other letters as the JSON library escapes them; each reads back as it was written.
TEST_F(DocumentDbTest, KeysAndStoreNamesAreQuotedAsJsonText) {
    struct Case {
        QString store;
        QString key;
        // Compared with startsWith, so only the key and store members are checked, not the value.
        QByteArray head;  // the line's start
    };
    const std::vector<Case> cases{
        {"s", "MOD100000-douts", R"({"key":"MOD100000-douts","store":"s")"},
        {"s", "a\"b", R"({"key":"a\"b","store":"s")"},
        {"s", "back\\slash", R"({"key":"back\\slash","store":"s")"},
        {"s", "tab\there", R"({"key":"tab\there","store":"s")"},
        {"s", "del\x7f", "{\"key\":\"del\x7f\",\"store\":\"s\""},
        {QString::fromUtf8("\u0645\u0627\u0698\u0648\u0644"), "k",
         QByteArray("{\"key\":\"k\",\"store\":\"") +
             QString::fromUtf8("\u0645\u0627\u0698\u0648\u0644").toUtf8() + "\""},
    };
    auto db = open();
    for (const Case& c : cases) {
        put(*db, c.store, Json{{"n", 1}}, c.key);
        EXPECT_TRUE(fileLines().last().startsWith(c.head)) << fileLines().last().toStdString();
    }
    auto again = open();
    for (const Case& c : cases)
        EXPECT_EQ(doc(*again, c.store, c.key), (Json{{"n", 1}})) << c.key.toStdString();
}

TEST_F(DocumentDbTest, AtEscapeRoundTrips) {
    auto db = open();
    // Objects inside the record whose members start with @ collide with the special forms, such as
    // @Timestamp, so they must be written escaped.
    const Json record = Json::parse(R"({"v":{"@x":1},"w":[{"@Timestamp":"bad"}],"@y":2})");
    put(*db, "s", record, "k");
    // Each such object is wrapped as {"@": object} on disk; the record's own top-level "@y" is not
    // wrapped.
    EXPECT_EQ(fileLines().last(),
              live("s", "k", R"({"v":{"@":{"@x":1}},"w":[{"@":{"@Timestamp":"bad"}}],"@y":2})"));
    auto again = open();
    EXPECT_EQ(doc(*again, "s", "k"), record);
}

TEST_F(DocumentDbTest, TimestampsAndBlobsReadBackAndAreRewrittenInTheirForm) {
    struct Case {
        const char* stored;
        std::optional<dbcodec::Instant> instant;
        const char* rewritten;
    };
    const int64_t t0 = 1704164645;  // 2024-01-02T03:04:05Z
    const Case cases[] = {
        {"2024-01-02T03:04:05.120Z", dbcodec::Instant{t0, 120000000}, "2024-01-02T03:04:05.120Z"},
        {"2024-01-02T03:04:05.123456Z", dbcodec::Instant{t0, 123456000}, "2024-01-02T03:04:05.123456Z"},
        {"2024-01-02T03:04:05.123456789Z", dbcodec::Instant{t0, 123456789}, "2024-01-02T03:04:05.123456789Z"},
        {"2024-01-02T03:04:05.123000Z", dbcodec::Instant{t0, 123000000}, "2024-01-02T03:04:05.123Z"},
        {"2024-01-02T04:04:05+01:00", dbcodec::Instant{t0, 0}, "2024-01-02T03:04:05.000Z"},
        {"yesterday", std::nullopt, nullptr},
    };
    QList<QByteArray> lines{kMeta};
    int i = 0;
    for (const Case& c : cases)
        lines << live("s", QByteArray::number(i++).constData(),
                      QByteArray(R"({"t":{"@Timestamp":")") + c.stored + "\"}}");
    // Valid base64 reads as a blob; "%%" is not base64, so it stays a plain object.
    lines << live("s", "blob", R"({"b":{"@Blob":"AAEC/w=="}})")
          << live("s", "notblob", R"({"b":{"@Blob":"%%"}})");
    writeLines(lines);
    auto db = open();
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // value() throws if the record is missing, failing the test at this case.
        const Json value = doc(*db, "s", QString::number(i++)).value()["t"];
        EXPECT_EQ(dbcodec::timestampOf(value), c.instant);
        if (!c.instant) EXPECT_EQ(value, (Json{{"@Timestamp", c.stored}}));
    }
    EXPECT_EQ(dbcodec::blobOf(doc(*db, "s", "blob").value()["b"]), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_EQ(doc(*db, "s", "notblob").value()["b"], (Json{{"@Blob", "%%"}}));

    db->compactNow();
    const QByteArray text = readFile(path());
    for (const Case& c : cases)
        if (c.rewritten) EXPECT_TRUE(text.contains(QByteArray(R"({"@Timestamp":")") + c.rewritten + "\"}"));
    EXPECT_TRUE(text.contains(R"({"b":{"@Blob":"AAEC/w=="}})"));
    // The values that failed as special forms are written back escaped with @, so a later read
    // does not take them for a blob or a timestamp again.
    EXPECT_TRUE(text.contains(R"({"b":{"@":{"@Blob":"%%"}}})"));
    EXPECT_TRUE(text.contains(R"({"t":{"@":{"@Timestamp":"yesterday"}}})"));
}

TEST_F(DocumentDbTest, UnsupportedValueChangesNothing) {
    auto db = open();
    put(*db, "s", Json{{"n", 1}}, "k");
    const QByteArray before = readFile(path());
    // NaN, infinity and a binary value have no JSON text form; each put must throw DbError.
    const Json bad[] = {Json{{"n", std::nan("")}},
                        Json{{"n", Json::array({std::numeric_limits<double>::infinity()})}},
                        Json{{"n", Json::binary({1, 2}, 9)}}};
    for (const Json& record : bad) EXPECT_THROW(put(*db, "s", record, "k"), DbError);
    // A record that is not an object is refused the same way.
    EXPECT_THROW(put(*db, "s", Json::array({1}), "k"), DbError);
    EXPECT_EQ(doc(*db, "s", "k"), (Json{{"n", 1}}));
    // The failed puts wrote no bytes, not even a partial line.
    EXPECT_EQ(readFile(path()), before);
}

TEST_F(DocumentDbTest, InterruptedCompactionIsCompletedAtOpen) {
    // Only the temporary file exists, as a compaction stopped before replacing the main file would
    // leave it; init reads its records and no temporary file remains.
    writeFile(tempPath(), kMeta + '\n' + live("s", "a", "{\"n\":1}") + '\n');
    auto db = open();
    EXPECT_EQ(doc(*db, "s", "a"), (Json{{"n", 1}}));
    EXPECT_FALSE(QFile::exists(tempPath()));
}

// A compaction that cannot create its file leaves the main file as it was, with the line of the write
// that made it due: that write has succeeded. Writes during the pause that follows do not try again;
// the retry after it compacts.
TEST_F(DocumentDbTest, FailedCompactionLeavesMainFileAndTheWriteSucceeds) {
    const HeldClock held;
    QList<QByteArray> lines{kMeta};
    for (int i = 0; i < 9; ++i) lines << live("s", QByteArray::number(i).constData(), "{\"n\":0}");
    writeLines(lines);
    auto db = open();
    // A directory under the temporary name makes the compaction unable to create its file.
    ASSERT_TRUE(QDir().mkdir(tempPath()));  // the temporary file cannot be created
    // Five replacements give 5 obsolete of 15 lines; the sixth put makes 6 of 16 and makes a
    // compaction due.
    for (int i = 0; i < 5; ++i) put(*db, "s", Json{{"n", 1}}, QString::number(i));
    EXPECT_EQ(put(*db, "s", Json{{"n", 1}}, "5"), QStringLiteral("5"));
    EXPECT_TRUE(logged(QStringLiteral("[DocumentDb] the compaction failed")));
    // All sixteen lines stay: the failed compaction touched nothing.
    EXPECT_EQ(fileLines().size(), 16);
    EXPECT_EQ(fileLines().last(), live("s", "5", R"({"n":1})"));
    QDir().rmdir(tempPath());
    // Removing the directory allows compaction again, but this write is still within the pause, so
    // the file only grows to 17 lines.
    put(*db, "s", Json{{"n", 2}}, "6");  // within the pause
    EXPECT_EQ(fileLines().size(), 17);
    // Advancing by the first retry interval starts the retry, which runs on its own; busy() turns
    // false when it is done.
    Clock::advanceMs(DocumentDb::kFirstCompactionRetry.count());
    ASSERT_TRUE(waitUntil([&] { return !db->busy(); }));
    // Keys 0 to 8 remain nine records, so the compacted file has the meta line and nine lines.
    EXPECT_EQ(fileLines().size(), 10);
    auto again = open();
    // Keys 0 to 5 hold n:1, while key 6 was rewritten with n:2 after the failed compaction.
    EXPECT_EQ(query(*again, "s", FilterData{{"n", 1}}).size(), 6u);
    EXPECT_EQ(doc(*again, "s", "6"), (Json{{"n", 2}}));
}

// A file the reader cannot make sense of is kept aside, and the database starts empty.
TEST_F(DocumentDbTest, DamagedFileIsMovedAsideAndDatabaseStartsEmpty) {
    const QByteArray invalidUtf8 = "{\"key\":\"a\",\"store\":\"s\",\"value\":{\"n\":\"\xff\"}}";
    const QList<QList<QByteArray>> files = {
        {kMeta, live("s", "a", "{}"), "[1,2]", live("s", "b", "{}")},
        {kMeta, live("s", "a", "{}"), "42"},
        {R"({"version":"1","tavikdb":1})", live("s", "a", "{}")},
        {R"({"version":1,"tavikdb":"x"})", live("s", "a", "{}")},
        {R"({"version":1,"tavikdb":1,"codec":5})", live("s", "a", "{}")},
        {R"({"version":1,"tavikdb":1,"codec":"aes"})", live("s", "a", "{}")},
        {kMeta, live("s", "a", "{}"), R"({"version":true})"},
        // Not valid UTF-8: every later line that cannot be used is fatal.
        {kMeta, invalidUtf8, live("s", "a", "{}"), "not json"},
        {kMeta, invalidUtf8, R"({"key":"b","store":"s"})"},
    };
    int n = 0;
    for (const auto& lines : files) {
        SCOPED_TRACE(n++);
        for (const QString& f : asideFiles()) QFile::remove(_dir.filePath(f));
        // Clears the log so loggedAt sees only this iteration's warning.
        LogA::clearForTests();
        writeLines(lines);
        const QByteArray original = readFile(path());
        auto db = open();
        EXPECT_TRUE(query(*db, "s").empty());
        EXPECT_EQ(fileLines(), QList<QByteArray>{kMeta});
        ASSERT_EQ(asideFiles().size(), 1);
        EXPECT_EQ(readFile(_dir.filePath(asideFiles().first())), original);
        EXPECT_TRUE(loggedAt(LogLevel::Warning, "damaged database file moved"));
    }
}

TEST_F(DocumentDbTest, InvalidUtf8LinesAreDroppedAndFileRewritten) {
    // Holds an empty line, one line with an invalid UTF-8 sequence ending in CR LF, and one valid
    // line with a non-ASCII letter.
    writeFile(path(), kMeta + "\n\n" + live("s", "a", "{\"n\":1}") + "\n" +
                          "{\"key\":\"b\",\"store\":\"s\",\"value\":{\"n\":\"\xc3\x28\"}}\r\n" +
                          live("s", "c", "{\"n\":\"ä\"}") + "\n");
    const QByteArray original = readFile(path());
    auto db = open();
    // The empty line is ignored and the invalid line dropped, leaving a and c, and the rewritten
    // file holds only valid UTF-8.
    EXPECT_EQ(query(*db, "s").size(), 2u);
    EXPECT_FALSE(doc(*db, "s", "b"));
    EXPECT_TRUE(QByteArrayView(readFile(path())).isValidUtf8());
    EXPECT_EQ(fileLines().size(), 3);
    ASSERT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(readFile(_dir.filePath(asideFiles().first())), original);
}

// Whatever the open drops or replaces, a copy of the file as it was found stays on the disk first, with
// one warning; the database itself follows the reading rules of the format.
TEST_F(DocumentDbTest, WhatTheOpenDropsIsKeptInACopyOfTheFileAsFound) {
    QList<QByteArray> hundred{kMeta};
    for (int i = 0; i < 100; ++i) hundred << live("s", QByteArray::number(1000 + i).constData(), "{\"n\":1}");
    QList<QByteArray> stopped = hundred;
    // The {} line ends reading after record 1000, so the other 99 records are lost from the
    // database but kept in the copy.
    stopped.insert(2, "{}");  // after the first record: reading ends there
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t records;           // what the opened database holds
        QList<QByteArray> lines;  // the file after the open
    };
    const Case cases[] = {
        {"a {} line", stopped.join('\n') + '\n', 1, {kMeta, hundred[1]}},
        {"a damaged meta line", "{\"version\":\n" + hundred.mid(1).join('\n') + '\n', 0, {kMeta}},
        {"a first line that is a record", hundred.mid(1).join('\n') + '\n', 0, {kMeta}},
        {"a zero-length file", QByteArray(), 0, {kMeta}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : asideFiles()) QFile::remove(_dir.filePath(f));
        LogA::clearForTests();
        writeFile(path(), c.bytes);
        auto db = open();
        EXPECT_EQ(query(*db, "s").size(), c.records);
        EXPECT_EQ(fileLines(), c.lines);
        ASSERT_EQ(asideFiles().size(), 1);
        EXPECT_EQ(readFile(_dir.filePath(asideFiles().first())), c.bytes);
        QStringList warnings;
        for (const auto& entry : LogA::getLogs())
            if (entry.level == static_cast<int>(LogLevel::Warning)) warnings << entry.msg;
        EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        // The single warning names the aside file, so the copy can be found from the log.
        EXPECT_TRUE(warnings.value(0).contains(asideFiles().first())) << warnings.value(0).toStdString();
        // The next open finds nothing to set aside.
        db.reset();
        open();
        EXPECT_EQ(asideFiles().size(), 1);
    }
}

TEST_F(DocumentDbTest, QueryFiltersByEveryField) {
    auto db = open();
    // The numbers 1 and 1.0, a null and objects whose members come in different orders are stored
    // for the filter checks below.
    put(*db, "datas", Json::parse(R"({"mid":"A1","t":"douts","n":1})"), "A1-douts");
    put(*db, "datas", Json::parse(R"({"mid":"A1","t":"dins"})"), "A1-dins");
    put(*db, "datas", Json::parse(R"({"mid":"B2","t":"douts","n":1.0,"o":{"x":1,"y":[1,2]}})"), "B2-douts");
    put(*db, "datas", Json::parse(R"({"mid":"C3","t":"douts","n":null,"o":{"y":[1,2],"x":1}})"), "C3-douts");

    auto keysOf = [&](FilterData f) {
        std::vector<std::string> mids;
        // Labels each result by its mid and t members, which equal its key here.
        for (const Json& r : query(*db, "datas", std::move(f)))
            mids.push_back(r["mid"].get<std::string>() + "-" + r["t"].get<std::string>());
        return mids;
    };
    using V = std::vector<std::string>;
    // Every member of the filter must match.
    EXPECT_EQ(keysOf({{"t", "douts"}, {"mid", "A1"}}), V{"A1-douts"});
    EXPECT_EQ(keysOf({}), (V{"A1-dins", "A1-douts", "B2-douts", "C3-douts"}));  // key order
    EXPECT_EQ(keysOf({{"n", 1}}), (V{"A1-douts", "B2-douts"}));                 // numbers by value
    // A null in the filter matches a record whose member is null or missing.
    EXPECT_EQ(keysOf({{"n", nullptr}}), (V{"A1-dins", "C3-douts"}));            // missing or null
    // Objects compare by members whatever their order, while array elements must keep their order,
    // so [2,1] matches nothing.
    EXPECT_EQ(keysOf({{"o", Json::parse(R"({"x":1,"y":[1,2]})")}}), (V{"B2-douts", "C3-douts"}));
    EXPECT_EQ(keysOf({{"o", Json::parse(R"({"x":1,"y":[2,1]})")}}), V{});
    EXPECT_EQ(keysOf(FilterData::fromMap(Json::parse(R"({"t":"dins"})"))), V{"A1-dins"});
    EXPECT_TRUE(query(*db, "nothing-here").empty());
}

TEST_F(DocumentDbTest, QuerySortsWithMissingLastWhenDescendingAndTiesByKey) {
    auto db = open();
    put(*db, "inbox", Json::parse(R"({"createdAt":"2024-01-02"})"), "d");
    put(*db, "inbox", Json::parse(R"({"x":1})"), "a");
    put(*db, "inbox", Json::parse(R"({"createdAt":"2024-03-01"})"), "c");
    put(*db, "inbox", Json::parse(R"({"createdAt":"2024-01-02"})"), "b");
    put(*db, "inbox", Json::parse(R"({"createdAt":null})"), "e");
    auto order = [&](bool ascending) {
        std::string keys;
        // Each record becomes a two-character label: the month digits from substr(5, 2), or "a"
        // for the record with no createdAt and "e" for the null one.
        for (const Json& r : query(*db, "inbox", {}, {SortOrderm{"createdAt", ascending}}))
            keys += r.value("createdAt", Json()).is_null() ? (r.contains("x") ? "a" : "e")
                                                           : r["createdAt"].get<std::string>().substr(5, 2);
        return keys;
    };
    // Descending, 03 comes first, the two 01 records follow in key order b then d, and the missing
    // and null records come last, also by key, a then e.
    EXPECT_EQ(order(false), "030101ae");
    // Ascending, missing and null come first in the same key order, a then e.
    EXPECT_EQ(order(true), "ae010103");
}

TEST_F(DocumentDbTest, ReadSeesTheStoredRecordOrNothing) {
    auto db = open();
    put(*db, "s", Json{{"n", 1}}, "a");
    struct Case {
        const char* store;
        const char* key;
        std::optional<Json> seen;
    };
    for (const Case& c :
         {Case{"s", "a", Json{{"n", 1}}}, Case{"s", "b", std::nullopt}, Case{"none", "a", std::nullopt}}) {
        int calls = 0;
        std::optional<Json> seen;
        // The callback gets a pointer to the stored record, or null when the key or the whole
        // store is absent; either way it runs once.
        runTask(db->read(c.store, c.key, [&](const Json* value) {
            ++calls;
            if (value) seen = *value;
        }));
        EXPECT_EQ(calls, 1) << c.store << "/" << c.key;
        EXPECT_EQ(seen, c.seen) << c.store << "/" << c.key;
    }
}

// What changed since a revision a visit gave: each written or deleted key once with its record
// (null when deleted), and the revision to ask from next time. A revision the database does not
// account for (another store's, from before an open, unknown, or too many writes ago) gives nothing.
TEST_F(DocumentDbTest, ChangesSinceARevisionNameEachWrittenKeyOnce) {
    auto db = open();
    for (const char* key : {"a", "b", "c"}) put(*db, "s", Json{{"n", 0}}, QString::fromLatin1(key));
    put(*db, "other", Json{{"n", 0}}, "a");
    const auto revisionOf = [&](const char* store) {
        // visit returns the store's current revision, which the change queries below take as their
        // starting point.
        return runTask(db->visit(store, [](const QString&, const Json&, uint64_t) {}));
    };
    using Seen = std::map<QString, std::optional<Json>>;
    const auto changes = [&](const char* store, uint64_t since, Seen* seen) {
        // The revision the callback gets is unused; the returned optional is the revision to ask
        // from next, or nullopt when since cannot be accounted for.
        return runTask(db->visitChanges(store, since, [&](const QString& key, const Json* value, uint64_t) {
            // A key written more than once since the revision must still be reported only once.
            EXPECT_FALSE(seen->count(key)) << "twice: " << key.toStdString();
            (*seen)[key] = value ? std::optional<Json>(*value) : std::nullopt;
        }));
    };
    const uint64_t start = revisionOf("s");
    put(*db, "s", Json{{"n", 1}}, "a");
    put(*db, "other", Json{{"n", 9}}, "a");
    const uint64_t otherRevision = revisionOf("other");  // between two revisions of "s"
    put(*db, "s", Json{{"n", 2}}, "a");
    runTask(db->deleteKeyRange("s", "b", "c"));
    put(*db, "s", Json{{"n", 3}}, "d");
    db->compactNow();  // moves no record
    const uint64_t now = revisionOf("s");

    Seen seen;
    EXPECT_EQ(changes("s", start, &seen), now);
    // a is reported with its last record {"n":2}; [b, c) deleted only b, so c is not reported; d
    // is new.
    EXPECT_EQ(seen, (Seen{{"a", Json{{"n", 2}}}, {"b", std::nullopt}, {"d", Json{{"n", 3}}}}));
    seen.clear();
    EXPECT_EQ(changes("s", now, &seen), now);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(changes("never", 0, &seen), uint64_t{0});  // a store that does not exist, as a visit sees it
    EXPECT_EQ(changes("never", now, &seen), std::nullopt);
    // A revision beyond the current one is unknown.
    EXPECT_EQ(changes("s", now + 1000, &seen), std::nullopt);
    // This revision lies between two of s's revisions, but it belongs to another store, so it
    // names nothing for s.
    EXPECT_EQ(changes("s", otherRevision, &seen), std::nullopt);

    // Many writes later only recent revisions are still accounted for.
    for (int i = 0; i < 2000; ++i) put(*db, "s", Json{{"n", i}}, QStringLiteral("n%1").arg(i));
    // After these 3100 writes, start is no longer accounted for, while recent still is.
    for (int i = 0; i < 1100; ++i) put(*db, "s", Json{{"n", i}}, "a");
    const uint64_t recent = revisionOf("s");
    put(*db, "s", Json{{"n", -1}}, "c");
    seen.clear();
    EXPECT_EQ(changes("s", start, &seen), std::nullopt);
    EXPECT_EQ(changes("s", recent, &seen), revisionOf("s"));
    // Since recent, only c changed.
    EXPECT_EQ(seen, (Seen{{"c", Json{{"n", -1}}}}));

    db->openNow();  // the records are read again: earlier revisions name nothing of the new ones
    EXPECT_EQ(changes("s", recent, &seen), std::nullopt);
}

}  // namespace
