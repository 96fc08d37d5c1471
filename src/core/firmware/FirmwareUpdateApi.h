#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

#include "firmware/TransferToken.h"

class QNetworkAccessManager;

// The update page's own HTTP client for the latest-version query: 4 s to connect and 4 s without a
// byte, each of which aborts the request, and none of the app's interceptors (no account token).
// Made when the page opens; close() drops its connections when the page closes.
class FirmwareUpdateApi final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirmwareUpdateApi)

public:
    explicit FirmwareUpdateApi(QObject* parent = nullptr);
    ~FirmwareUpdateApi() override;

    // Tests shorten it.
    static std::chrono::milliseconds& queryLimit();

    // HEAD `url` with "Cache-Control: no-cache", "Pragma: no-cache" and "x-esp8266-version"; the
    // reply's "x-kvr-fw-version". Fails with HttpError (the status for a reply outside 200..299),
    // TransferCancelled, TransferTimeout, or FormatError "Invalid latest firmware response" when the
    // header is missing, empty or not a plain version text.
    QCoro::Task<QString> latestVersion(QUrl url, QString versionHeader, TransferTokenPtr token);

    // Drops open connections; later queries fail at once.
    void close();
    bool isClosed() const { return !_client; }

private:
    std::unique_ptr<QNetworkAccessManager> _client;
};
