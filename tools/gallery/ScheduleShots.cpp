// The schedule card in each next-run state, the device clock strip in each of its rows, and the
// seasonal adjustment dialog switched on and off.
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include "Gallery.h"
#include "automation/DeviceClock.h"
#include "automation/ScheduleM.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleClockStrip.h"
#include "schedules/SeasonalAdjustDialog.h"
#include "utils/Async.h"
#include "wids/ScheduleCardButton.h"

namespace {

// 12600 s is +03:30, the zone used both as the local zone and in most of the module clocks below.
const QTimeZone kZone(12600);
const QDateTime kRef = QDateTime(QDate(2024, 6, 3), QTime(4, 10), Qt::UTC);  // 07:40 at +03:30

// A switch handler that finishes at once and ignores the new state, so toggling a card saves
// nothing.
QCoro::Task<void> noSave(bool) { co_return; }

// The snapshot is taken ageSec before kRef, and by default the module reports the snapshot time
// plus skew. clockOf(16200, 120) is read 5 s before kRef and reports 120 s ahead, which is two
// minutes fast. A given reported value replaces that sum, so 0 gives a clock that reports zero.
DeviceClock clockOf(std::optional<int64_t> tz, int64_t skew = 0, int64_t ageSec = 5,
                    std::optional<int64_t> reported = std::nullopt) {
    const QDateTime at = kRef.addSecs(-ageSec);
    return DeviceClock::fromSnapshot(tz, kRef, at, reported.value_or(at.toSecsSinceEpoch() + skew), kZone);
}

// n back-to-back 900 s steps starting at 0, 900, 1800 and so on, all with cmd 1.
std::vector<ZoneM> steps(int n) {
    std::vector<ZoneM> z;
    for (int i = 0; i < n; ++i)
        z.push_back(ZoneM{.subNodeId = i, .duration = 900, .delay = i * 900, .cmd = 1});
    return z;
}

// Each card gets the same reference time and zone, so its next-run text depends only on the
// schedule and the clock given.
ScheduleCard* card(ScheduleM s, DeviceClock clock) {
    ScheduleCard::Args a;
    a.schedule = std::move(s);
    a.onSwitch = noSave;
    a.clock = std::move(clock);
    a.reference = kRef;
    a.zone = kZone;
    return new ScheduleCard(std::move(a));
}

// Stacks the items top down, with a trailing stretch that keeps them at the top. It returns the
// scroll area that wraps the page, not the page itself.
QWidget* column(const std::vector<QWidget*>& items) {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);
    for (QWidget* w : items) lay->addWidget(w);
    lay->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

QWidget* cardsRunning() {
    ScheduleM lawn{.id = 0,
                   .name = QStringLiteral("Front lawn"),
                   .enabled = true,
                   .wd = 0b0010101,
                   .starts = {480, 1110},
                   .type = SchedIntervalType::Weekly};
    lawn.zones = steps(3);
    ScheduleM drip{.id = 1,
                   .name = QStringLiteral("Greenhouse drip"),
                   .firstEpoch = 1717372800,
                   .period = 5400,
                   .enabled = true,
                   .enabledSeasonalAdjust = true,
                   .seasonalAdjust = 80,
                   .starts = {360, 1020, 1200},
                   .ends = {540, 1140, 1260},
                   .type = SchedIntervalType::Periodic};
    drip.zones = steps(1);
    // One default condition, so this card has a condition to show.
    drip.ifs.push_back(IfDIO());
    // Disabled, unnamed, with all seven low bits of wd set (127).
    ScheduleM paused{
        .id = 4, .enabled = false, .wd = 127, .starts = {1260}, .type = SchedIntervalType::Weekly};
    paused.zones = steps(2);
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The stretches on both sides center the two buttons. Both get an empty callback.
    row->addWidget(new ScheduleCardButton(QStringLiteral("tune"), QStringLiteral("Tune"), {}));
    row->addWidget(new ScheduleCardButton(QStringLiteral("play_arrow"), QStringLiteral("Run"), {}));
    row->addStretch(1);
    // The module keeps its clock at UTC+04:30 and two minutes fast: the device-time line shows.
    return column(
        {card(lawn, clockOf(12600)), card(drip, clockOf(16200, 120)), card(paused, clockOf(12600)), buttons});
}

// week's clock reading is 900 s old. incomplete has no name, no days, no starts and no steps.
// never repeats every 172800 s (two days).
QWidget* cardsWithoutRun() {
    ScheduleM week{.id = 5,
                   .name = QStringLiteral("Roses"),
                   .enabled = true,
                   .wd = 127,
                   .starts = {420},
                   .type = SchedIntervalType::Weekly};
    week.zones = steps(1);
    ScheduleM incomplete{.id = 6, .enabled = true, .wd = 0, .type = SchedIntervalType::Weekly};
    ScheduleM never{.id = 7,
                    .name = QStringLiteral("Night pump"),
                    .firstEpoch = 1717372800 + 3600,
                    .period = 172800,
                    .enabled = true,
                    .starts = {1380},
                    .ends = {1440},
                    .type = SchedIntervalType::Periodic};
    never.zones = steps(2);
    return column(
        {card(week, clockOf(12600, 0, 900)), card(incomplete, clockOf(12600)), card(never, clockOf(12600))});
}

// Nine strips, one per case. An unset clock reporting 0, shown with both values of the flag; 125 s
// fast; 3600 s slow; a 900 s old reading; no reported time; no snapshot time, with an empty
// refresh callback; no zone; and a zone of 0.
QWidget* strips() {
    const auto sync = [] {};
    const auto refresh = [] {};
    const DeviceClock unset = clockOf(12600, 0, 5, 0);
    return column({
        new ScheduleClockStrip(unset, true, sync, refresh),
        new ScheduleClockStrip(unset, false, sync, refresh),
        new ScheduleClockStrip(clockOf(12600, 125), true, sync, refresh),
        new ScheduleClockStrip(clockOf(12600, -3600), false, sync, refresh),
        new ScheduleClockStrip(clockOf(12600, 0, 900), true, sync, refresh),
        new ScheduleClockStrip(DeviceClock::fromSnapshot(12600, kRef, kRef, std::nullopt, kZone), true, sync,
                               refresh),
        new ScheduleClockStrip(DeviceClock::fromSnapshot(12600, kRef, std::nullopt, 5, kZone), true, sync,
                               {}),
        new ScheduleClockStrip(clockOf(std::nullopt), true, sync, refresh),
        new ScheduleClockStrip(clockOf(0), true, sync, refresh),
    });
}

// Opens the dialog with no parent widget, then awaits and drops its result.
QCoro::Task<void> openSeasonal(bool esa, std::optional<int64_t> sa) {
    QCoro::Task<std::optional<SeasonalAdjustDialog::Result>> dialog = dEditSeasonalAdjust(nullptr, esa, sa);
    co_await std::move(dialog);
}

GalleryRegistrar scheduleShots([] {
    Gallery::add({QStringLiteral("schedules-cards-running"), {480, 800}, cardsRunning});
    Gallery::add({QStringLiteral("schedules-cards-no-run"), {480, 700}, cardsWithoutRun});
    Gallery::add({QStringLiteral("schedules-clock-strip"), {480, 1150}, strips});
    const auto blank = [] { return new QWidget; };
    // The dialog shots use a blank page and never fix the clock, so they run on the system time.
    Gallery::add({QStringLiteral("dialog-seasonal-on"), {480, 600}, blank, [](QWidget*) {
                      spawn(openSeasonal(true, 80));
                  }});
    Gallery::add({QStringLiteral("dialog-seasonal-off"), {480, 600}, blank, [](QWidget*) {
                      spawn(openSeasonal(false, std::nullopt));
                  }});
});

}  // namespace
