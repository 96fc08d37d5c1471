/*
 * Checks the fixed value tables of the models, how each maps wire codes or names to its values and
 * back, and the log text of WSData, which takes an envelope form when both header and payload are
 * set and a params form otherwise.
 */
#include <gtest/gtest.h>

#include "models/ModuleType.h"
#include "models/WSData.h"
#include "testkit/TestJson.h"

namespace {

TEST(ValueTables, ModuleTypesAndShapes) {
    EXPECT_EQ(ModuleType::fromInt(20), ModuleType::HM9);
    EXPECT_EQ(ModuleType::fromInt(20).name(), "HM9");
    EXPECT_EQ(ModuleType::fromInt(255), ModuleType::END);
    // An unknown module code throws rather than falling back to a default value.
    EXPECT_THROW(ModuleType::fromInt(3), JsonTypeError);
    EXPECT_FALSE(ModuleType::HM9 == ModuleType::ZT9);
    EXPECT_NE(ModuleType::HM9.hashCode(), ModuleType::ZT9.hashCode());

    std::vector<int> order;
    for (const auto& t : ModuleType::values()) order.push_back(t.code());
    // values() keeps declaration order, not code order: END (255) sits among the others, not last.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 5, 6, 255, 51, 7, 20}));

    EXPECT_EQ(TarnoType::fromInt(3), TarnoType::CYL_HOR);
    // TarnoType gives an empty result for an unknown code, and for a missing one, instead of
    // throwing.
    EXPECT_FALSE(TarnoType::fromInt(4));
    EXPECT_FALSE(TarnoType::fromInt(std::nullopt));
}

TEST(ValueTables, RemoteConnectionAndEventTypes) {
    EXPECT_EQ(RemoteConnection::fromWire(1), RemoteConnection::disabled);
    EXPECT_EQ(RemoteConnection::fromWire(2), RemoteConnection::enabled);
    EXPECT_EQ(RemoteConnection::fromWire(3), RemoteConnection::undefined);
    EXPECT_EQ(RemoteConnection::fromWire(std::nullopt).code(), 0);

    EXPECT_EQ(MQTTEventType::fromName("ESP_ONLINE"), MQTTEventType::ESP_ONLINE);
    // Names match case-sensitively, and an unmatched name gives NA.
    EXPECT_EQ(MQTTEventType::fromName("esp_online"), MQTTEventType::NA);
    EXPECT_EQ(MQTTEventType::SS_TRG.toString(), "MQTTEventType.SS_TRG");
    EXPECT_EQ(MQTTEventType::values().size(), 19u);
}

TEST(WSData, LogText) {
    WSData envelope;
    envelope.header = std::make_shared<const Json>(J(R"({"id":"7"})"));
    envelope.payload = std::make_shared<const Json>(J(R"({"ok":true})"));
    EXPECT_EQ(envelope.toString(), "WSData(header: {id: 7}, payload: {ok: true})");

    WSData push;
    push.params = std::make_shared<const Json>(J(R"({"mid":"M","rssi":-61})"));
    push.method = QStringLiteral("state");
    push.srcIp = QStringLiteral("ws://192.168.1.40/ws?redacted=1");
    EXPECT_EQ(push.toString(),
              "WSData(params: {mid: M, rssi: -61}, method: state, srcIp: ws://192.168.1.40/ws?redacted=1)");
    // With nothing set, the params form prints each missing field as null.
    EXPECT_EQ(WSData{}.toString(), "WSData(params: null, method: null, srcIp: null)");
    push.header = envelope.header;  // a header without a payload is no envelope
    EXPECT_TRUE(push.toString().startsWith("WSData(params: "));
}

}  // namespace
