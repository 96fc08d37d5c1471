// The firmware update page in each of its states, and the network setup page with its scan panel.
#include <QLineEdit>

#include "Gallery.h"
#include "firmware/ModuleNetworkSettingsV.h"
#include "firmware/ModuleUpdateV.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

// Its version equals the preview's latest version in the up-to-date shot, and is older than the
// one in the available shot.
ModuleVmPtr pump() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Garden pump");
    m->type = ModuleType::HM9;
    m->api_version = 1;
    m->v = QStringLiteral("4.9+1");
    m->local_status = WSReconnectStatus::connected;
    return m;
}

QWidget* updatePage(ModuleUpdateV::Preview p) { return new ModuleUpdateV(pump(), p); }

// Builds local settings from a map. For example, settings(true, true) gives isAp 1 and a static
// address in "ips"; without withStatic there is no "ips" key.
LConfigM settings(bool hotspot, bool withStatic) {
    Json map = {{"ssid", "Home"}, {"password", "secret12"}, {"isAp", hotspot ? 1 : 0}};
    if (withStatic) map["ips"] = "192.168.1.50";
    return LConfigM::fromMap(map);
}

// Every network page shows the same module at the same address.
ModuleNetworkSettingsV* networkPage(bool hotspot, bool withStatic) {
    return new ModuleNetworkSettingsV(QStringLiteral("192.168.1.50"), settings(hotspot, withStatic), true,
                                      QStringLiteral("A1B2C3D4"), QStringLiteral("Garden pump"));
}

// Four heard networks, one of them with a non-ASCII name.
std::vector<WifiNetworkM> heard() {
    std::vector<WifiNetworkM> list;
    list.push_back({QStringLiteral("Home"), -48, 3});
    list.push_back({QStringLiteral("Garden Café"), -61, 0});
    list.push_back({QStringLiteral("Neighbour-5G"), -70, 4});
    list.push_back({QStringLiteral("Printer-Direct"), -84, 3});
    return list;
}

// A finished scan. With empty set, both results and selection stay empty. Otherwise the four
// networks are listed and the first is selected. The failed shot keeps its results, so the failure
// is shown with a list.
QWidget* scanned(bool failed, bool empty) {
    auto* page = networkPage(false, false);
    WifiScanState s;
    s.scanned = true;
    s.failed = failed;
    if (!empty) s.results = heard();
    // front() is reached only under the same non-empty condition that filled the list above.
    if (!empty) s.selected = s.results.front();
    page->previewScan(s);
    return page;
}

// Each firmware preview copies the one before and changes only a few fields. Downloading therefore
// keeps latest 4.10+0 and busy, updating keeps them with the download full, and done clears busy
// with the upload complete.
GalleryRegistrar firmwareShots([] {
    const QSize size{480, 800};
    ModuleUpdateV::Preview checking;
    checking.checking = true;
    // Captured by copy, so later changes to a local preview do not reach a shot that was already
    // added.
    Gallery::add({QStringLiteral("firmware-update-checking"), size, [=] { return updatePage(checking); }});
    ModuleUpdateV::Preview upToDate;
    upToDate.latest = QStringLiteral("4.9+1");
    Gallery::add({QStringLiteral("firmware-update-uptodate"), size, [=] { return updatePage(upToDate); }});
    ModuleUpdateV::Preview available;
    available.latest = QStringLiteral("4.10+0");
    Gallery::add({QStringLiteral("firmware-update-available"), size, [=] { return updatePage(available); }});
    ModuleUpdateV::Preview busy = available;
    busy.busy = true;
    Gallery::add({QStringLiteral("firmware-update-busy"), size, [=] { return updatePage(busy); }});
    ModuleUpdateV::Preview downloading = busy;
    downloading.download = 0.42;
    Gallery::add(
        {QStringLiteral("firmware-update-downloading"), size, [=] { return updatePage(downloading); }});
    ModuleUpdateV::Preview updating = downloading;
    updating.download = 1.0;
    updating.imageHeld = true;
    updating.upload = 0.65;
    Gallery::add({QStringLiteral("firmware-update-updating"), size, [=] { return updatePage(updating); }});
    ModuleUpdateV::Preview done = updating;
    done.upload = 1.0;
    done.uploadDone = true;
    done.busy = false;
    Gallery::add({QStringLiteral("firmware-update-done"), size, [=] { return updatePage(done); }});

    const QSize tall{480, 1000};
    Gallery::add(
        {QStringLiteral("firmware-network-station-idle"), tall, [] { return networkPage(false, false); }});
    Gallery::add({QStringLiteral("firmware-network-scanning"), tall, [] {
                      auto* page = networkPage(false, false);
                      WifiScanState s;
                      s.scanning = true;
                      page->previewScan(s);
                      return page;
                  }});
    Gallery::add({QStringLiteral("firmware-network-results"), tall, [] { return scanned(false, false); }});
    Gallery::add({QStringLiteral("firmware-network-empty"), tall, [] { return scanned(false, true); }});
    Gallery::add({QStringLiteral("firmware-network-failed"), tall, [] { return scanned(true, false); }});
    Gallery::add(
        {QStringLiteral("firmware-network-advanced"), tall, [] { return networkPage(false, true); }});
    Gallery::add({QStringLiteral("firmware-network-hotspot"), tall, [] { return networkPage(true, true); }});
    Gallery::add({QStringLiteral("firmware-network-validation"), tall,
                  [] { return networkPage(false, true); },
                  [](QWidget* window) {
                      auto* page = window->findChild<ModuleNetworkSettingsV*>();
                      if (!page) return;
                      page->findChild<QLineEdit*>(QStringLiteral("network-ssid-field"))
                          ->setText(QString(32, QLatin1Char('n')));
                      page->findChild<QLineEdit*>(QStringLiteral("network-password-field"))->clear();
                      page->findChild<QLineEdit*>(QStringLiteral("network-static-ip-field"))
                          ->setText(QStringLiteral("192.168.1.255"));
                      page->findChild<QLineEdit*>(QStringLiteral("network-gateway-field"))
                          ->setText(QStringLiteral("10.0.0.1"));
                      spawn(page->_onDone());
                  }});
});

}  // namespace
