#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

#include "BenchTask.h"
#include "account/Auth.h"
#include "link/LocalNetworkAccess.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "utils/Json.h"

// What the benchmarks that wire the program's services share.
namespace bench {

// Discovery that finds nothing: a module enters the device list by its address.
class SilentDiscovery final : public LocalNetworkAccess {
public:
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override {
        co_return std::vector<MDNSClient>{};
    }
};

// An empty registry over the data folder `dir`: no service, preference or secure store of an earlier
// world left, and no system keyring asked.
inline Registry& freshRegistry(const QString& dir) {
    qputenv("TAVIK_DATA_DIR", dir.toUtf8());
    auto& r = Registry::I();
    r.clearForTests();
    PrefContainer::resetForTests();
    SecureStore::setKeyringEnabled(false);
    resetSecureStorageForTests();
    return r;
}

// Aims the program's HTTP client and account services at `baseUrl` (a peer on 127.0.0.1) and signs a
// user in; the default preference container is open already.
inline void registerAccountAt(const QString& baseUrl) {
    auto& r = Registry::I();
    finish(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"), json::toStd(baseUrl));
    registerShell(r);
    registerApi(r);
    registerAccount(r);
    UserModel user;
    user.uid = QStringLiteral("u1");
    user.token = QStringLiteral("tok");
    r.get<Auth>().setCurrentUser(user);
}

}  // namespace bench
