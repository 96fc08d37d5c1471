#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "firmware/ModuleNetworkSettingsV.h"
#include "firmware/WifiScanPanel.h"
#include "models/LConfigM.h"
#include "schedules/DraftWatch.h"
#include "ui/OwnStyleSheets.h"
#include "ui/module_editors/ModuleEditorsFixture.h"
#include "ui/security/SettledChecks.h"
#include "utils/Async.h"

namespace {

using namespace std::chrono_literals;

Json settingsMap(bool hotspot = false, std::optional<std::string> ips = std::nullopt,
                 std::optional<std::string> ipg = std::nullopt) {
    Json m = {{"ssid", "Home"}, {"password", "secret12"}, {"isAp", hotspot ? 1 : 0}};
    if (ips) m["ips"] = *ips;
    if (ipg) m["ipg"] = *ipg;
    return m;
}

Json item(const std::string& ssid, std::optional<int> rssi, int encryption) {
    Json i = {{"ssid", ssid}, {"encryption", encryption}, {"channel", 6}};
    if (rssi) i["rssi"] = *rssi;
    return i;
}

// The page over the fake module "M1", which the hub has proved: a save reads the settings again
// through the hub before it writes them.
class ModuleNetworkSettingsVTest : public module_editors_test::ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        module->script.handlers["lconfig.set"] = [](const Json&) { return Json::object(); };
    }
    void TearDown() override {
        page.reset();
        ModuleEditorsFixture::TearDown();
    }
    // The error notices shown so far.
    QStringList errors() const {
        QStringList out;
        for (const auto& n : notices.shown)
            if (n.type == AppNoticeType::error) out << n.text;
        return out;
    }

public:  // the cases' edit steps use these
    // The page over settings the module holds: a save reads them again first.
    void open(const Json& settings, bool scanSupported = true) {
        module->script.handlers["lconfig.get"] = [settings](const Json&) { return settings; };
        page = std::make_unique<ModuleNetworkSettingsV>(module->address(), LConfigM::fromMap(settings),
                                                        scanSupported, QStringLiteral("M1"),
                                                        QStringLiteral("Pump"));
        page->resize(480, 1000);
        page->show();
    }
    QLineEdit* field(const char* name) const {
        return page->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void type(const char* name, const QString& text) { field(name)->setText(text); }
    bool visible(const char* name) const {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(page.get());
    }
    // Presses "Save" and returns the params of the request it sent (none when nothing went out).
    std::optional<Json> save() {
        const int before = module->rpcCount("lconfig.set");
        QSignalSpy done(page.get(), &ModuleNetworkSettingsV::done);
        QSignalSpy failed(page.get(), &ModuleNetworkSettingsV::saveFailed);
        page->findChild<QPushButton*>(QStringLiteral("network-save-button"))->click();
        // A form that fails its rules sends nothing and ends at once.
        bool refused = false;
        for (const char* f : {"ssid", "password", "ips", "ipg"})
            refused = refused || !page->errorOf(QString::fromLatin1(f)).isEmpty();
        if (!refused) waitUntil([&] { return !done.isEmpty() || !failed.isEmpty(); }, 5000);
        if (module->rpcCount("lconfig.set") == before) return std::nullopt;
        // The program reads the settings back after a good write: the write is the last "lconfig.set".
        return module->lastRpc("lconfig.set")["params"];
    }
    void scanWith(const Json& items) {
        module->script.handlers["sys.wifi_scan_sync"] = [items](const Json&) {
            return Json{{"items", items}};
        };
        scan();
    }
    void scan() {
        QSignalSpy finished(page.get(), &ModuleNetworkSettingsV::scanFinished);
        page->findChild<QPushButton*>(QStringLiteral("wifi-scan-button"))->click();
        ASSERT_TRUE(finished.wait(5000));
    }
    std::vector<WifiNetworkRow*> rows() const {
        auto list = page->findChildren<WifiNetworkRow*>();
        std::vector<WifiNetworkRow*> shown;
        for (auto* r : list)
            if (r->isVisibleTo(page.get())) shown.push_back(r);
        return shown;
    }

    std::unique_ptr<ModuleNetworkSettingsV> page;
};

TEST_F(ModuleNetworkSettingsVTest, FieldRulesRefuseBadValuesAndSendNothing) {
    struct Case {
        const char* name;
        bool hotspot;
        std::function<void(ModuleNetworkSettingsVTest&)> edit;
        const char* field;
        const char* message;
    };
    const auto ip = [](const char* value) {
        return [value](ModuleNetworkSettingsVTest& t) {
            t.type("network-static-ip-field", QString::fromLatin1(value));
        };
    };
    const Case cases[] = {
        {"network address", false, ip("192.168.1.0"), "ips", "Invalid IP address"},
        {"broadcast address", false, ip("192.168.1.255"), "ips", "Invalid IP address"},
        {"zero first octet", false, ip("0.1.2.3"), "ips", "Invalid IP address"},
        {"multicast", false, ip("224.0.0.1"), "ips", "Invalid IP address"},
        {"gateway in another subnet", false,
         [](ModuleNetworkSettingsVTest& t) { t.type("network-gateway-field", QStringLiteral("10.0.0.1")); },
         "ipg", "Gateway must be in the same subnet"},
        {"gateway without a static address", false,
         [](ModuleNetworkSettingsVTest& t) {
             t.type("network-static-ip-field", QString());
             t.type("network-gateway-field", QStringLiteral("192.168.1.1"));
         },
         "ipg", "Field cannot be empty"},
        {"32-character name", false,
         [](ModuleNetworkSettingsVTest& t) { t.type("network-ssid-field", QString(32, QLatin1Char('n'))); },
         "ssid", "Maximum 31 characters"},
        {"empty name", false,
         [](ModuleNetworkSettingsVTest& t) { t.type("network-ssid-field", QStringLiteral(" \t")); }, "ssid",
         "Field cannot be empty"},
        {"7-character hotspot password", true,
         [](ModuleNetworkSettingsVTest& t) { t.type("network-password-field", QStringLiteral("1234567")); },
         "password", "Password must be at least 8 characters"},
        {"empty station password", false,
         [](ModuleNetworkSettingsVTest& t) { t.type("network-password-field", QString()); }, "password",
         "Field cannot be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(settingsMap(c.hotspot, "192.168.1.50"));
        c.edit(*this);
        EXPECT_FALSE(save());
        EXPECT_EQ(page->errorOf(QString::fromLatin1(c.field)), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);

    // A station password of 1 to 7 characters is the router's business.
    open(settingsMap());
    type("network-password-field", QStringLiteral("1234567"));
    EXPECT_TRUE(save());
    EXPECT_EQ(page->errorOf(QStringLiteral("password")), QString());
}

TEST_F(ModuleNetworkSettingsVTest, SaveSendsOnlyTheKeysThePageEdits) {
    struct Case {
        const char* name;
        Json settings;
        std::function<void(ModuleNetworkSettingsVTest&)> edit;
        const char* params;
    };
    const auto none = [](ModuleNetworkSettingsVTest&) {};
    Json extra = settingsMap();
    extra["rc"] = 2;
    extra["token"] = "cloud-token";
    extra["mqp"] = "mqtt-secret";
    const Case cases[] = {
        {"no static settings", extra, none, R"({"ssid":"Home","password":"secret12","isAp":0,"reset":true})"},
        {"static with the default gateway", settingsMap(false, "192.168.1.50"),
         [](ModuleNetworkSettingsVTest& t) { t.type("network-gateway-field", QString()); },
         R"({"ssid":"Home","password":"secret12","ips":"192.168.1.50","ipg":"192.168.1.1","isAp":0,"reset":true})"},
        {"cleared", settingsMap(false, "192.168.1.50", "192.168.1.1"),
         [](ModuleNetworkSettingsVTest& t) {
             t.type("network-static-ip-field", QString());
             t.type("network-gateway-field", QString());
         },
         R"({"ssid":"Home","password":"secret12","ips":"","ipg":"","isAp":0,"reset":true})"},
        {"collapsed", settingsMap(false, "192.168.1.50"),
         [](ModuleNetworkSettingsVTest& t) {
             t.type("network-static-ip-field", QStringLiteral("192.168.1.77"));
             t.page->findChild<QPushButton*>(QStringLiteral("network-advanced-button"))->click();
         },
         R"({"ssid":"Home","password":"secret12","isAp":0,"reset":true})"},
        // Addresses typed in Persian or Arabic-Indic digits go out in ASCII.
        {"native digits", settingsMap(false, "192.168.1.50"),
         [](ModuleNetworkSettingsVTest& t) {
             t.type("network-static-ip-field", QStringLiteral("۱۹۲.۱۶۸.۱.۷۷"));
             t.type("network-gateway-field", QStringLiteral("١٩٢.١٦٨.١.١"));
         },
         R"({"ssid":"Home","password":"secret12","ips":"192.168.1.77","ipg":"192.168.1.1","isAp":0,"reset":true})"},
        // Parts with leading zeros are read as decimal and go out as read: the module is sent the
        // addresses the check passed, never "010" for an octal 8.
        {"leading zeros", settingsMap(false, "192.168.1.50"),
         [](ModuleNetworkSettingsVTest& t) {
             t.type("network-static-ip-field", QStringLiteral("192.168.001.010"));
             t.type("network-gateway-field", QStringLiteral("192.168.001.001"));
         },
         R"({"ssid":"Home","password":"secret12","ips":"192.168.1.10","ipg":"192.168.1.1","isAp":0,"reset":true})"},
        {"leading zeros with the gateway filled in", settingsMap(false, "192.168.1.50"),
         [](ModuleNetworkSettingsVTest& t) {
             t.type("network-static-ip-field", QStringLiteral("۰۱۰.۰.۰.۰۰۷"));
             EXPECT_EQ(t.field("network-gateway-field")->text(), QStringLiteral("10.0.0.1"));
         },
         R"({"ssid":"Home","password":"secret12","ips":"10.0.0.7","ipg":"10.0.0.1","isAp":0,"reset":true})"},
        {"hotspot", settingsMap(false, "192.168.1.50"),
         [](ModuleNetworkSettingsVTest& t) {
             t.page->_setApMode(true);
             t.type("network-ssid-field", QStringLiteral("Pump AP\t  "));
         },
         R"({"ssid":"Pump AP","password":"secret12","isAp":1,"reset":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in an account session of its own: the settings an earlier case sent are no newer
        // copy of this case's module, which starts again from its own.
        newAccountSession();
        open(c.settings);
        c.edit(*this);
        QSignalSpy done(page.get(), &ModuleNetworkSettingsV::done);
        const auto params = save();
        ASSERT_TRUE(params);
        EXPECT_EQ(json::dumpText(*params), QString::fromLatin1(c.params));
        EXPECT_EQ(done.size(), 1);
    }
    EXPECT_TRUE(errors().isEmpty());
}

// One save in flight: a second click while the first runs sends nothing and the button says so.
TEST_F(ModuleNetworkSettingsVTest, OneSaveAtATime) {
    module->script.rpcDelayMs = 300;
    open(settingsMap());
    auto* button = page->findChild<QPushButton*>(QStringLiteral("network-save-button"));
    QSignalSpy done(page.get(), &ModuleNetworkSettingsV::done);
    button->click();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Saving..."));
    button->click();
    QMetaObject::invokeMethod(button, "clicked");  // even a click that reaches the page
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 5000));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Save"));
}

TEST_F(ModuleNetworkSettingsVTest, AFailedSaveKeepsThePageAndWhatWasTyped) {
    module->script.handlers["lconfig.set"] = [](const Json&) { return Json{{"error", {{"code", -1}}}}; };
    open(settingsMap());
    type("network-ssid-field", QStringLiteral("Office"));
    QSignalSpy done(page.get(), &ModuleNetworkSettingsV::done);
    EXPECT_TRUE(save());
    EXPECT_EQ(errors(), QStringList{"Error configuring module"});
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(field("network-ssid-field")->text(), "Office");

    // A route the hub no longer vouches for: the settings cannot be read again before the write, so
    // nothing is sent and the failed read's notice is the one notice.
    clearNotices();
    hub->devices().remove(QStringLiteral("M1"));
    runTask(hub->forRoads().reconcile());
    ASSERT_TRUE(waitUntil([&] { return !hub->verifiedLocalIpFor(QStringLiteral("M1")); }));
    EXPECT_FALSE(save());
    EXPECT_EQ(shown(), QStringList{"Error fetching data"});
}

TEST_F(ModuleNetworkSettingsVTest, TheGatewayFollowsTheStaticAddressUntilTheUserTypesOne) {
    open(settingsMap(false, "192.168.1.50"));
    EXPECT_TRUE(page->advancedExpanded());
    EXPECT_EQ(field("network-gateway-field")->text(), "192.168.1.1");
    type("network-static-ip-field", QStringLiteral("10.0.0.7"));
    EXPECT_EQ(field("network-gateway-field")->text(), "10.0.0.1");
    type("network-static-ip-field", QStringLiteral("10.0.0"));
    EXPECT_EQ(field("network-gateway-field")->text(), "");
    type("network-static-ip-field", QStringLiteral("10.0.0.8"));
    EXPECT_EQ(field("network-gateway-field")->text(), "10.0.0.1");
    type("network-gateway-field", QStringLiteral("10.0.0.254"));
    type("network-static-ip-field", QStringLiteral("10.0.0.9"));
    EXPECT_EQ(field("network-gateway-field")->text(), "10.0.0.254");
    type("network-static-ip-field", QStringLiteral("bad"));
    EXPECT_EQ(field("network-gateway-field")->text(), "10.0.0.254");
}

// A save reads the settings again. When they cannot be read nothing is written, and the read's notice
// is the one notice; when they can, the typed network settings go out, and only they: whatever else
// the module holds by now stays as it is there. The save that went out closes the page without a word.
TEST_F(ModuleNetworkSettingsVTest, TheCheckReadDecidesWhatIsWritten) {
    open(settingsMap());
    type("network-ssid-field", QStringLiteral("Office"));
    module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"error", {{"code", 500}}}}; };
    EXPECT_FALSE(save());
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Error fetching data")});
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::same);
    EXPECT_EQ(field("network-ssid-field")->text(), QStringLiteral("Office"));

    Json newest = settingsMap();
    newest["mqs"] = "broker.local";
    newest["susers"] = Json::array({Json{{"ph", "111"}}});
    module->script.handlers["lconfig.get"] = [newest](const Json&) { return newest; };
    const auto params = save();
    ASSERT_TRUE(params);
    EXPECT_EQ(json::dumpText(*params), R"({"ssid":"Office","password":"secret12","isAp":0,"reset":true})");
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Error fetching data")});
}

// The module's settings changed under the page (a new Wi-Fi password and a static address set
// there). The first save writes nothing and the bar says so; the next one writes the network name the
// user typed over the module's newest values: the masked password the user never touched goes back as
// the module holds it, and the address the page did not show is not written.
TEST_F(ModuleNetworkSettingsVTest, AfterAChangeOnTheModuleOnlyTheUsersChangesGoOverItsNewestSettings) {
    open(settingsMap());
    type("network-ssid-field", QStringLiteral("Office"));
    Json newest = settingsMap(false, "192.168.1.50", "192.168.1.1");
    newest["password"] = "changed99";
    module->script.handlers["lconfig.get"] = [newest](const Json&) { return newest; };
    EXPECT_FALSE(save());
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::changed);
    EXPECT_EQ(page->draftWatch()->textLabel()->text(), QStringLiteral("Changed on the module"));
    EXPECT_EQ(field("network-password-field")->text(), QStringLiteral("secret12"));

    const auto params = save();
    ASSERT_TRUE(params);
    EXPECT_EQ(json::dumpText(*params), R"({"ssid":"Office","password":"changed99","isAp":0,"reset":true})");
}

TEST_F(ModuleNetworkSettingsVTest, ModesShowTheirOwnControlsAndTheStationCardReopensTheSection) {
    open(settingsMap());
    EXPECT_FALSE(visible("network-advanced-button"));
    EXPECT_EQ(page->infoText()->text(),
              "Device will join 'Home' network and be accessible through your router.");

    open(settingsMap(false, "192.168.1.50"));
    auto* station = page->findChild<QWidget*>(QStringLiteral("network-mode-station"));
    page->findChild<QPushButton*>(QStringLiteral("network-advanced-button"))->click();
    EXPECT_FALSE(visible("network-advanced-box"));
    QTest::mouseClick(station, Qt::LeftButton);
    EXPECT_TRUE(visible("network-advanced-box"));

    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("network-mode-hotspot")), Qt::LeftButton);
    EXPECT_TRUE(page->isAp());
    EXPECT_FALSE(visible("wifi-network-scan-panel"));
    EXPECT_FALSE(visible("network-advanced-button"));
    EXPECT_FALSE(visible("network-advanced-box"));
    EXPECT_EQ(
        page->infoText()->text(),
        QStringLiteral("The Device will create a Wi\u2011Fi network named 'Home'. Connect your phone to this "
                       "network to access the device."));
    page->findChild<QPushButton*>(QStringLiteral("network-advanced-button"))->click();  // hidden: collapses
    QTest::mouseClick(station, Qt::LeftButton);
    EXPECT_TRUE(visible("wifi-network-scan-panel"));
    EXPECT_TRUE(visible("network-advanced-box"));

    // Modules that cannot scan get no panel.
    open(settingsMap(), false);
    EXPECT_FALSE(visible("wifi-network-scan-panel"));
}

TEST(WifiNetworkRowIcon, FollowsTheSignalStrength) {
    const std::pair<int, const char*> cases[] = {
        {-40, "signal_wifi_4_bar"},  {-55, "signal_wifi_4_bar"},  {-56, "network_wifi_2_bar"},
        {-67, "network_wifi_2_bar"}, {-68, "network_wifi_1_bar"}, {-78, "network_wifi_1_bar"},
        {-79, "signal_wifi_bad"},    {0, "signal_wifi_bad"},
    };
    for (const auto& [rssi, icon] : cases) EXPECT_EQ(WifiNetworkRow::signalIcon(rssi), icon) << rssi;
}

TEST_F(ModuleNetworkSettingsVTest, ScanShowsEachNetworkOnceAndSelectsTheTypedOne) {
    open(settingsMap());
    EXPECT_TRUE(visible("wifi-scan-idle"));
    scanWith(Json::array({item("Cafe", -70, 0), item("Home", -70, 3), item("Cafe", -50, 0),
                          item("NoRssi", {}, 3), item("", -40, 3), item("\t\x01", -41, 3)}));
    EXPECT_EQ(module->rpcCount("sys.wifi_scan_sync"), 1);
    EXPECT_TRUE(visible("wifi-scan-results"));
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->objectName(), "wifi-network-Cafe");
    EXPECT_TRUE(
        shown[0]->findChild<QLabel*>(QStringLiteral("wifi-network-detail"))->text().contains("-50 dBm"));
    EXPECT_EQ(shown[2]->objectName(), "wifi-network-NoRssi");
    EXPECT_TRUE(
        shown[2]->findChild<QLabel*>(QStringLiteral("wifi-network-detail"))->text().contains("-100 dBm"));
    // The typed name is the selected row.
    ASSERT_TRUE(page->scanState().selected);
    EXPECT_EQ(page->scanState().selected->ssid, "Home");
    EXPECT_TRUE(page->findChild<WifiNetworkRow*>(QStringLiteral("wifi-network-Home"))->isChecked());
    // The rows, their dividers and the scroll frame take their look from the application's rules.
    EXPECT_EQ(ownStyleSheets(page->findChild<QWidget*>(QStringLiteral("wifi-scan-results"))), QStringList());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("wifi-scan-button"))->styleSheet().isEmpty());
}

TEST_F(ModuleNetworkSettingsVTest, PickingNetworksSetsNameAndPasswordAndFocus) {
    open(settingsMap());
    scanWith(Json::array({item("Home", -50, 3), item("Office", -60, 3), item("Cafe", -70, 0)}));

    // The same protected network again keeps the typed password.
    page->findChild<WifiNetworkRow*>(QStringLiteral("wifi-network-Home"))->click();
    EXPECT_EQ(field("network-password-field")->text(), "secret12");

    // Another protected network: name taken, password emptied and hidden, focus on the password.
    page->findChild<QAction*>(QStringLiteral("wifi-password-visibility"))->trigger();
    EXPECT_EQ(field("network-password-field")->echoMode(), QLineEdit::Normal);
    page->findChild<WifiNetworkRow*>(QStringLiteral("wifi-network-Office"))->click();
    EXPECT_EQ(field("network-ssid-field")->text(), "Office");
    EXPECT_EQ(field("network-password-field")->text(), "");
    EXPECT_EQ(field("network-password-field")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(waitUntil([&] { return field("network-password-field")->hasFocus(); }));

    // An open network: no password, none asked for, focus taken away.
    type("network-password-field", QStringLiteral("typed"));
    page->findChild<WifiNetworkRow*>(QStringLiteral("wifi-network-Cafe"))->click();
    EXPECT_EQ(field("network-password-field")->text(), "");
    EXPECT_EQ(field("network-password-field")->placeholderText(), "No password is required for this network");
    EXPECT_FALSE(field("network-password-field")->hasFocus());
    const auto params = save();
    ASSERT_TRUE(params);
    EXPECT_EQ(json::dumpText(*params), R"({"ssid":"Cafe","password":"","isAp":0,"reset":true})");

    // Typing another name drops the selection.
    open(settingsMap());
    scanWith(Json::array({item("Cafe", -70, 0)}));
    page->findChild<WifiNetworkRow*>(QStringLiteral("wifi-network-Cafe"))->click();
    type("network-ssid-field", QStringLiteral("Cafe 2"));
    EXPECT_FALSE(page->scanState().selected);
    EXPECT_EQ(field("network-password-field")->placeholderText(), "Enter the WiFi password");
}

TEST_F(ModuleNetworkSettingsVTest, AFailedScanShowsItsMessageAboveTheEarlierList) {
    open(settingsMap());
    scanWith(Json::array());
    EXPECT_TRUE(visible("wifi-scan-empty"));
    scanWith(Json::array({item("Home", -50, 3)}));
    module->script.handlers["sys.wifi_scan_sync"] = [](const Json&) { return Json{{"error", "busy"}}; };
    scan();
    EXPECT_TRUE(visible("wifi-scan-error-results"));
    EXPECT_TRUE(visible("wifi-scan-error"));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(page->scanState().failed);
}

TEST_F(ModuleNetworkSettingsVTest, OneScanAtATimeAndItsLimitCoversAPasswordPrompt) {
    open(settingsMap());
    module->script.rpcDelayMs = 200;
    scanWith(Json::array({item("Home", -50, 3)}));
    module->script.handlers["sys.wifi_scan_sync"] = [](const Json&) {
        return Json{{"items", Json::array()}};
    };
    const int before = module->rpcCount("sys.wifi_scan_sync");
    QSignalSpy finished(page.get(), &ModuleNetworkSettingsV::scanFinished);
    auto* button = page->findChild<QPushButton*>(QStringLiteral("wifi-scan-button"));
    button->click();
    EXPECT_TRUE(visible("wifi-scan-progress"));
    EXPECT_FALSE(button->isEnabled());
    // A scan asked for while one runs ends at once, without a request of its own.
    QCoro::Task<void> second = page->_scanForNetworks();
    EXPECT_TRUE(second.isReady());
    ASSERT_TRUE(finished.wait(5000));
    // Had it started a scan, that scan's request is answered and its end shown here.
    runTask(std::move(second));
    EXPECT_EQ(module->rpcCount("sys.wifi_scan_sync"), before + 1);
    EXPECT_EQ(finished.size(), 1);

    // The module asks for a password and the prompt stays open past the limit, which passes on the
    // test clock.
    Clock::setFake(Clock::now());
    module->script.rpcDelayMs = 0;
    module->script.requiredToken = QStringLiteral("needed");
    OpenPasswordPrompt prompt;
    LocalPasswordPrompt::set(&prompt);
    QSignalSpy ended(page.get(), &ModuleNetworkSettingsV::scanFinished);
    button->click();
    ASSERT_TRUE(waitUntil([&] { return prompt.shown == 1; }));
    Clock::advanceMs(ModuleNetworkSettingsV::kScanLimit.count() - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(page->scanState().scanning);
    Clock::advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_TRUE(page->scanState().failed);
    EXPECT_FALSE(page->scanState().scanning);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(ModuleNetworkSettingsVTest, AScanReplyAfterClosingChangesNothing) {
    open(settingsMap());
    module->hold = [](const Json& request) {
        return request.value("method", std::string()) == "sys.wifi_scan_sync";
    };
    module->script.handlers["sys.wifi_scan_sync"] = [](const Json&) {
        return Json{{"items", Json::array()}};
    };
    page->findChild<QPushButton*>(QStringLiteral("wifi-scan-button"))->click();
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    page.reset();
    module->releaseHeld();
    // The module's late answer has come back and the scan that asked for it has seen it.
    ASSERT_TRUE(waitUntil(httpClientIdle));
    EXPECT_TRUE(errors().isEmpty());
}

}  // namespace
