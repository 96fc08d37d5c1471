#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class HttpContentDecoder;
class QIODevice;
class QNetworkReply;

// Reads the body of one answer of the shared client (HttpClient) as it arrives, a bounded share in each
// turn of the event loop (HttpClient::kPieceBytes as it came and as many as it unpacks to), so that a
// body of any size, and however fast it comes, keeps the screen painting:
//  - a success body goes to the caller's device when the caller gave one; any other body is kept, read
//    straight into one buffer reserved from the length the answer announces;
//  - a body the server compressed is unpacked on the way (HttpContentDecoder), and its stream's end
//    tells a whole body from a cut one;
//  - a kept body is bounded by the answer cap, a success body whose length the caller knows by that
//    length instead, and one that goes to the device by nothing else.
// While a device takes the body, the network layer holds at most HttpClient::kReadBufferBytes of it
// unread, so that memory does not grow with the body when it comes faster than the device takes it.
class AnswerReader final {
public:
    // Why the reading stopped before the answer's end; the reply is aborted then, on a later turn.
    enum class Stop { none, tooLarge, wrongLength, sinkRefused, unreadable };

    // `sink`, `expectedBytes`: as HttpRequestOptions' bodySink and expectedBodyBytes. `moved` is called
    // whenever bytes of the body are taken.
    AnswerReader(QNetworkReply* reply, QIODevice* sink, std::optional<qint64> expectedBytes,
                 std::function<void()> moved);
    ~AnswerReader();
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;

    // Reads until the reply has finished and all it held is taken, or the reading stopped.
    QCoro::Task<void> readToEnd();

    Stop stop() const { return _stop; }
    // The device's or the unpacking's reason, for sinkRefused and unreadable.
    const QString& stopReason() const { return _stopReason; }
    // The body's bytes as they came, compressed or not.
    qint64 rawBytes() const { return _rawBytes; }
    // The body's bytes as the caller gets them.
    qint64 bodyBytes() const { return _bodyBytes; }
    // Whether the body goes to the device: a success answer, and the caller gave one.
    bool sinking() const { return _sink && _success; }
    // Whether a compressed body came short of its stream's end where its answer has a body (see
    // HttpClient::announcesABody), also where not one byte of it came: a cut, whatever the network layer
    // reports.
    bool packedCut() const;
    // The kept body; empty when it went to the device.
    QByteArray takeBody();

private:
    // The answer's head: its status, its coding, and whether what it announces may be kept.
    void onHead();
    // A turn now, unless one is queued (it reads what came meanwhile); the next is queued while more waits.
    void pump();
    // Reads and unpacks one turn's share; whether more is waiting.
    bool turn();
    // Reads up to `max` bytes of the body as it came; how many (none or less than asked: all there was).
    qint64 readRaw(qint64 max);
    // Unpacks up to `max` bytes of what was read; how many.
    qint64 unpack(qint64 max);
    // `n` bytes of the body as the caller gets it, to the device or kept.
    void deliver(const char* data, qint64 n);
    // Room for `n` more bytes at the kept body's end (which grows by it); the body keeps what is taken.
    char* room(qint64 n);
    void keep(qint64 taken);
    // Bounds the body by what the caller knows of its length, or by the answer cap.
    void checkLength();
    void halt(Stop stop, const QString& reason = {});

    QPointer<QNetworkReply> _reply;
    QIODevice* _sink;
    std::optional<qint64> _expectedBytes;
    std::function<void()> _moved;
    bool _limited;  // the network layer holds back what is not yet read
    bool _success = false;
    std::unique_ptr<HttpContentDecoder> _decoder;
    QByteArray _body;
    qint64 _roomAt = 0;    // the kept body's size before room() made room
    QByteArray _raw;       // a piece as it came, read where it cannot go straight to the body
    QByteArray _unpacked;  // a piece as it unpacks, for the device
    qint64 _rawBytes = 0;
    qint64 _bodyBytes = 0;
    Stop _stop = Stop::none;
    QString _stopReason;
    QObject _context;  // ends the connections and queued calls with the reader
    QTimer _next;      // the next turn, while more waits
};
