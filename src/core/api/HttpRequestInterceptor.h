#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <cstdint>

class QNetworkRequest;
struct HttpRequestOptions;
struct HttpResponse;

// What the interceptor remembers of one request while it is out: its number, when it left, whether it
// goes to the backend and the account session that was current when it left (0: nobody). It lives in
// the request's own frame, so it never outlives the request.
struct HttpRequestTicket {
    bool rejected = false;  // the session check refused the request; it is not sent
    int reqId = 0;
    int64_t startMs = 0;
    bool toBackend = false;
    uint64_t senderSession = 0;
    QByteArray method;
    QUrl url;
};

// The one interceptor of the shared HTTP client. On the way out it refuses a request meant for an
// account session that is no longer current, puts the signed-in account's bearer token on requests to
// the backend (and removes "Authorization" from every other request), numbers and logs the request.
// On the way back it adopts a renewed token ("newToken") only from the backend and only for the
// session that sent the request, and logs the answer or the failure. Bodies are never logged.
//
// The account comes from the registered AccountSession; without one nobody is signed in.
class HttpRequestInterceptor final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpRequestInterceptor)

public:
    HttpRequestInterceptor() = default;

    HttpRequestTicket onRequest(QNetworkRequest& request, const QByteArray& method, bool toBackend,
                                const HttpRequestOptions& options);
    // An answer with a status of 200 to 299.
    void onResponse(const HttpRequestTicket& ticket, const HttpResponse& response);
    // Every other end: an error status, a transport failure, a time-out or a cancellation.
    void onError(const HttpRequestTicket& ticket, const HttpResponse& response);

    // The value of "Authorization" for a stored token: empty for a blank token, the trimmed token
    // when it already begins with "bearer " in any case, else "Bearer " and the trimmed token.
    static QByteArray authorizationFor(const QString& token);

    static constexpr int kSlowAnswerMs = 500;

private:
    int _counter = 0;
};
