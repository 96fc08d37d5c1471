#pragma once

#include <chrono>

#include "../UiFixture.h"
#include "link/LocalAuthFixture.h"
#include "peers/FakeModule.h"
#include "platform/PrefContainer.h"
#include "ports/Dialogs.h"
#include "shell/AppNotice.h"
#include "startup/Registration.h"
#include "testkit/OpenPasswordPrompt.h"
#include "utils/Json.h"

// Notices as they would be shown, by type.
class RecordedNotices final : public NoticeMessenger {
public:
    void clearNotices() override { ++cleared; }
    void showNotice(const QString& text, AppNoticeType type, int) override {
        (type == AppNoticeType::error ? errors : infos).append(text);
    }
    QStringList errors;
    QStringList infos;
    int cleared = 0;
};

// The blocking dialogs: the confirmation answers `confirm`; information texts are recorded.
class ScriptedDialogs final : public DialogHost {
public:
    QCoro::Task<std::optional<bool>> confirmation(QString text, ConfirmArgs) override {
        asked.append(text);
        co_return confirm;
    }
    QCoro::Task<void> info(QString text, std::optional<QString>) override {
        infos.append(text);
        co_return;
    }
    std::optional<bool> confirm = true;
    QStringList asked;
    QStringList infos;
};

// The firmware screens over a fake module on a proved route, the shared HTTP client and the
// credential service, with recorded notices and scripted dialogs.
class FirmwareUiFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        registerApi(Registry::I());
        Registry::I().add(std::make_unique<LocalAuthService>());
        LocalRouteVerifier::set(&routes);
        DialogHost::set(&dialogs);
        AppNotice::setMessenger(&notices);
        module = std::make_unique<FakeModule>(QStringLiteral("A1"));
        routes.routes[QStringLiteral("A1")] = module->address();
    }
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        module.reset();
        UiFixture::TearDown();
    }
    void setServerUrl(const QString& url) {
        PrefContainer* dev = runTask(PrefContainer::open(QStringLiteral("dev")));
        dev->write(QStringLiteral("state.server_url"), json::toStd(url));
    }

    FakeRoutes routes;
    ScriptedDialogs dialogs;
    RecordedNotices notices;
    std::unique_ptr<FakeModule> module;
};
