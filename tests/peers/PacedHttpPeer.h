#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <vector>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1, written on a bare TCP server so that a test sets the pace of its
// answers, which QHttpServer cannot: an answer that comes in pieces with a pause between them on the
// program's clock (a slow link), no answer at all (a silent server), or one that stops half-way through
// the length it announced and closes the connection. The body goes with its length announced, or
// chunked (each piece one chunk, then the last chunk). As servers answer, a HEAD or 304 answer carries
// the length of the body it leaves out, and a 204 answer neither; and as they do, it compresses the
// body when the request asks for it (or always, for a server that compresses whatever it is asked).
// Every request is recorded.
//
// A client may send a GET or HEAD again on a new connection when the connection its request went on
// closes before it has read the answer, as the network layer does when it notices the close first
// (it can under load): the peer's own close after an answer cut short, or after one that ends with
// the connection, may bring the same request twice.
class PacedHttpPeer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PacedHttpPeer)

public:
    struct Script {
        bool silent = false;  // take the request and never answer (the connection stays open)
        int status = 200;
        QByteArray body;  // announced whole in "Content-Length"
        int pieces = 1;   // the body goes in this many pieces of (about) the same size
        // When above 0, the first piece holds this many bytes and the others share the rest.
        qsizetype firstPiece = 0;
        std::chrono::milliseconds pause{0};  // between two pieces, on the program's clock
        // Close the connection after this many pieces (-1: send them all; 0: right after the head).
        int sentPieces = -1;
        bool chunked = false;  // "Transfer-Encoding: chunked" instead of "Content-Length"
        // Neither "Content-Length" nor chunks: the body ends where the connection closes.
        bool lengthless = false;
        // When the body goes compressed ("gzip", "deflate" or "raw-deflate", a "deflate" without its
        // wrapper): whenAsked takes the coding the request asks for, always the one given here. The
        // pieces, the announced length and a cut apply to the compressed bytes.
        enum class Compress { whenAsked, always };
        Compress compress = Compress::whenAsked;
        QByteArray coding = "gzip";
        // Sent as "Content-Encoding" with the body as it is (a coding the client cannot read, a body
        // that is not what its coding says).
        QByteArray claimedCoding;
        // Bytes after the body as it goes, compressed or not, counted in its length (the zero bytes
        // some servers pad a compressed stream with).
        QByteArray trailer;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray body;
        QByteArray acceptEncoding;  // the request's "Accept-Encoding", empty when it gave none
        bool closedAfter = false;   // the peer closed the connection once it had sent its answer
    };

    explicit PacedHttpPeer(QObject* parent = nullptr);
    ~PacedHttpPeer() override;

    Script script;

    // "http://127.0.0.1:PORT" followed by `path`.
    QUrl url(const QString& path) const;
    const std::vector<Request>& requests() const { return _requests; }
    // The requests less those sent again: a GET or HEAD the same as the one before it, whose
    // connection the peer closed after answering.
    std::vector<Request> requestsMade() const;

private:
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer* _server;
    std::vector<Request> _requests;
};

// A loopback address that takes no connection: a listening socket that never accepts, its queue of
// accepted connections (the smallest the system allows) already full. The system drops every further
// connection request without an answer, so a client's connect neither succeeds nor is refused; it
// waits until the client gives up.
class UnansweredAddress final {
public:
    UnansweredAddress();
    ~UnansweredAddress();
    UnansweredAddress(const UnansweredAddress&) = delete;
    UnansweredAddress& operator=(const UnansweredAddress&) = delete;

    // "http://127.0.0.1:PORT" followed by `path`; invalid when no such socket could be made.
    QUrl url(const QString& path) const;

private:
    int _listener = -1;
    std::vector<int> _fillers;
    quint16 _port = 0;
};
