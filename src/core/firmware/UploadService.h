#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

#include "api/HttpClient.h"
#include "firmware/TransferToken.h"

class QNetworkAccessManager;

// Moves a firmware image over HTTP: the download from the backend's firmware endpoint and the
// multipart upload to a module's "/update". Every transfer runs on an HTTP client of its own, made
// for it and closed (its connections dropped) when it ends, without the app's interceptors, so no
// account token goes along. Nothing survives a call but the returned bytes.
//
// Failures: HttpError for transport failures and for statuses outside 200..299 (with the status and
// up to 64 KiB of the reply body); TransferCancelled with the canceller's reason; TransferTimeout
// when the connection is not made in time, when no byte moves for the stall limit, or when the
// whole transfer runs past its limit ("Firmware transfer timed out"); FirmwareImageError for a
// download that cannot be an image (empty, above kMaxImageBytes, or not its announced length).
class UploadService final {
public:
    // bytes done so far, expected total (-1 when not announced)
    using Progress = std::function<void(qint64 done, qint64 total)>;
    using Operation =
        std::function<QCoro::Task<QByteArray>(QNetworkAccessManager& client, TransferTokenPtr token)>;

    struct Limits {
        std::chrono::milliseconds connect{10000};
        std::chrono::milliseconds stall{30000};   // no byte sent or received for this long
        std::chrono::milliseconds whole{300000};  // the whole transfer
    };
    // The limits every transfer takes when it starts; tests shorten them.
    static Limits& limits();

    // The largest image accepted; a larger announced length fails before reading, a larger body
    // aborts as soon as the count passes it.
    static constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;
    static constexpr char kTimedOut[] = "Firmware transfer timed out";

    // GET `url` with the headers; the reply body as received (no content decoding). The progress
    // callback gets (received, total) after every chunk.
    static QCoro::Task<QByteArray> download(QUrl url, TransferTokenPtr token, HttpHeaders headers,
                                            Progress progress);
    // POST `url` with the headers and a multipart/form-data body of one part: name "file", no file
    // name, application/octet-stream, the image. Completes once the reply has been read to its end
    // (and discarded). The progress callback gets (sent, total) of the encoded body.
    static QCoro::Task<void> upload2(QByteArray image, QUrl url, TransferTokenPtr token, HttpHeaders headers,
                                     Progress progress);
    // Runs one operation on a fresh client with the given token (a new one when none), bounded by
    // the whole-transfer limit, and closes the client in every case.
    static QCoro::Task<QByteArray> _transfer(Operation operation, TransferTokenPtr token);

    // One request on a client, watched by the token and the connect and stall limits.
    struct Exchange {
        QByteArray method;
        QByteArray body;       // sent as it is (no multipart)
        QByteArray multipart;  // when set: the image of a one-part multipart/form-data body
        bool isMultipart = false;
        bool imageReply = false;  // the body is an image: size cap and length checks
        std::chrono::milliseconds connect{10000};
        std::chrono::milliseconds stall{30000};
        QString what = QStringLiteral("Firmware transfer");  // names the time-outs
        Progress received;
        Progress sent;
    };
    struct Reply {
        int status = 0;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray& name) const;
    };
    static QCoro::Task<Reply> _exchange(QNetworkAccessManager* client, TransferTokenPtr token,
                                        QNetworkRequest request, Exchange exchange);

    // Clients of transfers still running; 0 once every transfer has closed its client.
    static int openClients();
};
