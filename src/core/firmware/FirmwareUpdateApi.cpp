/*
 * Asks the backend for the newest firmware version with a HEAD request on a private network client
 * and reads the answer from a reply header. The shared queryLimit bounds both connecting and each
 * silence; once close() discards the client, latestVersion throws at once.
 */
#include "firmware/FirmwareUpdateApi.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "firmware/FirmwareEndpoint.h"
#include "firmware/UploadService.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"
#include "utils/LogA.h"

FirmwareUpdateApi::FirmwareUpdateApi(QObject* parent)
    : QObject(parent), _client(std::make_unique<QNetworkAccessManager>()) {}

FirmwareUpdateApi::~FirmwareUpdateApi() = default;

// A function-local static, so a test can assign a shorter limit that every later query on every
// instance picks up.
std::chrono::milliseconds& FirmwareUpdateApi::queryLimit() {
    static std::chrono::milliseconds limit{4000};
    return limit;
}

void FirmwareUpdateApi::close() {
    if (!_client) return;
    _client->clearConnectionCache();
    // Replies still running are children of the client and go with it.
    _client.reset();
}

QCoro::Task<QString> FirmwareUpdateApi::latestVersion(QUrl url, QString versionHeader,
                                                      TransferTokenPtr token) {
    if (!_client) throw HttpError("Firmware client closed", false);
    // A caller without a token still gets one, because the exchange connects to its cancelled
    // signal and reads its state.
    if (!token) token = std::make_shared<TransferToken>();
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setRawHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    request.setRawHeader(QByteArrayLiteral("x-esp8266-version"), versionHeader.toLatin1());
    UploadService::Exchange ex;
    ex.method = QByteArrayLiteral("HEAD");
    ex.connect = queryLimit();
    ex.stall = queryLimit();
    ex.what = QStringLiteral("Latest firmware query");
    QCoro::Task<UploadService::Reply> running =
        UploadService::_exchange(_client.get(), token, request, std::move(ex));
    const UploadService::Reply reply = co_await std::move(running);
    const QString version =
        QString::fromLatin1(reply.header(QByteArrayLiteral("x-kvr-fw-version"))).trimmed();
    LogA::i(QStringLiteral("latest version = ") + version.left(64));
    // The same character rule as outgoing version headers applies, so an empty or odd answer
    // becomes FormatError instead of a version that is shown or sent on.
    if (version.isEmpty() || !FirmwareEndpoint::isHeaderSafeVersion(version))
        throw FormatError("Invalid latest firmware response");
    co_return version;
}
