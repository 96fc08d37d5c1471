#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <stdexcept>
#include <vector>

#include "utils/Dtex.h"
#include "utils/HttpError.h"
#include "utils/Iterables.h"
#include "utils/Utils.h"

namespace {

// The helpers read the default locale; no text catalogue is installed in this program, so every
// translated text is the English one.
void useLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

TEST(Utils, ErrorMessages) {
    useLocale("en");
    struct Case {
        std::exception_ptr error;
        QString expected;
    };
    auto http = [](bool response, std::optional<int> status, const char* body) {
        return std::make_exception_ptr(HttpError("HttpError text", response, status, QByteArray(body)));
    };
    const Case cases[] = {
        {http(false, std::nullopt, ""), QStringLiteral("Connection error")},
        {http(true, 502, ""), QStringLiteral(" 502")},
        {http(true, std::nullopt, ""), QStringLiteral("Connection error")},
        {http(true, 400, R"({"message":"Bad phone","errorFa":"شماره نادرست"})"),
         QStringLiteral("شماره نادرست")},
        {http(true, 400, R"({"errorFa":null,"message":null,"error":"Denied"})"), QStringLiteral("Denied")},
        {http(true, 400, R"({"message":"Bad phone"})"), QStringLiteral("Bad phone")},
        {http(true, 400, R"({"other":"x"})"), QStringLiteral("HttpError text")},
        {http(true, 400, R"(["not","an","object"])"), QStringLiteral("HttpError text")},
        {http(true, 400, R"({"error":{"code":7}})"), QStringLiteral("{\"code\":7}")},
        {std::make_exception_ptr(std::runtime_error("plain failure")), QStringLiteral("plain failure")},
        {std::make_exception_ptr(HttpError::fromExchange(0, "ignored", QStringLiteral("Host not found"))),
         QStringLiteral("Connection error")},
        {std::make_exception_ptr(HttpError::fromExchange(503, {}, {})), QStringLiteral(" 503")},
        {std::make_exception_ptr(HttpError::fromExchange(401, R"({"message":"Expired"})", {})),
         QStringLiteral("Expired")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::generateErrorMessage(c.error), c.expected) << c.expected.toStdString();
}

TEST(Utils, PhoneNumbersKeepTheirDigitsInTheLanguagesDigitSet) {
    useLocale("en");
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral(" +98 912-345 6789 ")),
              QStringLiteral("+989123456789"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("0912 345 6789")), QStringLiteral("09123456789"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("  call me  ")), QStringLiteral("call me"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("   ")), QString());
    // Longer than any integer type: nothing overflows.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("+0012345678901234567890123")),
              QStringLiteral("+0012345678901234567890123"));
    useLocale("fa");
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("+98 0912")), QString::fromUtf8("+۹۸۰۹۱۲"));
    useLocale("ar");
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("0912")), QString::fromUtf8("٠٩١٢"));
    useLocale("en");
}

TEST(Utils, DeviceId) {
    EXPECT_EQ(Utils::deviceIdFrom(QStringLiteral(" abc-123 "), QStringLiteral("host")),
              QStringLiteral("wabc-123"));
    EXPECT_EQ(Utils::deviceIdFrom(QString(), QStringLiteral("My PC")), QStringLiteral("wMy_PC"));
    EXPECT_EQ(Utils::deviceIdFrom(QStringLiteral("  "), QString::fromUtf8("pc/é.x")),
              QStringLiteral("wpc__.x"));
    EXPECT_EQ(Utils::deviceIdFrom(QString(), QStringLiteral("  ")), QStringLiteral("wunknown"));
    EXPECT_TRUE(Utils::deviceId().startsWith(QLatin1Char('w')));
}

TEST(Iterables, GroupByKeepsFirstOccurrenceOrder) {
    const std::vector<QString> words{QStringLiteral("pear"), QStringLiteral("apple"), QStringLiteral("plum"),
                                     QStringLiteral("avocado"), QStringLiteral("kiwi")};
    const auto groups = Iterables::groupBy(words, [](const QString& w) { return w.at(0); });
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, QLatin1Char('p'));
    EXPECT_EQ(groups[0].second, (std::vector<QString>{QStringLiteral("pear"), QStringLiteral("plum")}));
    EXPECT_EQ(groups[1].second, (std::vector<QString>{QStringLiteral("apple"), QStringLiteral("avocado")}));
    EXPECT_EQ(groups[2].first, QLatin1Char('k'));
}

TEST(Dtex, WeekdayDayMonthIsAlwaysEnglish) {
    useLocale("fa");
    EXPECT_EQ(dtex::toWeekdayDayMonth(QDate(2024, 3, 5)), QStringLiteral("Tue 5 Mar"));
    useLocale("en");
}

}  // namespace
