/*
 * Checks the user-facing texts built by ScheduleCardTexts for schedule cards: the next-run line,
 * the device-time line, the countdown, titles, kinds, chips and summaries. Each is checked in
 * English and then in Persian. ScopedLanguage loads the two catalogues and sets the default
 * QLocale for one scope. Next-run values are built by runAt, which fills in the times, or by
 * without, which sets only a state. All times are judged against the fixed kRef and the +03:30
 * zone kZone, so the results do not depend on the machine running the test.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>
#include <memory>

#include "automation/ScheduleCardTexts.h"
#include "automation/ScheduleM.h"
#include "automation/ScheduleNextRun.h"
#include "testkit/ScopedCatalogue.h"

namespace {

using State = ScheduleNextRunState;

// 12600 s is 3 h 30 min; every call that takes a zone gets this one as the computer's zone.
const QTimeZone kZone(12600);                                                // the computer at +03:30
const QDateTime kRef = QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC);  // 13:30 on the computer

// The texts in one language: its catalogues and its formatting locale.
class ScopedLanguage final {
public:
    // Members are built in declaration order, so the previous default locale is saved before
    // either catalogue loads; the destructor restores it, and the catalogues are released after
    // that.
    explicit ScopedLanguage(const QString& lang)
        : _old(QLocale()),
          _schedules(QStringLiteral("schedules"), lang),
          _records(QStringLiteral("automation"), lang) {
        QLocale::setDefault(QLocale(lang));
    }
    ~ScopedLanguage() { QLocale::setDefault(_old); }
    // True only when both catalogues loaded; the English scopes never check it, while the Persian
    // scope asserts it before its texts are compared.
    bool ok() const { return _schedules.ok() && _records.ok(); }

private:
    QLocale _old;
    ScopedCatalogue _schedules;
    ScopedCatalogue _records;
};

// The device's wall clock defaults to the phone time read in kZone, so device and computer agree
// unless a test passes its own deviceLocal.
ScheduleNextRun runAt(State state, const QDateTime& phone,
                      std::optional<QDateTime> deviceLocal = std::nullopt) {
    ScheduleNextRun r;
    r.state = state;
    r.runEpochSeconds = phone.toSecsSinceEpoch();
    r.phoneTime = phone;
    r.deviceLocalTime = deviceLocal.value_or(ScheduleCardTexts::wallClock(phone, kZone));
    return r;
}

// A next run carrying only a state, with no times; used for the states whose texts need no time.
ScheduleNextRun without(State state) {
    ScheduleNextRun r;
    r.state = state;
    return r;
}

// Always January 2024 in UTC, so utc(1, 12, 0) is 15:30 in kZone.
QDateTime utc(int d, int h, int m, int s = 0) {
    return QDateTime(QDate(2024, 1, d), QTime(h, m, s), Qt::UTC);
}

struct NextRunCase {
    const char* name;
    ScheduleNextRun run;
    QString en;
    QString fa;
};

// The table is run under English, then again while a Persian scope sits inside the English one; on
// leaving, fa restores English and en restores the original locale.
TEST(ScheduleCardTextsTest, NextRunInEnglishAndPersian) {
    ScopedLanguage en(QStringLiteral("en"));
    const NextRunCase cases[] = {
        {"paused", without(State::paused), "Paused", "متوقف"},
        {"unavailable", without(State::unavailable), "Next run unavailable", "اجرای بعدی در دسترس نیست"},
        {"incomplete", without(State::incomplete), "Schedule setup is incomplete",
         QStringLiteral("تنظیمات زمان\u200cبندی کامل نیست")},
        {"never", without(State::neverEligible), "No run matches the current time windows",
         QStringLiteral("هیچ اجرایی با بازه\u200cهای زمانی فعلی مطابقت ندارد")},
        {"today", runAt(State::scheduled, utc(1, 12, 0)), "Next run: Today at 15:30",
         QStringLiteral("اجرای بعدی: امروز ساعت ۱۵:۳۰")},
        // 20:45 UTC is already the next day at +03:30.
        {"tomorrow by the computer's zone", runAt(State::scheduled, utc(1, 20, 45)),
         "Next run: Tomorrow at 00:15", QStringLiteral("اجرای بعدی: فردا ساعت ۰:۱۵")},
        {"later", runAt(State::conditional, utc(3, 12, 0)), "Next scheduled time: Jan 3 at 15:30",
         QStringLiteral("زمان برنامه\u200cریزی\u200cشده بعدی: ۳ ژانویه ساعت ۱۵:۳۰")},
    };
    // "today": 12:00 UTC is 15:30 at +03:30, the same day as kRef's 13:30. "later" is two days on,
    // so it shows a date, and the conditional state uses the "Next scheduled time" wording.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScheduleCardTexts::nextRunText(c.run, kRef, kZone), c.en);
    }
    ScopedLanguage fa(QStringLiteral("fa"));
    ASSERT_TRUE(fa.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScheduleCardTexts::nextRunText(c.run, kRef, kZone), c.fa);
    }
}

// The device line appears only when the device clock shows a different minute from the computer. A
// device at 15:30:59 matches the computer's 15:30 and gives nothing, while 15:31 and 14:30 are
// both shown.
TEST(ScheduleCardTextsTest, DeviceTimeLineAndCountdown) {
    ScopedLanguage en(QStringLiteral("en"));
    const QDateTime phone = utc(1, 12, 0);  // 15:30 on the computer
    const auto line = [&](const QDateTime& deviceLocal) {
        return ScheduleCardTexts::deviceTimeText(runAt(State::scheduled, phone, deviceLocal), kZone);
    };
    EXPECT_EQ(line(utc(1, 15, 30, 59)), std::nullopt);
    EXPECT_EQ(line(utc(1, 15, 31)), QStringLiteral("Set for 15:31 device time"));
    EXPECT_EQ(line(utc(1, 14, 30)), QStringLiteral("Set for 14:30 device time"));
    EXPECT_EQ(ScheduleCardTexts::deviceTimeText(without(State::paused), kZone), std::nullopt);

    // Rounded up from the exact time left, never truncated first.
    const std::pair<int64_t, const char*> countdowns[] = {
        {500, "in 1 second"},     {59'000, "in 59 seconds"},
        {59'001, "in 1 minute"},  {60'000, "in 1 minute"},
        {60'500, "in 2 minutes"}, {61'000, "in 2 minutes"},
        {0, "in 0 seconds"},      {-10'000, "in 0 seconds"},
        {3'600'000, "in 1 hour"}, {3'660'500, "in 1 hour and 2 minutes"},
    };
    // Worked cases: 500 ms rounds up to 1 second. 59,001 ms becomes 60 s, shown as 1 minute.
    // 60,500 ms becomes 61 s, shown as 2 minutes. 3,660,500 ms becomes 3661 s, which is 1 hour and
    // 2 minutes. Zero and negative times show as 0 seconds.
    for (const auto& [ms, text] : countdowns)
        EXPECT_EQ(ScheduleCardTexts::countdown(runAt(State::scheduled, kRef.addMSecs(ms)), kRef),
                  QLatin1String(text));
    // States without a run time give no countdown.
    EXPECT_EQ(ScheduleCardTexts::countdown(without(State::unavailable), kRef), std::nullopt);

    // In Persian the countdown keeps Latin digits ("2"), while the device line writes the clock
    // time in Persian digits.
    ScopedLanguage fa(QStringLiteral("fa"));
    EXPECT_EQ(ScheduleCardTexts::countdown(runAt(State::scheduled, kRef.addMSecs(61'000)), kRef),
              QStringLiteral("2 دقیقه دیگر"));
    EXPECT_EQ(line(utc(1, 14, 30)), QStringLiteral("تنظیم\u200cشده برای ساعت ۱۴:۳۰ دستگاه"));
}

// A missing or blank name falls back to "Schedule" and the id plus one (id 3 gives 4). Other names
// are trimmed and kept as plain text, markup included. A ScheduleM with no type set shows the
// Periodic kind.
TEST(ScheduleCardTextsTest, TitlesKindsAndChips) {
    ScopedLanguage en(QStringLiteral("en"));
    struct Case {
        ScheduleM s;
        QString title;
        QString kind;
    } cases[] = {
        {ScheduleM{.id = 3}, "Schedule 4", "Periodic"},
        {ScheduleM{.name = QStringLiteral("  x  "), .type = SchedIntervalType::Weekly}, "x", "Weekly"},
        {ScheduleM{.id = 7, .name = QStringLiteral("   "), .type = SchedIntervalType::Periodic}, "Schedule 8",
         "Periodic"},
        {ScheduleM{.name = QStringLiteral("<b>Lawn</b>")}, "<b>Lawn</b>", "Periodic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScheduleCardTexts::title(c.s), c.title);
        EXPECT_EQ(ScheduleCardTexts::kind(c.s), c.kind);
    }
    // n identical steps of 600 s each, on output 0 with no delay.
    const auto withSteps = [](size_t n) {
        ScheduleM s;
        s.zones = std::vector<ZoneM>(n, ZoneM{.subNodeId = 0, .duration = 600, .delay = 0});
        return s;
    };
    // The output chip counts steps, singular only for one, so an empty schedule reads "0 Outputs".
    EXPECT_EQ(ScheduleCardTexts::outputsChip(ScheduleM{}), "0 Outputs");
    EXPECT_EQ(ScheduleCardTexts::outputsChip(withSteps(1)), "1 Output");
    EXPECT_EQ(ScheduleCardTexts::outputsChip(withSteps(2)), "2 Outputs");
    ScheduleM seasonal = withSteps(1);
    // The seasonal chip appears only once seasonal adjustment is enabled, and an unset percentage
    // shows as 100%. The length chip goes from 600 s (10 minutes) to 5 minutes once the adjustment
    // is enabled at 50.
    EXPECT_EQ(ScheduleCardTexts::seasonalChip(seasonal), std::nullopt);
    EXPECT_EQ(ScheduleCardTexts::lengthChip(seasonal), "10 minutes");
    seasonal.enabledSeasonalAdjust = true;
    EXPECT_EQ(ScheduleCardTexts::seasonalChip(seasonal), "100%");
    seasonal.seasonalAdjust = 50;
    EXPECT_EQ(ScheduleCardTexts::seasonalChip(seasonal), "50%");
    EXPECT_EQ(ScheduleCardTexts::lengthChip(seasonal), "5 minutes");

    ScopedLanguage fa(QStringLiteral("fa"));
    // Persian titles and chips also keep Latin digits.
    EXPECT_EQ(ScheduleCardTexts::title(ScheduleM{.id = 3}), QStringLiteral("برنامه 4"));
    EXPECT_EQ(ScheduleCardTexts::kind(ScheduleM{.type = SchedIntervalType::Periodic}),
              QStringLiteral("دوره\u200cای"));
    EXPECT_EQ(ScheduleCardTexts::outputsChip(withSteps(1)), QStringLiteral("1 خروجی"));
    EXPECT_EQ(ScheduleCardTexts::outputsChip(withSteps(2)), QStringLiteral("2 خروجی\u200cها"));
}

// Weekly schedules list the set days and then each start. Starts are minutes of the day, so 360
// reads 06:00, with two spaces between starts.
TEST(ScheduleCardTextsTest, Summaries) {
    ScopedLanguage en(QStringLiteral("en"));
    // Periodic schedules read period, start and end as seconds, minutes and minutes.
    const auto periodic = [](int64_t per, std::vector<int64_t> ss, std::vector<int64_t> es) {
        return ScheduleM{.period = per,
                         .starts = std::move(ss),
                         .ends = std::move(es),
                         .type = SchedIntervalType::Periodic};
    };
    struct Case {
        const char* name;
        ScheduleM s;
        QString text;
    } cases[] = {
        {"weekly", ScheduleM{.wd = 0b1000001, .starts = {360, 1080}, .type = SchedIntervalType::Weekly},
         "Sa Fr · 06:00  18:00"},
        {"weekly without days and starts", ScheduleM{.wd = 0, .type = SchedIntervalType::Weekly},
         "Select days · No start time selected"},
        {"whole days", periodic(172800, {360}, {420}), "Every 2 days"},
        {"hourly with three windows", periodic(3600, {60, 120, 180}, {90, 150, 210}),
         "Every 1 hour · 01:00–01:30 · 02:00–02:30 · +1 more"},
        {"until midnight", periodic(3600, {1380}, {1440}), "Every 1 hour · 23:00–24:00"},
        {"start without end", periodic(5400, {60, 120}, {90}),
         "Every 1 hour and 30 minutes · 01:00–01:30 · 02:00"},
        {"no windows", periodic(90000, {}, {}), "Every 1 day and 1 hour"},
        {"undefined without period", ScheduleM{}, "Every 0 seconds"},
        {"undefined with a whole day keeps windows",
         ScheduleM{.period = 86400, .starts = {60}, .ends = {120}}, "Every 1 day · 01:00–02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScheduleCardTexts::summary(c.s), c.text);
    }
    ScopedLanguage fa(QStringLiteral("fa"));
    EXPECT_EQ(ScheduleCardTexts::summary(periodic(3600, {60, 120, 180}, {90, 150, 210})),
              QStringLiteral("هر 1 ساعت · 01:00–01:30 · 02:00–02:30 · +1 مورد دیگر"));
    EXPECT_EQ(ScheduleCardTexts::summary(ScheduleM{.wd = 0, .type = SchedIntervalType::Weekly}),
              QStringLiteral("روزها را انتخاب کنید · هیچ ساعت شروعی انتخاب نشده است"));
}

}  // namespace
