// The connection journal and the packet and command histories: limits, cleaning and order.
#include <gtest/gtest.h>

#include "link/ConnectionTransitionJournal.h"
#include "link/PacketLogger.h"
#include "link/PacketM.h"
#include "platform/Clock.h"
#include "testkit/GlobalState.h"
#include "utils/Json.h"

namespace {

// A disconnected-to-connecting transition with generation and attempt both set to `gen`. The
// journal keys it by route and mid, as in "local_ws:A", with "-" when there is no mid.
ConnectionTransitionInput entry(ConnectionRoute route, std::optional<QString> mid, int64_t gen = 1) {
    ConnectionTransitionInput in;
    in.route = route;
    in.mid = std::move(mid);
    in.generation = gen;
    in.attempt = gen;
    in.from = WSReconnectStatus::disconnected;
    in.to = WSReconnectStatus::connecting;
    return in;
}

// Fixes the clock at 2024-05-01 12:00 UTC, so every recorded time serializes as 12:00:00.000Z.
class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)); }
    void TearDown() override {
        Clock::useSystem();
        resetGlobalState();
    }
};

using JournalTest = FakeClockTest;
using PacketLogTest = FakeClockTest;

TEST_F(JournalTest, PerKeyAndTotalLimitsDropTheOldestOfTheBusiestKey) {
    ConnectionTransitionJournal j;
    // 33 records for key A: the cap of 32 per key drops the oldest, generation 0.
    for (int i = 0; i < 33; ++i) j.record(entry(ConnectionRoute::localWs, QStringLiteral("A"), i));
    EXPECT_EQ(j.countForKey(QStringLiteral("local_ws:A")), 32);
    EXPECT_EQ(j.snapshot().front().generation, 1);  // generation 0 was dropped

    // Fill up to 200 with other keys: A keeps 32, B..G share the rest.
    for (int i = 0; i < 32; ++i)
        for (const char* k : {"B", "C", "D", "E", "F"})
            j.record(entry(ConnectionRoute::localWs, QString::fromLatin1(k), i));
    for (int i = 0; i < 8; ++i) j.record(entry(ConnectionRoute::remoteWs, std::nullopt, i));
    ASSERT_EQ(j.snapshot().size(), 200u);
    // The 201st entry goes to a short key, yet the longest list (A, with the oldest first entry among
    // the lists of 32) gives way.
    j.record(entry(ConnectionRoute::remoteWs, std::nullopt, 99));
    EXPECT_EQ(j.snapshot().size(), 200u);
    EXPECT_EQ(j.countForKey(QStringLiteral("local_ws:A")), 31);
    EXPECT_EQ(j.countForKey(QStringLiteral("local_ws:B")), 32);
    EXPECT_EQ(j.countForKey(QStringLiteral("remote_ws:-")), 9);
}

TEST_F(JournalTest, CleansIdsClampsValuesAndKeepsRecordingOrder) {
    ConnectionTransitionJournal j;
    // The mid is trimmed and uppercased, and the space and slash become underscores: " ab c/d "
    // becomes "AB_C_D".
    auto in = entry(ConnectionRoute::localWs, QStringLiteral(" ab c/d "));
    in.closeCode = 70000;
    in.socketAgeMs = -5;
    in.attemptAgeMs = 9'000'000'000LL;
    in.generation = 5'000'000'000LL;
    in.error = WsErrorKind::tlsHandshake;
    in.reason = ConnectionTransitionReason::pongTimeout;
    j.record(in);
    j.record(entry(ConnectionRoute::localWs, QStringLiteral("   ")));

    const auto snap = j.snapshot();  // same fake instant: recording order
    ASSERT_EQ(snap.size(), 2u);
    // Each clamp is checked: closeCode 70000 to 65535, age -5 to 0, attempt age to 604 800 000 ms
    // (7 × 24 × 3600 × 1000), generation to 2147483648.
    EXPECT_EQ(snap[0].mid, QStringLiteral("AB_C_D"));
    EXPECT_EQ(snap[0].closeCode, 65535);
    EXPECT_EQ(snap[0].socketAgeMs, 0);
    EXPECT_EQ(snap[0].attemptAgeMs, 604800000);
    EXPECT_EQ(snap[0].generation, 2147483648LL);
    // An all-blank mid counts as no mid and goes under "local_ws:-".
    EXPECT_FALSE(snap[1].mid.has_value());
    EXPECT_EQ(j.countForKey(QStringLiteral("local_ws:-")), 1);

    const Json js = snap[0].toJson();
    std::vector<std::string> keys;
    for (auto it = js.begin(); it != js.end(); ++it) keys.push_back(it.key());
    // The serialized keys keep this fixed order. The error kind is written as errorClass, and the
    // enums as snake_case strings.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"at", "mid", "route", "generation", "attempt", "from", "to", "reason",
                                        "closeCode", "errorClass", "attemptAgeMs", "socketAgeMs"}));
    EXPECT_EQ(js["at"], "2024-05-01T12:00:00.000Z");
    EXPECT_EQ(js["reason"], "pong_timeout");
    EXPECT_EQ(js["errorClass"], "tls_handshake");
    EXPECT_EQ(js["from"], "disconnected");
    EXPECT_EQ(js["to"], "connecting");
}

TEST_F(PacketLogTest, PacketHistoryTrimsFiftyAtATime) {
    // Exactly 1000 entries are kept untrimmed. The 1001st drops the oldest 50, leaving 951 whose
    // first entry is n = 50.
    for (int i = 0; i < 1000; ++i) PacketLogger::add({{"n", i}}, QStringLiteral("local"));
    EXPECT_EQ(PacketLogger::getLogs().size(), 1000u);
    PacketLogger::add({{"n", 1000}}, QStringLiteral("remote"));
    const auto logs = PacketLogger::getLogs();
    ASSERT_EQ(logs.size(), 951u);
    EXPECT_EQ(logs.front()->data()["n"], 50);
    EXPECT_EQ(logs.back()->src, "remote");
    // 49 more entries bring the count back to 1000 without another trim.
    for (int i = 0; i < 49; ++i) PacketLogger::add({{"n", i}}, QStringLiteral("local"));
    EXPECT_EQ(PacketLogger::getLogs().size(), 1000u);
    // `logs` was taken before those additions. Its last record still reads, with the fake-clock
    // timestamp.
    EXPECT_EQ(logs.back()->toMap()["ts"], "2024-05-01T12:00:00.000Z");
}

// A REQ envelope whose header dst is the module id and whose cid is the command id. The method
// sits in the payload.
Json envelope(const std::string& cid, const Json& dst = "M7", const Json& method = "config.get") {
    return {{"header", {{"type", "REQ"}, {"src", "U:phone"}, {"dst", dst}, {"seq", 3}, {"cid", cid}}},
            {"payload", {{"method", method}}}};
}

TEST_F(PacketLogTest, CommandHistoryRecordsOutcomesAndStaysBounded) {
    const std::string cid = "AAAAAAAAAAAAAAA1";
    // Of the four starts, only one record remains. The repeated 16-character cid replaces the
    // first, "short" is rejected, and a non-object header is ignored.
    PacketLogger::startCommand(envelope(cid, "mod 1/x"));
    PacketLogger::startCommand(envelope(cid));      // same id again: replaces
    PacketLogger::startCommand(envelope("short"));  // malformed id: not recorded
    PacketLogger::startCommand({{"header", "x"}, {"payload", {}}});
    auto cmds = PacketLogger::getCommandLogs();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0]->data()["mid"], "M7");
    EXPECT_EQ(cmds[0]->data()["method"], "config.get");
    EXPECT_EQ(cmds[0]->data()["outcome"], "pending");

    // Eight days pass. The recorded duration is clamped to seven days, 604 800 000 ms.
    Clock::advanceMs(8LL * 24 * 3600 * 1000);
    const Json code = 403;
    // A numeric error code is stored as the string "403". The object code used further on leaves
    // errorCode out.
    PacketLogger::finishCommand(QString::fromStdString(cid), QStringLiteral("device_error"), &code);
    // The copy taken before shares the record.
    EXPECT_EQ(cmds[0]->data()["stage"], "completed");
    EXPECT_EQ(cmds[0]->data()["outcome"], "device_error");
    EXPECT_EQ(cmds[0]->data()["durationMs"], 604800000);
    EXPECT_EQ(cmds[0]->data()["errorCode"], "403");

    PacketLogger::startCommand(envelope("BBBBBBBBBBBBBBB2", "a b/c"));
    const Json mapCode = {{"x", 1}};
    PacketLogger::finishCommand(QStringLiteral("BBBBBBBBBBBBBBB2"), QStringLiteral("ok"), &mapCode);
    cmds = PacketLogger::getCommandLogs();
    // The mid "a b/c" is stored with its space and slash replaced: a_b_c.
    EXPECT_EQ(cmds.back()->data()["mid"], "a_b_c");
    EXPECT_FALSE(cmds.back()->data().contains("errorCode"));

    // 120 more ids are built as "C" plus a 15-digit zero-padded number, 16 characters each. The
    // history keeps the newest 100, ending with C000000000000119.
    for (int i = 0; i < 120; ++i)
        PacketLogger::startCommand(
            envelope(QStringLiteral("C%1").arg(i, 15, 10, QLatin1Char('0')).toStdString()));
    cmds = PacketLogger::getCommandLogs();
    ASSERT_EQ(cmds.size(), 100u);
    EXPECT_EQ(cmds.back()->data()["cid"], "C000000000000119");
}

// A null value gives no string. Space and slash become underscores while ':', '-' and '_' are
// kept. Text is cut to the limit, and numbers are turned into their text.
TEST(PacketLogBounded, ReplacesUnsafeCharactersAndCuts) {
    EXPECT_FALSE(PacketLogger::_bounded(Json(), 10).has_value());
    EXPECT_EQ(PacketLogger::_bounded("config.get", 100), QStringLiteral("config.get"));
    EXPECT_EQ(PacketLogger::_bounded("a b/c:d-e_f", 100), QStringLiteral("a_b_c:d-e_f"));
    EXPECT_EQ(PacketLogger::_bounded("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(PacketLogger::_bounded(42, 10), QStringLiteral("42"));
}

}  // namespace
