// The packet router's dispatch: what each frame, method and envelope kind logs, publishes and
// writes, and when the hub's packet callback runs.
#include "PacketsFixture.h"
#include "link/PacketLogger.h"
#include "models/WSData.h"
#include "packets/RealtimeUnreadSink.h"

namespace {

// Inbox sink used by the presence and inbox test. It records each unread count the router hands
// it, in order, so the test can see which NotifyInbox packets got through and what value each one
// became.
class CountingInbox final : public RealtimeUnreadSink {
public:
    std::vector<int64_t> counts;
    void handleRealtimeUnread(int64_t unread) override { counts.push_back(unread); }
};

// Each test starts the hub with the counting callback, so `callbacks` counts callback runs. It
// also keeps every WSData the hub emits on wsStream, in order, in `published`.
class PacketRouterTest : public PacketsFixture {
protected:
    void SetUp() override {
        PacketsFixture::SetUp();
        startHubCountingCallbacks();
        // Using the hub as the context object ties the connection's lifetime to the hub's.
        QObject::connect(hub, &WsHub::wsStream, hub, [this](const WSData& d) { published.push_back(d); });
    }
    // Returns a null Json when the record is absent, so a test can index fields directly and a
    // missing record fails the comparison.
    Json datas(const QString& key) { return stored("datas", key).value_or(Json()); }
    // Only existence is checked here, not the record's content.
    bool hasState(const QString& mid) { return stored("states", mid).has_value(); }

    std::vector<WSData> published;
};

// None of these frames is an object packet. A ping is silent. Text with a leading space and a JSON
// array are logged as raw log text behind the backend source. Undecodable JSON logs a decode
// error.
TEST_F(PacketRouterTest, FramesThatAreNoPacketProduceAtMostALogLine) {
    struct Case {
        const char* text;
        // With no expected line, the whole log must stay empty for that frame.
        const char* logLine;  // nullptr: nothing at all
    };
    const Case cases[] = {
        {"__ping__", nullptr},
        {R"( {"method":"NotifyStatus"})", "esp_log wss://backend.example/api/v1=  {\"method\""},
        {"[1,2]", "esp_log wss://backend.example/api/v1= [1,2]"},
        {R"({"method": nope})", "jsonDecode error= "},
    };
    for (const Case& c : cases) {
        // Clearing per case means each check sees only the output of that one frame.
        LogA::clearForTests();
        route(QString::fromUtf8(c.text));
        if (c.logLine)
            EXPECT_TRUE(logged(QString::fromUtf8(c.logLine))) << c.text;
        else
            EXPECT_TRUE(loggedMessages().isEmpty()) << c.text;
    }
    // Far too deep: dropped with a short reason, none of its text.
    LogA::clearForTests();
    // Builds an object holding 100 nested arrays, 101 levels deep. This is past the 64-level
    // limit, so the log must hold only the short reason and none of the frame's text.
    route(QStringLiteral("{\"a\":") + QString(100, QLatin1Char('[')) + QString(100, QLatin1Char(']')) +
          QStringLiteral("}"));
    EXPECT_TRUE(loggedExactly(QStringLiteral("jsonDecode error= nested deeper than 64 levels")));
    // published and callbacks are never reset, so these checks cover all five frames: none was
    // published, none entered the packet log, and none ran the callback.
    EXPECT_EQ(static_cast<int>(published.size()), 0);
    EXPECT_TRUE(PacketLogger::getLogs().empty());
    EXPECT_EQ(callbacks, 0);
}

// Three unrecognised shapes (no header or method, an unknown v1 method, an unknown envelope type)
// and NotifyRFCode, which has no store of its own.
TEST_F(PacketRouterTest, UnhandledPacketsArePublishedLoggedAndStillRunTheCallback) {
    route(Json{{"hello", 1}});
    EXPECT_TRUE(logged("[PacketRouter] UNHANDLED packet (no header, no method): {\"hello\":1}"));
    route(Json{{"method", "Strange"}, {"params", 1}});
    EXPECT_TRUE(logged("[PacketRouter] UNHANDLED v1 method:Strange, json:"));
    route(Json{{"header", {{"type", "XYZ"}}}});
    EXPECT_TRUE(logged("[PacketRouter] UNHANDLED v2 packet: header.type=XYZ, data.t=null, json="));
    route(Json{{"method", "NotifyRFCode"}, {"params", {{"code", 1234}}}});
    // Each of the four packets was published, entered the packet log and ran the callback. Neither
    // the datas store nor the states store gained a record.
    EXPECT_EQ(static_cast<int>(published.size()), 4);
    EXPECT_EQ(PacketLogger::getLogs().size(), 4u);
    EXPECT_EQ(callbacks, 4);
    EXPECT_TRUE(runTask(_db->query(QStringLiteral("datas"))).empty());
    EXPECT_TRUE(runTask(_db->query(QStringLiteral("states"))).empty());
    ASSERT_FALSE(published.empty());
    // route defaults to the backend, so srcIp is the backend source, and the params arrive
    // unchanged.
    const WSData last = published.back();
    EXPECT_EQ(last.method, QStringLiteral("NotifyRFCode"));
    EXPECT_EQ(last.srcIp, QString::fromLatin1(kBackendSource));
    ASSERT_TRUE(last.params);
    EXPECT_EQ((*last.params)["code"], 1234);
}

// Neither item names a module, so both take the packet's "mid" M1. The state goes to states/M1,
// and the presence goes to datas/M1-bstat stamped with _backendReceivedAt.
TEST_F(PacketRouterTest, NotifyDatasItemsInheritThePacketMidAndLocalPresenceIsRefused) {
    const Json packet = {{"method", "NotifyDatas"},
                         {"mid", "M1"},
                         {"params", {{{"t", "state"}, {"douts", 3}}, {{"t", "bstat"}, {"online", true}}}}};
    route(packet);
    EXPECT_EQ(stored("states", "M1").value_or(Json())["douts"], 3);
    EXPECT_EQ(datas("M1-bstat")["online"], true);
    EXPECT_TRUE(datas("M1-bstat")["_backendReceivedAt"].is_string());
    EXPECT_TRUE(logged("[WS] bstat received (v1): mid=M1, online=true"));
    // Three entries: one for the packet and one for each of its two items.
    EXPECT_EQ(PacketLogger::getLogs().size(), 3u);  // the packet and each item
    EXPECT_EQ(callbacks, 1);

    // Both stores are emptied so the local replay shows only what it writes itself.
    runTask(_db->deleteDocs(QStringLiteral("datas")));
    runTask(_db->deleteDocs(QStringLiteral("states")));
    // The same packet now arrives from a socket that proved M1. The state is still written, marked
    // offline=false, but presence from a local socket is refused.
    route(packet, true, QStringLiteral("M1"));
    EXPECT_EQ(stored("states", "M1").value_or(Json())["offline"], false);  // stored as remote
    EXPECT_FALSE(stored("datas", "M1-bstat").has_value());
    EXPECT_TRUE(logged("[WS] ignoring locally authored bstat (v1): mid=M1"));
    // The callback runs once per packet, even when one of its items was refused.
    EXPECT_EQ(callbacks, 2);
}

// The scheds item names M3 and is written first. The state item has no mid of its own and the
// packet has none either, so handling stops there with that single error. The earlier write stays,
// and the callback does not run.
TEST_F(PacketRouterTest, AStateItemWithoutMidEndsThePacketAfterTheEarlierItems) {
    route(Json{{"method", "NotifyDatas"},
               {"params", {{{"t", "scheds"}, {"mid", "M3"}, {"items", {{{"i", 1}}}}}, {{"t", "state"}}}}});
    EXPECT_EQ(datas("M3-scheds")["items"].size(), 1u);
    EXPECT_TRUE(loggedExactly("[PacketRouter] remote state packet is missing mid"));
    EXPECT_EQ(callbacks, 0);
}

// In a protocol-0 NotifySched, "src" names the module. Non-object entries such as 7 are dropped,
// and _c becomes the count of kept items: 2 here.
TEST_F(PacketRouterTest, ProtocolZeroSchedulesAndRulesAreNormalised) {
    route(Json{
        {"method", "NotifySched"}, {"src", "M2"}, {"params", {{"scheds", {{{"i", 1}}, {{"i", 2}}, 7}}}}});
    EXPECT_EQ(datas("M2-scheds"),
              (Json{{"t", "scheds"}, {"mid", "M2"}, {"_c", 2}, {"items", {{{"i", 1}}, {{"i", 2}}}}}));
    // The collection form with its own _c and items is stored as given: _c 7 and an empty list.
    route(Json{{"method", "NotifySched"}, {"src", "M2"}, {"params", {{"_c", 7}, {"items", Json::array()}}}});
    EXPECT_EQ(datas("M2-scheds")["_c"], 7);
    EXPECT_TRUE(datas("M2-scheds")["items"].empty());
    // With neither src nor mid there is no key, so nothing is written.
    route(Json{{"method", "NotifySched"}, {"params", {{"scheds", Json::array()}}}});
    EXPECT_TRUE(loggedExactly("[PacketRouter] notifySched_v0 ignored: missing mid"));

    // Rules: plain "NotifyData" naming the module by "src", and the envelope form by its header.
    route(
        Json{{"method", "NotifyData"}, {"src", "M2"}, {"params", {{"t", "iftts"}, {"iftts", {{{"i", 4}}}}}}});
    // The "iftts" kind and its list are stored under the "ifts" record.
    EXPECT_EQ(datas("M2-ifts")["items"], (Json{{{"i", 4}}}));
    // In the envelope form the module comes from header.src. The string "x" is dropped, leaving
    // one item, so _c is 1.
    route(Json{{"header", {{"type", "NTF"}, {"src", "M4"}}},
               {"payload", {{"params", {{"t", "ifts"}, {"items", {{{"i", 5}}, "x"}}}}}}});
    EXPECT_EQ(datas("M4-ifts"), (Json{{"t", "ifts"}, {"mid", "M4"}, {"_c", 1}, {"items", {{{"i", 5}}}}}));
}

// Top-level mid feeds the states store, mid inside params feeds configs, and envelope and
// NotifyData kinds feed datas keyed "<mid>-<kind>", with their _c kept.
TEST_F(PacketRouterTest, StatusConfigurationAndCollectionsLandInTheirStores) {
    route(Json{{"method", "NotifyStatus"}, {"mid", "P0"}, {"params", {{"douts", 5}}}});
    EXPECT_EQ(stored("states", "P0").value_or(Json())["douts"], 5);
    route(Json{{"method", "NotifyConfig"}, {"params", {{"mid", "P0"}, {"type", 20}, {"nodeName", "Pump"}}}});
    EXPECT_EQ(stored("configs", "P0").value_or(Json())["nodeName"], "Pump");
    route(Json{{"header", {{"type", "NTF"}, {"src", "P1"}}},
               {"payload", {{"params", {{"t", "config"}, {"mid", "P1"}, {"_c", 3}}}}}});
    EXPECT_EQ(datas("P1-config")["_c"], 3);
    route(Json{{"method", "NotifyData"},
               {"params", {{"t", "douts"}, {"mid", "P1"}, {"_c", 2}, {"items", Json::array()}}}});
    EXPECT_EQ(datas("P1-douts")["_c"], 2);
    // Kinds the store does not know are not written.
    route(Json{{"method", "NotifyData"}, {"params", {{"t", "secrets"}, {"mid", "P1"}}}});
    EXPECT_FALSE(stored("datas", "P1-secrets").has_value());
    EXPECT_TRUE(logged("[PacketRouter] NotifyData ignored: kind=secrets, mid=P1 (remote)"));
    EXPECT_EQ(callbacks, 5);
}

TEST_F(PacketRouterTest, PresenceFromTheBackendOnlyAndTheInboxCountFromTheBackendOnly) {
    const Json bstat = {{"header", {{"type", "NTF"}, {"src", "P1"}}},
                        {"payload", {{"params", {{"t", "bstat"}, {"mid", "P1"}, {"online", false}}}}}};
    // The socket proved P1 itself, yet its presence is refused. The same packet from the backend
    // is stored with a receive stamp.
    route(bstat, true, QStringLiteral("P1"));
    EXPECT_FALSE(stored("datas", "P1-bstat").has_value());
    EXPECT_TRUE(logged("[WS] ignoring locally authored bstat: mid=P1"));
    route(bstat);
    EXPECT_EQ(datas("P1-bstat")["online"], false);
    EXPECT_TRUE(datas("P1-bstat")["_backendReceivedAt"].is_string());

    // Registering the sink makes the router deliver inbox counts to it.
    auto* inbox = Registry::I().add<RealtimeUnreadSink>(std::make_unique<CountingInbox>());
    // 3.9 arrives as 3. The local packet delivers nothing. The string "5" is rejected with a log
    // line. So counts holds only {3}.
    route(Json{{"method", "NotifyInbox"}, {"params", {{"unread", 3.9}}}});
    route(Json{{"method", "NotifyInbox"}, {"params", {{"unread", 4}}}}, true, QString());
    route(Json{{"method", "NotifyInbox"}, {"params", {{"unread", "5"}}}});
    EXPECT_EQ(static_cast<CountingInbox*>(inbox)->counts, std::vector<int64_t>{3});
    EXPECT_TRUE(loggedExactly("[PacketRouter] invalid NotifyInbox payload"));
}

// Each case names a module other than the proved A1 in a different place: params mid, a prefixed
// top-level mid, src, a later NotifyDatas item, header src, a params mid that differs from the
// header, and a non-string mid.
TEST_F(PacketRouterTest, ALocalSocketSpeaksOnlyForTheModuleItProved) {
    const Json cases[] = {
        {{"method", "NotifyStatus"}, {"params", {{"mid", "B2"}, {"douts", 1}}}},
        {{"method", "NotifyStatus"}, {"mid", "tavik-B2"}, {"params", {{"douts", 1}}}},
        {{"method", "NotifySched"}, {"src", "B2"}, {"params", {{"scheds", Json::array()}}}},
        {{"method", "NotifyDatas"},
         {"params", {{{"t", "state"}, {"mid", "A1"}}, {{"t", "state"}, {"mid", "B2"}}}}},
        {{"header", {{"type", "NTF"}, {"src", "B2"}}},
         {"payload", {{"params", {{"t", "state"}, {"douts", 1}}}}}},
        {{"header", {{"type", "NTF"}, {"src", "A1"}}},
         {"payload", {{"params", {{"t", "config"}, {"mid", "B2"}}}}}},
        {{"method", "NotifyData"}, {"params", {{"t", "douts"}, {"mid", 7}}}},
    };
    // Every case arrives from the socket that proved A1.
    for (const Json& packet : cases) route(packet, true, QStringLiteral("A1"));
    // One drop line per case, seven in all. Nothing is stored, published or called back, not even
    // the A1 item in the NotifyDatas case, because the whole packet is dropped.
    EXPECT_EQ(
        loggedContaining("[PacketRouter] dropped a local packet naming another module: socket=A1").size(),
        static_cast<qsizetype>(std::size(cases)));
    EXPECT_TRUE(runTask(_db->query(QStringLiteral("states"))).empty());
    EXPECT_TRUE(runTask(_db->query(QStringLiteral("datas"))).empty());
    EXPECT_EQ(static_cast<int>(published.size()), 0);
    EXPECT_EQ(callbacks, 0);

    // Its own module, with or without the product prefix, is written; configuration and presence
    // never come in through its "NotifyData".
    route(Json{{"method", "NotifyStatus"}, {"params", {{"mid", "tavik-A1"}, {"douts", 1}}}}, true, "A1");
    EXPECT_TRUE(hasState("tavik-A1"));
    // Config and presence sent through a local NotifyData are not written, yet all three local
    // packets ran the callback.
    route(Json{{"method", "NotifyData"}, {"params", {{"t", "config"}, {"mid", "A1"}}}}, true, "A1");
    route(Json{{"method", "NotifyData"}, {"params", {{"t", "bstat"}, {"mid", "A1"}}}}, true, "A1");
    EXPECT_TRUE(runTask(_db->query(QStringLiteral("datas"))).empty());
    EXPECT_EQ(callbacks, 3);
}

// In each packet one field has the wrong type, or a state or presence item lacks any module to
// file it under.
TEST_F(PacketRouterTest, AWronglyTypedPacketEndsWithAnErrorAndTheNextOneIsHandled) {
    const Json cases[] = {
        {{"method", 5}},
        {{"method", "NotifyDatas"}, {"params", {{"t", "state"}}}},
        {{"method", "NotifyDatas"}, {"params", {1}}},
        {{"method", "NotifyData"}, {"params", "x"}},
        {{"header", "x"}},
        {{"header", {{"type", "NTF"}}}, {"payload", {{"params", {{"t", "state"}}}}}},
        {{"header", {{"type", "NTF"}, {"src", "M1"}}},
         {"payload", {{"params", {{"t", "state"}, {"douts", "x"}}}}}},
        {{"header", {{"type", "NTF"}}}, {"payload", {{"params", {{"t", "bstat"}, {"online", true}}}}}},
    };
    // Each case ends with one "packet handling failed" line and no callback.
    for (const Json& packet : cases) route(packet);
    EXPECT_EQ(loggedContaining("[PacketRouter] packet handling failed: ").size(),
              static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(callbacks, 0);
    // A valid packet right after the failures is still written and runs the callback, so a failed
    // packet does not disturb later handling.
    route(Json{{"method", "NotifyStatus"}, {"params", {{"mid", "M1"}, {"douts", 1}}}});
    EXPECT_TRUE(hasState("M1"));
    EXPECT_EQ(callbacks, 1);
}

}  // namespace
