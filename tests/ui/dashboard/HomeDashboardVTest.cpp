#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "DashboardFixture.h"
#include "cards/OneLineLabel.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardSheets.h"
#include "dashboard/DashboardTiles.h"
#include "dashboard/HomeDashboardV.h"
#include "devices/WDeviceNotFound.h"
#include "dialogs/AppDialog.h"
#include "ui/WidgetIdentity.h"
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

TEST_F(HomeDashboardVTest, APacketForOneModuleChangesOnlyWhatShowsThatModule) {
    useHub();
    for (const char* mid : {"R", "S", "W"}) links.setDirect(QString::fromLatin1(mid), true);
    DashboardPrefs p;
    p.favorites = {ref("output", "R", 0), ref("security", "S")};
    p.rooms << DashboardRoom{QStringLiteral("1"), QStringLiteral("Kitchen"), {ref("output", "R", 1)}};
    p.rooms << DashboardRoom{QStringLiteral("2"), QStringLiteral("Hall"), {ref("security", "S")}};
    storePrefs(p);
    const ModuleVmList before = homeModules();
    QPointer<QLabel> sectionR = new QLabel(QStringLiteral("Section R"));
    QPointer<QLabel> sectionS = new QLabel(QStringLiteral("Section S"));
    HomeDashboardArgs args;
    args.modules = before;
    args.moduleSections = {sectionR, sectionS};
    HomeDashboardV* d = showDashboard(args, HomeDashboardV::kWideFrom);
    d->classicToggle()->click();

    auto roomPanel = [d](const char* id) -> DashboardRoomPanel* {
        for (DashboardRoomPanel* panel :
             d->section(QStringLiteral("rooms"))->findChildren<DashboardRoomPanel*>())
            if (panel->roomId() == QLatin1String(id)) return panel;
        return nullptr;
    };
    const QPointer<DashboardSection> favorites = d->section(QStringLiteral("favorites"));
    const QList<DashboardItemTile*> tiles = d->tilesIn(QStringLiteral("favorites"));
    ASSERT_EQ(tiles.size(), 2);
    const QPointer<DashboardItemTile> lamp = tiles[0];
    const QPointer<DashboardItemTile> alarm = tiles[1];
    EXPECT_EQ(lamp->stateText(), QStringLiteral("Off"));
    const QRect lampPlace = lamp->geometry();
    const QPointer<DashboardRoomPanel> kitchen = roomPanel("1");
    const QPointer<DashboardRoomPanel> hall = roomPanel("2");
    const auto cards = d->section(QStringLiteral("security"))->findChildren<DashboardSecurityCard*>();
    ASSERT_EQ(cards.size(), 1);
    const QPointer<DashboardSecurityCard> alarmCard = cards[0];
    const QList<DashboardItemTile*> controlsBefore = d->tilesIn(QStringLiteral("controls"));
    ASSERT_FALSE(controlsBefore.isEmpty());
    ASSERT_TRUE(kitchen && hall);
    const QPointer<DashboardItemTile> kitchenTile = kitchen->tiles().value(0);
    ASSERT_TRUE(kitchenTile);

    // A packet for R: the home page hands a new object for R (its first output now on) and a new
    // section widget for it; S and W keep their objects.
    auto relay = std::make_shared<ModuleVM>(*before[0]);
    relay->douts->at(0).state = 1;
    QPointer<QLabel> sectionR2 = new QLabel(QStringLiteral("Section R, new"));
    HomeDashboardArgs next;
    next.modules = ModuleVmList{relay, before[1], before[2]};
    next.moduleSections = {sectionR2, sectionS};
    next.onRefresh = [this] { ++refreshes; };
    d->setArgs(next);
    settle();

    // What shows S stays the same widget, in place.
    EXPECT_EQ(d->section(QStringLiteral("favorites")), favorites.data());
    EXPECT_TRUE(alarm);
    EXPECT_TRUE(hall);
    EXPECT_TRUE(alarmCard);
    EXPECT_EQ(d->section(QStringLiteral("security"))->findChildren<DashboardSecurityCard*>(),
              (QList<DashboardSecurityCard*>{alarmCard.data()}));
    EXPECT_EQ(roomPanel("2"), hall.data());
    // A tile that shows R stays and shows the new object's state in its place; so do the room
    // that holds R and its tile.
    ASSERT_TRUE(lamp);
    EXPECT_EQ(roomPanel("1"), kitchen.data());
    const QList<DashboardItemTile*> after = d->tilesIn(QStringLiteral("favorites"));
    ASSERT_EQ(after.size(), 2);
    ASSERT_TRUE(after.contains(alarm.data()));
    DashboardItemTile* fresh = after[0] == alarm.data() ? after[1] : after[0];
    EXPECT_EQ(fresh, lamp.data());
    EXPECT_EQ(fresh->item().module, relay);
    EXPECT_EQ(fresh->stateText(), QStringLiteral("On"));
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->geometry(), lampPlace);
    ASSERT_NE(roomPanel("1"), nullptr);
    ASSERT_EQ(roomPanel("1")->tiles().size(), 1);
    EXPECT_EQ(roomPanel("1")->tiles()[0]->item().module, relay);
    EXPECT_EQ(roomPanel("1")->tiles()[0], kitchenTile.data());
    for (DashboardItemTile* tile : d->tilesIn(QStringLiteral("controls"))) {
        EXPECT_EQ(tile->item().module, relay);
        EXPECT_TRUE(controlsBefore.contains(tile));
    }
    // The home page's new section takes the old one's place; the old one is hidden, not deleted.
    ASSERT_TRUE(sectionR && sectionR2 && sectionS);
    EXPECT_TRUE(sectionR2->isVisible());
    EXPECT_EQ(sectionR2->parentWidget(), sectionS->parentWidget());
    EXPECT_LT(sectionR2->y(), sectionS->y());
    EXPECT_FALSE(sectionR->isVisible());
    EXPECT_EQ(sectionR->parentWidget(), d);

    // A change of shape (W is gone) builds everything again.
    HomeDashboardArgs fewer;
    fewer.modules = ModuleVmList{relay, before[1]};
    fewer.moduleSections = {sectionR2, sectionS};
    d->setArgs(fewer);
    settle();
    EXPECT_FALSE(alarm);
    EXPECT_EQ(d->tilesIn(QStringLiteral("favorites")).size(), 2);
    EXPECT_TRUE(sectionR2->isVisible() && sectionS->isVisible());
    delete sectionR;
}

// The home page hands new objects of a few modules at their places: what shows them follows in place,
// packet after packet, until one changes what the module brings to the dashboard.
TEST_F(HomeDashboardVTest, NewObjectsAtTheirPlacesShowInPlaceUntilOneChangesTheDashboardsShape) {
    HomeDashboardV* d = showDashboard(withModules(), HomeDashboardV::kWideFrom);
    const auto securityCards = [d] {
        return d->section(QStringLiteral("security"))->findChildren<DashboardSecurityCard*>();
    };
    const QList<DashboardItemTile*> controls = d->tilesIn(QStringLiteral("controls"));
    ASSERT_EQ(controls.size(), 6 + 3);
    ASSERT_EQ(securityCards().size(), 1);
    for (const int on : {1, 0}) {
        auto relay = std::make_shared<ModuleVM>(*d->args().modules[0]);
        std::vector<ModuleDOut> outs = *relay->douts;
        outs[0].state = on;
        relay->douts = outs;
        d->replaceModules({{0, relay}});
        settle();
        EXPECT_EQ(d->args().modules[0], relay);
        EXPECT_EQ(d->tilesIn(QStringLiteral("controls")), controls);
        for (DashboardItemTile* tile : controls) EXPECT_EQ(tile->item().module, relay);
        EXPECT_EQ(securityCards().size(), 1);
    }
    // Renamed a siren, R leaves the home controls for the security section.
    auto siren = std::make_shared<ModuleVM>(*d->args().modules[0]);
    siren->name = QStringLiteral("Siren");
    d->replaceModules({{0, siren}});
    settle();
    EXPECT_TRUE(d->tilesIn(QStringLiteral("controls")).isEmpty());
    EXPECT_EQ(securityCards().size(), 2);
}

// Favourite, room and home-control tiles share one shape: a packet for module A leaves every widget
// of B's tiles the same object, and A's tiles keep all their widgets while showing the new values.
TEST_F(HomeDashboardVTest, APacketKeepsEveryWidgetOfEveryTileKind) {
    useHub();
    for (const char* mid : {"A", "B"}) links.setDirect(QString::fromLatin1(mid), true);
    auto relay = [](const char* mid, int state) {
        auto m = module(QString::fromLatin1(mid), QStringLiteral("Relay ") + QLatin1String(mid));
        m->douts = std::vector<ModuleDOut>{out(0, state, QStringLiteral("Lamp")),
                                           out(1, state, QStringLiteral("Fan"))};
        return m;
    };
    const ModuleVmList before = modules({relay("A", 0), relay("B", 0)});
    DashboardPrefs p;
    p.favorites = {ref("output", "A", 0), ref("output", "B", 0)};
    p.rooms << DashboardRoom{
        QStringLiteral("1"), QStringLiteral("Kitchen"), {ref("output", "A", 1), ref("output", "B", 1)}};
    storePrefs(p);
    HomeDashboardArgs args;
    args.modules = before;
    HomeDashboardV* d = showDashboard(args, HomeDashboardV::kWideFrom);

    struct Kind {
        const char* section;
        int64_t output;  // the output of each module the section shows
    };
    const Kind kinds[] = {{"favorites", 0}, {"rooms", 1}, {"controls", 0}};
    auto tileOf = [d](const Kind& k, const char* mid) -> DashboardItemTile* {
        for (DashboardItemTile* t :
             d->section(QString::fromLatin1(k.section))->findChildren<DashboardItemTile*>())
            if (t->item().ref.mid == QLatin1String(mid) && t->item().ref.id == k.output) return t;
        return nullptr;
    };
    struct Seen {
        QPointer<DashboardItemTile> a, b;
        std::unique_ptr<WidgetIdentity> aWidgets, bWidgets;
    };
    std::vector<Seen> seen;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.section);
        Seen s{tileOf(k, "A"), tileOf(k, "B"), nullptr, nullptr};
        ASSERT_TRUE(s.a && s.b);
        EXPECT_EQ(s.a->stateText(), QStringLiteral("Off"));
        s.aWidgets = std::make_unique<WidgetIdentity>(s.a);
        s.bWidgets = std::make_unique<WidgetIdentity>(s.b);
        ASSERT_GT(s.aWidgets->size(), 3);
        seen.push_back(std::move(s));
    }

    // A packet for A turns both its outputs on.
    d->setModules(ModuleVmList{relay("A", 1), before[1]});
    settle();
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(kinds[i].section);
        const Seen& s = seen[i];
        ASSERT_TRUE(s.a && s.b);
        EXPECT_EQ(tileOf(kinds[i], "A"), s.a.data());
        EXPECT_EQ(tileOf(kinds[i], "B"), s.b.data());
        EXPECT_TRUE(s.bWidgets->same());
        EXPECT_TRUE(s.aWidgets->same());
        EXPECT_EQ(s.a->stateText(), QStringLiteral("On"));
        EXPECT_EQ(s.a->findChild<OneLineLabel*>(QStringLiteral("state"))->fullText(), QStringLiteral("On"));
        EXPECT_EQ(s.b->stateText(), QStringLiteral("Off"));
        EXPECT_TRUE(s.a->tapEnabled());
    }

    // A loses its link: its tiles show "Unreachable" with the badge, in their own widgets apart from
    // the badge, which comes once and then only shows and hides.
    links.setDirect(QStringLiteral("A"), false);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(kinds[i].section);
        const Seen& s = seen[i];
        EXPECT_TRUE(s.bWidgets->same());
        EXPECT_EQ(s.a->findChild<OneLineLabel*>(QStringLiteral("state"))->fullText(),
                  QStringLiteral("Unreachable"));
        EXPECT_TRUE(s.a->showsBadge());
        EXPECT_FALSE(s.a->tapEnabled());
    }
    std::vector<std::unique_ptr<WidgetIdentity>> withBadge;
    for (const Seen& s : seen) withBadge.push_back(std::make_unique<WidgetIdentity>(s.a));
    links.setDirect(QStringLiteral("A"), true);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(kinds[i].section);
        EXPECT_TRUE(withBadge[i]->same());
        EXPECT_FALSE(seen[i].a->showsBadge());
        EXPECT_EQ(seen[i].a->stateText(), QStringLiteral("On"));
    }
}

// The home page hands a new column width when its scroll bar comes or goes: the built dashboard
// stays, and only the home page's widgets take the new width.
TEST_F(HomeDashboardVTest, ANewColumnWidthKeepsTheBuiltDashboardAndResizesTheHomePagesWidgets) {
    QPointer<QLabel> card = new QLabel(QStringLiteral("New device"));
    QPointer<QLabel> sectionR = new QLabel(QStringLiteral("Section R"));
    QPointer<QLabel> sectionS = new QLabel(QStringLiteral("Section S"));
    HomeDashboardArgs args = withModules();
    args.topCards = {card};
    args.moduleSections = {sectionR, sectionS};
    args.twoColumns = true;
    args.columnWidth = 300;
    HomeDashboardV* d = showDashboard(args, 900);
    d->classicToggle()->click();
    settle();
    EXPECT_EQ(card->width(), 300);
    EXPECT_EQ(sectionR->width(), 300);
    QMap<QString, QPointer<DashboardSection>> sections;
    for (const QString& key : d->shownSections()) sections[key] = d->section(key);
    QList<QPointer<DashboardItemTile>> controls;
    for (DashboardItemTile* t : d->tilesIn(QStringLiteral("controls"))) controls << t;
    ASSERT_FALSE(controls.isEmpty());

    for (const double width : {292.0, 310.0}) {
        SCOPED_TRACE(width);
        args.columnWidth = width;
        d->setArgs(args);
        settle();
        for (const QString& key : sections.keys())
            EXPECT_EQ(d->section(key), sections[key].data()) << key.toStdString();
        for (const QPointer<DashboardItemTile>& t : controls) {
            ASSERT_TRUE(t);
            EXPECT_TRUE(d->tilesIn(QStringLiteral("controls")).contains(t.data()));
        }
        EXPECT_EQ(card->width(), static_cast<int>(width));
        EXPECT_EQ(sectionR->width(), static_cast<int>(width));
        EXPECT_EQ(sectionS->x(), sectionR->x() + static_cast<int>(width) + 12);
    }
}

// In the home page's scroll area the purpose cards are made only as their rows come near the view:
// a section wholly below it makes none until the page scrolls to it.
TEST_F(HomeDashboardVTest, PurposeCardsBelowTheViewAreMadeOnlyWhenThePageScrollsToThem) {
    ModuleVmList many;
    for (int i = 0; i < 30; ++i)
        many.push_back(module(QStringLiteral("W%1").arg(i), QStringLiteral("Tank %1").arg(i), 5));
    for (int i = 0; i < 30; ++i)
        many.push_back(module(QStringLiteral("G%1").arg(i), QStringLiteral("Garden %1").arg(i), 7));
    auto* scroll = new QScrollArea(window.get());
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    scroll->setWidget(holder);
    window->resize(1000, 700);
    scroll->setGeometry(0, 0, 1000, 700);
    HomeDashboardArgs args;
    args.modules = many;
    auto* d = new HomeDashboardV(std::move(args), holder);
    column->addWidget(d);
    scroll->show();
    ASSERT_TRUE(waitUntil([&] { return !d->loading() && d->section(QStringLiteral("water")); }));
    auto made = [d](const char* key) {
        return d->section(QString::fromLatin1(key))->findChildren<DashboardPurposeCard*>().size();
    };
    ASSERT_TRUE(waitUntil([&] { return made("water") > 0; }));
    settle();
    EXPECT_LT(made("water"), 30);
    EXPECT_EQ(made("watering"), 0);
    ASSERT_GT(d->section(QStringLiteral("watering"))->mapTo(holder, QPoint(0, 0)).y(), 700 + 400);

    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return made("watering") > 0;
    }));
    EXPECT_LT(made("watering"), 30);
}

// An alarm box with a siren and three zones, a tank with a level and a pump, and a garden
// controller with a schedule and two valves; `step` 1 is the same modules after a packet.
ModuleVmList purposeBoxes(int step) {
    auto alarm = module(QStringLiteral("S"), QStringLiteral("Alarm box"));
    alarm->douts = std::vector<ModuleDOut>{out(0, step, QStringLiteral("Siren"))};
    withSiren(*alarm, 0);
    for (int i = 0; i < 3; ++i)
        alarm->dins.push_back(in(i, i == step ? 1 : 0, QStringLiteral("Zone %1").arg(i)));
    if (step) alarm->security_state = SSState::away;
    auto tank = module(QStringLiteral("W"), QStringLiteral("Tank"), 5);
    tank->sensors_v0 = std::vector<ModuleSensorV0>{level(step ? 15.5 : 12, 5)};
    tank->douts = std::vector<ModuleDOut>{out(0, step, QStringLiteral("Pump"))};
    auto garden =
        module(QStringLiteral("G"), step ? QStringLiteral("Back garden") : QStringLiteral("Garden"), 7);
    garden->scheds = list<ScheduleM>({schedule(1, QStringLiteral("Morning"), !step)});
    garden->douts = std::vector<ModuleDOut>{out(0, 0, QStringLiteral("Valve 1")),
                                            out(1, step, QStringLiteral("Valve 2"))};
    return modules({alarm, tank, garden});
}

TEST_F(HomeDashboardVTest, APacketForAShownModuleKeepsItsPurposeCardAndShowsTheNewValuesInIt) {
    HomeDashboardArgs args;
    args.modules = purposeBoxes(0);
    HomeDashboardV* d = showDashboard(args, HomeDashboardV::kWideFrom);
    auto cardOf = [d](const char* key) -> QWidget* {
        const auto cards = d->section(QString::fromLatin1(key))->findChildren<DashboardPurposeCard*>();
        return cards.size() == 1 ? cards[0] : nullptr;
    };
    struct Shown {
        QPointer<QWidget> card;
        QList<QPointer<QWidget>> children;
    };
    auto shown = [&](const char* key) {
        Shown s{cardOf(key), {}};
        if (s.card)
            for (QWidget* w : s.card->findChildren<QWidget*>()) s.children << w;
        return s;
    };
    auto sameWidgets = [](const Shown& s) {
        if (!s.card) return false;
        QList<QPointer<QWidget>> now;
        for (QWidget* w : s.card->findChildren<QWidget*>()) now << w;
        return now == s.children;
    };
    std::map<QString, Shown> before;
    for (const char* key : {"security", "water", "watering"}) {
        before[QString::fromLatin1(key)] = shown(key);
        ASSERT_TRUE(before[QString::fromLatin1(key)].card) << key;
    }

    // A packet for every shown module, each keeping its card's shape.
    const ModuleVmList next = purposeBoxes(1);
    d->setModules(next);
    settle();
    for (const auto& [key, s] : before) {
        EXPECT_EQ(cardOf(key.toLatin1().constData()), s.card.data()) << key.toStdString();
        EXPECT_TRUE(sameWidgets(s)) << key.toStdString();
        EXPECT_EQ(static_cast<DashboardPurposeCard*>(s.card.data())->module(),
                  key == QLatin1String("security") ? next[0]
                  : key == QLatin1String("water")  ? next[1]
                                                   : next[2]);
    }
    auto* security = static_cast<DashboardSecurityCard*>(before["security"].card.data());
    EXPECT_EQ(security->statusLabel()->text(), QStringLiteral("Away"));
    auto* siren = security->findChild<DashboardMiniAction*>(QStringLiteral("siren"));
    EXPECT_EQ(siren->value(), QStringLiteral("On"));
    EXPECT_TRUE(siren->active());
    const auto zones = security->findChildren<DashboardStatePill*>();
    ASSERT_EQ(zones.size(), 3);
    EXPECT_FALSE(zones[0]->active());
    EXPECT_TRUE(zones[1]->active());
    QWidget* water = before["water"].card;
    EXPECT_EQ(water->findChild<DashboardLargeMetric*>()->value(), QStringLiteral("15.5 cm"));
    EXPECT_EQ(water->findChild<DashboardMiniAction*>()->value(), QStringLiteral("On"));
    QWidget* watering = before["watering"].card;
    EXPECT_EQ(watering->findChild<OneLineLabel*>(QStringLiteral("card-title"))->fullText(),
              QStringLiteral("Back garden"));
    auto* morning = watering->findChild<DashboardMiniAction*>(QStringLiteral("schedule-chip"));
    EXPECT_EQ(morning->value(), QStringLiteral("Disabled"));
    EXPECT_FALSE(morning->active());
    QList<bool> valves;
    for (DashboardStatePill* p : watering->findChildren<DashboardStatePill*>())
        if (p->objectName() != QLatin1String("link-pill")) valves << p->active();
    EXPECT_EQ(valves, (QList<bool>{false, true}));

    // A change of shape makes only that module's card again: a fourth zone, a second pump, a locked
    // valve (its pill no longer switches it).
    const std::vector<std::function<void(ModuleVM&)>> reshapes{
        [](ModuleVM& m) { m.dins.push_back(in(3, 0, QStringLiteral("Zone 3"))); },
        [](ModuleVM& m) { m.douts->push_back(out(1, 0, QStringLiteral("Pump 2"))); },
        [](ModuleVM& m) { m.douts->at(1).ul = 1; },
    };
    const char* keysInOrder[] = {"security", "water", "watering"};
    ModuleVmList current = next;
    for (size_t i = 0; i < reshapes.size(); ++i) {
        std::map<QString, Shown> was;
        for (const char* key : keysInOrder) was[QString::fromLatin1(key)] = shown(key);
        auto changed = std::make_shared<ModuleVM>(*current[i]);
        reshapes[i](*changed);
        current[i] = changed;
        d->setModules(current);
        settle();
        for (size_t k = 0; k < 3; ++k) {
            const Shown& s = was[QString::fromLatin1(keysInOrder[k])];
            SCOPED_TRACE(keysInOrder[k]);
            if (k == i) {
                EXPECT_FALSE(s.card);  // made again
                auto* fresh = static_cast<DashboardPurposeCard*>(cardOf(keysInOrder[k]));
                ASSERT_NE(fresh, nullptr);
                EXPECT_EQ(fresh->module(), changed);
            } else {
                EXPECT_EQ(cardOf(keysInOrder[k]), s.card.data());
                EXPECT_TRUE(sameWidgets(s));
            }
        }
    }
    EXPECT_EQ(cardOf("security")->findChildren<DashboardStatePill*>().size(), 4);
    EXPECT_EQ(cardOf("water")->findChildren<DashboardMiniAction*>().size(), 2);
    QList<bool> taps;
    for (DashboardStatePill* p : cardOf("watering")->findChildren<DashboardStatePill*>())
        if (p->objectName() != QLatin1String("link-pill")) taps << p->hasTap();
    EXPECT_EQ(taps, (QList<bool>{true, false}));
}

}  // namespace
