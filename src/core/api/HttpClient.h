#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "utils/HttpError.h"
#include "utils/JsonFwd.h"

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class HttpRequestInterceptor;

// How a request ended without an answer.
enum class HttpFailureKind {
    none,       // an answer arrived (any status)
    timeout,    // the connect, receive or caller's limit ran out
    transport,  // the connection failed (refused, reset, name lookup, TLS)
    cancelled,  // the caller, or the interceptor's session check, gave the request up
    tooLarge    // the answer was larger than the client keeps
};

// One answer of the shared HTTP client.
struct HttpResponse {
    // HTTP status, 0 when no whole answer arrived: an exchange that a limit, an abort or the connection
    // ended, also after the answer's head, has neither status nor body.
    int status = 0;
    QByteArray body;
    QString error;  // failure text, empty on an answer
    bool timedOut = false;
    HttpFailureKind failure = HttpFailureKind::none;
    QByteArray method;
    QUrl url;                               // the request's address
    QHash<QByteArray, QByteArray> headers;  // answer headers, names in lower case
    bool ok() const { return error.isEmpty() && status >= 200 && status < 300; }
    // The answer header (name in any case), empty when absent.
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // Raises HttpRequestError unless ok(): without an answer a transport failure, else the status
    // and body.
    void raiseForFailure() const;
};

// The error of a failed request: what HttpError tells, plus the request's method and address, how it
// failed and the answer's "retry-after" header.
class HttpRequestError final : public HttpError {
public:
    HttpRequestError(const HttpResponse& r);

    HttpFailureKind failure() const { return _failure; }
    const QUrl& url() const { return _url; }
    const QByteArray& method() const { return _method; }
    const std::optional<QString>& retryAfter() const { return _retryAfter; }

private:
    HttpFailureKind _failure;
    QUrl _url;
    QByteArray _method;
    std::optional<QString> _retryAfter;
};

// Lets a caller give up a request it started; cancelling before the request leaves stops it there.
class HttpCancelHandle final {
public:
    void cancel();
    bool isCancelled() const { return _cancelled; }
    void attach(QNetworkReply* reply);

private:
    bool _cancelled = false;
    QPointer<QNetworkReply> _reply;
};

// Extra request headers, name to value.
using HttpHeaders = QMap<QString, QString>;

// Per-request options that the interceptor reads.
struct HttpRequestOptions {
    // The account session (AccountSession::sessionId) the request is meant for: it is not sent, and
    // fails as cancelled with "Account session changed", once another session (or none) is current.
    std::optional<uint64_t> requiredAuthSession;
    // The body must never be written to a log (the client logs no bodies at all).
    bool redactBody = false;
    std::shared_ptr<HttpCancelHandle> cancel;
    // The length a success answer's body must have, as something other than the answer announced it
    // (a download's size in the record that lists it): a body of any other length fails, and the
    // client's answer cap does not bound it (that length does).
    std::optional<qint64> expectedBodyBytes;
    // Where a success answer's body goes as it arrives, instead of the response's `body`; the answer cap
    // does not bound it. The device stays open and is neither closed nor rewound. Any other answer (a
    // redirect, an error status) is kept in `body` under the cap, as usual. A write the device refuses
    // ends the request as a failure.
    QIODevice* bodySink = nullptr;
};

// The shared HTTP client of the backend REST and cloud JSON-RPC requests: full URLs, standard
// certificate checks, and exactly one interceptor. Its limits, on the program's clock: 10 s to connect
// (until the request leaves on a made connection, for every method), then 15 s in which no byte moves
// either way; no limit on sending; the caller's own limit on the whole exchange. Requests go over
// HTTP/1.1. A HEAD request is sent as one whose answer has no body, whatever length its head gives.
//
// One redirect policy for every request: a redirect to the same origin (scheme, host and port) is
// followed with the request's headers; a redirect to another origin is refused when the request
// carries credentials (the account's token, a module's local token or any other credential header),
// and otherwise followed without any credentials. At most kMaxRedirects are followed.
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
    static constexpr const char* kSessionChanged = "Account session changed";
    static constexpr const char* kRedirectRefused = "Redirect to another address refused";
    static constexpr const char* kTooManyRedirects = "Too many redirects";
    // A body cut short of the length its own head announced.
    static constexpr const char* kAnswerCut = "Answer cut short";
    // A success body of another length than the caller's expectedBodyBytes.
    static constexpr const char* kWrongLength = "Answer length differs from the announced length";
    static constexpr int kMaxRedirects = 5;
    // What the network layer holds of a body that goes to the caller's device before the client takes
    // it, and the most the client takes of a body in a turn of the event loop (as it came, and as many
    // bytes as it unpacks to): a body of any size keeps the screen painting and memory bounded.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    static constexpr qint64 kPieceBytes = 256 * 1024;

    // Sends a request with an optional JSON body; `limitMs` bounds the whole exchange (0: none).
    // Bodies are never logged by the client, whatever the request carries.
    QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, QByteArray body = {}, int limitMs = 0,
                                   HttpHeaders headers = {}, HttpRequestOptions options = {});
    QCoro::Task<HttpResponse> sendJson(QByteArray method, QUrl url, Json body, int limitMs = 0,
                                       HttpHeaders headers = {}, HttpRequestOptions options = {});

    // Whether a finished reply holds a whole answer: it ended without an error, or with the one the
    // network layer gives a whole answer of status 400 or more, and its body (`bodyBytes` long, all
    // that was read of it) has the length the answer announced, when it announced one. A reply ended
    // by a limit, an abort or a lost connection does not, even when its head had arrived.
    static bool isWholeAnswer(const QNetworkReply& reply, qint64 bodyBytes);
    // The body length a finished reply announced in its "content-length", when its body must have
    // that many bytes: none for an answer to HEAD (which gives the length of a body it leaves out),
    // for statuses 1xx, 204 and 304, and for an answer without the header (or one whose header the
    // network layer dropped when it unpacked a compressed body).
    static std::optional<qint64> announcedBodyLength(const QNetworkReply& reply);
    // Whether a finished reply's body (`bodyBytes` long) falls short of, or passes, the length its head
    // announced.
    static bool isCutShort(const QNetworkReply& reply, qint64 bodyBytes);
    // Whether a finished reply's answer must carry a body: not one to HEAD, nor of status 1xx, 204 or
    // 304, nor one whose "content-length" is 0. A compressed body of such an answer that ends before its
    // stream's end, even before its first byte, was cut.
    static bool announcesABody(const QNetworkReply& reply);

    // Whether two addresses share scheme, host and port (a missing port counts as the scheme's own).
    static bool sameOrigin(const QUrl& a, const QUrl& b);

    // Whether a URL lies below the backend base URL: same scheme, host and port, and a path that
    // equals the base path or continues it after a "/". Only such requests carry the account's
    // authorization and may renew its token.
    static bool isBackendUrl(const QUrl& url, const QUrl& backendBase);

    QNetworkAccessManager& nam() { return *_nam; }
    // At shutdown every request in flight ends as cancelled, so its caller finishes while the services
    // it touches still exist; later requests fail at once.
    void onShutdown();
    HttpRequestInterceptor& interceptor() { return *_interceptor; }

private:
    // One request without following redirects. `withoutCredentials`: no credential leaves with it
    // (a redirect to another origin); `carriedCredentials` tells whether one did. A redirect answer
    // is returned before the interceptor sees an end, as the caller decides whether to follow it.
    QCoro::Task<HttpResponse> sendOnce(QByteArray method, QUrl url, QByteArray body, int limitMs,
                                       HttpHeaders headers, HttpRequestOptions options,
                                       bool withoutCredentials, bool& carriedCredentials);

    std::unique_ptr<QNetworkAccessManager> _nam;
    std::unique_ptr<HttpRequestInterceptor> _interceptor;
    std::function<QString()> _backendBase;
    bool _closing = false;
};
