// The module settings editors work on their own draft: a refresh of the app or a rebuild of the module
// list (packets for this module or another) never resets a field the user is typing in, nor moves
// its cursor, and the save sends what was typed.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "ModuleEditorsFixture.h"
#include "editors/EditorPages.h"
#include "editors/ModuleDinsEV.h"
#include "editors/ModuleDoutsEV.h"
#include "editors/module/DeviceSettingsV.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/SimUsersV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "firmware/ModuleNetworkSettingsV.h"
#include "home/ModuleListModel.h"
#include "link/WsLocalRoad.h"
#include "modsettings/MQTTEV.h"
#include "peers/FakeModuleState.h"
#include "schedules/DraftWatch.h"
#include "shell/RefreshNotifier.h"
#include "startup/PacketCallback.h"
#include "ui/security/SettledChecks.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

using namespace module_editors_test;

namespace {

class ModuleEditorDraftTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        for (const char* m : {"lconfig.set", "sensors.upsert", "sensors.test_set"})
            module->script.handlers[m] = [](const Json&) { return Json::object(); };
        module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"msi", 1}, {"msb", 19200}}; };
        putModule1();
        putData(
            "sensors",
            Json{{"_c", 1},
                 {"items",
                  Json::array({Json{{"i", 3}, {"n", "Tank"}, {"t", 4}, {"tarno", {{"t", 1}, {"min", 0.3}}}},
                               Json{{"i", 7},
                                    {"n", "Virtual"},
                                    {"p", 50},
                                    {"values", Json::array({Json{{"n", "a"}, {"v", 3}}})}}})}});
    }
    // Types into a field with focus, then lets refreshes and list rebuilds arrive.
    void typeWhilePacketsArrive(QLineEdit* field, const QString& typed) {
        field->setFocus();
        field->clear();
        typeText(field, typed);
        const int cursor = field->cursorPosition();
        RefreshNotifier::notify();
        runTask(list->rebuild());
        QCoreApplication::processEvents();
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(field->cursorPosition(), cursor);
    }
    // The module goes away and comes back on its address with the same scripted answers; the hub
    // brings the link back (the nudge stands for the network coming back, instead of the socket's
    // own retry some seconds later).
    void linkDropsAndComesBack() {
        const quint16 port = module->port();
        const auto handlers = module->script.handlers;
        module.reset();
        ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected(QStringLiteral("M1")); }, 8000));
        module = std::make_unique<FakeModule>(QStringLiteral("M1"), nullptr, port);
        module->script.handlers = handlers;
        Registry::I().get<WsLocalRoad>().nudgeLocalSocket(QStringLiteral("M1"));
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M1")); }, 15000));
    }
};

TEST_F(ModuleEditorDraftTest, TypedNumbersSurviveRefreshesAndGoOut) {
    {
        auto* page = show(new ModbusSettingsV(vm(1)));
        QSignalSpy read(page, &ModbusSettingsV::readFinished);
        ASSERT_TRUE(page->hasForm() || read.wait(3000));
        typeWhilePacketsArrive(page->slaveIdField(), QStringLiteral("۱۲"));
        QSignalSpy done(page, &ModbusSettingsV::done);
        page->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 20000));
        EXPECT_EQ(lastParams("lconfig.set")["msi"], 12);
        delete page;
    }
    {
        auto* page = show(new TarnoSettingsV(vm(1), 3));
        ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
        QCoreApplication::processEvents();
        typeWhilePacketsArrive(page->findChild<QLineEdit*>(QStringLiteral("tarno_min")),
                               QStringLiteral("۱٫۵"));
        QSignalSpy done(page, &TarnoSettingsV::done);
        page->findChild<QPushButton*>(QStringLiteral("tarno-save"))->click();
        ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 20000));
        EXPECT_EQ(lastParams("sensors.upsert")["tarno"]["min"], 1.5);
        delete page;
    }
    {
        auto* page = show(new VirtualSensorSettingsV(vm(1), 7));
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
        QCoreApplication::processEvents();
        typeWhilePacketsArrive(page->findChild<QLineEdit*>(QStringLiteral("value-v")), QStringLiteral("۴۲"));
        QSignalSpy finished(page, &VirtualSensorSettingsV::actionFinished);
        page->findChild<QAbstractButton*>(QStringLiteral("vs-save"))->click();
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 5000));
        EXPECT_EQ(lastParams("sensors.upsert")["values"][0]["v"], 42);
        delete page;
    }
}

// Each editor of what the module list carries follows its item on the module: a packet that leaves
// the item alone changes nothing; a change of the item shows "Changed on the module" and keeps what
// was typed; Reload takes the module's copy.
TEST_F(ModuleEditorDraftTest, EditorsSeeTheModuleChangeAndKeepTheDraft) {
    putData("douts", Json{{"_c", 1}, {"items", Json::array({Json{{"i", 0}, {"n", "Pump"}}})}});
    putData("dins", Json{{"_c", 1}, {"items", Json::array({Json{{"i", 0}, {"n", "Door"}}})}});
    const Json sensors = *data("sensors");
    struct Case {
        const char* editor;
        std::function<QWidget*(ModuleVmPtr)> open;
        std::function<DraftWatch*(QWidget*)> watch;
        std::function<QLineEdit*(QWidget*)> field;
        std::function<void()> changeOnModule;
        QString reloaded;  // the field after Reload
    };
    const auto named = [](const char* name) {
        return [name](QWidget* page) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    };
    const auto withSensor = [&](int index, const char* key, const Json& value) {
        return [this, sensors, index, key, value] {
            Json next = sensors;
            if (std::string(key) == "min")
                next["items"][index]["tarno"]["min"] = value;
            else
                next["items"][index]["values"][0]["v"] = value;
            putData("sensors", next);
        };
    };
    const Case cases[] = {
        {"output",
         [](ModuleVmPtr m) -> QWidget* {
             return EditorPages::outputEditor(m, EditorPages::doutRecord(*m->getSwichById(0)));
         },
         [](QWidget* p) { return static_cast<ModuleDoutsEV*>(p)->draftWatch(); },
         [](QWidget* p) { return static_cast<ModuleDoutsEV*>(p)->nameField()->lineEdit(); },
         [this] {
             putData("douts", Json{{"_c", 2}, {"items", Json::array({Json{{"i", 0}, {"n", "Well"}}})}});
         },
         QStringLiteral("Well")},
        {"input",
         [](ModuleVmPtr m) -> QWidget* {
             return EditorPages::inputEditor(m, EditorPages::dinRecord(*m->getDinById(0)), true);
         },
         [](QWidget* p) { return static_cast<ModuleDinsEV*>(p)->draftWatch(); },
         [](QWidget* p) { return static_cast<ModuleDinsEV*>(p)->nameField()->lineEdit(); },
         [this] {
             putData("dins", Json{{"_c", 2}, {"items", Json::array({Json{{"i", 0}, {"n", "Gate"}}})}});
         },
         QStringLiteral("Gate")},
        {"water level", [](ModuleVmPtr m) -> QWidget* { return new TarnoSettingsV(m, 3); },
         [](QWidget* p) { return static_cast<TarnoSettingsV*>(p)->draftWatch(); }, named("tarno_min"),
         withSensor(0, "min", 0.4), QStringLiteral("0.40")},
        {"virtual sensor", [](ModuleVmPtr m) -> QWidget* { return new VirtualSensorSettingsV(m, 7); },
         [](QWidget* p) { return static_cast<VirtualSensorSettingsV*>(p)->draftWatch(); }, named("value-v"),
         withSensor(1, "v", 9), QStringLiteral("9")},
        {"names", [](ModuleVmPtr m) -> QWidget* { return new DeviceSettingsV(m, std::nullopt); },
         [](QWidget* p) { return static_cast<DeviceSettingsV*>(p)->draftWatch(); }, named("nodeName"),
         [this] {
             putData("config", Json{{"type", 20}, {"nodeName", "Orchard"}, {"v", "4.41+124"}});
         },
         QStringLiteral("Orchard")},
        // The name editor sends the whole configuration back, so a change of another part counts.
        {"names, another part of the configuration",
         [](ModuleVmPtr m) -> QWidget* { return new DeviceSettingsV(m, std::nullopt); },
         [](QWidget* p) { return static_cast<DeviceSettingsV*>(p)->draftWatch(); }, named("nodeName"),
         [this] {
             putData("config",
                     Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}, {"tz_off", 12600}});
         },
         QStringLiteral("Garden")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        putData("sensors", sensors);
        putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}});
        runTask(list->rebuild());
        const ModuleVmPtr listed = list->findByMid(QStringLiteral("M1"));
        ASSERT_NE(listed, nullptr);
        QWidget* page = show(c.open(listed));
        ASSERT_TRUE(waitUntil(
            [&] { return c.field(page) && c.field(page)->isEnabled() && !c.field(page)->text().isEmpty(); },
            5000));
        QCoreApplication::processEvents();
        DraftWatch* watch = c.watch(page);
        ASSERT_NE(watch, nullptr);
        QLineEdit* field = c.field(page);
        field->setFocus();
        field->selectAll();
        typeText(field, QStringLiteral("123"));

        putState(Json{{"rssi", -40}});  // a packet that leaves the item alone
        runTask(list->rebuild());
        QCoreApplication::processEvents();
        EXPECT_EQ(watch->state(), DraftWatch::State::same);
        EXPECT_EQ(c.field(page)->text(), QStringLiteral("123"));

        c.changeOnModule();
        runTask(list->rebuild());
        QCoreApplication::processEvents();
        EXPECT_EQ(watch->state(), DraftWatch::State::changed);
        EXPECT_TRUE(watch->isVisibleTo(page));
        EXPECT_EQ(watch->textLabel()->text(), QStringLiteral("Changed on the module"));
        EXPECT_EQ(c.field(page)->text(), QStringLiteral("123"));

        watch->reloadButton()->click();
        EXPECT_TRUE(waitUntil([&] { return c.field(page) && c.field(page)->text() == c.reloaded; }, 5000))
            << c.field(page)->text().toStdString();
        EXPECT_EQ(watch->state(), DraftWatch::State::same);
        delete page;
    }
}

// A sensor deleted on the module: the bar says so, and a save asks before it creates it again.
TEST_F(ModuleEditorDraftTest, SensorDeletedOnTheModuleIsAnnounced) {
    runTask(list->rebuild());
    auto* page = show(new TarnoSettingsV(list->findByMid(QStringLiteral("M1")), 3));
    ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
    Json sensors = *data("sensors");
    sensors["items"].erase(0);
    putData("sensors", sensors);
    runTask(list->rebuild());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::deleted);
    EXPECT_EQ(page->draftWatch()->textLabel()->text(),
              QStringLiteral("Deleted on the module. Saving creates it again."));
    delete page;
}

// Local settings travel in no packet: the Modbus editor reads them again before a save. A change made
// on the module meanwhile stops the first save with the bar and keeps what was typed; Reload shows
// the module's values; a save pressed again goes ahead with the value the user typed, and the one they
// left goes out as the module holds it now.
TEST_F(ModuleEditorDraftTest, LocalSettingsChangedOnTheModuleStopTheFirstSave) {
    auto* page = show(new ModbusSettingsV(vm(1)));
    QSignalSpy read(page, &ModbusSettingsV::readFinished);
    ASSERT_TRUE(page->hasForm() || read.wait(3000));
    typeWhilePacketsArrive(page->baudRateField(), QStringLiteral("9600"));
    module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"msi", 5}, {"msb", 38400}}; };
    QSignalSpy failed(page, &ModbusSettingsV::saveFailed);
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }, 20000));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::changed);
    EXPECT_EQ(page->draftWatch()->textLabel()->text(), QStringLiteral("Changed on the module"));
    EXPECT_EQ(page->baudRateField()->text(), QStringLiteral("9600"));

    page->draftWatch()->reloadButton()->click();
    EXPECT_EQ(page->slaveIdField()->text(), QStringLiteral("5"));
    EXPECT_EQ(page->baudRateField()->text(), QStringLiteral("38400"));
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::same);

    module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"msi", 6}, {"msb", 38400}}; };
    typeWhilePacketsArrive(page->baudRateField(), QStringLiteral("19200"));
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 2; }, 20000));
    QSignalSpy done(page, &ModbusSettingsV::done);
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(lastParams("lconfig.set"), (Json{{"msi", 6}, {"msb", 19200}}));
    delete page;
}

}  // namespace

namespace {

// The name editor sends the whole stored configuration back with the typed name. Over the module's
// socket (state packets, the router pulling the changed configuration, the list rebuilt): a change of
// a part the save sends shows the bar and keeps the typed name, a part it does not send (a key this
// app does not read) shows nothing. A save that finds the stored configuration changed stops once;
// pressed again it sends the module's newest configuration with the typed name.
TEST_F(ModuleEditorDraftTest, TheNameEditorFollowsTheWholeConfigurationItSends) {
    module->config = Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}, {"rc", 4}};
    module->script.handlers["config.set"] = [](const Json& req) {
        Json answer = req["params"];
        answer.erase("_ac");
        return answer;
    };
    FakeModuleState live(*module);
    runTask(startModuleLink());
    int version = 1;
    live.setConfig(version, 0);
    live.pushState();
    ASSERT_TRUE(waitUntil([&] { return data("config") && data("config")->value("_c", 0) == version; }));
    ASSERT_TRUE(waitUntil([&] { return list->findByMid(QStringLiteral("M1")) != nullptr; }));

    auto* page = show(new DeviceSettingsV(list->findByMid(QStringLiteral("M1")), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    DraftWatch* watch = page->draftWatch();
    const auto typeName = [&] {
        page->nameField()->setFocus();
        page->nameField()->selectAll();
        typeText(page->nameField(), QStringLiteral("Pump"));
    };
    // The module changes its configuration and says so with its next state.
    const auto changeOnModule = [&](const char* key, const Json& value) {
        module->config[key] = value;
        live.setConfig(++version, 0);
        live.pushState();
        ASSERT_TRUE(waitUntil(
            [&] { return page->lastRead() && page->lastRead()->v_c == std::optional<int64_t>(version); },
            8000));
        QCoreApplication::processEvents();
    };
    struct Case {
        const char* what;
        const char* key;
        Json value;
        DraftWatch::State after;
    };
    const Case cases[] = {
        {"a key this app does not read", "zz", 5, DraftWatch::State::same},
        {"the relay count", "rc", 8, DraftWatch::State::changed},
        {"the time zone", "tz_off", 12600, DraftWatch::State::changed},
        {"the module's name", "nodeName", "Orchard", DraftWatch::State::changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typeName();
        changeOnModule(c.key, c.value);
        EXPECT_EQ(watch->state(), c.after);
        EXPECT_EQ(watch->isVisibleTo(page), c.after != DraftWatch::State::same);
        EXPECT_EQ(page->nameField()->text(), QStringLiteral("Pump"));
        if (c.after == DraftWatch::State::same) continue;
        EXPECT_EQ(watch->textLabel()->text(), QStringLiteral("Changed on the module"));
        watch->reloadButton()->click();
        ASSERT_TRUE(waitUntil([&] { return watch->state() == DraftWatch::State::same; }));
        EXPECT_EQ(page->nameField()->text(),
                  QString::fromStdString(module->config["nodeName"].get<std::string>()));
    }

    // Stored without the list having followed yet: the save reads it, stops and shows the bar.
    typeName();
    Json stored = *data("config");
    stored["rc"] = 6;
    putData("config", stored);
    QSignalSpy failed(page, &DeviceSettingsV::saveFailed);
    QSignalSpy done(page, &DeviceSettingsV::done);
    page->findChild<QPushButton*>(QStringLiteral("device-settings-save"))->click();
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(module->rpcCount("config.set"), 0);
    EXPECT_EQ(watch->state(), DraftWatch::State::changed);
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Pump"));
    // Told, the save goes ahead with the module's newest configuration and the typed name.
    page->findChild<QPushButton*>(QStringLiteral("device-settings-save"))->click();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 8000));
    const Json sent = lastParams("config.set");
    EXPECT_EQ(sent["nodeName"], "Pump");
    EXPECT_EQ(sent["rc"], 6);
    EXPECT_EQ(sent["tz_off"], 12600);
    delete page;
}

// Local settings travel in no packet: each editor of them reads them again when the module's local
// link comes back (a module restarts after its local settings were written). Back unchanged, nothing
// is said; back with other settings, the bar says so and what was typed stays.
// The SIM users page is open while this program's network setup writes the local settings; the
// module restarts and its link comes back, so the page reads the settings again. They differ from
// the page's start only by that own write: no bar. A change made on the module afterwards still shows
// it.
TEST_F(ModuleEditorDraftTest, AnOwnWriteOfTheLocalSettingsIsNoChangeOnTheModule) {
    runTask(startModuleLink());
    auto settings = std::make_shared<Json>(Json::parse(
        R"({"ssid":"Home","password":"secret12","isAp":0,"msi":1,"susers":[{"ph":"989121112233"}]})"));
    module->script.handlers["lconfig.get"] = [settings](const Json&) { return *settings; };
    module->script.handlers["lconfig.set"] = [settings](const Json& request) {
        for (const auto& [k, v] : request["params"].items())
            if (k != "reset") (*settings)[k] = v;
        return Json::object();
    };
    auto* users = show(new SimUsersV(vm(1)));
    ASSERT_TRUE(waitUntil([&] { return !users->isLoading(); }));

    auto* network = show(new ModuleNetworkSettingsV(module->address(), LConfigM::fromMap(*settings), false,
                                                    QStringLiteral("M1"), QStringLiteral("Garden")));
    network->findChild<QLineEdit*>(QStringLiteral("network-ssid-field"))->setText(QStringLiteral("Office"));
    QSignalSpy done(network, &ModuleNetworkSettingsV::done);
    network->findChild<QPushButton*>(QStringLiteral("network-save-button"))->click();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 8000));
    ASSERT_EQ((*settings)["ssid"], "Office");
    delete network;

    linkDropsAndComesBack();  // a module of its own from here: its requests count from none
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("lconfig.get") >= 1 && httpClientIdle(); }, 8000));
    QCoreApplication::processEvents();
    EXPECT_EQ(users->draftWatch()->state(), DraftWatch::State::same);
    EXPECT_FALSE(users->draftWatch()->isVisibleTo(users));
    ASSERT_TRUE(users->settings());
    EXPECT_EQ(users->settings()->ssid, QStringLiteral("Office"));

    (*settings)["msi"] = 2;
    linkDropsAndComesBack();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(waitUntil([&] { return users->draftWatch()->state() == DraftWatch::State::changed; }, 8000));
    delete users;
}

TEST_F(ModuleEditorDraftTest, LocalSettingsAreReadAgainWhenTheLinkComesBack) {
    runTask(startModuleLink());
    const Json settings = Json::parse(R"({"ssid":"Home","password":"secret12","msi":1,"msb":19200,
        "mqe":1,"mqs":"broker.local","susers":[{"ph":"989121112233","n":"Sara"}]})");
    const auto with = [settings](const char* key, const Json& value) {
        Json s = settings;
        s[key] = value;
        return s;
    };
    struct Case {
        const char* editor;
        std::function<QWidget*()> open;
        std::function<DraftWatch*(QWidget*)> watch;
        std::function<QLineEdit*(QWidget*)> field;  // where the user types, once it is there
        Json changed;                               // the settings when the module comes back changed
    };
    const Case cases[] = {
        {"Modbus", [this]() -> QWidget* { return new ModbusSettingsV(vm(1)); },
         [](QWidget* p) { return static_cast<ModbusSettingsV*>(p)->draftWatch(); },
         [](QWidget* p) {
             auto* page = static_cast<ModbusSettingsV*>(p);
             return page->hasForm() ? page->slaveIdField() : nullptr;
         },
         with("msb", 38400)},
        {"network",
         [this, settings]() -> QWidget* {
             return new ModuleNetworkSettingsV(module->address(), LConfigM::fromMap(settings), false,
                                               QStringLiteral("M1"), QStringLiteral("Garden"));
         },
         [](QWidget* p) { return static_cast<ModuleNetworkSettingsV*>(p)->draftWatch(); },
         [](QWidget* p) { return p->findChild<QLineEdit*>(QStringLiteral("network-ssid-field")); },
         with("ssid", "Office")},
        {"MQTT",
         [settings]() -> QWidget* {
             return new MQTTEV(
                 LConfigM::fromMap(settings), [](LConfigM) -> QCoro::Task<bool> { co_return true; },
                 QStringLiteral("M1"), QStringLiteral("Garden"));
         },
         [](QWidget* p) { return static_cast<MQTTEV*>(p)->draftWatch(); },
         [](QWidget* p) { return static_cast<MQTTEV*>(p)->serverField()->lineEdit(); },
         with("mqs", "broker2.local")},
        // SIM users are typed in the add dialog over the page.
        {"SIM users", [this]() -> QWidget* { return new SimUsersV(vm(1)); },
         [](QWidget* p) { return static_cast<SimUsersV*>(p)->draftWatch(); },
         [](QWidget* p) -> QLineEdit* {
             auto* page = static_cast<SimUsersV*>(p);
             if (auto* d = qobject_cast<SimUserDialog*>(OverlayDialog::top())) return d->nameField();
             if (!page->isLoading() && !page->property("adding").toBool()) {
                 page->setProperty("adding", true);
                 page->addButton()->click();
             }
             return nullptr;
         },
         with("susers", Json::array({Json{{"ph", "989350001122"}}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        module->script.handlers["lconfig.get"] = [settings](const Json&) { return settings; };
        QWidget* page = show(c.open());
        ASSERT_TRUE(waitUntil([&] { return c.field(page) != nullptr; }, 8000));
        QLineEdit* field = c.field(page);
        DraftWatch* watch = c.watch(page);
        ASSERT_NE(watch, nullptr);
        field->setFocus();
        field->selectAll();
        typeText(field, QStringLiteral("typed"));

        linkDropsAndComesBack();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(
            waitUntil([&] { return module->rpcCount("lconfig.get") >= 1 && httpClientIdle(); }, 8000));
        QCoreApplication::processEvents();
        EXPECT_EQ(watch->state(), DraftWatch::State::same);
        EXPECT_FALSE(watch->isVisibleTo(page));

        module->script.handlers["lconfig.get"] = [changed = c.changed](const Json&) { return changed; };
        linkDropsAndComesBack();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(waitUntil([&] { return watch->state() == DraftWatch::State::changed; }, 8000));
        EXPECT_TRUE(watch->isVisibleTo(page));
        EXPECT_EQ(watch->textLabel()->text(), QStringLiteral("Changed on the module"));
        EXPECT_EQ(c.field(page), field);
        EXPECT_EQ(field->text(), QStringLiteral("typed"));
        if (OverlayDialog* top = OverlayDialog::top()) top->dismiss();
        QCoreApplication::processEvents();
        delete page;
    }
}

}  // namespace
