#pragma once

// The configuration writers' pages as rows of the whole-write tables: the alarm settings, the
// module-name page and the RF sensors list, each opened on the fake module M1 as the store holds it.

#include <QLineEdit>
#include <QPushButton>

#include "WholeWriteFixture.h"
#include "editors/module/DeviceSettingsV.h"
#include "security/RFSensorsV.h"
#include "security/SSSettingsV.h"
#include "security/SecurityWidgets.h"
#include "wids/Glyph.h"

namespace whole_writes {

// The module's configuration the tables start from: a name, alarm settings and two RF sensors.
inline Json startingConfig() {
    return Json::parse(R"({"nodeName":"Garden","ssc":{"is":3,"ad":30,"ae":1,"tc":60},
                           "sss":[{"rid":7,"c":5,"n":"Hall","z":4,"t":1},{"rid":8,"c":6,"n":"Gate","z":2,"t":1}]})");
}

// The alarm settings page opened and one of its number fields ("ad" or "tc") typed.
inline QPointer<QWidget> openAlarm(WholeWriteFixture& f, const char* key, const char* value) {
    auto* page = f.push(new SSSettingsV(f.m1()));
    EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    QLineEdit* field =
        QLatin1String(key) == QLatin1String("ad") ? page->durationField() : page->timeoutField();
    field->setText(QString::fromLatin1(value));
    return page;
}
inline void pressAlarm(QWidget* page) { qobject_cast<SSSettingsV*>(page)->saveButton()->click(); }

// The module-name page opened from the stored configuration and a name typed.
inline QPointer<QWidget> openName(WholeWriteFixture& f, const char* name) {
    auto* page = f.push(new DeviceSettingsV(f.m1(), std::nullopt));
    EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    page->nameField()->setText(QString::fromLatin1(name));
    return page;
}
inline void pressName(QWidget* page) {
    page->findChild<QPushButton*>(QStringLiteral("device-settings-save"))->click();
}

inline bool moduleHolds(const WholeWriteFixture& f, const char* pointer, const Json& value) {
    const Json::json_pointer at(pointer);
    return f.module->config.contains(at) && f.module->config.at(at) == value;
}

inline PairWriter alarmPair(const char* key, const char* value) {
    auto page = std::make_shared<QPointer<QWidget>>();
    return {std::string("alarm ") + key + "=" + value,
            [=](WholeWriteFixture& f) { *page = openAlarm(f, key, value); },
            [=](WholeWriteFixture&) { pressAlarm(*page); },
            [=](const WholeWriteFixture& f) {
                return moduleHolds(f, (std::string("/ssc/") + key).c_str(), std::stoi(value));
            }};
}

inline PairWriter namePair(const char* name) {
    auto page = std::make_shared<QPointer<QWidget>>();
    return {std::string("name ") + name, [=](WholeWriteFixture& f) { *page = openName(f, name); },
            [=](WholeWriteFixture&) { pressName(*page); },
            [=](const WholeWriteFixture& f) { return moduleHolds(f, "/nodeName", name); }};
}

// Everything of the starting configuration but what `changed` names is still on the module.
inline bool restKept(const WholeWriteFixture& f, const std::string& changed) {
    const Json start = startingConfig();
    for (const auto& [k, v] : start.items())
        if (k != changed && f.module->config.value(k, Json()) != v) return false;
    return true;
}

inline SavedWriter alarmSaved() {
    return {"alarm settings", [](WholeWriteFixture& f) { return openAlarm(f, "ad", "45"); }, &pressAlarm,
            [](const WholeWriteFixture& f) {
                return moduleHolds(f, "/ssc", Json::parse(R"({"is":3,"ad":45,"ae":1,"tc":60})")) &&
                       restKept(f, "ssc");
            }};
}

inline SavedWriter nameSaved() {
    return {"module name", [](WholeWriteFixture& f) { return openName(f, "Pump"); }, &pressName,
            [](const WholeWriteFixture& f) {
                return moduleHolds(f, "/nodeName", "Pump") && restKept(f, "nodeName");
            }};
}

// The RF sensors list opened; pressed, the first card's delete (confirmed).
inline SavedWriter rfSensorsSaved() {
    return {"RF sensors",
            [](WholeWriteFixture& f) -> QPointer<QWidget> {
                auto* page = f.push(new RFSensorsV(f.m1()));
                EXPECT_EQ(page->cards().size(), 2u);
                return page;
            },
            [](QWidget* page) {
                auto* screen = qobject_cast<RFSensorsV*>(page);
                screen->cards().front()->deleteButton()->click();
                EXPECT_TRUE(waitUntil([&] { return screen->isBusy(); }));
            },
            [](const WholeWriteFixture& f) {
                return moduleHolds(f, "/sss", Json::parse(R"([{"rid":8,"c":6,"n":"Gate","z":2,"t":1}])")) &&
                       restKept(f, "sss");
            }};
}

}  // namespace whole_writes
