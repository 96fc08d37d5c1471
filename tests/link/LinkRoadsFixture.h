#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "account/Auth.h"
#include "link/HubLinkFacts.h"
#include "link/LocalAuthService.h"
#include "link/LocalNetworkAccess.h"
#include "link/PacketLogger.h"
#include "link/WsBackendRoad.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "packets/PacketRouter.h"
#include "peers/FakeBackend.h"
#include "peers/FakeModule.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/StorageService.h"
#include "startup/Registration.h"
#include "testkit/GlobalState.h"
#include "testkit/Reconnects.h"
#include "testkit/TestClock.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// Discovery that finds nothing; the rest of the local network is the system's.
class SilentDiscovery final : public LocalNetworkAccess {
public:
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override {
        co_return std::vector<MDNSClient>{};
    }
};

// The program's wiring of the hub with both roads, the credential service, the shared HTTP client,
// the account services and the packet router, against fake modules and a fake backend on
// 127.0.0.1. Discovery finds nothing; modules enter the device list by address. The identity window
// and its retry are short so that tests stay quick.
class LinkRoadsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        LogA::configure(LogLevel::Debug);
        runTask(PrefContainer::open(QStringLiteral("ws_hub")))->erase();
        auto& r = Registry::I();
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        r.add<LocalNetworkAccess>(std::make_unique<SilentDiscovery>());
        auth = &r.get<LocalAuthService>();
        account = &r.get<Auth>();
        hub = &r.get<WsHub>();
        local = &r.get<WsLocalRoad>();
        backend = &r.get<WsBackendRoad>();
        local->timings().identityWindow = std::chrono::milliseconds(600);
        local->timings().identityRetry = std::chrono::milliseconds(200);
    }

    void TearDown() override {
        // A packet's handling may still write after the test's last check: it ends here, while the
        // store and the fake peers exist, not in the next test (or never, once the store is closed).
        if (auto* router = Registry::I().tryGet<PacketRouter>())
            EXPECT_TRUE(waitUntil([router] { return router->packetsInHandling() == 0; }))
                << "a packet's handling did not end";
        resetGlobalState();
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

    // Puts a shown module with a manual address into the device list and plans the local sockets.
    void addModule(const QString& mid, const QString& address) {
        WsListEntry e;
        e.mid = mid;
        e.ip = address;
        e.manualIp = address;
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(std::move(e));
        reconcile();
    }

    // The hub's reconcile, as the roads ask for it.
    void reconcile() { runTask(hub->forRoads().reconcile()); }

    // For a test that holds the clock: the lost sockets' reconnects start now.
    std::function<WebsocketAuto*()> backendSocket() const {
        return [this] { return backend->socket(); };
    }
    std::function<WebsocketAuto*()> localSocket(const QString& mid) const {
        return [this, mid] {
            const auto client = local->localClientFor(mid);
            return client ? client->socket : nullptr;
        };
    }

    void saveCredentials(const QString& mid, const QString& token, const QString& password) {
        runTask(getSecureStorage().write(QStringLiteral("localAuthToken.mid.") + mid, token));
        runTask(getSecureStorage().write(QStringLiteral("localAuthPassword.mid.") + mid, password));
    }

    ScopedDataDir dir;
    LocalAuthService* auth = nullptr;
    Auth* account = nullptr;
    WsHub* hub = nullptr;
    WsLocalRoad* local = nullptr;
    WsBackendRoad* backend = nullptr;
};
