// The devices page (widths, states, expanded card, menu, empty states, search), its dialogs, the
// connectivity sheet per verdict and for a SIM module, the new-device card and the not-found panel.
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

#include "Gallery.h"
#include "devices/ConnectivitySheet.h"
#include "devices/DeviceEntryCard.h"
#include "devices/DevicesV.h"
#include "devices/WDeviceNotFound.h"
#include "devices/WNewDeviceCard.h"
#include "link/HubRoads.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "models/ModuleVM.h"
#include "models/WSReconnectStatus.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

// Socket states of the demo modules; nothing is sent anywhere.
class DemoLocalRoad final : public LocalRoad {
public:
    // Holds the socket status per module id. An id with no entry reports no status.
    std::map<QString, WSReconnectStatus> status;
    // Holds the link problem per module id. An id with no entry reports `none`; only the
    // unreachable shot adds one.
    std::map<QString, LocalLinkProblem> problems;
    LocalLinkProblem localLinkProblemFor(const QString& mid) const override {
        const auto it = problems.find(mid);
        return it == problems.end() ? LocalLinkProblem::none : it->second;
    }
    QCoro::Task<void> reconcile(std::optional<int>) override { co_return; }
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList) override { co_return; }
    void nudgeLocalSocket(const QString&) override {}
    void nudgeAllLocalSockets() override {}
    void closeAllLocked() override {}
    void forgetPromptWindows() override {}
    std::optional<QString> verifiedLocalIpFor(const QString&) const override { return std::nullopt; }
    void publishLocalConnectivity(const QString&) override {}
    WebsocketAuto* verifiedLocalWebSocketFor(const QString&) const override { return nullptr; }
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString& mid) const override {
        const auto it = status.find(mid);
        if (it == status.end()) return std::nullopt;
        return it->second;
    }
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const override {
        // This reports connected only when the stored status is connected. A1B2C3D4 counts as
        // connected; E5F6A7B8 is connecting, so it counts as unavailable.
        return localConnectionStatusFor(mid) == WSReconnectStatus::connected
                   ? PhoneDirectConnectionState::connected
                   : PhoneDirectConnectionState::unavailable;
    }
    // No revision objects are kept here, so callers receive null for every id.
    ConnectivityRevision* localConnectivityRevisionFor(const QString&) override { return nullptr; }
    int globalConnectivityRevision() const override { return 0; }
    QCoro::Task<void> retryLocalConnection(QString) override { co_return; }
    QStringList localClientMids() const override { return {}; }
    std::vector<LocalClientFacts> localClientFacts() const override { return {}; }
};

DemoLocalRoad& demoRoad() {
    // This is a single instance because the hub stores its address and each shot's callbacks edit
    // its maps.
    static DemoLocalRoad road;
    return road;
}

// This reuses whatever hub is already registered. The demo road is attached only when the hub is
// created here, so an existing hub keeps its own road.
WsHub& demoHub() {
    auto& r = Registry::I();
    if (auto* hub = r.tryGet<WsHub>()) return *hub;
    WsHub* hub = r.add(std::make_unique<WsHub>());
    hub->setLocalRoad(&demoRoad());
    return *hub;
}

std::shared_ptr<const ConfigM> config(const Json& map) {
    // The parsed result is dereferenced and copied into a const shared config. This way each entry
    // holds its own immutable config.
    return std::make_shared<const ConfigM>(*ConfigM::fromMap2(map));
}

WsListEntry entry(const char* mid, const char* ip, std::optional<bool> show, Detection d, int seenAgo,
                  std::shared_ptr<const ConfigM> cfg = nullptr) {
    // All times are relative to `Clock::now()`. For example, `seenAgo` 3600 makes `lastUpdated`
    // one hour ago, and `firstSeen` is always three days back.
    const QDateTime now = Clock::now().toUTC();
    WsListEntry e;
    e.mid = QLatin1String(mid);
    e.ip = QLatin1String(ip);
    e.detection = d;
    // Only manual-IP entries copy the address into `manualIp`, and only mDNS entries get
    // `lastMdnsSeen`.
    if (d == Detection::manualIp) e.manualIp = e.ip;
    e.show = show;
    e.firstSeen = now.addDays(-3);
    e.lastUpdated = now.addSecs(-seenAgo);
    if (d == Detection::mdns) e.lastMdnsSeen = now.addSecs(-seenAgo);
    e.config = std::move(cfg);
    return e;
}

// Every state of an entry.
void fillDemoList(bool withEntries) {
    // The hub and road are shared by every device shot. Clearing the device list and both maps
    // first keeps one shot's state from leaking into the next.
    WsHub& hub = demoHub();
    hub.devices().clear();
    demoRoad().status.clear();
    demoRoad().problems.clear();
    // Passing false leaves everything empty, which the empty-state shots rely on.
    if (!withEntries) return;
    // The rows cover a full config, a partial config, a manual IP, a long name, and an entry with
    // no config and `show` unset. They also cover an empty IP last seen 90000 seconds (25 hours)
    // ago and a hidden entry with `show` set to false.
    std::vector<WsListEntry> list{
        entry("A1B2C3D4", "192.168.1.21", true, Detection::mdns, 5,
              config({{"mid", "A1B2C3D4"},
                      {"nodeName", "Garden pump"},
                      {"type", 20},
                      {"pn", "HM9-4R"},
                      {"mac", "24:6F:28:AA:10:01"},
                      {"v", "4.70+160"},
                      {"hv", 12}})),
        entry("E5F6A7B8", "192.168.1.22", true, Detection::mdns, 8,
              config({{"mid", "E5F6A7B8"}, {"nodeName", "Greenhouse"}, {"type", 20}, {"v", "4.41+124"}})),
        entry("C9D0E1F2", "192.168.1.40", true, Detection::manualIp, 3600,
              config({{"mid", "C9D0E1F2"}, {"pn", "QNTRA-2"}, {"type", 51}, {"v", "4.46+129"}})),
        entry("F3A4B5C6", "192.168.1.31", true, Detection::mdns, 7200,
              config({{"mid", "F3A4B5C6"},
                      {"nodeName", "Well level sensor with a rather long name"},
                      {"type", 5}})),
        entry("D7E8F9A0", "192.168.1.50", std::nullopt, Detection::mdns, 4),
        entry("B1C2D3E4", "", std::nullopt, Detection::mdns, 90000),
        entry("A5B6C7D8", "192.168.1.60", false, Detection::mdns, 600,
              config({{"mid", "A5B6C7D8"}, {"nodeName", "Old relay"}, {"type", 6}})),
    };
    hub.devices().putAll(std::move(list));
    // Only these two ids get a socket status. Every other entry reports none.
    demoRoad().status[QStringLiteral("A1B2C3D4")] = WSReconnectStatus::connected;
    demoRoad().status[QStringLiteral("E5F6A7B8")] = WSReconnectStatus::connecting;
}

// Auto-scan back on: a shot before may have switched it off.
QCoro::Task<void> autoScanOn() {
    // This writes `mdns_enabled` back to true in the "ws_hub" container. The autoscan-off shot
    // turns it off through `toggleMdns`.
    PrefContainer* box = co_await PrefContainer::open(QStringLiteral("ws_hub"));
    box->write(QStringLiteral("mdns_enabled"), true);
}

DevicesV* page(bool withEntries) {
    fillDemoList(withEntries);
    // The write is spawned and not awaited, so the page is built at once and the write may finish
    // after it.
    spawn(autoScanOn());
    return new DevicesV;
}

DevicesV* pageIn(QWidget* window) { return window->findChild<DevicesV*>(); }

// A module view model for the sheet.
std::shared_ptr<ModuleVM> sheetModule(int64_t status, std::optional<int64_t> sim = std::nullopt,
                                      CloudPresence presence = CloudPresence::unknown, bool named = true) {
    // The module id is fixed. The name is set only when `named` is true. `uat` is 14 minutes ago
    // and `backend_received_at` is now.
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("TAVIK-A1B2-C3D4");
    if (named) m->name = QStringLiteral("Garden pump");
    m->api_version = 1;
    m->status_flags = std::make_shared<StatusFlags>(status);
    // The SIM flags are set only when a value is passed, as for the "sim" sheet.
    if (sim) m->sim_status = SimStatusFlags(sim);
    m->rssi = -60;
    m->v = QStringLiteral("4.70+160");
    m->cloud_presence = presence;
    m->uat = utctime::fromQDateTime(Clock::now().addSecs(-14 * 60));
    m->backend_received_at = utctime::fromQDateTime(Clock::now());
    return m;
}

void openSheet(QWidget* window, std::shared_ptr<ModuleVM> m, LinkStripFacts facts) {
    // The facts are applied before `open()`, so the sheet is drawn with them.
    auto* sheet = new ConnectivitySheet(window, std::move(m));
    sheet->applyFacts(facts);
    sheet->open();
}

LinkStripFacts facts(bool direct, bool backend, AppMode mode = AppMode::normal, bool tried = true) {
    LinkStripFacts f;
    f.direct = direct;
    f.backendUp = backend;
    // A session start, ten minutes ago, exists only when the backend is up.
    if (backend) f.sessionStart = utctime::fromQDateTime(Clock::now().addSecs(-600));
    f.mode = mode;
    f.tried = tried;
    return f;
}

// These masks are OR-ed together in the sheet table below to build each module's status flags.
constexpr int64_t kWifi = 256 | 512;
constexpr int64_t kRemote = 0x400000;

// This adds padding and a trailing stretch so the widget sits at the top of an opaque box.
QWidget* centred(QWidget* w) {
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(16, 24, 16, 16);
    v->addWidget(w);
    v->addStretch(1);
    return box;
}

}  // namespace

static GalleryRegistrar deviceShots([] {
    // Each width gets its own entry name. The callback expands the A1B2C3D4 card through its
    // signal, as a user click would.
    for (const int width : {600, 1000, 1600})
        Gallery::add({QStringLiteral("devices-page-%1").arg(width),
                      {width, 900},
                      [] { return page(true); },
                      [](QWidget* w) {
                          // `cardFor` may return null, and the expand is skipped in that case.
                          if (DeviceEntryCard* card = pageIn(w)->cardFor(QStringLiteral("A1B2C3D4")))
                              Q_EMIT card->toggleExpandRequested();
                      }});
    Gallery::add({QStringLiteral("devices-menu"),
                  {600, 900},
                  [] { return page(true); },
                  [](QWidget* w) {
                      // A5B6C7D8 is the entry with `show` set to false.
                      DeviceEntryCard* card = pageIn(w)->cardFor(QStringLiteral("A5B6C7D8"));
                      if (!card) return;
                      // Drawn inside the window so that the picture holds it.
                      QMenu* menu = card->buildMenu();
                      // The `Qt::Widget` flag turns the menu from a popup into a plain child
                      // widget, so it is drawn within the window's own area.
                      menu->setParent(w, Qt::Widget);
                      menu->resize(menu->sizeHint());
                      // The menu's right edge sits 24 pixels from the window edge, and its top is
                      // at y 180.
                      menu->move(w->width() - menu->sizeHint().width() - 24, 180);
                      menu->show();
                      menu->raise();
                  }});
    // An added module whose socket the module refuses: the entry says so and why.
    Gallery::add({QStringLiteral("devices-unreachable"),
                  {600, 900},
                  [] { return page(true); },
                  [](QWidget* w) {
                      // The problem is set after the page is built, and `render()` makes the card
                      // read it again. C9D0E1F2 is the manual-IP entry.
                      demoRoad().problems[QStringLiteral("C9D0E1F2")] = LocalLinkProblem::refused;
                      if (DeviceEntryCard* card = pageIn(w)->cardFor(QStringLiteral("C9D0E1F2")))
                          card->render();
                  }});
    Gallery::add({QStringLiteral("devices-search"),
                  {1000, 700},
                  [] { return page(true); },
                  [](QWidget* w) {
                      // The search field is shown before the child named "devices-search" gets its
                      // text.
                      pageIn(w)->setSearchShown(true);
                      pageIn(w)
                          ->findChild<QLineEdit*>(QStringLiteral("devices-search"))
                          ->setText(QStringLiteral("gard"));
                  }});
    Gallery::add({QStringLiteral("devices-empty-all"), {600, 800}, [] { return page(false); }});
    Gallery::add({QStringLiteral("devices-empty-network"),
                  {600, 800},
                  [] { return page(false); },
                  [](QWidget* w) { pageIn(w)->setFilter(DevicesFilter::discovered); }});
    Gallery::add({QStringLiteral("devices-empty-hidden"),
                  {600, 800},
                  [] { return page(false); },
                  [](QWidget* w) { pageIn(w)->setFilter(DevicesFilter::hidden); }});
    Gallery::add({QStringLiteral("devices-empty-search"),
                  {600, 800},
                  [] { return page(true); },
                  [](QWidget* w) {
                      // The full list is loaded and "zzz" is searched for.
                      pageIn(w)->setSearchShown(true);
                      pageIn(w)
                          ->findChild<QLineEdit*>(QStringLiteral("devices-search"))
                          ->setText(QStringLiteral("zzz"));
                  }});
    Gallery::add({QStringLiteral("devices-empty-autoscan-off"),
                  {1000, 800},
                  [] { return page(false); },
                  [](QWidget* w) {
                      // The switch-off is spawned. The next `page()` call spawns `autoScanOn`,
                      // which turns auto-scan back on for later shots.
                      spawn(pageIn(w)->toggleMdns(false));
                      // The discovered filter is chosen after the switch-off so that its empty
                      // state is the one shown.
                      pageIn(w)->setFilter(DevicesFilter::discovered);
                  }});
    Gallery::add({QStringLiteral("devices-dialog-add"),
                  {600, 800},
                  [] { return page(true); },
                  [](QWidget* w) { spawn(pageIn(w)->addByIpDialog()); }});
    // The dialog opens for the manual-IP entry C9D0E1F2.
    Gallery::add({QStringLiteral("devices-dialog-change"),
                  {600, 800},
                  [] { return page(true); },
                  [](QWidget* w) { spawn(pageIn(w)->changeIpDialog(QStringLiteral("C9D0E1F2"))); }});
    Gallery::add({QStringLiteral("devices-dialog-remove"),
                  {600, 800},
                  [] { return page(true); },
                  [](QWidget* w) { spawn(pageIn(w)->confirmRemove(QStringLiteral("A5B6C7D8"))); }});

    // Each row holds one sheet's inputs: the status flags, optional SIM flags, cloud presence,
    // link facts, and whether the module has a name.
    struct Sheet {
        const char* name;
        int64_t status;
        std::optional<int64_t> sim;
        CloudPresence presence;
        LinkStripFacts facts;
        bool named = true;  // without a name the sheet is titled with the module id
    };
    for (const Sheet& s :
         {Sheet{"local", kWifi | kRemote, std::nullopt, CloudPresence::connected, facts(true, true)},
          Sheet{"localonly", kWifi | kRemote, std::nullopt, CloudPresence::disconnected,
                facts(true, true, AppMode::offline)},
          Sheet{"cloud", kWifi | kRemote | 2048, std::nullopt, CloudPresence::connected, facts(false, true)},
          Sheet{"unreachable", 256, std::nullopt, CloudPresence::unknown, facts(false, false), false},
          Sheet{"connecting", kWifi | kRemote, std::nullopt, CloudPresence::unknown,
                facts(false, false, AppMode::normal, false)},
          Sheet{"sim", 0x100000 | kRemote, 16 | 32 | 64 | 2048 | 9, CloudPresence::unknown,
                facts(false, false)}}) {
        // `s` refers into the braced list, which ends with the loop. The callback runs later, so
        // it captures this copy by value.
        const Sheet copy = s;
        Gallery::add({QStringLiteral("devices-sheet-") + QLatin1String(s.name),
                      {600, 1000},
                      [] {
                          // A blank window with a filled background gives the sheet a parent to
                          // open over.
                          auto* w = new QWidget;
                          w->setAutoFillBackground(true);
                          return w;
                      },
                      [copy](QWidget* w) {
                          // A fresh module is built each time the callback runs, from the captured
                          // row.
                          openSheet(w, sheetModule(copy.status, copy.sim, copy.presence, copy.named),
                                    copy.facts);
                      }});
    }
    // The card's callback takes a bool and finishes at once, so pressing either choice has no
    // effect.
    Gallery::add({QStringLiteral("devices-new-device-card"), {480, 360}, [] {
                      return centred(new WNewDeviceCard(QStringLiteral("D7E8F9A0"),
                                                        QStringLiteral("Garden pump"),
                                                        [](bool) -> QCoro::Task<void> { co_return; }));
                  }});
    // The not-found panel is shown alone, padded and placed at the top by `centred`.
    Gallery::add(
        {QStringLiteral("devices-not-found"), {420, 520}, [] { return centred(new WDeviceNotFound); }});
});
