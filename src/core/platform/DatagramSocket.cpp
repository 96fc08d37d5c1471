#include "platform/DatagramSocket.h"

#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <QVariant>

UdpDatagramSocket::UdpDatagramSocket() : _socket(std::make_unique<QUdpSocket>()) {
    // Discovery speaks to the local network only. With the system's proxy a bind would look the proxy
    // configuration up for nothing, on a thread Qt keeps for that until the program exits.
    _socket->setProxy(QNetworkProxy::NoProxy);
    connect(_socket.get(), &QUdpSocket::readyRead, this, &DatagramSocket::readyRead);
}

UdpDatagramSocket::~UdpDatagramSocket() = default;

bool UdpDatagramSocket::bind(const QHostAddress& host, quint16 port, int ttl) {
    if (!_socket->bind(host, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    _socket->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(ttl));
    return true;
}

QHostAddress UdpDatagramSocket::localAddress() const { return _socket->localAddress(); }
quint16 UdpDatagramSocket::localPort() const { return _socket->localPort(); }

bool UdpDatagramSocket::joinMulticastGroup(const QHostAddress& group) {
    // Join on every interface that can carry multicast, so announcements on any network are heard.
    bool any = false;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanMulticast)) continue;
        if (_socket->joinMulticastGroup(group, iface)) any = true;
    }
    return any || _socket->joinMulticastGroup(group);
}

qint64 UdpDatagramSocket::send(const QByteArray& datagram, const QHostAddress& to, quint16 port) {
    return _socket->writeDatagram(datagram, to, port);
}

bool UdpDatagramSocket::hasPendingDatagrams() const { return _socket->hasPendingDatagrams(); }
QNetworkDatagram UdpDatagramSocket::receive() { return _socket->receiveDatagram(); }
QString UdpDatagramSocket::errorText() const { return _socket->errorString(); }
