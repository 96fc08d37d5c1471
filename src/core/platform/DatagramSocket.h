#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QUdpSocket;

// A datagram socket as the multicast DNS client uses it. The client gets its sockets from a
// factory, so tests can hand it a socket that talks to a responder on 127.0.0.1.
class DatagramSocket : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatagramSocket)

public:
    DatagramSocket() = default;
    ~DatagramSocket() override = default;

    virtual bool joinMulticastGroup(const QHostAddress& group) = 0;
    virtual qint64 send(const QByteArray& datagram, const QHostAddress& to, quint16 port) = 0;
    virtual bool hasPendingDatagrams() const = 0;
    virtual QNetworkDatagram receive() = 0;
    virtual QString errorText() const = 0;

Q_SIGNALS:
    void readyRead();
};

// Makes a bound socket: the host to bind (none for the wildcard), the port, whether address and port
// reuse were asked for, and the multicast TTL asked for. Returns null when the socket cannot bind.
using DatagramSocketFactory =
    std::function<std::unique_ptr<DatagramSocket>(const std::optional<QString>& host, quint16 port,
                                                  bool reuseAddress, bool reusePort, std::optional<int> ttl)>;

// A DatagramSocket over a QUdpSocket.
class UdpDatagramSocket final : public DatagramSocket {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UdpDatagramSocket)

public:
    UdpDatagramSocket();
    ~UdpDatagramSocket() override;

    // Binds with address reuse and without port reuse; sets the multicast TTL.
    bool bind(const QHostAddress& host, quint16 port, int ttl);
    QHostAddress localAddress() const;
    quint16 localPort() const;

    bool joinMulticastGroup(const QHostAddress& group) override;
    qint64 send(const QByteArray& datagram, const QHostAddress& to, quint16 port) override;
    bool hasPendingDatagrams() const override;
    QNetworkDatagram receive() override;
    QString errorText() const override;

private:
    std::unique_ptr<QUdpSocket> _socket;
};
