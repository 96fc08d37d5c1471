#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "db/DocumentDb.h"
#include "link/LocalNetworkAccess.h"
#include "link/PeerFrame.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "packets/PacketRouter.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// Discovery that finds nothing; modules enter the device list by address.
class NoDiscovery final : public LocalNetworkAccess {
public:
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override {
        co_return std::vector<MDNSClient>{};
    }
};

// The program's wiring (the start-up's register functions) over a fresh data folder and database:
// the store, the hub with both roads, the packet router, the account services, the command path and
// the module list.
// Discovery finds nothing and no user is signed in.
class PacketsFixture : public FreshStateTest {
protected:
    static constexpr const char* kLocalSource = "ws://10.0.0.5/ws";
    static constexpr const char* kBackendSource = "wss://backend.example/api/v1";

    void SetUp() override {
        FreshStateTest::SetUp();
        LogA::configure(LogLevel::Debug);
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        _db = db.get();
        registerStore(r, std::move(db));
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        registerCommands(r);
        registerHome(r);
        r.add<LocalNetworkAccess>(std::make_unique<NoDiscovery>());
        hub = &r.get<WsHub>();
        router = &r.get<PacketRouter>();
    }

    void TearDown() override {
        FreshStateTest::TearDown();
        LogA::configure(LogLevel::Warning);
        Clock::useSystem();
    }

    // Hands a text to the router as the road does: from the backend, or from a local socket that
    // proved `provedMid`.
    void route(const QString& text, bool local = false, const QString& provedMid = {}) {
        PeerFrame frame = PeerFrame::fromText(text);
        if (local) frame.provedMid = provedMid;
        runTask(router->handle(std::move(frame), local,
                               QString::fromLatin1(local ? kLocalSource : kBackendSource)));
    }
    void route(const Json& packet, bool local = false, const QString& provedMid = {}) {
        route(json::dumpText(packet), local, provedMid);
    }

    // Starts the hub with a callback that counts its runs.
    void startHubCountingCallbacks() {
        runTask(hub->init([this]() -> QCoro::Task<void> {
            ++callbacks;
            co_return;
        }));
    }

    std::optional<Json> stored(const char* store, const QString& key) {
        return runTask(_db->doc(QString::fromLatin1(store), key));
    }
    void put(const char* store, const QString& key, const Json& record) {
        runTask(_db->setData(QString::fromLatin1(store), record, key));
    }

    DocumentDb* _db = nullptr;
    WsHub* hub = nullptr;
    PacketRouter* router = nullptr;
    int callbacks = 0;
};
