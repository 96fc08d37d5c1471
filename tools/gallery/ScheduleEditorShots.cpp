// The schedules screen (with cards and the clock strip, empty, at the limit), the schedule editor
// (weekly, periodic by hours and by days, protocol 0 with its hints, with the power-loss switch and
// sensor conditions), the output step editor (On, Off, zero), a wide timing preview, the date picker
// and the time picker.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include "Gallery.h"
#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "platform/Clock.h"
#include "schedules/DraftWatch.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "schedules/SchedOutputEditV.h"
#include "schedules/ScheduleDatePicker.h"
#include "schedules/ScheduleTimePicker.h"
#include "schedules/ScheduleTimingPreview.h"
#include "utils/Async.h"

namespace {

// A fixed instant shared by every shot in this file, so pages built on different runs show the
// same times. 02:35 UTC plus the +03:30 offset (12600 s) gives the 06:05 named in the comment.
const QDateTime kNow = QDateTime(QDate(2024, 3, 20), QTime(2, 35), Qt::UTC);  // 06:05 at +03:30

// Must run before a page is built, so the page reads kNow and the +03:30 zone instead of the
// computer's. Every shot that calls it passes releaseClock as its after step to undo both
// settings.
void fixClock() {
    Clock::setFake(kNow);
    Clock::setZone(QTimeZone(12600));
}

// Undoes fixClock by returning to the system time and zone. It takes the widget only to fit the
// after-callback signature, and ignores it.
void releaseClock(QWidget*) {
    Clock::useSystem();
    Clock::useSystemZone();
}

// Builds n steps that run one after another. Step i starts at i * duration, so n = 3 with the
// default 900 gives delays 0, 900 and 1800, each 900 long. All steps get cmd 1.
std::vector<ZoneM> steps(int n, int64_t duration = 900) {
    std::vector<ZoneM> z;
    for (int i = 0; i < n; ++i)
        z.push_back(ZoneM{.subNodeId = i, .duration = duration, .delay = i * duration, .cmd = 1});
    return z;
}

// A module in the computer's zone whose clock was read just now, or never set.
std::shared_ptr<ModuleVM> module(int protocol, bool clockSet = true, int outputs = 4) {
    // Reads kNow directly rather than through Clock, so it gives the same module whether or not
    // fixClock has run.
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("GALLERY1");
    m->name = QStringLiteral("Garden");
    m->api_version = protocol;
    m->v = QStringLiteral("4.90+185");
    // 12600 s is the same +03:30 offset fixClock sets, which puts the module in the computer's
    // zone during a shot.
    m->timezoneOffsetSeconds = 12600;
    // Stamping the read time with kNow makes the clock reading look fresh.
    m->uat = utctime::fromQDateTime(kNow);
    // A device_time of 0 stands for a clock that was never set. Otherwise the device time equals
    // kNow exactly, so it shows no skew.
    m->device_time = clockSet ? kNow.toSecsSinceEpoch() : 0;
    std::vector<ModuleDOut> douts;
    // The names repeat every four outputs. With 8 outputs, outputs 1 and 5 get the empty entry.
    const char* names[] = {"Front lawn", "", "Drip line", "Pump"};
    for (int i = 0; i < outputs; ++i) {
        ModuleDOut d;
        d.id = i;
        // Tests the first character, so an empty name leaves d.name unassigned rather than setting
        // it to an empty string.
        if (*names[i % 4]) d.name = QString::fromLatin1(names[i % 4]);
        douts.push_back(d);
    }
    m->douts = douts;
    return m;
}

// A weekly schedule whose wd mask 0b0010101 has three bits set, with n back-to-back 900 s steps
// from steps().
ScheduleM weekly(int64_t id, const char* name, std::vector<int64_t> starts, int n) {
    ScheduleM s{.id = id,
                .name = QString::fromLatin1(name),
                .enabled = true,
                .wd = 0b0010101,
                .starts = std::move(starts),
                .type = SchedIntervalType::Weekly};
    s.zones = steps(n);
    return s;
}

// Each periodic schedule gets id 2, seasonal adjustment on at 80, and two 600 s steps. firstEpoch
// is 5400 s (90 minutes) after kNow, so it lies in the future under the fixed clock.
ScheduleM periodic(int64_t period, std::vector<int64_t> starts, std::vector<int64_t> ends) {
    ScheduleM s{.id = 2,
                .name = QStringLiteral("Greenhouse"),
                .firstEpoch = kNow.toSecsSinceEpoch() + 5400,
                .period = period,
                .enabled = true,
                .enabledSeasonalAdjust = true,
                .seasonalAdjust = 80,
                .starts = std::move(starts),
                .ends = std::move(ends),
                .type = SchedIntervalType::Periodic};
    s.zones = steps(2, 600);
    return s;
}

// Builds count schedules that alternate between weekly (even i) and periodic (odd i). Weekly step
// counts are 1 + i % 3, so i = 0, 2 and 4 give 1, 3 and 2 steps. Periodic periods are 3600 * (i +
// 1), so i = 1, 3 and 5 give 7200, 14400 and 21600. unreadable sets the count of schedules the
// module could not read.
QWidget* home(int count, bool clockSet, int unreadable = 0) {
    fixClock();
    auto m = module(1, clockSet);
    std::vector<ScheduleM> list;
    for (int i = 0; i < count; ++i) {
        ScheduleM s = i % 2 == 0 ? weekly(i + 1, i == 0 ? "Front lawn" : "Roses", {360, 1110}, 1 + i % 3)
                                 : periodic(3600 * (i + 1), {360, 1020}, {540, 1140});
        // periodic() always gives id 2, so the id is overwritten here to make the ids 1..count
        // distinct.
        s.id = i + 1;
        list.push_back(s);
    }
    m->scheds = std::make_shared<const std::vector<ScheduleM>>(list);
    m->scheds_unreadable.count = unreadable;
    return new SchedHomeV(m);
}

// Fixes the clock first, so the editor's constructor already sees kNow.
QWidget* editor(ScheduleM s, std::shared_ptr<ModuleVM> m) {
    fixClock();
    return new SchedEditV(std::move(s), m);
}

// Gives the module one sensor (id 0) with a temperature value and a humidity value. The schedule
// then gets one condition that points at sensor 0 through i and uses i2 = 1, v = 30 and c = -1.
QWidget* withSensors() {
    auto m = module(1);
    SensorVM1 soil;
    soil.id = 0;
    soil.name = QStringLiteral("Soil probe");
    SensorValue temperature;
    temperature.type = SensorType_t::Temperature;
    SensorValue humidity;
    humidity.type = SensorType_t::Humidity;
    soil.values = {temperature, humidity};
    m->sensors_v1 = std::vector<SensorVM1>{soil};
    ScheduleM s = weekly(1, "Morning", {360}, 2);
    s.flags = 1;
    IfDIO below(IfType::Sensor);
    below.i = 0;
    below.i2 = 1;
    below.v = 30;
    below.c = -1;
    s.ifs.push_back(below);
    return editor(s, m);
}

QWidget* legacy() {
    // periodic() always makes two steps, so index 1 below exists. That step then has a duration of
    // 0.
    ScheduleM s = periodic(7200, {360}, {600});
    (*s.zones)[1].duration = 0;
    return editor(s, module(0));
}

// Takes the output name as text, separate from subNodeId. The zero shot passes no cmd at all
// (nullopt) and a duration and delay of 0.
QWidget* stepEditor(int64_t duration, int64_t delay, std::optional<int64_t> cmd) {
    return new SchedOutputEditV(ZoneM{.subNodeId = 1, .duration = duration, .delay = delay, .cmd = cmd},
                                QStringLiteral("Drip line"));
}

// Eight outputs, one step each. Step i lasts 1800 + 600 i and starts at 3000 i, so step 7 runs
// 6000 s from 21000 s. Step 5 has cmd 0, and an extra zero-length step on output 3 starts at 30000
// s.
QWidget* widePreview() {
    fixClock();
    auto m = module(1, true, 8);
    std::vector<ZoneM> z;
    for (int i = 0; i < 8; ++i)
        z.push_back(
            ZoneM{.subNodeId = i, .duration = 1800 + i * 600, .delay = i * 3000, .cmd = i == 5 ? 0 : 1});
    z.push_back(ZoneM{.subNodeId = 3, .duration = 0, .delay = 30000, .cmd = 1});
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(12, 12, 12, 12);
    // Takes 23 * 3600 = 82800 as its time value and a flag set from the application's
    // right-to-left layout. Its callback does nothing.
    lay->addWidget(new ScheduleTimingPreview(
        z, *m, 23 * 3600, QGuiApplication::layoutDirection() == Qt::RightToLeft, [](int) {}));
    lay->addStretch(1);
    return page;
}

QCoro::Task<void> openDate() {
    // The picker opens at kNow. The task is held in a local and then moved into co_await; its
    // result is dropped.
    QCoro::Task<std::optional<QDateTime>> picking = showDateAndTimePicker(kNow);
    co_await std::move(picking);
}

QCoro::Task<void> openTime() {
    // The starting value is 22 * 60 + 30 = 1350. The title is translated in the SchedEditV
    // context, so it shares that page's translation of "Start Time".
    QCoro::Task<std::optional<int>> picking =
        ScheduleTimePicker::pick(22 * 60 + 30, QCoreApplication::translate("SchedEditV", "Start Time"));
    co_await std::move(picking);
}

GalleryRegistrar scheduleEditorShots([] {
    // The module clock was never set (clockSet false) while three cards show.
    Gallery::add(
        {QStringLiteral("sched-home-cards"), {480, 900}, [] { return home(3, false); }, releaseClock});
    Gallery::add(
        {QStringLiteral("sched-home-empty"), {480, 700}, [] { return home(0, true); }, releaseClock});
    Gallery::add(
        {QStringLiteral("sched-home-limit"), {480, 900}, [] { return home(6, true); }, releaseClock});
    // Two readable schedules, with the module reporting one more it could not read.
    Gallery::add(
        {QStringLiteral("sched-home-unreadable"), {480, 700}, [] { return home(2, true, 1); }, releaseClock});
    Gallery::add({QStringLiteral("sched-edit-weekly"),
                  {480, 1300},
                  [] {
                      return editor(weekly(1, "Front lawn", {360, 1110}, 3), module(1));
                  },
                  releaseClock});
    // The schedule changed on the module while the editor was open: the draft stays, a bar says so.
    Gallery::add({QStringLiteral("sched-edit-changed-on-module"),
                  {480, 900},
                  [] {
                      // The module's list holds the same schedule the editor opens, so the draft
                      // and the module agree until the after step.
                      const ScheduleM s = weekly(1, "Front lawn", {360, 1110}, 3);
                      auto m = module(1);
                      m->scheds = std::make_shared<const std::vector<ScheduleM>>(std::vector<ScheduleM>{s});
                      return editor(s, m);
                  },
                  [](QWidget* w) {
                      // A copy of the page's own module with only scheds replaced, so the schedule
                      // list is the only difference. The replacement keeps id 1 but changes the
                      // name and starts, and compareWith hands it to the draft watch.
                      releaseClock(w);
                      auto* page = w->findChild<SchedEditV*>();
                      if (!page) return;
                      ScheduleM theirs = weekly(1, "Lawn (theirs)", {420}, 3);
                      auto changed = std::make_shared<ModuleVM>(page->module());
                      changed->scheds =
                          std::make_shared<const std::vector<ScheduleM>>(std::vector<ScheduleM>{theirs});
                      page->draftWatch()->compareWith(changed);
                  }});
    // The editor opened on one of two schedules with one id, and that schedule was deleted on the
    // module: the other one is not taken for it; Reload goes back to the list.
    Gallery::add(
        {QStringLiteral("sched-edit-deleted-on-module-shared-id"),
         {480, 900},
         [] {
             const ScheduleM lawn = weekly(1, "Front lawn", {360, 1110}, 3);
             // Both schedules carry id 1, and the editor opens on roses, the second one.
             const ScheduleM roses = weekly(1, "Roses", {420}, 2);
             auto m = module(1);
             m->scheds = std::make_shared<const std::vector<ScheduleM>>(std::vector<ScheduleM>{lawn, roses});
             return editor(roses, m);
         },
         [](QWidget* w) {
             releaseClock(w);
             auto* page = w->findChild<SchedEditV*>();
             if (!page) return;
             // The new list keeps only the lawn schedule. An id-1 schedule still exists, but roses
             // is gone.
             auto left = std::make_shared<ModuleVM>(page->module());
             left->scheds = std::make_shared<const std::vector<ScheduleM>>(
                 std::vector<ScheduleM>{weekly(1, "Front lawn", {360, 1110}, 3)});
             page->draftWatch()->compareWith(left);
         }});
    // The bar shown, then the language changed: the bar reads in the new language.
    Gallery::add({QStringLiteral("sched-edit-changed-on-module-after-language-switch"),
                  {480, 900},
                  [] {
                      // Switches language before the page is built. The after step switches back
                      // with returnToLanguage.
                      Gallery::leaveLanguage(QStringLiteral("fa"), QStringLiteral("en"));
                      const ScheduleM s = weekly(1, "Front lawn", {360, 1110}, 3);
                      auto m = module(1);
                      m->scheds = std::make_shared<const std::vector<ScheduleM>>(std::vector<ScheduleM>{s});
                      return editor(s, m);
                  },
                  [](QWidget* w) {
                      // The comparison runs before the language switch, so the bar is already
                      // showing when the language changes.
                      if (auto* page = w->findChild<SchedEditV*>()) {
                          auto changed = std::make_shared<ModuleVM>(page->module());
                          changed->scheds = std::make_shared<const std::vector<ScheduleM>>(
                              std::vector<ScheduleM>{weekly(1, "Lawn (theirs)", {420}, 3)});
                          page->draftWatch()->compareWith(changed);
                      }
                      // The page shows itself again in the new language on the clock it was made with.
                      Gallery::returnToLanguage();
                      // Lets the language change be processed with the fake clock still in place.
                      // releaseClock comes only after these passes.
                      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
                      releaseClock(w);
                  }});
    // Delete from a card's menu: the question is titled with the schedule it deletes.
    Gallery::add({QStringLiteral("sched-home-delete-question"),
                  {480, 900},
                  [] { return home(3, true); },
                  [](QWidget* w) {
                      // The clock is released before the delete question opens. spawn starts the
                      // _onDelete coroutine without waiting for its answer, and the schedule
                      // passed has the first card's name and id.
                      releaseClock(w);
                      if (auto* page = w->findChild<SchedHomeV*>())
                          spawn(page->_onDelete(weekly(1, "Front lawn", {360, 1110}, 1)));
                  }});
    Gallery::add({QStringLiteral("sched-edit-new"),
                  {480, 900},
                  [] {
                      // A new schedule: no name, no days (wd 0), no steps, on a module whose clock
                      // was never set.
                      ScheduleM s{.id = 1, .enabled = true, .wd = 0, .type = SchedIntervalType::Weekly};
                      s.zones = std::vector<ZoneM>{};
                      return editor(s, module(1, false));
                  },
                  releaseClock});
    Gallery::add({QStringLiteral("sched-edit-periodic-hours"),
                  {480, 1300},
                  [] {
                      return editor(periodic(7200, {360, 1020}, {540, 1440}), module(1));
                  },
                  releaseClock});
    // A period of 172800 s is two days, with no starts or ends.
    Gallery::add({QStringLiteral("sched-edit-periodic-days"),
                  {480, 1200},
                  [] { return editor(periodic(172800, {}, {}), module(1)); },
                  releaseClock});
    Gallery::add({QStringLiteral("sched-edit-v0-hints"), {480, 1400}, legacy, releaseClock});
    Gallery::add({QStringLiteral("sched-edit-powerloss-sensors"), {480, 1500}, withSensors, releaseClock});
    Gallery::add({QStringLiteral("sched-step-on"), {480, 800}, [] { return stepEditor(600, 30, 1); }});
    Gallery::add({QStringLiteral("sched-step-off"), {480, 800}, [] { return stepEditor(90, 0, 0); }});
    Gallery::add(
        {QStringLiteral("sched-step-zero"), {480, 800}, [] { return stepEditor(0, 0, std::nullopt); }});
    Gallery::add({QStringLiteral("sched-timing-wide"), {480, 600}, widePreview, releaseClock});
    // Only fixes the clock and returns an empty page. The picker itself is opened from the after
    // step.
    const auto blank = [] {
        fixClock();
        return new QWidget;
    };
    Gallery::add({QStringLiteral("sched-date-picker"), {480, 640}, blank, [](QWidget* w) {
                      // spawn runs before releaseClock, so the picker starts while the fake clock
                      // is still set. The same order holds in the time picker shot below.
                      spawn(openDate());
                      releaseClock(w);
                  }});
    Gallery::add({QStringLiteral("sched-time-picker"), {480, 500}, blank, [](QWidget* w) {
                      spawn(openTime());
                      releaseClock(w);
                  }});
});

}  // namespace
