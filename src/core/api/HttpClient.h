#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "utils/JsonFwd.h"

class QNetworkAccessManager;
class HttpRequestInterceptor;

// One answer of the shared HTTP client.
struct HttpResponse {
    int status = 0;  // HTTP status, 0 when no answer arrived
    QByteArray body;
    QString error;  // transport error text, empty on an answer
    bool timedOut = false;
    bool ok() const { return error.isEmpty() && status >= 200 && status < 300; }
    // Raises HttpError unless ok(): without an answer a transport failure, else the status and body.
    void raiseForFailure() const;
};

// Extra request headers, name to value.
using HttpHeaders = QMap<QString, QString>;

// The shared HTTP client of the backend REST and cloud JSON-RPC requests: 10 s to connect, 15 s to
// receive, full URLs, standard certificate checks, and exactly one interceptor.
class HttpClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpClient)

public:
    // `backendBase` gives the backend's base address at the time of each request; only requests below
    // it carry the account's authorization.
    HttpClient(std::function<QString()> backendBase, std::unique_ptr<HttpRequestInterceptor> interceptor);
    ~HttpClient() override;

    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kReceiveTimeoutMs = 15000;
    // The largest answer body kept; a larger answer is aborted and fails with a transport error
    // (kReplyTooLarge) and one log line.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    static constexpr const char* kReplyTooLarge = "Reply too large";

    // Sends a request with an optional JSON body; `limitMs` bounds the whole exchange (0: none).
    // Bodies are never logged by the client, whatever the request carries.
    QCoro::Task<HttpResponse> send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                                   int limitMs = 0, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> sendJson(const QByteArray& method, const QUrl& url, const Json& body,
                                       int limitMs = 0, HttpHeaders headers = {});

    // Whether a URL lies below the backend base URL: same scheme, host and port, and a path that
    // starts with the base path. Only such requests carry the account's authorization.
    static bool isBackendUrl(const QUrl& url, const QUrl& backendBase);

    QNetworkAccessManager& nam() { return *_nam; }
    HttpRequestInterceptor& interceptor() { return *_interceptor; }

private:
    std::unique_ptr<QNetworkAccessManager> _nam;
    std::unique_ptr<HttpRequestInterceptor> _interceptor;
    std::function<QString()> _backendBase;
};
