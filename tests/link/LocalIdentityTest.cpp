/*
 * Checks the helpers that read a module's identity from local messages. A probe answer counts only
 * when its id matches the pending probe id and its trimmed "src" is not blank. The same answer
 * becomes a NotifyConfig notification carrying "mid". Pushed packets of several shapes give their
 * module id or none, and error text is sorted into authentication failures or not.
 */
#include <gtest/gtest.h>

#include "link/LocalIdentity.h"
#include "testkit/TestJson.h"

namespace {

using namespace LocalIdentity;

TEST(LocalIdentity, ProbeAnswersAreTiedToTheirProbeId) {
    const Json answer = J(R"({"id": -7, "src": " A1 ", "params": {"name": "Pump"}})");
    // The spaces around " A1 " are trimmed away.
    EXPECT_EQ(localDeviceMidFromIdentityProbeResponse(answer, -7), "A1");
    // An answer given as a JSON string holding the dumped text is parsed and accepted too.
    EXPECT_EQ(localDeviceMidFromIdentityProbeResponse(Json(json::dump(answer).toStdString()), -7), "A1");
    EXPECT_EQ(localDeviceMidFromIdentityProbeResponse(answer, -8), std::nullopt);
    // With no probe pending, no answer matches.
    EXPECT_EQ(localDeviceMidFromIdentityProbeResponse(answer, std::nullopt), std::nullopt);
    EXPECT_EQ(localDeviceMidFromIdentityProbeResponse(J(R"({"id": -7, "src": "  "})"), -7), std::nullopt);
    EXPECT_EQ(localDeviceMidFromIdentityProbeResponse(Json("not json"), -7), std::nullopt);

    // The notification keeps the probe id and the answer's params, and adds the trimmed "src" as
    // "mid".
    const auto note = localIdentityProbeConfigNotification(answer, -7);
    ASSERT_TRUE(note);
    EXPECT_EQ(
        Json::parse(note->toStdString()),
        J(R"({"method": "NotifyConfig", "src": "A1", "id": -7, "params": {"name": "Pump", "mid": "A1"}})"));
    // A "mid" of its own is kept.
    const auto own =
        localIdentityProbeConfigNotification(J(R"({"id": -7, "src": "A1", "params": {"mid": "x"}})"), -7);
    EXPECT_EQ(Json::parse(own->toStdString())["params"]["mid"], "x");
    // Without a "src" there is no module to name, so there is no notification.
    EXPECT_EQ(localIdentityProbeConfigNotification(J(R"({"id": -7, "src": "A1"})"), -7), std::nullopt);
    EXPECT_EQ(localIdentityProbeConfigNotification(answer, -6), std::nullopt);

    EXPECT_EQ(identityRequest(-3), J(R"({"method": "config.get", "id": -3})"));
}

TEST(LocalIdentity, PushedStatesAndConfigurationsNameTheirModule) {
    // Enveloped packets: a "state" takes the header's "src" before the payload's "mid", a "config"
    // falls back to "mid", and other types give none. Notify methods: "mid" in params comes before
    // "src", and a top-level "mid" is used when params is not an object. A numeric mid becomes its
    // text, NotifyData counts only for "config", and other methods or non-objects give none.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {R"({"header": {"src": "A1"}, "payload": {"params": {"t": "state", "mid": "B2"}}})", "A1"},
        {R"({"header": {}, "payload": {"params": {"t": "config", "mid": "B2"}}})", "B2"},
        {R"({"header": {}, "payload": {"params": {"t": "state"}}})", std::nullopt},
        {R"({"header": {"src": "A1"}, "payload": {"params": {"t": "sched"}}})", std::nullopt},
        {R"({"method": "NotifyStatus", "params": {"mid": "C3"}, "src": "D4"})", "C3"},
        {R"({"method": "NotifyConfig", "src": "D4"})", "D4"},
        {R"({"method": "NotifyConfig", "params": [], "mid": "E5"})", "E5"},
        {R"({"method": "NotifyData", "params": {"t": "config", "mid": 17}})", "17"},
        {R"({"method": "NotifyData", "params": {"t": "ifts", "mid": "C3"}})", std::nullopt},
        {R"({"method": "config.get", "src": "C3"})", std::nullopt},
        {R"([1, 2])", std::nullopt},
    };
    for (const auto& [text, mid] : cases) EXPECT_EQ(localDeviceMidFromIdentityPacket(J(text)), mid) << text;
}

TEST(LocalIdentity, AuthenticationFailuresAreRecognisedByTheirWords) {
    // Status numbers and the words forbidden or unauthorized count, in any letter case, as
    // "FORBIDDEN by peer" shows.
    const std::pair<const char*, bool> cases[] = {
        {"HTTP 401", true},     {"Forbidden", true},  {"FORBIDDEN by peer", true},
        {"unauthorized", true}, {"status 403", true}, {"Connection refused", false},
        {"timeout", false},
    };
    for (const auto& [text, auth] : cases) EXPECT_EQ(isLocalWebSocketAuthError(text), auth) << text;
}

}  // namespace
