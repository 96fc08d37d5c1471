/*
 * Tests the pure module_settings rules on ModuleVM values, with no widgets involved. baseModule
 * builds a protocol-1 SIM module with no capabilities, and each test changes a few fields. The
 * tests then check which settings rows appear, whether they are locked and in what order, the
 * connection badge, the title and label texts, alerts, the Wi-Fi pill, and the share-text
 * formatting. rowIds and hasRow reduce settingsRows to its row ids, with the local link assumed up
 * unless a test says otherwise.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <set>

#include "models/ModuleSettingsLogic.h"
#include "models/ModuleType.h"
#include "models/ModuleVM.h"

using namespace module_settings;

namespace {

// The baseline has a name, protocol 1, an older firmware and no flags, sensors or outputs, so only
// the always-present rows appear.
ModuleVM baseModule() {
    ModuleVM m;
    m.mid = QStringLiteral("M1");
    m.name = QStringLiteral("Garden");
    m.type = ModuleType::SIM;
    m.api_version = 1;
    m.v = QStringLiteral("4.00+10");
    return m;
}

// local defaults to true, so locks that depend only on the link stay off unless a test passes
// false.
std::vector<Row> rowIds(const ModuleVM& m, bool local = true) {
    std::vector<Row> out;
    for (const RowSpec& r : settingsRows(m, local)) out.push_back(r.row);
    return out;
}

bool hasRow(const ModuleVM& m, Row row) {
    const auto ids = rowIds(m);
    return std::find(ids.begin(), ids.end(), row) != ids.end();
}

// A set hd marks the output as hidden. Leaving it as nullopt keeps the output visible, which
// matters to the advanced-controllers rule.
ModuleDOut output(int64_t id, std::optional<int64_t> hidden = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.hd = hidden;
    return o;
}

}  // namespace

TEST(ModuleSettingsRows, PlainModuleHasTheAlwaysRowsInOrder) {
    // These eight rows appear for any module, and their order is the order of the page.
    const std::vector<Row> expected = {Row::generalSettings, Row::networkSettings,    Row::notifications,
                                       Row::events,          Row::internetConnection, Row::sharing,
                                       Row::scenes,          Row::deviceInfo};
    EXPECT_EQ(rowIds(baseModule()), expected);
}

TEST(ModuleSettingsRows, CapabilitiesAddTheirRows) {
    struct Case {
        const char* name;
        std::function<void(ModuleVM&)> setup;
        Row row;
        bool shown;
    };
    // Each case starts again from baseModule and changes one thing. A missing row is caught by its
    // true case, and a row shown without its cause is caught by its false case.
    const Case cases[] = {
        {"input", [](ModuleVM& m) { m.dins.push_back(ModuleDIn{}); }, Row::inputs, true},
        {"no input", [](ModuleVM&) {}, Row::inputs, false},
        {"mqtt flag", [](ModuleVM& m) { m.config_flags.bits = 8; }, Row::mqtt, true},
        {"mqtt enabled", [](ModuleVM& m) { m.mqtt_enabled = 1; }, Row::mqtt, true},
        {"modbus", [](ModuleVM& m) { m.config_flags.bits = 16; }, Row::modbus, true},
        {"local auth at 4.41+124", [](ModuleVM& m) { m.v = QStringLiteral("4.41+124"); }, Row::localPassword,
         true},
        {"local auth newer", [](ModuleVM& m) { m.v = QStringLiteral("4.50+1"); }, Row::localPassword, true},
        {"local auth older", [](ModuleVM& m) { m.v = QStringLiteral("4.41+123"); }, Row::localPassword,
         false},
        {"security", [](ModuleVM& m) { m.config_flags.bits = 32; }, Row::zones, true},
        {"security settings", [](ModuleVM& m) { m.security_system_enabled = 1; }, Row::securitySettings,
         true},
        {"no security", [](ModuleVM&) {}, Row::securitySettings, false},
        {"ir", [](ModuleVM& m) { m.config_flags.bits = 1024; }, Row::irRemotes, true},
        {"rf library", [](ModuleVM& m) { m.config_flags.bits = 0x4000; }, Row::rfSignals, true},
        {"sim flag", [](ModuleVM& m) { m.config_flags.bits = 1; }, Row::simUsers, true},
        {"sim status", [](ModuleVM& m) { m.status_flags = std::make_shared<StatusFlags>(0x100000); },
         Row::simUsers, true},
        {"ZT9 set time", [](ModuleVM& m) { m.type = ModuleType::ZT9; }, Row::setTime, true},
        {"HM9 set time", [](ModuleVM& m) { m.type = ModuleType::HM9; }, Row::setTime, true},
        {"SIM no set time", [](ModuleVM&) {}, Row::setTime, false},
        {"HM9 protocol 1 update", [](ModuleVM& m) { m.type = ModuleType::HM9; }, Row::update, true},
        {"HM9 protocol 0 no update",
         [](ModuleVM& m) {
             // HM9 gets the update row only on protocol 1. Setting api_version to 0 removes it
             // even though the type is the same.
             m.type = ModuleType::HM9;
             m.api_version = 0;
         },
         Row::update, false},
        {"ZT9 no update", [](ModuleVM& m) { m.type = ModuleType::ZT9; }, Row::update, false},
        {"controllers: sensor and visible output",
         [](ModuleVM& m) {
             m.sensors_v1 = std::vector<SensorVM1>{SensorVM1{}};
             // Output 0 is hidden, but output 1 has no hd, so one visible output plus a v1 sensor
             // is enough for the controllers row.
             m.douts = std::vector<ModuleDOut>{output(0, 1), output(1)};
         },
         Row::advancedControllers, true},
        {"controllers: every output hidden",
         [](ModuleVM& m) {
             m.sensors_v1 = std::vector<SensorVM1>{SensorVM1{}};
             m.douts = std::vector<ModuleDOut>{output(0, 1)};
         },
         Row::advancedControllers, false},
        {"controllers: no sensor", [](ModuleVM& m) { m.douts = std::vector<ModuleDOut>{output(0)}; },
         Row::advancedControllers, false},
    };
    for (const Case& c : cases) {
        ModuleVM m = baseModule();
        c.setup(m);
        EXPECT_EQ(hasRow(m, c.row), c.shown) << c.name;
    }
}

TEST(ModuleSettingsRows, LocksFollowTheLocalLinkAndTheLocalIp) {
    ModuleVM m = baseModule();
    m.v = QStringLiteral("4.41+124");
    m.type = ModuleType::HM9;
    // These flags together with HM9 and the newer firmware make every lockable row appear, so
    // every lock can be checked on one module.
    m.config_flags.bits = 8 | 16 | 32 | 1 | 1024 | 0x4000;
    const std::set<Row> lockedWithoutLink = {
        Row::networkSettings, Row::internetConnection, Row::mqtt,      Row::modbus,   Row::localPassword,
        Row::zones,           Row::irRemotes,          Row::rfSignals, Row::simUsers, Row::setTime,
        Row::update};
    // With the local link down, exactly the rows in the set are locked and every other row stays
    // usable.
    for (const RowSpec& r : settingsRows(m, false))
        EXPECT_EQ(r.locked, lockedWithoutLink.count(r.row) == 1) << static_cast<int>(r.row);
    // With the link up only the local password still depends on a known local address.
    for (const RowSpec& r : settingsRows(m, true)) EXPECT_EQ(r.locked, r.row == Row::localPassword);
    // Once the local address is known, no row is locked.
    m.ip = QStringLiteral("192.168.1.20");
    for (const RowSpec& r : settingsRows(m, true)) EXPECT_FALSE(r.locked);
}

TEST(ModuleSettingsRows, SectionsComeInOrder) {
    ModuleVM m = baseModule();
    m.config_flags.bits = 32;
    Section last = Section::general;
    for (const RowSpec& r : settingsRows(m, true)) {
        // Sections may repeat but never go back, so rows of one section must not be split by
        // another.
        EXPECT_GE(static_cast<int>(r.section), static_cast<int>(last));
        last = r.section;
    }
    // The zone flag adds rows in the middle, and the list must still end in the device section.
    EXPECT_EQ(last, Section::device);
}

TEST(ModuleSettingsRows, ColumnsByWidth) {
    // 799 still gives one column and 800 gives two, so 800 is the first two-column width.
    const std::pair<int, int> cases[] = {{480, 1}, {719, 1}, {720, 1}, {799, 1}, {800, 2}, {1100, 2}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(settingsColumns(width), columns) << width;
}

TEST(ModuleIdentity, BadgeTable) {
    struct Case {
        DeviceReachability reach;
        CloudPresence presence;
        Badge badge;
    };
    const Case cases[] = {
        {DeviceReachability::localAndRemote, CloudPresence::connected, Badge::connectedCloud},
        {DeviceReachability::local, CloudPresence::disconnected, Badge::localOnly},
        {DeviceReachability::local, CloudPresence::unknown, Badge::connectedLocal},
        {DeviceReachability::remote, CloudPresence::connected, Badge::online},
        {DeviceReachability::unreachable, CloudPresence::unknown, Badge::unreachable},
    };
    // The badge depends on both reachability and cloud presence. For example, a local link reads
    // localOnly when the cloud is known to be disconnected, but connectedLocal when cloud presence
    // is unknown.
    for (const Case& c : cases) EXPECT_EQ(connectionBadge(c.reach, c.presence), c.badge);
}

TEST(ModuleIdentity, BadgeFromTheModuleWithTheBackendDownIsConnected) {
    // The backend link is down, so the cloud presence is unknown and a direct link reads "connected".
    ModuleVM m = baseModule();
    m.cloud_presence = CloudPresence::disconnected;
    // The module's own disconnected presence is overridden to unknown when the backend link is
    // false, so the badge does not claim local-only.
    const CloudPresence presence = m.effectiveCloudPresence(false, std::nullopt);
    EXPECT_EQ(connectionBadge(DeviceReachability::local, presence), Badge::connectedLocal);
}

TEST(ModuleIdentity, TitleAndSubtitleFallBack) {
    ModuleVM m = baseModule();
    m.type = ModuleType::HM9;
    EXPECT_EQ(identityTitle(m), QStringLiteral("Garden"));
    m.name = QStringLiteral("   ");
    // A blank name falls back to the type name. The subtitle joins the model with the id wrapped
    // in isolate marks.
    EXPECT_EQ(identityTitle(m), QStringLiteral("HM9"));
    EXPECT_EQ(identitySubtitle(m), QStringLiteral("HM9 · \u2066M1\u2069"));  // the id kept left to right
    m.part_number = QStringLiteral("Power Box");
    // A part number comes before the type name, both in the blank-name title and in the subtitle.
    EXPECT_EQ(identityTitle(m), QStringLiteral("Power Box"));
    EXPECT_EQ(identitySubtitle(m), QStringLiteral("Power Box · \u2066M1\u2069"));
    m.name = QStringLiteral("  Pump house ");
    // A name that is not blank is returned exactly, with its spaces kept.
    EXPECT_EQ(identityTitle(m), QStringLiteral("  Pump house "));
}

TEST(ModuleIdentity, LocalPasswordTargetLabel) {
    const std::pair<std::optional<QString>, QString> cases[] = {
        // The id is kept left to right (an isolate) wherever it stands beside other text.
        {QStringLiteral("Garden"), QStringLiteral("Garden (\u2066M1\u2069)")},
        {QStringLiteral(" Garden M1 "), QStringLiteral("Garden M1")},
        {QStringLiteral("  "), QStringLiteral("\u2066M1\u2069")},
        {std::nullopt, QStringLiteral("\u2066M1\u2069")},
    };
    // Each case starts again from baseModule, so only the name varies.
    for (const auto& [name, label] : cases) {
        ModuleVM m = baseModule();
        m.name = name;
        EXPECT_EQ(localPasswordTargetLabel(m), label);
    }
}

TEST(ModuleInfoTexts, AlertsInTableOrder) {
    ModuleVM m = baseModule();
    EXPECT_TRUE(alerts(m).empty());
    // Four status bits are set at once. The expected list follows the function's fixed table
    // order, not the order in which the bits are written here.
    m.status_flags = std::make_shared<StatusFlags>(0x1000000LL | 0x4000000LL | 0x2000000LL | 0x80000000LL);
    const std::vector<Alert> expected = {Alert::fatalError, Alert::storageError, Alert::firmwareUpdateError,
                                         Alert::lowMemory};
    EXPECT_EQ(alerts(m), expected);
}

TEST(ModuleInfoTexts, WifiPillTable) {
    struct Case {
        const char* version;
        int64_t status;
        bool direct;
        WifiPill pill;
    };
    // A direct link causes legacyConflict only on the older firmware with Wi-Fi configured. On
    // 4.50+1 the same status reads notConnected.
    const Case cases[] = {
        {"4.50+1", 256 | 512, false, WifiPill::connected}, {"4.50+1", 256, false, WifiPill::notConnected},
        {"4.50+1", 0, false, WifiPill::notConfigured},     {"4.45+200", 256, true, WifiPill::legacyConflict},
        {"4.45+200", 256, false, WifiPill::notConnected},  {"4.50+1", 256, true, WifiPill::notConnected},
    };
    for (const Case& c : cases) {
        ModuleVM m = baseModule();
        m.v = QString::fromLatin1(c.version);
        m.status_flags = std::make_shared<StatusFlags>(c.status);
        EXPECT_EQ(wifiPill(m, c.direct), c.pill) << c.version << " " << c.status;
    }
}

TEST(ModuleInfoTexts, UptimeHardwareAndResetCause) {
    // Seconds are dropped once hours appear: 3600 gives "1h 0m", and 90061 (86400+3600+61) gives
    // "1d 1h 1m". Zero and unknown both read "N/A".
    const std::pair<std::optional<int64_t>, const char*> uptimes[] = {
        {std::nullopt, "N/A"}, {0, "N/A"},         {59, "59s"},        {61, "1m 1s"},
        {3600, "1h 0m"},       {86399, "23h 59m"}, {90061, "1d 1h 1m"}};
    for (const auto& [s, text] : uptimes) EXPECT_EQ(formatUptime(s), QString::fromLatin1(text));
    // The hardware version splits into tens and units, so 12 gives "1.2" and 20 gives "2.0".
    EXPECT_EQ(hardwareVersionText(12), QStringLiteral("1.2"));
    EXPECT_EQ(hardwareVersionText(20), QStringLiteral("2.0"));
    EXPECT_EQ(hardwareVersionText(std::nullopt), std::nullopt);
    const std::pair<int64_t, std::optional<QString>> causes[] = {{0, std::nullopt},
                                                                 {1, QStringLiteral("Software reset")},
                                                                 {2, QStringLiteral("Watchdog")},
                                                                 {3, QStringLiteral("Brownout")},
                                                                 {4, QStringLiteral("Exception")},
                                                                 {5, QStringLiteral("Stack overflow")},
                                                                 {6, std::nullopt},
                                                                 {7, QStringLiteral("Other")}};
    // The cause is shifted into the bits from 28 upward. Code 0 and code 6 have no label.
    for (const auto& [f, label] : causes)
        EXPECT_EQ(resetReasonLabel(StatusFlags(f << 28).FLAG_VIRT_RESET_REASON_LAST()), label) << f;
    // The signal quality maps in steps of four: 1 to 3 give 1, 4 gives 2, 8 and 11 give 3, and 12
    // and 15 give 4.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {8, 3}, {11, 3}, {12, 4}, {15, 4}};
    for (const auto& [csq, level] : levels) EXPECT_EQ(cellularLevel(csq), level) << csq;
}

TEST(ModuleInfoTexts, ShareTextWithNothingKnown) {
    ModuleVM m = baseModule();
    m.type = ModuleType::HM9;
    const QString text =
        shareText(m, QStringLiteral("disconnected"), CloudPresence::unknown, QStringLiteral("1.2.3+45"));
    // Every unknown field still has a line, showing "N/A" (or "0%" for Wi-Fi), so the text always
    // has the same lines in the same order.
    EXPECT_EQ(text, QStringLiteral("Serial number: M1\n"
                                   "Model: HM9\n"
                                   "Local IP: N/A\n"
                                   "MAC: N/A\n"
                                   "Wi-Fi: 0%\n"
                                   "Firmware version: 4.00+10\n"
                                   "Hardware version: N/A\n"
                                   "Uptime: N/A\n"
                                   "Device time: N/A\n"
                                   "Local connection: disconnected\n"
                                   "Internet connection: Unknown\n"
                                   "\n"
                                   "APP: 1.2.3+45\n"));
}

TEST(ModuleInfoTexts, ShareTextWithEverything) {
    ModuleVM m = baseModule();
    m.part_number = QStringLiteral("Power Box");
    m.ip = QStringLiteral("192.168.1.20");
    m.mac = QStringLiteral("AA:BB");
    // An RSSI of -60 shows as 50% on the Wi-Fi line.
    m.rssi = -60;
    m.hv = 12;
    m.uptime = 61;
    m.device_time = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), QTimeZone::utc()).toSecsSinceEpoch();
    const QString text =
        shareText(m, QStringLiteral("connected"), CloudPresence::connected, QStringLiteral("1+2"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The text ends with a newline, so splitting gives an empty last element and a count of 14.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[2], QStringLiteral("Local IP: 192.168.1.20"));
    EXPECT_EQ(lines[4], QStringLiteral("Wi-Fi: 50%"));
    EXPECT_EQ(lines[6], QStringLiteral("Hardware version: 1.2"));
    EXPECT_EQ(lines[7], QStringLiteral("Uptime: 1m 1s"));
    // Only the date prefix is checked, because the UTC time is formatted in the local zone, which
    // may move the day.
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Device time: 2025-03-0"))) << lines[8].toStdString();
    EXPECT_EQ(lines[10], QStringLiteral("Internet connection: Connected"));
}
