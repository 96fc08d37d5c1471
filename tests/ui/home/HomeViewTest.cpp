#include <QAction>
#include <QContextMenuEvent>
#include <QCoroSignal>
#include <QMenu>
#include <QThread>

#include "devices/DeviceGrid.h"
#include "devices/WNewDeviceCard.h"
#include "home/HomeController.h"
#include "link/LocalNetworkAccess.h"
#include "shell/RefreshNotifier.h"
#include "testkit/PendingAnswer.h"
#include "ui/WidgetIdentity.h"
#include "ui/home/HomeFixture.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace home_test {
namespace {

const Json kOutputs = Json::array(
    {Json{{"i", 0}, {"n", "Pump"}}, Json{{"i", 1}, {"n", "Valve"}}, Json{{"i", 2}, {"n", "Light"}}});

HomeLocationsPrefs gardenPrefs() {
    HomeLocationsPrefs p;
    p = p.upsertLocation({QStringLiteral("loc-1"), QStringLiteral("Garden"), 0, 1, 1}, 1);
    p = p.setModuleLocationIds(QStringLiteral("A1"), {QStringLiteral("loc-1")});
    p = p.setModuleLocationIds(QStringLiteral("C3"), {QStringLiteral("loc-1")});
    return p;
}

using HomeViewTest = HomeFixture;

TEST_F(HomeViewTest, ShowsTheScopeInItsOrderAndFollowsTheRefreshSignal) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    putModule(QStringLiteral("C3"), QStringLiteral("Charlie"));
    setPrefs(gardenPrefs()
                 .withSelectedLocation(QStringLiteral("loc-1"))
                 .withManualOrder(QStringLiteral("loc-1"), {QStringLiteral("C3"), QStringLiteral("A1")}));
    openHome();
    EXPECT_EQ(sectionNames(), (QStringList{"Charlie", "Alpha"}));
    EXPECT_EQ(home->titleLabel()->text(), QStringLiteral("TAVIK"));
    EXPECT_TRUE(home->subtitleLabel()->isVisible());
    EXPECT_EQ(home->subtitleLabel()->text(), QStringLiteral("Garden"));

    // A change stored elsewhere shows at the next refresh signal.
    setPrefs(prefs().withSortMode(QStringLiteral("loc-1"), HomeLocationSortMode::name));
    RefreshNotifier::notify();
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha", "Charlie"}; }));
    setPrefs(prefs().withSelectedLocation(HomeLocationScope::unassigned));
    RefreshNotifier::notify();
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Bravo"}; }));
    EXPECT_EQ(home->subtitleLabel()->text(), QStringLiteral("Unassigned"));
}

TEST_F(HomeViewTest, WithoutLocationsEveryModuleShowsAndNoSubtitle) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    putModule(QStringLiteral("B2"), QStringLiteral("  "));
    openHome();
    EXPECT_EQ(sectionNames(), (QStringList{"Alpha", "B2"}));
    EXPECT_FALSE(home->subtitleLabel()->isVisible());
    EXPECT_EQ(home->notFoundCard(), nullptr);
    EXPECT_EQ(home->emptyScopeCard(), nullptr);
}

TEST_F(HomeViewTest, EmptyScopeCardNamesTheLocation) {
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    setPrefs(gardenPrefs().withSelectedLocation(QStringLiteral("loc-1")));
    openHome();
    EXPECT_TRUE(home->sections().isEmpty());
    ASSERT_NE(home->emptyScopeCard(), nullptr);
    EXPECT_EQ(home->emptyScopeCard()->findChild<QLabel*>(QStringLiteral("scope"))->text(),
              QStringLiteral("Garden"));
    EXPECT_EQ(home->notFoundCard(), nullptr);
}

TEST_F(HomeViewTest, NotFoundCardOnlyWhenNothingIsKnown) {
    openHome();
    EXPECT_NE(home->notFoundCard(), nullptr);
    EXPECT_TRUE(home->newDeviceCards().isEmpty());

    // A device that discovery found and nobody decided on replaces it with its card.
    WsListEntry e;
    e.mid = QStringLiteral("N9");
    e.ip = QStringLiteral("127.0.0.1");
    e.detection = Detection::mdns;
    e.firstSeen = e.lastUpdated = Clock::now().toUTC();
    hub->devices().put(e);
    ASSERT_TRUE(waitUntil([&] { return home->newDeviceCards().size() == 1 && !home->notFoundCard(); }));
    auto* card = qobject_cast<WNewDeviceCard*>(home->newDeviceCards().first());
    ASSERT_NE(card, nullptr);
    card->addButton()->click();
    EXPECT_TRUE(waitUntil([&] {
        const WsListEntry* entry = hub->devices().get(QStringLiteral("N9"));
        return entry && entry->show == true && home->newDeviceCards().isEmpty();
    }));
}

TEST_F(HomeViewTest, ANewListChangesOnlyTheChangedSectionInPlace) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    openHome();
    ASSERT_EQ(home->sections().size(), 2);
    ModuleSectionV* alpha = home->sections()[0];
    ModuleSectionV* bravo = home->sections()[1];
    const WidgetIdentity alphaWidgets(alpha);

    putModule(QStringLiteral("B2"), QStringLiteral("Bravo 2"));
    runTask(list->rebuildAndRefresh());
    EXPECT_TRUE(waitUntil([&] { return sectionNames() == QStringList{"Alpha", "Bravo 2"}; }));
    EXPECT_EQ(home->sections()[0], alpha);
    EXPECT_TRUE(alphaWidgets.same());
    // Bravo's section shows its new name in the widgets it had.
    EXPECT_EQ(home->sections()[1], bravo);
    EXPECT_EQ(bravo->module(), list->findByMid(QStringLiteral("B2")));
}

TEST_F(HomeViewTest, SectionsAreMadeOnlyOnceThePageShows) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), kOutputs);
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"), kOutputs);
    window->resize(1300, 800);
    home = new HomeView(window.get());
    home->resize(1300, 800);
    ASSERT_TRUE(waitUntil([&] { return home->controller()->modulesLoaded(); }));
    QCoreApplication::processEvents();
    // Listed, but a page not shown yet makes no section (it would be made at a width it never has).
    EXPECT_EQ(home->listedModules().size(), 2);
    EXPECT_TRUE(home->sections().isEmpty());

    home->show();
    ASSERT_EQ(sectionNames(), (QStringList{"Alpha", "Bravo"}));
    // Made for the width shown: side by side in the first row, each as wide as its column.
    auto* grid = home->findChild<DeviceGrid*>(QStringLiteral("home-sections"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columns(), 2);
    for (ModuleSectionV* section : home->sections()) {
        EXPECT_EQ(section->y(), home->sections()[0]->y());
        EXPECT_EQ(section->width(), (grid->width() - 12) / 2);
    }
}

TEST_F(HomeViewTest, ColumnsAndDrawerFollowTheWidth) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    putModule(QStringLiteral("B2"), QStringLiteral("Bravo"));
    struct Case {
        int width;
        bool two;
        bool docked;
    };
    for (const Case& c : {Case{480, false, false}, Case{900, true, false}, Case{1300, true, true}}) {
        openHome(c.width);
        EXPECT_EQ(home->twoColumns(), c.two) << c.width;
        EXPECT_EQ(home->scaffold()->hasPermanentDrawer(), c.docked) << c.width;
        EXPECT_TRUE(waitUntil([&] { return home->menuButton()->isVisible() == !c.docked; })) << c.width;
        if (c.two) {
            // Two sections share the first row.
            ASSERT_EQ(home->sections().size(), 2) << c.width;
            EXPECT_EQ(home->sections()[0]->y(), home->sections()[1]->y()) << c.width;
            EXPECT_NE(home->sections()[0]->x(), home->sections()[1]->x()) << c.width;
        }
        delete home;
        home = nullptr;
    }
}

TEST_F(HomeViewTest, NarrowDrawerOpensFromTheMenuAndClosesWithEscape) {
    openHome(480);
    QTest::mouseClick(home->menuButton(), Qt::LeftButton);
    EXPECT_TRUE(home->scaffold()->isDrawerOpen());
    QTest::keyClick(home->drawer(), Qt::Key_Escape);
    EXPECT_FALSE(home->scaffold()->isDrawerOpen());
}

TEST_F(HomeViewTest, SectionShowsOutputTilesInColumnsByWidth) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), kOutputs);
    runTask(list->rebuild());
    ModuleSectionV section(list->findByMid(QStringLiteral("A1")), false);
    section.show();
    const std::pair<int, int> cases[] = {{420, 2}, {1300, 6}, {100, 2}, {640, 3}};
    for (const auto& [w, cols] : cases) {
        section.resize(w, 400);
        EXPECT_EQ(section.outputColumns(), cols) << w;
    }
    EXPECT_EQ(section.findChildren<DeviceCard*>().size(), 3);
}

TEST_F(HomeViewTest, SectionMenuOpensAtTheCentreWithoutAPressAndListsItsEntries) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    runTask(list->rebuild());
    ModuleSectionV section(list->findByMid(QStringLiteral("A1")), false);
    section.resize(400, 200);
    section.show();
    ModuleSectionV::setTapPos(std::nullopt);
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint());
    QApplication::sendEvent(section.header(), &keyMenu);
    QMenu* menu = section.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList labels;
    for (QAction* a : menu->actions()) labels << a->text();
    EXPECT_EQ(labels, (QStringList{"Settings", "Locations", "Hide", "Remove"}));
    menu->close();

    // A right click records where the menu opens.
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                section.header()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(section.header(), &mouseMenu);
    EXPECT_EQ(ModuleSectionV::tapPos(), section.header()->mapToGlobal(QPoint(5, 5)));
}

TEST_F(HomeViewTest, SectionHideTakesTheModuleOffTheHomePage) {
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
    WsListEntry e;
    e.mid = QStringLiteral("A1");
    e.ip = QStringLiteral("127.0.0.1");
    e.detection = Detection::mdns;
    e.show = true;
    e.firstSeen = e.lastUpdated = Clock::now().toUTC();
    hub->devices().put(e);
    openHome();
    ASSERT_EQ(home->sections().size(), 1);
    home->sections()[0]->runMenuEntry(ModuleSectionV::MenuEntry::hide);
    EXPECT_TRUE(waitUntil([&] { return home->sections().isEmpty(); }));
}

// Discovery whose first scan goes on until the test ends it: the module link's start waits for it.
class HeldDiscovery final : public LocalNetworkAccess {
public:
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override {
        ++scans;
        if (onScan) onScan();
        if (!released) co_await qCoro(&gate, &PendingAnswer::released);
        co_return std::vector<MDNSClient>{};
    }
    void release() {
        released = true;
        gate.release(PendingAnswer::Outcome::accept);
    }
    PendingAnswer gate;
    bool released = false;
    int scans = 0;
    std::function<void()> onScan;
};

// Counts the paints of module sections anywhere in the program.
class SectionPaints final : public QObject {
public:
    SectionPaints() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && qobject_cast<ModuleSectionV*>(o)) ++count;
        return false;
    }
};

TEST_F(HomeViewTest, StoredModulesShowWhileTheModuleLinkIsStillStarting) {
    auto* discovery = new HeldDiscovery;
    Registry::I().add<LocalNetworkAccess>(std::unique_ptr<LocalNetworkAccess>(discovery));
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), kOutputs);
    putModule(QStringLiteral("B2"), QStringLiteral("Beta"));
    SectionPaints paints;
    int paintsAtScan = -1;
    discovery->onScan = [&] { paintsAtScan = paints.count; };

    home = new HomeView(window.get());
    home->resize(480, 800);
    home->show();
    // The stored modules are drawn before the link starts (its first scan), and stay while the scan
    // runs.
    ASSERT_TRUE(waitUntil([&] { return home->sections().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return discovery->scans == 1; }));
    EXPECT_GT(paintsAtScan, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(hub->isInitialized());
    EXPECT_EQ(home->sections().size(), 2);
    EXPECT_EQ(home->listedModules(), (QStringList{"A1", "B2"}));
    EXPECT_EQ(home->notFoundCard(), nullptr);

    // Once the scan ends the link runs and the page keeps its sections.
    const QList<ModuleSectionV*> before = home->sections();
    discovery->release();
    ASSERT_TRUE(waitUntil([&] { return hub->isInitialized(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(home->sections(), before);
}

TEST_F(HomeViewTest, AnEmptyStoreShowsNoModuleFoundOnlyAfterTheFirstScan) {
    auto* discovery = new HeldDiscovery;
    Registry::I().add<LocalNetworkAccess>(std::unique_ptr<LocalNetworkAccess>(discovery));
    home = new HomeView(window.get());
    home->resize(480, 800);
    home->show();
    ASSERT_TRUE(waitUntil([&] { return discovery->scans == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(home->controller()->modulesLoaded());
    EXPECT_EQ(home->notFoundCard(), nullptr);

    discovery->release();
    ASSERT_TRUE(waitUntil([&] { return home->controller()->modulesLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_NE(home->notFoundCard(), nullptr);
}

// Makes the first paint of a module section take longer than the module link waits for it, as a
// loaded machine may: the page's word that it drew is then on its way when that wait runs out.
class SlowFirstSectionPaint final : public QObject {
public:
    SlowFirstSectionPaint() { QCoreApplication::instance()->installEventFilter(this); }
    bool slept = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!slept && e->type() == QEvent::Paint && qobject_cast<ModuleSectionV*>(o)) {
            slept = true;
            QThread::msleep(static_cast<unsigned long>(HomeController::kDrawnWithin.count()) + 300);
        }
        return false;
    }
};

// The first frame and the end of the link's wait for it come in the same turn: the wait ends once,
// the link starts and the page is loaded, and nothing resumes the ended wait afterwards. Each round
// is a start of the program over its stored module.
TEST_F(HomeViewTest, AFirstFrameThatComesAsTheWaitForItRunsOutStartsTheLinkOnce) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            delete home;
            HomeFixture::TearDown();
            HomeFixture::SetUp();
        }
        putModule(QStringLiteral("A1"), QStringLiteral("Alpha"));
        SlowFirstSectionPaint slow;
        home = new HomeView(window.get());
        int drawn = 0;
        QObject::connect(home->controller(), &HomeController::drawn, home, [&] { ++drawn; });
        home->resize(480, 800);
        home->show();
        ASSERT_TRUE(waitUntil([&] { return home->controller()->modulesLoaded(); }));
        ASSERT_TRUE(waitUntil([&] { return hub->hasTriedRoads(); }));
        EXPECT_TRUE(slow.slept);
        // Turns after the link's start, where a second resumption of the wait would run.
        runTask(pauseFor(100));
        EXPECT_EQ(drawn, 1);
        EXPECT_TRUE(hub->isInitialized());
        EXPECT_EQ(sectionNames(), QStringList{"Alpha"});
    }
}

// The modules whose sections were painted, anywhere in the program.
class PaintedModules final : public QObject {
public:
    PaintedModules() { QCoreApplication::instance()->installEventFilter(this); }
    QStringList mids;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            if (auto* section = qobject_cast<ModuleSectionV*>(o)) mids << section->module()->mid;
        return false;
    }
};

// The drawer's sign-out, then another account's sign-in whose module link is slow to start: its
// home draws its own stored module, and none of the last account's modules at any time.
TEST_F(HomeViewTest, TheNextAccountsHomeNeverShowsTheLastAccountsModules) {
    const QStringList last{"A1", "A2", "A3"};
    for (const QString& mid : last) putModule(mid, QStringLiteral("Module ") + mid, kOutputs);
    openHome();
    ASSERT_EQ(home->listedModules(), last);
    dialogs.answer = true;
    runTask(home->drawer()->signOut());
    ASSERT_FALSE(Registry::I().get<Auth>().currentUser());
    // The root drops the home page of the account that signed out.
    delete home;
    home = nullptr;

    auto* discovery = new HeldDiscovery;
    Registry::I().add<LocalNetworkAccess>(std::unique_ptr<LocalNetworkAccess>(discovery));
    QStringList published;
    QObject::connect(list, &ModuleListModel::modulesChanged, [&] {
        for (const ModuleVmPtr& m : list->modules()) published << m->mid;
    });
    PaintedModules painted;
    UserModel next;
    next.uid = QStringLiteral("u2");
    next.token = QStringLiteral("token-2");
    Registry::I().get<Auth>().setCurrentUser(next);
    putModule(QStringLiteral("B1"), QStringLiteral("Bravo"));
    home = new HomeView(window.get());
    home->resize(480, 800);
    home->show();
    // The first frame and those while the link's start waits.
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return discovery->scans == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(hub->isInitialized());
    EXPECT_EQ(home->listedModules(), QStringList{"B1"});

    discovery->release();
    ASSERT_TRUE(waitUntil([&] { return hub->isInitialized(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(home->listedModules(), QStringList{"B1"});
    EXPECT_TRUE(painted.mids.contains(QStringLiteral("B1")));
    for (const QString& mid : last) {
        EXPECT_FALSE(painted.mids.contains(mid)) << mid.toStdString();
        EXPECT_FALSE(published.contains(mid)) << mid.toStdString();
    }
}

}  // namespace
}  // namespace home_test
