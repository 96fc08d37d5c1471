/*
 * Tests output switching from DeviceCard and RedesignedOutputTile against the fixture's scripted
 * module, and checks what each widget does along the way: the sw.set requests the module receives,
 * the pending state shown while a request runs, haptic signals and log lines. Each test builds a
 * module view model with outputsModule, places a card or tile in the fixture window, drives it
 * with QTest mouse or key events and waits with waitUntil before reading the received requests.
 * Request timing comes from the script's rpcDelayMs, the module's hold predicate, or a fake Clock
 * moved by hand. A second group checks that DeviceLinkStatus rebuilds its view once its module
 * goes away.
 */
#include <QSignalSpy>
#include <QTest>

#include "cards/DeviceCard.h"
#include "cards/DeviceLinkStatus.h"
#include "cards/RedesignedOutputTile.h"
#include "editors/ModuleDoutsEV.h"
#include "testkit/TestLog.h"
#include "ui/PendingTimers.h"
#include "ui/cards/CardsFixture.h"

using namespace cards_test;

namespace {

class CardSwitchTest : public CardsFixture {
protected:
    // Builds a card for the switch found by getSwichById, parents it to the fixture window and
    // shows it so QTest events reach it. The caller owns the returned pointer, so tests either
    // wrap it in unique_ptr or delete it themselves.
    DeviceCard* outputCard(const std::shared_ptr<ModuleVM>& m, int64_t id) {
        auto* card = DeviceCard::output(m, *m->getSwichById(id), id, true, window.get());
        card->setGeometry(0, 0, 400, 90);
        card->show();
        return card;
    }
    // Places the tile at y 100, below the card's 90-pixel height, so the two widgets never overlap
    // when both are shown.
    RedesignedOutputTile* tile(const std::shared_ptr<ModuleVM>& m, int64_t id) {
        auto* t = new RedesignedOutputTile(m, *m->getSwichById(id), window.get());
        t->setGeometry(0, 100, 220, 64);
        t->show();
        return t;
    }
};

TEST_F(CardSwitchTest, AClickOnACardOrATileSwitchesTheOutputThroughTheModule) {
    auto m = outputsModule();
    std::unique_ptr<DeviceCard> card(outputCard(m, 2));
    QTest::mouseClick(card.get(), Qt::LeftButton);
    // Pending is already set when the click returns, before any reply arrives.
    EXPECT_TRUE(card->isPending());
    ASSERT_TRUE(waitUntil([&] { return !card->isPending(); }));
    ASSERT_EQ(received("sw.set").size(), 1u);
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 2}, {"state", 1}}));
    EXPECT_EQ(module->address().isEmpty(), false);
    EXPECT_TRUE(module->address().startsWith(QStringLiteral("127.0.0.1:")));

    // The tile: Enter taps too, with one selection click.
    (*m->douts)[1].state = 1;
    // Output 1 was set to state 1 just above, so this tap sends state 0, the inverse of the
    // current state.
    std::unique_ptr<RedesignedOutputTile> t(tile(m, 1));
    t->setFocus();
    QTest::keyClick(t.get(), Qt::Key_Return);
    EXPECT_TRUE(t->isPending());
    ASSERT_TRUE(waitUntil([&] { return !t->isPending(); }));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 1}, {"state", 0}}));
    // The card's click added no haptic signal, since the list holds only the tile's single entry.
    EXPECT_EQ(haptics.asked, std::vector<Haptics::Signal>{Haptics::Signal::selectionClick});
}

TEST_F(CardSwitchTest, ASecondClickWhilePendingSendsNothing) {
    // Each reply is delayed 600 ms, so the repeat clicks land while both widgets are still
    // pending.
    module->script.rpcDelayMs = 600;
    auto m = outputsModule();
    std::unique_ptr<DeviceCard> card(outputCard(m, 0));
    std::unique_ptr<RedesignedOutputTile> t(tile(m, 3));
    QTest::mouseClick(card.get(), Qt::LeftButton);
    QTest::mouseClick(t.get(), Qt::LeftButton);
    QTest::mouseClick(card.get(), Qt::LeftButton);
    QTest::mouseClick(t.get(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !card->isPending() && !t->isPending(); }));
    settle();
    // Only two requests reach the module, one per widget, and only the tile's first tap asks for a
    // haptic.
    EXPECT_EQ(module->rpcCount("sw.set"), 2);
    EXPECT_EQ(haptics.asked.size(), 1u);
}

TEST_F(CardSwitchTest, ASwitchThatNeverEndsKeepsTheSpinnerTenSecondsOnTheClock) {
    // The module holds its answers, and the test holds the clock: the switches are still on their way
    // when the cards' limit passes.
    module->hold = [](const Json& request) { return request.value("method", std::string()) == "sw.set"; };
    Clock::setFake(QDateTime(QDate(2026, 5, 1), QTime(10, 0), QTimeZone::utc()));
    auto m = outputsModule();
    std::unique_ptr<DeviceCard> card(outputCard(m, 2));
    std::unique_ptr<RedesignedOutputTile> t(tile(m, 1));
    QTest::mouseClick(card.get(), Qt::LeftButton);
    QTest::mouseClick(t.get(), Qt::LeftButton);
    auto* spinner = card->findChild<QWidget*>(QStringLiteral("device-card-pending"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());

    // Each limit looks at the clock's date as its timer would on its next tick; the date moves, and
    // the commands' own time does not run meanwhile.
    Clock::setFake(Clock::now().addMSecs(9900));
    // At 9900 ms the ten-second limit is not yet reached, so both widgets stay pending and no
    // timeout line is logged.
    EXPECT_EQ(pollClock(card.get()), 1);
    EXPECT_EQ(pollClock(t.get()), 1);
    EXPECT_TRUE(card->isPending());
    EXPECT_TRUE(t->isPending());
    EXPECT_FALSE(loggedExactly(QStringLiteral("ontap timeout")));

    // Another 100 ms makes exactly 10000 ms and reaches the limit. Both widgets clear pending and
    // the spinner hides, while the held requests stay unanswered.
    Clock::setFake(Clock::now().addMSecs(100));
    EXPECT_EQ(pollClock(card.get()), 1);
    EXPECT_EQ(pollClock(t.get()), 1);
    EXPECT_FALSE(card->isPending());
    EXPECT_FALSE(t->isPending());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_TRUE(loggedExactly(QStringLiteral("ontap timeout")));
    // The switches are still on their way; the card takes a click again.
    QTest::mouseClick(card.get(), Qt::LeftButton);
    EXPECT_TRUE(card->isPending());
    // Three requests means this new click was sent as well, even though the first two were held
    // rather than answered.
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sw.set") == 3; }, 8000));
}

TEST_F(CardSwitchTest, ACardOrTileRemovedDuringItsSwitchIsNotTouched) {
    module->script.rpcDelayMs = 300;
    auto m = outputsModule();
    auto* card = outputCard(m, 0);
    auto* t = tile(m, 1);
    QTest::mouseClick(card, Qt::LeftButton);
    QTest::mouseClick(t, Qt::LeftButton);
    // Both widgets are deleted while their requests wait out the 300 ms delay.
    delete card;
    delete t;
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sw.set") == 2; }));
    // The switches end after their owners are gone: they still reach the store and the list.
    ASSERT_TRUE(waitUntil([&] { return rebuilds >= 2; }));
    // The store is expected to show the result of both switches even though their widgets were
    // deleted.
    EXPECT_EQ(storedState()->douts, 3);
}

TEST_F(CardSwitchTest, TimedCommandFromTheCardMenuAndTheTile) {
    // The prompt's 90 seconds appears in the request as dur 90.
    prompts.durationAnswer = std::chrono::seconds(90);
    auto m = outputsModule();
    std::unique_ptr<DeviceCard> card(outputCard(m, 2));
    QTest::mouseClick(card.get(), Qt::RightButton, {}, QPoint(30, 30));
    // A right-click records its press point, mapped to global coordinates, in the static
    // DeviceCard::_tapPos.
    EXPECT_EQ(DeviceCard::_tapPos, card->mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Timed Command")));
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sw.set") == 1; }));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 2}, {"state", 1}, {"dur", 90}}));
    ASSERT_TRUE(waitUntil([&] { return !card->isPending(); }));

    // The tile goes straight to the duration, with a medium impact.
    std::unique_ptr<RedesignedOutputTile> t(tile(m, 3));
    // The tile has no menu on a right-click: it asks for the duration directly and signals a
    // medium impact.
    QTest::mouseClick(t.get(), Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sw.set") == 2; }));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 3}, {"state", 1}, {"dur", 90}}));
    EXPECT_EQ(haptics.asked, std::vector<Haptics::Signal>{Haptics::Signal::mediumImpact});
    EXPECT_FALSE(t->isPending());

    // Zero, a cancelled sheet and a dismissed menu send nothing.
    for (auto answer :
         {std::optional(std::chrono::milliseconds(0)), std::optional<std::chrono::milliseconds>()}) {
        // Both a zero duration and an empty answer, which stands for a cancelled sheet, must send
        // nothing from either the tile or the card's menu.
        prompts.durationAnswer = answer;
        QTest::mouseClick(t.get(), Qt::RightButton);
        QTest::mouseClick(card.get(), Qt::RightButton);
        ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Timed Command")));
        ASSERT_TRUE(waitUntil([&] { return !card->isPending(); }));
    }
    QTest::mouseClick(card.get(), Qt::RightButton);
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    // Hiding the popup dismisses the menu without choosing any entry.
    QApplication::activePopupWidget()->hide();
    ASSERT_TRUE(waitUntil([&] { return !card->isPending(); }));
    settle();
    // The count is still the two timed commands sent before the loop.
    EXPECT_EQ(module->rpcCount("sw.set"), 2);
}

TEST_F(CardSwitchTest, PressAndHoldIsALongPressAndItsReleaseIsNoTap) {
    prompts.durationAnswer = std::chrono::seconds(5);
    auto m = outputsModule();
    std::unique_ptr<DeviceCard> card(outputCard(m, 1));
    // Holding the press opens the menu without any release. Releasing afterwards must not count as
    // a tap, so only the timed request with dur 5 is sent.
    QTest::mousePress(card.get(), Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::mouseRelease(card.get(), Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Timed Command")));
    ASSERT_TRUE(waitUntil([&] { return !card->isPending(); }));
    settle();
    ASSERT_EQ(received("sw.set").size(), 1u);
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 1}, {"state", 1}, {"dur", 5}}));
}

TEST_F(CardSwitchTest, OutputSettingsFromTheMenuOpensTheEditorOnTheOutput) {
    auto m = outputsModule();
    (*m->douts)[2].ss = 2;
    (*m->douts)[2].icon = 31;
    std::unique_ptr<DeviceCard> card(outputCard(m, 2));
    card->setFocus();
    // The keyboard's menu key opens the menu at the card.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0));
    // For a keyboard menu event, _tapPos is taken from the card's center rather than from the
    // event's position.
    QCoreApplication::sendEvent(card.get(), &key);
    EXPECT_EQ(DeviceCard::_tapPos, card->mapToGlobal(card->rect().center()));
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Output Settings")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ModuleDoutsEV*>(nav->top()) != nullptr; }));
    auto* editor = qobject_cast<ModuleDoutsEV*>(nav->top());
    // The editor receives the output's id, name, ss and icon under the keys i, n, ss and ic.
    EXPECT_EQ(editor->output().toMap(), (Json{{"i", 2}, {"n", "Pump"}, {"ss", 2}, {"ic", 31}}));
    // The long press lasts while the editor is open.
    EXPECT_TRUE(card->isPending());
    // Closing the editor ends the long press, and only then does the card leave pending.
    nav->pop();
    ASSERT_TRUE(waitUntil([&] { return !card->isPending(); }));
}

}  // namespace

namespace {

// Uses the shared fixture without any extra helpers.
class LinkStripHubTest : public CardsFixture {};

TEST_F(LinkStripHubTest, TheStripFollowsTheHubsDirectLinkOfItsModule) {
    auto m = vm();
    m->status_flags = std::make_shared<StatusFlags>(256 | 512);
    m->rssi = -50;
    DeviceLinkStatus strip(m, window.get());
    strip.show();
    // With these status flags and an rssi of -50, the strip is expected to show the localPeers
    // chip and a single wifi glyph at level 3.
    EXPECT_EQ(strip.view().chip, LinkChip::localPeers);
    EXPECT_EQ(strip.view().glyphs,
              (std::vector<LinkGlyph>{{GlyphKind::wifi, 3, true, GlyphFault::none, LinkTone::normal}}));
    // The module goes away: its socket closes and the strip builds again by itself.
    module.reset();
    // Resetting the fixture's module closes its socket. The strip is given up to 8000 ms to reach
    // the unreachable chip and drop all of its glyphs.
    ASSERT_TRUE(waitUntil([&] { return strip.view().chip == LinkChip::unreachable; }, 8000));
    EXPECT_TRUE(strip.view().glyphs.empty());
}

}  // namespace
