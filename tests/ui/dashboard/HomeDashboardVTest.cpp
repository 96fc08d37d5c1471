#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "DashboardFixture.h"
#include "dashboard/DashboardSheets.h"
#include "dashboard/DashboardTiles.h"
#include "dashboard/HomeDashboardV.h"
#include "devices/WDeviceNotFound.h"
#include "dialogs/AppDialog.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

using namespace dashboard_test;

DashboardItemRef ref(const char* type, const char* mid, std::optional<int64_t> id = std::nullopt) {
    return DashboardItemRef{QString::fromLatin1(type), QString::fromLatin1(mid), id, std::nullopt};
}

QStringList keys(const QList<DashboardItemRef>& refs) {
    QStringList out;
    for (const auto& r : refs) out << r.key();
    return out;
}

QStringList menuEntries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->data().toString();
    return out;
}

// A relay board for home control (7 visible outputs, 3 scenes), an alarm box and a water tank.
ModuleVmList homeModules() {
    auto relay = module(QStringLiteral("R"), QStringLiteral("Lights"));
    std::vector<ModuleDOut> outs;
    for (int i = 0; i < 7; ++i) outs.push_back(out(i, i % 2, QStringLiteral("Lamp %1").arg(i)));
    relay->douts = outs;
    relay->scenes = list<SceneM>({scene(1, QStringLiteral("Dinner")), scene(2), scene(3)});
    auto alarm = module(QStringLiteral("S"), QStringLiteral("Alarm box"));
    for (int i = 0; i < 8; ++i)
        alarm->dins.push_back(in(i, i == 0 ? 1 : 0, QStringLiteral("Zone %1").arg(i)));
    auto tank = module(QStringLiteral("W"), QStringLiteral("Tank"), 5);
    return modules({relay, alarm, tank});
}

class HomeDashboardVTest : public DashboardFixture {
protected:
    HomeDashboardV* showDashboard(HomeDashboardArgs args, int width = 480) {
        window->resize(width, 900);
        args.onRefresh = [this] { ++refreshes; };
        auto* d = new HomeDashboardV(std::move(args), window.get());
        d->setGeometry(0, 0, width, 900);
        d->show();
        settle();
        return d;
    }
    HomeDashboardArgs withModules() {
        HomeDashboardArgs a;
        a.modules = homeModules();
        return a;
    }
    int refreshes = 0;
};

TEST_F(HomeDashboardVTest, StoredLayoutDecidesSectionsAndTheWindowWidthDecidesTheLayout) {
    DashboardPrefs p;
    p.favorites = {ref("output", "R", 0), ref("output", "GONE", 1), ref("scene", "R", 1)};
    p.rooms << DashboardRoom{QStringLiteral("1"), QStringLiteral("Kitchen"), {ref("output", "GONE", 0)}};
    p.hiddenSections = {QStringLiteral("water")};
    storePrefs(p);

    HomeDashboardV* wide = showDashboard(withModules(), HomeDashboardV::kWideFrom);
    ASSERT_FALSE(wide->loading());
    EXPECT_TRUE(wide->isWide());
    // No hub: every module is unreachable, so the alerts section has content.
    EXPECT_EQ(wide->shownSections(),
              (QStringList{"alerts", "favorites", "rooms", "security", "controls", "allModules"}));
    EXPECT_EQ(wide->tilesIn(QStringLiteral("favorites")).size(), 2);  // the gone reference is skipped
    EXPECT_EQ(wide->tilesIn(QStringLiteral("controls")).size(), 6 + 3);
    ASSERT_TRUE(wide->header());
    EXPECT_NE(wide->header()->addButton(), nullptr);
    EXPECT_EQ(menuEntries(wide->header()->menu()), (QStringList{"sections"}));
    EXPECT_NE(wide->section(QStringLiteral("favorites"))->action(), nullptr);
    EXPECT_NE(wide->section(QStringLiteral("rooms"))->action(), nullptr);
    const auto hints = wide->section(QStringLiteral("rooms"))->findChildren<DashboardHintCard*>();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints[0]->title(), QStringLiteral("Room is empty"));
    EXPECT_FALSE(hints[0]->hasTap());
    EXPECT_EQ(wide->prefs().favorites.size(), 3);  // unresolved references stay stored
    delete wide;

    HomeDashboardV* narrow = showDashboard(withModules(), HomeDashboardV::kWideFrom - 1);
    EXPECT_FALSE(narrow->isWide());
    EXPECT_EQ(narrow->tilesIn(QStringLiteral("controls")).size(), 4 + 2);
    EXPECT_EQ(narrow->header()->addButton(), nullptr);
    EXPECT_EQ(menuEntries(narrow->header()->menu()), (QStringList{"add", "sections"}));
    EXPECT_EQ(narrow->section(QStringLiteral("favorites"))->action(), nullptr);

    // Widening the window builds the wide layout.
    window->resize(900, 900);
    narrow->resize(900, 900);
    settle();
    EXPECT_TRUE(narrow->isWide());
    EXPECT_EQ(narrow->tilesIn(QStringLiteral("controls")).size(), 6 + 3);
}

TEST_F(HomeDashboardVTest, WithoutModulesOnlyTheNoDeviceCardOrTheTopCardsAndHints) {
    HomeDashboardV* empty = showDashboard({});
    EXPECT_EQ(empty->header(), nullptr);
    EXPECT_EQ(empty->findChildren<WDeviceNotFound*>().size(), 1);
    EXPECT_TRUE(empty->shownSections().isEmpty());
    delete empty;

    DashboardPrefs p;
    p.rooms << DashboardRoom{QStringLiteral("1"), QStringLiteral("Kitchen"), {ref("output", "R", 0)}};
    storePrefs(p);
    auto* card = new QLabel(QStringLiteral("New device"));
    HomeDashboardArgs args;
    args.topCards = {card};
    HomeDashboardV* d = showDashboard(args);
    ASSERT_NE(d->header(), nullptr);
    EXPECT_TRUE(d->findChildren<WDeviceNotFound*>().isEmpty());
    EXPECT_TRUE(d->isAncestorOf(card));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(d->shownSections(), (QStringList{"favorites", "rooms", "allModules"}));
    QStringList hints;
    for (DashboardHintCard* h : d->findChildren<DashboardHintCard*>()) hints << h->title();
    hints.sort();
    EXPECT_EQ(hints, (QStringList{"No favorites yet", "No modules are visible", "Room is empty"}));
}

TEST_F(HomeDashboardVTest, TheHomePagesWidgetsSurviveEveryRebuild) {
    QPointer<QLabel> first = new QLabel(QStringLiteral("Section R"));
    QPointer<QLabel> second = new QLabel(QStringLiteral("Section S"));
    HomeDashboardArgs args = withModules();
    args.moduleSections = {first, second};
    HomeDashboardV* d = showDashboard(args);
    QAbstractButton* toggle = d->classicToggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(first->isVisible());  // the classic list starts closed
    toggle->click();
    EXPECT_TRUE(first->isVisible());

    HomeDashboardArgs next = withModules();
    next.moduleSections = {second};
    d->setArgs(next);
    settle();
    ASSERT_TRUE(first);  // left out, hidden, not deleted
    EXPECT_FALSE(first->isVisible());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());  // the list stays open across builds
    EXPECT_TRUE(d->classicToggle()->isChecked());
    d->rebuild();
    settle();
    EXPECT_TRUE(second && second->isVisible());
    delete first;
}

TEST_F(HomeDashboardVTest, TheItemMenuOfAFavouriteRemovesItAndAsksTheHomePageToRebuild) {
    DashboardPrefs p;
    p.favorites = {ref("output", "R", 0), ref("scene", "R", 1)};
    storePrefs(p);
    HomeDashboardV* d = showDashboard(withModules());
    const auto tiles = d->tilesIn(QStringLiteral("favorites"));
    ASSERT_EQ(tiles.size(), 2);
    QTest::mousePress(tiles[0]->card(), Qt::RightButton);
    settle();
    auto* menu = top<DashboardItemMenuSheet>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->rowFor(DashboardItemMenuSheet::Choice::removeFromRoom), nullptr);
    ASSERT_NE(menu->rowFor(DashboardItemMenuSheet::Choice::toggleFavorite), nullptr);
    EXPECT_EQ(menu->rowFor(DashboardItemMenuSheet::Choice::toggleFavorite)->accessibleName(),
              QStringLiteral("Remove from favorites"));
    menu->rowFor(DashboardItemMenuSheet::Choice::toggleFavorite)->click();
    settle();
    EXPECT_EQ(keys(storedPrefs().favorites), (QStringList{"scene|R|1|"}));
    EXPECT_EQ(keys(d->prefs().favorites), (QStringList{"scene|R|1|"}));
    EXPECT_EQ(d->tilesIn(QStringLiteral("favorites")).size(), 1);
    EXPECT_EQ(refreshes, 1);

    // A reference that no longer resolves opens no menu.
    spawn(d->showItemMenu(ref("output", "GONE", 0)));
    settle();
    EXPECT_EQ(OverlayDialog::top(), nullptr);
}

TEST_F(HomeDashboardVTest, RoomsAreNamedTrimmedIgnoredWhenBlankAndDeletedOnlyWhenConfirmed) {
    HomeDashboardV* d = showDashboard(withModules());
    auto nameRoom = [&](const QString& text) {
        spawn(d->addRoom());
        settle();
        auto* dialog = top<DashboardRoomNameDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(text);
        dialog->saveButton()->click();
        settle();
    };
    nameRoom(QStringLiteral("  Kitchen  "));
    nameRoom(QStringLiteral("   "));
    DashboardPrefs stored = storedPrefs();
    ASSERT_EQ(stored.rooms.size(), 1);
    EXPECT_EQ(stored.rooms[0].name, QStringLiteral("Kitchen"));
    EXPECT_TRUE(d->shownSections().contains(QStringLiteral("rooms")));

    // Adding an item from the picker, then deleting the room after a refusal and a confirmation.
    spawn(d->pickRoomForItem(ref("output", "R", 2)));
    settle();
    auto* picker = top<DashboardRoomPickerSheet>();
    ASSERT_NE(picker, nullptr);
    picker->rowFor(stored.rooms[0].id)->click();
    settle();
    EXPECT_EQ(keys(storedPrefs().rooms[0].items), (QStringList{"output|R|2|"}));

    for (bool confirm : {false, true}) {
        spawn(d->deleteRoom(storedPrefs().rooms[0]));
        settle();
        auto* ask = top<AppDialog>();
        ASSERT_NE(ask, nullptr);
        (confirm ? ask->confirmButton() : ask->cancelButton())->click();
        settle();
        EXPECT_EQ(storedPrefs().rooms.size(), confirm ? 0 : 1);
    }
    EXPECT_FALSE(d->shownSections().contains(QStringLiteral("rooms")));

    // With no rooms, "Add to room" asks for a room first; cancelling it opens no picker.
    spawn(d->pickRoomForItem(ref("output", "R", 2)));
    settle();
    auto* dialog = top<DashboardRoomNameDialog>();
    ASSERT_NE(dialog, nullptr);
    pressEscape();
    settle();
    EXPECT_EQ(OverlayDialog::top(), nullptr);
    EXPECT_TRUE(storedPrefs().rooms.isEmpty());
}

TEST_F(HomeDashboardVTest, TheSectionManagerStoresEveryChangeAtOnceByMouseAndKeyboard) {
    HomeDashboardV* d = showDashboard(withModules());
    spawn(d->showSectionsSheet());
    settle();
    auto* sheet = top<DashboardSectionsSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->upFor(QStringLiteral("alerts"))->isEnabled());
    EXPECT_TRUE(sheet->downFor(QStringLiteral("alerts"))->isEnabled());
    EXPECT_FALSE(sheet->downFor(QStringLiteral("allModules"))->isEnabled());

    sheet->upFor(QStringLiteral("rooms"))->click();
    settle();
    EXPECT_EQ(storedPrefs().sectionOrder.mid(0, 3), (QStringList{"alerts", "rooms", "favorites"}));
    // The moved row keeps the focus: the space bar moves it again.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, sheet->upFor(QStringLiteral("rooms")));
    QTest::keyClick(focused, Qt::Key_Space);
    settle();
    EXPECT_EQ(storedPrefs().sectionOrder.mid(0, 3), (QStringList{"rooms", "alerts", "favorites"}));
    EXPECT_FALSE(sheet->upFor(QStringLiteral("rooms"))->isEnabled());

    EXPECT_TRUE(d->shownSections().contains(QStringLiteral("alerts")));
    sheet->checkFor(QStringLiteral("alerts"))->click();
    settle();
    EXPECT_EQ(storedPrefs().hiddenSections, (QStringList{"alerts"}));
    EXPECT_FALSE(d->shownSections().contains(QStringLiteral("alerts")));
    sheet->checkFor(QStringLiteral("alerts"))->click();
    settle();
    EXPECT_TRUE(storedPrefs().hiddenSections.isEmpty());
    EXPECT_TRUE(d->shownSections().contains(QStringLiteral("alerts")));
    EXPECT_EQ(refreshes, 4);
}

TEST_F(HomeDashboardVTest, TheAddSheetTogglesFavouritesInPlaceAndEachEditKeepsWhatWasStoredMeanwhile) {
    HomeDashboardV* d = showDashboard(withModules());
    // Another window stores a favourite after this dashboard loaded.
    DashboardPrefs meanwhile;
    meanwhile.favorites << ref("module", "W");
    storePrefs(meanwhile);

    spawn(d->showAddItemSheet());
    settle();
    auto* sheet = top<DashboardAddItemSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowCount(), Dashboard::availableRefs(homeModules()).size());
    GlyphButton* star = sheet->starFor(ref("output", "R", 3));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->toolTip(), QStringLiteral("Add favorite"));
    star->click();
    settle();
    EXPECT_EQ(top<DashboardAddItemSheet>(), sheet);  // still open
    EXPECT_EQ(star->glyph(), QStringLiteral("star"));
    EXPECT_EQ(star->toolTip(), QStringLiteral("Remove favorite"));
    EXPECT_EQ(keys(storedPrefs().favorites), (QStringList{"module|W||", "output|R|3|"}));
    EXPECT_EQ(keys(d->prefs().favorites), (QStringList{"module|W||", "output|R|3|"}));

    // "Add room" closes the sheet and asks for the room's name.
    sheet->addRoomRow()->click();
    settle();
    EXPECT_EQ(top<DashboardAddItemSheet>(), nullptr);
    ASSERT_NE(top<DashboardRoomNameDialog>(), nullptr);
    pressEscape();
    settle();
}

}  // namespace
