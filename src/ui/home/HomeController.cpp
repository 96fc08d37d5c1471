#include "home/HomeController.h"

#include <QPointer>

#include "daos/AppStateDao.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "startup/PacketCallback.h"
#include "utils/Async.h"
#include "utils/LogA.h"

HomeController::HomeController(std::function<void()> rebuild, QObject* parent)
    : QObject(parent), _rebuild(std::move(rebuild)) {
    auto reload = [this] {
        QPointer<HomeController> self(this);
        spawn([](QPointer<HomeController> c) -> QCoro::Task<void> {
            if (!c) co_return;
            QCoro::Task<void> loading = c->loadAppState();
            co_await std::move(loading);
            if (c) c->refresh();
        }(self));
    };
    RefreshNotifier::listen(this, [reload](PageToRefresh) { reload(); });
    // A layout or section form chosen in the settings shows at once.
    if (auto* states = Registry::I().tryGet<AppStateDao>())
        connect(states, &AppStateDao::changed, this, reload);
    // Every published list (the first fill and the one after each packet) counts as loaded.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        connect(list, &ModuleListModel::modulesChanged, this, [this] {
            _modulesLoaded = true;
            refresh();
        });
}

HomeController::~HomeController() { LogA::i(QStringLiteral("HomeV dispose")); }

QCoro::Task<void> HomeController::loadAppState() {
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
    if (!self) co_return;
    _homeMode = state.homeUiMode;
    _sectionRedesign = state.moduleSectionRedesign;
    _prefs = std::move(prefs);
}

QCoro::Task<void> HomeController::init() {
    QPointer<HomeController> self(this);
    QCoro::Task<void> loading = loadAppState();
    co_await std::move(loading);
    if (!self) co_return;
    // The hub runs with the packet callback that rebuilds the list after every packet.
    QCoro::Task<void> starting = startModuleLink();
    co_await std::move(starting);
    if (auto* list = Registry::I().tryGet<ModuleListModel>()) {
        QCoro::Task<bool> building = list->rebuild();
        co_await std::move(building);
    }
    if (!self) co_return;
    _modulesLoaded = true;
    refresh();
}

void HomeController::refresh() {
    if (_rebuild) _rebuild();
}
