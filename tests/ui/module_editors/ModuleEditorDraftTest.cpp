// The module settings editors work on their own draft: a refresh of the app or a rebuild of the module
// list (packets for this module or another) never resets a field the user is typing in, nor moves
// its cursor, and the save sends what was typed.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "ModuleEditorsFixture.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "home/ModuleListModel.h"
#include "shell/RefreshNotifier.h"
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

}  // namespace
