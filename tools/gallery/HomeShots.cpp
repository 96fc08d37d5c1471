// The home page (empty, one module, many modules, a location with no modules; narrow and wide; the
// redesigned sections and the dashboard preview), its drawer with and without locations, the
// locations manager, the manual order page and the two assignment sheets.
#include <QEventLoop>
#include <QTimer>

#include "Gallery.h"
#include "account/DemoModeService.h"
#include "daos/AppStateDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "home/DrawerV.h"
#include "home/HomeLayout.h"
#include "home/HomeLocationAssignment.h"
#include "home/HomeLocationManualOrderV.h"
#include "home/HomeLocationsV.h"
#include "home/HomeView.h"
#include "home/ModuleListModel.h"
#include "link/WsHub.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/CScaffold.h"

namespace {

// Runs a task to its end inside the gallery (never in the program).
template <class T>
T finish(QCoro::Task<T> task) {
    // The result is written by the spawned coroutine, which then quits the loop.
    std::optional<T> out;
    QEventLoop loop;
    spawn([](QCoro::Task<T> t, std::optional<T>* o, QEventLoop* l) -> QCoro::Task<void> {
        *o = co_await std::move(t);
        l->quit();
    }(std::move(task), &out, &loop));
    // If the task already ended during spawn, the quit came before the loop ran. Entering exec
    // then would never return, so the loop is skipped.
    if (!out) loop.exec();
    return std::move(*out);
}

// optional<void> is not a type, so a void task is wrapped in one that returns true and passed to
// the general version.
void finish(QCoro::Task<void> task) {
    finish([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    }(std::move(task)));
}

// The store, the module list and the location preferences of a demo account.
void ensureServices() {
    // Each service is added only if it is missing, so later shots reuse the store and model made
    // by the first one.
    auto& r = Registry::I();
    if (!r.tryGet<IDb>()) {
        // The default preference container is opened before the document store is made and
        // initialized. The store is registered only after init has finished.
        finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
        auto db = std::make_unique<DocumentDb>();
        finish(db->init());
        registerStore(r, std::move(db));
    }
    if (!r.tryGet<ModuleListModel>()) registerHome(r);
    // Location preferences are kept under the fixed key "gallery".
    if (!r.tryGet<HomeLocationsPrefsDao>())
        r.add(std::make_unique<HomeLocationsPrefsDao>([] { return QStringLiteral("gallery"); }));
}

// type is written as-is into the stored configuration. outputs is how many output items are
// stored, read from the 8 names in seed, so it stays at 8 or below.
struct DemoModule {
    const char* mid;
    const char* name;
    int type;
    int outputs;
};

// Six modules, so seed's count must be 6 or less; the first count entries are used in order.
const DemoModule kModules[] = {
    {"A1B2C3D4", "Garden pump", 20, 4}, {"E5F6A7B8", "Greenhouse", 20, 6},
    {"C9D0E1F2", "Front lawn", 7, 2},   {"F3A4B5C6", "Well level", 5, 0},
    {"D7E8F9A0", "Pool lights", 20, 3}, {"B1C2D3E4", "Orchard valves", 7, 8},
};

// Stores `count` demo modules (and removes the others), then builds the list.
void seed(int count, bool locations, const QString& selected = QStringLiteral("all")) {
    // Demo mode, if its service exists from an earlier shot, is set back to normal. Both
    // collections are emptied so only this shot's modules remain.
    ensureServices();
    if (auto* demo = Registry::I().tryGet<DemoModeService>()) demo->setAppMode(AppMode::normal);
    auto& db = Registry::I().get<IDb>();
    finish(db.deleteDocs(QStringLiteral("datas")));
    finish(db.deleteDocs(QStringLiteral("states")));
    const QStringList names = {QStringLiteral("Pump"),      QStringLiteral("Valve"),  QStringLiteral("Light"),
                               QStringLiteral("Fountain"),  QStringLiteral("Heater"), QStringLiteral("Fan"),
                               QStringLiteral("Sprinkler"), QStringLiteral("Gate")};
    // Each module gets a configuration document "<mid>-config" and a state document "<mid>". Only
    // modules with outputs get a "<mid>-douts" document. For example, Front lawn (index 2, 2
    // outputs) gets outputs Pump and Valve and a douts value of 2, while index 1 gets 5.
    for (int i = 0; i < count; ++i) {
        const DemoModule& m = kModules[i];
        Json items = Json::array();
        for (int o = 0; o < m.outputs; ++o) items.push_back(Json{{"i", o}, {"n", names[o].toStdString()}});
        finish(db.setData(
            QStringLiteral("datas"),
            Json{{"t", "config"}, {"mid", m.mid}, {"type", m.type}, {"nodeName", m.name}, {"v", "4.70+160"}},
            QLatin1String(m.mid) + QStringLiteral("-config")));
        finish(db.setData(QStringLiteral("states"), Json{{"mid", m.mid}, {"douts", i % 2 ? 5 : 2}},
                          QLatin1String(m.mid)));
        if (m.outputs)
            finish(db.setData(QStringLiteral("datas"),
                              Json{{"t", "douts"}, {"mid", m.mid}, {"_c", 1}, {"items", items}},
                              QLatin1String(m.mid) + QStringLiteral("-douts")));
    }
    HomeLocationsPrefs p;
    // Three locations. Garden pump and Front lawn are placed in loc-1, and loc-2 stays empty,
    // which is why the empty-scope shot selects it. The selection applies only when locations are
    // on; otherwise empty preferences are written, replacing the last shot's.
    if (locations) {
        p.locations << HomeLocation{QStringLiteral("loc-1"), QStringLiteral("Back garden"), 0, 1, 1}
                    << HomeLocation{QStringLiteral("loc-2"), QStringLiteral("House"), 1, 1, 1}
                    << HomeLocation{QStringLiteral("loc-3"), QStringLiteral("Greenhouse row"), 2, 1, 1};
        p = p.setModuleLocationIds(QStringLiteral("A1B2C3D4"), {QStringLiteral("loc-1")});
        p = p.setModuleLocationIds(QStringLiteral("C9D0E1F2"), {QStringLiteral("loc-1")});
        p = p.withSelectedLocation(selected);
    }
    // Preferences are stored before the list is rebuilt, so the rebuilt list sees this shot's
    // locations.
    finish(Registry::I().get<HomeLocationsPrefsDao>().set(p));
    finish(Registry::I().get<ModuleListModel>().rebuild());
}

// The app switches the home page reads: the section variant and the home mode.
void setAppState(const Json& state) {
    // Overwrites the whole app_state value. Callers pass an empty object to drop switches left by
    // an earlier shot.
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
        ->write(QStringLiteral("app_state"), state);
}

QWidget* home(int count, bool locations = false, const QString& selected = QStringLiteral("all"),
              const Json& appState = Json::object()) {
    seed(count, locations, selected);
    setAppState(appState);
    return new HomeView;
}

// The home of demo mode: the built-in demo modules as the demo sign-in seeds them.
QWidget* demoHome() {
    // seed(0) clears stored modules and locations. Demo mode then fills the list, which is rebuilt
    // before the page is made.
    seed(0, false);
    auto& r = Registry::I();
    // Added only if missing, before the demo service is made and enabled.
    if (!r.tryGet<WsHub>()) r.add(std::make_unique<WsHub>());
    if (!r.tryGet<DemoModeService>()) r.add(std::make_unique<DemoModeService>());
    finish(r.get<DemoModeService>().enableDemoMode());
    finish(r.get<ModuleListModel>().rebuild());
    setAppState(Json::object());
    return new HomeView;
}

QWidget* locations(bool withLocations) {
    seed(6, withLocations);
    setAppState(Json::object());
    return new HomeLocationsV;
}

QWidget* manualOrder() {
    seed(6, true);
    // Reads back what seed stored, then saves a manual order for the all scope that puts Front
    // lawn before Garden pump. The page label is taken from the preferences read before that order
    // was added.
    HomeLocationsPrefs p = finish(Registry::I().get<HomeLocationsPrefsDao>().get());
    finish(Registry::I().get<HomeLocationsPrefsDao>().set(
        p.withManualOrder(HomeLocationScope::all, {QStringLiteral("C9D0E1F2"), QStringLiteral("A1B2C3D4")})));
    return new HomeLocationManualOrderV(HomeLocationScope::all,
                                        homeLocationScopeLabel(p, HomeLocationScope::all));
}

// Opens a location's module sheet over the locations page once it has loaded.
void openModulesSheet(QWidget* window) {
    // Starts the sheet without waiting, so the window is shown with the sheet open over loc-1.
    if (auto* page = window->findChild<HomeLocationsV*>())
        spawn(page->assignModulesToLocation(QStringLiteral("loc-1")));
}

void openNameDialog(QWidget* window) {
    if (auto* page = window->findChild<HomeLocationsV*>()) spawn(page->addLocation());
}

// Opens the assignment sheet for the first module in the list; it does nothing if the list is
// missing or empty.
void openAssignment(QWidget* window) {
    auto* list = Registry::I().tryGet<ModuleListModel>();
    if (list && !list->modules().empty())
        spawn(HomeLocationAssignment::show(window, list->modules().front()));
}

void openDrawer(QWidget* window) {
    if (auto* h = window->findChild<HomeView*>()) h->scaffold()->openDrawer();
}

// home(count, locations, selected, appState) makes a fresh seed for each shot, so shots do not
// depend on the order they run in.
GalleryRegistrar homeShots([] {
    Gallery::add({QStringLiteral("home-empty"), {480, 800}, [] { return home(0); }});
    Gallery::add({QStringLiteral("home-demo-mode"), {480, 900}, [] { return demoHome(); }});
    Gallery::add({QStringLiteral("home-one-module"), {480, 800}, [] { return home(1); }});
    Gallery::add({QStringLiteral("home-many-narrow"), {480, 900}, [] { return home(6); }});
    Gallery::add({QStringLiteral("home-many-wide"), {1400, 900}, [] { return home(6, true); }});
    Gallery::add(
        {QStringLiteral("home-tablet"), {900, 800}, [] { return home(6, true, QStringLiteral("loc-1")); }});
    Gallery::add({QStringLiteral("home-empty-scope"), {480, 600}, [] {
                      return home(3, true, QStringLiteral("loc-2"));
                  }});
    Gallery::add({QStringLiteral("home-drawer"), {480, 800}, [] { return home(2); }, openDrawer});
    // Four Tab presses so a control on the home page shows the focus ring.
    Gallery::add({QStringLiteral("home-keys"),
                  {480, 800},
                  [] { return home(2); },
                  [](QWidget* w) { Gallery::pressTab(w, 4); }});
    Gallery::add({QStringLiteral("home-redesigned-keys"),
                  {480, 900},
                  [] {
                      return home(4, false, QStringLiteral("all"), Json{{"module_section_redesign", true}});
                  },
                  [](QWidget* w) { Gallery::pressTab(w, 5); }});
    Gallery::add({QStringLiteral("home-redesigned-narrow"), {480, 900}, [] {
                      return home(4, false, QStringLiteral("all"), Json{{"module_section_redesign", true}});
                  }});
    Gallery::add({QStringLiteral("home-redesigned-wide"), {1400, 900}, [] {
                      return home(6, true, QStringLiteral("all"), Json{{"module_section_redesign", true}});
                  }});
    // The dashboard is chosen in the stored switches before the page is made. The via-settings
    // shots below set it through the state store after the page is shown.
    Gallery::add(
        {QStringLiteral("home-dashboard-preview"), {1200, 900}, [] {
             return home(4, false, QStringLiteral("all"), Json{{"home_ui_mode", "dashboardPreview"}});
         }});
    // The classic home switched by a settings choice while it is shown.
    Gallery::add({QStringLiteral("home-dashboard-via-settings"),
                  {1200, 900},
                  [] { return home(4); },
                  [](QWidget*) {
                      spawn(Registry::I().get<AppStateDao>().setHomeUiMode(HomeUiMode::dashboardPreview));
                  }});
    Gallery::add({QStringLiteral("home-redesigned-via-settings"),
                  {480, 900},
                  [] { return home(4); },
                  [](QWidget*) { spawn(Registry::I().get<AppStateDao>().setModuleSectionRedesign(true)); }});
    // Home made in another language and switched to this one while shown.
    Gallery::add({QStringLiteral("home-after-language-switch"),
                  {1200, 900},
                  [] {
                      // Reset to the other language here; the after step applies the rendered one
                      // again.
                      Gallery::leaveLanguage(QStringLiteral("fa"), QStringLiteral("en"));
                      return home(4, true, QStringLiteral("all"), Json{{"module_section_redesign", true}});
                  },
                  [](QWidget*) { Gallery::returnToLanguage(); }});
    Gallery::add({QStringLiteral("home-locations-empty"), {480, 800}, [] { return locations(false); }});
    Gallery::add({QStringLiteral("home-locations-list"), {480, 800}, [] { return locations(true); }});
    Gallery::add({QStringLiteral("home-locations-wide"), {1200, 800}, [] { return locations(true); }});
    Gallery::add(
        {QStringLiteral("home-locations-name"), {480, 800}, [] { return locations(true); }, openNameDialog});
    Gallery::add({QStringLiteral("home-locations-modules"),
                  {480, 800},
                  [] { return locations(true); },
                  openModulesSheet});
    // Six modules in three locations, with a saved manual order.
    Gallery::add({QStringLiteral("home-manual-order"), {480, 800}, [] { return manualOrder(); }});
    Gallery::add(
        {QStringLiteral("home-assign-locations"), {480, 800}, [] { return home(3, true); }, openAssignment});
    Gallery::add({QStringLiteral("home-drawer-locations"),
                  {480, 800},
                  [] { return home(3, true, QStringLiteral("loc-1")); },
                  openDrawer});
});

}  // namespace
