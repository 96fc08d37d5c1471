#include "api/HttpClient.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "api/HttpRequestInterceptor.h"
#include "services/StorageService.h"
#include "utils/Json.h"

HttpClient::HttpClient(std::unique_ptr<HttpRequestInterceptor> interceptor)
    : _nam(std::make_unique<QNetworkAccessManager>()), _interceptor(std::move(interceptor)) {}

HttpClient::~HttpClient() = default;

QCoro::Task<HttpResponse> HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                           int limitMs) {
    QNetworkRequest req(url);
    req.setTransferTimeout(kReceiveTimeoutMs);
    if (!body.isEmpty()) req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const bool toBackend = url.toString().startsWith(get_server_url());
    _interceptor->onRequest(req, toBackend);
    QPointer<QNetworkReply> reply = _nam->sendCustomRequest(req, method, body);
    _interceptor->onSent(reply, toBackend);

    // The connect limit: a request not sent within 10 s aborts; the caller's limit bounds the whole.
    bool timedOut = false;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    connect(&connectTimer, &QTimer::timeout, reply, [&] {
        timedOut = true;
        if (reply) reply->abort();
    });
    connect(reply, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    connectTimer.start(limitMs > 0 ? std::min(limitMs, kConnectTimeoutMs) : kConnectTimeoutMs);
    QTimer limitTimer;
    if (limitMs > 0) {
        limitTimer.setSingleShot(true);
        connect(&limitTimer, &QTimer::timeout, reply, [&] {
            timedOut = true;
            if (reply) reply->abort();
        });
        limitTimer.start(limitMs);
    }
    co_await qCoro(reply.data()).waitForFinished();
    HttpResponse out;
    if (!reply) co_return out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.timedOut = timedOut || reply->error() == QNetworkReply::OperationCanceledError;
    if (reply->error() != QNetworkReply::NoError && out.status == 0)
        out.error = out.timedOut ? QStringLiteral("Request timed out") : reply->errorString();
    _interceptor->onResponse(reply);
    reply->deleteLater();
    co_return out;
}

QCoro::Task<HttpResponse> HttpClient::sendJson(const QByteArray& method, const QUrl& url, const Json& body, int limitMs) {
    co_return co_await send(method, url, json::dump(body), limitMs);
}
