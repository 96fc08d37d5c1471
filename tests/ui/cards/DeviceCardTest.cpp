/*
 * Tests the device cards and output tiles that are built from fixture modules. It checks the
 * titles and state words shown by output, input and sensor cards, and how hidden or locked outputs
 * refuse taps and haptics. It checks how a group item becomes a fixed-size box in a column grid,
 * and when a card switches to its centred layout. It also checks how a press or a new spec
 * animates scale and emphasis. Each fixture registers its haptics recorder after the base setup
 * and clears it before the base teardown, so no card can signal into a recorder that is gone.
 * Animated values are polled with waitUntil instead of being read once.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "../UiFixture.h"
#include "cards/DeviceCard.h"
#include "cards/OneLineLabel.h"
#include "cards/RedesignedOutputTile.h"
#include "testkit/TestUtil.h"
#include "ui/cards/CardsTestData.h"

using namespace cards_test;

namespace {

class DeviceCardTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Haptics::set(&haptics);
    }
    void TearDown() override {
        Haptics::set(nullptr);
        UiFixture::TearDown();
    }
    RecordedHaptics haptics;
};

TEST_F(DeviceCardTest, OutputCardTitlesAndStates) {
    struct Row {
        const char* name;
        ModuleDOut output;
        const char* title;
        const char* state;
        bool on;
        bool gestures;
    };
    // Titles count from 1, so id 0 reads Output 1 and id 4 reads Output 5. A name that is present
    // but empty is kept as it is and is not replaced. Only state 1 sets on. A set hd or ul turns
    // the state word into Locked and turns gestures off, while on still follows the state.
    const std::vector<Row> rows = {
        {"no name at number 0", out(0), "Output 1", "Off", false, true},
        {"an empty name stays empty", out(2, 1, QString()), "", "On", true, true},
        {"a module's markup is shown as it is", out(1, 0, QStringLiteral("<img src=x>")), "<img src=x>",
         "Off", false, true},
        {"hidden", out(3, 1, QStringLiteral("Pump"), 1), "Pump", "Locked", true, false},
        {"locked", out(3, 0, QStringLiteral("Pump"), std::nullopt, 1), "Pump", "Locked", false, false},
        {"a state other than 1 is on but not highlighted", out(4, 2), "Output 5", "On", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = fixtureModule({row.output});
        std::unique_ptr<DeviceCard> card(
            DeviceCard::output(m, row.output, row.output.id, true, window.get()));
        EXPECT_EQ(card->titleLabel()->fullText(), QString::fromUtf8(row.title));
        // Plain text format is why the markup row shows its tag as literal characters.
        EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(card->valueLabel()->fullText(), QString::fromUtf8(row.state));
        EXPECT_EQ(card->spec().on, row.on);
        // The second icon shows exactly when the card is not on, so an output with state 2 still
        // shows it.
        EXPECT_EQ(card->showsSecondIcon(), !row.on);
        EXPECT_EQ(card->spec().enableGestures, row.gestures);
        // Emphasis is read straight after construction and is already at its end value, 1.0 for on
        // and 0.0 otherwise.
        EXPECT_EQ(card->emphasis(), row.on ? 1.0 : 0.0);
    }
}

// "Locked" is a word of the language in use, like "On" and "Off".
TEST_F(DeviceCardTest, LockedReadsInTheLanguageInUse) {
    // ul 1 makes this output Locked even with hd 0 and state 1.
    const ModuleDOut locked = out(0, 1, QStringLiteral("Pump"), 0, 1);
    const ModuleDOut off = out(0, 0, QStringLiteral("Pump"));
    const std::pair<const char*, const char*> words[] = {
        {"en", "Locked"}, {"de", "Gesperrt"}, {"fa", "قفل"}, {"ar", "مقفل"}};
    for (const auto& [lang, word] : words) {
        SCOPED_TRACE(lang);
        // The card and the tile are made after each switch, so every language is checked on
        // freshly built widgets.
        applyLanguage(QString::fromLatin1(lang));
        auto m = fixtureModule({locked});
        std::unique_ptr<DeviceCard> card(DeviceCard::output(m, locked, 0, true));
        EXPECT_EQ(card->valueLabel()->fullText(), QString::fromUtf8(word));
        RedesignedOutputTile tile(m, locked);
        EXPECT_EQ(tile.stateWord(), QString::fromUtf8(word));
        std::unique_ptr<DeviceCard> offCard(DeviceCard::output(fixtureModule({off}), off, 0, true));
        // Off reads Off only under en, which shows that the off word is translated as well, not
        // just Locked.
        EXPECT_EQ(offCard->valueLabel()->fullText() == QStringLiteral("Off"), QLatin1String(lang) == "en");
    }
    // Switched back to English so that the lower-case word below is the English one.
    applyLanguage(QStringLiteral("en"));
    RedesignedOutputTile tile(fixtureModule({locked}), locked);
    EXPECT_EQ(tile.shownStateWord(), QStringLiteral("locked"));
}

TEST_F(DeviceCardTest, LockedOutputsTakeNoClickNoHoldAndNoHaptic) {
    // One output with hd 1 and one with ul 1. Clicks, right clicks and Space on the card, and a
    // press on the tile, must leave nothing pending, nothing pressed and the scale at 1.0.
    for (const ModuleDOut& o : {out(0, 0, std::nullopt, 1), out(0, 0, std::nullopt, 0, 1)}) {
        auto m = fixtureModule({o});
        DeviceCard* card = DeviceCard::output(m, o, 0, true, window.get());
        card->resize(300, 80);
        card->show();
        QTest::mouseClick(card, Qt::LeftButton);
        QTest::mouseClick(card, Qt::RightButton);
        QTest::keyClick(card, Qt::Key_Space);
        EXPECT_FALSE(card->isPending());

        auto* tile = new RedesignedOutputTile(m, o, window.get());
        tile->resize(200, 64);
        tile->show();
        QTest::mousePress(tile, Qt::LeftButton);
        // Read between press and release, the only moment a pressed state could be seen.
        EXPECT_FALSE(tile->isPressed());
        QTest::mouseRelease(tile, Qt::LeftButton);
        QTest::mouseClick(tile, Qt::RightButton);
        EXPECT_FALSE(tile->isPending());
        EXPECT_EQ(tile->scale(), 1.0);
        // Both widgets are deleted by hand so that the next pass starts without them under the
        // window.
        delete card;
        delete tile;
    }
    // Checked once after both passes: neither the cards nor the tiles asked for any haptic.
    EXPECT_TRUE(haptics.asked.empty());
}

TEST_F(DeviceCardTest, InputCardNamesItsBoundOutput) {
    struct Row {
        const char* name;
        ModuleDIn input;
        const char* title;
        const char* state;
    };
    // A bound output takes precedence over the input's own index, so the bound id 1 names Pump.
    // Without a bound output, the state names the output at the input's own index, so 2 gives
    // Output 3. A bound output with an empty name falls back to its number, unlike an output
    // card's own title. When no output matches, only the state word is shown.
    const std::vector<Row> rows = {
        {"bound to output 1 named Pump", in(0, 1, std::nullopt, 1), "Input 1", "On - Pump"},
        {"without o: the output of its own index", in(2, 0, QStringLiteral("Door")), "Door",
         "Off - Output 3"},
        {"an output with an empty name", in(0, 0, std::nullopt, 3), "Input 1", "Off - Output 4"},
        {"no such output", in(5, 1), "Input 6", "On"},
    };
    // Outputs 0 to 3 exist, so input 5 finds none; output 3 has an empty name.
    auto m = fixtureModule({out(0), out(1, 0, QStringLiteral("Pump")), out(2), out(3, 0, QString())});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<DeviceCard> card(DeviceCard::input(m, row.input, true));
        EXPECT_EQ(card->titleLabel()->fullText(), QString::fromUtf8(row.title));
        EXPECT_EQ(card->valueLabel()->fullText(), QString::fromUtf8(row.state));
        // Input cards neither emphasise their state nor centre on wide windows.
        EXPECT_FALSE(card->spec().emphasizeState);
        EXPECT_FALSE(card->spec().centerContentOnWide);
    }
}

TEST_F(DeviceCardTest, TileLabelAndStateWord) {
    auto m = fixtureModule({out(2, 0, QString()), out(3, 1, QStringLiteral("Pump"))});
    RedesignedOutputTile off(m, (*m->douts)[0]);
    // The object name joins out, the module mid and the output id: M1 and 2 give out-M1-2.
    EXPECT_EQ(off.objectName(), QStringLiteral("out-M1-2"));
    EXPECT_EQ(off.displayLabel(), QStringLiteral("Output 3"));
    EXPECT_EQ(off.shownStateWord(), QStringLiteral("off"));
    // The accessible name is the display label, a comma, then the capitalised state word. The
    // empty name falls back to Output 3 here.
    EXPECT_EQ(off.accessibleName(), QStringLiteral("Output 3, Off"));
    RedesignedOutputTile on(m, (*m->douts)[1]);
    EXPECT_EQ(on.shownStateWord(), QStringLiteral("on"));
    EXPECT_EQ(on.accessibleName(), QStringLiteral("Pump, On"));
    // The tile follows the output handed to it after a rebuild.
    on.setOutput(m, out(3, 0, QStringLiteral("Pump")));
    EXPECT_EQ(on.accessibleName(), QStringLiteral("Pump, Off"));
}

TEST_F(DeviceCardTest, TilePressScalesWithTheMouseButton) {
    auto m = fixtureModule({out(0)});
    RedesignedOutputTile tile(m, (*m->douts)[0], window.get());
    tile.resize(200, 64);
    tile.show();
    // Pressed at (20, 20), inside the 200 by 64 tile. The scale animates toward 0.97 rather than
    // jumping there, hence the wait.
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(tile.isPressed());
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(tile.scale(), 0.97); })) << tile.scale();
    // Leaving the tile with the button down cancels the press.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(tile.isPressed());
    // Once the press is cancelled, the scale animates back to its resting 1.0.
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(tile.scale(), 1.0); })) << tile.scale();
}

TEST_F(DeviceCardTest, GroupMembersByKind) {
    // Output 0 is Pump and on, output 1 is hidden, output 2 is locked, and there is one input,
    // Door; sensor 7 comes from fixtureModule.
    auto m = fixtureModule(
        {out(0, 1, QStringLiteral("Pump")), out(1, 0, std::nullopt, 1), out(2, 0, std::nullopt, 0, 1)},
        {in(0, 1, QStringLiteral("Door"))});
    struct Row {
        const char* name;
        int64_t kind;
        int64_t id;
        std::optional<int64_t> i2;
        QSize size;  // at 1000 px: three columns of (1000 - 16 - 16) / 3
        std::optional<QString> title;
        std::optional<QString> text;
    };
    // 1000 - 16 - 16 = 968, and 968 / 3 = 322 in integer division, so every box that keeps a place
    // is 322 by 86.
    const QSize sized((1000 - 16 - 2 * 8) / 3, 86);
    // Kind 1 picks output i and kind 2 picks input i; kinds 3 and 4 pick value i2 of sensor i.
    // Hidden or missing outputs collapse to 0 by 0, while a missing input or sensor value keeps an
    // empty slot. Kind 4 with no sensor 8, and any unknown kind, show a label naming the id and
    // then the kind.
    const std::vector<Row> rows = {
        {"an output", 1, 0, std::nullopt, sized, QStringLiteral("Pump"), std::nullopt},
        {"a hidden output takes no place", 1, 1, std::nullopt, QSize(0, 0), std::nullopt, std::nullopt},
        {"a missing output takes no place", 1, 9, std::nullopt, QSize(0, 0), std::nullopt, std::nullopt},
        {"a locked output shows as a locked card", 1, 2, std::nullopt, sized, QStringLiteral("Output 3"),
         std::nullopt},
        {"an input", 2, 0, std::nullopt, sized, QStringLiteral("Door"), std::nullopt},
        {"a missing input leaves an empty place", 2, 4, std::nullopt, sized, std::nullopt, std::nullopt},
        {"a sensor value", 3, 7, 0, sized, QStringLiteral("Temperature"), std::nullopt},
        {"a missing sensor value leaves an empty place", 3, 7, 5, sized, std::nullopt, std::nullopt},
        {"kind 4 with a value", 4, 7, 1, sized, QStringLiteral("Humidity"), std::nullopt},
        {"kind 4 without a value", 4, 8, 0, sized, std::nullopt, QStringLiteral("Not implemented 8 4")},
        {"an unknown kind", 9, 3, std::nullopt, sized, std::nullopt, QStringLiteral("Not implemented 3 9")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GroupItemM item;
        item.t = row.kind;
        item.i = row.id;
        item.i2 = row.i2;
        std::unique_ptr<QWidget> box(DeviceCard::from_groupitem(item, m, 1000));
        // Minimum and maximum are both pinned to the size, so a layout cannot stretch or shrink
        // the box.
        EXPECT_EQ(box->minimumSize(), row.size);
        EXPECT_EQ(box->maximumSize(), row.size);
        auto* card = box->findChild<DeviceCard*>();
        // Wrapped in optional so that a box without a card compares equal to an expected nullopt.
        EXPECT_EQ(card ? std::optional(card->titleLabel()->fullText()) : std::nullopt, row.title);
        // Cards inside a group take no gestures, whatever their output allows.
        if (card) EXPECT_FALSE(card->spec().enableGestures);
        auto* text = box->findChild<QLabel*>(QStringLiteral("group-item-not-implemented"));
        EXPECT_EQ(text ? std::optional(text->text()) : std::nullopt, row.text);
    }
    // The sensor value card: its kind, its value and its unit.
    GroupItemM temp;
    temp.t = 3;
    temp.i = 7;
    temp.i2 = 0;
    std::unique_ptr<QWidget> box(DeviceCard::from_groupitem(temp, m, 1000));
    // Value 0 of sensor 7 is the 21.5 temperature, with the unit appended without a space.
    EXPECT_EQ(box->findChild<DeviceCard*>()->valueLabel()->fullText(), QStringLiteral("21.5°"));
}

TEST_F(DeviceCardTest, GroupColumnsFollowTheWindowWidth) {
    // Two columns below 900, three from 900, four from 1200. At 900 the box width is (900 - 16 - 2
    // * 8) / 3 = 289, and at 1200 it is (1200 - 16 - 3 * 8) / 4 = 290.
    const std::vector<std::pair<int, int>> rows = {{600, 2},  {899, 2},  {900, 3},
                                                   {1199, 3}, {1200, 4}, {1600, 4}};
    for (const auto& [width, columns] : rows) {
        EXPECT_EQ(DeviceCard::groupColumns(width), columns) << width;
        GroupItemM item;
        item.t = 2;
        item.i = 0;
        std::unique_ptr<QWidget> box(DeviceCard::from_groupitem(item, fixtureModule({}, {in(0)}), width));
        EXPECT_EQ(box->width(), (width - 16 - (columns - 1) * 8) / columns) << width;
    }
}

TEST_F(DeviceCardTest, CentredLayoutNeedsAWideWindowAndRoom) {
    struct Row {
        int windowWidth;
        int cardWidth;
        bool output;
        bool centred;
    };
    // An output card centres only when the window is at least 720 wide and the card at least 340;
    // at 719 or 339 it falls back to the list-tile layout. An input card stays in the list-tile
    // layout even at 1200 and 600.
    const std::vector<Row> rows = {
        {720, 400, true, true},  {719, 400, true, false},   {720, 340, true, true},
        {720, 339, true, false}, {1200, 600, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.windowWidth) + " " + std::to_string(row.cardWidth));
        window->resize(row.windowWidth, 600);
        auto m = fixtureModule({out(0)}, {in(0)});
        std::unique_ptr<DeviceCard> card(row.output
                                             ? DeviceCard::output(m, (*m->douts)[0], 0, true, window.get())
                                             : DeviceCard::input(m, m->dins[0], true, window.get()));
        card->setGeometry(0, 0, row.cardWidth, 90);
        card->show();
        EXPECT_EQ(card->usesCentredLayout(), row.centred);
        // The named child is how each layout is recognised inside the card.
        const char* key = row.centred ? "device-card-wide-centered-layout" : "device-card-list-tile-layout";
        EXPECT_NE(card->findChild<QWidget*>(QString::fromLatin1(key)), nullptr);
    }
}

TEST_F(DeviceCardTest, SensorCardShowsItsKindAndValue) {
    auto m = fixtureModule({});
    // Index 1 of sensor 7 is the humidity value that has no reading.
    const auto value = m->getSensorById(7, 1).value();
    std::unique_ptr<DeviceCard> card(DeviceCard::sensor(value));
    EXPECT_EQ(card->titleLabel()->fullText(), QStringLiteral("Humidity"));
    // A value with no reading shows a dash.
    EXPECT_EQ(card->valueLabel()->fullText(), QStringLiteral("—"));
    EXPECT_TRUE(card->spec().on);
    // Sensor cards count as on but have no tap action.
    EXPECT_FALSE(card->spec().onTap);
    // Only a value is set and no type is given, so the title falls back to Unknown.
    SensorValueVM untyped;
    untyped.value = 3;
    std::unique_ptr<DeviceCard> unknown(DeviceCard::sensor(untyped));
    EXPECT_EQ(unknown->titleLabel()->fullText(), QStringLiteral("Unknown"));
}

TEST_F(DeviceCardTest, ANewSpecMovesTheEmphasisAndSwapsTheIcon) {
    auto m = fixtureModule({out(0)});
    std::unique_ptr<DeviceCard> card(DeviceCard::output(m, (*m->douts)[0], 0, true, window.get()));
    card->resize(300, 90);
    card->show();
    EXPECT_EQ(card->emphasis(), 0.0);
    EXPECT_TRUE(card->showsSecondIcon());
    // The list was rebuilt with the output on.
    card->setSpec(DeviceCard::outputSpec(m, out(0, 1), 0, true));
    // The icon and the value text switch at once, while the emphasis starts below 1.0 and animates
    // up to it.
    EXPECT_FALSE(card->showsSecondIcon());
    EXPECT_EQ(card->valueLabel()->fullText(), QStringLiteral("On"));
    EXPECT_LT(card->emphasis(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(card->emphasis(), 1.0); })) << card->emphasis();
}

}  // namespace
