// The module settings menu (locked and unlocked, narrow and wide) and the device information page
// with alerts, the cellular card, live mode and the reboot confirmation.
#include "Gallery.h"
#include "dialogs/dLocalPassword.h"
#include "models/LConfigM.h"
#include "models/ModuleType.h"
#include "models/ModuleVM.h"
#include "modsettings/MQTTEV.h"
#include "modsettings/ModuleDetailsV.h"
#include "modsettings/ModuleInfoV.h"
#include "modsettings/ModuleSettingsV.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

// linked selects the local link status and decides whether ip is set at all. wifi_ip and eip are
// set in both cases. The locked and unlocked entries built from this model differ only in these
// two fields.
std::shared_ptr<ModuleVM> pump(bool linked) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Garden pump");
    m->type = ModuleType::HM9;
    m->api_version = 1;
    m->v = QStringLiteral("4.67+153");
    m->hv = 12;
    m->local_status = linked ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
    if (linked) m->ip = QStringLiteral("192.168.1.50");
    m->wifi_ip = QStringLiteral("192.168.1.50");
    m->eip = QStringLiteral("10.0.0.7");
    m->mac = QStringLiteral("24:6F:28:AA:10:3C");
    m->rssi = -58;
    m->uptime = 90061;
    m->device_time = 1741356309;
    // The raw flag words below are written directly, without going through named constants.
    m->config_flags.bits = 8 | 16 | 32 | 1 | 512 | 1024;
    m->status_flags = std::make_shared<StatusFlags>(256 | 512 | 2048 | (int64_t{3} << 28));
    m->sim_status = SimStatusFlags(9 | 64 | 128 | 2048 | 0x4000);
    // A single default ModuleDIn is added, so the input list is not empty.
    m->dins.push_back(ModuleDIn{});
    return m;
}

// This builds an api_version 0 model that uses the older fields: a temperature, a humidity and
// sensors_v0, with no sensors_v1. As with pump(), linked only changes the local link status.
std::shared_ptr<ModuleVM> legacy(bool linked) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("B7C8D9E0");
    m->name = QStringLiteral("Greenhouse");
    m->type = ModuleType::ZT9;
    m->api_version = 0;
    m->local_status = linked ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
    ModuleDOut pump;
    pump.id = 0;
    pump.name = QStringLiteral("Pump");
    pump.state = 1;
    ModuleDOut light;
    light.id = 1;
    // The light output sets only its id and keeps default values for the name and the state.
    m->douts = std::vector<ModuleDOut>{pump, light};
    ModuleDIn door;
    door.id = 0;
    door.state = 1;
    ModuleDIn window;
    window.id = 1;
    window.name = QStringLiteral("Window");
    // The door input has state 1 but no name; the window input has a name but no state.
    m->dins = {door, window};
    m->temperature = 23.46;
    m->humidity = 55;
    ModuleSensorV0 tank;
    tank.value = 123.46;
    tank.min = 20;
    tank.max = 20;
    m->sensors_v0 = std::vector<ModuleSensorV0>{tank};
    m->config_flags.bits = 4 | 32 | 16;
    return m;
}

}  // namespace

// For each of the two widths, two menu entries are added: unlocked with pump(true) and locked with
// pump(false), for four in all.
static GalleryRegistrar moduleSettingsShots([] {
    for (const int width : {480, 1100}) {
        Gallery::add({QStringLiteral("modsettings-menu-unlocked-%1").arg(width), {width, 1000}, [] {
                          return new ModuleSettingsV(pump(true));
                      }});
        Gallery::add({QStringLiteral("modsettings-menu-locked-%1").arg(width), {width, 1000}, [] {
                          return new ModuleSettingsV(pump(false));
                      }});
    }
    Gallery::add(
        {QStringLiteral("modsettings-info"), {480, 1200}, [] { return new ModuleInfoV(pump(true)); }});
    // Before the link has had its first chance to connect.
    Gallery::add({QStringLiteral("modsettings-info-connecting"), {480, 600}, [] {
                      // The model is not linked. showLink then replaces the identity card's link
                      // display with a LinkFacts whose only change is connecting = true.
                      auto* page = new ModuleInfoV(pump(false));
                      LinkFacts before;
                      before.connecting = true;
                      page->identityCard()->showLink(before);
                      return page;
                  }});
    Gallery::add({QStringLiteral("modsettings-info-alerts-live"), {480, 1200}, [] {
                      // Starting from the unlinked model, the status flags are replaced,
                      // sim_status is cleared so the cellular card has no SIM data, and the name
                      // is set to whitespace only.
                      auto m = pump(false);
                      m->status_flags =
                          std::make_shared<StatusFlags>(256 | 0x80000000LL | 0x2000000LL | 0x1000000LL);
                      m->sim_status.reset();
                      m->name = QStringLiteral("   ");
                      auto* page = new ModuleInfoV(m);
                      // Live mode is switched on before the widget is returned, so the capture
                      // shows it already active.
                      page->_toggleLive();
                      return page;
                  }});
    Gallery::add({QStringLiteral("modsettings-info-reboot"),
                  {480, 900},
                  [] { return new ModuleInfoV(pump(true)); },
                  [](QWidget* w) {
                      // If no ModuleInfoV is found, no dialog is opened. Otherwise the reboot
                      // confirmation is spawned without waiting for it, so the dialog is still
                      // open when the capture is taken.
                      if (auto* page = w->findChild<ModuleInfoV*>()) spawn(page->_confirmReboot());
                  }});
    Gallery::add({QStringLiteral("modsettings-classic-linked"), {480, 1300}, [] {
                      // The linked and unlinked classic pages differ only in the model's local
                      // status. The callback passed to ModuleDetailsV does nothing.
                      return new ModuleDetailsV(legacy(true), [] {});
                  }});
    Gallery::add({QStringLiteral("modsettings-classic-unlinked"), {480, 1300}, [] {
                      return new ModuleDetailsV(legacy(false), [] {});
                  }});
    Gallery::add({QStringLiteral("modsettings-mqtt"), {480, 700}, [] {
                      // The configuration is parsed from a small Json map. The save callback
                      // always finishes with true, so nothing is sent anywhere.
                      const LConfigM c = LConfigM::fromMap(Json{
                          {"mqe", 1}, {"mqs", "mqtt.example.net"}, {"mqu", "garden"}, {"mqp", "secret"}});
                      return new MQTTEV(c, [](LConfigM) -> QCoro::Task<bool> { co_return true; });
                  }});
    Gallery::add({QStringLiteral("modsettings-password"),
                  {480, 700},
                  [] { return new ModuleSettingsV(pump(true)); },
                  [](QWidget*) {
                      // The coroutine opens the password dialog and waits for it. Its result is
                      // thrown away, since only the open dialog is captured.
                      spawn([]() -> QCoro::Task<void> {
                          QCoro::Task<std::optional<QString>> t =
                              dSetLocalPassword::ask(QStringLiteral("Garden pump (A1B2C3D4)"),
                                                     QStringLiteral("ID: A1B2C3D4 | IP: 192.168.1.50"));
                          co_await std::move(t);
                      }());
                  }});
});
