// The inbox item's reading rules and its destinations.
#include <gtest/gtest.h>

#include "models/InboxNotification.h"
#include "platform/Clock.h"
#include "utils/Errors.h"
#include "utils/Json.h"

namespace {

// Builds a valid unread item, with readAt present as null, that every case starts from. Each row
// changes one field, so the outcome is due to that change alone.
Json item() {
    return Json{{"nid", "n1"},      {"sourceKind", "device_event"}, {"category", "device"},
                {"title", "Alarm"}, {"body", "Zone 2 opened"},      {"createdAt", "2024-05-01T10:00:00Z"},
                {"readAt", nullptr}};
}

// One table row: a label for SCOPED_TRACE, an edit applied to a fresh copy of item(), and the
// exact FormatError message expected, or nullptr when fromMap must accept the record.
struct RecordCase {
    const char* name;
    std::function<void(Json&)> change;
    const char* error;  // nullptr: accepted
};

// The boundaries here are that a nid of 200 characters passes and 201 fails, a blank nid fails and
// a numeric nid passes. sourceKind is neither trimmed nor case-folded. A bad readAt has its own
// message, a missing readAt is accepted, and a destination that cannot be read leaves the item
// itself accepted.
TEST(InboxNotificationTest, RecordRules) {
    const RecordCase cases[] = {
        {"nid of 200", [](Json& j) { j["nid"] = std::string(200, 'x'); }, nullptr},
        {"nid of 201", [](Json& j) { j["nid"] = std::string(201, 'x'); }, "Invalid inbox notification"},
        {"nid of blanks", [](Json& j) { j["nid"] = "   "; }, "Invalid inbox notification"},
        {"nid as number", [](Json& j) { j["nid"] = 42; }, nullptr},
        {"kind with capital", [](Json& j) { j["sourceKind"] = "Device_event"; },
         "Invalid inbox notification"},
        {"kind with blank", [](Json& j) { j["sourceKind"] = " support"; }, "Invalid inbox notification"},
        {"category system", [](Json& j) { j["category"] = "system"; }, nullptr},
        {"category unknown", [](Json& j) { j["category"] = "other"; }, "Invalid inbox notification"},
        {"empty title", [](Json& j) { j["title"] = " "; }, "Invalid inbox notification"},
        {"missing body", [](Json& j) { j.erase("body"); }, "Invalid inbox notification"},
        {"bad createdAt", [](Json& j) { j["createdAt"] = "yesterday"; }, "Invalid inbox notification"},
        {"readAt word", [](Json& j) { j["readAt"] = "soon"; }, "Invalid inbox notification read timestamp"},
        {"readAt empty", [](Json& j) { j["readAt"] = ""; }, "Invalid inbox notification read timestamp"},
        {"readAt missing", [](Json& j) { j.erase("readAt"); }, nullptr},
        {"bad destination kept item", [](Json& j) { j["destination"] = "support"; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy, so edits never carry over from one row to the next.
        Json j = item();
        c.change(j);
        if (c.error) {
            // Only FormatError is caught, so any other exception type escapes and fails the test.
            // The message is compared exactly, which tells a readAt fault apart from the other
            // fields' faults.
            try {
                InboxNotification::fromMap(j);
                ADD_FAILURE() << "accepted";
            } catch (const FormatError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            EXPECT_NO_THROW(InboxNotification::fromMap(j));
        }
    }
    // This record has a numeric nid, no readAt and a padded title. It is accepted, and " T " comes
    // back trimmed to "T".
    EXPECT_EQ(InboxNotification::fromMap(Json{{"nid", 42},
                                              {"sourceKind", "admin"},
                                              {"category", "account"},
                                              {"title", " T "},
                                              {"body", "B"},
                                              {"createdAt", "2024-05-01T10:00:00Z"}})
                  .title,
              QStringLiteral("T"));
}

// Each row gives the ticket id or mid expected after parsing, or neither when the destination is
// dropped while the item is still kept.
TEST(InboxNotificationTest, Destinations) {
    struct Case {
        const char* name;
        Json destination;
        std::optional<QString> ticket;
        std::optional<QString> mid;
    };
    // 128 characters is the longest mid kept; the 129 case appends one more 'm'.
    const QString mid128(128, QLatin1Char('m'));
    // A ticket id is trimmed and keeps its capitals, but it is rejected when its version digit is
    // 0 or 6 or its variant digit is c. A mid is trimmed and rejected if it holds '/', '#', '+' or
    // NUL. Arrays, plain strings and unknown kinds yield no destination.
    const Case cases[] = {
        {"uuid v1 in capitals with blanks",
         Json{{"kind", "support_ticket"}, {"ticketId", "  6BA7B810-9DAD-11D1-80B4-00C04FD430C8 "}},
         QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), std::nullopt},
        {"uuid version 0",
         Json{{"kind", "support_ticket"}, {"ticketId", "6ba7b810-9dad-01d1-80b4-00c04fd430c8"}}, std::nullopt,
         std::nullopt},
        {"uuid version 6",
         Json{{"kind", "support_ticket"}, {"ticketId", "6ba7b810-9dad-61d1-80b4-00c04fd430c8"}}, std::nullopt,
         std::nullopt},
        {"uuid variant c",
         Json{{"kind", "support_ticket"}, {"ticketId", "6ba7b810-9dad-41d1-c0b4-00c04fd430c8"}}, std::nullopt,
         std::nullopt},
        {"mid", Json{{"kind", "device_events"}, {"mid", " A1 "}}, std::nullopt, QStringLiteral("A1")},
        {"mid with slash", Json{{"kind", "device_events"}, {"mid", "A/1"}}, std::nullopt, std::nullopt},
        {"mid with hash", Json{{"kind", "device_events"}, {"mid", "A#1"}}, std::nullopt, std::nullopt},
        {"mid with plus", Json{{"kind", "device_events"}, {"mid", "A+1"}}, std::nullopt, std::nullopt},
        {"mid with NUL", Json{{"kind", "device_events"}, {"mid", std::string("A\0B", 3)}}, std::nullopt,
         std::nullopt},
        {"mid of 128", Json{{"kind", "device_events"}, {"mid", mid128.toStdString()}}, std::nullopt, mid128},
        {"mid of 129", Json{{"kind", "device_events"}, {"mid", mid128.toStdString() + "m"}}, std::nullopt,
         std::nullopt},
        {"list", Json::array({"device_events", "A1"}), std::nullopt, std::nullopt},
        {"text", Json("device_events"), std::nullopt, std::nullopt},
        {"other kind", Json{{"kind", "web"}, {"mid", "A1"}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json j = item();
        j["destination"] = c.destination;
        const InboxNotification n = InboxNotification::fromMap(j);
        // get_if returns null for the other alternative, so a row expecting only a mid sees
        // nullopt for the ticket, and the other way round.
        const auto* t = n.destination ? std::get_if<SupportTicketDestination>(&*n.destination) : nullptr;
        const auto* d = n.destination ? std::get_if<DeviceEventsDestination>(&*n.destination) : nullptr;
        EXPECT_EQ(t ? std::optional<QString>(t->ticketId) : std::nullopt, c.ticket);
        EXPECT_EQ(d ? std::optional<QString>(d->mid) : std::nullopt, c.mid);
    }
}

TEST(InboxNotificationTest, WrittenFormReadsBackAndMarkReadStampsNow) {
    Json j = item();
    j["destination"] = Json{{"kind", "device_events"}, {"mid", "A1"}};
    const InboxNotification n = InboxNotification::fromMap(j);
    // The unread item is written with readAt as an explicit null rather than an absent key, and
    // createdAt is written in UTC ending in 'Z'.
    const Json written = n.toMap();
    EXPECT_TRUE(written["readAt"].is_null());
    EXPECT_EQ(written["createdAt"].get<std::string>().back(), 'Z');
    // Iterating the written object yields keys in written order, so this checks a fixed field
    // order, with destination placed before the timestamps.
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"nid", "sourceKind", "category", "title", "body", "destination",
                                              "createdAt", "readAt"}));
    // Reading the written form back and writing it again gives an identical Json, so no field is
    // lost or reformatted on a second pass.
    const InboxNotification back = InboxNotification::fromMap(written);
    EXPECT_EQ(back.toMap(), written);

    // The fake clock pins now to 2024-06-01 08:00 UTC, and markRead stamps it with milliseconds
    // and 'Z'.
    Clock::setFake(QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC));
    // markRead returns a new item, and the original n stays unread.
    const InboxNotification read = n.markRead();
    EXPECT_FALSE(n.isRead());
    EXPECT_EQ(read.toMap()["readAt"], "2024-06-01T08:00:00.000Z");
    // Advancing 60000 ms, one minute, and marking the read copy again restamps readAt with the new
    // time instead of keeping the first stamp.
    Clock::advanceMs(60000);
    EXPECT_EQ(read.markRead().toMap()["readAt"], "2024-06-01T08:01:00.000Z");
    // Goes back to the system clock so later tests see real time.
    Clock::useSystem();
}

}  // namespace
