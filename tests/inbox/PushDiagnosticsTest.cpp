// The local push history: its record, pruning, validity and a storage that does not work.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "inbox/PushDiagnostics.h"
#include "platform/Clock.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"

namespace {

// Each test starts from fresh storage with the clock fixed at kNow. TearDown returns to the system
// clock, so the fake time does not carry into other tests.
class PushDiagnosticsTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        Clock::setFake(kNow);
    }
    void TearDown() override {
        Clock::useSystem();
        FreshStateTest::TearDown();
    }
    // A file as a write leaves it, `agoSeconds` before now.
    QString plant(int64_t agoSeconds, const char* ext = "json", Json record = {}) {
        // Creates the folder itself, because plant may run before any record has been written.
        QDir().mkpath(PushDiagnostics::folder());
        if (record.is_null()) {
            // When no record is given, a valid tap record stamped agoSeconds before kNow is
            // written.
            record = PushDiagnostics::buildRecord(PushDecision::opened, PushPhase::localTap, Json::object(),
                                                  std::nullopt, kNow.addSecs(-agoSeconds));
        }
        // Names start with microseconds since the epoch. counter adds one per file, so files of
        // the same age still get distinct names. For agoSeconds 100 and counter 3, the stamp is
        // (kNow in ms − 100000) × 1000 + 3.
        const int64_t micros = (kNow.toMSecsSinceEpoch() - agoSeconds * 1000) * 1000 + (counter++);
        // The name is the stamp, a dash, a fixed 24-character middle part and the extension.
        const QString path = PushDiagnostics::folder() + QStringLiteral("/%1-%2.%3")
                                                             .arg(micros)
                                                             .arg(QStringLiteral("ab").repeated(12))
                                                             .arg(QLatin1String(ext));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(record.dump()));
        return path;
    }
    int files(const char* ext) const {
        // Counts files by extension only, whether their content is valid or not.
        return QDir(PushDiagnostics::folder())
            .entryList({QStringLiteral("*.") + QLatin1String(ext)}, QDir::Files)
            .size();
    }

    // A fixed UTC instant, used both as the fake clock and as the base of the planted file ages.
    const QDateTime kNow{QDate(2024, 5, 1), QTime(10, 0), Qt::UTC};
    ScopedDataDir dataDir;
    PushDiagnostics push;
    // Added to each planted stamp to keep names unique.
    int counter = 0;
};

// A tap with three data keys gives one record with a fixed key order, a hashed nid, and nulls for
// what the data does not carry.
TEST_F(PushDiagnosticsTest, ATapWritesTheRecordInOrder) {
    push.record(PushDecision::opened, PushPhase::localTap,
                Json{{"nid", "abc"},
                     {"kvrPushTrace", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"},
                     {"kvrPushVersion", "1.2"}});
    const Json list = runTask(push.snapshot());
    ASSERT_EQ(list.size(), 1u);
    const Json& r = list[0];
    std::vector<std::string> keys;
    for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"at",
                                              "phase",
                                              "decision",
                                              "hasNotification",
                                              "titleLength",
                                              "bodyLength",
                                              "hasVisibleTitle",
                                              "hasVisibleBody",
                                              "dataKeyCount",
                                              "hasNid",
                                              "nidHash",
                                              "messageIdHash",
                                              "senderHash",
                                              "sentAt",
                                              "ttlSeconds",
                                              "traceId",
                                              "senderInstance",
                                              "origin",
                                              "senderEnvironment",
                                              "senderVersion",
                                              "sourceKind",
                                              "appEnvironment"}));
    EXPECT_EQ(r["phase"], "localTap");
    EXPECT_EQ(r["decision"], "opened");
    EXPECT_EQ(r["hasNid"], true);
    // Counts the three keys passed, including the two trace keys.
    EXPECT_EQ(r["dataKeyCount"], 3);
    // The nid is stored as a 24-character hash, never as its text.
    EXPECT_EQ(r["nidHash"].get<std::string>().size(), 24u);
    EXPECT_EQ(r["nidHash"].get<std::string>().find("abc"), std::string::npos);
    EXPECT_TRUE(r["traceId"].is_null());        // upper case
    EXPECT_TRUE(r["senderVersion"].is_null());  // two numbers only
    EXPECT_EQ(r["origin"], "unknown");
    EXPECT_EQ(r["sourceKind"], "unknown");
    EXPECT_EQ(r["hasNotification"], false);
    EXPECT_EQ(r["titleLength"], 0);
    EXPECT_TRUE(r["sentAt"].is_null());
    EXPECT_TRUE(r["ttlSeconds"].is_null());
    EXPECT_EQ(r["appEnvironment"], "production");
    ASSERT_FALSE(QDir(PushDiagnostics::folder()).entryList(QDir::Files).isEmpty());
    const QString name = QDir(PushDiagnostics::folder()).entryList(QDir::Files)[0];
    // The first part of the name is the microsecond stamp of the fake clock: kNow in ms times
    // 1000.
    EXPECT_EQ(name.section(QLatin1Char('-'), 0, 0).toLongLong(),
              kNow.toMSecsSinceEpoch() * 1000);  // microseconds
}

// By the time the snapshot has run, the 8-day-old record is gone. A tmp file 30 seconds old is
// kept, and one 120 seconds old is removed.
TEST_F(PushDiagnosticsTest, Pruning) {
    const QString old = plant(8 * 86400);
    for (int i = 0; i < 100; ++i) plant(100 + i);
    const QString tmpYoung = plant(30, "tmp");
    const QString tmpOld = plant(120, "tmp");
    const Json list = runTask(push.snapshot());
    // The 100 young records are listed, and the pruned one is not.
    EXPECT_EQ(list.size(), 100u);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(tmpYoung));
    EXPECT_FALSE(QFile::exists(tmpOld));
    push.record(PushDecision::opened, PushPhase::localTap, Json::object());  // the 101st
    runTask(push.snapshot());
    // A 101st record still leaves 100 files.
    EXPECT_EQ(files("json"), 100);
}

// An unknown phase or a titleLength of 10001 makes a record skipped, while 10000 still passes.
// None of the three files is deleted.
TEST_F(PushDiagnosticsTest, InvalidRecordsAreSkippedNotDeleted) {
    Json badPhase = PushDiagnostics::buildRecord(PushDecision::opened, PushPhase::localTap, Json::object(),
                                                 std::nullopt, kNow);
    badPhase["phase"] = "tapped";
    Json longTitle = badPhase;
    longTitle["phase"] = "localTap";
    longTitle["titleLength"] = 10001;
    Json good = longTitle;
    good["titleLength"] = 10000;
    plant(10, "json", badPhase);
    plant(9, "json", longTitle);
    plant(8, "json", good);
    EXPECT_EQ(runTask(push.snapshot()).size(), 1u);
    EXPECT_EQ(files("json"), 3);
}

TEST_F(PushDiagnosticsTest, AFolderThatCannotBeMadeWarnsOnce) {
    // The Debug level lets the warning reach the captured log; Warning is restored at the end.
    LogA::configure(LogLevel::Debug);
    // A plain file takes the path of the folder, so the folder cannot be made.
    QFile blocker(dataDir.path() + QStringLiteral("/support/push-diagnostics-v1"));
    QDir().mkpath(dataDir.path() + QStringLiteral("/support"));
    blocker.open(QIODevice::WriteOnly);  // a file where the folder should be
    blocker.close();
    push.record(PushDecision::opened, PushPhase::localTap, Json::object());
    push.record(PushDecision::opened, PushPhase::localTap, Json::object());
    EXPECT_EQ(runTask(push.snapshot()), Json::array());
    // Two writes to the broken storage log the warning only once.
    EXPECT_EQ(loggedContaining("[PushDiagnostics] Local history storage unavailable").size(), 1);
    LogA::configure(LogLevel::Warning);
}

}  // namespace
