#include "platform/MulticastDnsClient.h"

#include <QCoroTimer>
#include <QPointer>

#include <stdexcept>

#include "platform/DnsPacket.h"

const QHostAddress& MulticastDnsClient::group() {
    static const QHostAddress g(QStringLiteral("224.0.0.251"));
    return g;
}

MulticastDnsClient::MulticastDnsClient(DatagramSocketFactory factory) : _factory(std::move(factory)) {}

MulticastDnsClient::~MulticastDnsClient() = default;

void MulticastDnsClient::start() {
    _socket = _factory(std::nullopt, kPort, true, true, 1);
    if (!_socket) throw std::runtime_error("could not open the multicast DNS socket");
    _socket->joinMulticastGroup(group());
}

QCoro::Task<std::vector<MulticastDnsClient::PtrAnswer>> MulticastDnsClient::lookupPtr(QString name,
                                                                                  std::chrono::milliseconds window) {
    if (!_socket) throw std::runtime_error("multicast DNS client not started");
    auto answers = std::make_shared<std::vector<PtrAnswer>>();
    QPointer<DatagramSocket> socket = _socket.get();
    const auto conn = QObject::connect(socket, &DatagramSocket::readyRead, socket, [socket, answers, name] {
        while (socket && socket->hasPendingDatagrams()) {
            const QNetworkDatagram d = socket->receive();
            for (const auto& r : dns::ptrRecords(d.data())) {
                if (r.name.compare(name, Qt::CaseInsensitive) == 0) answers->push_back({r.target, d.senderAddress()});
            }
        }
    });
    if (socket->send(dns::ptrQuery(name), group(), kPort) < 0) {
        QObject::disconnect(conn);
        throw std::runtime_error(("multicast DNS query failed: " + socket->errorText()).toStdString());
    }
    co_await QCoro::sleepFor(window);
    QObject::disconnect(conn);
    co_return std::move(*answers);
}

void MulticastDnsClient::stop() { _socket.reset(); }
