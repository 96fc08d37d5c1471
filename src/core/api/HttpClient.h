#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

#include "utils/JsonFwd.h"

class QNetworkAccessManager;
class HttpRequestInterceptor;

// One answer of the shared HTTP client.
struct HttpResponse {
    int status = 0;             // HTTP status, 0 when no answer arrived
    QByteArray body;
    QString error;              // transport error text, empty on an answer
    bool timedOut = false;
    bool ok() const { return error.isEmpty() && status >= 200 && status < 300; }
};

// The shared HTTP client of the backend REST and cloud JSON-RPC requests: 10 s to connect, 15 s to
// receive, full URLs, standard certificate checks, and exactly one interceptor.
class HttpClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpClient)

public:
    explicit HttpClient(std::unique_ptr<HttpRequestInterceptor> interceptor);
    ~HttpClient() override;

    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kReceiveTimeoutMs = 15000;

    // Sends a request with an optional JSON body; `limitMs` bounds the whole exchange (0: none).
    QCoro::Task<HttpResponse> send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                                   int limitMs = 0);
    QCoro::Task<HttpResponse> sendJson(const QByteArray& method, const QUrl& url, const Json& body, int limitMs = 0);

    QNetworkAccessManager& nam() { return *_nam; }
    HttpRequestInterceptor& interceptor() { return *_interceptor; }

private:
    std::unique_ptr<QNetworkAccessManager> _nam;
    std::unique_ptr<HttpRequestInterceptor> _interceptor;
};
