// Tap routing: the readers of notification data, the held target while signed out, and payloads of
// tapped toasts with their push history records.
#include <QTest>

#include "NotifFixture.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/NotificationTap.h"
#include "inbox/PushDiagnostics.h"

namespace {

// In the cases below, kV4 is accepted as a ticket id both alone and inside a support deeplink,
// while kV7 inside a deeplink opens nothing.
constexpr const char* kV4 = "3f2b8c1e-9d4a-4c6b-8e21-0a1b2c3d4e5f";
constexpr const char* kV7 = "018f2b8c-9d4a-7c6b-8e21-0a1b2c3d4e5f";

// Turns the optional destination into one string, so each case is a single comparison. Anything
// other than an events destination is read as a ticket with `std::get`, which throws if the
// variant holds some other alternative.
QString describe(const std::optional<InboxDestination>& d) {
    if (!d) return QStringLiteral("none");
    if (const auto* e = std::get_if<DeviceEventsDestination>(&*d)) return QStringLiteral("events:") + e->mid;
    return QStringLiteral("ticket:") + std::get<SupportTicketDestination>(*d).ticketId;
}

class NotificationTapTest : public NotifFixture {};

// The rules, as the cases show: a "destination" object wins over a top-level "mid". A
// "destinationKind" decides alone, so a bad ticket id there gives nothing instead of falling back
// to "mid". Ids and mids are trimmed. A support deeplink is read up to its query. "type" must be
// exactly "support". A valid "ticketId" wins over a bad deeplink. A mid with "#" is refused, and
// non-object data gives nothing.
TEST_F(NotificationTapTest, ReadsDestinationsByTheFirstRuleThatApplies) {
    const std::string v4(kV4), v7(kV7);
    struct Case {
        Json data;
        QString expected;
    };
    const Case cases[] = {
        {Json{{"destination", {{"kind", "device_events"}, {"mid", "M1"}}}, {"mid", "M2"}}, "events:M1"},
        {Json{{"destination", {{"kind", "support_ticket"}, {"ticketId", v4}}}}, QString("ticket:") + kV4},
        // a bad ticket id with "destinationKind" opens nothing, even beside a good "mid"
        {Json{{"destinationKind", "support_ticket"}, {"ticketId", "nope"}, {"mid", "M2"}}, "none"},
        {Json{{"destinationKind", "support_ticket"}, {"ticketId", " " + v4 + " "}}, QString("ticket:") + kV4},
        {Json{{"destinationKind", "device_events"}, {"mid", "M3"}}, "events:M3"},
        {Json{{"type", "support"}, {"deeplink", "/support/tickets/" + v4 + "?from=push"}},
         QString("ticket:") + kV4},
        {Json{{"type", "support"}, {"deeplink", "/support/tickets/" + v7}}, "none"},
        {Json{{"type", "Support"}, {"ticketId", v4}}, "none"},
        {Json{{"type", "support"}, {"ticketId", v4}, {"deeplink", "x"}}, QString("ticket:") + kV4},
        {Json{{"mid", " M4 "}}, "events:M4"},
        {Json{{"mid", "M#4"}}, "none"},
        {Json{{"nid", "n1"}}, "none"},
        {Json::array({1, 2}), "none"},
        {Json(5), "none"},
    };
    // The dumped data names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(describe(NotificationTap::destinationFromData(c.data)), c.expected) << c.data.dump();

    // Notification ids are trimmed. Ids of 201 characters and blank ids give no id.
    EXPECT_EQ(NotificationTap::idFromData(Json{{"nid", " n1 "}}), QStringLiteral("n1"));
    EXPECT_FALSE(NotificationTap::idFromData(Json{{"nid", std::string(201, 'a')}}));
    EXPECT_FALSE(NotificationTap::idFromData(Json{{"nid", "  "}}));
}

TEST_F(NotificationTapTest, HoldsTheLastTapWhileSignedOutAndOpensItAtSignIn) {
    // as start-up orders them: the inbox follows the account first
    backend.rpcHandlers["inbox.list"] = [](const Json&) {
        return Json{{"items", Json::array()}, {"unread", 1}};
    };
    // The inbox service is initialised before `initAuth`. The "inbox.list" reply above lets that
    // initialisation finish.
    runTask(Registry::I().get<NotificationInboxService>().init());
    NotificationTap::initAuth();
    // While signed out, each tap that has a target replaces the held one. Only the target of the
    // last such tap is kept, and nothing opens yet.
    NotificationTap::handleRemoteNotificationData(Json{{"mid", "FIRST"}});
    NotificationTap::handleRemoteNotificationData(Json{{"nid", "n2"}, {"mid", "SECOND"}});
    NotificationTap::handleRemoteNotificationData(Json{{"other", 1}});  // nothing to hold: dropped
    ASSERT_TRUE(NotificationTap::heldTarget());
    EXPECT_EQ(NotificationTap::heldTarget()->nid, QStringLiteral("n2"));
    EXPECT_TRUE(screens.opened.empty());

    backend.rpcHandlers["inbox.read"] = [](const Json&) { return Json{{"unread", 0}}; };
    // Sign-in opens the held target once, clears it, and sends its nid "n2" in an inbox read mark.
    signIn();
    ASSERT_TRUE(waitUntil([&] { return !screens.opened.empty(); }));
    ASSERT_EQ(screens.opened.size(), 1u);
    EXPECT_EQ(screens.opened[0].args.values.value(QStringLiteral("mid")).toString(),
              QStringLiteral("SECOND"));
    EXPECT_FALSE(NotificationTap::heldTarget());
    ASSERT_TRUE(waitUntil([&] { return !requests("inbox.read").empty(); }));
    EXPECT_EQ(requests("inbox.read")[0]["params"]["nids"], Json::array({"n2"}));
}

TEST_F(NotificationTapTest, PayloadsOfTappedToasts) {
    auto& diag = Registry::I().get<PushDiagnostics>();
    signIn();
    // An empty string, a JSON array, a number and text that does not parse as JSON are all
    // dropped: none is recorded in the push history or opened.
    for (const char* ignored : {"", "[1,2]", "42", "{not json"})
        NotificationTap::handleNotificationPayload(ignored);
    EXPECT_EQ(runTask(diag.snapshot()).size(), 0u);
    EXPECT_TRUE(screens.opened.empty());

    // an object is recorded once even when it routes nowhere
    NotificationTap::handleNotificationPayload(QStringLiteral(R"({"x":1})"));
    NotificationTap::handleNotificationPayload(QStringLiteral(R"({"mid":"M9"})"));
    ASSERT_TRUE(waitUntil([&] { return !screens.opened.empty(); }));
    EXPECT_EQ(screens.opened[0].args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M9"));
    EXPECT_EQ(runTask(diag.snapshot()).size(), 2u);
}

}  // namespace
