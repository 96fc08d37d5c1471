/*
 * Checks shared helpers: error-message text for exceptions, phone-number formatting per language,
 * device ids, URL launching, refresh notification, grouping and date formatting. Tests that change
 * the language set it back to "en" at the end, so later tests see English.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QUrl>
#include <stdexcept>
#include <vector>

#include "l10n/LanguageResolver.h"
#include "shell/AppNotice.h"
#include "testkit/TestUtil.h"
#include "utils/Dtex.h"
#include "utils/HttpError.h"
#include "utils/Iterables.h"
#include "shell/RefreshNotifier.h"
#include "shell/ShellUtils.h"
#include "utils/Utils.h"

namespace {

// No response, or no status, gives "Connection error". A status with nothing usable in the body
// gives a space followed by the status. In a JSON object body, errorFa wins over message, null
// fields are skipped, and a non-string error is written out as compact JSON. A body with no known
// field, or one that is not an object, falls back to the exception's own text. A plain
// std::exception gives what().
TEST(Utils, ErrorMessages) {
    applyLanguage(QStringLiteral("en"));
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

// Spaces and hyphens are removed and a leading '+' is kept. Text that is not a number is only
// trimmed, and blank input gives a null QString.
TEST(Utils, PhoneNumbersKeepTheirDigitsInTheLanguagesDigitSet) {
    applyLanguage(QStringLiteral("en"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral(" +98 912-345 6789 ")),
              QStringLiteral("+989123456789"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("0912 345 6789")), QStringLiteral("09123456789"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("  call me  ")), QStringLiteral("call me"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("   ")), QString());
    // Longer than any integer type: nothing overflows.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("+0012345678901234567890123")),
              QStringLiteral("+0012345678901234567890123"));
    applyLanguage(QStringLiteral("fa"));
    // Under fa and ar, the digits come out in that language's own digit set.
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("+98 0912")), QString::fromUtf8("+۹۸۰۹۱۲"));
    applyLanguage(QStringLiteral("ar"));
    EXPECT_EQ(Utils::formatPhoneNumber(QStringLiteral("0912")), QString::fromUtf8("٠٩١٢"));
    applyLanguage(QStringLiteral("en"));
}

// A trimmed id is prefixed with 'w'. A blank id falls back to the host name, with spaces, '/' and
// non-ASCII letters turned into '_' while '.' is kept ("pc/é.x" → "wpc__.x"). When both are blank
// the result is "wunknown".
TEST(Utils, DeviceId) {
    EXPECT_EQ(Utils::deviceIdFrom(QStringLiteral(" abc-123 "), QStringLiteral("host")),
              QStringLiteral("wabc-123"));
    EXPECT_EQ(Utils::deviceIdFrom(QString(), QStringLiteral("My PC")), QStringLiteral("wMy_PC"));
    EXPECT_EQ(Utils::deviceIdFrom(QStringLiteral("  "), QString::fromUtf8("pc/é.x")),
              QStringLiteral("wpc__.x"));
    EXPECT_EQ(Utils::deviceIdFrom(QString(), QStringLiteral("  ")), QStringLiteral("wunknown"));
    EXPECT_TRUE(Utils::deviceId().startsWith(QLatin1Char('w')));
}

// Same launch fixture shape as the other test file, but it resets only the notice state through
// AppNotice::resetForTests.
class LaunchTest : public ::testing::Test, public NoticeMessenger {
protected:
    void SetUp() override {
        AppNotice::resetForTests();
        AppNotice::setMessenger(this);
    }
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        Utils::setUrlOpenerForTests({});
    }
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int ms) override {
        notices << text;
        lastMs = ms;
    }
    QStringList notices;
    int lastMs = 0;
};

TEST_F(LaunchTest, OpensOrTellsTheUser) {
    int calls = 0;
    // Succeeds on the second attempt, so the fallback path opens the URL and no notice appears.
    Utils::setUrlOpenerForTests([&](const QUrl&) { return ++calls == 2; });
    // The first way fails, the default way opens it.
    EXPECT_TRUE(Utils::launchExternalUrl(QUrl(QStringLiteral("https://tavik.app/terms"))));
    EXPECT_TRUE(notices.isEmpty());

    Utils::setUrlOpenerForTests([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QStringLiteral("https://tavik.app")), false));
    EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QStringLiteral("no scheme")), false));
    // Local files and custom handlers are never handed over, even when the platform would open them.
    int opened = 0;
    Utils::setUrlOpenerForTests([&](const QUrl&) { return ++opened > 0; });
    // file, smb and javascript URLs are refused before the opener runs.
    for (const char* url : {"file:///etc/passwd", "smb://host/share", "javascript:alert(1)"})
        EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QString::fromLatin1(url)), false)) << url;
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Utils::launchExternalUrl(QUrl(QStringLiteral("mailto:help@tavik.app")), false));
    Utils::setUrlOpenerForTests([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_TRUE(notices.isEmpty());
    // This is the only call that shows a notice: "Connection error" for 2000 ms.
    EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QStringLiteral("https://tavik.app"))));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("Connection error"));
    EXPECT_EQ(lastMs, 2000);
}

TEST(RefreshNotifier, DeliversAfterTheCurrentStepToCurrentListenersInOrder) {
    std::vector<int> got;
    // Delivery waits for the event loop. Listeners present at delivery time, "late" included, run
    // in registration order.
    auto a = RefreshNotifier::listen([&](PageToRefresh p) {
        EXPECT_EQ(p, PageToRefresh::All);
        got.push_back(1);
    });
    auto b = RefreshNotifier::listen([&](PageToRefresh) { got.push_back(2); });
    RefreshNotifier::notify();
    auto late = RefreshNotifier::listen([&](PageToRefresh) { got.push_back(3); });
    EXPECT_TRUE(got.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));

    // A cancelled listener and one bound to a destroyed context receive nothing.
    got.clear();
    b.cancel();
    auto* context = new QObject;
    RefreshNotifier::listen(context, [&](PageToRefresh) { got.push_back(4); });
    delete context;
    RefreshNotifier::notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 3}));

    // A listener that notifies causes one more delivery to everyone.
    got.clear();
    bool again = true;
    // A re-notify from inside a delivery costs one more event-loop turn and reaches a and late
    // again.
    auto c = RefreshNotifier::listen([&](PageToRefresh) {
        if (again) {
            again = false;
            RefreshNotifier::notify();
        }
    });
    RefreshNotifier::notify();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 3, 1, 3}));
}

TEST(Iterables, GroupByKeepsFirstOccurrenceOrder) {
    const std::vector<QString> words{QStringLiteral("pear"), QStringLiteral("apple"), QStringLiteral("plum"),
                                     QStringLiteral("avocado"), QStringLiteral("kiwi")};
    // Groups come out in the order their key first appears (p, a, k), and each group keeps input
    // order.
    const auto groups = Iterables::groupBy(words, [](const QString& w) { return w.at(0); });
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, QLatin1Char('p'));
    EXPECT_EQ(groups[0].second, (std::vector<QString>{QStringLiteral("pear"), QStringLiteral("plum")}));
    EXPECT_EQ(groups[1].second, (std::vector<QString>{QStringLiteral("apple"), QStringLiteral("avocado")}));
    EXPECT_EQ(groups[2].first, QLatin1Char('k'));
}

TEST(Dtex, WeekdayDayMonthIsAlwaysEnglish) {
    applyLanguage(QStringLiteral("fa"));
    // Day and month names stay English even while fa is the active language.
    EXPECT_EQ(dtex::toWeekdayDayMonth(QDate(2024, 3, 5)), QStringLiteral("Tue 5 Mar"));
    applyLanguage(QStringLiteral("en"));
}

}  // namespace
