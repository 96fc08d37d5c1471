/*
 * Drives a ScheduleCard built with counting callbacks and a fixed clock snapshot, and checks the
 * texts it derives, which widgets survive an update, how mouse, keys and the menu reach the
 * callbacks, and how a slow enable save locks the card. The save callback is a coroutine that
 * waits on the shared Calls record, so each test decides when and how a save ends by setting
 * `release` and `fail`. It also checks the clock strip, with the actions it offers, and the
 * captioned card button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>
#include <memory>
#include <stdexcept>

#include "../UiFixture.h"
#include "automation/DeviceClock.h"
#include "platform/Clock.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleClockStrip.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "ui/WidgetIdentity.h"
#include "wids/ClampedLabel.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/ScheduleCardButton.h"

namespace {

// 12600 seconds east of UTC is +03:30; it serves as the computer's zone and, by default, as the
// module's zone too.
const QTimeZone kZone(12600);
const QDateTime kRef = QDateTime(QDate(2024, 1, 1), QTime(3, 0), Qt::UTC);  // 06:30 at +03:30

// A clock read just now, in the computer's zone, with the module `skew` seconds ahead.
DeviceClock clockAt(std::optional<int64_t> tz = 12600, int64_t skew = 0) {
    // Reference, read time and device seconds all sit at kRef, so only `skew` moves the device
    // clock; a skew of -60 puts it one minute behind, which the strip test reads as "1 minute
    // slow".
    return DeviceClock::fromSnapshot(tz, kRef, kRef, kRef.toSecsSinceEpoch() + skew, kZone);
}

// `minute` counts from midnight, so 420 is 07:00; wd 127 has seven bits set and the card
// summarises it as all seven days. The single zone of 600 seconds gives the "1 Output" and "10
// minutes" chips.
ScheduleM weeklyAt(int64_t minute, bool enabled = true) {
    ScheduleM s{
        .id = 2, .enabled = enabled, .wd = 127, .starts = {minute}, .type = SchedIntervalType::Weekly};
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 0, .duration = 600, .delay = 0, .cmd = 1}};
    return s;
}

// What the screen's callbacks received.
struct Calls {
    std::vector<bool> switched;
    int edits = 0;
    int runs = 0;
    int deletes = 0;
    bool release = false;
    bool fail = false;
    int ended = 0;  // saves that ran to their end (the card's own end follows without a turn of the loop)
};

// Records the requested value at once, then polls every 5 ms until the test sets `release`;
// `ended` is counted before the optional throw, so a failed save counts as ended too.
QCoro::Task<void> slowSave(std::shared_ptr<Calls> calls, bool value) {
    calls->switched.push_back(value);
    while (!calls->release) co_await pauseFor(5);
    ++calls->ended;
    if (calls->fail) throw std::runtime_error("module refused");
}

class ScheduleCardTest : public UiFixture {
protected:
    // The texts of the labels the card shows.
    static QStringList shownLabels(QWidget* card) {
        QStringList out;
        for (auto* l : card->findChildren<ClampedLabel*>())
            if (l->isVisibleTo(card)) out << l->text();
        return out;
    }
    // Each callback captures the shared Calls by value, so a save still running after the card is
    // destroyed writes to live state. The click tests rely on the point (60, 150) at this 420x220
    // size reaching the card's edit action.
    std::unique_ptr<ScheduleCard> make(ScheduleM s, DeviceClock clock = clockAt()) {
        ScheduleCard::Args args;
        args.schedule = std::move(s);
        args.onRunOnce = [c = calls](const ScheduleM&) { ++c->runs; };
        args.onDelete = [c = calls](const ScheduleM&) { ++c->deletes; };
        args.onSwitch = [c = calls](bool v) { return slowSave(c, v); };
        args.onEdit = [c = calls](const ScheduleM&) { ++c->edits; };
        args.clock = std::move(clock);
        args.reference = kRef;
        args.zone = kZone;
        auto card = std::make_unique<ScheduleCard>(std::move(args), window.get());
        card->resize(420, 220);
        card->show();
        return card;
    }
    // Finds an entry by the string in its action data, not by its visible text; nullptr when no
    // entry matches.
    static QAction* entry(QMenu* menu, const char* value) {
        for (QAction* a : menu->actions())
            if (a->data().toString() == QLatin1String(value)) return a;
        return nullptr;
    }
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

TEST_F(ScheduleCardTest, ShowsTheNextRunAndWhatTheScheduleDoes) {
    auto card = make(weeklyAt(420));  // 07:00 each day, half an hour ahead
    // The schedule has no name, so the title comes from the schedule itself; id 2 shows as
    // "Schedule 3".
    EXPECT_EQ(card->titleText(), QStringLiteral("Schedule 3"));
    EXPECT_EQ(card->kindText(), QStringLiteral("Weekly"));
    // The reference is 06:30 here and the start is 07:00, so the run is later today, 30 minutes
    // away; with both zones at +03:30 there is no device-time line.
    EXPECT_EQ(card->nextRunText(), QStringLiteral("Next run: Today at 07:00"));
    EXPECT_EQ(card->countdownText(), QStringLiteral("in 30 minutes"));
    EXPECT_EQ(card->deviceTimeText(), QString());
    EXPECT_EQ(card->summaryText(), QStringLiteral("Sa Su Mo Tu We Th Fr · 07:00"));
    EXPECT_EQ(card->chipTexts(), (QStringList{"1 Output", "10 minutes"}));
    EXPECT_EQ(card->nextRunIcon(), QStringLiteral("schedule"));
    EXPECT_TRUE(card->enabledSwitch()->isChecked());
    EXPECT_EQ(card->enabledSwitch()->accessibleName(), QStringLiteral("Schedule 3"));

    // A module an hour ahead in its own zone: the run is at 07:00 there, 06:00 here.
    card->update(weeklyAt(420), clockAt(16200), kRef);
    // 16200 s is +04:30, so 07:00 on the module is 02:30 UTC, 06:00 here; that is before the 06:30
    // reference, so the next run is tomorrow.
    EXPECT_EQ(card->nextRunText(), QStringLiteral("Next run: Tomorrow at 06:00"));
    EXPECT_EQ(card->deviceTimeText(), QStringLiteral("Set for 07:00 device time"));
}

TEST_F(ScheduleCardTest, ARefreshThatChangesNothingShownKeepsTheCardsWidgets) {
    auto card = make(weeklyAt(420));
    // Records the card's current child widgets so later checks can tell whether an update replaced
    // any of them.
    const WidgetIdentity widgets(card.get());
    // The same schedule read again (a packet for another module refreshes the list).
    card->update(weeklyAt(420), clockAt(), kRef);
    // Flushes deleteLater, so a replaced widget is really gone before the identity is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widgets.same());
    // A change the card shows reaches the widgets it has: paused, then seen from another zone.
    card->update(weeklyAt(420, false), clockAt(), kRef);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widgets.same());
    EXPECT_EQ(card->nextRunText(), QStringLiteral("Paused"));
    EXPECT_FALSE(card->enabledSwitch()->isChecked());
    EXPECT_TRUE(shownLabels(card.get()).contains(QStringLiteral("Paused")));
    EXPECT_FALSE(shownLabels(card.get()).contains(QStringLiteral("in 30 minutes")));
    card->update(weeklyAt(420), clockAt(16200), kRef);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widgets.same());
    EXPECT_TRUE(card->enabledSwitch()->isChecked());
    EXPECT_TRUE(shownLabels(card.get()).contains(QStringLiteral("Set for 07:00 device time")));

    // Only a chip that comes or goes is made or removed: the seasonal percent.
    ScheduleM seasonal = weeklyAt(420);
    seasonal.enabledSeasonalAdjust = true;
    seasonal.seasonalAdjust = 80;
    card->update(seasonal, clockAt(16200), kRef);
    const QList<QWidget*> chips = card->findChildren<QWidget*>(QStringLiteral("metaChip"));
    // Turning the seasonal adjustment on adds a third chip after the output and duration chips,
    // carrying the percent.
    ASSERT_EQ(chips.size(), 3);
    seasonal.seasonalAdjust = 60;
    card->update(seasonal, clockAt(16200), kRef);
    // Changing only the percent reuses the same three chip widgets and rewrites the label of the
    // third.
    EXPECT_EQ(card->findChildren<QWidget*>(QStringLiteral("metaChip")), chips);
    EXPECT_EQ(chips[2]->findChild<QLabel*>()->text(), QStringLiteral("60%"));
    // Turning it off removes that chip; after deferred deletion the card again holds exactly the
    // widgets first recorded.
    card->update(weeklyAt(420), clockAt(16200), kRef);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widgets.same());
}

TEST_F(ScheduleCardTest, TimesFollowTheZoneOfTheClockService) {
    ScheduleCard::Args args;
    args.schedule = weeklyAt(420);
    args.onSwitch = [c = calls](bool v) { return slowSave(c, v); };
    args.clock = clockAt();
    args.reference = kRef;
    // No zone is given in args, so the card takes the Clock service's zone, set to +03:30 for this
    // first card.
    Clock::setZone(kZone);
    ScheduleCard here(args, window.get());
    EXPECT_EQ(here.nextRunText(), QStringLiteral("Next run: Today at 07:00"));
    EXPECT_EQ(here.deviceTimeText(), QString());
    // The same run seen from a computer at UTC: 03:30 here, 07:00 on the module.
    Clock::setZone(QTimeZone(0));
    // The snapshot is rebuilt against UTC while the module keeps +03:30, so its 07:00 is 03:30
    // UTC, half an hour after the 03:00 UTC reference.
    args.clock = DeviceClock::fromSnapshot(12600, kRef, kRef, kRef.toSecsSinceEpoch(), Clock::zone());
    ScheduleCard utc(args, window.get());
    // The system zone is restored before the checks, so the expected UTC texts show that the card
    // kept what it worked out when it was built.
    Clock::useSystemZone();
    EXPECT_EQ(utc.nextRunText(), QStringLiteral("Next run: Today at 03:30"));
    EXPECT_EQ(utc.deviceTimeText(), QStringLiteral("Set for 07:00 device time"));
}

TEST_F(ScheduleCardTest, DisabledScheduleIsPausedWithoutCountdown) {
    auto card = make(weeklyAt(420, false));
    EXPECT_EQ(card->nextRunText(), QStringLiteral("Paused"));
    EXPECT_EQ(card->nextRunIcon(), QStringLiteral("pause_circle_outline"));
    EXPECT_EQ(card->countdownText(), QString());
    EXPECT_EQ(card->deviceTimeText(), QString());
    // A paused card draws its outline in the theme's outline-variant colour.
    EXPECT_EQ(card->outlineColor(), AppTheme::color(AppTheme::scheme().outlineVariant));
    EXPECT_FALSE(card->enabledSwitch()->isChecked());
}

TEST_F(ScheduleCardTest, NameIsPlainText) {
    ScheduleM s = weeklyAt(420);
    s.name = QStringLiteral("<b>Lawn</b>");
    auto card = make(s);
    EXPECT_EQ(card->titleText(), QStringLiteral("<b>Lawn</b>"));
    EXPECT_EQ(card->enabledSwitch()->accessibleName(), QStringLiteral("<b>Lawn</b>"));
    const auto labels = card->findChildren<QLabel*>();
    // Every QLabel is checked, so no label in the card can interpret markup in the name.
    for (QLabel* l : labels) EXPECT_NE(l->textFormat(), Qt::RichText) << l->text().toStdString();
    // The title is drawn as the characters it holds.
    bool shown = false;
    for (ClampedLabel* l : card->findChildren<ClampedLabel*>()) shown = shown || l->text() == "<b>Lawn</b>";
    EXPECT_TRUE(shown);
}

TEST_F(ScheduleCardTest, ClickEnterAndSpace) {
    auto card = make(weeklyAt(420));
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(60, 150));
    EXPECT_EQ(calls->edits, 1);
    card->setFocus();
    QTest::keyClick(card.get(), Qt::Key_Return);
    EXPECT_EQ(calls->edits, 2);
    // Space flips the switch rather than editing; the stored flag is on, so the save asks for
    // false.
    QTest::keyClick(card.get(), Qt::Key_Space);
    EXPECT_EQ(calls->switched, (std::vector<bool>{false}));
    calls->release = true;
    // The save has to end before the menu is used, because a busy card ignores menu entries.
    ASSERT_TRUE(waitUntil([&] { return !card->isBusy(); }));

    std::unique_ptr<QMenu> menu(card->buildMenu());
    ASSERT_EQ(menu->actions().size(), 4);  // three entries and the divider
    // The entries are triggered directly, without the popup, and each one reaches only its own
    // callback.
    entry(menu.get(), "run")->trigger();
    entry(menu.get(), "edit")->trigger();
    entry(menu.get(), "delete")->trigger();
    EXPECT_EQ(calls->runs, 1);
    EXPECT_EQ(calls->edits, 3);
    EXPECT_EQ(calls->deletes, 1);
}

TEST_F(ScheduleCardTest, MoreButtonOpensTheMenuForMouseAndKeyboard) {
    auto card = make(weeklyAt(420));
    // Opens the menu through the button and returns the active popup, expecting it to be a QMenu.
    const auto open = [&] {
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_TRUE(menu);
        return menu;
    };
    QMenu* menu = open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(card->menuButton()->toolTip(), QString());
    // Keyboard: the first entry is "Run once".
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(calls->runs, 1);
    EXPECT_FALSE(QApplication::activePopupWidget());
    // Mouse: a click on the "Delete" row.
    menu = open();
    ASSERT_TRUE(menu);
    QWidget* row = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toString() == QLatin1String("delete"))
            row = static_cast<QWidgetAction*>(a)->defaultWidget();
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(calls->deletes, 1);
    EXPECT_EQ(calls->edits, 0);
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(ScheduleCardTest, BusyCardSendsOneSaveAndIgnoresEverythingElse) {
    auto card = make(weeklyAt(420));
    SwitchButton* sw = card->enabledSwitch();
    // The click starts slowSave, which blocks until `release`, so the card stays busy.
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_TRUE(card->isBusy());
    // The switch keeps showing the stored flag; a second flip and every other action do nothing.
    EXPECT_TRUE(card->enabledSwitch()->isChecked());
    EXPECT_FALSE(card->enabledSwitch()->isEnabled());
    EXPECT_FALSE(card->menuButton()->isEnabled());
    QTest::mouseClick(card->enabledSwitch(), Qt::LeftButton);
    card->setFocus();
    QTest::keyClick(card.get(), Qt::Key_Space);
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(60, 150));
    QTest::keyClick(card.get(), Qt::Key_Return);
    std::unique_ptr<QMenu> menu(card->buildMenu());
    // Every action is triggered, the divider included, to show that none gets through while the
    // card is busy.
    for (QAction* a : menu->actions()) a->trigger();
    EXPECT_EQ(calls->switched, (std::vector<bool>{false}));
    EXPECT_EQ(calls->edits + calls->runs + calls->deletes, 0);

    // A rebuild from the screen keeps the busy state.
    card->update(weeklyAt(420), clockAt(), kRef);
    EXPECT_TRUE(card->isBusy());
    EXPECT_FALSE(card->enabledSwitch()->isEnabled());

    // The save fails: logged, and the switch still shows the stored value.
    calls->fail = true;
    calls->release = true;
    // With `fail` set, the save throws after release; the card catches it, logs it and leaves the
    // busy state.
    ASSERT_TRUE(waitUntil([&] { return !card->isBusy(); }));
    EXPECT_TRUE(logged(QStringLiteral("schedule toggle failed: module refused")));
    // The switch shows on again, the stored value, not the requested off.
    EXPECT_TRUE(card->enabledSwitch()->isChecked());
    EXPECT_TRUE(card->enabledSwitch()->isEnabled());
    EXPECT_TRUE(card->menuButton()->isEnabled());
}

TEST_F(ScheduleCardTest, CardGoneWhileSavingIsNotTouched) {
    auto card = make(weeklyAt(420));
    QTest::mouseClick(card->enabledSwitch(), Qt::LeftButton);
    // Destroys the card while its save is suspended in the polling loop.
    card.reset();
    calls->release = true;
    EXPECT_TRUE(waitUntil([&] { return calls->switched.size() == 1; }));
    // The save ends after the card is gone, and the card's part after it has run by then.
    EXPECT_TRUE(waitUntil([&] { return calls->ended == 1; }));
}

TEST_F(ScheduleCardTest, ClockStripOffersWhatHelps) {
    int syncs = 0;
    int refreshes = 0;
    const auto onSync = [&] { ++syncs; };
    const auto onRefresh = [&] { ++refreshes; };
    ScheduleClockStrip healthy(clockAt(), true, onSync, onRefresh, window.get());
    // A clock with no skew and a fresh reading needs no strip: it is empty, hidden and takes no
    // space.
    EXPECT_TRUE(healthy.isEmpty());
    EXPECT_TRUE(healthy.isHidden());
    EXPECT_EQ(healthy.maximumSize(), QSize(0, 0));

    // With the second argument true the sync action is offered; the skew of -60 s reads as one
    // minute slow.
    ScheduleClockStrip slow(clockAt(12600, -60), true, onSync, onRefresh, window.get());
    ASSERT_FALSE(slow.isEmpty());
    EXPECT_EQ(slow.titleLabel()->text(), QStringLiteral("Device clock is 1 minute slow"));
    EXPECT_EQ(slow.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(slow.accessibleName(),
              QStringLiteral("Device clock is 1 minute slow. Schedules will run based on the device clock."));
    ASSERT_TRUE(slow.actionButton());
    EXPECT_EQ(slow.actionButton()->text(), QStringLiteral("Sync clock"));
    slow.actionButton()->click();
    EXPECT_EQ(syncs, 1);

    // With that argument false the strip shows no sync button and instead tells the user to join
    // the device's Wi-Fi.
    ScheduleClockStrip notLocal(clockAt(12600, -60), false, onSync, onRefresh, window.get());
    EXPECT_FALSE(notLocal.actionButton());
    EXPECT_TRUE(notLocal.bodyLabel()->text().endsWith(
        QStringLiteral(" Connect to the same Wi-Fi as the device to sync its clock.")));

    // Read time and device seconds are both 601 s before the reference, so there is no skew but
    // the reading is old; the strip offers "Check again", which calls onRefresh.
    const DeviceClock stale =
        DeviceClock::fromSnapshot(12600, kRef, kRef.addSecs(-601), kRef.toSecsSinceEpoch() - 601, kZone);
    ScheduleClockStrip withRefresh(stale, false, onSync, onRefresh, window.get());
    ASSERT_TRUE(withRefresh.actionButton());
    EXPECT_EQ(withRefresh.actionButton()->text(), QStringLiteral("Check again"));
    withRefresh.actionButton()->click();
    EXPECT_EQ(refreshes, 1);
    // Without a refresh callback an old reading gets no button at all, and sync is not offered in
    // its place: `syncs` is still 1.
    ScheduleClockStrip noRefresh(stale, true, onSync, {}, window.get());
    EXPECT_FALSE(noRefresh.actionButton());
    EXPECT_EQ(syncs, 1);
}

TEST_F(ScheduleCardTest, CaptionedButtonRunsItsAction) {
    int pressed = 0;
    ScheduleCardButton button(
        QStringLiteral("tune"), QStringLiteral("Settings"), [&] { ++pressed; }, window.get());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    // A mouse click and a Space key each run the action once.
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Settings"));
    EXPECT_GE(button.sizeHint().height(), 22 + 10);
}

}  // namespace
