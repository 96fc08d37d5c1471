/*
 * Each accepted socket is parented to the peer and read on `readyRead`. `onReadable` waits until a
 * whole request (its head plus the body its "Content-Length" gives) is buffered, records it, and
 * has `answer` reply from the current script. The reply head goes out at once. The body pieces
 * then follow one per pause through a function that schedules itself on `ClockTimer`, so the test
 * clock sets the pace. `requestsMade` folds retried GET/HEAD requests back into one.
 * `UnansweredAddress` fills a bare listening socket's queue with raw POSIX sockets so that further
 * connects hang.
 */
#include "peers/PacedHttpPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "peers/PeerCompression.h"
#include "utils/ClockTimer.h"

namespace {

QUrl loopbackUrl(quint16 port, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(path);
    return url;
}

}  // namespace

PacedHttpPeer::PacedHttpPeer(QObject* parent) : QObject(parent), _server(new QTcpServer(this)) {
    connect(_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection in one signal, since several may have queued before it
        // fired.
        while (QTcpSocket* socket = _server->nextPendingConnection()) {
            // Parenting lets the destructor find the socket with `findChildren` and keeps it alive
            // as long as the peer.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        }
    });
    // No port given, so the system picks a free one; `url` reads it back with `serverPort`.
    _server->listen(QHostAddress::LocalHost);
}

PacedHttpPeer::~PacedHttpPeer() {
    // `abort` drops each connection at once without flushing, so a client still waiting on a paced
    // answer sees it end.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

QUrl PacedHttpPeer::url(const QString& path) const { return loopbackUrl(_server->serverPort(), path); }

std::vector<PacedHttpPeer::Request> PacedHttpPeer::requestsMade() const {
    std::vector<Request> made;
    for (const Request& r : _requests) {
        // A request folds into the one before only when the peer closed that one's connection,
        // both are GET or HEAD, and method, path, body and Accept-Encoding all match. The kept
        // entry takes the later `closedAfter`. For example, GET /a (closed), GET /a (closed), GET
        // /a (open) gives one entry with `closedAfter` false.
        const bool again = !made.empty() && made.back().closedAfter &&
                           (r.method == "GET" || r.method == "HEAD") && r.method == made.back().method &&
                           r.path == made.back().path && r.body == made.back().body &&
                           r.acceptEncoding == made.back().acceptEncoding;
        if (again) {
            made.back().closedAfter = r.closedAfter;
        } else {
            made.push_back(r);
        }
    }
    return made;
}

void PacedHttpPeer::onReadable(QTcpSocket* socket) {
    // One whole request (head and the body its "Content-Length" gives) before it is answered.
    const QByteArray seen = socket->peek(socket->bytesAvailable());
    const qsizetype headEnd = seen.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    // Splitting on '\n' leaves a '\r' at each line's end; the `trimmed` calls below remove it.
    const QList<QByteArray> lines = seen.left(headEnd).split('\n');
    qint64 length = 0;
    QByteArray acceptEncoding;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "content-length") length = line.mid(colon + 1).trimmed().toLongLong();
        if (name == "accept-encoding") acceptEncoding = line.mid(colon + 1).trimmed();
    }
    // For example, a head ending at offset 40 with "Content-Length: 10" needs 40+4+10 = 54 bytes
    // before it is taken.
    if (seen.size() < headEnd + 4 + length) return;
    // Consumes exactly this request from the socket.
    const QByteArray request = socket->read(headEnd + 4 + length);
    // "GET /p HTTP/1.1" splits into method and path; `value` gives empty bytes for a missing
    // field.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    _requests.push_back(Request{first.value(0), first.value(1), request.mid(headEnd + 4), acceptEncoding});
    answer(socket);
}

void PacedHttpPeer::answer(QTcpSocket* socket) {
    // A silent script writes nothing and leaves the connection open.
    if (script.silent) return;
    // The copy lets compression and the trailer change the body without touching `script`, and it
    // is what the paced lambda keeps.
    Script s = script;
    // As servers answer: HEAD and 304 give the length of the body they leave out; 204 has none.
    const bool bodyless = _requests.back().method == "HEAD" || s.status == 204 || s.status == 304;
    // With `whenAsked`, an Accept-Encoding naming neither gzip nor deflate gives an empty coding,
    // so the body goes plain.
    const QByteArray coding = s.compress == Script::Compress::always
                                  ? s.coding
                                  : peercompression::acceptedCoding(_requests.back().acceptEncoding);
    QByteArray encoding = s.claimedCoding;
    // `claimedCoding` is announced only when no real coding was chosen; "raw-deflate" is announced
    // as "deflate".
    if (!coding.isEmpty() && s.status != 204) {
        s.body = peercompression::compress(s.body, coding);
        encoding = coding == "raw-deflate" ? QByteArrayLiteral("deflate") : coding;
    }
    // The trailer goes after any compression and counts in the announced length.
    s.body += s.trailer;
    const int pieces = std::max(1, s.pieces);
    std::vector<QByteArray> parts;
    if (s.firstPiece > 0 && pieces > 1) parts.push_back(s.body.left(s.firstPiece));
    const qsizetype at = parts.empty() ? 0 : parts.front().size();
    const int rest = pieces - static_cast<int>(parts.size());
    // Ceiling division over what is left. A 10-byte body in 3 pieces gives (10+2)/3 = 4, so 4, 4,
    // 2. With `firstPiece` 2 it gives 2, then (8+1)/2 = 4, so 2, 4, 4.
    const qsizetype pieceSize = (s.body.size() - at + rest - 1) / rest;
    for (int i = 0; i < rest; ++i) parts.push_back(s.body.mid(at + i * pieceSize, pieceSize));
    // -1 sends every piece; a larger count is capped at `pieces`.
    const int sent = s.sentPieces < 0 ? pieces : std::min(s.sentPieces, pieces);
    QByteArray framing;  // none for a 204
    if (s.status == 204) {
        framing = QByteArray();
    } else if (s.chunked) {
        framing = QByteArrayLiteral("Transfer-Encoding: chunked\r\n");
    } else if (s.lengthless) {
        framing = QByteArrayLiteral("Connection: close\r\n");
    } else {
        // The length is of the final body, even when `sentPieces` cuts the body short and for HEAD
        // or 304, which send no body.
        framing = "Content-Length: " + QByteArray::number(s.body.size()) + "\r\n";
    }
    socket->write(QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(s.status) + " Answer\r\n" +
                  "Content-Type: application/octet-stream\r\n" +
                  (encoding.isEmpty() ? QByteArray() : "Content-Encoding: " + encoding + "\r\n") + framing +
                  "\r\n");
    // HEAD, 204 and 304 end after the head, with the connection left open.
    if (bodyless) return;
    // A `sentPieces` of 0 closes right after the head.
    if (sent == 0) {
        _requests.back().closedAfter = true;
        socket->disconnectFromHost();
        return;
    }
    // An empty piece is written unframed, since a zero-size chunk would mark the end of the body.
    const auto frame = [chunked = s.chunked](const QByteArray& piece) {
        if (!chunked || piece.isEmpty()) return piece;
        return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    };
    // Writes piece `index`, then the next one after the pause; closes once the pieces to send are out
    // when the body is not whole. The function knows itself only weakly: the pause's timer holds it,
    // so it goes with the socket whenever the client ends the exchange.
    auto writePiece = std::make_shared<std::function<void(int)>>();
    // The guard becomes null if the socket is deleted before a delayed piece runs.
    QPointer<QTcpSocket> guard(socket);
    *writePiece = [guard, s, parts, pieces, sent, frame,
                   self = std::weak_ptr<std::function<void(int)>>(writePiece)](int index) {
        // Stops once the client has closed or the connection has dropped.
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) return;
        guard->write(frame(parts[static_cast<size_t>(index)]));
        if (index + 1 < sent) {
            if (const auto next = self.lock())
                ClockTimer::singleShot(s.pause, guard.data(), [next, index] { (*next)(index + 1); });
        } else if (sent < pieces || s.lengthless) {
            // A cut-short or lengthless body ends with the close.
            guard->disconnectFromHost();
        } else if (s.chunked) {
            // The last chunk follows only a chunked body sent whole.
            guard->write(QByteArrayLiteral("0\r\n\r\n"));
        }
    };
    // Recorded before the first piece is written, so `requestsMade` sees the close even for an
    // answer still in progress.
    _requests.back().closedAfter = sent < pieces || s.lengthless;
    (*writePiece)(0);
}

UnansweredAddress::UnansweredAddress() {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // On any failure the constructor returns with `_port` at 0, so `url` gives an invalid QUrl.
    if (_listener < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the system pick. `getsockname` writes the chosen port back into `address`, which
    // the fillers then connect to. A backlog of 0 asks for the smallest queue.
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(_listener, 0) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    _port = ntohs(address.sin_port);
    // Connections that are never accepted fill the queue; the first is made at once, the others wait
    // (as the test's client will) in case the system keeps room for more than one.
    for (int i = 0; i < 3; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (filler < 0) continue;
        // The later fillers are nonblocking, so their connect returns at once instead of hanging
        // like the test's client.
        if (i > 0) ::fcntl(filler, F_SETFL, ::fcntl(filler, F_GETFL) | O_NONBLOCK);
        ::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // The fillers stay open until destruction, which keeps the queue full.
        _fillers.push_back(filler);
    }
}

UnansweredAddress::~UnansweredAddress() {
    for (const int filler : _fillers) ::close(filler);
    if (_listener >= 0) ::close(_listener);
}

QUrl UnansweredAddress::url(const QString& path) const {
    return _port == 0 ? QUrl() : loopbackUrl(_port, path);
}
