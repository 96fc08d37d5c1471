#include <QAbstractButton>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include "cards/RedesignedOutputTile.h"
#include "dashboard/HomeDashboardV.h"
#include "enroll/PendingEnrollmentPanel.h"
#include "platform/PrefContainer.h"
#include "shell/RefreshNotifier.h"
#include "ui/home/HomeFixture.h"
#include "wids/Glyph.h"

namespace home_test {
namespace {

// The home page's two modes, the two section variants and the lazily built classic list.
class HomeModesTest : public HomeFixture {
protected:
    void setAppState(const Json& state) {
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(QStringLiteral("app_state"), state);
    }
};

TEST_F(HomeModesTest, ClassicRowsAreBuiltWhenTheyScrollIntoView) {
    QStringList mids;
    for (int i = 0; i < 30; ++i) {
        const QString mid = QStringLiteral("M%1").arg(100 + i);
        putModule(mid, QStringLiteral("Module %1").arg(100 + i));
        mids << mid;
    }
    openHome(480);
    EXPECT_EQ(home->listedModules(), mids);
    // Only the rows in view (and a little below) have sections; they are the first ones, in order.
    const int built = home->sections().size();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 30);
    for (int i = 0; i < built; ++i) EXPECT_EQ(home->sections()[i]->module()->mid, mids[i]);

    // Scrolling down builds the rest.
    QScrollBar* bar = home->scrollArea()->verticalScrollBar();
    EXPECT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return home->sections().size() == 30;
    }));
    QStringList order;
    for (auto* s : home->sections()) order << s->module()->mid;
    EXPECT_EQ(order, mids);
}

TEST_F(HomeModesTest, RedesignedSectionsLockTheirBodyWhileTheModuleIsUnreachable) {
    connectModule();
    setAppState(Json{{"module_section_redesign", true}});
    putModule(QStringLiteral("M1"), QStringLiteral("Garden"),
              Json::array({Json{{"i", 0}, {"n", "Pump"}}, Json{{"i", 1}, {"n", "Valve"}}}));
    putModule(QStringLiteral("Z9"), QStringLiteral("Far away"));
    openHome(800);
    ASSERT_EQ(sectionNames(), (QStringList{"Garden", "Far away"}));
    ModuleSectionV* garden = home->sections()[0];
    ModuleSectionV* far = home->sections()[1];
    EXPECT_TRUE(garden->redesigned());
    EXPECT_TRUE(garden->reachable());
    EXPECT_TRUE(garden->body()->isEnabled());
    EXPECT_NE(garden->findChild<RedesignedOutputTile*>(QStringLiteral("out-M1-0")), nullptr);
    EXPECT_NE(garden->findChild<RedesignedOutputTile*>(QStringLiteral("out-M1-1")), nullptr);
    EXPECT_EQ(garden->findChild<QLabel*>(QStringLiteral("outputs-label"))->text(), "OUTPUTS");
    EXPECT_EQ(garden->findChild<QLabel*>(QStringLiteral("no-data")), nullptr);
    // Nothing to show and no road to the module: "No data" in a locked body; the header still works.
    EXPECT_FALSE(far->reachable());
    EXPECT_FALSE(far->body()->isEnabled());
    ASSERT_NE(far->findChild<QLabel*>(QStringLiteral("no-data")), nullptr);
    EXPECT_EQ(far->findChild<QLabel*>(QStringLiteral("no-data"))->text(), "No data");
    EXPECT_TRUE(far->header()->isEnabled());

    // The module goes away: its section locks without any packet.
    module.reset();
    EXPECT_TRUE(waitUntil([&] { return !garden->reachable(); }, 8000));
    EXPECT_FALSE(garden->body()->isEnabled());

    // Back to the classic variant at the next refresh signal.
    setAppState(Json::object());
    RefreshNotifier::notify();
    EXPECT_TRUE(waitUntil([&] { return !home->sections().isEmpty() && !home->sections()[0]->redesigned(); }));
}

TEST_F(HomeModesTest, DashboardPreviewShowsTheScopeInTheDashboard) {
    setAppState(Json{{"home_ui_mode", "dashboardPreview"}});
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    openHome(800);
    ASSERT_NE(home->dashboard(), nullptr);
    EXPECT_TRUE(home->dashboard()->isVisibleTo(home));
    EXPECT_EQ(home->dashboard()->args().modules.size(), 2u);
    EXPECT_TRUE(home->dashboard()->args().twoColumns);
    // The classic list is closed: no place and no section is made until it opens.
    EXPECT_TRUE(home->dashboard()->args().moduleSections.isEmpty());
    EXPECT_TRUE(sectionNames().isEmpty());
    ASSERT_NE(home->dashboard()->classicToggle(), nullptr);
    auto* classicList = home->dashboard()->findChild<QWidget*>(QStringLiteral("classic-list"));
    ASSERT_NE(classicList, nullptr);
    EXPECT_TRUE(classicList->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    home->dashboard()->classicToggle()->click();
    // The list is scrolled into view; its places come as their rows show, their sections as they
    // are painted.
    for (QWidget* w = classicList; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(classicList);
            break;
        }
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha", "Bravo"}; }));
    // The home page's places of the sections in the open classic list.
    const auto places = [this] {
        QList<QWidget*> out;
        for (ModuleSectionV* s : home->sections()) out << s->parentWidget();
        return out;
    };
    const QList<QWidget*> before = places();
    ASSERT_EQ(before.size(), 2);
    EXPECT_NE(before[0], before[1]);
    // A packet for Bravo leaves Alpha's section and both places as they were.
    ModuleSectionV* alpha = home->sections()[0];
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo 2"));
    runTask(list->rebuildAndRefresh());
    ASSERT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha", "Bravo 2"}; }));
    EXPECT_EQ(home->sections()[0], alpha);
    EXPECT_EQ(places(), before);
    EXPECT_EQ(home->notFoundCard(), nullptr);

    // A location without modules and no top items: the empty-scope card instead of the dashboard.
    HomeLocationsPrefs p;
    p.locations << HomeLocation{QStringLiteral("loc-1"), QStringLiteral("Shed"), 0, 1, 1};
    setPrefs(p.withSelectedLocation(QStringLiteral("loc-1")));
    RefreshNotifier::notify();
    ASSERT_TRUE(waitUntil([&] { return home->emptyScopeCard() != nullptr; }));
    EXPECT_FALSE(home->dashboard()->isVisibleTo(home));
    EXPECT_EQ(home->emptyScopeCard()->findChild<QLabel*>(QStringLiteral("scope"))->text(), "Shed");

    // Back to the classic body.
    setPrefs(HomeLocationsPrefs());
    setAppState(Json{{"home_ui_mode", 0}});
    RefreshNotifier::notify();
    ASSERT_TRUE(waitUntil([&] { return home->dashboard() == nullptr && sectionNames().size() == 2; }));
    EXPECT_EQ(home->emptyScopeCard(), nullptr);
}

TEST_F(HomeModesTest, TheRefreshButtonAndF5RebuildTheList) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    openHome();
    // The enrollment queue is registered but holds nothing: its panel is not shown.
    ASSERT_NE(home->enrollmentPanel(), nullptr);
    EXPECT_FALSE(home->enrollmentPanel()->isVisibleTo(home));
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha 2"));
    const int before = rebuilds;
    home->findChild<GlyphButton*>(QStringLiteral("home-refresh"))->click();
    ASSERT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha 2"}; }));
    EXPECT_GT(rebuilds, before);
    EXPECT_TRUE(waitUntil([&] { return refreshes >= 1; }));

    putModule(QStringLiteral("A1"), QStringLiteral("Alpha 3"));
    QTest::keyClick(home, Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha 3"}; }));
}

TEST_F(HomeModesTest, AHeldPressOpensTheSectionMenuAndAShortOneOpensTheModule) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    openHome();
    ModuleSectionV* section = home->sections().value(0);
    ASSERT_NE(section, nullptr);
    QWidget* header = section->header();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return prompts.pagesOpened == 1; }));

    // Pressed and held: the menu opens where the press was, and the release opens nothing.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(12, 8));
    ASSERT_TRUE(waitUntil([&] {
        auto* menu = section->findChild<QMenu*>();
        return menu && menu->isVisible();
    }));
    EXPECT_EQ(ModuleSectionV::tapPos(), header->mapToGlobal(QPoint(12, 8)));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(12, 8));
    section->findChild<QMenu*>()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.pagesOpened, 1);
}

}  // namespace
}  // namespace home_test
