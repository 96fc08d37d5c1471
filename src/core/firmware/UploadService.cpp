#include "firmware/UploadService.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <exception>
#include <optional>
#include <vector>

#include "api/HttpContentDecoder.h"
#include "utils/ClockTimer.h"
#include "utils/HttpError.h"

namespace {

int g_openClients = 0;

// The part of an error reply kept for the caller.
constexpr qsizetype kMaxErrorBody = 64 * 1024;

bool isSuccess(int status) { return status >= 200 && status < 300; }

// What the watchers of one request saw.
struct Watch {
    QByteArray body;
    qint64 bodyBytes = 0;  // every byte of the body read, also those not kept
    qint64 announced = -1;
    bool stalled = false;
    bool connectTimedOut = false;
    bool oversize = false;
    // A body the server compressed although it was asked for it as it is: unpacked as it comes, so
    // that its end shows whether it is whole. An error answer keeps what it unpacks to; an image stays
    // as it came.
    std::optional<HttpContentDecoder> unpacking;
    qint64 unpacked = 0;
    QString unpackError;
};

QString seconds(std::chrono::milliseconds ms) {
    return QString::number(static_cast<double>(ms.count()) / 1000.0);
}

}  // namespace

UploadService::Limits& UploadService::limits() {
    static Limits l;
    return l;
}

int UploadService::openClients() { return g_openClients; }

QByteArray UploadService::Reply::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QCoro::Task<UploadService::Reply> UploadService::_exchange(QNetworkAccessManager* client,
                                                           TransferTokenPtr token, QNetworkRequest request,
                                                           Exchange ex) {
    QNetworkReply* started = nullptr;
    // The body as the server has it: a compressed one that the network layer unpacks loses the length
    // its head announced, and with it the only sign that a cut answer is not whole.
    if (!request.hasRawHeader(QByteArrayLiteral("Accept-Encoding")))
        request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    if (ex.isMultipart) {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArrayLiteral("form-data; name=\"file\""));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        part.setBody(ex.multipart);
        multi->append(part);
        started = client->sendCustomRequest(request, ex.method, multi);
        multi->setParent(started);
    } else if (ex.method == "HEAD") {
        // The network layer's own HEAD, whose answer has no body: as any other verb it would wait for
        // the body whose length the answer's head announces (the image's, as servers answer).
        started = client->head(request);
    } else if (ex.body.isEmpty()) {
        // Handed over as no body (with its "Content-Length: 0"): for an empty one the network layer
        // never says that the request left, and the connect limit would run until the answer.
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        started = client->sendCustomRequest(request, ex.method, static_cast<QIODevice*>(nullptr));
    } else {
        started = client->sendCustomRequest(request, ex.method, ex.body);
    }
    QPointer<QNetworkReply> reply = started;
    Watch w;
    // The limits run on the program's clock. The connect limit ends once the request leaves on a made
    // connection, for every method; from then on the stall limit bounds each silence.
    ClockTimer connectTimer;
    connectTimer.setSingleShot(true);
    ClockTimer stallTimer;
    stallTimer.setSingleShot(true);
    std::vector<QMetaObject::Connection> links;
    const auto abortReply = [&] {
        if (reply && reply->isRunning()) reply->abort();
    };
    const auto moved = [&] {
        connectTimer.stop();
        stallTimer.start(ex.stall);
    };
    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    links.push_back(QObject::connect(&connectTimer, &ClockTimer::timeout, reply, [&] {
        w.connectTimedOut = true;
        abortReply();
    }));
    links.push_back(QObject::connect(&stallTimer, &ClockTimer::timeout, reply, [&] {
        w.stalled = true;
        abortReply();
    }));
    links.push_back(QObject::connect(reply, &QNetworkReply::requestSent, reply, moved));
    links.push_back(QObject::connect(reply, &QNetworkReply::encrypted, reply, moved));
    links.push_back(QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        moved();
        if (!ex.imageReply || !isSuccess(status())) return;
        bool ok = false;
        const qint64 length = reply->rawHeader(QByteArrayLiteral("content-length")).trimmed().toLongLong(&ok);
        w.announced = ok && length >= 0 ? length : -1;
        if (w.announced > kMaxImageBytes) {
            w.oversize = true;
            abortReply();
        } else if (w.announced > 0) {
            w.body.reserve(w.announced);
        }
    }));
    // Unpacks a piece of a compressed body; what an error answer keeps is what it unpacks to.
    const auto unpack = [&](const QByteArray& chunk) {
        if (!w.unpacking)
            w.unpacking.emplace(
                HttpContentDecoder::codingOf(reply->rawHeader(QByteArrayLiteral("content-encoding"))));
        HttpContentDecoder& d = *w.unpacking;
        if (!d.packed() || chunk.isEmpty() || !w.unpackError.isEmpty()) return;
        d.feed(chunk);
        while (d.hasInput()) {
            const QByteArray piece = d.take(HttpClient::kPieceBytes);
            if (d.failure()) {
                w.unpackError = *d.failure();
                abortReply();
                return;
            }
            w.unpacked += piece.size();
            if (w.unpacked > kMaxImageBytes) {
                w.oversize = true;
                abortReply();
                return;
            }
            if (!isSuccess(status()))
                w.body.append(piece.left(std::max<qsizetype>(0, kMaxErrorBody - w.body.size())));
        }
    };
    const auto keepError = [&](const QByteArray& chunk) {
        unpack(chunk);
        if (!w.unpacking->packed())
            w.body.append(chunk.left(std::max<qsizetype>(0, kMaxErrorBody - w.body.size())));
    };
    links.push_back(QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        moved();
        const QByteArray chunk = reply->readAll();
        w.bodyBytes += chunk.size();
        if (!isSuccess(status())) {
            keepError(chunk);
            return;
        }
        unpack(chunk);
        if (!ex.imageReply) return;  // read to the end and dropped
        if (w.body.size() + chunk.size() > kMaxImageBytes) {
            w.oversize = true;
            abortReply();
            return;
        }
        w.body.append(chunk);
        if (ex.received) ex.received(w.body.size(), w.announced);
    }));
    links.push_back(
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 done, qint64 total) {
            moved();
            if (total > 0 && ex.sent) ex.sent(done, total);
        }));
    links.push_back(QObject::connect(token.get(), &TransferToken::cancelled, reply, abortReply));
    connectTimer.start(ex.connect);
    stallTimer.start(ex.stall);
    if (token->isCancelled()) abortReply();
    if (reply && !reply->isFinished()) co_await qCoro(reply.data()).waitForFinished();
    for (const auto& c : links) QObject::disconnect(c);
    connectTimer.stop();
    stallTimer.stop();
    if (!reply) throw HttpError("No response", false);
    reply->deleteLater();

    if (token->isCancelled()) throw TransferCancelled(token->reason());
    if (w.connectTimedOut)
        throw TransferTimeout(
            (ex.what + QStringLiteral(" could not connect within %1 s").arg(seconds(ex.connect)))
                .toStdString(),
            ex.connect);
    if (w.stalled)
        throw TransferTimeout(
            (ex.what + QStringLiteral(" stalled for %1 s").arg(seconds(ex.stall))).toStdString(), ex.stall);
    if (w.oversize) throw FirmwareImageError("Firmware image is larger than 16 MiB");
    Reply out;
    out.status = status();
    // A reply may still hold bytes no "readyRead" handed over.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    w.bodyBytes += rest.size();
    if (isSuccess(out.status)) {
        unpack(rest);
    } else {
        keepError(rest);
    }
    if (w.oversize) throw FirmwareImageError("Firmware image is larger than 16 MiB");
    if (!w.unpackError.isEmpty()) throw HttpError::fromExchange(0, {}, w.unpackError);
    // A compressed body whose packing did not come to its end was cut, whatever the network layer
    // reports (it may end such an answer as whole when no length announced it), also one of which not
    // a byte came.
    const bool packedCut =
        w.unpacking && w.unpacking->packed() && !w.unpacking->ended() && HttpClient::announcesABody(*reply);
    if (packedCut || !HttpClient::isWholeAnswer(*reply, w.bodyBytes)) {
        // The connection ended before the answer was whole (also after its head, whatever its status).
        if (ex.imageReply && isSuccess(out.status) && w.announced >= 0 && w.bodyBytes < w.announced)
            throw FirmwareImageError(QStringLiteral("Firmware image ended after %1 of %2 bytes")
                                         .arg(w.bodyBytes)
                                         .arg(w.announced)
                                         .toStdString());
        throw HttpError::fromExchange(0, {},
                                      packedCut || HttpClient::isCutShort(*reply, w.bodyBytes)
                                          ? QString::fromLatin1(HttpClient::kAnswerCut)
                                          : reply->errorString());
    }
    if (!isSuccess(out.status)) throw HttpError::fromExchange(out.status, w.body, {});
    if (!rest.isEmpty() && ex.imageReply) {
        if (w.body.size() + rest.size() > kMaxImageBytes)
            throw FirmwareImageError("Firmware image is larger than 16 MiB");
        w.body.append(rest);
        if (ex.received) ex.received(w.body.size(), w.announced);
    }
    if (ex.imageReply) {
        if (w.body.isEmpty()) throw FirmwareImageError("Firmware image is empty");
        if (w.announced >= 0 && w.body.size() != w.announced)
            throw FirmwareImageError(QStringLiteral("Firmware image has %1 bytes, %2 announced")
                                         .arg(w.body.size())
                                         .arg(w.announced)
                                         .toStdString());
    }
    out.body = std::move(w.body);
    out.headers = reply->rawHeaderPairs();
    co_return out;
}

QCoro::Task<QByteArray> UploadService::_transfer(Operation operation, TransferTokenPtr token) {
    if (!token) token = std::make_shared<TransferToken>();
    auto client = std::make_unique<QNetworkAccessManager>();
    ++g_openClients;
    bool timedOut = false;
    const std::chrono::milliseconds whole = limits().whole;
    ClockTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &ClockTimer::timeout, [&] {
        timedOut = true;
        token->cancel(QString::fromLatin1(kTimedOut));
    });
    limit.start(whole);
    QByteArray result;
    std::exception_ptr error;
    try {
        QCoro::Task<QByteArray> running = operation(*client, token);
        result = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    limit.stop();
    // Open connections are dropped with the client.
    client->clearConnectionCache();
    client.reset();
    --g_openClients;
    if (timedOut && error) throw TransferTimeout(kTimedOut, whole);
    if (error) std::rethrow_exception(error);
    co_return result;
}

namespace {

QNetworkRequest requestFor(const QUrl& url, const HttpHeaders& headers) {
    QNetworkRequest request(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toLatin1(), it.value().toLatin1());
    return request;
}

QCoro::Task<QByteArray> downloadOn(QNetworkAccessManager* client, TransferTokenPtr token, QUrl url,
                                   HttpHeaders headers, UploadService::Progress progress) {
    // The bytes as the server sends them: no transparent decompression (the exchange asks for them).
    QNetworkRequest request = requestFor(url, headers);
    UploadService::Exchange ex;
    ex.method = QByteArrayLiteral("GET");
    ex.imageReply = true;
    ex.connect = UploadService::limits().connect;
    ex.stall = UploadService::limits().stall;
    ex.received = std::move(progress);
    QCoro::Task<UploadService::Reply> running =
        UploadService::_exchange(client, token, request, std::move(ex));
    UploadService::Reply reply = co_await std::move(running);
    co_return std::move(reply.body);
}

QCoro::Task<QByteArray> uploadOn(QNetworkAccessManager* client, TransferTokenPtr token, QByteArray image,
                                 QUrl url, HttpHeaders headers, UploadService::Progress progress) {
    // Module addresses are on the local network: never through a proxy.
    client->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request = requestFor(url, headers);
    // The image goes to this address only, never where a redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    UploadService::Exchange ex;
    ex.method = QByteArrayLiteral("POST");
    ex.isMultipart = true;
    ex.multipart = std::move(image);
    ex.connect = UploadService::limits().connect;
    ex.stall = UploadService::limits().stall;
    ex.sent = std::move(progress);
    QCoro::Task<UploadService::Reply> running =
        UploadService::_exchange(client, token, request, std::move(ex));
    co_await std::move(running);
    co_return QByteArray();
}

}  // namespace

QCoro::Task<QByteArray> UploadService::download(QUrl url, TransferTokenPtr token, HttpHeaders headers,
                                                Progress progress) {
    QCoro::Task<QByteArray> running = _transfer(
        [url, headers, progress](QNetworkAccessManager& client, TransferTokenPtr t) {
            return downloadOn(&client, std::move(t), url, headers, progress);
        },
        std::move(token));
    co_return co_await std::move(running);
}

QCoro::Task<void> UploadService::upload2(QByteArray image, QUrl url, TransferTokenPtr token,
                                         HttpHeaders headers, Progress progress) {
    QCoro::Task<QByteArray> running = _transfer(
        [image, url, headers, progress](QNetworkAccessManager& client, TransferTokenPtr t) {
            return uploadOn(&client, std::move(t), image, url, headers, progress);
        },
        std::move(token));
    co_await std::move(running);
}
