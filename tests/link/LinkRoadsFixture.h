#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "api/HttpClient.h"
#include "api/HttpRequestInterceptor.h"
#include "peers/FakeBackend.h"
#include "peers/FakeModule.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "account/Auth.h"
#include "shell/StorageService.h"
#include "link/LocalAuthService.h"
#include "packets/PacketRouter.h"
#include "account/RPC_Remote_Service.h"
#include "link/HubLinkFacts.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "link/PacketLogger.h"

// The hub with both roads, the credential service, the shared HTTP client and the packet router,
// against fake modules and a fake backend on 127.0.0.1. Discovery finds nothing; modules enter the
// device list by address. The identity window and its retry are short so that tests stay quick.
class LinkRoadsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::I().clearForTests();
        PrefContainer::resetForTests();
        SecureStore::setKeyringEnabled(false);
        resetSecureStorageForTests();
        LogA::clearForTests();
        LogA::configure(LogLevel::Debug);
        PacketLogger::clearForTests();
        runTask(PrefContainer::open(QStringLiteral("ws_hub")))->erase();
        auto& r = Registry::I();
        http = r.add(std::make_unique<HttpClient>(get_server_url, std::make_unique<HttpRequestInterceptor>()));
        auth = r.add(std::make_unique<LocalAuthService>());
        account = r.add(std::make_unique<Auth>());
        r.add(std::make_unique<RPC_Remote_Service>(*http));
        hub = r.add(std::make_unique<WsHub>());
        local = std::make_unique<WsLocalRoad>(*hub);
        backend = std::make_unique<WsBackendRoad>(*hub);
        hub->setLocalRoad(local.get());
        hub->setBackendRoad(backend.get());
        r.add<ModuleLinkFacts>(std::make_unique<HubLinkFacts>(*hub));
        local->timings().identityWindow = std::chrono::milliseconds(600);
        local->timings().identityRetry = std::chrono::milliseconds(200);
        hub->neighbours().scanClients =
            [](std::chrono::milliseconds) -> QCoro::Task<std::vector<MDNSClient>> {
            co_return std::vector<MDNSClient>{};
        };
        hub->neighbours().packetRouter = [this](QString message, bool fromLocal, QString source,
                                                WsHub::Neighbours::DeviceListHandler onChange) {
            return PacketRouter::handle(std::move(message), fromLocal, hub->packetCallback(),
                                        std::move(source), hub, std::move(onChange));
        };
    }

    void TearDown() override {
        backend.reset();
        local.reset();
        Registry::I().clearForTests();
        PrefContainer::resetForTests();
        resetSecureStorageForTests();
        LogA::configure(LogLevel::Warning);
        Clock::useSystem();
    }

    // Signs a user in against `server`.
    void signIn(const FakeBackend& server, const QString& token = QStringLiteral("acc-token")) {
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(server.baseUrl()));
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.token = token;
        account->setCurrentUser(user);
    }

    // Puts a shown module with a manual address into the device list and reconciles.
    void addModule(const QString& mid, const QString& address) {
        WsListEntry e;
        e.mid = mid;
        e.ip = address;
        e.manualIp = address;
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(std::move(e));
        runTask(hub->_reconcile());
    }

    bool logged(const QString& part) const {
        for (const auto& entry : LogA::getLogs())
            if (entry.msg.contains(part)) return true;
        return false;
    }

    void saveCredentials(const QString& mid, const QString& token, const QString& password) {
        runTask(getSecureStorage().write(QStringLiteral("localAuthToken.mid.") + mid, token));
        runTask(getSecureStorage().write(QStringLiteral("localAuthPassword.mid.") + mid, password));
    }

    ScopedDataDir dir;
    HttpClient* http = nullptr;
    LocalAuthService* auth = nullptr;
    Auth* account = nullptr;
    WsHub* hub = nullptr;
    std::unique_ptr<WsLocalRoad> local;
    std::unique_ptr<WsBackendRoad> backend;
};
