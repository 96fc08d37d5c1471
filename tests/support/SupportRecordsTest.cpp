// The support records' lenient readers, the support keys and labels, and the device options.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "models/ConfigM.h"
#include "models/SupportRecords.h"
#include "support/SupportDeviceOptions.h"
#include "support/SupportKeys.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

TEST(SupportRecordsTest, LenientReaders) {
    // The entry with an empty id is dropped, the numeric id 17 is read as text, and the total is
    // parsed from a string.
    const auto list =
        SupportTicketList::fromJson(Json::parse(R"({"data":[{"id":""},{"id":17}],"total":"12"})"));
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_EQ(list.data[0].id, QStringLiteral("17"));
    EXPECT_EQ(list.total, 12);
    struct TotalCase {
        const char* json;
        int64_t total;
    };
    // A fractional total is truncated toward zero (12.9 gives 12, -3.7 gives -3). Non-numeric text
    // gives 0, and `data` that is not an array gives an empty list.
    for (const TotalCase& c : {TotalCase{R"({"total":12.9})", 12}, TotalCase{R"({"total":"many"})", 0},
                               TotalCase{R"({"data":{"id":"x"}})", 0}, TotalCase{R"({"total":-3.7})", -3}}) {
        SCOPED_TRACE(c.json);
        const auto l = SupportTicketList::fromJson(Json::parse(c.json));
        EXPECT_EQ(l.total, c.total);
        EXPECT_TRUE(l.data.empty());
    }

    // An empty object yields status `new`, response state `none`, and a last activity at epoch 0.
    const SupportTicket plain = SupportTicket::fromJson(Json::object());
    EXPECT_EQ(plain.status, QStringLiteral("new"));
    EXPECT_EQ(plain.responseState, QStringLiteral("none"));
    EXPECT_FALSE(plain.needsCustomerReply());
    EXPECT_TRUE(plain.isActive());
    EXPECT_EQ(plain.lastActivityAt.toMSecsSinceEpoch(), 0);
    // Status `Resolved` still counts as active, while `closed` does not.
    EXPECT_TRUE(SupportTicket::fromJson(Json{{"status", "Resolved"}}).isActive());
    EXPECT_FALSE(SupportTicket::fromJson(Json{{"status", "closed"}}).isActive());
    EXPECT_TRUE(
        SupportTicket::fromJson(Json{{"responseState", "waiting_for_customer"}}).needsCustomerReply());
    const SupportTicket dated =
        SupportTicket::fromJson(Json{{"lastActivityAt", "2024-05-01T10:00:00Z"}, {"revision", "4"}});
    EXPECT_EQ(dated.lastActivityAt.toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
    // The parsed instant equals the UTC time but is held in local time.
    EXPECT_EQ(dated.lastActivityAt.timeSpec(), Qt::LocalTime);
    // The revision is parsed from the string "4".
    EXPECT_EQ(dated.revision, 4);
    // An empty timestamp falls back to epoch 0 rather than to an invalid time.
    EXPECT_EQ(SupportTicket::fromJson(Json{{"lastActivityAt", ""}}).lastActivityAt.toMSecsSinceEpoch(), 0);

    // The non-object message 5 still yields a message with a system author and an empty body. A
    // null `messageId` is absent, the attachment name and type get defaults, and byteSize 9.5 is
    // read as 9.
    const auto detail = SupportTicketDetail::fromJson(
        Json::parse(R"({"messages":[5,{"id":"3","authorType":"external_customer"}],
                        "attachments":[{"messageId":null},{"messageId":"42","byteSize":9.5}],
                        "deviceSnapshots":{"selectedModuleId":"A1","pendingRequest":{"requestId":null,"instructions":"x"}}})"));
    EXPECT_TRUE(detail.ticket.id.isEmpty());
    ASSERT_EQ(detail.messages.size(), 2u);
    EXPECT_EQ(detail.messages[0].authorType, QStringLiteral("system"));
    EXPECT_TRUE(detail.messages[0].body.isEmpty());
    EXPECT_TRUE(detail.messages[1].isCustomer());
    EXPECT_EQ(detail.messages[1].id, 3);
    EXPECT_FALSE(detail.attachments[0].messageId);
    EXPECT_EQ(detail.attachments[0].filename, QStringLiteral("attachment"));
    EXPECT_EQ(detail.attachments[0].mimeType, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(detail.attachments[1].messageId, std::optional<int64_t>(42));
    EXPECT_EQ(detail.attachments[1].byteSize, 9);
    EXPECT_EQ(detail.deviceSnapshots.selectedModuleId, std::optional<QString>("A1"));
    ASSERT_TRUE(detail.deviceSnapshots.pendingRequest);
    EXPECT_TRUE(detail.deviceSnapshots.pendingRequest->requestId.isEmpty());
    // An empty pending request or a non-object gives none, unlike the one above, which carried
    // instructions despite a null requestId.
    EXPECT_FALSE(
        SupportDeviceSnapshotStatus::fromJson(Json{{"pendingRequest", Json::object()}}).pendingRequest);
    EXPECT_FALSE(SupportDeviceSnapshotStatus::fromJson(Json{{"pendingRequest", "x"}}).pendingRequest);

    // The category with an empty key is dropped. The other one gets the default priority `normal`.
    const auto config = SupportConfiguration::fromJson(
        Json::parse(R"({"categories":[{"key":""},{"key":"app","name":"App"}]})"));
    ASSERT_EQ(config.categories.size(), 1u);
    EXPECT_EQ(config.categories[0].defaultPriority, QStringLiteral("normal"));
    // An empty receipt defaults to state `report_created` and no ticket id.
    const auto receipt = SupportDiagnosticReceipt::fromJson(Json::object());
    EXPECT_EQ(receipt.state, QStringLiteral("report_created"));
    EXPECT_FALSE(receipt.ticketId);
}

TEST(SupportRecordsTest, KeysSizesAndLabels) {
    // Keys take the form `kvrx-<purpose>-<digits>-<24 hex>`, and the hex tail differs between two
    // calls.
    const QString a = supportIdempotencyKey("reply");
    const QString b = supportIdempotencyKey("reply");
    const QRegularExpression shape(QStringLiteral("^kvrx-reply-\\d+-[0-9a-f]{24}$"));
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a.right(24), b.right(24));
    // A purpose ending in a dash yields a double dash, so the purpose is used as given.
    EXPECT_TRUE(QRegularExpression("^kvrx-snapshot--\\d+-[0-9a-f]{24}$")
                    .match(supportIdempotencyKey("snapshot-"))
                    .hasMatch());

    // Sizes below 1024 show as bytes, and kilobytes show one decimal. 1048575 rounds to "1024.0
    // KB", and megabytes start at 1048576.
    const std::pair<int64_t, const char*> sizes[] = {
        {0, "0 B"},       {1023, "1023 B"},       {1024, "1.0 KB"},
        {1536, "1.5 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(supportFormatBytes(bytes).toStdString(), text);

    // Known statuses get fixed labels, underscores in other statuses become spaces, and anything
    // else is shown as given.
    EXPECT_EQ(supportStatusLabel("waiting_for_customer"), QStringLiteral("Waiting for you"));
    EXPECT_EQ(supportStatusLabel("new"), QStringLiteral("Received"));
    EXPECT_EQ(supportStatusLabel("on_hold"), QStringLiteral("on hold"));
    EXPECT_EQ(supportStatusLabel("Open"), QStringLiteral("Open"));
    // Known category keys get a localized name, and other keys keep the name they carry.
    EXPECT_EQ(localizedSupportCategoryName(SupportCategory{"device", "x", "normal"}),
              QStringLiteral("Device problem"));
    EXPECT_EQ(localizedSupportCategoryName(SupportCategory{"general", "x", "normal"}),
              QStringLiteral("General help"));
    EXPECT_EQ(localizedSupportCategoryName(SupportCategory{"billing", "Billing", "normal"}),
              QStringLiteral("Billing"));
}

// Sets only the mid and the optional node name. Every other field keeps its default.
ConfigM config(const char* mid, std::optional<QString> name) {
    ConfigM c;
    c.mid = QString::fromLatin1(mid);
    c.nodeName = std::move(name);
    return c;
}

TEST(SupportRecordsTest, DeviceOptionsMerge) {
    // A blank `deviceName` falls back to the module name.
    const auto fromAccount = SupportDeviceOption::fromAccountJson(
        Json::parse(R"({"deviceName":"  ","module":{"mid":" A1 ","name":"Pump"}})"));
    EXPECT_EQ(fromAccount.displayName, QStringLiteral("Pump"));
    EXPECT_TRUE(
        SupportDeviceOption::fromAccountJson(Json::parse(R"({"module":{"mid":"B"}})")).displayName.isEmpty());
    // A display name equal to the mid, once blanks are dropped and case is ignored, does not count
    // as a name.
    EXPECT_FALSE(supportDisplayName(SupportDeviceOption{"a1", " A1 ", true}));

    // Account options come first in their own order. Local configurations match them ignoring
    // case, and a local name fills an account option only when that option has no name, so Pump
    // beats Local name. A blank mid is dropped, and local-only modules follow, with B2 ahead of Z9
    // even though it was given after it.
    const auto merged =
        mergeSupportDeviceOptions({SupportDeviceOption{"C3", "", true}, fromAccount},
                                  {config("c3", QStringLiteral(" Cellar ")),
                                   config("a1", QStringLiteral("Local name")), config("Z9", std::nullopt),
                                   config("  ", QStringLiteral("x")), config("B2", QStringLiteral("barn"))});
    // Four results come from five configurations plus two account options.
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].mid, QStringLiteral("C3"));  // "Cellar" from the local configuration
    EXPECT_EQ(merged[0].displayName, QStringLiteral("Cellar"));
    EXPECT_TRUE(merged[0].inAccount);
    EXPECT_EQ(merged[1].mid, QStringLiteral("A1"));
    EXPECT_EQ(merged[1].displayName, QStringLiteral("Pump"));
    EXPECT_EQ(merged[2].mid, QStringLiteral("B2"));
    EXPECT_FALSE(merged[2].inAccount);
    EXPECT_EQ(merged[3].mid, QStringLiteral("Z9"));
}

class SupportDeviceLoadTest : public FreshStateTest {};

TEST_F(SupportDeviceLoadTest, CloudFailingLeavesLocalModules) {
    // Debug level lets the error be captured, and the level is set back to Warning at the end.
    LogA::configure(LogLevel::Debug);
    // Without a cloud client the loader logs an error and returns what it has locally, which here
    // is nothing.
    const auto options = runTask(loadSupportDeviceOptions());  // no cloud client at all
    EXPECT_TRUE(options.empty());
    EXPECT_TRUE(loggedAt(LogLevel::Error, "Failed to load account devices for support: "));
    LogA::configure(LogLevel::Warning);
}

}  // namespace
