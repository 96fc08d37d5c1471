/*
 * Tests of the schedule editor screen, driven the way a user drives it. Each test builds a
 * schedule and a module, opens the editor with open() or by pushing it on the navigator by hand,
 * then clicks its rows and confirms the overlay pickers it raises, found with waitTop, or the
 * pages it pushes, found with waitPage. Outcomes are read from the editor's working copy through
 * schedule(), from the shared optional returned by result(), and from the fixture's recorded
 * dialogs and notices. Tests that fake the clock or change the language restore the zone or the
 * language before they end.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "SchedScreensFixture.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/PickerDialog.h"
#include "schedules/SchedEditParts.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedOutputEditV.h"
#include "schedules/ScheduleClockStrip.h"
#include "schedules/ScheduleDatePicker.h"
#include "schedules/ScheduleTimePicker.h"
#include "schedules/ScheduleTimingPreview.h"
#include "wids/ClampedLabel.h"
#include "wids/WheelPicker.h"

namespace {

// A module the app-wide list does not hold: the editor keeps the one it is given.
std::shared_ptr<ModuleVM> looseModule(int protocol = 1) {
    // The mid is chosen so the module is not one the app-wide list holds; the protocol argument
    // sets api_version, which the refusal, hint and power-loss tests switch between 0 and 1.
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("LOOSE");
    m->api_version = protocol;
    // Five outputs with ids 0 to 4 and default fields; the picker labels each by its id plus one,
    // so id 1 appears as "Output 2".
    std::vector<ModuleDOut> douts;
    for (int i = 0; i < 5; ++i) {
        ModuleDOut d;
        d.id = i;
        douts.push_back(d);
    }
    m->douts = douts;
    return m;
}

// A periodic schedule whose first run is 600 s ahead of the current clock; only the period varies
// between callers.
ScheduleM periodic(int64_t period) {
    ScheduleM s{.id = 1,
                .name = QStringLiteral("P"),
                .firstEpoch = Clock::nowMs() / 1000 + 600,
                .period = period,
                .enabled = true,
                .type = SchedIntervalType::Periodic};
    // An explicitly empty list of steps, as opposed to leaving the optional unset.
    s.zones = std::vector<ZoneM>{};
    return s;
}

// Adds only a helper to open an editor; the dialog, notice and navigator recorders come from
// SchedScreensFixture.
class SchedEditVTest : public SchedScreensFixture {
protected:
    // Processing events after the push lets the editor lay out and show before a test looks up its
    // children by name.
    SchedEditV* open(ScheduleM s, ModuleVmPtr m) {
        auto* editor = new SchedEditV(std::move(s), std::move(m), &lifecycle);
        nav->push(editor);
        QCoreApplication::processEvents();
        return editor;
    }
};

// Saving hands back the editor's copy with the name exactly as stored, spaces included; leaving by
// pop hands back nothing.
TEST_F(SchedEditVTest, SavingReturnsTheEditedCopyAndLeavingReturnsNothing) {
    ScheduleM given{.id = 1,
                    .name = QStringLiteral(" A "),
                    .enabled = true,
                    .wd = 4,
                    .starts = {360},
                    .type = SchedIntervalType::Weekly};
    // Save: the name as entered.
    auto* editor = new SchedEditV(given, looseModule(), &lifecycle);
    // The result handle is taken before the push and read after the save, once the editor has
    // filled it.
    auto result = editor->result();
    nav->push(editor);
    click(editor->saveButton());
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->name, QStringLiteral(" A "));
    // Leaving after changes: nothing, and the given record is untouched.
    auto* again = new SchedEditV(given, looseModule(), &lifecycle);
    auto none = again->result();
    nav->push(again);
    // Day chips are bits of wd: chip 0 is 1 and chip 2 is 4, so the given wd 4 becomes 5 in the
    // editor's copy, while the test checks that `given` still reads 4.
    click(child(again, QStringLiteral("dayChip0")));
    nav->pop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(given.wd, 4);
}

// Each refused save raises an info dialog with the reason, keeps the editor on top and leaves its
// result empty.
TEST_F(SchedEditVTest, RefusedSavesShowTheReasonAndStay) {
    struct Case {
        const char* what;
        ScheduleM schedule;
        int protocol;
        const char* refusal;
    };
    // The two v0 cases use protocol 0 and id 0; the weekly start limit of one applies only there.
    const Case cases[] = {
        {"no name", ScheduleM{.id = 1, .wd = 4, .starts = {360}, .type = SchedIntervalType::Weekly}, 1,
         "Enter a schedule name"},
        {"v0 without days",
         ScheduleM{.id = 0, .name = QStringLiteral("A"), .wd = 0, .type = SchedIntervalType::Weekly}, 0,
         "Select days"},
        {"v0 two starts",
         ScheduleM{.id = 0,
                   .name = QStringLiteral("A"),
                   .wd = 4,
                   .starts = {360, 480},
                   .type = SchedIntervalType::Weekly},
         0, "Legacy v0 devices require exactly one weekly start time."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that last() reads this case's message and waitUntil cannot pass on
        // an earlier one.
        dialogs.infos.clear();
        SchedEditV* editor = open(c.schedule, looseModule(c.protocol));
        click(editor->saveButton());
        ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
        EXPECT_EQ(dialogs.infos.last(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(nav->top(), editor);
        EXPECT_FALSE(editor->result()->has_value());
        // Popped so the next case's editor is the only one on the navigator.
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// A schedule with no name, no days and an empty step list shows a placeholder title outlined in
// error, seven unchecked day chips and the empty lines.
TEST_F(SchedEditVTest, ANewScheduleShowsItsEmptyStates) {
    ScheduleM fresh{.id = 1, .enabled = true, .wd = 0, .type = SchedIntervalType::Weekly};
    fresh.zones = std::vector<ZoneM>{};
    SchedEditV* editor = open(fresh, looseModule());
    auto* name = child<RowCard>(editor, QStringLiteral("nameCard"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("Enter a schedule name"));
    EXPECT_TRUE(name->outlinedInError());
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(child<QAbstractButton>(editor, QStringLiteral("dayChip%1").arg(i))->isChecked());
    const auto texts = [&] {
        QStringList out;
        for (QLabel* l : editor->findChildren<QLabel*>(QStringLiteral("emptyLine"))) out << l->text();
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("No start time selected")));
    EXPECT_TRUE(texts().contains(QStringLiteral("No output selected")));
    EXPECT_TRUE(child(editor, QStringLiteral("noOutputHint")));
    // No steps means no timing preview is built.
    EXPECT_FALSE(editor->timingPreview());
    EXPECT_FALSE(child(editor, QStringLiteral("sensorConditions")));  // no protocol-1 sensors
}

// Unchecking the last day writes wd 0, and start times are stored in the order added, duplicates
// included.
TEST_F(SchedEditVTest, StartTimesUpToFiveAndDaysAsAMask) {
    ScheduleM s{.id = 1, .name = QStringLiteral("A"), .wd = 0, .type = SchedIntervalType::Weekly};
    SchedEditV* editor = open(s, looseModule());
    click(child(editor, QStringLiteral("dayChip0")));
    click(child(editor, QStringLiteral("dayChip2")));
    EXPECT_EQ(editor->schedule().wd, 5);
    click(child(editor, QStringLiteral("dayChip0")));
    click(child(editor, QStringLiteral("dayChip2")));
    EXPECT_EQ(editor->schedule().wd, 0);  // written as 0, not left unset

    // 390 is added twice to show that duplicates are not merged; 5 and 1439 check the zero-padded
    // ends of the day, "00:05" and "23:59".
    const int minutes[] = {480, 390, 390, 5, 1439};
    for (int m : minutes) {
        click(child(editor, QStringLiteral("addStartTime")));
        auto* picker = waitTop<ScheduleTimePicker>();
        ASSERT_TRUE(picker);
        picker->editor()->setMinuteOfDay(m);
        click(picker->confirmButton());
        settle();
    }
    EXPECT_EQ(editor->schedule().starts, (std::vector<int64_t>{480, 390, 390, 5, 1439}));  // kept as added
    EXPECT_EQ(child<TimePill>(editor, QStringLiteral("startPill3"))->text(), QStringLiteral("00:05"));
    EXPECT_EQ(child<TimePill>(editor, QStringLiteral("startPill4"))->text(), QStringLiteral("23:59"));
    // The sixth: the dialog and no picker.
    click(child(editor, QStringLiteral("addStartTime")));
    ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
    EXPECT_EQ(dialogs.infos.last(), QStringLiteral("You can select at most 5 start times"));
    EXPECT_FALSE(qobject_cast<ScheduleTimePicker*>(OverlayDialog::top()));
    // Removing one makes room again.
    child<TimePill>(editor, QStringLiteral("startPill0"))->remove();
    EXPECT_EQ(editor->schedule().starts.size(), 4u);
    click(child(editor, QStringLiteral("addStartTime")));
    ASSERT_TRUE(waitTop<ScheduleTimePicker>());
    pressEscapeOnTop();
    settle();
    EXPECT_EQ(editor->schedule().starts.size(), 4u);  // a dismissed picker adds nothing
}

// Switching a weekly schedule to periodic sets a two-day period starting now, and the period field
// normalises to the largest unit that divides the period evenly.
TEST_F(SchedEditVTest, TypeChangesAndThePeriodPicker) {
    // The clock is frozen so that firstEpoch can be compared with the current second.
    Clock::setFake(Clock::now());
    ScheduleM s{
        .id = 1, .name = QStringLiteral("A"), .wd = 5, .starts = {360}, .type = SchedIntervalType::Weekly};
    SchedEditV* editor = open(s, looseModule());
    click(child(editor, QStringLiteral("typeWeekly")));  // the current type: nothing changes
    EXPECT_EQ(editor->schedule().wd, 5);
    click(child(editor, QStringLiteral("typePeriodic")));
    // 172800 s is 2 × 86400, so the field shows 2 with the unit days.
    EXPECT_EQ(editor->schedule().period, 172800);
    EXPECT_EQ(editor->schedule().firstEpoch, Clock::nowMs() / 1000);
    EXPECT_EQ(editor->periodUnit(), PeriodDisplayUnit::days);
    EXPECT_EQ(editor->periodValue(), 2);
    EXPECT_EQ(editor->periodField()->text(), QStringLiteral("2"));
    EXPECT_FALSE(child(editor, QStringLiteral("timeRanges")));  // days: no Time Range
    Clock::advanceMs(1);
    editor->_onPeriodText(QStringLiteral("2"));  // recomputes the countdown
    // After 1 ms the two days left floor to 1 day, 23 hours and 59 minutes.
    EXPECT_EQ(editor->countdown(), (std::array<int64_t, 3>{1, 23, 59}));

    // Hour with 2: 7200 s and the Time Range section.
    editor->unitBox()->setCurrentIndex(editor->unitBox()->findText(QStringLiteral("Hour")));
    // setCurrentIndex does not emit activated, so the signal is raised by hand as a user choice
    // would raise it.
    Q_EMIT editor->unitBox()->activated(editor->unitBox()->currentIndex());
    EXPECT_EQ(editor->schedule().period, 7200);
    ASSERT_TRUE(child(editor, QStringLiteral("timeRanges")));

    struct Typed {
        const char* text;
        int64_t period;
        PeriodDisplayUnit unit;
        int64_t value;
    };
    // Rows run in sequence on one editor: after "24" the unit is days, so every later row is read
    // in days.
    const Typed typed[] = {
        {"24", 86400, PeriodDisplayUnit::days, 1},     // 24 with Hour becomes 1 Day
        {"0", 86400, PeriodDisplayUnit::days, 1},      // ignored
        {"", 86400, PeriodDisplayUnit::days, 1},       // ignored
        {"24856", 86400, PeriodDisplayUnit::days, 1},  // beyond 2,147,483,647 s: ignored
        {"99999999999999999999", 86400, PeriodDisplayUnit::days, 1},
        {"3", 259200, PeriodDisplayUnit::days, 3},
    };
    for (const Typed& t : typed) {
        // The whole text at once, as pasted; what stays in the field is the user's.
        QLineEdit* field = editor->periodField();
        // The field keeps the raw text and the handler gets the whole string in one call, as a
        // paste would deliver it.
        field->setText(QString::fromLatin1(t.text));
        editor->_onPeriodText(QString::fromLatin1(t.text));
        settle();
        EXPECT_EQ(editor->schedule().period, t.period) << t.text;
        EXPECT_EQ(editor->periodUnit(), t.unit) << t.text;
        EXPECT_EQ(editor->periodValue(), t.value) << t.text;
    }
    // Typed key by key, each whole number counts: 60 with Minute becomes 1 Hour.
    editor->_onUnit(PeriodDisplayUnit::minutes);
    editor->periodField()->setFocus();
    editor->periodField()->selectAll();
    QTest::keyClicks(editor->periodField(), QStringLiteral("60"));
    settle();
    EXPECT_EQ(editor->schedule().period, 3600);
    EXPECT_EQ(editor->periodUnit(), PeriodDisplayUnit::hours);
    EXPECT_EQ(editor->periodField()->text(), QStringLiteral("1"));
    // Back and forth between the types: the weekly fields start over.
    click(child(editor, QStringLiteral("typeWeekly")));
    EXPECT_EQ(editor->schedule().wd, 0);
    EXPECT_TRUE(editor->schedule().starts.empty());
    EXPECT_EQ(editor->schedule().name, QStringLiteral("A"));
}

// Time ranges appear for an hourly period; each range is picked as a start then an end, and an end
// at or before the start is refused with a message.
TEST_F(SchedEditVTest, TimeRangesAreCheckedAndMayEndAtMidnight) {
    ScheduleM s = periodic(3600);
    SchedEditV* editor = open(s, looseModule());
    ASSERT_TRUE(child(editor, QStringLiteral("timeRanges")));
    struct Case {
        int start;
        int end;
        bool added;
    };
    // 22:00 to 21:00 and 22:00 to 22:00 are refused; 23:00 to 1440, which is 24:00, is accepted.
    const Case cases[] = {{22 * 60, 21 * 60, false}, {22 * 60, 22 * 60, false}, {23 * 60, 1440, true}};
    for (const Case& c : cases) {
        dialogs.infos.clear();
        const size_t before = editor->schedule().starts.size();
        click(child(editor, QStringLiteral("addTimeRange")));
        auto* start = waitTop<ScheduleTimePicker>();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->helpLabel()->text(), QStringLiteral("Start Time"));
        start->editor()->setMinuteOfDay(c.start);
        click(start->confirmButton());
        ScheduleTimePicker* end = nullptr;
        // The end picker is a second overlay, so the wait skips the start picker until it has
        // closed.
        ASSERT_TRUE(waitUntil(
            [&] { return (end = qobject_cast<ScheduleTimePicker*>(OverlayDialog::top())) && end != start; }));
        EXPECT_EQ(end->helpLabel()->text(), QStringLiteral("End Time"));
        end->editor()->setMinuteOfDay(c.end);
        click(end->confirmButton());
        settle();
        EXPECT_EQ(editor->schedule().starts.size(), before + (c.added ? 1 : 0));
        if (!c.added) {
            ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
            EXPECT_EQ(dialogs.infos.last(), QStringLiteral("End time must be after start time"));
        }
    }
    EXPECT_EQ(editor->schedule().ends, (std::vector<int64_t>{1440}));
    EXPECT_EQ(child<TimePill>(editor, QStringLiteral("rangePill0"))->text(),
              QStringLiteral("23:00 to 24:00"));
    // Choosing Day drops them at once.
    editor->_onUnit(PeriodDisplayUnit::days);
    EXPECT_TRUE(editor->schedule().starts.empty());
    EXPECT_TRUE(editor->schedule().ends.empty());
}

// On protocol 0 the editor shows hints for the ranges and steps its form leaves out; the saved
// schedule sent through sched_upsert is the v0 map, and that map is cached as the module's
// schedule list.
TEST_F(SchedEditVTest, ProtocolZeroShowsWhatItsFormLeavesOutAndCachesWhatWasSent) {
    // Unlike the other tests this one uses a module from the app-wide list, so the upsert can
    // reach the connected fake module.
    connectModule();
    putProtocol0(Json{{"time", Clock::nowMs() / 1000},
                      {"uat", json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs))}});
    ScheduleM s = periodic(7200);
    s.id = 0;
    s.starts = {360};
    s.ends = {600};
    // Two steps, the second with zero duration and a 60 s delay; the v0 form sends only one of
    // them.
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 0, .duration = 600, .delay = 0, .cmd = 1},
                                 ZoneM{.subNodeId = 1, .duration = 0, .delay = 60, .cmd = 1}};
    auto m = listed();
    ASSERT_TRUE(m);
    SchedEditV* editor = open(s, m);
    EXPECT_TRUE(child(editor, QStringLiteral("legacyRangesHint")));
    EXPECT_TRUE(child(editor, QStringLiteral("legacyStepsHint")));
    // The same schedule on protocol 1 shows no hint.
    SchedEditV* current = open(s, looseModule(1));
    EXPECT_FALSE(child(current, QStringLiteral("legacyRangesHint")));
    EXPECT_FALSE(child(current, QStringLiteral("legacyStepsHint")));
    nav->pop();
    QCoreApplication::processEvents();

    const auto result = editor->result();
    click(editor->saveButton());
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    runTask(Handlers::sched_upsert(m, **result));
    const Json sent = lastParams("sched.upsert");
    // Equal to toMap_v0 of the unedited schedule, so opening and saving changed nothing in the v0
    // form.
    EXPECT_EQ(sent, s.toMap_v0());
    EXPECT_FALSE(sent.contains("ss"));
    EXPECT_EQ(sent["zones"].size(), 1u);
    EXPECT_EQ(data("scheds").value()["items"], Json::array({sent}));
}

// Two steps on the same output are told apart by their position in the list, not by output id.
TEST_F(SchedEditVTest, StepsAreTrackedByPosition) {
    ScheduleM s{
        .id = 1, .name = QStringLiteral("A"), .wd = 4, .starts = {360}, .type = SchedIntervalType::Weekly};
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 3, .duration = 60, .delay = 0, .cmd = 1},
                                 ZoneM{.subNodeId = 3, .duration = 120, .delay = 60, .cmd = 1}};
    SchedEditV* editor = open(s, looseModule());
    // Rows are named by output id, so both steps share one name and are distinguished by index.
    const auto rows = editor->findChildren<QWidget*>(QStringLiteral("schedule-output-row-3"));
    ASSERT_EQ(rows.size(), 2);
    click(rows[1]);
    auto* step = waitPage<SchedOutputEditV>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->zone().duration, 120);
    click(child(step, QStringLiteral("durationRow")));
    auto* sheet = waitTop<DurationSheet>();
    ASSERT_TRUE(sheet);
    // 5 minutes and 0 seconds is 300 s, replacing the second step's 120.
    sheet->minutesWheel()->setValue(5);
    sheet->secondsWheel()->setValue(0);
    click(sheet->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return step->zone().duration == 300; }));
    click(step->saveButton());
    ASSERT_TRUE(
        waitUntil([&] { return nav->top() == editor && (*editor->schedule().zones)[1].duration == 300; }));
    EXPECT_EQ((*editor->schedule().zones)[0].duration, 60);  // the first is untouched
    // A lane of the timing preview edits its own step too.
    ASSERT_TRUE(editor->timingPreview());
    ASSERT_EQ(editor->timingPreview()->lanes().size(), 2u);
    // A lane of the timing preview opens the step at its own position, here the first with 60 s.
    QTest::keyClick(editor->timingPreview()->lanes()[0], Qt::Key_Return);
    auto* first = waitPage<SchedOutputEditV>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->zone().duration, 60);
    nav->pop();  // leaving the step editor changes nothing
    settle();
    EXPECT_EQ((*editor->schedule().zones)[0].duration, 60);
}

// The picker offers only outputs that are neither used nor hidden; a step editor left without a
// result adds nothing; steps reorder by Alt+Down with the focus following; and a step is deleted
// only on a confirmed question.
TEST_F(SchedEditVTest, OutputsAddReorderAndDelete) {
    auto m = looseModule();
    (*m->douts)[1].name = QStringLiteral("Pump");
    (*m->douts)[2].hd = 1;
    ScheduleM s{
        .id = 1, .name = QStringLiteral("A"), .wd = 4, .starts = {360}, .type = SchedIntervalType::Weekly};
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 0, .duration = 60}};
    SchedEditV* editor = open(s, m);
    // With a single step there is nothing to reorder, so no drag handle is shown.
    EXPECT_FALSE(child(editor, QStringLiteral("schedule-output-drag-handle-0")));  // one step: no handle

    click(child(editor, QStringLiteral("addOutput")));
    auto* picker = waitTop<PickerDialog>();
    ASSERT_TRUE(picker);
    // Output 0 is used and output 2 hidden: Pump (output 2), Output 4 and Output 5 are offered.
    ASSERT_EQ(picker->visibleRows().size(), 3u);
    const auto rowText = [&](int i) {
        QStringList out;
        for (ClampedLabel* l : picker->rowWidget(i)->findChildren<ClampedLabel*>()) out << l->text();
        return out;
    };
    EXPECT_TRUE(rowText(0).contains(QStringLiteral("Pump")));
    EXPECT_TRUE(rowText(0).contains(QStringLiteral("Output 2")));
    EXPECT_TRUE(rowText(1).contains(QStringLiteral("Output 4")));
    click(picker->rowWidget(0));
    auto* step = waitPage<SchedOutputEditV>();
    ASSERT_TRUE(step);
    nav->pop();  // left without a result: nothing is added
    settle();
    EXPECT_EQ(editor->schedule().zones->size(), 1u);

    // Three steps, the first dragged below the third by the keyboard: second, third, first.
    ScheduleM three = s;
    three.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 0}, ZoneM{.subNodeId = 1}, ZoneM{.subNodeId = 3}};
    SchedEditV* other = open(three, m);
    EXPECT_TRUE(child(other, QStringLiteral("schedule-output-drag-handle-0")));
    QWidget* row = child(other, QStringLiteral("schedule-output-row-0"));
    row->setFocus();
    // Two moves take output 0 from first to last, giving the order 1, 3, 0.
    QTest::keyClick(row, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    std::vector<int64_t> order;
    for (const ZoneM& z : *other->schedule().zones) order.push_back(z.subNodeId);
    EXPECT_EQ(order, (std::vector<int64_t>{1, 3, 0}));
    // Rows are named by output id, so focus on row 0 means the focus moved with the dragged step.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("schedule-output-row-0"));

    // Delete: only a confirmed dialog removes the step.
    for (const std::optional<bool> answer :
         {std::optional<bool>(false), std::optional<bool>(), std::optional<bool>(true)}) {
        dialogs.answer = answer;
        runTask(other->_onZoneDelete(0));
    }
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Are you sure you want to delete this output?"));
    EXPECT_EQ(other->schedule().zones->size(), 2u);

    // Every visible output used: a notice, no picker.
    ScheduleM full = s;
    // Outputs 0, 1, 3 and 4 are all the visible ones, because output 2 is hidden.
    full.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 0}, ZoneM{.subNodeId = 1}, ZoneM{.subNodeId = 3},
                                    ZoneM{.subNodeId = 4}};
    SchedEditV* used = open(full, m);
    runTask(used->_onAddZone());
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("All outputs are already added.")));
    EXPECT_FALSE(qobject_cast<PickerDialog*>(OverlayDialog::top()));
}

// One protocol-1 sensor, id 0, with two values: temperature at index 0 and humidity at index 1.
std::shared_ptr<ModuleVM> moduleWithSensor() {
    auto m = looseModule();
    SensorVM1 soil;
    soil.id = 0;
    soil.name = QStringLiteral("Soil");
    SensorValue t;
    t.type = SensorType_t::Temperature;
    SensorValue h;
    h.type = SensorType_t::Humidity;
    soil.values = {t, h};
    m->sensors_v1 = std::vector<SensorVM1>{soil};
    return m;
}

// A threshold that does not parse to a finite number adds no condition; NaN, overflow to infinity
// and non-numeric text are all rejected.
TEST_F(SchedEditVTest, SensorThresholdsMustBeFiniteNumbers) {
    struct Case {
        const char* typed;
        std::optional<double> threshold;
    };
    const Case cases[] = {
        {"nan", std::nullopt}, {"1e999", std::nullopt}, {"abc", std::nullopt}, {"25", 25.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScheduleM s{.id = 1, .name = QStringLiteral("A"), .type = SchedIntervalType::Weekly};
        SchedEditV* editor = open(s, moduleWithSensor());
        click(child(editor, QStringLiteral("addCondition")));
        auto* sensor = waitTop<PickerDialog>();
        ASSERT_TRUE(sensor);
        ASSERT_EQ(sensor->visibleRows().size(), 2u);  // two values of one sensor
        // Row 1 is the humidity value, so the condition stores value index i2 = 1.
        click(sensor->rowWidget(1));
        PickerDialog* comparison = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (comparison = qobject_cast<PickerDialog*>(OverlayDialog::top())) && comparison != sensor;
        }));
        // Picking "less than" is stored as a comparison c of -1.
        click(comparison->rowWidget(1));  // less than
        auto* value = waitTop<EditNameDialog>();
        ASSERT_TRUE(value);
        value->field()->setText(QString::fromLatin1(c.typed));
        click(value->confirmButton());
        settle();
        if (!c.threshold) {
            EXPECT_TRUE(editor->schedule().ifs.empty());
        } else {
            ASSERT_EQ(editor->schedule().ifs.size(), 1u);
            const IfDIO& made = editor->schedule().ifs[0];
            EXPECT_EQ(made.type(), IfType::Sensor);
            EXPECT_EQ(made.i, 0);
            EXPECT_EQ(made.i2, 1);
            EXPECT_EQ(made.c, -1);
            EXPECT_EQ(made.v, *c.threshold);
            // The value 25 is shown with one decimal place as "25.0".
            EXPECT_EQ(child<QLabel>(editor, QStringLiteral("conditionText"))->text(),
                      QStringLiteral("Soil (Humidity) less than 25.0"));
        }
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// With both values of the only sensor used, adding a condition gives a notice instead of a picker;
// removing row 1 keeps the condition on value 0.
TEST_F(SchedEditVTest, RemovingAConditionRemovesThatRow) {
    ScheduleM s{.id = 1, .name = QStringLiteral("A"), .type = SchedIntervalType::Weekly};
    for (int index : {0, 1}) {
        IfDIO d(IfType::Sensor);
        d.i = 0;
        d.i2 = index;
        d.v = 5;
        d.c = 1;
        s.ifs.push_back(d);
    }
    SchedEditV* editor = open(s, moduleWithSensor());
    runTask(editor->_onAddCondition());  // both values used: a notice, no picker
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("No more sensors available.")));
    click(child(child(editor, QStringLiteral("conditionRow1")), QStringLiteral("conditionRemove")));
    ASSERT_EQ(editor->schedule().ifs.size(), 1u);
    EXPECT_EQ(editor->schedule().ifs[0].i2, 0);
}

// The resume-after-power-loss switch is shown only on protocol 1 with firmware 4.87+181 or later
// in these cases; it toggles bit 0x01 of the flags and keeps the other bits set.
TEST_F(SchedEditVTest, PowerLossSwitchOnlyFromItsFirmware) {
    struct Case {
        int protocol;
        const char* firmware;
        bool shown;
    };
    const Case cases[] = {{1, "4.86+180", false}, {1, "4.87+181", true}, {0, "4.99+199", false}};
    for (const Case& c : cases) {
        auto m = looseModule(c.protocol);
        m->v = QString::fromLatin1(c.firmware);
        // 0x80 is already set so that the toggle is seen to change only the low bit: 0x80 becomes
        // 0x81 and then 0x80 again.
        ScheduleM s{.id = 1, .name = QStringLiteral("A"), .flags = 0x80, .type = SchedIntervalType::Weekly};
        SchedEditV* editor = open(s, m);
        auto* toggle = child<QAbstractButton>(editor, QStringLiteral("schedule-resume-after-power-loss"));
        EXPECT_EQ(toggle != nullptr, c.shown) << c.firmware;
        if (toggle) {
            click(toggle);
            EXPECT_EQ(editor->schedule().flags, 0x81);
            // The toggle is looked up again by name before the second click.
            click(child(editor, QStringLiteral("schedule-resume-after-power-loss")));
            EXPECT_EQ(editor->schedule().flags, 0x80);
        }
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// A clock reading 599 s old is not shown as stale yet; the expiry timer is armed for 1001 ms, the
// moment the reading's age passes 600 s, and when it fires the clock strip appears.
TEST_F(SchedEditVTest, AReadingTurnsStaleAtItsMomentWithTheTestClock) {
    Clock::setFake(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
    // UTC both for the test clock and for the module's offset, so the zones match and no strip
    // shows for a zone difference.
    Clock::setZone(QTimeZone(0));
    auto m = looseModule();
    m->timezoneOffsetSeconds = 0;
    const QDateTime stored = Clock::now().addSecs(-599);
    m->uat = utctime::fromQDateTime(stored);
    m->device_time = stored.toSecsSinceEpoch();
    SchedEditV* editor =
        open(ScheduleM{.id = 1, .name = QStringLiteral("A"), .type = SchedIntervalType::Weekly}, m);
    EXPECT_FALSE(editor->clockStrip());  // measured, healthy, same zone
    ASSERT_TRUE(editor->clockExpiryTimer()->isActive());
    EXPECT_EQ(editor->clockExpiryTimer()->interval(), 1001);  // armed for the reading's stale moment
    Clock::advanceMs(1001);
    // The fake clock does not drive the QTimer, so the timeout is raised by hand after advancing
    // the clock.
    QMetaObject::invokeMethod(editor->clockExpiryTimer(), "timeout");
    ASSERT_TRUE(editor->clockStrip());
    EXPECT_EQ(editor->clockStrip()->titleLabel()->text(), QStringLiteral("Device time needs checking"));
    Clock::useSystemZone();
}

// The first-run date is shown and picked in the language's calendar and in the clock's zone, and
// both languages yield the same instant.
TEST_F(SchedEditVTest, FirstRunInTheLanguagesCalendarAndTheClocksZone) {
    Clock::setFake(QDateTime(QDate(2024, 3, 20), QTime(1, 0), Qt::UTC));
    // 12600 s is UTC+03:30, so 01:00 UTC is 04:30 local and the date is still 20 March.
    Clock::setZone(QTimeZone(12600));
    const int64_t first = QDateTime(QDate(2024, 3, 20), QTime(6, 5), QTimeZone(12600)).toSecsSinceEpoch();
    struct Case {
        const char* language;
        const char* shown;
    };
    const Case cases[] = {{"en", "3/20/2024 06:05"}, {"fa", "۱۴۰۳-۰۱-۰۱ ۰۶:۰۵"}};
    std::vector<int64_t> picked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        applyLanguage(QString::fromLatin1(c.language));
        ScheduleM s = periodic(3600);
        s.firstEpoch = first;
        SchedEditV* editor = open(s, looseModule());
        EXPECT_EQ(child<QLabel>(editor, QStringLiteral("schedule-start-epoch-value"))->text(),
                  QString::fromUtf8(c.shown));
        click(child(editor, QStringLiteral("startEpochCard")));
        auto* dates = waitTop<ScheduleDatePicker>();
        ASSERT_TRUE(dates);
        // The picker uses the Persian calendar only for fa, but its selected date is still the
        // Gregorian 20 March.
        EXPECT_EQ(dates->persian(), QLatin1String(c.language) == QLatin1String("fa"));
        EXPECT_EQ(dates->calendar()->selectedDate(), QDate(2024, 3, 20));
        dates->calendar()->setSelectedDate(QDate(2024, 3, 25));
        // The keyboard Down moves the selection a week, from 25 March to 1 April.
        QTest::keyClick(
            dates->calendar()->focusWidget() ? dates->calendar()->focusWidget() : dates->calendar(),
            Qt::Key_Down);  // a week on by the keyboard
        click(dates->confirmButton());
        auto* time = waitTop<ScheduleTimePicker>();
        ASSERT_TRUE(time);
        EXPECT_EQ(time->editor()->minuteOfDay(), 6 * 60 + 5);
        // Escaping the time picker keeps the initial 06:05, so the result is 1 April 2024 at 06:05
        // in the +03:30 zone.
        pressEscapeOnTop();  // a cancelled time keeps the initial hour and minute
        ASSERT_TRUE(waitUntil([&] { return editor->schedule().firstEpoch != first; }));
        picked.push_back(*editor->schedule().firstEpoch);
        nav->pop();
        QCoreApplication::processEvents();
    }
    applyLanguage(QStringLiteral("en"));
    const int64_t expected = QDateTime(QDate(2024, 4, 1), QTime(6, 5), QTimeZone(12600)).toSecsSinceEpoch();
    EXPECT_EQ(picked, (std::vector<int64_t>{expected, expected}));
    Clock::useSystemZone();
}

}  // namespace
