// The dashboard (empty, typical narrow and wide, many alerts), its cards and tiles, the editing
// sheets and dialogs, and the latest-changes dialog.
#include <QEventLoop>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Gallery.h"
#include "automation/ScheduleM.h"
#include "daos/DashboardPrefsDao.h"
#include "dashboard/HomeDashboardV.h"
#include "dashboard/LatestChangesDialog.h"
#include "link/HubRoads.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Async.h"

namespace {

// Runs a task to its end inside the gallery (never in the program).
void finish(QCoro::Task<void> task) {
    // The flag catches a task that finishes inside `spawn` itself. A Qt `quit()` sent before
    // `exec()` is lost, so calling `exec()` then would block forever. Skipping `exec()` when
    // `done` is already true avoids this.
    bool done = false;
    QEventLoop loop;
    // The wrapper coroutine owns the task and points at the local flag and loop. These locals stay
    // valid because `finish` does not return until the wrapper has set `done` and called `quit()`.
    spawn([](QCoro::Task<void> t, bool* d, QEventLoop* l) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop));
    if (!done) loop.exec();
}

// The direct links of the demo: the modules named in `up` are connected.
struct DemoLinks final : LocalRoad {
    QStringList up;
    // Holds one revision per module id, created on first request. The instance is a function-local
    // static, so the pointers handed out stay valid for the rest of the run.
    std::map<QString, std::unique_ptr<ConnectivityRevision>> revisions;

    QCoro::Task<void> reconcile(std::optional<int>) override { co_return; }
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList) override { co_return; }
    void nudgeLocalSocket(const QString&) override {}
    void nudgeAllLocalSockets() override {}
    void closeAllLocked() override {}
    void forgetPromptWindows() override {}
    void publishLocalConnectivity(const QString&) override {}
    std::optional<QString> verifiedLocalIpFor(const QString&) const override { return std::nullopt; }
    WebsocketAuto* verifiedLocalWebSocketFor(const QString&) const override { return nullptr; }
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString&) const override {
        return std::nullopt;
    }
    // Only ids listed in `up` report a direct connection. After `ensureServices`, GATE01, TANK01
    // and LIVING1 are connected and LAWN01 is unavailable.
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const override {
        return up.contains(mid) ? PhoneDirectConnectionState::connected
                                : PhoneDirectConnectionState::unavailable;
    }
    ConnectivityRevision* localConnectivityRevisionFor(const QString& mid) override {
        // `operator[]` inserts an empty slot for an unseen id, and it is filled here. Later calls
        // with the same id return the same pointer.
        auto& slot = revisions[mid];
        if (!slot) slot = std::make_unique<ConnectivityRevision>();
        return slot.get();
    }
    int globalConnectivityRevision() const override { return 0; }
    QCoro::Task<void> retryLocalConnection(QString) override { co_return; }
    QStringList localClientMids() const override { return {}; }
    std::vector<LocalClientFacts> localClientFacts() const override { return {}; }
};

DemoLinks& demoLinks() {
    // This is a single shared instance because the hub keeps a raw pointer to it through
    // `setLocalRoad`.
    static DemoLinks links;
    return links;
}

// It is called before every dashboard shot, so each step must tolerate repeats. The preference
// container is opened and awaited first, and the DAO and hub are added only when absent.
void ensureServices() {
    auto& r = Registry::I();
    finish([]() -> QCoro::Task<void> {
        QCoro::Task<PrefContainer*> opening =
            PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault));
        co_await std::move(opening);
    }());
    if (!r.tryGet<DashboardPrefsDao>()) r.add(std::make_unique<DashboardPrefsDao>());
    // The road is attached only when the hub is created here. If `demoHub` in the device shots
    // registered the hub first, that hub keeps `DemoLocalRoad`, and `up` below has no effect on
    // it.
    if (!r.tryGet<WsHub>()) r.add(std::make_unique<WsHub>())->setLocalRoad(&demoLinks());
    // `up` is reassigned on every call, so the connected set is the same for every shot.
    demoLinks().up = {QStringLiteral("GATE01"), QStringLiteral("TANK01"), QStringLiteral("LIVING1")};
}

// `ul` is optional and left empty unless given. The living room's Heater passes 1 here.
ModuleDOut output(int64_t id, const char* name, int state, std::optional<int64_t> ul = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.name = QString::fromUtf8(name);
    o.state = state;
    o.ul = ul;
    return o;
}

ModuleDIn input(int64_t id, const char* name, int state) {
    ModuleDIn i;
    i.id = id;
    i.name = QString::fromUtf8(name);
    i.state = state;
    return i;
}

// `douts` is set to an empty vector rather than left unset. `api_version` is fixed at 1.
std::shared_ptr<ModuleVM> demoModule(const char* mid, const char* name, int type) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QString::fromLatin1(mid);
    m->name = QString::fromUtf8(name);
    m->type = ModuleType::fromInt(type);
    m->api_version = 1;
    m->douts = std::vector<ModuleDOut>{};
    return m;
}

// The sensor carries exactly one value. `state` is set only when `word` is given; the Soil probe
// in `manyAlerts` passes 3.
SensorVM1 sensorOf(int64_t id, const char* name, int type, double value,
                   std::optional<int64_t> word = std::nullopt) {
    SensorVM1 s;
    s.id = id;
    s.name = QString::fromUtf8(name);
    SensorValue v;
    v.type = SensorType_t::fromInt(type);
    v.value = value;
    s.values.push_back(v);
    if (word) s.state = SensorState2::fromInt(word);
    return s;
}

// These four module ids are the ones the references in `typicalPrefs` name. GATE01 also carries a
// security config and the away state.
ModuleVmList typicalModules() {
    auto gate = demoModule("GATE01", "Front gate", 2);
    gate->douts = std::vector<ModuleDOut>{output(0, "Gate light", 0), output(1, "Siren", 0)};
    gate->dins = {input(0, "Door", 1), input(1, "Garage PIR", 0), input(2, "Window", 0),
                  input(3, "Zone 4", 0)};
    auto ssc = std::make_shared<SecuritySystemConfig>();
    ssc->alarm_pin_ind = 1;
    gate->ssc = ssc;
    gate->security_state = SSState::away;

    auto tank = demoModule("TANK01", "Water tank", 5);
    tank->sensors_v1 = std::vector<SensorVM1>{sensorOf(1, "Tank level", 5, 72)};
    tank->douts = std::vector<ModuleDOut>{output(0, "Well pump", 1), output(1, "Garden valve", 0)};

    auto lawn = demoModule("LAWN01", "Back lawn", 7);
    lawn->douts =
        std::vector<ModuleDOut>{output(0, "Zone A", 0), output(1, "Zone B", 1), output(2, "Drip line", 0)};
    std::vector<ScheduleM> scheds;
    const char* names[] = {"Morning", "Evening", "Weekend soak"};
    for (int i = 0; i < 3; ++i) {
        ScheduleM s;
        s.id = i + 1;
        s.name = QString::fromUtf8(names[i]);
        // Morning and Evening are enabled; Weekend soak (i == 2) is disabled.
        s.enabled = i != 2;
        scheds.push_back(s);
    }
    lawn->scheds = std::make_shared<const std::vector<ScheduleM>>(scheds);

    auto living = demoModule("LIVING1", "Living room", 2);
    living->douts =
        std::vector<ModuleDOut>{output(0, "Ceiling light", 1), output(1, "Floor lamp", 0),
                                output(2, "TV socket", 1), output(3, "Heater", 0, 1), output(4, "Fan", 0)};
    std::vector<SceneM> scenes;
    for (const auto& [id, name] :
         std::vector<std::pair<int, const char*>>{{1, "Movie night"}, {2, "Dinner"}}) {
        SceneM s;
        s.id = id;
        s.name = QString::fromUtf8(name);
        scenes.push_back(s);
    }
    living->scenes = std::make_shared<const std::vector<SceneM>>(scenes);
    return {gate, tank, lawn, living};
}

// Both ids stay empty unless passed. For example, `refOf("sensor", "TANK01", 1, 0)` fills both,
// while `refOf("module", "LAWN01")` fills neither.
DashboardItemRef refOf(const char* type, const char* mid, std::optional<int64_t> id = std::nullopt,
                       std::optional<int64_t> id2 = std::nullopt) {
    return DashboardItemRef{QString::fromLatin1(type), QString::fromLatin1(mid), id, id2};
}

DashboardPrefs typicalPrefs() {
    DashboardPrefs p;
    // The favorites cover five kinds of item: output, sensor, scene, module and security.
    p.favorites = {refOf("output", "LIVING1", 0), refOf("sensor", "TANK01", 1, 0),
                   refOf("scene", "LIVING1", 1), refOf("module", "LAWN01"), refOf("security", "GATE01")};
    // The room id "1700000000000" is repeated by the item-menu shot. The room-name and delete-room
    // shots rebuild these prefs to reach this same room.
    p.rooms << DashboardRoom{QStringLiteral("1700000000000"),
                             QStringLiteral("Kitchen"),
                             {refOf("output", "LIVING1", 1), refOf("schedule", "LAWN01", 1)}};
    p.rooms << DashboardRoom{
        QStringLiteral("1700000000001"), QStringLiteral("Attic"), {refOf("output", "GONE", 0)}};
    return p;
}

// The dashboard in a scrolling page, as the home page shows it.
QWidget* page(ModuleVmList modules, DashboardPrefs prefs, QList<QWidget*> topCards = {}) {
    // Services must exist before the DAO is fetched. The prefs are written and awaited before the
    // view is built, so the dashboard starts from them.
    ensureServices();
    finish(Registry::I().get<DashboardPrefsDao>().set(prefs));
    auto* scroll = new QScrollArea;
    // A resizable scroll area makes the body follow the window width. This lets the 480 and 1200
    // pixel shots lay out differently.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(16, 0, 16, 12);
    HomeDashboardArgs args;
    args.modules = std::move(modules);
    args.topCards = std::move(topCards);
    // The dashboard is parented to `body` inside the scroll area. `dashboardIn` later finds it
    // with `findChild`.
    lay->addWidget(new HomeDashboardV(std::move(args), body));
    scroll->setWidget(body);
    return scroll;
}

QWidget* typical() { return page(typicalModules(), typicalPrefs()); }

// There are five plain modules OFF0 to OFF4 with no outputs, a gate whose siren output is on, and
// a module in the alarm runtime state.
QWidget* manyAlerts() {
    ModuleVmList ms;
    const char* names[] = {"Pump house", "Greenhouse", "Pool", "Barn", "Cellar"};
    for (int i = 0; i < 5; ++i)
        ms.push_back(demoModule(QStringLiteral("OFF%1").arg(i).toLatin1().constData(), names[i], 2));
    auto siren = demoModule("GATE01", "Front gate", 2);
    siren->douts = std::vector<ModuleDOut>{output(0, "Siren", 1)};
    auto ssc = std::make_shared<SecuritySystemConfig>();
    // Index 0 points at the Siren output, which is built with state 1.
    ssc->alarm_pin_ind = 0;
    siren->ssc = ssc;
    siren->sensors_v1 = std::vector<SensorVM1>{sensorOf(3, "Soil probe", 2, 0, 3)};
    ms.push_back(siren);
    auto alarm = demoModule("TANK01", "Warehouse", 2);
    alarm->security_runtime_state = SSRuntimeState::alarm;
    ms.push_back(alarm);
    // Empty prefs mean no favorites or rooms, so only the alert content remains.
    return page(ms, DashboardPrefs{});
}

// This returns the first `HomeDashboardV` under the window, or null. Every callback checks for
// null before use.
HomeDashboardV* dashboardIn(QWidget* window) { return window->findChild<HomeDashboardV*>(); }

GalleryRegistrar dashboardShots([] {
    // Each entry gives a name, a window size, a factory, and optionally a callback that runs on
    // the built window.
    Gallery::add({QStringLiteral("dashboard-empty"), {480, 700}, [] { return page({}, DashboardPrefs{}); }});
    Gallery::add({QStringLiteral("dashboard-top-cards-only"), {480, 800}, [] {
                      // A plain label stands in as a top card, to show how the dashboard places
                      // cards handed in through `topCards`.
                      auto* card = new QLabel(QStringLiteral("New device found: TAVIK-7F21"));
                      card->setMinimumHeight(64);
                      card->setAlignment(Qt::AlignCenter);
                      card->setStyleSheet(QStringLiteral("border: 1px dashed gray; border-radius: 12px;"));
                      return page({}, DashboardPrefs{}, {card});
                  }});
    Gallery::add({QStringLiteral("dashboard-typical-narrow"), {480, 2400}, typical});
    Gallery::add({QStringLiteral("dashboard-typical-wide"), {1200, 1700}, typical});
    Gallery::add({QStringLiteral("dashboard-many-alerts"), {480, 1000}, manyAlerts});
    Gallery::add({QStringLiteral("dashboard-sheet-add"), {480, 900}, typical, [](QWidget* w) {
                      // The sheet task is spawned and not awaited, so the callback returns while
                      // the sheet is still open.
                      if (auto* d = dashboardIn(w)) spawn(d->showAddItemSheet());
                  }});
    Gallery::add(
        {QStringLiteral("dashboard-sheet-item-menu"), {480, 900}, typical, [](QWidget* w) {
             if (auto* d = dashboardIn(w))
                 spawn(d->showItemMenu(refOf("output", "LIVING1", 1), QStringLiteral("1700000000000")));
         }});
    Gallery::add({QStringLiteral("dashboard-sheet-sections"), {480, 900}, typical, [](QWidget* w) {
                      if (auto* d = dashboardIn(w)) spawn(d->showSectionsSheet());
                  }});
    Gallery::add({QStringLiteral("dashboard-sheet-room-picker"), {480, 900}, typical, [](QWidget* w) {
                      if (auto* d = dashboardIn(w)) spawn(d->pickRoomForItem(refOf("output", "LIVING1", 2)));
                  }});
    Gallery::add({QStringLiteral("dashboard-dialog-room-name"), {480, 900}, typical, [](QWidget* w) {
                      // `typicalPrefs()` is rebuilt here to get the same Kitchen room value that
                      // `page` stored.
                      if (auto* d = dashboardIn(w)) spawn(d->renameRoom(typicalPrefs().rooms[0]));
                  }});
    Gallery::add({QStringLiteral("dashboard-dialog-delete-room"), {480, 900}, typical, [](QWidget* w) {
                      if (auto* d = dashboardIn(w)) spawn(d->deleteRoom(typicalPrefs().rooms[0]));
                  }});
    // The factory gives a bare widget, so the dialog is the only content.
    Gallery::add({QStringLiteral("dashboard-latest-changes"),
                  {480, 800},
                  [] { return new QWidget; },
                  [](QWidget* w) {
                      // The dialog gets a version string and the text of the last entry returned
                      // by `getChanges()`.
                      spawn(LatestChangesDialog::present(w, QStringLiteral("3.10.0+36"),
                                                         LatestChangesService::getChanges().last().text()));
                  }});
});

}  // namespace
