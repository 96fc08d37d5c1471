/*
 * Fakes an mDNS responder on loopback. socketFactory() gives the client under test sockets that
 * send every query to the responder's UDP port. A query naming "_arduino._tcp.local" is answered
 * with each raw datagram, then with one PTR answer per announced instance, each sent from a socket
 * bound to its given address. The responder counts the answers it sends and those the client's
 * sockets report read. Once all are read it emits queryAnswered, which advances the program's
 * clock by a pending window, once.
 */
#include "peers/FakeMdnsResponder.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>

#include "platform/Clock.h"
#include "platform/DnsPacket.h"

// A socket of the client under test: bound on 127.0.0.1, sending every datagram to the responder and
// telling it of every answer taken.
class FakeMdnsResponder::LoopbackSocket final : public DatagramSocket {
public:
    LoopbackSocket(FakeMdnsResponder* responder, quint16 responderPort)
        : _responder(responder), _responderPort(responderPort) {
        // The inner socket's readyRead is forwarded, so the client waits on this socket as on a
        // real one.
        connect(&_inner, &DatagramSocket::readyRead, this, &DatagramSocket::readyRead);
    }
    bool open() { return _inner.bind(QHostAddress::LocalHost, 0, 1); }
    bool joinMulticastGroup(const QHostAddress&) override { return true; }
    // The destination is ignored: every datagram, multicast or not, goes to the responder's
    // loopback port.
    qint64 send(const QByteArray& datagram, const QHostAddress&, quint16) override {
        return _inner.send(datagram, QHostAddress::LocalHost, _responderPort);
    }
    bool hasPendingDatagrams() const override { return _inner.hasPendingDatagrams(); }
    QNetworkDatagram receive() override {
        QNetworkDatagram d = _inner.receive();
        // Each datagram read counts as one answer taken, which lets the responder tell when the
        // client has read all it sent.
        if (_responder) _responder->answerTaken();
        return d;
    }
    QString errorText() const override { return _inner.errorText(); }

private:
    UdpDatagramSocket _inner;
    QPointer<FakeMdnsResponder> _responder;
    quint16 _responderPort;
};

namespace {

void appendU16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xff));
}

void appendLabels(QByteArray& out, const QString& dotted) {
    for (const QString& l : dotted.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray b = l.toUtf8();
        // A label is a length byte and then its bytes, so "kit" becomes 3,'k','i','t'; empty parts
        // from stray dots are skipped.
        out.append(static_cast<char>(b.size()));
        out.append(b);
    }
}

}  // namespace

FakeMdnsResponder::FakeMdnsResponder() : _socket(std::make_unique<QUdpSocket>()) {
    // On loopback no proxy applies; without this a bind looks up the system's proxy configuration.
    _socket->setProxy(QNetworkProxy::NoProxy);
    _socket->bind(QHostAddress::LocalHost, 0);
    connect(_socket.get(), &QUdpSocket::readyRead, this, &FakeMdnsResponder::onQuery);
    connect(this, &FakeMdnsResponder::queryAnswered, this, [this] {
        if (!_window) return;
        const auto window = *std::exchange(_window, std::nullopt);
        // The window is taken and cleared, so it advances the clock for one answered query only;
        // the advance runs from the event loop, not inside the signal.
        QTimer::singleShot(0, [window] { Clock::advanceMs(window.count()); });
    });
}

FakeMdnsResponder::~FakeMdnsResponder() = default;

void FakeMdnsResponder::announce(const QString& instance, const QString& ip) {
    _instances.emplace_back(instance, ip);
}

void FakeMdnsResponder::answerRaw(const QByteArray& datagram, const QString& ip) {
    _raw.emplace_back(datagram, ip);
}

DatagramSocketFactory FakeMdnsResponder::socketFactory() {
    const quint16 port = _socket->localPort();
    return [this, port](const std::optional<QString>&, quint16, bool, bool,
                        std::optional<int>) -> std::unique_ptr<DatagramSocket> {
        auto s = std::make_unique<LoopbackSocket>(this, port);
        if (!s->open()) return nullptr;
        return s;
    };
}

QByteArray FakeMdnsResponder::ptrResponse(const QString& instance) {
    QByteArray out;
    // The 12-byte header: id 0, flags, no questions, one answer, no authority or additional
    // records.
    appendU16(out, 0);
    appendU16(out, 0x8400);  // response, authoritative
    appendU16(out, 0);
    appendU16(out, 1);
    appendU16(out, 0);
    appendU16(out, 0);
    appendLabels(out, QStringLiteral("_arduino._tcp.local"));  // owner name at offset 12
    out.append('\0');
    appendU16(out, dns::kTypePtr);
    appendU16(out, dns::kClassIn);
    appendU16(out, 0);
    // The TTL is 32 bits, written as a high half of 0 and a low half of 120, so 120 seconds.
    appendU16(out, 120);
    QByteArray target;
    appendLabels(target, instance);
    // 0xC0 followed by 12 points back to the owner name, which starts right after the 12-byte
    // header.
    target.append(static_cast<char>(0xC0));  // pointer to the owner name
    target.append(static_cast<char>(12));
    appendU16(out, static_cast<quint16>(target.size()));
    out.append(target);
    return out;
}

void FakeMdnsResponder::onQuery() {
    while (_socket->hasPendingDatagrams()) {
        const QNetworkDatagram q = _socket->receiveDatagram();
        // The 20 bytes are "_arduino._tcp.local" in label form, with lengths 8, 4 and 5; any other
        // datagram is ignored.
        const bool isPtrQuery = q.data().contains(QByteArray("\x08_arduino\x04_tcp\x05local", 20));
        if (!isPtrQuery) continue;
        ++_queries;
        // The counts restart with each query, so queryAnswered always refers to the latest one.
        _sent = _taken = 0;
        auto sendFrom = [&](const QString& ip, const QByteArray& datagram) {
            QUdpSocket from;
            from.setProxy(QNetworkProxy::NoProxy);
            // Binding to the given address makes the answer reach the client from that address.
            from.bind(QHostAddress(ip), 0);
            if (from.writeDatagram(datagram, q.senderAddress(), q.senderPort()) >= 0) ++_sent;
        };
        for (const auto& [datagram, ip] : _raw) sendFrom(ip, datagram);
        for (const auto& [instance, ip] : _instances) sendFrom(ip, ptrResponse(instance));
        // With nothing sent, the signal goes out at once; otherwise answerTaken() emits it when
        // the last answer is read.
        if (_taken >= _sent) Q_EMIT queryAnswered();
    }
}

void FakeMdnsResponder::answerTaken() {
    if (++_taken == _sent) Q_EMIT queryAnswered();
}
