/*
 * Tests ScheduleM as a record that is read from and written to maps in a current short-key form
 * and a legacy form. It also covers its day, flag, length and text helpers, ZoneM equality and
 * copyWith, and the clock-based helpers calcIntervalDiffs and getInstances. Round-trip rows read
 * one map and then compare both written forms against exact expected texts, so key order and
 * dropped keys are part of what is checked. The ScheduleClock fixture sets Clock to a fake time
 * for each case and restores the system clock after each test.
 */
#include <gtest/gtest.h>

#include "FakeModuleView.h"
#include "automation/SchedInterval.h"
#include "automation/ScheduleM.h"
#include "platform/Clock.h"
#include "utils/Json.h"

namespace {

struct RoundTrip {
    const char* in;
    const char* current;  // toMap of the read record
    const char* legacy;   // toMap_v0 of the read record
};

// Each row reads a map and writes both generations; the expected texts fix key order and values.
TEST(ScheduleM, ReadsEitherGenerationAndWritesEachExactly) {
    // Worked legacy derivation: the first start, 390 minutes, becomes h 6, m 30, and in the last
    // row start 60 becomes h 1, m 0. The step with dur 0 is left out of the legacy list. Fields
    // missing from the input stay out of both outputs, but the zone list comes back as [] and an
    // unreadable t comes back as 0.
    const RoundTrip cases[] = {
        // Current weekly form, keys given out of order: written in table order; legacy keeps one start,
        // drops conditions, windows, flags and the zero-length step, and fills in the step's state.
        {R"({"zones":[{"sid":0,"dur":600,"del":0,"cmd":1},{"sid":1,"dur":0,"del":600},{"sid":2,"dur":300,"del":600}],
            "t":1,"ifs":[{"t":1,"i":0,"i2":null,"v":1.0}],"es":[1200],"ss":[390,1080],"wd":127,"f":1,"sa":80,
            "esa":true,"e":true,"i":2,"n":"Garden"})",
         R"({"n":"Garden","i":2,"e":true,"esa":true,"sa":80,"f":1,"wd":127,"ss":[390,1080],"es":[1200],
            "ifs":[{"t":1,"i":0,"i2":null,"v":1.0}],"t":1,
            "zones":[{"sid":0,"dur":600,"del":0,"cmd":1},{"sid":1,"dur":0,"del":600},{"sid":2,"dur":300,"del":600}]})",
         R"({"name":"Garden","id":2,"e":true,"esa":true,"sa":80,"wd":127,"h":6,"m":30,"s":0,"t":1,
            "zones":[{"sid":0,"dur":600,"del":0,"state":1},{"sid":2,"dur":300,"del":600,"state":1}]})"},
        // Periodic: "wd" is never written for it, "fe"/"per" only for it.
        {R"({"i":3,"e":false,"fe":1700000000,"per":3600,"wd":5,"ss":[480],"es":[1200],"t":2,"zones":[]})",
         R"({"i":3,"e":false,"fe":1700000000,"per":3600,"ss":[480],"es":[1200],"t":2,"zones":[]})",
         R"({"id":3,"e":false,"fe":1700000000,"per":3600,"t":2,"zones":[]})"},
        // Weekly with periodic keys: they are dropped; a zone's "state" reads as its command.
        {R"({"i":4,"fe":10,"per":20,"wd":3,"t":1,"zones":[{"sid":1,"dur":5,"del":0,"state":0}]})",
         R"({"i":4,"wd":3,"t":1,"zones":[{"sid":1,"dur":5,"del":0,"cmd":0}]})",
         R"({"id":4,"wd":3,"t":1,"zones":[{"sid":1,"dur":5,"del":0,"state":0}]})"},
        // "f" outside 0..255 or not an integer reads 0; "t" outside the table reads Undefined.
        {R"({"i":5,"f":300,"t":5})", R"({"i":5,"t":0,"zones":[]})", R"({"id":5,"t":0,"zones":[]})"},
        {R"({"i":6,"f":"1","t":"1"})", R"({"i":6,"t":0,"zones":[]})", R"({"id":6,"t":0,"zones":[]})"},
        // Legacy form: one start from "h" and "m" ("s" not read).
        {R"({"id":3,"name":"A","h":6,"m":30,"s":0,"t":1,"wd":127,"zones":[]})",
         R"({"n":"A","i":3,"wd":127,"ss":[390],"t":1,"zones":[]})",
         R"({"name":"A","id":3,"wd":127,"h":6,"m":30,"s":0,"t":1,"zones":[]})"},
        // Legacy form falls back to "n"/"i", reads "ss" when "h"/"m" are not both integers, and never
        // reads "f".
        {R"({"name":null,"n":"B","i":4,"h":"6","m":30,"ss":[60,120],"f":1,"t":1})",
         R"({"n":"B","i":4,"ss":[60,120],"t":1,"zones":[]})",
         R"({"name":"B","id":4,"h":1,"m":0,"s":0,"t":1,"zones":[]})"},
    };
    for (const auto& c : cases) {
        const ScheduleM s = ScheduleM::fromMap(J(c.in));
        EXPECT_EQ(T(s.toMap()), T(J(c.current))) << c.in;
        EXPECT_EQ(T(s.toMap_v0()), T(J(c.legacy))) << c.in;
        // The current form reads back to itself.
        EXPECT_EQ(T(ScheduleM::fromMap(s.toMap()).toMap()), T(s.toMap())) << c.in;
    }
}

TEST(ScheduleM, RecordWithoutZoneListOrType) {
    const ScheduleM s{.id = 1};
    // Unlike a record read by fromMap, a default record writes e and esa as false and t as null;
    // toMap keeps zones null while toMap_v0 writes an empty list.
    EXPECT_EQ(T(s.toMap()), R"({"i":1,"e":false,"esa":false,"t":null,"zones":null})");
    EXPECT_EQ(T(s.toMap_v0()), R"({"id":1,"e":false,"esa":false,"t":null,"zones":[]})");
    EXPECT_EQ(s.toJson(), QString::fromStdString(T(s.toMap())));
}

TEST(ScheduleM, WrongJsonTypesFailTheRead) {
    // Each map has a key of the wrong JSON type, a condition kind or shape that schedules don't
    // accept, or a zone missing del, or it is not an object at all. Whole-valued floats such as
    // 1.0 for wd are rejected too.
    const char* cases[] = {
        R"({"i":"4"})",
        R"({"n":5})",
        R"({"e":1})",
        R"({"esa":"true"})",
        R"({"sa":80.5})",
        R"({"wd":1.0})",
        R"({"ss":[1,"2"]})",
        R"({"es":"1"})",
        R"({"ifs":[{"t":50,"st":0,"et":60}]})",  // schedules carry only input/output/sensor conditions
        R"({"ifs":[5]})",
        R"({"ifs":[{"t":3}]})",
        R"({"ifs":{}})",
        R"({"zones":[{"sid":1,"dur":2}]})",
        R"({"zones":[{"sid":"1","dur":2,"del":0}]})",
        R"({"zones":[{"sid":1,"dur":2,"del":0,"cmd":"1"}]})",
        R"({"zones":[3]})",
        R"({"zones":{}})",
        R"({"id":"3"})",
        R"({"name":1})",
        R"({"id":1,"ss":[1.5]})",
        R"([])",
    };
    for (const char* c : cases) EXPECT_THROW(ScheduleM::fromMap(J(c)), JsonTypeError) << c;
}

TEST(ScheduleM, DaysFlagsAndLength) {
    // Bit 0 is Saturday and bit 6 Friday, so 0b1000001 selects the first and last entries, and the
    // names come out in bit order.
    ScheduleM s{.wd = 0b1000001};
    EXPECT_EQ(s.customWeekDayIsSelected(),
              (std::array<bool, 7>{true, false, false, false, false, false, true}));
    EXPECT_TRUE(s.hasSelectedDays());
    EXPECT_EQ(s.getSelectedWeekDaysNames(), "Sa Fr");
    s.wd = 0b10000000;  // bits above Friday are not days
    EXPECT_FALSE(s.hasSelectedDays());
    EXPECT_EQ(s.getSelectedWeekDaysNames(), "Select days");
    s.setCustomWeekDayIsSelected({false, true, true, false, false, false, false});
    // Entries 1 and 2 set bits 1 and 2: 2 + 4 = 6.
    EXPECT_EQ(s.wd, 6);

    s.flags = 0b110;
    // setResumeAfterPowerLoss changes only bit 0, leaving bits 1 and 2 as they were.
    s.setResumeAfterPowerLoss(true);
    EXPECT_EQ(s.flags, 0b111);
    s.setResumeAfterPowerLoss(false);
    EXPECT_EQ(s.flags, 0b110);

    ScheduleM w{.zones = std::vector<ZoneM>{{.subNodeId = 0, .duration = 600, .delay = 0},
                                            {.subNodeId = 1, .duration = 600, .delay = 300}}};
    // The result, 900, is less than the 1200 s of durations alone, so the steps are not simply
    // added up.
    EXPECT_EQ(w.totalWateringLength(), 900);
    w.enabledSeasonalAdjust = true;
    EXPECT_EQ(w.totalWateringLength(), 900);  // no factor counts as 100 %
    w.seasonalAdjust = 50;
    // With the factor on, 50 halves 900 to 450, and 33 gives 900*33/100 = 297.
    EXPECT_EQ(w.totalWateringLength(), 450);
    w.seasonalAdjust = 33;
    EXPECT_EQ(w.totalWateringLength(), 297);  // truncated
    EXPECT_EQ(ScheduleM{}.totalWateringLength(), 0);
}

TEST(ScheduleM, TextsInEnglish) {
    // Without a name, or with an empty one, the label is id + 1 (0 gives "1", 4 gives "5"); a
    // blank name is kept as it is.
    EXPECT_EQ(ScheduleM{.id = 0}.name_for_ui(), "1");
    EXPECT_EQ((ScheduleM{.id = 0, .name = QString("  ")}.name_for_ui()), "  ");
    EXPECT_EQ((ScheduleM{.id = 4, .name = QString("")}.name_for_ui()), "5");
    // Each start in minutes becomes hh:mm in list order, joined by two spaces, so 5 becomes 00:05;
    // no starts give the prompt text.
    EXPECT_EQ((ScheduleM{.starts = {360, 1080, 5}}.getStartTimes()), "06:00  18:00  00:05");
    EXPECT_EQ(ScheduleM{}.getStartTimes(), "Select times");

    // 3725 s = 1 h (3600) + 2 min (120) + 5 s; units that come to zero are left out, and zero or
    // negative input reads 0 seconds.
    const std::pair<int64_t, const char*> durations[] = {
        {3725, "1 hour and 2 minutes and 5 seconds"},
        {60, "1 minute"},
        {0, "0 seconds"},
        {-90, "0 seconds"},
        {90061, "1 day and 1 hour and 1 minute and 1 second"},
        {2 * 86400 + 7200 + 120 + 2, "2 days and 2 hours and 2 minutes and 2 seconds"},
        {86400, "1 day"},
    };
    for (const auto& [secs, text] : durations) EXPECT_EQ(ScheduleM::duration_to_readable(secs), text) << secs;

    // Seconds are shown as minutes with up to two decimals (100 s gives 1.67), then On for cmd 1
    // and Off for 0 or no cmd.
    EXPECT_EQ((ZoneM{.duration = 90, .cmd = 1}.getDuration()), "1.5 min On");
    EXPECT_EQ((ZoneM{.duration = 600}.getDuration()), "10 min Off");
    EXPECT_EQ((ZoneM{.duration = 100, .cmd = 0}.getDuration()), "1.67 min Off");
    EXPECT_EQ((ZoneM{.duration = 600, .delay = 300, .cmd = 1}.getDurationDelay()),
              "After 5 minutes, 10 minutes On");
    EXPECT_EQ((ZoneM{.subNodeId = 2, .duration = 5, .delay = 1}.toString()),
              "ZoneM(subNodeId: 2, duration: 5, delay: 1)");
}

TEST(ScheduleM, ZoneEqualityIgnoresCommand) {
    const ZoneM a{.subNodeId = 1, .duration = 60, .delay = 0, .cmd = 1};
    const ZoneM b{.subNodeId = 1, .duration = 60, .delay = 0, .cmd = 0};
    // Equality and hash look only at subNodeId, duration and delay, so steps differing just in cmd
    // match, while a different delay does not.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, (ZoneM{.subNodeId = 1, .duration = 60, .delay = 1}));
}

TEST(ScheduleM, CopyWithReplacesOnlyGivenFields) {
    const ScheduleM s{.id = 7,
                      .name = QString("N"),
                      .flags = 1,
                      .wd = 3,
                      .starts = {60},
                      .zones = std::vector<ZoneM>{{.subNodeId = 1, .duration = 5}},
                      .type = SchedIntervalType::Weekly};
    // Only enabled, starts and type are given; id, name, flags, wd and zones must come from s.
    ScheduleM c = s.copyWith(
        {.enabled = true, .starts = std::vector<int64_t>{120}, .type = SchedIntervalType::Periodic});
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.name, "N");
    EXPECT_EQ(c.flags, 1);
    EXPECT_EQ(c.wd, 3);
    EXPECT_EQ(c.enabled, true);
    EXPECT_EQ(c.starts, std::vector<int64_t>{120});
    EXPECT_EQ(c.type, SchedIntervalType::Periodic);
    c.zones->front().duration = 99;  // the copy owns its steps
    EXPECT_EQ(s.zones->front().duration, 5);
}

class ScheduleClock : public ::testing::Test {
protected:
    // Restoring the system clock keeps a fake time from leaking into later tests.
    void TearDown() override { Clock::useSystem(); }
    static constexpr int64_t kFirst = 1'700'000'000;
};

TEST_F(ScheduleClock, IntervalUntilNextPeriodicRun) {
    const ScheduleM s{.firstEpoch = kFirst, .period = 3600, .type = SchedIntervalType::Periodic};
    struct Case {
        int64_t nowOffset;
        std::array<int64_t, 3> want;
    };
    // Results are days, hours and minutes until the next run; e.g. now at first+5430 with period
    // 3600 gives next run first+7200, 1770 s away, so 29 minutes once the 30 s are dropped.
    const Case cases[] = {
        {5400 + 30, {0, 0, 29}},       // next run at first + 7200
        {7200, {0, 1, 0}},             // a run exactly now is not the next one
        {-(86400 + 3600), {1, 1, 0}},  // before the first run: the first run
        {1, {0, 0, 59}},               // seconds are dropped
        {-(5 * 3600 + 7 * 60 + 5), {0, 5, 7}},
    };
    for (const auto& c : cases) {
        Clock::setFake(QDateTime::fromSecsSinceEpoch(kFirst + c.nowOffset));
        EXPECT_EQ(calcIntervalDiffs(s), c.want) << c.nowOffset;
    }
    // A weekly schedule or a zero period gives all zeros instead of a time.
    EXPECT_EQ(
        calcIntervalDiffs(ScheduleM{.firstEpoch = kFirst, .period = 60, .type = SchedIntervalType::Weekly}),
        (std::array<int64_t, 3>{0, 0, 0}));
    EXPECT_EQ(
        calcIntervalDiffs(ScheduleM{.firstEpoch = kFirst, .period = 0, .type = SchedIntervalType::Periodic}),
        (std::array<int64_t, 3>{0, 0, 0}));
}

TEST_F(ScheduleClock, InstancesStartAtTheFirstRunNotBeforeFrom) {
    const ScheduleM s{.firstEpoch = kFirst, .period = 100, .type = SchedIntervalType::Periodic};
    // Runs sit on first + k*100, so from first+250 the sequence yields first+300 and then
    // first+400; from before the first run it begins at firstEpoch itself.
    auto runs = s.getInstances(QDateTime::fromSecsSinceEpoch(kFirst + 250));
    EXPECT_EQ(runs.next()->toSecsSinceEpoch(), kFirst + 300);
    EXPECT_EQ(runs.next()->toSecsSinceEpoch(), kFirst + 400);
    auto early = s.getInstances(QDateTime::fromSecsSinceEpoch(kFirst - 1000));
    EXPECT_EQ(early.next()->toSecsSinceEpoch(), kFirst);
    EXPECT_EQ(s.first_epoch_dateTime().toSecsSinceEpoch(), kFirst);
    // A default record yields an empty sequence.
    EXPECT_FALSE(ScheduleM{}.getInstances(QDateTime::currentDateTime()).next());
}

}  // namespace
