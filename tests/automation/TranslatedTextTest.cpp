/*
 * Checks that automation texts come out translated once a language catalogue is loaded: schedule
 * durations and weekdays, zone timing, IF conditions and THEN actions built from their JSON maps,
 * and controller type names. Each test loads its catalogue through ScopedCatalogue and stops at
 * once if loading fails. It then compares each rendered string with the expected UTF-8 text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FakeModuleView.h"
#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "testkit/ScopedCatalogue.h"
#include "utils/Json.h"

namespace {

// Parses a condition map with IfBase::fromMap and renders it for the UI; the module view supplies
// labels such as security mode names, and none() serves cases that need none.
QString cond(const char* map, const AutomationModuleView& m = AutomationModuleView::none()) {
    return IfBase::fromMap(J(map))->tostring_for_ui(m);
}
// The same for an action map, through ThenBase::fromMap.
QString action(const char* map, const AutomationModuleView& m = AutomationModuleView::none()) {
    return ThenBase::fromMap(J(map))->to_string_for_ui(m);
}

TEST(TranslatedTexts, Persian) {
    ScopedCatalogue fa(QStringLiteral("automation"), QStringLiteral("fa"));
    ASSERT_TRUE(fa.ok());
    FakeModuleView m;
    // Mode 2 gets its own label, which the "t":70 condition and the "t":12 action with value 2
    // print as it stands.
    m.modeLabels[2] = QString::fromUtf8("خارج از خانه");
    // Output 0 gets an entry holding an empty optional, read by the "t":1 action with "i":0.
    m.outputs[0] = {std::nullopt};

    const std::pair<QString, const char*> cases[] = {
        {ScheduleM::duration_to_readable(120), "2 دقیقه"},
        {ScheduleM::duration_to_readable(3725), "1 ساعت و 2 دقیقه و 5 ثانیه"},
        {ScheduleM::duration_to_readable(0), "0 ثانیه"},
        {(ScheduleM{.wd = 0b1000001}.getSelectedWeekDaysNames()), "ش ج"},
        {ScheduleM{}.getStartTimes(), "ساعت‌ها را انتخاب کنید"},
        {(ZoneM{.duration = 600, .delay = 300, .cmd = 1}.getDurationDelay()),
         "بعد از 5 دقیقه، 10 دقیقه روشن"},
        {(ZoneM{.duration = 90}.getDuration()), "1.5 دقیقه خاموش"},
        {cond(R"({"t":1,"i":2,"v":1,"to":10})"), "برای بیش از 10 ثانیه ورودی 3 روشن بود "},
        {cond(R"({"t":20,"v":30,"c":1})"), "دما بیشتر از 30.0 است"},
        {cond(R"({"t":40,"v":1})"), "اینترنت متصل است"},
        {cond(R"({"t":70,"v":2})", m), "حالت امنیتی خارج از خانه است"},
        {cond(R"({"t":50,"st":3600,"et":7200,"dw":65})"), "ساعت بین 01:00 و 02:00 در روزهای شنبه, جمعه"},
        {cond(R"({"t":61,"irid":4})"), "دریافت کد ریموت IR #4"},
        {action(R"({"t":2})"), "نوتیفیکیشن ارسال شود"},
        {action(R"({"t":1,"i":0,"s":1,"dur":30})", m), "خروجی 1 را روشن کن به مدت 30 ثانیه"},
        {action(R"({"t":4,"ph":"+1","dur":5})"),
         "تماس با \u2066+1\u2069 (هشدار تماس بی‌پاسخ)"},
        {action(R"({"t":12,"s":2})", m), "دزدگیر: خارج از خانه"},
        {AC_t(AC_t::BANG_BANG).toLocalizedString(), "بنگ-بنگ"},
        {AC_t(AC_t::NA).toLocalizedString(), "نامشخص"},
    };
    // Each rendered string must equal the expected text decoded from UTF-8.
    for (const auto& [got, want] : cases) EXPECT_EQ(got, QString::fromUtf8(want));
}

TEST(TranslatedTexts, GermanPutsTheDaysFirst) {
    ScopedCatalogue de(QStringLiteral("automation"), QStringLiteral("de"));
    ASSERT_TRUE(de.ok());
    // "inv":1 negates the time-window condition, and the German text puts the day list before the
    // hours.
    EXPECT_EQ(cond(R"({"t":50,"st":3600,"et":7200,"dw":65,"inv":1})"),
              "Die Zeit liegt an Sa, Fr NICHT zwischen 01:00 und 02:00");
    // 3601 s has no whole minute, so the zero minutes are left out and only hours and seconds are
    // joined.
    EXPECT_EQ(ScheduleM::duration_to_readable(3600 + 1), "1 Stunde und 1 Sekunde");
    EXPECT_EQ(action(R"({"t":4,"ph":"+1"})"), "\u2066+1\u2069 anrufen (Verbunden lassen)");
}

// One English word, two Arabic forms: the bare word and the numbered name.
TEST(TranslatedTexts, ArabicOutputWords) {
    ScopedCatalogue ar(QStringLiteral("automation"), QStringLiteral("ar"));
    ASSERT_TRUE(ar.ok());
    EXPECT_EQ(action(R"({"t":1,"s":1})"), QString::fromUtf8("تشغيل المخرج الإخراج تشغيل"));
    EXPECT_EQ(action(R"({"t":1,"i":2,"s":2})"), QString::fromUtf8("تبديل المخرج المخرج 3"));
    // 86400 * 2 + 60 s is two days and one minute; no hours or seconds are shown.
    EXPECT_EQ(ScheduleM::duration_to_readable(86400 * 2 + 60), QString::fromUtf8("2 أيام و دقيقة واحدة"));
}

}  // namespace
