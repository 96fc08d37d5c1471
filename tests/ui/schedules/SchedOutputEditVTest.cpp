/*
 * Tests for the page that edits one output step of a schedule, and for the wheel, time field and
 * time picker it uses. The fixture helper builds a page over a ZoneM labelled "Pump", sized and
 * shown in the test window, so visibility checks reflect what is laid out. Tests cover what a step
 * shows on opening, how durations read in left-to-right and right-to-left languages, that saving
 * returns a copy, the duration sheet, typing into a focused wheel, parsing and stepping of the
 * hour-minute field, and confirming or cancelling the picker dialog.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../UiFixture.h"
#include "dialogs/DurationSheet.h"
#include "schedules/SchedEditParts.h"
#include "schedules/SchedOutputEditV.h"
#include "schedules/ScheduleTimePicker.h"
#include "testkit/TestUtil.h"
#include "ui/OwnStyleSheets.h"
#include "utils/Async.h"
#include "wids/WheelPicker.h"

namespace {

// Picks a time and records the outcome.
QCoro::Task<void> pickInto(int initial, std::optional<int>* picked, bool* done) {
    // The picker starts here; the result is written through the pointers, which must outlive the
    // task, and done lets a waiting loop see that it ended.
    QCoro::Task<std::optional<int>> picking = ScheduleTimePicker::pick(initial, QStringLiteral("Start Time"));
    *picked = co_await std::move(picking);
    *done = true;
}

class SchedOutputEditVTest : public UiFixture {
protected:
    // Sized and shown so that isVisible on the preview labels holds for the checks.
    std::unique_ptr<SchedOutputEditV> open(ZoneM zone) {
        auto page = std::make_unique<SchedOutputEditV>(zone, QStringLiteral("Pump"), window.get());
        page->resize(480, 800);
        page->show();
        return page;
    }
    // Finds the command pill by its "command" property; buttons without that property are skipped,
    // and nullptr is returned when none matches.
    static QPushButton* pill(SchedOutputEditV* page, int command) {
        for (auto* b : page->findChildren<QPushButton*>())
            if (b->property("command").isValid() && b->property("command").toInt() == command) return b;
        return nullptr;
    }
};

TEST_F(SchedOutputEditVTest, WhatAStepShowsWhenItOpens) {
    struct Case {
        ZoneM zone;
        bool advanced;
        int selected;
        bool warning;
        QStringList preview;
    };
    // An absent command shows as On (1) with advanced collapsed; command 0 opens advanced; a 30 s
    // delay adds a wait step first; duration 0 shows the warning and the "until another command"
    // preview.
    const Case cases[] = {
        {ZoneM{.duration = 600, .delay = 0, .cmd = 1},
         false,
         1,
         false,
         {"Turn Pump On", "Keep it On for 10 minutes", "Then turn it Off"}},
        {ZoneM{.duration = 600, .delay = 30, .cmd = std::nullopt},
         false,
         1,
         false,
         {"Wait 30 seconds after schedule starts", "Turn Pump On", "Keep it On for 10 minutes",
          "Then turn it Off"}},
        {ZoneM{.duration = 90, .delay = 0, .cmd = 0},
         true,
         0,
         false,
         {"Turn Pump Off", "Keep it Off for 1 minute and 30 seconds", "Then turn it On"}},
        {ZoneM{.duration = 0, .delay = 0, .cmd = 1},
         false,
         1,
         true,
         {"Turn Pump On", "Leave it On until another command changes it"}},
    };
    for (const Case& c : cases) {
        auto page = open(c.zone);
        EXPECT_EQ(page->advancedExpanded(), c.advanced);
        EXPECT_EQ(page->selectedCommand(), c.selected);
        EXPECT_EQ(page->durationWarningShown(), c.warning);
        EXPECT_EQ(page->durationOutlinedInError(), c.warning);
        EXPECT_EQ(page->previewSteps(), c.preview);
        QStringList shown;
        // Only visible preview labels count, so hidden spare labels cannot pass or fail the
        // comparison.
        for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("previewStep")))
            if (l->isVisible()) shown << l->text();
        EXPECT_EQ(shown, c.preview);
        // Pills and step numbers must carry no stylesheet of their own.
        for (const char* name : {"statePill", "statePillSelected", "stepNumber"})
            for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(name)))
                EXPECT_EQ(ownStyleSheets(w), QStringList()) << name;
    }
}

TEST_F(SchedOutputEditVTest, DurationsReadAsClockDigitsOrAsWordsRightToLeft) {
    // 90 s reads 00:01:30 and 360000 s is 100 hours, so the hour part grows to three digits.
    auto page = open(ZoneM{.duration = 90, .delay = 360000});
    EXPECT_EQ(page->durationText(), QStringLiteral("00:01:30"));
    EXPECT_EQ(page->delayText(), QStringLiteral("100:00:00"));
    // Under "fa" the duration reads in words; the language is set back to "en" so later tests are
    // unaffected.
    applyLanguage(QStringLiteral("fa"));
    auto rtl = open(ZoneM{.duration = 90});
    EXPECT_EQ(rtl->durationText(), ScheduleM::duration_to_readable(90));
    applyLanguage(QStringLiteral("en"));
}

TEST_F(SchedOutputEditVTest, SaveReturnsTheCopyAndTheCommandIsKeptUnlessChosen) {
    const ZoneM given{.subNodeId = 2, .duration = 0, .delay = 0, .cmd = std::nullopt};
    auto page = open(given);
    // Zero is allowed; an untouched command stays absent.
    page->onDone();
    ASSERT_TRUE(page->result()->has_value());
    EXPECT_EQ((*page->result())->cmd, std::nullopt);
    EXPECT_EQ((*page->result())->subNodeId, 2);

    auto off = open(given);
    // Opening advanced shows the pills before they are clicked.
    off->toggleAdvanced();
    ASSERT_TRUE(pill(off.get(), 0));
    QTest::mouseClick(pill(off.get(), 0), Qt::LeftButton);
    EXPECT_EQ(off->zone().cmd, 0);
    EXPECT_EQ(off->previewSteps().first(), QStringLiteral("Turn Pump Off"));
    QTest::mouseClick(pill(off.get(), 1), Qt::LeftButton);
    EXPECT_EQ(off->zone().cmd, 1);
    EXPECT_EQ(given.cmd, std::nullopt);  // the caller's step is never changed
}

TEST_F(SchedOutputEditVTest, DurationAndDelayComeFromTheDurationSheet) {
    auto page = open(ZoneM{.duration = 0, .delay = 0, .cmd = 1});
    // Spawned rather than awaited so the sheet can be found and answered while the choice is open.
    spawn(page->_onDuration());
    auto* sheet = top<DurationSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Active duration"));
    // One hour on the wheel becomes 3600 seconds, which also clears the zero-duration warning.
    sheet->hoursWheel()->setValue(1);
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->zone().duration == 3600; }));
    EXPECT_FALSE(page->durationWarningShown());

    // Held instead of spawned, so runTask can wait for this choice to end after Escape.
    QCoro::Task<void> choosing = page->_onDelay();
    sheet = top<DurationSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Command delay"));
    pressEscape();  // dismissed: once the choice has ended, the delay is unchanged
    runTask(std::move(choosing));
    EXPECT_EQ(page->zone().delay, 0);
}

TEST_F(SchedOutputEditVTest, AFocusedWheelTakesItsNumberTyped) {
    WheelPicker minutes(0, 59, 0);
    struct Case {
        const char* keys;
        int value;
    };
    // One typing session: digits add up until the number would pass 59, then start over.
    const Case cases[] = {{"45", 45}, {"7", 7}, {"5", 5}, {"9", 59}};
    for (const Case& c : cases) {
        QTest::keyClicks(&minutes, QString::fromLatin1(c.keys));
        EXPECT_EQ(minutes.value(), c.value) << c.keys;
    }
    QTest::keyClick(&minutes, Qt::Key_Up);  // the arrows still step
    // Up takes the value from 59 to 58.
    EXPECT_EQ(minutes.value(), 58);
}

// --- the time picker

TEST_F(SchedOutputEditVTest, TheTimeFieldTakesDigitsStepsItsPartsAndEndsAtMidnightOnlyForAnEnd) {
    // The second argument lets the end field accept 24:00 (minute 1440) while the start field
    // rejects it.
    HourMinuteEdit start(6 * 60, false);
    HourMinuteEdit end(23 * 60, true);
    struct Case {
        const char* text;
        std::optional<int> start;
        std::optional<int> end;
    };
    // A one-digit hour is accepted; 24:01, minute 60, non-digits and empty text are rejected by
    // both fields.
    const Case cases[] = {
        {"06:30", 390, 390},
        {"6:30", 390, 390},
        {"23:59", 1439, 1439},
        {"24:00", std::nullopt, 1440},
        {"24:01", std::nullopt, std::nullopt},
        {"12:60", std::nullopt, std::nullopt},
        {"ab:cd", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start.parse(QString::fromLatin1(c.text)), c.start) << c.text;
        EXPECT_EQ(end.parse(QString::fromLatin1(c.text)), c.end) << c.text;
    }
    // Up and Down step the part the cursor stands in.
    start.show();
    start.setFocus();
    // Cursor at 1 stands in the hours, so Up gives 07:00; cursor at 4 stands in the minutes, so
    // Down gives 06:59.
    start.field()->setCursorPosition(1);
    QTest::keyClick(&start, Qt::Key_Up);
    EXPECT_EQ(start.minuteOfDay(), 7 * 60);
    start.field()->setCursorPosition(4);
    QTest::keyClick(&start, Qt::Key_Down);
    EXPECT_EQ(start.minuteOfDay(), 7 * 60 - 1);
    // Typed digits count.
    start.field()->selectAll();
    QTest::keyClicks(start.field(), QStringLiteral("21:15"));
    EXPECT_EQ(start.minuteOfDay(), 21 * 60 + 15);
    // The end picker reaches 24:00 by stepping.
    end.show();
    end.field()->setCursorPosition(1);
    // From 23:00 with the cursor in the hours, one step up lands on 24:00.
    end.stepBy(1);
    EXPECT_EQ(end.minuteOfDay(), 1440);
    EXPECT_EQ(end.text(), QStringLiteral("24:00"));
}

TEST_F(SchedOutputEditVTest, TheTimePickerConfirmsOnEnterAndCancelsOnEscape) {
    std::optional<int> picked;
    bool done = false;
    spawn(pickInto(6 * 60, &picked, &done));
    auto* d = top<ScheduleTimePicker>();
    ASSERT_TRUE(d);
    d->editor()->field()->selectAll();
    QTest::keyClicks(d->editor()->field(), QStringLiteral("07:45"));
    QTest::keyClick(d->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(picked, 7 * 60 + 45);

    // Resets done and reuses picked, so the Escape case must overwrite the earlier 465 with
    // nullopt.
    done = false;
    spawn(pickInto(6 * 60, &picked, &done));
    ASSERT_TRUE(top<ScheduleTimePicker>());
    pressEscape();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(picked, std::nullopt);
}

}  // namespace
