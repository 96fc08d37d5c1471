#pragma once

#include <gtest/gtest.h>

#include "account/Auth.h"
#include "account/BackendService.h"
#include "account/RPC_Remote_Service.h"
#include "db/DocumentDb.h"
#include "peers/FakeBackend.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// The program's account services (registered as start-up registers them) against a fake backend on
// 127.0.0.1, with the preferences and the secure store (its key in a key file) in a temporary folder.
class AccountFixture : public DefaultPrefsTest {
protected:
    void SetUp() override {
        DefaultPrefsTest::SetUp();
        LogA::configure(LogLevel::Debug);
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(backend.baseUrl()));
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        registerStore(r, std::move(db));
        registerL10n(r);
        registerShell(r);
        registerApi(r);
        registerAccount(r);
        auth = &r.get<Auth>();
        rest = &r.get<BackendService>();
        rpc = &r.get<RPC_Remote_Service>();
    }
    void TearDown() override {
        DefaultPrefsTest::TearDown();
        LogA::configure(LogLevel::Warning);
    }

    // A backend route answering `body` with status 200 (or `status`).
    void answer(const QString& path, Json body, int status = 200) {
        backend.onRestCall(path, [body, status](const FakeBackend::RestCall&) {
            return FakeBackend::RestReply{status, body, {}};
        });
    }
    std::vector<FakeBackend::RestCall> callsTo(const QString& path) const {
        std::vector<FakeBackend::RestCall> out;
        for (const auto& c : backend.restCalls())
            if (c.path == path) out.push_back(c);
        return out;
    }
    std::optional<QString> stored(const QString& key) { return runTask(getSecureStorage().read(key)); }
    // A signed-in user with a valid session, as a restore or sign-in leaves it.
    void signIn(const QString& id = QStringLiteral("u1"), const QString& token = QStringLiteral("tok")) {
        UserModel u;
        u.uid = id;
        u.token = token;
        u.displayName = QStringLiteral("Sam");
        auth->setCurrentUser(u);
    }

    FakeBackend backend;
    Auth* auth = nullptr;
    BackendService* rest = nullptr;
    RPC_Remote_Service* rpc = nullptr;
};
