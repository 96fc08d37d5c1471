#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

#include "link/LocalNetworkAccess.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"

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

}  // namespace bench
