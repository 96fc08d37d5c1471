/*
 * Checks that the module editors open as screens in the app navigator. SetUp puts a navigator over
 * the test window with a plain root page, installs the screen registry on it and registers the
 * module editor screens. It then connects the fake module with a scripted local-settings read and
 * rebuilds the module list, so M1 can be found. One test runs the module settings handler as a
 * coroutine; the other opens each editor by its screen name. TearDown clears the handler prompts
 * and uninstalls the screens before the fixture's own teardown.
 */
#include <QLineEdit>

#include "ModuleEditorsFixture.h"
#include "dialogs/HandlerPromptsUi.h"
#include "editors/module/DeviceSettingsV.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/ModuleEditorScreens.h"
#include "editors/module/SimUsersV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "handlers/ModuleListPublisher.h"
#include "utils/Async.h"
#include "wids/AppScreens.h"

using namespace module_editors_test;

namespace {

class ModuleEditorScreensTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        // The navigator fills the window and starts from a bare root page, so each opened editor
        // adds exactly one to its depth.
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->setRoot(new QWidget);
        nav->show();
        screens = &AppScreens::install(nav);
        registerModuleEditorScreens(*screens);
        connectModule();
        // Editors that read the local settings, such as the Modbus one, get these values from the
        // fake module.
        module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"msi", 2}, {"msb", 9600}}; };
        putModule1();
        runTask(Registry::I().get<ModuleListPublisher>().rebuildAndRefresh());
        // Both tests look M1 up in the list, so without it neither would have a module to open.
        ASSERT_TRUE(list->findByMid(QStringLiteral("M1")));
    }
    void TearDown() override {
        HandlerPrompts::set(nullptr);
        AppScreens::uninstall(nav);
        ModuleEditorsFixture::TearDown();
    }
    AppNavigator* nav = nullptr;
    AppScreens* screens = nullptr;
};

// The module settings handler opens the name page with the configuration it read, and completes
// once the page is gone.
TEST_F(ModuleEditorScreensTest, ModuleSettingsHandlerOpensTheNamePage) {
    HandlerPromptsUi::install();
    bool finished = false;
    // The view model and the flag pointer are coroutine parameters rather than lambda captures, so
    // they live in the coroutine frame across the await.
    spawn([](ModuleVmPtr m, bool* done) -> QCoro::Task<void> {
        QCoro::Task<void> opening = Handlers::onModuleSettingsTap(std::move(m));
        co_await std::move(opening);
        *done = true;
    }(list->findByMid(QStringLiteral("M1")), &finished));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DeviceSettingsV*>(nav->top()) != nullptr; }));
    auto* page = qobject_cast<DeviceSettingsV*>(nav->top());
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Garden"));
    // The handler stays suspended while its page is on top; only the pop lets it finish.
    EXPECT_FALSE(finished);
    nav->pop();
    EXPECT_TRUE(waitUntil([&] { return finished; }));
}

// Every editor opens by its name with the module id (and the sensor id where it edits a sensor).
TEST_F(ModuleEditorScreensTest, EditorsOpenByName) {
    const QVariantMap mid{{QStringLiteral("mid"), QStringLiteral("M1")}};
    QVariantMap sensor = mid;
    sensor.insert(QStringLiteral("sensorId"), 7);
    const struct {
        const char* name;
        QVariantMap values;
        const char* cls;
    } cases[] = {{"DeviceSettingsV", mid, "DeviceSettingsV"},
                 {"SimUsersV", mid, "SimUsersV"},
                 {"ModbusSettingsV", mid, "ModbusSettingsV"},
                 {"VirtualSensorSettingsV", sensor, "VirtualSensorSettingsV"},
                 {"TarnoSettingsV", sensor, "TarnoSettingsV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The depth is read for each case because every case pops back to it.
        const int depth = nav->depth();
        openScreen(QString::fromLatin1(c.name), ScreenArgs{QStringLiteral("Garden"), c.values});
        ASSERT_EQ(nav->depth(), depth + 1);
        EXPECT_STREQ(nav->top()->metaObject()->className(), c.cls);
        nav->pop();
    }
    // Without the module id (or the sensor id) nothing opens as an editor.
    openScreen(QStringLiteral("TarnoSettingsV"), ScreenArgs{QStringLiteral("Garden"), mid});
    EXPECT_EQ(qobject_cast<TarnoSettingsV*>(nav->top()), nullptr);
}

}  // namespace
