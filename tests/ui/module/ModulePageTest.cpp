/*
 * Opens the module page for the fake module "M1" through the screen stack and checks how it is
 * built and how it follows the list. Each test publishes records and opens the page at a chosen
 * width. It then changes the stored data and calls republish, which rebuilds the list and fires
 * the refresh. The page either updates the widgets it has, rebuilds when its shape changes, or
 * leaves when its module is gone. WidgetIdentity and QPointer catch widgets that were replaced or
 * deleted, and screens of other areas are recorded in opened rather than shown.
 */
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "cards/DeviceCard.h"
#include "dialogs/HandlerPromptsUi.h"
#include "module/DeviceCard3.h"
#include "module/SlotWrap.h"
#include "module/WSS_ON_OFF.h"
#include "module/WSceneCard.h"
#include "ui/OwnStyleSheets.h"
#include "ui/WidgetIdentity.h"
#include "ui/module/ModulePageFixture.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/UnreadableItemsRow.h"

namespace module_test {
namespace {

// Output 2 is hidden (hd 1) and output 3 has no name, so grids built from these leave out one of
// the four outputs.
const Json kOutputs = Json::array({Json{{"i", 0}, {"n", "Pump"}}, Json{{"i", 1}, {"n", "Valve"}},
                                   Json{{"i", 2}, {"n", "Lamp"}, {"hd", 1}}, Json{{"i", 3}}});
// One sensor, 7, with values of types 2 and 3; its state below gives them 21.5 and 40.
const Json kSensors = Json::array(
    {Json{{"i", 7}, {"n", "Greenhouse"}, {"values", Json::array({Json{{"t", 2}}, Json{{"t", 3}}})}}});
const Json kSensorState = Json::array({Json{{"i", 7}, {"s", 1}, {"values", Json::array({21.5, 40})}}});

class ModulePageTest : public ModulePageFixture {};

TEST_F(ModulePageTest, OpensFromTheModuleTapAndLeavesWhenTheModuleIsGone) {
    publish(Json::object(), Json{{"douts", 1}}, {{"douts", kOutputs}});
    HandlerPromptsUi::install();
    bool done = false;
    // The task is still running while the page is shown; done turns true once it returns.
    auto tap = [&]() -> QCoro::Task<void> {
        co_await Handlers::onModuleTap(list->findByMid(QStringLiteral("M1")));
        done = true;
    };
    // spawn starts the task without waiting for it, so the test can look at the page while the
    // task runs.
    spawn(tap());
    settle();
    auto* page = qobject_cast<ModuleDetailsV2*>(nav->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->module()->mid, QStringLiteral("M1"));
    EXPECT_FALSE(done);

    // Removed elsewhere: the next refresh returns the app to its first route.
    runTask(hub->setShow(QStringLiteral("M1"), false));
    republish();
    // Depth 1 is the first route: the page was popped.
    EXPECT_EQ(nav->depth(), 1);
    // The tap handler returns after the page has left.
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(ModulePageTest, APacketForAnotherModuleLeavesEveryWidgetOfThePage) {
    publish(Json::object(), Json{{"douts", 1}}, {{"douts", kOutputs}});
    ModuleDetailsV2* page = openPage(900);
    ASSERT_NE(page, nullptr);
    // Snapshots every widget under the page; same() later reports whether all are still the same
    // objects.
    const WidgetIdentity before(page);
    // More than ten widgets, so the identity check covers a real page.
    ASSERT_GT(before.size(), 10);

    // Another module comes and then changes: the page keeps every widget it has.
    putOtherModule("M2", Json{{"douts", 0}});
    republish();
    putOtherModule("M2", Json{{"douts", 1}});
    republish();
    EXPECT_TRUE(before.same());

    // Its own module changes: the page shows the new state.
    const auto valveOn = [page] {
        for (DeviceCard* card : page->findChildren<DeviceCard*>())
            if (card->spec().title == QStringLiteral("Valve")) return card->spec().on;
        return false;
    };
    EXPECT_FALSE(valveOn());
    // douts 2 sets bit 1: Valve on, and Pump (bit 0) off.
    putState(Json{{"douts", 2}});
    republish();
    // The page now holds the rebuilt model from the list.
    EXPECT_EQ(page->module(), list->findByMid(QStringLiteral("M1")));
    EXPECT_TRUE(valveOn());
}

TEST_F(ModulePageTest, APacketForItsOwnModuleShowsTheNewValuesInTheWidgetsItHas) {
    // Scene 4 sets output 0 to 1. In these tests it is inactive at douts 0 and active at douts 1
    // or 3.
    const Json scenes =
        Json::array({Json{{"i", 4}, {"n", "Evening"}, {"o", Json::array({Json{{"i", 0}, {"v", 1}}})}}});
    // Security on (cf 32), so the page has every kind of part: scenes, the arm/disarm panel, a
    // sensor card and output cards.
    publish(Json{{"cf", 32}}, Json{{"douts", 0}, {"sensors", kSensorState}},
            {{"douts", kOutputs}, {"sensors", kSensors}, {"scenes", scenes}});
    ModuleDetailsV2* page = openPage(900);
    ASSERT_NE(page, nullptr);
    const auto cardTitled = [page](const QString& title) -> DeviceCard* {
        for (DeviceCard* card : page->findChildren<DeviceCard*>())
            if (card->spec().title == title) return card;
        return nullptr;
    };
    // QPointers turn null if their widget is deleted, so the assertion after the refresh shows
    // every part survived.
    QPointer<DeviceCard> pump = cardTitled(QStringLiteral("Pump"));
    QPointer<DeviceCard> valve = cardTitled(QStringLiteral("Valve"));
    ASSERT_TRUE(pump && valve);
    ASSERT_EQ(page->sceneCards().size(), 1u);
    QPointer<WSceneCard> scene = page->sceneCards()[0];
    ASSERT_NE(page->sensorWrap(), nullptr);
    QPointer<DeviceCard3> sensor = qobject_cast<DeviceCard3*>(page->sensorWrap()->slotAt(0));
    ASSERT_TRUE(sensor);
    QPointer<WSS_ON_OFF> panel = page->securitySelector();
    ASSERT_TRUE(panel);
    const QPointer<QWidget> grid = page->outputGrid();
    EXPECT_FALSE(scene->sceneIsActive());
    const auto shows = [](QWidget* w, const QString& part) {
        for (const QString& text : labelTexts(w))
            if (text.contains(part)) return true;
        return false;
    };
    EXPECT_TRUE(shows(sensor, QStringLiteral("21.5")));
    EXPECT_FALSE(shows(sensor, QStringLiteral("23.5")));

    // Pump and valve on, a new temperature, the pump renamed: the same cards show it all.
    putData("douts",
            Json{{"_c", 2},
                 {"items", Json::array({Json{{"i", 0}, {"n", "Main pump"}}, Json{{"i", 1}, {"n", "Valve"}},
                                        Json{{"i", 2}, {"n", "Lamp"}, {"hd", 1}}, Json{{"i", 3}}})}});
    // douts 3 sets bits 0 and 1; the renamed outputs were stored with counter 2.
    putState(Json{{"douts", 3},
                  {"sensors", Json::array({Json{{"i", 7}, {"s", 1}, {"values", Json::array({23.5, 40})}}})}});
    republish();
    EXPECT_EQ(page->module(), list->findByMid(QStringLiteral("M1")));
    ASSERT_TRUE(pump && valve && scene && sensor && panel && grid);
    EXPECT_EQ(pump->spec().title, QStringLiteral("Main pump"));
    EXPECT_EQ(pump->titleLabel()->fullText(), QStringLiteral("Main pump"));
    EXPECT_TRUE(pump->spec().on);
    EXPECT_TRUE(valve->spec().on);
    // Same grid, scene card, sensor card and panel objects as before the refresh.
    EXPECT_EQ(page->outputGrid(), grid.data());
    ASSERT_FALSE(page->sceneCards().empty());
    EXPECT_EQ(page->sceneCards()[0], scene.data());
    EXPECT_TRUE(scene->sceneIsActive());
    EXPECT_EQ(page->sensorWrap()->slotAt(0), sensor.data());
    EXPECT_TRUE(shows(sensor, QStringLiteral("23.5")));
    EXPECT_EQ(page->securitySelector(), panel.data());

    // A new output changes the page's shape: it is built again and shows a card for it.
    putData("douts",
            Json{{"_c", 3},
                 {"items", Json::array({Json{{"i", 0}, {"n", "Main pump"}}, Json{{"i", 1}, {"n", "Valve"}},
                                        Json{{"i", 2}, {"n", "Lamp"}, {"hd", 1}}, Json{{"i", 3}},
                                        Json{{"i", 4}, {"n", "Heater"}}})}});
    // Counter 3 adds a fifth output; the grid has four slots because hidden output 2 stays out.
    republish();
    EXPECT_NE(cardTitled(QStringLiteral("Heater")), nullptr);
    EXPECT_EQ(page->outputGrid()->slotCount(), 4);
}

// Outputs, inputs and sensors this app cannot read are counted in one quiet row under the items, as
// the list screens count theirs; an output that still names its number shows by it and is not
// counted. The row follows the module.
TEST_F(ModulePageTest, AQuietRowCountsTheItemsThePageCannotShow) {
    // Two object entries and one entry that is not an object; output 1 has a number as its name.
    const Json outputs =
        Json::array({Json{{"i", 0}, {"n", "Pump"}}, Json("not an output"), Json{{"i", 1}, {"n", 7}}});
    // An input that is a bare number and a sensor entry that is an array make three unreadable
    // items with the bad output.
    const Json inputs = Json::array({Json{{"i", 0}, {"n", "Door"}}, Json(5)});
    const Json sensors = Json::array({kSensors[0], Json::array({1})});
    publish(Json::object(), Json{{"sensors", kSensorState}},
            {{"douts", outputs}, {"dins", inputs}, {"sensors", sensors}});
    ModuleDetailsV2* page = openPage(900);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->unreadableRow(), nullptr);
    EXPECT_EQ(page->unreadableRow()->count(), 3);
    EXPECT_TRUE(page->unreadableRow()->isVisible());
    EXPECT_EQ(page->unreadableRow()->text(), QStringLiteral("3 items this app can't show"));
    // The numbered output shows by its number.
    ASSERT_NE(page->outputGrid(), nullptr);
    // Pump and output 1; the unreadable entry takes no slot.
    EXPECT_EQ(page->outputGrid()->slotCount(), 2);

    // The module's lists become readable: the row goes.
    putData("douts", Json{{"_c", 2}, {"items", Json::array({Json{{"i", 0}, {"n", "Pump"}}})}});
    putData("dins", Json{{"_c", 2}, {"items", Json::array({Json{{"i", 0}, {"n", "Door"}}})}});
    putData("sensors", Json{{"_c", 2}, {"items", kSensors}});
    republish();
    // The row stays on the page with a zero count and is hidden.
    ASSERT_NE(page->unreadableRow(), nullptr);
    EXPECT_EQ(page->unreadableRow()->count(), 0);
    EXPECT_FALSE(page->unreadableRow()->isVisible());
}

// Two widgets sit above the first route, then a mid not in the list drops the stack straight back
// to depth 1 without a refresh.
TEST_F(ModulePageTest, AModuleNotInTheListReturnsToTheFirstRouteAtOnce) {
    publish(Json::object(), Json::object());
    nav->push(new QWidget);
    nav->push(new QWidget);
    openScreen(QStringLiteral("ModuleDetailsV2"),
               ScreenArgs{QStringLiteral("X"), {{QStringLiteral("mid"), QStringLiteral("NOPE")}}});
    settle();
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(ModulePageTest, ActionBarsFollowTheWidthAndTheScheduleCapability) {
    struct Case {
        int width;
        Json config;
        bool phone;
        std::vector<QString> labels;
    };
    const std::vector<QString> three{QStringLiteral("Settings"), QStringLiteral("History"),
                                     QStringLiteral("If-Then")};
    std::vector<QString> four = three;
    four.push_back(QStringLiteral("Schedules"));
    // The bottom bar gives way to the wide bar between 719 and 720 px. Schedules appears with cf 4
    // or sc 1, but not with an empty config.
    const Case cases[] = {
        {480, Json::object(), true, three},
        {719, Json{{"cf", 4}}, true, four},
        {720, Json{{"sc", 1}}, false, four},
        {1280, Json::object(), false, three},
    };
    for (const Case& c : cases) {
        // Each case republishes its config and opens a fresh page; the pop at the end of the loop
        // closes it.
        publish(c.config, Json::object(), {{"douts", kOutputs}});
        ModuleDetailsV2* page = openPage(c.width);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->actionLabels(), c.labels) << c.width;
        // The bottom bar exists in every case and is visible only in the phone layout; the wide
        // bar exists only outside it.
        EXPECT_EQ(page->bottomActions()->isVisible(), c.phone) << c.width;
        EXPECT_EQ(page->bottomActions()->objectName(), QStringLiteral("module-detail-bottom-actions"));
        if (c.phone) {
            EXPECT_EQ(page->wideActions(), nullptr);
        } else {
            ASSERT_NE(page->wideActions(), nullptr);
            EXPECT_EQ(page->wideActions()->objectName(), QStringLiteral("module-detail-wide-actions"));
            EXPECT_TRUE(page->wideActions()->isVisible());
        }
        nav->pop();
        settle();
    }
}

TEST_F(ModulePageTest, ActionsOpenTheirScreensWithTheModule) {
    // cf 4 adds Schedules, so the wide bar has four buttons.
    publish(Json{{"cf", 4}}, Json::object(), {{"douts", kOutputs}});
    ModuleDetailsV2* page = openPage(1000);
    ASSERT_NE(page, nullptr);
    const auto buttons = page->wideActions()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 4);
    // Buttons are clicked in findChildren order, which is the order the names below expect.
    for (QAbstractButton* b : buttons) click(b);
    ASSERT_EQ(opened.size(), 4u);
    const char* names[] = {"ModuleSettingsV", "EventsV", "IFTTHomeV", "SchedHomeV"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(opened[i].name, QString::fromLatin1(names[i]));
        EXPECT_EQ(opened[i].args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M1"));
    }
}

TEST_F(ModulePageTest, ScenesRunOnAClickAndLayOutByWidth) {
    module->script.handlers["scenes.run"] = [](const Json&) { return Json{{"ok", 1}}; };
    // Scene 4 sets output 0 to 1, which douts 1 already has, so it shows active; scene 7 has no
    // name and no outputs.
    const Json scenes =
        Json::array({Json{{"i", 4}, {"n", "Evening"}, {"o", Json::array({Json{{"i", 0}, {"v", 1}}})}},
                     Json{{"i", 7}, {"o", Json::array()}}});
    publish(Json::object(), Json{{"douts", 1}}, {{"douts", kOutputs}, {"scenes", scenes}});

    ModuleDetailsV2* narrow = openPage(480);
    ASSERT_NE(narrow, nullptr);
    EXPECT_TRUE(narrow->scenesInRow());
    ASSERT_EQ(narrow->sceneCards().size(), 2u);
    EXPECT_TRUE(narrow->sceneCards()[0]->sceneIsActive());
    EXPECT_EQ(narrow->sceneCards()[1]->title(), QStringLiteral("Scene 7"));
    // In the narrow layout a scene card is 224 x 90.
    EXPECT_EQ(narrow->sceneCards()[0]->size(), QSize(224, 90));
    // The divider and the bottom bar carry no style sheet of their own.
    EXPECT_EQ(ownStyleSheets(narrow->findChild<QWidget*>(QStringLiteral("module-detail-scene-divider"))),
              QStringList());
    EXPECT_EQ(ownStyleSheets(narrow->findChild<QWidget*>(QStringLiteral("module-detail-bottom-actions"))),
              QStringList());
    // The mouse wheel scrolls the row sideways.
    auto* row = narrow->findChild<QScrollArea*>(QStringLiteral("module-detail-scene-row"));
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->horizontalScrollBar()->maximum(), 0);
    const int before = row->horizontalScrollBar()->value();
    // A vertical wheel step (-120 on y) sent to the row's viewport moves its horizontal bar.
    QWheelEvent wheel(QPointF(10, 10), row->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row->viewport(), &wheel);
    EXPECT_NE(row->horizontalScrollBar()->value(), before);
    // The card is scrolled into view before the click, which aims at the card's centre.
    narrow->scrollArea()->ensureWidgetVisible(narrow->sceneCards()[0]);
    settle();
    click(narrow->sceneCards()[0]->findChild<AppCard*>());
    ASSERT_TRUE(waitUntil([&] { return notices.texts().contains(QStringLiteral("Executed")); }));
    ASSERT_EQ(received("scenes.run").size(), 1u);
    // The run request carries only the scene id.
    EXPECT_EQ(lastParams("scenes.run"), (Json{{"i", 4}}));
    nav->pop();
    settle();

    // At 1000 px the scenes are not in a row, and clicking the scenes title opens ScenesV.
    ModuleDetailsV2* wide = openPage(1000);
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(wide->scenesInRow());
    click(wide->scenesTitle());
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().name, QStringLiteral("ScenesV"));
}

TEST_F(ModulePageTest, NoScenesGiveNoTitleAndNoDivider) {
    publish(Json::object(), Json::object(), {{"douts", kOutputs}});
    ModuleDetailsV2* page = openPage(480);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->scenesTitle(), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("module-detail-scene-divider")), nullptr);
    EXPECT_FALSE(labelTexts(page).contains(QStringLiteral("Scenes")));
}

TEST_F(ModulePageTest, GroupsAndTheGroupChooser) {
    // Group 1 lists outputs 0, 2, 9 and 1 and sensor 7 (t 3 with i2 0); group 2 is empty.
    const Json groups =
        Json::array({Json{{"i", 1},
                          {"n", "Irrigation"},
                          {"items", Json::array({Json{{"i", 0}, {"t", 1}}, Json{{"i", 2}, {"t", 1}},
                                                 Json{{"i", 9}, {"t", 1}}, Json{{"i", 1}, {"t", 1}},
                                                 Json{{"i", 7}, {"t", 3}, {"i2", 0}}})}},
                     Json{{"i", 2}, {"n", "Empty"}, {"items", Json::array()}}});
    publish(Json{{"cf", 32}}, Json{{"sensors", kSensorState}},
            {{"douts", kOutputs}, {"groups", groups}, {"sensors", kSensors}});
    ModuleDetailsV2* page = openPage(480);
    ASSERT_NE(page, nullptr);

    // Every group, no ungrouped block (so no security panel).
    ASSERT_EQ(page->groupWraps().size(), 2u);
    EXPECT_EQ(page->ungroupedBlock(), nullptr);
    EXPECT_EQ(page->securitySelector(), nullptr);
    // The hidden output 2 and the missing output 9 leave blank 86 px slots in place.
    SlotWrap* irrigation = page->groupWraps()[0];
    // Five slots: output 0, blanks for hidden 2 and missing 9, output 1, then sensor 7.
    ASSERT_EQ(irrigation->slotCount(), 5);
    EXPECT_NE(irrigation->slotAt(0), nullptr);
    EXPECT_EQ(irrigation->slotAt(1), nullptr);
    EXPECT_EQ(irrigation->slotAt(2), nullptr);
    ASSERT_NE(irrigation->slotAt(3), nullptr);
    const QRect fourth = irrigation->slotAt(3)->geometry();
    EXPECT_EQ(fourth.top(), 86 + 8);  // second row: the blanks kept their places
    EXPECT_EQ(fourth.height(), 86);
    // With 86 px slots and an 8 px gap, tops of 94 and 188 fit two slots per row at this width:
    // slot 3 starts row two and slot 4 row three.
    EXPECT_EQ(irrigation->slotAt(4)->geometry().top(), 2 * (86 + 8));

    // "No group": the ungrouped block with the panel and every sensor card.
    QWidget* title = page->groupTitles().front();
    // _tapPos is static, so the value stays set for every later drop-down call in this test.
    ModuleDetailsV2::_tapPos = title->mapToGlobal(QPoint(5, 5));
    spawn(page->_onTapGroupsDropDown());
    settle();
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("No group")));
    settle();
    EXPECT_EQ(page->groupFilter(), ModuleDetailsV2::kNoGroup);
    EXPECT_TRUE(page->groupWraps().empty());
    ASSERT_NE(page->ungroupedBlock(), nullptr);
    EXPECT_NE(page->securitySelector(), nullptr);
    ASSERT_NE(page->sensorWrap(), nullptr);
    EXPECT_EQ(page->sensorWrap()->slotCount(), 1);  // the grouped sensor's card too
    ASSERT_NE(page->outputGrid(), nullptr);
    EXPECT_EQ(page->outputGrid()->slotCount(), 1);  // output 3: visible and in no group
    EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("No group")));

    // "Manage groups" opens the group list and keeps the filter.
    spawn(page->_onTapGroupsDropDown());
    settle();
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Manage groups")));
    settle();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().name, QStringLiteral("GroupsV"));
    EXPECT_EQ(opened.back().args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M1"));
    EXPECT_EQ(page->groupFilter(), ModuleDetailsV2::kNoGroup);

    // One group, then that group gone after a refresh: neither groups nor the ungrouped block.
    spawn(page->_onTapGroupsDropDown());
    settle();
    // Empty is group 2; its wrap exists even though it has no items.
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("Empty")));
    settle();
    ASSERT_EQ(page->groupWraps().size(), 1u);
    putData("groups", Json{{"_c", 2}, {"items", Json::array({groups[0]})}});
    republish();
    // The filter stays at 2 after its group is gone, and the page shows neither a group nor the
    // ungrouped block.
    EXPECT_EQ(page->groupFilter(), 2);
    EXPECT_TRUE(page->groupWraps().empty());
    EXPECT_EQ(page->ungroupedBlock(), nullptr);

    spawn(page->_onTapGroupsDropDown());
    settle();
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("All groups")));
    settle();
    // All groups clears the filter; only one wrap remains because group 2 was removed.
    EXPECT_EQ(page->groupFilter(), std::nullopt);
    EXPECT_EQ(page->groupWraps().size(), 1u);
}

TEST_F(ModulePageTest, WithoutGroupsTheBlockIsTitledAllAndTheGridCountsColumns) {
    publish(Json{{"cf", 32}}, Json{{"sensors", kSensorState}}, {{"douts", kOutputs}, {"sensors", kSensors}});
    ModuleDetailsV2* page = openPage(480);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->ungroupedBlock(), nullptr);
    EXPECT_TRUE(labelTexts(page->ungroupedBlock()).contains(QStringLiteral("All")));
    EXPECT_NE(page->securitySelector(), nullptr);
    SlotWrap* grid = page->outputGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->slotCount(), 3);  // the hidden output is left out
    struct Case {
        int width;
        int columns;
    };
    // 2 columns at 419, 5 from 1050 through 1260, and 6 at 1400 and 2000.
    for (const Case c : {Case{419, 2}, Case{1050, 5}, Case{1260, 5}, Case{1400, 6}, Case{2000, 6}})
        EXPECT_EQ(grid->columnsFor(c.width), c.columns) << c.width;
}

TEST_F(ModulePageTest, SecurityWithoutOutputsOrSensorsShowsNoPanel) {
    // cf 32 with only a hidden output and no sensors.
    publish(Json{{"cf", 32}}, Json::object(), {{"douts", Json::array({Json{{"i", 0}, {"hd", 1}}})}});
    ModuleDetailsV2* page = openPage(480);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ungroupedBlock(), nullptr);
    EXPECT_EQ(page->securitySelector(), nullptr);
}

}  // namespace
}  // namespace module_test
