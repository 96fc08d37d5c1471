#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DatagramSocket.h"

class QUdpSocket;

// A multicast DNS responder on 127.0.0.1 for tests. The multicast DNS client reaches it through
// `socketFactory()`, whose sockets send their queries here instead of to the multicast group; it
// answers each PTR query for "_arduino._tcp.local" with one real DNS response per announced
// instance, sent from the loopback address the instance lives on (127.0.0.2, 127.0.0.3, ...).
class FakeMdnsResponder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeMdnsResponder)

public:
    FakeMdnsResponder();
    ~FakeMdnsResponder() override;

    // Announces `instance` (e.g. "tavik-M7") as living at the loopback address `ip`.
    void announce(const QString& instance, const QString& ip);
    void clear() { _instances.clear(); }
    // Sends this datagram as is to whoever queries next (malformed packets).
    void answerRaw(const QByteArray& datagram, const QString& ip);

    DatagramSocketFactory socketFactory();
    int queriesReceived() const { return _queries; }

    // For a test that holds the program's clock (Clock::setFake): the window of the scan about to
    // start, `window`, passes on the test clock once the client has taken the answers to its query.
    void endNextScanOnTheTestClock(std::chrono::milliseconds window) { _window = window; }

Q_SIGNALS:
    // A query has been answered and the client has taken every answer sent for it (at once for a query
    // with nothing to answer): a scan's window may end now without losing one.
    void queryAnswered();

public:
    // A PTR response with a compressed target name ("<instance>" + pointer to the owner name).
    static QByteArray ptrResponse(const QString& instance);

private:
    class LoopbackSocket;
    void onQuery();
    void answerTaken();

    std::unique_ptr<QUdpSocket> _socket;
    std::vector<std::pair<QString, QString>> _instances;  // instance, ip
    std::vector<std::pair<QByteArray, QString>> _raw;
    int _queries = 0;
    int _sent = 0;                                     // answers sent for the latest query
    int _taken = 0;                                    // of those, taken by the client's socket
    std::optional<std::chrono::milliseconds> _window;  // of the scan to end on the test clock
};
