#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "LocalModuleStub.h"
#include "link/LocalAuthService.h"
#include "link/LocalRouteVerifier.h"
#include "platform/SecureStore.h"
#include "ports/LocalPasswordPrompt.h"
#include "registry/Registry.h"
#include "shell/StorageService.h"
#include "startup/Registration.h"
#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"

// The hub's proved addresses, as a test sets them.
class FakeRoutes final : public LocalRouteVerifier {
public:
    std::optional<QString> verifiedLocalIpFor(const QString& mid) const override {
        const auto it = routes.constFind(mid);
        return it == routes.cend() ? std::nullopt : std::optional<QString>(it.value());
    }
    QHash<QString, QString> routes;
};

// A password dialog that answers with scripted passwords, submitting each in turn until one is
// accepted; it then reports true, and false once the script is used up (the user cancels).
class ScriptedPrompt final : public LocalPasswordPrompt {
public:
    QCoro::Task<bool> show(QString label, QString details, Submit submit) override {
        shown.push_back({label, details});
        for (const QString& password : passwords) {
            QCoro::Task<bool> attempt = submit(password);
            const bool ok = co_await std::move(attempt);
            if (ok) co_return true;
        }
        co_return false;
    }
    QStringList passwords;
    std::vector<std::pair<QString, QString>> shown;
};

// A fresh secure store, the shared HTTP client (as start-up registers it) and the credential
// service, with no hub and no password dialog until a test installs them.
class LocalAuthFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        registerApi(Registry::I());
        auth = Registry::I().add(std::make_unique<LocalAuthService>());
    }
    void TearDown() override { resetGlobalState(); }

    std::optional<QString> stored(const QString& key) { return runTask(getSecureStorage().read(key)); }
    void seed(const QString& key, const QString& value) { runTask(getSecureStorage().write(key, value)); }
    static QString tokenKey(const QString& mid) { return QStringLiteral("localAuthToken.mid.") + mid; }
    static QString passwordKey(const QString& mid) { return QStringLiteral("localAuthPassword.mid.") + mid; }

    ScopedDataDir dir;
    LocalAuthService* auth = nullptr;
};
