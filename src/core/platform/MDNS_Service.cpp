/*
 * Finds module instances on the local network within a time window. scan_clients first browses
 * through the system's service discovery (_scanWithNsd) and, only when that throws, logs the error
 * and browses again with a multicast DNS client (_scanWithMulticastDns). Both paths fold their
 * reports through ByAddress, so the result holds one entry per address, in first-seen order, with
 * the latest name. A null discovery or an empty factory in Platform falls back to the system's
 * discovery or to defaultSocketFactory, which binds through _normalizeDatagramBindHost.
 */
#include "platform/MDNS_Service.h"

#include <map>

#include "platform/MulticastDnsClient.h"
#include "utils/Async.h"
#include "utils/LogA.h"

namespace {

// Keeps one client per address in the order addresses were first seen; a later report replaces the
// name.
class ByAddress {
public:
    void put(const QString& ip, const QString& name) {
        // _index maps an address to its position in _clients, so a repeated address is updated in
        // place and keeps its first position; reports (A,x), (B,y), (A,z) give [{A,z}, {B,y}].
        if (!_index.count(ip)) {
            _index[ip] = _clients.size();
            _clients.push_back({ip, name});
        } else {
            _clients[_index[ip]].name = name;
        }
    }
    // Moves the list out, so it is called once, after the last put.
    std::vector<MDNSClient> take() { return std::move(_clients); }

private:
    std::map<QString, size_t> _index;
    std::vector<MDNSClient> _clients;
};

}  // namespace

QString MDNSClient::mid() const {
    QString m = name;
    // QString::remove drops every occurrence, so "tavik-A1B2" gives "A1B2".
    return m.remove(QStringLiteral("tavik-"));
}

QString MDNSClient::toString() const {
    return QLatin1Char('{') + mid() + QStringLiteral(" @ ") + ip + QLatin1Char('}');
}

QCoro::Task<std::vector<MDNSClient>> MDNS_Service::scan_clients(std::chrono::milliseconds window,
                                                                Platform platform) {
    // Tasks and their arguments are named locals: g++ 12 destroys temporaries of an awaited
    // expression twice when the expression also builds them (the fallback's factory did).
    std::exception_ptr failure;
    std::vector<MDNSClient> found;
    // Failures from picking or running the discovery are caught here rather than passed up, so the
    // fallback can run; a failure of the fallback goes up to the caller.
    try {
        std::shared_ptr<ServiceDiscovery> discovery =
            platform.discovery ? platform.discovery
                               : std::shared_ptr<ServiceDiscovery>(ServiceDiscovery::system());
        QCoro::Task<std::vector<MDNSClient>> viaNsd = _scanWithNsd(window, std::move(discovery));
        found = co_await std::move(viaNsd);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return found;
#ifdef Q_OS_WIN
    LogA::w(QStringLiteral("NSD scan failed on Windows, falling back to multicast DNS: ") +
            describeError(failure));
#else
    LogA::w(QStringLiteral("System service discovery (Avahi) failed, falling back to multicast DNS: ") +
            describeError(failure));
#endif
    DatagramSocketFactory factory =
        platform.socketFactory ? platform.socketFactory : DatagramSocketFactory(&defaultSocketFactory);
    QCoro::Task<std::vector<MDNSClient>> viaDns = _scanWithMulticastDns(window, std::move(factory));
    found = co_await std::move(viaDns);
    co_return found;
}

QCoro::Task<std::vector<MDNSClient>> MDNS_Service::_scanWithNsd(std::chrono::milliseconds window,
                                                                std::shared_ptr<ServiceDiscovery> discovery) {
    std::vector<ServiceDiscovery::Found> reports;
    try {
        reports = co_await discovery->browse(QString::fromLatin1(kServiceType), window);
    } catch (...) {
        LogA::e(QStringLiteral("NSD scan failed: ") + describeError(std::current_exception()));
        // Rethrown after logging so that scan_clients sees the failure and falls back.
        throw;
    }
    ByAddress found;
    for (const auto& service : reports) {
        const auto ip = _serviceIp(service);
        // A service with neither a usable IPv4 address nor a host name is skipped.
        if (!ip) continue;
        LogA::logIfChanged(
            QStringLiteral("mdns:") + service.name, *ip,
            QStringLiteral("NSD found: name=") + service.name + QStringLiteral(", addr=") + *ip);
        // An empty instance name is stored as "unknown".
        found.put(*ip, service.name.isEmpty() ? QStringLiteral("unknown") : service.name);
    }
    co_return found.take();
}

QCoro::Task<std::vector<MDNSClient>> MDNS_Service::_scanWithMulticastDns(std::chrono::milliseconds window,
                                                                         DatagramSocketFactory factory) {
    MulticastDnsClient client(std::move(factory));
    try {
        client.start();
    } catch (...) {
        LogA::e(QStringLiteral("mDNS client start failed: ") + describeError(std::current_exception()));
        throw;
    }
    std::vector<MulticastDnsClient::PtrAnswer> answers;
    try {
        answers = co_await client.lookupPtr(QString::fromLatin1(kQueryName), window);
    } catch (...) {
        LogA::e(QStringLiteral("mDNS lookup failed: ") + describeError(std::current_exception()));
        // The client is stopped on this path too before the error goes up.
        client.stop();
        throw;
    }
    ByAddress found;
    const QString suffix = QStringLiteral(".") + QString::fromLatin1(kQueryName);
    for (const auto& a : answers) {
        // An answer without a sender address cannot be keyed, so it is dropped.
        if (a.sender.isNull()) continue;
        QString name = a.target;
        name.remove(suffix, Qt::CaseInsensitive);
        bool isV4 = false;
        const quint32 v4 = a.sender.toIPv4Address(&isV4);
        // toIPv4Address also accepts an IPv4-mapped IPv6 sender, which is then written as plain
        // dotted IPv4, so such a sender gets the same key as its IPv4 form.
        const QString ip = isV4 ? QHostAddress(v4).toString() : a.sender.toString();
        found.put(ip, name);
        LogA::logIfChanged(QStringLiteral("mdns:") + name, ip,
                           QStringLiteral("mDNS found: name=") + name + QStringLiteral(", addr=") + ip);
    }
    client.stop();
    co_return found.take();
}

QHostAddress MDNS_Service::_normalizeDatagramBindHost(const QVariant& host) {
    if (host.isNull() || !host.isValid()) return QHostAddress(QHostAddress::AnyIPv4);
    // Only a value that really holds a QHostAddress is taken as an address: IPv4 becomes the
    // wildcard, and anything else is kept; values of other types go through their text.
    if (host.canConvert<QHostAddress>() && host.metaType() == QMetaType::fromType<QHostAddress>()) {
        const auto addr = host.value<QHostAddress>();
        return addr.protocol() == QAbstractSocket::IPv4Protocol ? QHostAddress(QHostAddress::AnyIPv4) : addr;
    }
    const QString text = host.toString();
    if (text.isEmpty() || text == QLatin1String("0.0.0.0")) return QHostAddress(QHostAddress::AnyIPv4);
    return QHostAddress(text);
}

std::unique_ptr<DatagramSocket> MDNS_Service::defaultSocketFactory(const std::optional<QString>& host,
                                                                   quint16 port, bool, bool,
                                                                   std::optional<int> ttl) {
    auto socket = std::make_unique<UdpDatagramSocket>();
    const QHostAddress bindHost = _normalizeDatagramBindHost(host ? QVariant(*host) : QVariant());
    // A failed bind gives null; both reuse flags are ignored, and the TTL is 1 unless one is asked
    // for.
    if (!socket->bind(bindHost, port, ttl.value_or(1))) return nullptr;
    return socket;
}

std::optional<QString> MDNS_Service::_serviceIp(const ServiceDiscovery::Found& service) {
    for (const QString& a : service.addresses) {
        QHostAddress addr;
        // Strings that do not parse or are not IPv4 are passed over; the string itself is
        // returned, not a reformatted address.
        if (addr.setAddress(a) && addr.protocol() == QAbstractSocket::IPv4Protocol) return a;
    }
    if (service.host.isEmpty()) return std::nullopt;
    return service.host;
}
