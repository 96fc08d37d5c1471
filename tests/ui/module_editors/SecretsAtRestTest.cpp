// A module's passwords never rest in clear in any file of the data folder, whichever road brings a
// configuration that holds them: the module's own push on its local socket, a push relayed by the
// backend, the answer to the settings editor's save, and the probe of an address added by hand.
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "ModuleEditorsFixture.h"
#include "editors/module/DeviceSettingsV.h"
#include "link/WsBackendRoad.h"
#include "models/ConfigM.h"

using namespace module_editors_test;

namespace {

const char* const kPlanted[] = {"wifi-pw-5521", "mqtt-pw-7734"};

class SecretsAtRestTest : public ModuleEditorsFixture {
protected:
    // The configuration a module reports, with its passwords; `name` tells the roads apart.
    static Json configWithSecrets(const char* name) {
        return Json{{"mid", "M1"},       {"t", "config"},
                    {"type", 20},        {"nodeName", name},
                    {"wp", kPlanted[0]}, {"lconfig", {{"mqs", "broker"}, {"mqp", kPlanted[1]}}}};
    }
    bool storedNameIs(const char* name) {
        const auto stored = data("config");
        return stored && stored->value("nodeName", Json()) == name;
    }
    // Every file below the data folder that holds `text`.
    QStringList filesWith(const char* text) const {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) found << path;
        }
        return found;
    }
    QStringList filesWithSecrets() const { return filesWith(kPlanted[0]) + filesWith(kPlanted[1]); }
};

TEST_F(SecretsAtRestTest, NoRoadLeavesAPasswordInAnyFile) {
    connectModule();
    module->config = configWithSecrets("probed");

    // The module's own push on its local socket.
    Json local = module->statePacket(Json::object());
    local["payload"]["params"] = configWithSecrets("local push");
    module->push(local);
    ASSERT_TRUE(waitUntil([&] { return storedNameIs("local push"); }));
    EXPECT_EQ(filesWithSecrets(), QStringList());

    // A push relayed by the backend.
    FakeBackend backend;
    signIn(backend);
    runTask(Registry::I().get<WsBackendRoad>().ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    backend.push(Json{{"method", "NotifyData"}, {"params", configWithSecrets("backend push")}});
    ASSERT_TRUE(waitUntil([&] { return storedNameIs("backend push"); }));
    EXPECT_EQ(filesWithSecrets(), QStringList());

    // The answer to the settings editor's save.
    module->script.handlers["config.set"] = [](const Json&) { return configWithSecrets("editor save"); };
    // Opened on the stored configuration, as the settings menu does.
    auto* page = show(new DeviceSettingsV(vm(1), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    QSignalSpy done(page, &DeviceSettingsV::done);
    page->nameField()->setText(QStringLiteral("editor save"));
    page->findChild<QPushButton*>(QStringLiteral("device-settings-save"))->click();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
    ASSERT_TRUE(storedNameIs("editor save"));
    EXPECT_EQ(filesWithSecrets(), QStringList());

    // An address added by hand: the probe's configuration is kept in the device list's file.
    FakeModule other(QStringLiteral("M2"));
    other.config = configWithSecrets("probed");
    other.config["mid"] = "M2";
    ASSERT_EQ(runTask(hub->addManualByIp(other.address())), ManualAddResult::added);
    ASSERT_TRUE(waitUntil([&] { return !filesWith("probed").isEmpty(); }));
    EXPECT_EQ(filesWithSecrets(), QStringList());
}

}  // namespace
