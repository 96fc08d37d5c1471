// The security, RF and IR screens of one module: the RF sensors screen in each state, the entry
// editor, both add sheets, the IR remotes screen with its dialogs, the RF signals screen and the alarm
// settings form.
#include <QDateTime>

#include "Gallery.h"
#include "platform/Clock.h"
#include "records/IRCodeM.h"
#include "records/RFCodeM.h"
#include "security/IRRemotesV.h"
#include "security/RFSensorEditV.h"
#include "security/RFSensorsV.h"
#include "security/RFSignalsV.h"
#include "security/SSSettingsV.h"
#include "security/SecuritySheets.h"
#include "utils/Json.h"

namespace {

// Each call parses the text afresh through SSSensor::fromMap and wraps the result in its own
// shared pointer, so no two entries built here are the same object.
std::shared_ptr<SSSensor> entry(const char* text) {
    return std::make_shared<SSSensor>(SSSensor::fromMap(Json::parse(text)));
}

// Each call builds a new module view model, so gallery entries never share one. `flags` goes
// straight into config_flags. It always has four digital inputs with ids 0 to 3, and it gets five
// sensor entries only when withEntries is set.
ModuleVmPtr alarmModule(bool withEntries, int flags = 0) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Home alarm");
    m->api_version = 1;
    m->ip = QStringLiteral("192.168.1.40");
    m->local_status = WSReconnectStatus::connected;
    m->config_flags = ConfigFlags(flags);
    for (int i = 0; i < 4; ++i) {
        ModuleDIn in;
        in.id = i;
        // Input 2 gets no name, so any screen that lists inputs also shows one unnamed input
        // beside the three named ones.
        if (i != 2)
            in.name = QStringList{QStringLiteral("Garage door"),
                                  QStringLiteral("Gate"),
                                  {},
                                  QStringLiteral("Window contact")}[i];
        m->dins.push_back(in);
    }
    if (withEntries) {
        // The entries differ in which keys they carry: only 7331 has "ch", only 9001 has "a", and
        // 9002 has no "z". The list therefore mixes full and partial rows. 4242 is the code the
        // highlighted entry lights later.
        m->sssensors = std::vector<std::shared_ptr<SSSensor>>{
            entry(R"({"c":4242,"n":"Front Door","z":2,"t":1})"),
            entry(R"({"c":7331,"n":"Living Room Motion Sensor","z":4,"t":1,"ch":1})"),
            entry(R"({"c":1,"n":"Garage","z":2,"t":0})"),
            entry(R"({"c":9001,"n":"Main Remote","a":5,"t":10})"),
            entry(R"({"c":9002,"n":"Bedroom","t":10})"),
        };
    }
    return m;
}

// Every build makes a new module through alarmModule, so the sensors screens start from the same
// data each time.
QWidget* sensors(bool withEntries, RFSensorsV::Preview p) {
    return new RFSensorsV(alarmModule(withEntries), p);
}

IRCodeM irCode(const char* text) { return IRCodeM::fromMap(Json::parse(text)); }

// The first two codes carry a name, device, protocol and bit count. The third has only an id, a
// hash and the keys "rl" and "frq", so the list also shows a code with no name or device.
std::vector<IRCodeM> irCodes() {
    return {
        irCode(
            R"({"id":1,"n":"TV power","dev":"Living room TV","p":"NEC","bits":32,"hash":305419896,"v":"0x20DF10EF"})"),
        irCode(R"({"id":2,"n":"Volume up","dev":"Soundbar","p":"SAMSUNG","bits":32,"hash":2882343476})"),
        irCode(R"({"id":3,"hash":3735928559,"rl":99,"frq":40})")};
}

// The last received code has the same hash as the first listed code. The highlighted entry below
// sets that hash too.
IRRemotesV::Preview irPreview() {
    IRRemotesV::Preview p;
    p.codes = irCodes();
    p.last = irCode(R"({"p":"NEC","bits":32,"hash":305419896})");
    return p;
}

// Without a flags argument the module gets the bits 1024, 4096 and 2048. The not-configured entry
// passes 0 instead.
QWidget* ir(IRRemotesV::Preview p, int flags = 1024 | 4096 | 2048) {
    return new IRRemotesV(alarmModule(false, flags), p);
}

RFCodeM rfCode(const char* text) { return RFCodeM::fromMap(Json::parse(text)); }

// The signals screen always gets a module without entries and with config_flags 0x4000.
QWidget* rfSignals(RFSignalsV::Preview p) { return new RFSignalsV(alarmModule(false, 0x4000), p); }

// `last` becomes the last received code. 5592405 is also the "c" of the first listed entry, while
// 777 matches none, and that is all that separates the saved and unsaved entries. The third listed
// entry has no "c" at all. The reception time is 75 seconds before Clock::now().
RFSignalsV::Preview rfPreview(int64_t last) {
    RFSignalsV::Preview p;
    p.entries = {rfCode(R"({"c":5592405,"rid":11,"n":"Gate opener","dev":"Keyfob A"})"),
                 rfCode(R"({"c":1398101,"n":"Doorbell"})"), rfCode(R"({"rid":12,"dev":"Garage remote"})")};
    p.lastCode = last;
    p.lastCodeTime = Clock::now().addSecs(-75);
    return p;
}

// The previews below are locals of this lambda, so the builders capture them with [=]. Each
// builder keeps its own copy after registration returns.
GalleryRegistrar securityShots([] {
    const QSize size{480, 800};
    Gallery::add({QStringLiteral("security-rf-sensors-empty"), size, [] { return sensors(false, {}); }});
    Gallery::add({QStringLiteral("security-rf-sensors-full"), {480, 1000}, [] { return sensors(true, {}); }});
    RFSensorsV::Preview lit;
    // 4242 is the code of the Front Door entry in the full list.
    lit.litCodes = {4242};
    Gallery::add(
        {QStringLiteral("security-rf-sensors-highlighted"), size, [=] { return sensors(true, lit); }});
    RFSensorsV::Preview waiting;
    waiting.waiting = true;
    Gallery::add(
        {QStringLiteral("security-rf-sensors-waiting"), size, [=] { return sensors(true, waiting); }});
    RFSensorsV::Preview failed;
    failed.loadError = true;
    Gallery::add({QStringLiteral("security-rf-sensors-error"), size, [=] { return sensors(true, failed); }});
    // The three editor entries use the "t" values of the full list: 1 for the sensor, 0 for the
    // wired entry (which alone carries "si") and 10 for the remote.
    Gallery::add({QStringLiteral("security-rf-edit-sensor"), {480, 1300}, [] {
                      return new RFSensorEditV(*entry(R"({"c":4242,"n":"Front Door","z":2,"t":1})"));
                  }});
    Gallery::add({QStringLiteral("security-rf-edit-wired"), {480, 1300}, [] {
                      return new RFSensorEditV(*entry(R"({"c":2,"n":"Garage","z":8,"t":0,"si":0})"));
                  }});
    Gallery::add({QStringLiteral("security-rf-edit-remote"), size,
                  [] { return new RFSensorEditV(*entry(R"({"c":9001,"n":"Main Remote","a":4,"t":10})")); }});
    // The second function runs after the screen is built. It opens the sheet with open(), parented
    // to the built window.
    Gallery::add({QStringLiteral("security-sheet-sensor-type"), size, [] { return sensors(true, {}); },
                  [](QWidget* window) { (new SensorTypeDialog(window))->open(); }});
    // The sheet reads a separate module built without entries; it has the same four inputs as the
    // one behind the screen.
    Gallery::add(
        {QStringLiteral("security-sheet-wired-input"), size, [] { return sensors(true, {}); },
         [](QWidget* window) { (new SelectWiredInputDialog(window, *alarmModule(false)))->open(); }});

    Gallery::add({QStringLiteral("security-ir-list"), size, [] { return ir(irPreview()); }});
    IRRemotesV::Preview irLit = irPreview();
    // This hash matches both the first code of irCodes() and the last received code.
    irLit.highlightedHash = 305419896;
    Gallery::add({QStringLiteral("security-ir-highlighted"), size, [=] { return ir(irLit); }});
    IRRemotesV::Preview learning = irPreview();
    learning.learning = true;
    Gallery::add({QStringLiteral("security-ir-learning"), size, [=] { return ir(learning); }});
    IRRemotesV::Preview noIr;
    noIr.error = IRRemotesV::tr("IR receiver is not configured on this module.");
    // This entry passes flags 0 instead of the default bits, together with the error text.
    Gallery::add({QStringLiteral("security-ir-not-configured"), size, [=] { return ir(noIr, 0); }});
    IRRemotesV::Preview localOnly;
    localOnly.error = IRRemotesV::tr("To change this setting, connect to the device local Wi‑Fi");
    Gallery::add({QStringLiteral("security-ir-local-only"), size, [=] { return ir(localOnly); }});
    // An empty preview: no codes, no last code and no error.
    Gallery::add({QStringLiteral("security-ir-empty"), size, [] { return ir({}); }});
    Gallery::add({QStringLiteral("security-ir-details"), size, [] { return ir(irPreview()); },
                  [](QWidget* window) {
                      // `raw` is an optional, so it is set to an empty vector before the pushes. i
                      // % 3 cycles through 0, 1 and 2, giving the 99 values 560, 1690 and 2820 in
                      // turn.
                      IRCodeM code = irCodes().front();
                      code.raw = std::vector<int64_t>{};
                      for (int i = 0; i < 99; ++i) code.raw->push_back(560 + (i % 3) * 1130);
                      (new IRDetailsSheet(window, code))->open();
                  }});
    // The title and label are both "Learn IR code", the name field is prefilled with "TV power"
    // and the last argument is empty.
    Gallery::add({QStringLiteral("security-ir-name-dialog"), size, [] { return ir(irPreview()); },
                  [](QWidget* window) {
                      (new IRNameDialog(window, IRRemotesV::tr("Learn IR code"),
                                        IRRemotesV::tr("Learn IR code"), QStringLiteral("TV power"),
                                        QString()))
                          ->open();
                  }});

    RFSignalsV::Preview unsupported;
    unsupported.unsupported = true;
    Gallery::add(
        {QStringLiteral("security-rf-signals-unsupported"), size, [=] { return rfSignals(unsupported); }});
    RFSignalsV::Preview error;
    error.error = RFSignalsV::tr("Connection error");
    Gallery::add({QStringLiteral("security-rf-signals-error"), size, [=] { return rfSignals(error); }});
    Gallery::add(
        {QStringLiteral("security-rf-signals-saved"), size, [] { return rfSignals(rfPreview(5592405)); }});
    Gallery::add(
        {QStringLiteral("security-rf-signals-unsaved"), size, [] { return rfSignals(rfPreview(777)); }});
    // The dialog gets 777, the same last code as the unsaved entry underneath it.
    Gallery::add(
        {QStringLiteral("security-rf-signals-dialog"), size, [] { return rfSignals(rfPreview(777)); },
         [](QWidget* window) { (new RFCodeDialog(window, 777, QString(), QString(), false))->open(); }});

    Gallery::add({QStringLiteral("security-alarm-settings"), size, [] {
                      // fromMap2's result is dereferenced at once, so this JSON has to parse into
                      // a config. The "ssc" object is passed along with the module id and type.
                      ConfigM config = *ConfigM::fromMap2(
                          Json::parse(R"({"mid":"A1B2C3D4","type":20,"ssc":{"ad":30,"ae":1,"tc":60}})"));
                      return new SSSettingsV(alarmModule(false), config);
                  }});
});

}  // namespace
