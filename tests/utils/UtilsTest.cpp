/*
 * Checks the text helpers against fixed cases, judged only by their results. The cases cover error
 * messages chosen by language and error kind, phone numbers cleaned and written in the locale's
 * digits, device ids built from a machine id or a host name, grouping in first-seen order, and a
 * date format that ignores the locale. Each test that changes the default locale sets English back
 * at its end, because later tests read that default.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <stdexcept>
#include <vector>

#include "utils/Async.h"
#include "utils/Dtex.h"
#include "utils/HttpError.h"
#include "utils/Iterables.h"
#include "utils/UserError.h"
#include "utils/Utils.h"

namespace {

// The helpers read the default locale; no text catalogue is installed in this program, so every
// translated text is the English one.
void useLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

// The backend's text in the language in use: Persian only in Persian, English only in English; else
// our own sentence with the backend's English text as the detail. Exceptions of our own give their
// translated text; others a translated sentence with their text below it.
TEST(Utils, ErrorMessages) {
    // One failure and the message expected for it while `language` is the default locale.
    struct Case {
        const char* language;
        std::exception_ptr error;
        QString expected;
    };
    // The HttpError's own text never appears in an expected message. With no reply, or a reply
    // without a status, the message is "Connection error".
    auto http = [](bool response, std::optional<int> status, const char* body) {
        return std::make_exception_ptr(HttpError("HttpError text", response, status, QByteArray(body)));
    };
    const QString server = QStringLiteral("The server could not complete the request.");
    // The backend's English text is shown as a detail under the server sentence wherever it is not
    // in the reader's language. For example, German with `both` expects the sentence, a newline,
    // then "Bad phone".
    const QString detail = server + QStringLiteral("\n");
    // Carries both an English and a Persian field, so that the language alone picks which one is
    // shown.
    const char* both = R"({"message":"Bad phone","errorFa":"شماره نادرست"})";
    const char* faOnly = R"({"errorFa":"کد اشتباه است"})";
    const Case cases[] = {
        {"en", http(false, std::nullopt, ""), QStringLiteral("Connection error")},
        {"en", http(true, 502, ""), QStringLiteral(" 502")},
        {"en", http(true, std::nullopt, ""), QStringLiteral("Connection error")},
        {"en", http(true, 400, both), QStringLiteral("Bad phone")},
        {"fa", http(true, 400, both), QStringLiteral("شماره نادرست")},
        {"de", http(true, 400, both), detail + QStringLiteral("Bad phone")},
        {"ar", http(true, 400, both), detail + QStringLiteral("Bad phone")},
        // A wrong SMS code in English: never the Persian text.
        {"en", http(true, 401, faOnly), server},
        {"fa", http(true, 401, faOnly), QStringLiteral("کد اشتباه است")},
        {"en", http(true, 400, R"({"message":"کد اشتباه است"})"), server},
        {"en", http(true, 400, R"({"errorFa":null,"message":null,"error":"Denied"})"),
         QStringLiteral("Denied")},
        {"fa", http(true, 400, R"({"message":"Bad phone"})"), detail + QStringLiteral("Bad phone")},
        {"en", http(true, 400, R"({"other":"x"})"), server},
        {"en", http(true, 400, R"(["not","an","object"])"), server},
        {"en", http(true, 400, R"({"error":{"code":7}})"), QStringLiteral("{\"code\":7}")},
        {"en", std::make_exception_ptr(std::runtime_error("plain failure")),
         QStringLiteral("Something went wrong.\nplain failure")},
        {"en", std::make_exception_ptr(UserError("Errors", "Cloud service unavailable")),
         QStringLiteral("Cloud service unavailable")},
        {"en", std::make_exception_ptr(UserError("Errors", "Cloud service unavailable", "socket closed")),
         QStringLiteral("Cloud service unavailable\nsocket closed")},
        {"en", std::make_exception_ptr(StartupTimeoutError("SMS code request did not finish within 15 s")),
         QStringLiteral("The request did not finish in time.")},
        {"en",
         std::make_exception_ptr(HttpError::fromExchange(0, "ignored", QStringLiteral("Host not found"))),
         QStringLiteral("Connection error")},
        {"en", std::make_exception_ptr(HttpError::fromExchange(503, {}, {})), QStringLiteral(" 503")},
        {"en", std::make_exception_ptr(HttpError::fromExchange(401, R"({"message":"Expired"})", {})),
         QStringLiteral("Expired")},
    };
    for (const Case& c : cases) {
        // The locale must be set before each call, since the message is chosen from the default
        // locale.
        useLocale(c.language);
        EXPECT_EQ(Utils::generateErrorMessage(c.error), c.expected)
            << c.language << " " << c.expected.toStdString();
    }
    // Restores English so that the tests after this one see the default they expect.
    useLocale("en");
}

TEST(Utils, PhoneNumbersKeepTheirDigitsInTheLanguagesDigitSet) {
    useLocale("en");
    // Spaces and dashes are dropped and a leading '+' is kept, so " +98 912-345 6789 " gives
    // "+989123456789".
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral(" +98 912-345 6789 ")),
              QStringLiteral("+989123456789"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("0912 345 6789")), QStringLiteral("09123456789"));
    // Text with letters in it is only trimmed; its inner space stays.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("  call me  ")), QStringLiteral("call me"));
    // Whitespace alone gives a null QString, not an empty-but-valid one.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("   ")), QString());
    // Longer than any integer type: nothing overflows.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("+0012345678901234567890123")),
              QStringLiteral("+0012345678901234567890123"));
    useLocale("fa");
    // The same digits come back in the Persian digit set, with the '+' kept in front.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("+98 0912")), QString::fromUtf8("+۹۸۰۹۱۲"));
    useLocale("ar");
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("0912")), QString::fromUtf8("٠٩١٢"));
    useLocale("en");
}

TEST(Utils, DeviceId) {
    // The trimmed machine id wins over the host name and gets the 'w' prefix.
    EXPECT_EQ(Utils::deviceIdFrom(QStringLiteral(" abc-123 "), QStringLiteral("host")),
              QStringLiteral("wabc-123"));
    EXPECT_EQ(Utils::deviceIdFrom(QString(), QStringLiteral("My PC")), QStringLiteral("wMy_PC"));
    // A blank machine id falls back to the host name, where spaces, '/' and non-ASCII letters each
    // become '_' while '.' is kept.
    EXPECT_EQ(Utils::deviceIdFrom(QStringLiteral("  "), QString::fromUtf8("pc/é.x")),
              QStringLiteral("wpc__.x"));
    // Both blank gives "wunknown".
    EXPECT_EQ(Utils::deviceIdFrom(QString(), QStringLiteral("  ")), QStringLiteral("wunknown"));
    // The real id differs from machine to machine, so only its prefix is checked.
    EXPECT_TRUE(Utils::deviceId().startsWith(QLatin1Char('w')));
}

TEST(Iterables, GroupByKeepsFirstOccurrenceOrder) {
    const std::vector<QString> words{QStringLiteral("pear"), QStringLiteral("apple"), QStringLiteral("plum"),
                                     QStringLiteral("avocado"), QStringLiteral("kiwi")};
    // Keys on the first letter, giving groups 'p', 'a' and 'k' in the order each key first
    // appears.
    const auto groups = Iterables::groupBy(words, [](const QString& w) { return w.at(0); });
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, QLatin1Char('p'));
    EXPECT_EQ(groups[0].second, (std::vector<QString>{QStringLiteral("pear"), QStringLiteral("plum")}));
    EXPECT_EQ(groups[1].second, (std::vector<QString>{QStringLiteral("apple"), QStringLiteral("avocado")}));
    EXPECT_EQ(groups[2].first, QLatin1Char('k'));
}

TEST(Dtex, WeekdayDayMonthIsAlwaysEnglish) {
    useLocale("fa");
    // Even in Persian the weekday and month come out as English abbreviations.
    EXPECT_EQ(dtex::toWeekdayDayMonth(QDate(2024, 3, 5)), QStringLiteral("Tue 5 Mar"));
    useLocale("en");
}

}  // namespace
