/*
 * Drives the locations manager page, the manual order screen, the module and location assignment
 * sheets and the drawer's link through their buttons, menus, mouse and keys, then reads the stored
 * locations back through the prefs DAO. Dialogs are found as the topmost OverlayDialog, waited for
 * after each action that opens one. Screens opened by name need installScreens, which puts a
 * navigator in the window and registers the home screens; TearDown uninstalls them before the
 * fixture drops the window that owns the navigator. A row menu's actions are reached by index: 0
 * opens the module sheet, 1 renames and 2 deletes, as the tests below show by the dialogs they
 * open.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

#include "daos/HomeLocationsPrefsDao.h"
#include "dialogs/AppDialog.h"
#include "home/HomeLocationAssignment.h"
#include "home/HomeLocationManualOrderV.h"
#include "home/HomeLocationNameDialog.h"
#include "home/HomeLocationRow.h"
#include "home/HomeLocationsV.h"
#include "home/HomeScreens.h"
#include "ui/home/HomeFixture.h"
#include "utils/Async.h"
#include "wids/AppScreens.h"

namespace home_test {
namespace {

// The locations manager, the manual order page and the location assignment sheet over the program's
// store and module list.
class HomeLocationsTest : public HomeFixture {
protected:
    // Must run before HomeFixture::TearDown, which destroys the window and with it the navigator.
    void TearDown() override {
        if (nav) AppScreens::uninstall(nav);
        HomeFixture::TearDown();
    }
    template <class D>
    D* waitDialog() {
        D* d = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (d = qobject_cast<D*>(OverlayDialog::top())) != nullptr; }));
        return d;
    }
    // Returns only after the page has finished loading, so rows and the empty card reflect the
    // store.
    HomeLocationsV* openLocations() {
        auto* page = new HomeLocationsV(window.get());
        page->resize(window->size());
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // Types a name into the open name dialog and presses Save.
    void answerName(const QString& name) {
        auto* d = waitDialog<HomeLocationNameDialog>();
        ASSERT_NE(d, nullptr);
        d->field()->setText(name);
        d->saveButton()->click();
    }
    // Names in the prefs' ordered-locations order, read fresh from the store each call.
    QStringList storedNames() {
        QStringList out;
        for (const HomeLocation& l : prefs().orderedLocations()) out << l.name;
        return out;
    }
    // Each row as "title: subtitle", for example "A: 1 module"; every row is assumed to be a
    // HomeLocationRow.
    static QStringList rowTexts(HomeLocationsV* page) {
        QStringList out;
        for (QWidget* w : page->rows()) {
            auto* row = static_cast<HomeLocationRow*>(w);
            out << row->titleLabel()->text() + QStringLiteral(": ") + row->subtitleLabel()->text();
        }
        return out;
    }
    // Three locations A, B and C with ids loc-1 to loc-3 and orders 0, 1, 2.
    HomeLocationsPrefs locationsAbc() {
        HomeLocationsPrefs p;
        p.locations << HomeLocation{QStringLiteral("loc-1"), QStringLiteral("A"), 0, 1, 1}
                    << HomeLocation{QStringLiteral("loc-2"), QStringLiteral("B"), 1, 1, 1}
                    << HomeLocation{QStringLiteral("loc-3"), QStringLiteral("C"), 2, 1, 1};
        return p;
    }
    // The blank root gives the navigator depth 1, which the tests wait for after a screen saves
    // and closes.
    void installScreens() {
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->setRoot(new QWidget);
        nav->show();
        registerHomeScreens(AppScreens::install(nav));
    }
    AppNavigator* nav = nullptr;
};

// Starts from an empty store: the page shows the empty card and no rows.
TEST_F(HomeLocationsTest, FirstLocationFromTheEmptyCardAndNamesAreTrimmedAndRequired) {
    HomeLocationsV* page = openLocations();
    ASSERT_NE(page->emptyCard(), nullptr);
    EXPECT_EQ(page->emptyCard()->findChild<QLabel*>(QStringLiteral("title"))->text(), "No locations yet");
    EXPECT_TRUE(page->rows().isEmpty());

    page->emptyCard()->findChild<QPushButton*>(QStringLiteral("locations-create"))->click();
    auto* d = waitDialog<HomeLocationNameDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("title"))->text(), "Create location");
    // Spaces only: the dialog stays open and nothing is stored.
    d->field()->setText(QStringLiteral("   "));
    d->saveButton()->click();
    // Events are processed so a rejected save has had its chance to close the dialog.
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->isFinished());
    EXPECT_FALSE(prefs().hasLocations());
    // Leading and trailing spaces are stripped, so "Garden" is what gets stored.
    answerName(QStringLiteral("  Garden  "));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 1; }));
    EXPECT_EQ(page->emptyCard(), nullptr);
    ASSERT_EQ(storedNames(), QStringList{"Garden"});
    EXPECT_TRUE(prefs().locations.first().id.startsWith("loc-"));
    // The save must also raise the fixture's refreshes count.
    EXPECT_TRUE(waitUntil([&] { return refreshes >= 1; }));

    // The next goes last; a second one within the same millisecond would still get its own id.
    page->addButton()->click();
    answerName(QStringLiteral("House"));
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"Garden", "House"}; }));
    EXPECT_NE(prefs().locations[0].id, prefs().locations[1].id);

    // Rename through the row menu; a cancelled rename changes nothing.
    const QString garden = prefs().orderedLocations().first().id;
    // Action 1 is rename; the dialog opens prefilled with the current name.
    page->buildRowMenu(garden)->actions().at(1)->trigger();
    d = waitDialog<HomeLocationNameDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("title"))->text(), "Rename location");
    EXPECT_EQ(d->field()->text(), "Garden");
    // Cancel must leave both names as they were.
    d->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(storedNames(), (QStringList{"Garden", "House"}));
    page->buildRowMenu(garden)->actions().at(1)->trigger();
    answerName(QStringLiteral("Back garden"));
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"Back garden", "House"}; }));
    // A rename keeps the location's id and its place.
    EXPECT_EQ(prefs().orderedLocations().first().id, garden);
    EXPECT_EQ(rowTexts(page), (QStringList{"Back garden: No modules", "House: No modules"}));
}

// Only modules in the list count: the prefixed key counts as A1, and "GONE" has no module.
TEST_F(HomeLocationsTest, AssignmentSheetCountsListedModulesAndKeepsTheOthers) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    HomeLocationsPrefs p = locationsAbc();
    // Stored with the prefix: the same module as "A1".
    p = p.setModuleLocationIds(QStringLiteral("tavik-A1"),
                               {QStringLiteral("loc-1"), QStringLiteral("loc-2")});
    p = p.setModuleLocationIds(QStringLiteral("GONE"), {QStringLiteral("loc-1")});
    setPrefs(p);
    HomeLocationsV* page = openLocations();
    EXPECT_EQ(rowTexts(page), (QStringList{"A: 1 module", "B: 1 module", "C: No modules"}));

    // A tap on the row opens the sheet with the location's modules ticked.
    QTest::mouseClick(page->rowFor(QStringLiteral("loc-1")), Qt::LeftButton);
    auto* sheet = waitDialog<HomeLocationModulesSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->checkBoxFor(QStringLiteral("A1"))->isChecked());
    EXPECT_FALSE(sheet->checkBoxFor(QStringLiteral("B2"))->isChecked());
    // The sheet offers only listed modules, so "GONE" has no box.
    EXPECT_EQ(sheet->checkBoxFor(QStringLiteral("GONE")), nullptr);
    // The tick is thrown away by Cancel; B2 stays without locations.
    sheet->checkBoxFor(QStringLiteral("B2"))->setChecked(true);
    sheet->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(prefs().locationIdsForModule(QStringLiteral("B2")), QStringList());

    page->buildRowMenu(QStringLiteral("loc-1"))->actions().at(0)->trigger();
    sheet = waitDialog<HomeLocationModulesSheet>();
    sheet->checkBoxFor(QStringLiteral("B2"))->setChecked(true);
    sheet->saveButton()->click();
    // A now counts A1 and B2.
    ASSERT_TRUE(waitUntil([&] { return rowTexts(page).value(0) == QStringLiteral("A: 2 modules"); }));
    EXPECT_EQ(prefs().locationIdsForModule(QStringLiteral("B2")), QStringList{"loc-1"});
    // Saving the sheet leaves alone the entries of modules it did not show.
    EXPECT_EQ(prefs().locationIdsForModule(QStringLiteral("GONE")), QStringList{"loc-1"});

    // Unticking both: B2 loses its only location, A1 keeps the other one.
    QTest::mouseClick(page->rowFor(QStringLiteral("loc-1")), Qt::LeftButton);
    sheet = waitDialog<HomeLocationModulesSheet>();
    sheet->checkBoxFor(QStringLiteral("A1"))->setChecked(false);
    sheet->checkBoxFor(QStringLiteral("B2"))->setChecked(false);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return rowTexts(page).value(0) == QStringLiteral("A: No modules"); }));
    // A module with no locations left loses its entry rather than keeping an empty list.
    EXPECT_EQ(prefs().moduleLocationIdsByMid.find(QStringLiteral("B2")), nullptr);
    // A1 keeps B, the location this sheet did not touch.
    EXPECT_EQ(prefs().locationIdsForModule(QStringLiteral("A1")), QStringList{"loc-2"});
}

TEST_F(HomeLocationsTest, DeleteAsksFirstAndTheSelectedScopeFallsBackToAll) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    // The location about to be deleted is also the selected scope.
    setPrefs(locationsAbc()
                 .setModuleLocationIds(QStringLiteral("A1"), {QStringLiteral("loc-2")})
                 .withSelectedLocation(QStringLiteral("loc-2")));
    HomeLocationsV* page = openLocations();
    page->buildRowMenu(QStringLiteral("loc-2"))->actions().at(2)->trigger();
    auto* ask = waitDialog<AppDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->findChildren<QLabel*>().size() >= 2);
    QStringList texts;
    for (auto* l : ask->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Delete location?"));
    // The message names the location being deleted.
    EXPECT_TRUE(texts.contains("This removes \"B\" from your locations. Modules are not deleted."));
    ask->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(storedNames(), (QStringList{"A", "B", "C"}));

    page->buildRowMenu(QStringLiteral("loc-2"))->actions().at(2)->trigger();
    // The confirm dialog is dereferenced without a null check here.
    waitDialog<AppDialog>()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"A", "C"}; }));
    // Deleting the selected location sets the selection back to the scope "all".
    EXPECT_EQ(prefs().selectedLocationId, HomeLocationScope::all);
    // A1 was only in B, so it counts as unassigned now.
    EXPECT_TRUE(prefs().moduleMatchesScope(QStringLiteral("A1"), HomeLocationScope::unassigned));
    EXPECT_EQ(page->rows().size(), 2);
}

TEST_F(HomeLocationsTest, DragAndKeysReorderAndKeepWhatArrivedMeanwhile) {
    setPrefs(locationsAbc());
    HomeLocationsV* page = openLocations();
    ASSERT_FALSE(page->rows().isEmpty());
    // The rows' parent, used as the frame for the drag points.
    QWidget* list = page->rows().first()->parentWidget();
    QWidget* first = page->rows().first();
    QWidget* last = page->rows().last();
    // The first dragged below the last.
    const QPoint from = first->geometry().center();
    // A point just below the last row, to drop the first row at the end.
    const QPoint to = last->geometry().bottomLeft() + QPoint(10, 4);
    // Every event goes to the pressed row, with points given in the list's frame and mapped into
    // the row's; a move carries no button of its own, only the held buttons.
    const auto send = [&](QEvent::Type type, QPoint inList, Qt::MouseButtons buttons) {
        const QPoint at = first->mapFrom(list, inList);
        QMouseEvent e(type, at, first->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(first, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 20), Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // A moved below C gives B, C, A.
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"B", "C", "A"}; }));
    // The press and release did not count as a tap that opens the module sheet.
    EXPECT_EQ(OverlayDialog::top(), nullptr);  // the drop opened no sheet
    QStringList orders;
    for (const HomeLocation& l : prefs().orderedLocations()) orders << QString::number(l.order);
    // The order fields are renumbered 0 to 2, not left with gaps.
    EXPECT_EQ(orders, (QStringList{"0", "1", "2"}));

    // Another device adds a location while the page is open; the next move keeps it.
    setPrefs(prefs().upsertLocation({QStringLiteral("loc-9"), QStringLiteral("D"), 3, 5, 5}));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 3; }));
    QWidget* a = page->rowFor(QStringLiteral("loc-1"));
    a->setFocus();
    // Alt+Up moves A one place up, above B.
    QTest::keyClick(a, Qt::Key_Up, Qt::AltModifier);
    // D, which the page had not shown yet, must survive the move in the stored order.
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"B", "A", "C", "D"}; }));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 4; }));
    // The moved row keeps the keyboard focus for the next move.
    EXPECT_TRUE(waitUntil([&] { return page->rowFor(QStringLiteral("loc-1"))->hasFocus(); }));
}

TEST_F(HomeLocationsTest, ManualOrderStartsFromTheStoredOrderAndSavesTheNewOne) {
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    putModule(QStringLiteral("C3"), QStringLiteral("Charlie"));
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    setPrefs(locationsAbc()
                 .withManualOrder(HomeLocationScope::all, {QStringLiteral("A1"), QStringLiteral("tavik-B2")})
                 .withSortMode(HomeLocationScope::all, HomeLocationSortMode::name));
    installScreens();
    openScreen(QStringLiteral("HomeLocationManualOrderV"),
               ScreenArgs{QStringLiteral("All"), {{QStringLiteral("scope"), HomeLocationScope::all}}});
    auto* page = qobject_cast<HomeLocationManualOrderV*>(nav->top());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("heading"))->text(), "All");
    // A1 and B2 come in stored order, then C3, which has no stored place.
    EXPECT_EQ(page->moduleLabels(), (QStringList{"Alpha", "Bravo", "Charlie"}));

    // Charlie to the top, Alpha one place down with the keyboard; nothing stored before Save.
    page->reorder(2, 0);
    EXPECT_EQ(page->moduleLabels(), (QStringList{"Charlie", "Alpha", "Bravo"}));
    QWidget* alpha = page->rows().at(1);
    alpha->setFocus();
    // Alt+Down moves the focused row one place down, below Bravo.
    QTest::keyClick(alpha, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return page->moduleLabels() == QStringList{"Charlie", "Bravo", "Alpha"}; }));
    // The stored order is untouched until Save, and the prefixed key reads back as "B2".
    EXPECT_EQ(prefs().manualOrderForScope(HomeLocationScope::all), (QStringList{"A1", "B2"}));

    page->saveButton()->click();
    // Save closes the screen back to the navigator's root.
    ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
    // The whole new order is stored, C3 included, and the scope switches to manual sorting.
    EXPECT_EQ(prefs().manualOrderForScope(HomeLocationScope::all), (QStringList{"C3", "B2", "A1"}));
    EXPECT_EQ(prefs().sortModeForScope(HomeLocationScope::all), HomeLocationSortMode::manual);
    EXPECT_TRUE(waitUntil([&] { return refreshes >= 1; }));

    // A location without modules: the text, and Save stores an empty order in the manual mode.
    openScreen(QStringLiteral("HomeLocationManualOrderV"),
               ScreenArgs{QStringLiteral("C"), {{QStringLiteral("scope"), QStringLiteral("loc-3")}}});
    page = qobject_cast<HomeLocationManualOrderV*>(nav->top());
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    // The page shows the empty label when no module belongs to the location.
    ASSERT_NE(page->emptyLabel(), nullptr);
    EXPECT_EQ(page->emptyLabel()->text(), "No modules in this location");
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
    // Even with no modules Save stores an empty order and the manual mode.
    EXPECT_TRUE(prefs().manualOrderForScope(QStringLiteral("loc-3")).isEmpty());
    EXPECT_EQ(prefs().sortModeForScope(QStringLiteral("loc-3")), HomeLocationSortMode::manual);
}

TEST_F(HomeLocationsTest, SectionMenuAssignsLocationsAndAnAddedLocationStaysOnCancel) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    // The section needs the module object from the rebuilt list.
    runTask(list->rebuild());
    // No locations yet: the text, "Create location", and "Add location" below.
    ModuleSectionV section(list->findByMid(QStringLiteral("A1")), false, window.get());
    // Opens the location assignment sheet for this module.
    section.runMenuEntry(ModuleSectionV::MenuEntry::locations);
    auto* sheet = waitDialog<HomeLocationAssignment>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("no-locations"))->text(), "No locations yet");
    ASSERT_NE(sheet->createButton(), nullptr);
    // The add button still shows next to the create button.
    EXPECT_TRUE(sheet->addButton()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("module"))->text(), "Alpha");
    sheet->dismiss();
    QCoreApplication::processEvents();

    // Written while no sheet is open; the next open reads these assignments.
    setPrefs(locationsAbc().setModuleLocationIds(QStringLiteral("A1"),
                                                 {QStringLiteral("loc-1"), QStringLiteral("loc-3")}));
    section.runMenuEntry(ModuleSectionV::MenuEntry::locations);
    sheet = waitDialog<HomeLocationAssignment>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->checkBoxFor(QStringLiteral("loc-1"))->isChecked());
    EXPECT_FALSE(sheet->checkBoxFor(QStringLiteral("loc-2"))->isChecked());
    EXPECT_TRUE(sheet->checkBoxFor(QStringLiteral("loc-3"))->isChecked());

    // A new location is stored at once and shows ticked; Cancel keeps it but assigns nothing.
    sheet->addButton()->click();
    answerName(QStringLiteral("Shed"));
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"A", "B", "C", "Shed"}; }));
    // The new location orders after A, B and C.
    const QString shed = prefs().orderedLocations().last().id;
    ASSERT_NE(sheet->checkBoxFor(shed), nullptr);
    EXPECT_TRUE(sheet->checkBoxFor(shed)->isChecked());
    // Cancel keeps the new location but leaves A1's assignments at loc-1 and loc-3.
    sheet->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(prefs().locationIdsForModule(QStringLiteral("A1")), (QStringList{"loc-1", "loc-3"}));

    // Unticking both and Save removes the module's entry: it is unassigned now.
    section.runMenuEntry(ModuleSectionV::MenuEntry::locations);
    sheet = waitDialog<HomeLocationAssignment>();
    sheet->checkBoxFor(QStringLiteral("loc-1"))->setChecked(false);
    sheet->checkBoxFor(QStringLiteral("loc-3"))->setChecked(false);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() == nullptr; }));
    // With no box ticked the module's entry is removed entirely.
    EXPECT_EQ(prefs().moduleLocationIdsByMid.find(QStringLiteral("A1")), nullptr);
    EXPECT_TRUE(prefs().moduleMatchesScope(QStringLiteral("A1"), HomeLocationScope::unassigned));
}

TEST_F(HomeLocationsTest, TheDrawerOpensTheRegisteredLocationsManager) {
    setPrefs(locationsAbc());
    // The drawer's button opens the manager by screen name, which needs the registered screens.
    installScreens();
    auto* drawer = new DrawerV(window.get());
    drawer->show();
    // The drawer builds its location section only after loading the prefs.
    ASSERT_TRUE(waitUntil([&] { return drawer->locationSection() != nullptr; }));
    drawer->findChild<QAbstractButton*>(QStringLiteral("drawer-manage-locations"))->click();
    // The manager is pushed onto the navigator, so it is read from the top.
    auto* page = qobject_cast<HomeLocationsV*>(nav->top());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->rows().size(), 3);
}

}  // namespace
}  // namespace home_test
