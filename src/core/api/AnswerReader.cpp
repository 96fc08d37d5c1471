#include "api/AnswerReader.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "api/HttpClient.h"
#include "api/HttpContentDecoder.h"

AnswerReader::AnswerReader(QNetworkReply* reply, QIODevice* sink, std::optional<qint64> expectedBytes,
                           std::function<void()> moved)
    : _reply(reply),
      _sink(sink),
      _expectedBytes(expectedBytes),
      _moved(std::move(moved)),
      _limited(sink != nullptr) {
    // A body for the device: the network layer holds at most kReadBufferBytes of it unread and waits
    // meanwhile, whatever the client's pace, so memory does not grow with the body. Two things keep such a
    // reply from waiting for ever (Qt 6.4): the network layer learns that the client took what it held
    // only from a read that asks for more than there is, so the reading goes on, a turn at a time, until
    // such a read; and, holding back, it may miss that the connection closed (the reply never ends), so
    // whenever the client has taken all there is, the limit is told again, which has the network layer
    // read on from the connection, or see its close.
    if (_limited) reply->setReadBufferSize(HttpClient::kReadBufferBytes);
    _next.setSingleShot(true);
    _next.setInterval(0);
    QObject::connect(&_next, &QTimer::timeout, &_context, [this] { pump(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &_context, [this] { onHead(); });
    QObject::connect(reply, &QNetworkReply::readyRead, &_context, [this] { pump(); });
}

AnswerReader::~AnswerReader() = default;

QCoro::Task<void> AnswerReader::readToEnd() {
    if (_reply && !_reply->isFinished()) co_await qCoro(_reply.data()).waitForFinished();
    _next.stop();
    // The rest of the body, a turn's share at a time.
    while (turn()) {
        QCoro::Task<void> later = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(later);
    }
    // An answer with a body in a coding the client cannot read is none it can use, also when the
    // body's bytes never came (an exchange that ended otherwise keeps its own failure).
    if (_stop == Stop::none && _reply && _decoder && _decoder->failure() &&
        HttpClient::announcesABody(*_reply) && HttpClient::isWholeAnswer(*_reply, _rawBytes)) {
        _stop = Stop::unreadable;
        _stopReason = *_decoder->failure();
    }
    // A body whose length nothing announced grew by doubling: the room it does not use goes.
    if (_body.capacity() - _body.size() > HttpClient::kPieceBytes) _body.squeeze();
}

bool AnswerReader::packedCut() const {
    return _reply && _decoder && _decoder->packed() && !_decoder->failure() && !_decoder->ended() &&
           HttpClient::announcesABody(*_reply);
}

QByteArray AnswerReader::takeBody() { return std::exchange(_body, QByteArray()); }

void AnswerReader::onHead() {
    if (!_reply || _stop != Stop::none) return;
    const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    _success = status >= 200 && status < 300;
    // The head of the answer, not of an interim one.
    if (_rawBytes == 0)
        _decoder = std::make_unique<HttpContentDecoder>(
            HttpContentDecoder::codingOf(_reply->rawHeader(QByteArrayLiteral("content-encoding"))));
    // An answer whose head announces more than the client may keep is not read at all; only a body as
    // it is tells its length there.
    const qint64 announced = HttpClient::announcedBodyLength(*_reply).value_or(0);
    const bool known = _success && _expectedBytes;
    if (known && !_decoder->packed() && announced > *_expectedBytes) return halt(Stop::wrongLength);
    if (!known && !sinking() && announced > HttpClient::kMaxReplyBytes) return halt(Stop::tooLarge);
    // One buffer for a kept body, as long as the body is told to be (or, compressed, as it comes).
    if (!sinking()) _body.reserve(known ? *_expectedBytes : announced);
}

void AnswerReader::pump() {
    if (_next.isActive()) return;
    if (turn()) _next.start();
}

bool AnswerReader::turn() {
    if (!_reply || _stop != Stop::none || !_reply->isOpen()) return false;
    if (!_decoder) onHead();
    qint64 rawLeft = HttpClient::kPieceBytes;
    qint64 bodyLeft = HttpClient::kPieceBytes;
    bool drained = false;
    while (_stop == Stop::none && bodyLeft > 0) {
        if (_decoder->hasInput()) {
            const qint64 unpacked = unpack(bodyLeft);
            bodyLeft -= unpacked;
            // Only a header read, or padding: the rest waits for the next turn.
            if (unpacked == 0) break;
            continue;
        }
        if (drained || rawLeft <= 0) break;
        const qint64 asked = std::min(rawLeft, bodyLeft);
        const qint64 got = readRaw(asked);
        drained = got < asked;
        rawLeft -= got;
        if (!_decoder->packed()) bodyLeft -= got;
    }
    // Taken all there was: the network layer, told its limit again, looks at the connection again (see
    // the constructor).
    if (drained && _limited && _reply && _reply->isRunning())
        _reply->setReadBufferSize(HttpClient::kReadBufferBytes);
    return _stop == Stop::none && _reply && _reply->isOpen() && (!drained || _decoder->hasInput());
}

qint64 AnswerReader::readRaw(qint64 max) {
    const bool straight = !_limited && !_decoder->packed() && !sinking();
    qint64 got = 0;
    if (straight) {
        // Into the kept body as it is, with no copy on the way.
        const qint64 n = std::min(max, _reply->bytesAvailable());
        if (n <= 0) return 0;
        got = std::max<qint64>(_reply->read(room(n), n), 0);
        keep(got);
    } else {
        if (_raw.isEmpty()) _raw = QByteArray(HttpClient::kPieceBytes, Qt::Uninitialized);
        got = std::max<qint64>(_reply->read(_raw.data(), std::min<qint64>(max, _raw.size())), 0);
    }
    if (got == 0) return 0;
    _rawBytes += got;
    _moved();
    if (straight) {
        _bodyBytes += got;
        checkLength();
    } else if (!_decoder->packed()) {
        deliver(_raw.constData(), got);
    } else {
        _decoder->feed(_raw.constData(), got);
        if (_decoder->failure()) halt(Stop::unreadable, *_decoder->failure());
    }
    return got;
}

qint64 AnswerReader::unpack(qint64 max) {
    qint64 n = 0;
    if (sinking()) {
        if (_unpacked.isEmpty()) _unpacked = QByteArray(HttpClient::kPieceBytes, Qt::Uninitialized);
        n = _decoder->take(_unpacked.data(), std::min<qint64>(max, _unpacked.size()));
    } else {
        n = _decoder->take(room(max), max);
        keep(n);
    }
    if (_decoder->failure()) {
        halt(Stop::unreadable, *_decoder->failure());
        return 0;
    }
    if (sinking()) {
        deliver(_unpacked.constData(), n);
    } else {
        _bodyBytes += n;
        checkLength();
    }
    return n;
}

void AnswerReader::deliver(const char* data, qint64 n) {
    if (n <= 0) return;
    if (sinking()) {
        const qint64 written = _sink->write(data, n);
        _bodyBytes += std::max<qint64>(written, 0);
        if (written != n) {
            const QString reason = _sink->errorString();
            return halt(Stop::sinkRefused,
                        reason.isEmpty() ? QStringLiteral("Could not write the answer") : reason);
        }
    } else {
        std::memcpy(room(n), data, static_cast<size_t>(n));
        _bodyBytes += n;
    }
    checkLength();
}

char* AnswerReader::room(qint64 n) {
    _roomAt = _body.size();
    const qint64 needed = _roomAt + n;
    if (needed > _body.capacity()) _body.reserve(std::max(needed, 2 * _body.capacity()));
    _body.resize(needed);
    return _body.data() + _roomAt;
}

void AnswerReader::keep(qint64 taken) { _body.resize(_roomAt + std::max<qint64>(taken, 0)); }

void AnswerReader::checkLength() {
    // A peer decides how much it sends: a body beyond what the client may keep is not read on. A success
    // body whose length the caller knows is bounded by that length instead, and one that goes to the
    // device by nothing else.
    if (_success && _expectedBytes) {
        if (_bodyBytes > *_expectedBytes) halt(Stop::wrongLength);
        return;
    }
    if (!sinking() && _bodyBytes > HttpClient::kMaxReplyBytes) halt(Stop::tooLarge);
}

void AnswerReader::halt(Stop stop, const QString& reason) {
    if (_stop != Stop::none) return;
    _stop = stop;
    _stopReason = reason;
    _next.stop();
    // Aborted from the event loop rather than from inside the reading: the abort ends the request at
    // once, and what awaits the reader goes on before the reading returns.
    QMetaObject::invokeMethod(
        &_context,
        [reply = _reply] {
            if (reply) reply->abort();
        },
        Qt::QueuedConnection);
}
