#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

// The operating system's DNS service discovery: browse one service type with resolution and IPv4
// addresses for a while, reporting each found service. On Linux this is the Avahi daemon; where the
// build has no such service, `system()` gives one that always fails, so callers fall back to their
// own multicast DNS client.
class ServiceDiscovery {
public:
    // One "found" report.
    struct Found {
        QString name;
        QString host;
        QStringList addresses;
    };

    virtual ~ServiceDiscovery() = default;

    // Every found report of `type` (like "_arduino._tcp") within `window`, in order. Throws when the
    // discovery cannot start or fails while browsing.
    virtual QCoro::Task<std::vector<Found>> browse(QString type, std::chrono::milliseconds window) = 0;

    static std::unique_ptr<ServiceDiscovery> system();
};
