/*
 * Tests the side drawer built on the home fixture. It checks entry order, the phone label and the
 * privacy sheet's rows and keys. It also covers location rows, the per-scope sort menu and
 * sign-out confirmation, and whether choosing a scope closes the drawer at a narrow and a wide
 * window width. openDrawer builds a standalone DrawerV in the fixture window. rowNames collects
 * the object names of TapArea rows visible within it that start with a prefix, in findChildren
 * order. The last test uses the drawer owned by the home screen instead.
 */
#include <QAction>
#include <QMenu>

#include "home/PrivacyOptionsSheet.h"
#include "shell/ShellUtils.h"
#include "ui/OwnStyleSheets.h"
#include "ui/home/HomeFixture.h"
#include "wids/CScaffold.h"
#include "wids/TapArea.h"

namespace home_test {
namespace {

class DrawerTest : public HomeFixture {
protected:
    DrawerV* openDrawer() {
        drawer = new DrawerV(window.get());
        drawer->resize(280, 800);
        drawer->show();
        QCoreApplication::processEvents();
        return drawer;
    }
    // Hidden rows are left out, so a section that is not shown adds no names.
    QStringList rowNames(const QString& prefix) const {
        QStringList out;
        for (auto* w : drawer->findChildren<TapArea*>())
            if (w->objectName().startsWith(prefix) && w->isVisibleTo(drawer)) out << w->objectName();
        return out;
    }
    DrawerV* drawer = nullptr;
};

// "loc-2" is added first, but both share order 1, so lower-cased names decide: "garden" sorts
// before "house" and loc-1 is listed first.
HomeLocationsPrefs twoLocations() {
    HomeLocationsPrefs p;
    // Same order number: listed by lower-cased name.
    p.locations << HomeLocation{QStringLiteral("loc-2"), QStringLiteral("house"), 1, 1, 1}
                << HomeLocation{QStringLiteral("loc-1"), QStringLiteral("Garden"), 1, 1, 1};
    return p;
}

TEST_F(DrawerTest, EntriesInOrderAndNoLocationSectionWithoutLocations) {
    openDrawer();
    // Waits because the rows may fill in after the drawer first shows; six entries are expected
    // when no locations are stored.
    EXPECT_TRUE(waitUntil([&] { return rowNames(QStringLiteral("drawer-")).size() == 6; }));
    EXPECT_EQ(rowNames(QStringLiteral("drawer-")),
              (QStringList{"drawer-notifications", "drawer-devices", "drawer-settings", "drawer-support",
                           "drawer-privacy", "drawer-logout"}));
    EXPECT_EQ(drawer->locationSection(), nullptr);
    auto* phone = drawer->findChild<QLabel*>(QStringLiteral("drawer-phone"));
    ASSERT_NE(phone, nullptr);
    // The number keeps its "+" in front in either direction.
    EXPECT_EQ(phone->text(), QStringLiteral("User \u2066+100\u2069"));
    // No unread notifications: a chevron, no count.
    EXPECT_FALSE(drawer->notificationsBadge()->isVisibleTo(drawer));
}

TEST_F(DrawerTest, PrivacyOpensTheSheetWhoseRowsOpenTheirAddresses) {
    QList<QUrl> opened;
    // URLs are recorded instead of opened; the hook is cleared at the end of the test.
    Utils::setUrlOpenerForTests([&](const QUrl& u) {
        opened << u;
        return true;
    });
    openDrawer();
    const std::pair<const char*, QString> rows[] = {{"privacy-policy-option", LegalUrls::privacy()},
                                                    {"privacy-choices-option", LegalUrls::privacyChoices()}};
    for (const auto& [row, address] : rows) {
        SCOPED_TRACE(row);
        // The sheet is opened again on every pass because choosing a row closes it.
        QTest::mouseClick(drawer->findChild<TapArea*>(QStringLiteral("drawer-privacy")), Qt::LeftButton);
        auto* sheet = qobject_cast<PrivacyOptionsSheet*>(OverlayDialog::top());
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_NE(sheet->sheetHandle(), nullptr);
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("privacy-sheet-title"))->text(), "Privacy");
        EXPECT_EQ(sheet->row(QStringLiteral("privacy-policy-option"))->findChild<QLabel*>("label")->text(),
                  "Privacy Policy");
        EXPECT_EQ(sheet->row(QStringLiteral("privacy-choices-option"))->findChild<QLabel*>("label")->text(),
                  "Privacy Choices");
        opened.clear();
        // Return on the focused row chooses it as a click does; the sheet closes first.
        QWidget* target = sheet->row(QString::fromLatin1(row));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(sheet->isFinished());
        EXPECT_EQ(opened, QList<QUrl>{QUrl(address)});
        // Lets the closed sheet go away before the next pass looks for OverlayDialog::top().
        QCoreApplication::processEvents();
    }
    // Escape closes it without opening anything.
    QTest::mouseClick(drawer->findChild<TapArea*>(QStringLiteral("drawer-privacy")), Qt::LeftButton);
    ASSERT_NE(OverlayDialog::top(), nullptr);
    opened.clear();
    QTest::keyClick(OverlayDialog::top()->panel(), Qt::Key_Escape);
    EXPECT_EQ(OverlayDialog::top(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    Utils::setUrlOpenerForTests({});
}

TEST_F(DrawerTest, LocationRowsMarkTheEffectiveScopeAndStoreAChoice) {
    // A selected location that was deleted counts as "all".
    setPrefs(twoLocations().withSelectedLocation(QStringLiteral("loc-gone")));
    openDrawer();
    EXPECT_TRUE(waitUntil([&] { return drawer->locationSection() != nullptr; }));
    EXPECT_EQ(rowNames(QStringLiteral("drawer-location-")),
              (QStringList{"drawer-location-all", "drawer-location-loc-1", "drawer-location-loc-2",
                           "drawer-location-unassigned"}));
    auto* all = drawer->findChild<TapArea*>(QStringLiteral("drawer-location-all"));
    EXPECT_TRUE(all->property("current").toBool());
    // The location section is expected to set no style sheets on its own widgets.
    EXPECT_EQ(ownStyleSheets(drawer->locationSection()), QStringList());

    // Choosing a location must raise the fixture's refresh count, not only store the id.
    const int before = refreshes;
    QTest::mouseClick(drawer->findChild<TapArea*>(QStringLiteral("drawer-location-loc-1")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return prefs().selectedLocationId == QStringLiteral("loc-1"); }));
    EXPECT_TRUE(waitUntil([&] { return refreshes > before; }));
    EXPECT_TRUE(
        drawer->findChild<TapArea*>(QStringLiteral("drawer-location-loc-1"))->property("current").toBool());
}

TEST_F(DrawerTest, SortMenuChecksTheScopesModeAndStoresTheChoice) {
    setPrefs(twoLocations().withSelectedLocation(QStringLiteral("loc-1")));
    openDrawer();
    EXPECT_TRUE(waitUntil([&] { return drawer->locationSection() != nullptr; }));
    // The menu belongs to the caller and is deleted at the end.
    QMenu* menu = drawer->buildSortMenu();
    QStringList labels, checked;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        labels << a->text();
        if (a->isChecked()) checked << a->text();
    }
    EXPECT_EQ(labels, (QStringList{"Manual", "Name", "Type", "Status", "Edit manual order"}));
    EXPECT_EQ(checked, QStringList{"Manual"});
    // Index 1 is the Name action; the choice is stored for the current scope loc-1.
    menu->actions()[1]->trigger();
    EXPECT_TRUE(waitUntil(
        [&] { return prefs().sortModeForScope(QStringLiteral("loc-1")) == HomeLocationSortMode::name; }));
    // The "all" scope keeps manual, so each scope has its own sort mode.
    EXPECT_EQ(prefs().sortModeForScope(HomeLocationScope::all), HomeLocationSortMode::manual);
    delete menu;
}

TEST_F(DrawerTest, SignOutOnlyOnAnExplicitYes) {
    openDrawer();
    auto& auth = Registry::I().get<Auth>();
    // A "no" answer asks the question once and leaves the user signed in.
    dialogs.answer = false;
    runTask(drawer->signOut());
    EXPECT_EQ(dialogs.questions, QStringList{"Sign out from this account?"});
    EXPECT_TRUE(auth.currentUser().has_value());

    // A cached module is stored so the second sign-out has records to remove.
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    dialogs.answer = true;
    runTask(drawer->signOut());
    EXPECT_FALSE(auth.currentUser().has_value());
    EXPECT_FALSE(hub->isInitialized());
    // The cached module records went with the account.
    EXPECT_TRUE(runTask(HomeModuleListService::calcModuleVms()).empty());
}

TEST_F(DrawerTest, ChoosingAScopeClosesTheSlidingDrawerOnly) {
    setPrefs(twoLocations());
    // 480 is narrower than the permanent-drawer width, so there the drawer slides and must be
    // opened first; 1200 keeps it permanent. Either way it must not be open after the choice.
    for (const int width : {480, 1200}) {
        openHome(width);
        if (width < CScaffold::kPermanentDrawerWidth) home->scaffold()->openDrawer();
        drawer = home->drawer();
        EXPECT_TRUE(waitUntil([&] { return drawer->locationSection() != nullptr; }));
        runTask(drawer->setLocationScope(QStringLiteral("loc-2")));
        EXPECT_FALSE(home->scaffold()->isDrawerOpen()) << width;
        // The subtitle shows the chosen location's name, "house" for loc-2.
        EXPECT_TRUE(waitUntil([&] { return home->subtitleLabel()->text() == QStringLiteral("house"); }))
            << width;
        // Each width builds a fresh home screen.
        delete home;
        home = nullptr;
    }
}

}  // namespace
}  // namespace home_test
