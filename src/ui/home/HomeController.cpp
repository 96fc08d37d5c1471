#include "home/HomeController.h"

#include <QPointer>

#include "daos/AppStateDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "home/ModuleListModel.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "startup/PacketCallback.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/SignalWait.h"

HomeController::HomeController(std::function<void()> rebuild, QObject* parent)
    : QObject(parent), _rebuild(std::move(rebuild)) {
    RefreshNotifier::listen(this, [this](PageToRefresh) { reload(); });
    // A layout or section form chosen in the settings shows at once.
    if (auto* states = Registry::I().tryGet<AppStateDao>())
        connect(states, &AppStateDao::changed, this, &HomeController::reload);
    // The first published list counts as loaded (it may come before init's own build ends); the
    // page follows every later one through the list's change notices.
    // An empty list before the module link has started is not yet "no module": the link's first
    // scan may find some.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        connect(list, &ModuleListModel::modulesChanged, this, [this, list] {
            if (_modulesLoaded) return;
            auto* hub = Registry::I().tryGet<WsHub>();
            if (list->modules().empty() && hub && !hub->isInitialized()) return;
            _modulesLoaded = true;
            refresh();
        });
}

void HomeController::reload() {
    spawn([](QPointer<HomeController> c) -> QCoro::Task<void> {
        if (!c) co_return;
        QCoro::Task<bool> loading = c->loadAppState();
        const bool changed = co_await std::move(loading);
        if (c && changed) c->refresh();
    }(this));
}

HomeController::~HomeController() { LogA::i(QStringLiteral("HomeV dispose")); }

QCoro::Task<bool> HomeController::loadAppState() {
    QPointer<HomeController> self(this);
    auto& r = Registry::I();
    AppState state;
    if (auto* dao = r.tryGet<AppStateDao>()) {
        QCoro::Task<AppState> reading = dao->get();
        state = co_await std::move(reading);
    }
    HomeLocationsPrefs prefs;
    if (auto* dao = r.tryGet<HomeLocationsPrefsDao>()) {
        QCoro::Task<HomeLocationsPrefs> reading = dao->get();
        prefs = co_await std::move(reading);
    }
    if (!self) co_return false;
    const bool changed =
        state.homeUiMode != _homeMode || state.moduleSectionRedesign != _sectionRedesign || prefs != _prefs;
    _homeMode = state.homeUiMode;
    _sectionRedesign = state.moduleSectionRedesign;
    _prefs = std::move(prefs);
    co_return changed;
}

QCoro::Task<void> HomeController::init() {
    QPointer<HomeController> self(this);
    // Home paints before the link starts: until the link has had its chance, the modules no road
    // reaches yet show as stored, and the backend as connecting.
    if (auto* hub = Registry::I().tryGet<WsHub>(); hub && !hub->isInitialized()) hub->expectStart();
    QCoro::Task<bool> loading = loadAppState();
    co_await std::move(loading);
    if (!self) co_return;
    // A list published while the module link runs is current: every writer of the store rebuilds it
    // after its change. The page is built once from it; only a link that starts here, or no list
    // yet, needs a build of its own first.
    auto* hub = Registry::I().tryGet<WsHub>();
    auto* list = Registry::I().tryGet<ModuleListModel>();
    if (list && !list->modules().empty() && (!hub || hub->isInitialized())) _modulesLoaded = true;
    refresh();
    if (_modulesLoaded) co_return;
    // The stored modules show at once: the list is built from the store before the module link
    // starts, since the link's start (the backend, the local sockets, the first scan) can take
    // seconds. A store without modules shows nothing yet: "no module found" waits for the link.
    if (list && list->modules().empty()) {
        QCoro::Task<bool> building = list->rebuild();
        co_await std::move(building);
        if (!self) co_return;
        // Home draws them first: the link's start has work of its own before its first wait. A page
        // that does not draw (hidden, or nothing in view) holds the link back for a moment at most.
        if (!list->modules().empty() && !_drawn) {
            QCoro::Task<bool> drawing = signalWithin(this, &HomeController::drawn, kDrawnWithin);
            co_await std::move(drawing);
            if (!self) co_return;
        }
    }
    // The hub runs with the packet callback that rebuilds the list after every packet.
    QCoro::Task<void> starting = startModuleLink();
    co_await std::move(starting);
    if (list) {
        QCoro::Task<bool> building = list->rebuild();
        co_await std::move(building);
    }
    // A build overtaken by a newer one published nothing itself: the list counts as loaded now.
    if (!self || _modulesLoaded) co_return;
    _modulesLoaded = true;
    refresh();
}

void HomeController::pageDrawn() {
    if (_drawn) return;
    _drawn = true;
    Q_EMIT drawn();
}

void HomeController::refresh() {
    if (_rebuild) _rebuild();
}
