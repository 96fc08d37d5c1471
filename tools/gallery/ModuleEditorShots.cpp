// The module editors: module name, SIM users (empty, listed, the dialog with its error), Modbus,
// the virtual sensor editor (loading, error, one and four channels, narrow and wide, busy) and the
// water-level sensor settings (with the distance fields and with the lookup block).
#include <QLineEdit>
#include <QPushButton>

#include "Gallery.h"
#include "editors/module/DeviceSettingsV.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/SimUsersV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "models/ModuleVM.h"
#include "schedules/DraftWatch.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

ModuleVmPtr pump() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Garden pump");
    m->type = ModuleType::HM9;
    m->api_version = 1;
    m->local_status = WSReconnectStatus::connected;
    return m;
}

ConfigM config() {
    // The one stored configuration that every name-editor shot starts from.
    return *ConfigM::fromMap2(Json{{"mid", "A1B2C3D4"}, {"type", 20}, {"nodeName", "Garden pump"}});
}

// Local settings used by the SIM and Modbus pages. The second SIM user has a phone but no name.
LConfigM simSettings(bool withUsers) {
    Json map = {{"ssid", "Home"}, {"msi", 1}, {"msb", 9600}};
    if (withUsers)
        map["susers"] =
            Json::array({Json{{"ph", "989123456789"}, {"n", "Sara"}}, Json{{"ph", "989350001122"}},
                         Json{{"ph", "4915112345678"}, {"n", "Office"}}});
    return LConfigM::fromMap(map);
}

// Takes 1 to 4 channels, since there are four names. Channel i gets v = 12.5 * (i + 1), so four
// channels give 12.5, 25, 37.5 and 50. The first channel's t is 50 and the rest take their index.
SensorCM1 virtualSensor(int channels) {
    Json values = Json::array();
    const char* names[] = {"Soil moisture", "Tank level", "Temperature", "Pressure"};
    for (int i = 0; i < channels; ++i)
        values.push_back(Json{{"n", names[i]}, {"v", 12.5 * (i + 1)}, {"t", i == 0 ? 50 : i}, {"m", i % 4}});
    return SensorCM1::fromMap(Json{{"i", 7},
                                   {"n", "Test rig"},
                                   {"p", 50},
                                   {"s", 1},
                                   {"cl", 5},
                                   {"cr", 3},
                                   {"pe", 0},
                                   {"values", values}});
}

// Index 7 matches the "i" of the sensor built above.
QWidget* virtualPage(VirtualSensorSettingsV::Preview p) { return new VirtualSensorSettingsV(pump(), 7, p); }

// Only the tarno "t" value differs between the level shots: 2 for the fields shot and 4 for the
// lookup shot. Every version carries the same lookup table, and index 3 matches the editor's
// sensor number.
SensorCM1 levelSensor(int type) {
    return SensorCM1::fromMap(Json{{"i", 3},
                                   {"n", "Tank"},
                                   {"t", 4},
                                   {"tarno", Json{{"t", type}, {"min", 0.3}, {"max", 1.8}, {"vol", 1000}}},
                                   {"lut", Json{{"x", {0.2, 0.9, 1.6}}, {"y", {100, 50, 0}}}}});
}

GalleryRegistrar moduleEditorShots([] {
    const QSize size{480, 800};
    Gallery::add(
        {QStringLiteral("module-editors-name"), size, [] { return new DeviceSettingsV(pump(), config()); }});
    Gallery::add({QStringLiteral("module-editors-name-keys"), size,
                  [] { return new DeviceSettingsV(pump(), config()); },
                  [](QWidget* w) { Gallery::pressTab(w, 3); }});

    // A name typed, then the module's stored configuration changed under the draft.
    Gallery::add({QStringLiteral("module-editors-name-changed-on-module"), size,
                  [] { return new DeviceSettingsV(pump(), config()); },
                  [](QWidget* w) {
                      // The page may be a descendant of the window or the window itself.
                      auto* page = w->findChild<DeviceSettingsV*>();
                      if (!page) page = qobject_cast<DeviceSettingsV*>(w);
                      if (!page) return;
                      page->nameField()->setText(QStringLiteral("Front garden"));
                      Json changed = config().toMap();
                      // Only the time offset differs from the draft's base, and a new name has
                      // been typed.
                      changed["tz_off"] = 12600;
                      page->compareWithStored(*ConfigM::fromMap2(changed));
                  }});

    Gallery::add({QStringLiteral("module-editors-sim-empty"), size,
                  [] { return new SimUsersV(pump(), simSettings(false)); }});
    Gallery::add({QStringLiteral("module-editors-sim-listed"), size,
                  [] { return new SimUsersV(pump(), simSettings(true)); }});
    Gallery::add({QStringLiteral("module-editors-sim-dialog-error"), size,
                  [] { return new SimUsersV(pump(), simSettings(true)); },
                  [](QWidget*) {
                      // Opens the dialog from a coroutine that stays suspended while it is open,
                      // so the dialog is already the top overlay on the next line.
                      spawn([]() -> QCoro::Task<void> {
                          QCoro::Task<std::optional<SimUserM>> asking = SimUserDialog::ask(std::nullopt);
                          co_await std::move(asking);
                      }());
                      auto* d = qobject_cast<SimUserDialog*>(OverlayDialog::top());
                      if (!d) return;
                      d->nameField()->setText(QStringLiteral("Sara"));
                      // The phone is typed in Persian digits, and confirm is clicked so the
                      // dialog's check runs and its error can show.
                      d->phoneField()->setText(QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹"));
                      d->confirmButton()->click();
                  }});

    // The module's local settings read again with another SIM user list.
    Gallery::add({QStringLiteral("module-editors-sim-changed-on-module"), size,
                  [] { return new SimUsersV(pump(), simSettings(true)); },
                  [](QWidget* w) {
                      auto* page = w->findChild<SimUsersV*>();
                      if (!page) page = qobject_cast<SimUsersV*>(w);
                      // The module's settings are read again with no SIM users, against the three
                      // users loaded.
                      if (page) page->compareWithModule(simSettings(false));
                  }});

    Gallery::add({QStringLiteral("module-editors-modbus"), size,
                  [] { return new ModbusSettingsV(pump(), simSettings(false)); }});

    VirtualSensorSettingsV::Preview loading;
    loading.loading = true;
    Gallery::add(
        {QStringLiteral("module-editors-virtual-loading"), size, [=] { return virtualPage(loading); }});
    VirtualSensorSettingsV::Preview notVirtual;
    notVirtual.error = QStringLiteral("sensor-not-virtual");
    notVirtual.sensor = virtualSensor(1);
    Gallery::add(
        {QStringLiteral("module-editors-virtual-error"), size, [=] { return virtualPage(notVirtual); }});
    VirtualSensorSettingsV::Preview one;
    one.sensor = virtualSensor(1);
    VirtualSensorSettingsV::Preview four;
    four.sensor = virtualSensor(4);
    // Builds shots such as module-editors-virtual-four-1000: 500 wide by 1200 tall, or 1000 wide
    // by 1100 tall.
    for (const int width : {500, 1000}) {
        const QSize s{width, width == 500 ? 1200 : 1100};
        const QString w = QString::number(width);
        Gallery::add(
            {QStringLiteral("module-editors-virtual-one-") + w, s, [=] { return virtualPage(one); }});
        Gallery::add(
            {QStringLiteral("module-editors-virtual-four-") + w, s, [=] { return virtualPage(four); }});
    }
    // The one-channel sensor with the busy state on.
    VirtualSensorSettingsV::Preview busy = one;
    busy.busy = true;
    Gallery::add({QStringLiteral("module-editors-virtual-busy"), size, [=] { return virtualPage(busy); }});

    Gallery::add({QStringLiteral("module-editors-level-fields"), size,
                  [] { return new TarnoSettingsV(pump(), 3, levelSensor(2)); }});
    Gallery::add({QStringLiteral("module-editors-level-lookup"), size,
                  [] { return new TarnoSettingsV(pump(), 3, levelSensor(4)); }});
    // A distance typed in Persian digits, then the module's stored definition changed under the draft.
    Gallery::add(
        {QStringLiteral("module-editors-level-changed-on-module"), size,
         [] { return new TarnoSettingsV(pump(), 3, levelSensor(2)); },
         [](QWidget* w) {
             auto* page = w->findChild<TarnoSettingsV*>();
             if (!page) page = qobject_cast<TarnoSettingsV*>(w);
             if (!page) return;
             // 0.35 typed in Persian digits into the minimum distance field.
             page->findChild<QLineEdit*>(QStringLiteral("tarno_min"))->setText(QStringLiteral("۰٫۳۵"));
             // A copy of the module whose sensor list holds the same sensor with tarno type 1,
             // compared against the draft.
             auto changed = std::make_shared<ModuleVM>(*pump());
             changed->sensor_configs =
                 std::make_shared<const std::vector<SensorCM1>>(std::vector<SensorCM1>{levelSensor(1)});
             page->draftWatch()->compareWith(changed);
         }});
});

}  // namespace
