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
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "home/ModuleListModel.h"
#include "schedules/DraftWatch.h"
#include "shell/RefreshNotifier.h"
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
// the module's values; a save pressed again goes ahead.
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
    EXPECT_EQ(lastParams("lconfig.set"), (Json{{"msi", 5}, {"msb", 19200}}));
    delete page;
}

}  // namespace
