/*
 * Sends a multicast DNS PTR query and gathers the matching PTR records that arrive during a fixed
 * time window. start opens the socket through the injected factory and joins the group, and it
 * must run before lookupPtr, which throws otherwise; stop drops the socket. Each lookup connects
 * its own readyRead handler, which parses incoming datagrams into a Heard record shared with the
 * awaiting coroutine. The handler is disconnected when the window ends or the send fails, and the
 * answers it collected are returned.
 */
#include "platform/MulticastDnsClient.h"

#include <QPointer>
#include <stdexcept>

#include "platform/DnsPacket.h"
#include "utils/ClockTimer.h"
#include "utils/LogA.h"

namespace {

// Datagrams read in one turn of the event loop.
constexpr int kDatagramsPerTurn = 64;
// Answers kept from one lookup.
constexpr size_t kMaxAnswers = 1024;

}  // namespace

// What one lookup has heard so far.
struct MulticastDnsClient::Heard {
    std::vector<PtrAnswer> answers;
    int dropped = 0;  // messages refused whole
    int ignored = 0;  // answers past kMaxAnswers
};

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

QCoro::Task<std::vector<MulticastDnsClient::PtrAnswer>> MulticastDnsClient::lookupPtr(
    QString name, std::chrono::milliseconds window) {
    if (!_socket) throw std::runtime_error("multicast DNS client not started");
    // Shared between the coroutine and the handler lambda, which holds its own reference, so both
    // sides fill and read the same counts.
    auto heard = std::make_shared<Heard>();
    // A QPointer turns null if the socket is destroyed during the window, for example by stop, so
    // the read loop then ends instead of touching a freed object.
    QPointer<DatagramSocket> socket = _socket.get();
    // The socket is also the connection's context object, so the connection ends when the socket
    // is destroyed.
    const auto conn = QObject::connect(socket, &DatagramSocket::readyRead, socket, [socket, heard, name] {
        // Reads until the queue is empty or the per-turn limit is reached: with 64 allowed, the
        // 65th pass (i == 64) re-posts readyRead and returns.
        for (int i = 0; socket && socket->hasPendingDatagrams(); ++i) {
            if (i == kDatagramsPerTurn) {
                // The rest waits for the next turn of the event loop, so a flood cannot hold it.
                QMetaObject::invokeMethod(socket, &DatagramSocket::readyRead, Qt::QueuedConnection);
                return;
            }
            const QNetworkDatagram d = socket->receive();
            const dns::ReadResult read = dns::readMessage(d.data());
            if (read.dropped) ++heard->dropped;
            for (const auto& r : read.ptrRecords) {
                // Records for other names, which other queries on the group can bring, are
                // skipped; the comparison ignores case.
                if (r.name.compare(name, Qt::CaseInsensitive) != 0) continue;
                // Past kMaxAnswers, answers are only counted, so the list cannot grow without
                // bound.
                if (heard->answers.size() < kMaxAnswers)
                    heard->answers.push_back({r.target, d.senderAddress()});
                else
                    ++heard->ignored;
            }
        }
    });
    // A negative result means the send failed; the handler is removed before the throw so it does
    // not outlive the failed lookup.
    if (socket->send(dns::ptrQuery(name), group(), kPort) < 0) {
        QObject::disconnect(conn);
        throw std::runtime_error(("multicast DNS query failed: " + socket->errorText()).toStdString());
    }
    // Answers are collected only during this wait, because the handler runs on the event loop
    // while the coroutine is suspended.
    co_await ClockTimer::wait(window);
    QObject::disconnect(conn);
    if (heard->dropped > 0)
        LogA::w(QStringLiteral("mDNS: dropped %1 messages over %2 bytes")
                    .arg(heard->dropped)
                    .arg(dns::kMaxMessageSize));
    if (heard->ignored > 0)
        LogA::w(QStringLiteral("mDNS: ignored %1 answers over the first %2")
                    .arg(heard->ignored)
                    .arg(kMaxAnswers));
    co_return std::move(heard->answers);
}

void MulticastDnsClient::stop() { _socket.reset(); }
