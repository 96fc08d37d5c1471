#pragma once

#include <QApplication>
#include <map>
#include <memory>

#include "daos/DashboardPrefsDao.h"
#include "home/DashboardTestData.h"
#include "link/HubRoads.h"
#include "link/WsHub.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "ui/UiFixture.h"

namespace dashboard_test {

// A local road whose direct links the test switches: each switch publishes the module's revision.
struct ScriptedLinks final : LocalRoad {
    std::map<QString, bool> direct;
    std::map<QString, std::unique_ptr<ConnectivityRevision>> revisions;

    void setDirect(const QString& mid, bool connected) {
        direct[mid] = connected;
        if (ConnectivityRevision* r = localConnectivityRevisionFor(mid)) r->bump();
    }

    QCoro::Task<void> reconcile(std::optional<int>) override { co_return; }
    QCoro::Task<void> resetLocalRetryBackoffs(QStringList) override { co_return; }
    void nudgeLocalSocket(const QString&) override {}
    void nudgeAllLocalSockets() override {}
    void closeAllLocked() override {}
    void forgetPromptWindows() override {}
    void publishLocalConnectivity(const QString&) override {}
    std::optional<QString> verifiedLocalIpFor(const QString&) const override { return std::nullopt; }
    WebsocketAuto* verifiedLocalWebSocketFor(const QString&) const override { return nullptr; }
    std::optional<WSReconnectStatus> localConnectionStatusFor(const QString&) const override {
        return std::nullopt;
    }
    PhoneDirectConnectionState phoneDirectConnectionStateFor(const QString& mid) const override {
        const auto it = direct.find(mid);
        return it != direct.end() && it->second ? PhoneDirectConnectionState::connected
                                                : PhoneDirectConnectionState::unavailable;
    }
    ConnectivityRevision* localConnectivityRevisionFor(const QString& mid) override {
        auto& slot = revisions[mid];
        if (!slot) slot = std::make_unique<ConnectivityRevision>();
        return slot.get();
    }
    int globalConnectivityRevision() const override { return 0; }
    QCoro::Task<void> retryLocalConnection(QString) override { co_return; }
    QStringList localClientMids() const override { return {}; }
    std::vector<LocalClientFacts> localClientFacts() const override { return {}; }
};

// A shown window, the default preference container and the dashboard's store.
class DashboardFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
        Registry::I().add(std::make_unique<DashboardPrefsDao>());
    }
    void TearDown() override {
        if (hub) hub->setLocalRoad(nullptr);
        UiFixture::TearDown();
    }
    // A hub whose direct links the test scripts (every module starts unreachable).
    void useHub() {
        hub = Registry::I().add(std::make_unique<WsHub>());
        hub->setLocalRoad(&links);
    }
    DashboardPrefs storedPrefs() { return runTask(Registry::I().get<DashboardPrefsDao>().get()); }
    void storePrefs(const DashboardPrefs& p) { runTask(Registry::I().get<DashboardPrefsDao>().set(p)); }
    // Lets queued rebuilds and finished dialogs run.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScriptedLinks links;
    WsHub* hub = nullptr;
};

}  // namespace dashboard_test
