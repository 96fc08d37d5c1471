#include "api/HttpClient.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "api/AnswerReader.h"
#include "api/HttpRequestInterceptor.h"
#include "utils/ClockTimer.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Redaction.h"

namespace {

// Whether a reply's error is the one the network layer derives from a status of 400 or more.
bool isStatusError(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 400) return false;
    const auto between = [error](QNetworkReply::NetworkError first, QNetworkReply::NetworkError last) {
        return error >= first && error <= last;
    };
    return between(QNetworkReply::ContentAccessDenied, QNetworkReply::UnknownContentError) ||
           between(QNetworkReply::InternalServerError, QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (status == 407 && error == QNetworkReply::ProxyAuthenticationRequiredError);
}

bool isSuccessStatus(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// Whether a reply's answer has no body whatever its head says of one: the answer to a HEAD, and those of
// statuses 1xx, 204 and 304.
bool leavesBodyOut(const QNetworkReply& reply) {
    const bool head =
        reply.operation() == QNetworkAccessManager::HeadOperation ||
        (reply.operation() == QNetworkAccessManager::CustomOperation &&
         reply.request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "HEAD");
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return head || (status >= 100 && status < 200) || status == 204 || status == 304;
}

bool isRedirect(const HttpResponse& r) {
    return r.error.isEmpty() &&
           (r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308);
}

// Whether a header the caller gave is a credential ("Authorization", a module's local token, a cookie).
bool isCredentialHeader(const QString& name) { return redaction::isCredentialKey(name); }

// An address as the log shows it: no user info, query or fragment.
QString logAddress(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

std::string describeFailure(const HttpResponse& r) {
    if (r.error.isEmpty() && r.status != 0) return "HTTP " + std::to_string(r.status);
    return r.error.isEmpty() ? std::string("No response") : r.error.toStdString();
}
}  // namespace

HttpRequestError::HttpRequestError(const HttpResponse& r)
    : HttpError(describeFailure(r), r.error.isEmpty() && r.status != 0,
                r.error.isEmpty() && r.status != 0 ? std::optional<int>(r.status) : std::nullopt,
                r.error.isEmpty() && r.status != 0 ? r.body : QByteArray()),
      _failure(r.failure),
      _url(r.url),
      _method(r.method) {
    const QByteArray hint = r.header("retry-after").trimmed();
    if (!hint.isEmpty()) _retryAfter = QString::fromLatin1(hint);
}

void HttpResponse::raiseForFailure() const {
    if (!ok()) throw HttpRequestError(*this);
}

void HttpCancelHandle::cancel() {
    _cancelled = true;
    if (_reply) _reply->abort();
}

void HttpCancelHandle::attach(QNetworkReply* reply) { _reply = reply; }

bool HttpClient::isBackendUrl(const QUrl& url, const QUrl& backendBase) {
    if (backendBase.host().isEmpty() || !sameOrigin(url, backendBase)) return false;
    QString base = backendBase.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QString path = url.path();
    return base.isEmpty() || path == base || path.startsWith(base + QLatin1Char('/'));
}

bool HttpClient::isCutShort(const QNetworkReply& reply, qint64 bodyBytes) {
    const std::optional<qint64> announced = announcedBodyLength(reply);
    return announced && *announced != bodyBytes;
}

bool HttpClient::isWholeAnswer(const QNetworkReply& reply, qint64 bodyBytes) {
    // A body of another length than its head announced was cut, whatever the network layer reports:
    // it sometimes ends such an exchange without an error, or with the one it derives from the status.
    if (isCutShort(reply, bodyBytes)) return false;
    // A whole answer with a status of 400 or more carries the error the network layer derives from
    // that status; any other error ended the exchange before its answer was whole.
    return reply.error() == QNetworkReply::NoError || isStatusError(reply);
}

std::optional<qint64> HttpClient::announcedBodyLength(const QNetworkReply& reply) {
    if (leavesBodyOut(reply)) return std::nullopt;
    // A chunked body is framed by its chunks; a length beside them means nothing (and a server must
    // not send one).
    if (!reply.hasRawHeader(QByteArrayLiteral("content-length")) ||
        reply.rawHeader(QByteArrayLiteral("transfer-encoding")).toLower().contains("chunked"))
        return std::nullopt;
    bool ok = false;
    const qint64 length = reply.rawHeader(QByteArrayLiteral("content-length")).trimmed().toLongLong(&ok);
    // A header that is no length cannot tell a cut; the network layer reads such an answer to its end.
    if (!ok || length < 0) return std::nullopt;
    return length;
}

bool HttpClient::announcesABody(const QNetworkReply& reply) {
    if (leavesBodyOut(reply)) return false;
    const std::optional<qint64> announced = announcedBodyLength(reply);
    return !announced || *announced > 0;
}

bool HttpClient::sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& u) {
        return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

HttpClient::HttpClient(std::function<QString()> backendBase,
                       std::unique_ptr<HttpRequestInterceptor> interceptor)
    : _nam(std::make_unique<QNetworkAccessManager>()),
      _interceptor(std::move(interceptor)),
      _backendBase(std::move(backendBase)) {}

HttpClient::~HttpClient() = default;

void HttpClient::onShutdown() {
    _closing = true;
    // A caller that resumes may delete other replies; each is held by a guarded pointer first.
    std::vector<QPointer<QNetworkReply>> running;
    for (QNetworkReply* reply : _nam->findChildren<QNetworkReply*>()) running.emplace_back(reply);
    for (const QPointer<QNetworkReply>& reply : running) {
        if (reply && reply->isRunning()) reply->abort();
        // A reply announces its end through a queued call, also one that ended before the abort; it
        // is delivered here, not after the reply is gone.
        if (reply) QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QUrl url, QByteArray body, int limitMs,
                                           HttpHeaders headers, HttpRequestOptions options) {
    const int64_t startedMs = ClockTimer::elapsedMs();
    bool withoutCredentials = false;
    for (int hop = 0;; ++hop) {
        int hopLimit = limitMs;
        if (limitMs > 0 && hop > 0) {
            hopLimit = limitMs - static_cast<int>(ClockTimer::elapsedMs() - startedMs);
            if (hopLimit <= 0) {
                HttpResponse out;
                out.method = method;
                out.url = url;
                out.timedOut = true;
                out.failure = HttpFailureKind::timeout;
                out.error = QStringLiteral("Request timed out");
                co_return out;
            }
        }
        bool carried = false;
        QCoro::Task<HttpResponse> once =
            sendOnce(method, url, body, hopLimit, headers, options, withoutCredentials, carried);
        HttpResponse r = co_await std::move(once);
        if (!isRedirect(r)) co_return r;
        const QByteArray location = r.header("location").trimmed();
        const QUrl target = location.isEmpty() ? QUrl() : url.resolved(QUrl::fromEncoded(location));
        const bool web =
            target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http");
        QString refusal;
        if (location.isEmpty()) {
            co_return r;  // nothing to follow: the answer stands as it is
        } else if (hop >= kMaxRedirects) {
            refusal = QString::fromLatin1(kTooManyRedirects);
        } else if (!target.isValid() || target.host().isEmpty() || !web) {
            refusal = QString::fromLatin1(kRedirectRefused);
        } else if (!sameOrigin(url, target)) {
            if (carried) refusal = QString::fromLatin1(kRedirectRefused);
            withoutCredentials = true;
        }
        if (!refusal.isEmpty()) {
            LogA::w(QStringLiteral("[HTTP] %1 %2: %3 to %4 not followed")
                        .arg(QString::fromLatin1(method), logAddress(url))
                        .arg(r.status)
                        .arg(target.isValid() ? logAddress(target) : QStringLiteral("(invalid)")));
            HttpResponse out;
            out.method = method;
            out.url = url;
            out.headers = r.headers;
            out.failure = HttpFailureKind::transport;
            out.error = refusal;
            co_return out;
        }
        LogA::d(QStringLiteral("[HTTP] %1 redirect to %2").arg(r.status).arg(logAddress(target)));
        // 303, and 301 or 302 after a POST, continue as a GET without a body.
        if ((r.status == 303 && method != "HEAD") ||
            ((r.status == 301 || r.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
        }
        url = target;
    }
}

QCoro::Task<HttpResponse> HttpClient::sendOnce(QByteArray method, QUrl url, QByteArray body, int limitMs,
                                               HttpHeaders headers, HttpRequestOptions options,
                                               bool withoutCredentials, bool& carriedCredentials) {
    HttpResponse out;
    out.method = method;
    out.url = url;
    QNetworkRequest req(url);
    // Redirects are decided by send(), never followed by the network layer with the headers.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (withoutCredentials && isCredentialHeader(it.key())) continue;
        req.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    // A plain prefix test would take "http://host:80" as the base of "http://host:8080/...".
    const bool toBackend = !withoutCredentials && _backendBase && isBackendUrl(url, QUrl(_backendBase()));
    const HttpRequestTicket ticket = _interceptor->onRequest(req, method, toBackend, options);
    carriedCredentials = false;
    for (const QByteArray& name : req.rawHeaderList())
        if (!req.rawHeader(name).isEmpty() && isCredentialHeader(QString::fromLatin1(name)))
            carriedCredentials = true;
    if (ticket.rejected || _closing || (options.cancel && options.cancel->isCancelled())) {
        out.failure = HttpFailureKind::cancelled;
        out.error =
            ticket.rejected ? QString::fromLatin1(kSessionChanged) : QStringLiteral("Request cancelled");
        co_return out;
    }
    // Over HTTP/1.1 the network layer tells when a request has left on a connection it made or took
    // from its pool ("requestSent"); over HTTP/2 nothing tells it for a connection already open, and
    // the connect limit would bound the wait for the answer instead.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The body as the server has it: a compressed one that the network layer unpacks loses the length
    // its head announced, and with it the only sign that a cut answer is not whole.
    if (!req.hasRawHeader(QByteArrayLiteral("Accept-Encoding")))
        req.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    QPointer<QNetworkReply> reply;
    if (method == "HEAD") {
        // Sent as the network layer's own HEAD, whose answer has no body: as any other verb it would
        // wait for the body whose length the answer's head announces.
        reply = _nam->head(req);
    } else if (body.isEmpty()) {
        // An empty body is handed over as none (with its "Content-Length: 0"): for an empty one the
        // network layer never says that the request left.
        req.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        reply = _nam->sendCustomRequest(req, method, static_cast<QIODevice*>(nullptr));
    } else {
        reply = _nam->sendCustomRequest(req, method, body);
    }
    if (options.cancel) options.cancel->attach(reply);

    bool timedOut = false;
    const auto giveUp = [&] {
        timedOut = true;
        if (reply) reply->abort();
    };
    // Three limits, each bounding only what it names, all on the program's clock: connecting (until
    // the request leaves on a made connection, whatever its method), then silence (no byte moving
    // either way), and the caller's limit on the whole exchange.
    ClockTimer connectTimer;
    connectTimer.setSingleShot(true);
    connect(&connectTimer, &ClockTimer::timeout, reply, giveUp);
    connectTimer.start(std::chrono::milliseconds(kConnectTimeoutMs));
    ClockTimer receiveTimer;
    receiveTimer.setSingleShot(true);
    connect(&receiveTimer, &ClockTimer::timeout, reply, giveUp);
    const auto moved = [&] {
        connectTimer.stop();
        receiveTimer.start(std::chrono::milliseconds(kReceiveTimeoutMs));
    };
    // Each sign that bytes moved on a made connection. "readyRead" comes with every piece of the
    // answer; "downloadProgress" and "uploadProgress" are held back to one in 100 ms of real time.
    std::vector<QMetaObject::Connection> watches;
    watches.push_back(connect(reply, &QNetworkReply::requestSent, reply, moved));
    watches.push_back(connect(reply, &QNetworkReply::encrypted, reply, moved));
    watches.push_back(connect(reply, &QNetworkReply::uploadProgress, reply, moved));
    watches.push_back(connect(reply, &QNetworkReply::readyRead, reply, moved));
    watches.push_back(connect(reply, &QNetworkReply::metaDataChanged, reply, moved));
    watches.push_back(connect(reply, &QNetworkReply::downloadProgress, reply, moved));
    ClockTimer limitTimer;
    if (limitMs > 0) {
        limitTimer.setSingleShot(true);
        connect(&limitTimer, &ClockTimer::timeout, reply, giveUp);
        limitTimer.start(std::chrono::milliseconds(limitMs));
    }
    AnswerReader reading(reply, options.bodySink, options.expectedBodyBytes, moved);
    QCoro::Task<void> read = reading.readToEnd();
    co_await std::move(read);
    for (const QMetaObject::Connection& watch : watches) disconnect(watch);
    if (!reply) {
        out.failure = HttpFailureKind::cancelled;
        out.error = QStringLiteral("Request cancelled");
        _interceptor->onError(ticket, out);
        co_return out;
    }
    const AnswerReader::Stop stop = reading.stop();
    if (stop == AnswerReader::Stop::tooLarge) {
        LogA::w(QStringLiteral("[HTTP] dropped the answer of %1: larger than %2 bytes")
                    .arg(logAddress(url))
                    .arg(kMaxReplyBytes));
        out.error = QString::fromLatin1(kReplyTooLarge);
        out.failure = HttpFailureKind::tooLarge;
        _interceptor->onError(ticket, out);
        reply->deleteLater();
        co_return out;
    }
    for (const auto& [name, value] : reply->rawHeaderPairs()) out.headers.insert(name.toLower(), value);
    const bool success = isSuccessStatus(*reply);
    const bool wrongLength = stop == AnswerReader::Stop::wrongLength;
    // A packed body whose packing did not come to its end was cut, whatever the network layer reports
    // (it may end such an answer as whole when no length announced it), also one of which not a byte
    // came.
    const bool packedCut = reading.packedCut();
    // A success body of another length than the caller was told is no answer, whatever the network
    // layer reports of how the exchange ended.
    const bool lengthDiffers =
        success && options.expectedBodyBytes && reading.bodyBytes() != *options.expectedBodyBytes;
    if (stop == AnswerReader::Stop::sinkRefused) {
        LogA::w(QStringLiteral("[HTTP] could not keep the answer of %1: %2")
                    .arg(logAddress(url), reading.stopReason()));
        out.failure = HttpFailureKind::transport;
        out.error = reading.stopReason();
    } else if (stop == AnswerReader::Stop::unreadable) {
        LogA::w(QStringLiteral("[HTTP] could not read the answer of %1: %2 (%3)")
                    .arg(logAddress(url), reading.stopReason(),
                         QString::fromLatin1(reply->rawHeader(QByteArrayLiteral("content-encoding")))));
        out.failure = HttpFailureKind::transport;
        out.error = reading.stopReason();
    } else if (isWholeAnswer(*reply, reading.rawBytes()) && !lengthDiffers && !packedCut) {
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!reading.sinking()) out.body = reading.takeBody();
    } else {
        // Ended by a limit, an abort or the connection, before or after the answer's head: no answer,
        // and no part of one.
        const bool cancelled = _closing || (options.cancel && options.cancel->isCancelled());
        const QNetworkReply::NetworkError error = reply->error();
        out.timedOut = !cancelled && !wrongLength &&
                       (timedOut || error == QNetworkReply::OperationCanceledError ||
                        error == QNetworkReply::TimeoutError);
        if (cancelled) {
            out.failure = HttpFailureKind::cancelled;
            out.error = QStringLiteral("Request cancelled");
        } else if (out.timedOut) {
            out.failure = HttpFailureKind::timeout;
            out.error = QStringLiteral("Request timed out");
        } else {
            out.failure = HttpFailureKind::transport;
            // The network layer may report a body cut short as whole, or with the error it derives
            // from the status, or with the closed connection: one text for each kind of cut.
            if (wrongLength) {
                out.error = QString::fromLatin1(kWrongLength);
            } else if (isCutShort(*reply, reading.rawBytes()) || packedCut) {
                out.error = QString::fromLatin1(kAnswerCut);
            } else if (lengthDiffers) {
                out.error = QString::fromLatin1(kWrongLength);
            } else {
                out.error = reply->errorString();
            }
            if (wrongLength || lengthDiffers)
                LogA::w(QStringLiteral("[HTTP] the answer of %1 is not of the length announced for it (%2)")
                            .arg(logAddress(url))
                            .arg(*options.expectedBodyBytes));
        }
    }
    if (isRedirect(out) && !out.header("location").trimmed().isEmpty()) {
        reply->deleteLater();
        co_return out;
    }
    if (out.ok()) {
        _interceptor->onResponse(ticket, out);
    } else {
        _interceptor->onError(ticket, out);
    }
    reply->deleteLater();
    co_return out;
}

QCoro::Task<HttpResponse> HttpClient::sendJson(QByteArray method, QUrl url, Json body, int limitMs,
                                               HttpHeaders headers, HttpRequestOptions options) {
    const QByteArray bytes = json::dump(body);
    QCoro::Task<HttpResponse> task =
        send(std::move(method), std::move(url), bytes, limitMs, std::move(headers), std::move(options));
    co_return co_await std::move(task);
}
