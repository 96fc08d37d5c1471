#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/DocumentDb.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

// Files of this process cannot grow past `bytes` while it lives: a write beyond writes what fits and
// then fails ("File too large"), as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        _signal = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_was);
        rlimit limit = _was;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        _set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_was);
        ::signal(SIGXFSZ, _signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return _set; }

private:
    rlimit _was{};
    sighandler_t _signal = SIG_DFL;
    bool _set = false;
};

class GroupCommit : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath("database.db"); }
    QByteArray file() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::optional<Json> doc(const char* key) { return runTask(_db->doc("s", key)); }

    void SetUp() override {
        _db = std::make_unique<DocumentDb>(path());
        runTask(_db->init());
        for (const char* key : {"a", "b", "c"}) runTask(_db->setData("s", Json{{"n", 0}}, QString(key)));
        DocumentDb::Slicing slicing;
        slicing.appended = [this](qsizetype bytes) { writeCalls.push_back(bytes); };
        _db->setSlicing(slicing);
    }

    // Four writes started in one turn: a new record, a merge, a deletion and the new record again.
    // Each is awaited by a coroutine that notes when it resumes and how it ended.
    void startOneTurnOfWrites() {
        _watchers.push_back(watch(1, done(_db->setData("s", Json{{"n", 1}}, QStringLiteral("x"))), outcomes));
        _watchers.push_back(
            watch(2, done(_db->setData("s", Json{{"m", 2}}, QStringLiteral("a"), true)), outcomes));
        _watchers.push_back(watch(3, _db->deleteKeyRange("s", "b", "c"), outcomes));
        _watchers.push_back(watch(4, done(_db->setData("s", Json{{"n", 3}}, QStringLiteral("x"))), outcomes));
    }
    static QCoro::Task<void> done(QCoro::Task<QString> write) { co_await std::move(write); }
    static QCoro::Task<void> watch(int n, QCoro::Task<void> write, std::vector<std::string>& outcomes) {
        try {
            co_await std::move(write);
            outcomes.push_back(std::to_string(n));
        } catch (const DbError& e) {
            outcomes.push_back(std::to_string(n) + ": " + e.what());
        }
    }
    bool allEnded() const { return outcomes.size() == 4; }
    // Told of its first write, it writes again, as a handler that ends at shutdown does.
    static QCoro::Task<void> writeTwice(DocumentDb& db, std::vector<std::string>& outcomes, bool& done) {
        const QString store = QStringLiteral("s"), key = QStringLiteral("y");
        Json first = Json::object(), second = Json::object();
        first["n"] = 7;
        second["n"] = 8;
        co_await db.setData(store, std::move(first), key);
        outcomes.push_back("y");
        co_await db.setData(store, std::move(second), key);
        done = true;
    }

    QTemporaryDir _dir;
    std::unique_ptr<DocumentDb> _db;
    std::vector<qsizetype> writeCalls;
    std::vector<std::string> outcomes;
    std::vector<QCoro::Task<void>> _watchers;
};

// Reads see the writes at once; the file gets them at the end of the turn, in one write call and in
// their order, and only after it are they acknowledged, oldest first.
TEST_F(GroupCommit, WritesOfOneTurnGoOutInOneWriteCallAndAreAcknowledgedAfterIt) {
    const QByteArray before = file();
    startOneTurnOfWrites();
    EXPECT_EQ(doc("x"), (Json{{"n", 3}}));
    EXPECT_EQ(doc("a"), (Json{{"n", 0}, {"m", 2}}));
    EXPECT_EQ(doc("b"), std::nullopt);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(writeCalls.empty());
    EXPECT_EQ(file(), before);

    ASSERT_TRUE(waitUntil([this] { return allEnded(); }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"1", "2", "3", "4"}));
    const QByteArray after = file();
    ASSERT_TRUE(after.startsWith(before));
    EXPECT_EQ(writeCalls, (std::vector<qsizetype>{after.size() - before.size()}));
    EXPECT_EQ(after.mid(before.size()), R"({"key":"x","store":"s","value":{"n":1}})"
                                        "\n"
                                        R"({"key":"a","store":"s","value":{"n":0,"m":2}})"
                                        "\n"
                                        R"({"key":"b","deleted":true,"store":"s"})"
                                        "\n"
                                        R"({"key":"x","store":"s","value":{"n":3}})"
                                        "\n");

    // Writes of later turns each get a write call of their own.
    runTask(_db->setData("s", Json{{"n", 5}}, QStringLiteral("c")));
    runTask(_db->setData("s", Json{{"n", 6}}, QStringLiteral("c")));
    EXPECT_EQ(writeCalls.size(), 3u);
    DocumentDb reopened(path());
    runTask(reopened.init());
    EXPECT_EQ(runTask(reopened.query("s")), runTask(_db->query("s")));
}

// A write call that fails (here part way, as on a full disk) undoes every write of its turn and fails
// each of them with the error a write of its own gets; the file is as it was, and readers that saw
// the writes see the records change back.
TEST_F(GroupCommit, FailedWriteCallUndoesEveryWriteOfItsTurnAndFailsEachWithTheSameError) {
    const std::vector<Json> stored = runTask(_db->query("s"));
    const QByteArray before = file();
    std::string alone;
    std::vector<QString> changedBack;
    {
        FileSizeLimit limit(before.size() + 10);
        ASSERT_TRUE(limit.set());
        try {
            runTask(_db->setData("s", Json{{"n", 9}}, QStringLiteral("z")));
        } catch (const DbError& e) {
            alone = e.what();
        }
        ASSERT_FALSE(alone.empty());
        EXPECT_EQ(doc("z"), std::nullopt);

        startOneTurnOfWrites();
        const uint64_t seen = runTask(_db->visit("s", [](const QString&, const Json&, uint64_t) {}));
        EXPECT_EQ(doc("x"), (Json{{"n", 3}}));
        ASSERT_TRUE(waitUntil([this] { return allEnded(); }));
        const auto changed = runTask(_db->visitChanges(
            "s", seen, [&](const QString& key, const Json*, uint64_t) { changedBack.push_back(key); }));
        EXPECT_TRUE(changed.has_value());
    }
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"1: " + alone, "2: " + alone, "3: " + alone, "4: " + alone}));
    EXPECT_EQ(writeCalls, (std::vector<qsizetype>{}));  // neither call completed
    EXPECT_EQ(runTask(_db->query("s")), stored);
    EXPECT_EQ(doc("x"), std::nullopt);
    EXPECT_EQ(changedBack, (std::vector<QString>{"a", "b", "x"}));
    EXPECT_EQ(file(), before);

    // The next turn writes again, and the file opens with what was acknowledged.
    runTask(_db->setData("s", Json{{"n", 4}}, QStringLiteral("x")));
    DocumentDb reopened(path());
    runTask(reopened.init());
    EXPECT_EQ(runTask(reopened.doc("s", "x")), (Json{{"n", 4}}));
    EXPECT_EQ(runTask(reopened.query("s")), runTask(_db->query("s")));
}

// At shutdown the turn that would acknowledge the writes never comes: they are written and their
// writers resume at once, a write such a writer makes then goes out too, and nothing stays suspended.
TEST_F(GroupCommit, ShutdownWritesAndAcknowledgesWhatWaitsWithoutATurnOfTheLoop) {
    startOneTurnOfWrites();
    bool followUpDone = false;
    QCoro::Task<void> followUp = writeTwice(*_db, outcomes, followUpDone);
    EXPECT_TRUE(_db->busy());

    _db->onShutdown();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"1", "2", "3", "4", "y"}));
    EXPECT_TRUE(followUpDone);
    EXPECT_FALSE(_db->busy());
    _db.reset();

    DocumentDb reopened(path());
    runTask(reopened.init());
    EXPECT_EQ(runTask(reopened.doc("s", "x")), (Json{{"n", 3}}));
    EXPECT_EQ(runTask(reopened.doc("s", "y")), (Json{{"n", 8}}));
    EXPECT_EQ(runTask(reopened.doc("s", "b")), std::nullopt);
}

}  // namespace
