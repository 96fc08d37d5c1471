#include <QLineEdit>
#include <QPushButton>

#include "ModuleEditorsFixture.h"
#include "daos/ConfigDao.h"
#include "editors/module/DeviceSettingsV.h"
#include "models/ConfigM.h"

using namespace module_editors_test;

namespace {

class DeviceSettingsVTest : public ModuleEditorsFixture {
protected:
    Json storedConfig() const {
        return Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}, {"rc", 4},
                    {"ic", 6},     {"sc", 1},    {"tz_off", 12600},      {"t", "config"}};
    }
    DeviceSettingsV* open(int protocol, std::shared_ptr<ModuleVM> m = nullptr) {
        auto module = m ? m : vm(protocol);
        auto* page = show(new DeviceSettingsV(module, ConfigM::fromMap2(storedConfig())));
        EXPECT_FALSE(page->isLoading());
        return page;
    }
    // Saves and waits for the outcome: true when the page asked to be closed.
    bool save(DeviceSettingsV* page) {
        QSignalSpy done(page, &DeviceSettingsV::done);
        QSignalSpy failed(page, &DeviceSettingsV::saveFailed);
        page->findChild<QPushButton*>(QStringLiteral("device-settings-save"))->click();
        waitUntil([&] { return !done.isEmpty() || !failed.isEmpty(); }, 5000);
        return !done.isEmpty();
    }
};

// Protocol 1: the stored configuration goes out with only the name changed and no "reset"; the
// module's answer is stored as the module's configuration and published through the module list
// before the page closes.
TEST_F(DeviceSettingsVTest, NameGoesOutAloneAndTheAnswerIsStored) {
    connectModule();
    putData("config", storedConfig());
    putState(Json::object());
    runTask(list->rebuild());
    Json answered;
    module->script.handlers["config.set"] = [&answered](const Json& req) {
        answered = req["params"];
        answered.erase("_ac");
        answered["nodeName"] = "Pump (module)";
        return answered;
    };
    auto* page = open(1);
    page->nameField()->setText(QStringLiteral("Pump"));
    ASSERT_TRUE(save(page));

    Json expected = ConfigM::fromMap2(storedConfig())->toMap();
    expected["nodeName"] = "Pump";
    EXPECT_EQ(lastParams("config.set"), expected);
    EXPECT_FALSE(lastParams("config.set").contains("reset"));
    const auto stored = data("config");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["nodeName"], "Pump (module)");
    EXPECT_EQ((*stored)["mid"], "M1");
    EXPECT_TRUE(waitUntil([&] { return refreshes >= 1; }));
    // Published through the module list, so pages that follow the module show the new name.
    ASSERT_TRUE(list->findByMid(QStringLiteral("M1")));
    EXPECT_EQ(list->findByMid(QStringLiteral("M1"))->name, QStringLiteral("Pump (module)"));
}

TEST_F(DeviceSettingsVTest, EmptiedNameGoesAsEmptyText) {
    connectModule();
    module->script.handlers["config.set"] = [](const Json& req) { return req["params"]; };
    auto* page = open(1);
    page->nameField()->clear();
    ASSERT_TRUE(save(page));
    EXPECT_EQ(lastParams("config.set")["nodeName"], "");
}

// Answers that are not this module's configuration store nothing and keep the page open.
TEST_F(DeviceSettingsVTest, AnswerOfAnotherModuleOrKindStoresNothing) {
    connectModule();
    for (const Json& answer :
         {Json{{"mid", "OTHER"}, {"nodeName", "X"}}, Json{{"mid", "M1"}, {"t", "sensors"}}}) {
        SCOPED_TRACE(answer.dump());
        putData("config", storedConfig());
        clearNotices();
        module->script.handlers["config.set"] = [answer](const Json&) { return answer; };
        auto* page = open(1);
        page->nameField()->setText(QStringLiteral("Pump"));
        EXPECT_FALSE(save(page));
        EXPECT_TRUE(shown().contains(QStringLiteral("Failed to save settings")));
        EXPECT_EQ((*data("config"))["nodeName"], "Garden");
        EXPECT_EQ(page->nameField()->text(), QStringLiteral("Pump"));
        delete page;
    }
}

TEST_F(DeviceSettingsVTest, DemoModeEndsInFailedToSave) {
    Registry::I().get<DemoModeService>().setAppMode(AppMode::demo);
    auto* page = open(1);
    EXPECT_FALSE(save(page));
    EXPECT_TRUE(shown().contains(QStringLiteral("Failed to save settings")));
}

// Without any road the command path has told the user; the page stays with the typed name.
TEST_F(DeviceSettingsVTest, NoReplyKeepsThePageOpen) {
    auto m = vm(1);
    m->local_status = WSReconnectStatus::disconnected;
    auto* page = open(1, m);
    page->nameField()->setText(QStringLiteral("Pump"));
    QSignalSpy done(page, &DeviceSettingsV::done);
    QSignalSpy failed(page, &DeviceSettingsV::saveFailed);
    runTask(page->_onDone());
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(shown().contains(QStringLiteral("Failed to save settings")));
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Pump"));
}

// Protocol 0: one "config.set" frame with "reset": false on the local socket; without a connected
// socket nothing is sent.
TEST_F(DeviceSettingsVTest, ProtocolZeroWritesOneFrameOnTheLocalSocket) {
    connectModule();
    // The page is handed the configuration the store holds (the module's answer to the hub is stored
    // too; this one replaces it), as the settings menu reads it.
    runTask(Registry::I().get<ConfigDao>().set(*ConfigM::fromMap2(storedConfig())));
    auto* page = open(0);
    page->nameField()->setText(QStringLiteral("Pump"));
    ASSERT_TRUE(save(page));
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& t : module->wsReceived())
            if (t.contains(QStringLiteral("config.set"))) return true;
        return false;
    }));
    Json frame;
    for (const QString& t : module->wsReceived())
        if (t.contains(QStringLiteral("config.set"))) frame = json::parse(t);
    EXPECT_EQ(frame["method"], "config.set");
    EXPECT_EQ(frame["params"]["nodeName"], "Pump");
    EXPECT_EQ(frame["params"]["reset"], false);

    auto down = vm(0);
    down->local_status = WSReconnectStatus::disconnected;
    const auto framesBefore = module->wsReceived().size();
    auto* second = open(0, down);
    EXPECT_FALSE(save(second));
    EXPECT_TRUE(shown().contains(QStringLiteral("Failed to save settings")));
    EXPECT_EQ(module->wsReceived().size(), framesBefore);
}

// Without a configuration handed over the page reads the stored one.
TEST_F(DeviceSettingsVTest, ReadsTheStoredConfigurationWhenNoneIsGiven) {
    putData("config", storedConfig());
    auto* page = show(new DeviceSettingsV(vm(1), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Garden"));

    auto* missing = show(new DeviceSettingsV(vm(0), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return shown().contains(QStringLiteral("Error fetching data")); }));
    EXPECT_TRUE(missing->isLoading());
}

}  // namespace
