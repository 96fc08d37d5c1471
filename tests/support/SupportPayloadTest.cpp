// The diagnostic payload's bounded and sanitized summaries.
#include <gtest/gtest.h>

#include "link/PacketM.h"
#include "support/SupportDiagnosticPayload.h"
#include "utils/LogA.h"

namespace {

// The fixed build time. Log and packet ages are measured from it.
const QDateTime kNow(QDate(2024, 5, 10), QTime(12, 0), Qt::UTC);

// The description is padded with blanks in every build, so each payload also exercises trimming.
Json build(QVector<LogM> logs, std::vector<std::shared_ptr<const PacketM>> packets = {},
           std::optional<QString> subject = std::nullopt) {
    SupportDiagnosticPayloadBuilder::Input in;
    in.logs = std::move(logs);
    in.packets = std::move(packets);
    in.subject = std::move(subject);
    in.description = QStringLiteral("  help  ");
    return SupportDiagnosticPayloadBuilder::build(in, kNow);
}

TEST(SupportPayloadTest, LogSummaries) {
    QVector<LogM> logs;
    // 150 logs, all one second old, with levels cycling from 0 to 5.
    for (int i = 0; i < 150; ++i) logs.push_back(LogM{QString::number(i), kNow.addSecs(-1), i % 6});
    Json p = build(logs);
    // The last 100 of the 150 logs are kept, so the first summary carries message 50.
    ASSERT_EQ(p["logs"].size(), 100u);
    EXPECT_EQ(p["logs"][0]["message"], "50");
    EXPECT_EQ(p["logs"][0]["ageMs"], 1000);
    const std::pair<int, const char*> levels[] = {{0, "error"}, {1, "error"}, {2, "warning"},
                                                  {3, "info"},  {4, "debug"}, {5, "debug"}};
    for (const auto& [level, name] : levels)
        EXPECT_EQ(build({LogM{"m", kNow, level}})["logs"][0]["level"], name);

    // The credential is replaced first and the result is then cut to 1000 characters, so the
    // message keeps the placeholder prefix.
    const QString longText = QStringLiteral("Bearer abcdef ") + QString(1500, QLatin1Char('x'));
    p = build({LogM{longText, kNow.addSecs(2), 1}, LogM{"old", kNow.addDays(-8), 3}});
    const std::string message = p["logs"][0]["message"];
    EXPECT_EQ(QString::fromStdString(message).size(), 1000);
    EXPECT_EQ(message.rfind("[removed credential] ", 0), 0u);
    // A log stamped 2 s in the future reports age 0, never a negative age.
    EXPECT_EQ(p["logs"][0]["ageMs"], 0);
    // An 8-day-old log reports 604800000 ms, which is seven days, so ages are capped at one week.
    EXPECT_EQ(p["logs"][1]["ageMs"], 604800000);
}

TEST(SupportPayloadTest, PacketSummaries) {
    std::vector<std::shared_ptr<const PacketM>> packets;
    for (int i = 0; i < 60; ++i)
        packets.push_back(
            std::make_shared<PacketM>(Json{{"method", "m" + std::to_string(i)}}, kNow, "local"));
    Json p = build({}, packets);
    // The last 50 of 60 packets are kept, so the first summary is m10. Origin `local` maps to
    // transport `local_ws`.
    ASSERT_EQ(p["packetSummaries"].size(), 50u);
    EXPECT_EQ(p["packetSummaries"][0],
              Json::parse(
                  R"({"direction":"inbound","transport":"local_ws","type":"m10","outcome":"ok","ageMs":0})"));

    struct Case {
        Json packet;
        std::string type;
    };
    // The type comes from a numeric `type`, then from `method`, then from `t`, otherwise it is
    // `packet`. Blanks and slashes become underscores, outer blanks are dropped, and the result is
    // cut to 100 characters.
    const Case cases[] = {{Json{{"type", 5}}, "5"},
                          {Json{{"x", 1}}, "packet"},
                          {Json{{"method", nullptr}, {"t", "state"}}, "state"},
                          {Json{{"method", "a b/c"}}, "a_b_c"},
                          {Json{{"method", std::string(150, 'q') + " "}}, std::string(100, 'q')}};
    for (const auto& c : cases)
        EXPECT_EQ(SupportDiagnosticPayloadBuilder::packetType(c.packet).toStdString(), c.type);
    EXPECT_EQ(
        build({}, {std::make_shared<PacketM>(Json::object(), kNow, "")})["packetSummaries"][0]["transport"],
        "remote_ws");
}

TEST(SupportPayloadTest, FieldsAlwaysPresent) {
    // A blank subject is omitted entirely, while the nullable fields are always present as null.
    // Channel and mode are fixed values.
    Json p = build({}, {}, QStringLiteral("   "));
    EXPECT_FALSE(p.contains("subject"));
    EXPECT_EQ(p["description"], "help");
    EXPECT_TRUE(p["categoryKey"].is_null());
    EXPECT_TRUE(p["moduleId"].is_null());
    EXPECT_TRUE(p["priority"].is_null());
    EXPECT_EQ(p["channel"], "kvrx");
    EXPECT_EQ(p["mode"], "identified");
    EXPECT_EQ(build({}, {}, QStringLiteral(" Pump ")).value("subject", ""), "Pump");
}

}  // namespace
