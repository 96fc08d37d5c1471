#pragma once

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "account/DemoModeService.h"
#include "link/LinkRoadsFixture.h"
#include "models/ModuleFlags.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"

// Information dialogs, recorded instead of shown.
struct NotifSettingsDialogs final : DialogHost {
    QCoro::Task<std::optional<bool>> confirmation(QString, ConfirmArgs) override { co_return std::nullopt; }
    QCoro::Task<void> info(QString text, std::optional<QString>) override {
        shown << text;
        co_return;
    }
    QStringList shown;
};

// Notices with their durations, recorded instead of shown.
struct NotifSettingsNotices final : NoticeMessenger {
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int durationMs) override {
        shown << text;
        durations.push_back(durationMs);
    }
    QStringList shown;
    std::vector<int> durations;
};

// The program's link, command and account wiring around one module "A1" with notification settings:
// the fake backend and the fake module answer, dialogs and notices are recorded.
class NotifSettingsFixture : public LinkRoadsFixture {
protected:
    static constexpr int64_t kAllCaps = ConfigFlags::kSimHardware | ConfigFlags::kSecuritySystem |
                                        ConfigFlags::kSchedules | ConfigFlags::kIftt |
                                        ConfigFlags::kRemoteDirectNotifications;

    void SetUp() override {
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        registerCommands(r);
        runTask(r.get<DemoModeService>().init());
        DialogHost::set(&dialogs);
        AppNotice::setMessenger(&notices);
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
    }
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        DialogHost::set(nullptr);
        LinkRoadsFixture::TearDown();
    }
    void connectBackend() {
        signIn(server);
        runTask(backend->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    }
    void connectLocal() {
        addModule("A1", module.address());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected("A1"); }));
    }
    // Module "A1" with these capability flags, reachable both ways as far as it allows.
    static std::shared_ptr<ModuleVM> moduleWith(int64_t flags) {
        auto m = std::make_shared<ModuleVM>();
        m->mid = "A1";
        m->config_flags = ConfigFlags(flags);
        m->network = NetworkConnection_t::Local_Remote;
        return m;
    }

    FakeBackend server;
    FakeModule module{QStringLiteral("A1")};
    NotifSettingsDialogs dialogs;
    NotifSettingsNotices notices;
};
