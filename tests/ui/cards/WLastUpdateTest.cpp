/*
 * Checks the one-line "last update" text that WLastUpdate builds from a module's last update time
 * and failure flag. It checks the wording in four languages, and that a shown line re-reads a fake
 * clock and rewrites itself while a hidden one does not. It also checks two small neighbours: a
 * NotificationCard that reports taps and a DevCrashBadge that takes no room. The fixture pins
 * Clock to kNow before each test and restores the system clock afterwards, so every age computed
 * from reported() is exact.
 */
#include <gtest/gtest.h>

#include "../UiFixture.h"
#include "cards/WLastUpdate.h"
#include "link/WsListEntry.h"
#include "models/ModuleVM.h"
#include "platform/Clock.h"
#include "ui/PendingTimers.h"

namespace {

// The single "now" of every test: reported() places update times relative to it, so an age in
// seconds maps straight to the expected wording.
const QDateTime kNow(QDate(2026, 5, 1), QTime(10, 0), QTimeZone::utc());

// Builds a module whose last update lies secondsAgo before kNow (50 gives an update 50 s before
// it). With no value uat stays unset, and failed marks the last attempt as timed out.
std::shared_ptr<ModuleVM> reported(std::optional<int> secondsAgo, bool failed = false) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("M1");
    if (secondsAgo) m->uat = utctime::fromQDateTime(kNow.addSecs(-*secondsAgo));
    if (failed) m->timedOut = true;
    return m;
}

class WLastUpdateTest : public UiFixture {
protected:
    // The clock is faked after the base set-up and before any test body runs, so every widget
    // built in a test reads kNow.
    void SetUp() override {
        UiFixture::SetUp();
        Clock::setFake(kNow);
    }
    // The real clock comes back before the base teardown, so nothing later inherits the fake time.
    void TearDown() override {
        Clock::useSystem();
        UiFixture::TearDown();
    }
};

TEST_F(WLastUpdateTest, TheLineInEveryLanguage) {
    struct Row {
        std::optional<int> secondsAgo;
        bool failed;
        const char* en;
        const char* de;
        const char* fa;
        const char* ar;
    };
    // With no update time the line is empty in every language, even though failed is set; 50 s
    // already reads as a minute; 3 hours with a failure appends the failure clause after " - ".
    const std::vector<Row> rows = {
        {std::nullopt, true, "", "", "", ""},
        {50, false, "Updated a minute ago", "Aktualisiert vor einer Minute",
         "به‌روزرسانی یک دقیقه پیش", "تم التحديث منذ دقيقة"},
        {3 * 3600, true, "Updated 3 hours ago - Update failed",
         "Aktualisiert vor 3 Stunden - Aktualisierung fehlgeschlagen",
         "به‌روزرسانی 3 ساعت پیش - به‌روزرسانی ناموفق بود",
         "تم التحديث منذ 3 ساعات - فشل التحديث"},
    };
    for (const char* lang : {"en", "de", "fa", "ar"}) {
        // The language is applied before textFor runs, so each row is checked against that
        // language's strings.
        applyLanguage(QString::fromLatin1(lang));
        for (const Row& row : rows) {
            const QString l = QString::fromLatin1(lang);
            const char* expected = l == "de" ? row.de : l == "fa" ? row.fa : l == "ar" ? row.ar : row.en;
            EXPECT_EQ(WLastUpdate::textFor(*reported(row.secondsAgo, row.failed)),
                      QString::fromUtf8(expected))
                << lang;
        }
    }
}

TEST_F(WLastUpdateTest, TheLineAgesWithTheClockWhileShown) {
    // 70 s before kNow reads as a minute, with the failure clause because the module timed out.
    WLastUpdate line(reported(70, true), std::nullopt, window.get());
    EXPECT_EQ(line.text(), QStringLiteral("Updated a minute ago - Update failed"));
    EXPECT_EQ(line.textFormat(), Qt::PlainText);
    line.show();
    EXPECT_TRUE(line.isAgeing());
    // Less than 30 s on the clock: the line stays as it was (99 s would read "2 minutes").
    Clock::advanceMs(29000);
    EXPECT_EQ(pollClock(&line), 1);
    EXPECT_EQ(line.text(), QStringLiteral("Updated a minute ago - Update failed"));
    // The 30th second rebuilds the text: 70 + 30 = 100 s now reads as 2 minutes.
    Clock::advanceMs(1000);
    EXPECT_EQ(pollClock(&line), 1);
    EXPECT_EQ(line.text(), QStringLiteral("Updated 2 minutes ago - Update failed"));
    // Hidden, nothing looks at the clock any more.
    line.hide();
    EXPECT_FALSE(line.isAgeing());
    Clock::advanceMs(3600 * 1000);
    // Once hidden, no poll reaches the line, so even a whole hour leaves its text unchanged.
    EXPECT_EQ(pollClock(&line), 0);
    EXPECT_EQ(line.text(), QStringLiteral("Updated 2 minutes ago - Update failed"));
}

TEST_F(WLastUpdateTest, NotificationCardTapsAndTheCrashBadgeTakesNoRoom) {
    int taps = 0;
    NotificationCard card(
        QStringLiteral("Update device software"), [&] { ++taps; }, window.get());
    card.resize(300, 48);
    card.show();
    // A mouse click and the Space key each fire the tap callback once, which gives 2.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&card, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(card.textLabel()->textFormat(), Qt::PlainText);

    CoredumpWarning warning;
    // The badge is built with no warning and with a warning, and in both cases it has zero size, a
    // zero size hint and stays hidden.
    for (const CoredumpWarning* w : std::vector<const CoredumpWarning*>{nullptr, &warning}) {
        DevCrashBadge badge(w, window.get());
        EXPECT_EQ(badge.size(), QSize(0, 0));
        EXPECT_EQ(badge.sizeHint(), QSize(0, 0));
        EXPECT_FALSE(badge.isVisible());
    }
}

}  // namespace
