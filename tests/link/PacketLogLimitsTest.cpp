// The packet history keeps at most 64 KiB of any one packet and 4 MiB in all, whatever peers send:
// through PacketLogger itself and through the program's path from a socket.
#include "LinkRoadsFixture.h"
#include "link/PacketM.h"

namespace {

constexpr qsizetype kPerPacket = 64 * 1024;
constexpr qsizetype kTotal = 4 * 1024 * 1024;

// A packet of about `bytes` bytes of text.
Json packetOf(qsizetype bytes, int n) {
    return {{"method", "NotifyData"},
            {"n", n},
            {"params", {{"blob", std::string(static_cast<size_t>(bytes), 'x')}}}};
}

qsizetype keptBytes() {
    qsizetype total = 0;
    for (const auto& record : PacketLogger::getLogs()) total += json::dump(record->data()).size();
    return total;
}

class PacketLogLimitsTest : public LinkRoadsFixture {};

TEST_F(PacketLogLimitsTest, OnePacketAndTheWholeHistoryStayWithinTheirCaps) {
    struct Case {
        const char* name;
        qsizetype bytes;  // of each packet
        int count;
        size_t keptRecords;  // expected
    };
    const Case cases[] = {
        {"small packets: all kept up to the count", 100, 1200, 1000},
        {"one packet beyond the per-packet cap", 1024 * 1024, 1, 1},
        {"many large packets: the oldest go", 40 * 1024, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacketLogger::clearForTests();
        for (int i = 0; i < c.count; ++i) PacketLogger::add(packetOf(c.bytes, i), QStringLiteral("remote"));
        const auto logs = PacketLogger::getLogs();
        ASSERT_FALSE(logs.empty());
        if (c.keptRecords) EXPECT_EQ(logs.size(), c.keptRecords);
        EXPECT_LE(keptBytes(), kTotal);
        for (const auto& record : logs) EXPECT_LE(json::dump(record->data()).size(), kPerPacket);
        // The newest packet is always there, whole when it fits, else as a stand-in naming it.
        const Json& newest = logs.back()->data();
        if (c.bytes < kPerPacket) {
            EXPECT_EQ(newest["n"], c.count - 1);
        } else {
            EXPECT_EQ(newest["omitted"], "too large");
            EXPECT_EQ(newest["method"], "NotifyData");
            EXPECT_GT(newest["bytes"].get<int64_t>(), c.bytes);
        }
    }
}

TEST_F(PacketLogLimitsTest, LargePacketsFromTheBackendKeepTheHistoryWithinItsCap) {
    FakeBackend server;
    signIn(server);
    runTask(backend->ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    int published = 0;
    QObject::connect(hub, &WsHub::wsStream, hub, [&](const WSData&) { ++published; });
    // 120 packets of 60 KB (7 MB) and 5 of 1 MB.
    for (int i = 0; i < 125; ++i) server.push(packetOf(i < 120 ? 60 * 1000 : 1000 * 1000, i));
    ASSERT_TRUE(waitUntil([&] { return published == 125; }, 60000));
    EXPECT_LE(keptBytes(), kTotal);
    const auto logs = PacketLogger::getLogs();
    ASSERT_FALSE(logs.empty());
    for (const auto& record : logs) EXPECT_LE(json::dump(record->data()).size(), kPerPacket);
    EXPECT_EQ(logs.back()->data()["omitted"], "too large");
    EXPECT_EQ(logs[logs.size() - 6]->data()["n"], 119);  // the newest whole packet stayed
}

}  // namespace
