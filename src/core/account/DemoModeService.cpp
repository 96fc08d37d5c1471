/*
 * Keeps the app mode (normal, demo or offline) in memory and in the "demo_mode" preference
 * container, and while demo mode is entered writes two fixed demo modules into the local data and
 * state stores. enableDemoMode, enableOfflineMode and disableSpecialMode all go through
 * _storeAppMode. That call sets the in-memory mode and emits appModeChanged before it writes the
 * stored text. Each then seeds or clears the demo records and fires the refresh notifier last.
 * init reads the stored text back at startup, and setAppMode updates the mode synchronously but
 * stores it only when the container is already open. The demo records are rebuilt from small Json
 * helpers at every seeding, while the demo events and the demo phone check are stateless statics.
 */
#include "account/DemoModeService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <array>

#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "models/StateM.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/RefreshNotifier.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Display time of both the demo and the offline notices, in milliseconds.
constexpr int kMessageMs = 2000;
const char* const kContainer = "demo_mode";
const char* const kKey = "app_mode";

// Text written under kKey, which init parses back. Any other stored text reads as normal, so
// normal is also the fallthrough here.
const char* storedText(AppMode mode) {
    switch (mode) {
        case AppMode::demo:
            return "demo";
        case AppMode::offline:
            return "offline";
        case AppMode::normal:
            break;
    }
    return "normal";
}

// Current time in the clock's zone, moved back by minusSeconds, as ISO text with milliseconds. For
// example, minusSeconds 300 gives the time five minutes earlier.
QString localIsoNow(int64_t minusSeconds = 0) {
    return Clock::now().toTimeZone(Clock::zone()).addSecs(-minusSeconds).toString(Qt::ISODateWithMs);
}

// One collection record of a module: the kind under "t", a counter under "_c" and the module id.
// An "items" key is added only when items is given, so std::nullopt yields a record with no items
// key at all, which differs from an empty array.
Json collection(const char* mid, const char* kind, int counter, std::optional<Json> items) {
    Json c = Json::object();
    c["t"] = kind;
    c["_c"] = counter;
    c["mid"] = mid;
    if (items) c["items"] = std::move(*items);
    return c;
}

Json output(int i, const char* name, int icon) {
    return Json{{"i", i}, {"n", name}, {"ic", icon}, {"ss", 1}};
}
Json input(int i, const char* name) { return Json{{"i", i}, {"n", name}}; }
Json zone(int output, int seconds, int delay) {
    return Json{{"sid", output}, {"dur", seconds}, {"del", delay}, {"cmd", 1}};
}
Json schedule(int i, const char* name, int weekDays, Json starts, Json zones) {
    return Json{{"i", i},         {"n", name},
                {"e", true},      {"esa", false},
                {"wd", weekDays}, {"ss", std::move(starts)},
                {"t", 1},         {"zones", std::move(zones)}};
}
Json sceneOutput(int i, int value) { return Json{{"i", i}, {"t", 1}, {"v", value}}; }
Json scene(int i, const char* name, Json outputs) {
    return Json{{"i", i}, {"n", name}, {"e", 1}, {"o", std::move(outputs)}};
}

// Everything seeded for one module: its config record, its collection records, the counter put
// into its presence record, and a state map that gets its mid only just before parsing.
struct DemoModule {
    const char* mid;
    Json config;
    std::vector<Json> collections;
    int presenceCounter;
    Json state;
};

// Both time and uat are taken at the call: time as whole seconds since the epoch, and uat as local
// ISO text.
Json demoState(int rssi, int douts, int dins, const char* ip, int uptime, std::array<int, 8> counters,
               int sss) {
    Json s = Json::object();
    s["t"] = "state";
    s["rssi"] = rssi;
    s["douts"] = douts;
    s["dins"] = dins;
    s["ip"] = ip;
    s["time"] = Clock::nowMs() / 1000;
    s["uptime"] = uptime;
    s["uat"] = json::toStd(localIsoNow());
    s["v_c"] = 0;
    const char* keys[] = {"v_s", "v_i", "v_douts", "v_dins", "v_sensors", "v_scenes", "v_groups", "v_acs"};
    // The eight counters fill the keys in order, so counters[0] goes to v_s and counters[7] to
    // v_acs. The array and the key list must stay the same length.
    for (size_t k = 0; k < counters.size(); ++k) s[keys[k]] = counters[k];
    s["sss"] = sss;
    s["ssr"] = 0;
    s["s"] = 272773888;  // 0x10423300
    return s;
}

// Config record of a demo module. The ssc map is added only when security is set, and ss mirrors
// that flag as 1 or 0.
Json demoConfig(const char* mid, const char* name, const char* productName, int inputs, bool security) {
    Json c = Json::object();
    c["mid"] = mid;
    c["nodeName"] = name;
    c["t"] = "config";
    c["pn"] = productName;
    c["type"] = 20;
    c["rc"] = 4;
    c["ic"] = inputs;
    c["sc"] = 1;
    c["mqe"] = 1;
    c["v"] = "4.03+102";
    c["hv"] = 0;
    c["network"] = 2;
    c["ss"] = security ? 1 : 0;
    if (security) c["ssc"] = Json{{"is", 0}, {"ad", 120}, {"ae", 1}, {"ed", 30}, {"xd", 30}};
    c["tz_off"] = 12600;
    c["_c"] = 0;
    return c;
}

// Built when seeding, so that the times are those of the seeding.
std::vector<DemoModule> demoModules() {
    const char* living = DemoModeService::kDemoModuleLivingRoom;
    const char* garden = DemoModeService::kDemoModuleGarden;
    std::vector<DemoModule> modules;
    // Living room: four outputs, four inputs, two schedules, one ifts entry and two scenes. Its
    // groups, acs and sensors collections are written with no items key.
    modules.push_back(DemoModule{
        living,
        demoConfig(living, "Living Room", "demo-living-room", 4, true),
        {
            collection(living, "douts", 1,
                       Json::array({output(0, "Lamp", 30), output(1, "Kitchen Light", 33),
                                    output(2, "Water Pump", 121), output(3, "Fan", 63)})),
            collection(living, "dins", 0,
                       Json::array({input(0, "Switch 1"), input(1, "Switch 2"), input(2, "Door Sensor"),
                                    input(3, "Motion Sensor")})),
            collection(living, "scheds", 2,
                       Json::array({schedule(1, "Morning Lights", 127, Json::array({420}),
                                             Json::array({zone(0, 3600, 0)})),
                                    schedule(2, "Evening Irrigation", 42, Json::array({1080}),
                                             Json::array({zone(2, 900, 0)}))})),
            collection(living, "ifts", 1,
                       Json::array({Json{
                           {"i", 1},
                           {"n", "Motion Light On"},
                           {"e", 1},
                           {"ifs", Json::array({Json::array(
                                       {Json{{"t", 1}, {"i", 3}, {"i2", 0}, {"v", 1}, {"to", 2}}})})},
                           {"thens", Json::array({Json{{"t", 1}, {"i", 0}, {"s", 1}, {"dur", 300}}})}}})),
            collection(living, "scenes", 2,
                       Json::array({scene(1, "All On", Json::array({sceneOutput(0, 1), sceneOutput(1, 1)})),
                                    scene(2, "All Off",
                                          Json::array({sceneOutput(0, 0), sceneOutput(1, 0),
                                                       sceneOutput(2, 0), sceneOutput(3, 0)}))})),
            collection(living, "groups", 0, std::nullopt),
            collection(living, "acs", 0, std::nullopt),
            collection(living, "sensors", 0, std::nullopt),
        },
        10,
        demoState(-55, 1, 0, "192.168.1.100", 3600, {2, 1, 1, 0, 0, 2, 0, 0}, 2),
    });
    // Garden: four outputs, two inputs, one schedule with two start values and three zones, an
    // ifts collection with an empty items array, and one scene.
    modules.push_back(DemoModule{
        garden,
        demoConfig(garden, "Garden", "demo-garden", 2, false),
        {
            collection(garden, "douts", 1,
                       Json::array({output(0, "Lawn", 126), output(1, "Roses", 125),
                                    output(2, "Vegetables", 123), output(3, "Main Pump", 121)})),
            collection(garden, "dins", 0, Json::array({input(0, "Humidity Sensor"), input(1, "Tank Float")})),
            collection(
                garden, "scheds", 1,
                Json::array({schedule(1, "Garden Irrigation", 127, Json::array({360, 1080}),
                                      Json::array({zone(0, 600, 0), zone(1, 600, 60), zone(2, 600, 60)}))})),
            collection(garden, "ifts", 0, Json::array()),
            collection(garden, "scenes", 1,
                       Json::array({scene(1, "Full Irrigation",
                                          Json::array({sceneOutput(0, 1), sceneOutput(1, 1),
                                                       sceneOutput(2, 1), sceneOutput(3, 1)}))})),
            collection(garden, "groups", 0, std::nullopt),
            collection(garden, "acs", 0, std::nullopt),
            collection(garden, "sensors", 0, std::nullopt),
        },
        5,
        demoState(-62, 0, 1, "192.168.1.101", 7200, {1, 0, 1, 0, 0, 1, 0, 0}, 1),
    });
    return modules;
}

// Keeps only the characters '0' to '9' and drops signs, spaces and separators. For example, "+1
// 23-4" gives "1234".
QString digitsOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

}  // namespace

// Qualified name of the mode. As in storedText, normal is the fallthrough.
QString appModeText(AppMode mode) {
    switch (mode) {
        case AppMode::demo:
            return QStringLiteral("AppMode.demo");
        case AppMode::offline:
            return QStringLiteral("AppMode.offline");
        case AppMode::normal:
            break;
    }
    return QStringLiteral("AppMode.normal");
}

// Instance held by the registry; the registry must already hold one when this is called.
DemoModeService& DemoModeService::I() { return Registry::I().get<DemoModeService>(); }

// Should be awaited before the mode is relied on. A missing, non-string or unknown stored value
// gives normal, and the signal fires only when the read mode differs from the current one.
QCoro::Task<void> DemoModeService::init() {
    auto* box = co_await PrefContainer::open(QString::fromLatin1(kContainer));
    const auto v = box->read(QString::fromLatin1(kKey));
    const QString s = v && v->is_string() ? json::toQString(v->get<std::string>()) : QString();
    const AppMode mode = s == QLatin1String("demo")      ? AppMode::demo
                         : s == QLatin1String("offline") ? AppMode::offline
                                                         : AppMode::normal;
    if (mode != _mode) {
        _mode = mode;
        Q_EMIT appModeChanged();
    }
}

void DemoModeService::setAppMode(AppMode mode) {
    // The observable mode changes before the stored one.
    if (mode != _mode) {
        _mode = mode;
        Q_EMIT appModeChanged();
    }
    // Unlike _storeAppMode, this never opens the container. If nothing has opened it yet (init
    // does), the new mode lives in memory only and is lost on restart.
    if (auto* box = PrefContainer::opened(QString::fromLatin1(kContainer))) {
        box->write(QString::fromLatin1(kKey), storedText(mode));
    } else {
        LogA::w(QStringLiteral("app mode not stored: the demo_mode container is not open"));
    }
}

// Awaits the container first, so the mode and the signal change only once the store can be
// written. If opening throws, the mode stays as it was.
QCoro::Task<void> DemoModeService::_storeAppMode(AppMode mode) {
    QCoro::Task<PrefContainer*> opening = PrefContainer::open(QString::fromLatin1(kContainer));
    PrefContainer* box = co_await std::move(opening);
    if (mode != _mode) {
        _mode = mode;
        Q_EMIT appModeChanged();
    }
    box->write(QString::fromLatin1(kKey), storedText(mode));
}

// The mode is stored before seeding, so a throwing seed leaves demo mode set with the records
// written so far. The refresh fires only after every record has been written.
QCoro::Task<void> DemoModeService::enableDemoMode() {
    QCoro::Task<void> storing = _storeAppMode(AppMode::demo);
    co_await std::move(storing);
    QCoro::Task<void> seeding = _seedDemoData();
    co_await std::move(seeding);
    RefreshNotifier::notify();
}

QCoro::Task<void> DemoModeService::enableOfflineMode() {
    QCoro::Task<void> storing = _storeAppMode(AppMode::offline);
    co_await std::move(storing);
    RefreshNotifier::notify();
}

QCoro::Task<void> DemoModeService::disableSpecialMode() {
    // Captured before storing because _storeAppMode overwrites _mode. Demo records are deleted
    // only when leaving demo mode, so leaving offline mode touches no data.
    const bool wasDemo = _mode == AppMode::demo;
    QCoro::Task<void> storing = _storeAppMode(AppMode::normal);
    co_await std::move(storing);
    if (wasDemo) {
        QCoro::Task<void> clearing = _clearDemoData();
        co_await std::move(clearing);
    }
    RefreshNotifier::notify();
}

// For each module, in this order: the config, each collection, a bstat presence record stamped in
// UTC, and finally the parsed state. Each write is awaited before the next one starts.
QCoro::Task<void> DemoModeService::_seedDemoData() {
    auto& data = Registry::I().get<DataDao>();
    auto& states = Registry::I().get<StateDao>();
    for (DemoModule& module : demoModules()) {
        QCoro::Task<QString> config = data.set(module.config);
        co_await std::move(config);
        for (Json& c : module.collections) {
            // The collections are moved out; the module vector is a temporary that ends with the
            // loop.
            QCoro::Task<QString> writing = data.set(std::move(c));
            co_await std::move(writing);
        }
        Json presence = Json::object();
        presence["mid"] = module.mid;
        presence["t"] = "bstat";
        presence["_cnt"] = module.presenceCounter;
        presence["online"] = true;
        presence["lastOnline"] = json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs));
        QCoro::Task<QString> bstat = data.set(std::move(presence));
        co_await std::move(bstat);
        // Copied so the mid can be added before StateM parses it. A map that does not parse throws
        // FormatError and stops seeding, leaving the earlier records in place.
        Json stateMap = module.state;
        stateMap["mid"] = module.mid;
        const std::optional<StateM> state = StateM::fromMap(stateMap);
        if (!state) throw FormatError("demo state does not parse");
        QCoro::Task<QString> storing = states.set(*state);
        co_await std::move(storing);
    }
}

QCoro::Task<void> DemoModeService::_clearDemoData() {
    auto& data = Registry::I().get<DataDao>();
    auto& states = Registry::I().get<StateDao>();
    // Deletes by the two fixed module ids, so every data record and state stored under those mids
    // goes, whichever code wrote it.
    for (const char* mid : {kDemoModuleLivingRoom, kDemoModuleGarden}) {
        QCoro::Task<void> records = data.delete_by_mid(QString::fromLatin1(mid));
        co_await std::move(records);
        QCoro::Task<void> state = states.delete_by_id(QString::fromLatin1(mid));
        co_await std::move(state);
    }
}

// The list is rebuilt on each call. ts_server is the current local time minus minutesAgo, so the
// 24 * 60 entry is stamped one day back.
Json DemoModeService::getDemoEvents() {
    struct Event {
        int index;
        const char* type;
        Json extra;
        int64_t minutesAgo;
    };
    const std::vector<Event> events{
        {1, "ESP_ONL", Json::object(), 5},
        {2, "DO_CHG", Json{{"v1", 0}, {"v2", 1}}, 10},
        {3, "SCH_RUN", Json{{"v1", 1}, {"msg2", "Morning Schedule"}}, 2 * 60},
        {4, "DO_CHG", Json{{"v1", 1}, {"v2", 0}}, 3 * 60},
        {5, "IFT_RUN", Json{{"v1", 1}}, 5 * 60},
        {6, "ESP_ONL", Json::object(), 24 * 60},
        {7, "ESP_OFL", Json::object(), 26 * 60},
        {8, "SS_ARM", Json::object(), 29 * 60},
        {9, "SS_DSM", Json::object(), 32 * 60},
        {10, "SCH_RUN", Json{{"v1", 2}, {"msg2", "Evening Irrigation"}}, 48 * 60},
    };
    Json list = Json::array();
    for (const Event& e : events) {
        Json m = Json::object();
        m["index"] = e.index;
        m["type"] = e.type;
        // Extra keys are copied after index and type, so an extra key with either of those names
        // would replace it.
        for (const auto& [key, value] : e.extra.items()) m[key] = value;
        m["ts_server"] = json::toStd(localIsoNow(e.minutesAgo * 60));
        list.push_back(std::move(m));
    }
    return list;
}

// Compares digits only, so any formatting of the demo number matches and the stored form is
// returned. Input with no digits returns nothing at once.
std::optional<QString> DemoModeService::resolveDemoPhone(const QString& phone) {
    const QString digits = digitsOf(phone);
    if (digits.isEmpty()) return std::nullopt;
    const QString demo = QString::fromLatin1(kDemoPhone);
    if (digits == digitsOf(demo)) return demo;
    return std::nullopt;
}

// The text is translated under the DemoModeService context at each call.
void DemoModeService::showDemoModeMessage() {
    AppNotice::info(QCoreApplication::translate("DemoModeService", "Demo Mode - Changes cannot be saved"),
                    kMessageMs);
}

// Translated under the same context as the demo notice; showOfflineModeMessage shows this text.
QString DemoModeService::offlineModeText() {
    return QCoreApplication::translate("DemoModeService", "Offline Mode - Remote features disabled");
}

void DemoModeService::showOfflineModeMessage() { AppNotice::info(offlineModeText(), kMessageMs); }
