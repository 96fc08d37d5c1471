#pragma once

// The writers of a module's local settings as rows of the whole-write tables: MQTT, Modbus, SIM users
// and network setup, each opened on the fake module M1 as the program opens it, over local settings
// that M1 keeps here.

#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <utility>

#include "WholeWriteFixture.h"
#include "dialogs/OverlayDialog.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/ModuleEditorKit.h"
#include "editors/module/SimUsersV.h"
#include "firmware/ModuleNetworkSettingsV.h"
#include "modsettings/MQTTEV.h"
#include "modsettings/ModSettingsScreens.h"
#include "ports/ScreenRegistry.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

namespace whole_writes {

// M1's local settings. A read ("lconfig.get") answers the settings the module runs, its secrets
// masked; a write ("lconfig.set") changes the keys it sends, and a masked secret sent back keeps the
// one held. A module whose `restartApplies` stores a write with "reset": true and runs it only when
// it restarts (restart()): reads lag behind such a write until then. Every other write runs at once.
// The first read after the module applied a write (at once, or at its restart) goes as `firstRead`
// says.
struct ModuleLocalSettings {
    static constexpr const char* kMask = "********";

    // How a read goes: it answers what the module runs, it fails (a busy module answers an error), or
    // it answers what the module ran before the last write or restart (it answers before it applies).
    enum class Read { answers, fails, lags };

    Json running;
    Json stored;
    bool restartApplies = false;
    Read firstRead = Read::answers;
    bool busy = false;  // every read fails

    static bool secret(const std::string& key) {
        return key == "password" || key == "mqp" || key == "wp" || key == "token" || key == "tokenm";
    }
    static Json masked(Json settings) {
        for (auto& [k, v] : settings.items())
            if (secret(k) && v.is_string() && !v.get<std::string>().empty()) v = kMask;
        return settings;
    }
    Json read() const { return masked(running); }
    // The answer to a read; the first one after a write was applied goes as `firstRead` says.
    Json answerRead() {
        const Read next = std::exchange(_next, Read::answers);
        switch (busy ? Read::fails : next) {
            case Read::fails:
                return Json{{"error", {{"code", -32000}, {"message", "Busy"}}}};
            case Read::lags:
                return masked(_before);
            case Read::answers:
                break;
        }
        return read();
    }
    void write(const Json& params) {
        const bool atRestart = restartApplies && params.value("reset", false);
        if (!atRestart) {
            _before = running;
            _next = firstRead;
        }
        for (const auto& [k, v] : params.items()) {
            if (k == "reset" || k == "_ac" || (secret(k) && v == kMask)) continue;
            stored[k] = v;
            if (!atRestart) running[k] = v;
        }
    }
    void restart() {
        _before = running;
        _next = firstRead;
        running = stored;
    }

private:
    Read _next = Read::answers;
    Json _before;
};

// The whole-write fixture with M1's local settings and the screens of the module settings menu.
class LocalWriteFixture : public WholeWriteFixture {
public:
    void SetUp() override {
        WholeWriteFixture::SetUp();
        screens = &AppScreens::install(nav);
        registerModSettingsScreens(*screens);
    }

    // M1 keeps these local settings from now on.
    void keepLocalSettings(const Json& settings, bool restartApplies = false) {
        local = std::make_shared<ModuleLocalSettings>();
        local->running = local->stored = settings;
        local->restartApplies = restartApplies;
        module->script.handlers["lconfig.get"] = [keep = local](const Json&) { return keep->answerRead(); };
        module->script.handlers["lconfig.set"] = [keep = local](const Json& request) {
            keep->write(request.value("params", Json::object()));
            return Json::object();
        };
    }
    // What M1 runs under `key`.
    bool runs(const char* key, const Json& value) const {
        return local && local->running.contains(key) && local->running[key] == value;
    }
    // The settings as the program reads them from M1 (as the pages' openers do).
    static LConfigM programRead() {
        return runTask(ModuleEditorKit::readLocalSettings(QStringLiteral("M1"), QStringLiteral("Garden"),
                                                          std::chrono::milliseconds(5000)));
    }
    QWidget* topPage() const { return nav->top(); }

    std::shared_ptr<ModuleLocalSettings> local;
};

inline LocalWriteFixture& localOf(WholeWriteFixture& f) { return static_cast<LocalWriteFixture&>(f); }
inline const LocalWriteFixture& localOf(const WholeWriteFixture& f) {
    return static_cast<const LocalWriteFixture&>(f);
}

// The local settings the tables start from: Wi-Fi, Modbus, MQTT, one SIM user and a direct rule.
inline Json startingLocalSettings() {
    return Json::parse(R"({"ssid":"Home","password":"secret12","isAp":0,"rc":2,"msi":3,"msb":9600,
                           "mqe":1,"mqs":"broker.old","mqu":"pump","mqp":"mqtt-secret",
                           "susers":[{"ph":"989121112233","n":"Sara"}],
                           "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]}]}]})");
}

// ---- the pages

// The network setup page as the settings menu opens it, a network name and password typed.
inline QPointer<QWidget> openNetwork(WholeWriteFixture& f, const char* ssid, const char* password) {
    auto* page = f.push(new ModuleNetworkSettingsV(f.module->address(), LocalWriteFixture::programRead(),
                                                   false, QStringLiteral("M1"), QStringLiteral("Garden")));
    page->findChild<QLineEdit*>(QStringLiteral("network-ssid-field"))->setText(QString::fromLatin1(ssid));
    page->findChild<QLineEdit*>(QStringLiteral("network-password-field"))
        ->setText(QString::fromLatin1(password));
    return page;
}
inline void pressNetwork(QWidget* page) {
    page->findChild<QPushButton*>(QStringLiteral("network-save-button"))->click();
}

// The SIM users page opened (it reads the settings itself).
inline QPointer<QWidget> openSimUsers(WholeWriteFixture& f) {
    auto* page = f.push(new SimUsersV(f.m1()));
    EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    return page;
}
// "Add SIM user", the dialog filled and confirmed.
inline void addSimUser(QWidget* page, const char* name, const char* phone) {
    qobject_cast<SimUsersV*>(page)->addButton()->click();
    ASSERT_TRUE(waitUntil([] { return qobject_cast<SimUserDialog*>(OverlayDialog::top()) != nullptr; }));
    auto* dialog = qobject_cast<SimUserDialog*>(OverlayDialog::top());
    dialog->nameField()->setText(QString::fromLatin1(name));
    dialog->phoneField()->setText(QString::fromLatin1(phone));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() == nullptr; }));
}
// M1 runs its starting SIM user and this one.
inline bool runsSimUser(const WholeWriteFixture& f, const char* name, const char* phone) {
    return localOf(f).runs(
        "susers", Json::array({{{"ph", "989121112233"}, {"n", "Sara"}}, {{"ph", phone}, {"n", name}}}));
}

// The Modbus page opened (it reads the settings itself) and a slave id typed.
inline QPointer<QWidget> openModbus(WholeWriteFixture& f, const char* slaveId) {
    auto* page = f.push(new ModbusSettingsV(f.m1()));
    EXPECT_TRUE(waitUntil([&] { return page->hasForm(); }));
    page->slaveIdField()->setText(QString::fromLatin1(slaveId));
    return page;
}
inline void pressModbus(QWidget* page) { qobject_cast<ModbusSettingsV*>(page)->saveButton()->click(); }

// The MQTT page as the settings menu opens it (through the screen registry, with the settings it
// read and the program's save action).
inline QPointer<QWidget> openMqttPage(WholeWriteFixture& f) {
    openScreen(
        QStringLiteral("MQTTEV"),
        ScreenArgs{QStringLiteral("MQTT settings"),
                   {{QStringLiteral("mid"), QStringLiteral("M1")},
                    {QStringLiteral("name"), QStringLiteral("Garden")},
                    {QStringLiteral("lconfig"), json::dumpText(LocalWriteFixture::programRead().toMap())}}});
    auto* page = qobject_cast<MQTTEV*>(localOf(f).topPage());
    EXPECT_TRUE(page);
    return page;
}
// The MQTT page opened and a server typed.
inline QPointer<QWidget> openMqtt(WholeWriteFixture& f, const char* server) {
    const QPointer<QWidget> page = openMqttPage(f);
    if (auto* mqtt = qobject_cast<MQTTEV*>(page.data()))
        mqtt->serverField()->lineEdit()->setText(QString::fromLatin1(server));
    return page;
}
inline void pressMqtt(QWidget* page) { qobject_cast<MQTTEV*>(page)->saveButton()->click(); }

// Everything of the starting local settings but the keys named is still what M1 runs.
inline bool localRestKept(const WholeWriteFixture& f, std::initializer_list<const char*> changed) {
    const Json start = startingLocalSettings();
    for (const auto& [k, v] : start.items()) {
        if (std::find_if(changed.begin(), changed.end(), [&k = k](const char* c) { return k == c; }) !=
            changed.end())
            continue;
        if (!localOf(f).runs(k.c_str(), v)) return false;
    }
    return true;
}

// ---- the rows

inline PairWriter networkPair(const char* ssid, const char* password) {
    auto page = std::make_shared<QPointer<QWidget>>();
    return {std::string("network ") + ssid,
            [=](WholeWriteFixture& f) { *page = openNetwork(f, ssid, password); },
            [=](WholeWriteFixture&) { pressNetwork(*page); },
            [=](const WholeWriteFixture& f) {
                return localOf(f).runs("ssid", ssid) && localOf(f).runs("password", password);
            }};
}

inline PairWriter simUsersPair(const char* name, const char* phone) {
    auto page = std::make_shared<QPointer<QWidget>>();
    return {std::string("SIM user ") + name, [=](WholeWriteFixture& f) { *page = openSimUsers(f); },
            [=](WholeWriteFixture&) { addSimUser(*page, name, phone); },
            [=](const WholeWriteFixture& f) { return runsSimUser(f, name, phone); }};
}

inline PairWriter mqttPair(const char* server) {
    auto page = std::make_shared<QPointer<QWidget>>();
    return {std::string("MQTT ") + server, [=](WholeWriteFixture& f) { *page = openMqtt(f, server); },
            [=](WholeWriteFixture&) { pressMqtt(*page); },
            [=](const WholeWriteFixture& f) { return localOf(f).runs("mqs", server); }};
}

inline SavedWriter networkSaved() {
    return {"network setup",
            [](WholeWriteFixture& f) { return openNetwork(f, "Office", "newpass12"); },
            &pressNetwork,
            [](const WholeWriteFixture& f) {
                return localOf(f).runs("ssid", "Office") && localOf(f).runs("password", "newpass12") &&
                       localRestKept(f, {"ssid", "password"});
            },
            "lconfig.set",
            QStringLiteral("Saved")};
}

inline SavedWriter simUsersSaved() {
    return {"SIM users",
            [](WholeWriteFixture& f) { return openSimUsers(f); },
            [](QWidget* page) { addSimUser(page, "Reza", "989125556677"); },
            [](const WholeWriteFixture& f) {
                return runsSimUser(f, "Reza", "989125556677") && localRestKept(f, {"susers"});
            },
            "lconfig.set",
            QStringLiteral("Saved")};
}

inline SavedWriter modbusSaved() {
    return {"Modbus",
            [](WholeWriteFixture& f) { return openModbus(f, "9"); },
            &pressModbus,
            [](const WholeWriteFixture& f) { return localOf(f).runs("msi", 9) && localRestKept(f, {"msi"}); },
            "lconfig.set",
            QStringLiteral("Success")};
}

inline SavedWriter mqttSaved() {
    return {"MQTT",
            [](WholeWriteFixture& f) { return openMqtt(f, "broker.new"); },
            &pressMqtt,
            [](const WholeWriteFixture& f) {
                return localOf(f).runs("mqs", "broker.new") && localRestKept(f, {"mqs"});
            },
            "lconfig.set",
            QStringLiteral("Saved, restarting...")};
}

}  // namespace whole_writes
