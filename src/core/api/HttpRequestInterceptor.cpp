/*
 * Sets the "Authorization" header on outgoing requests, adopts renewed tokens from answers and
 * writes one log line per request and one per outcome. onRequest fills a ticket with the method,
 * URL, backend flag and the account session current at send time. The caller hands that ticket
 * back to onResponse or onError, so the renewal check and the timing use what was true when the
 * request left. The account session is looked up in the registry at each call, and a null result
 * counts as nobody signed in.
 */
#include "api/HttpRequestInterceptor.h"

#include <QNetworkRequest>

#include "api/AccountSession.h"
#include "api/HttpClient.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

namespace {

// Looked up afresh at every call and never cached, so a session registered or removed between
// requests is seen by the next one.
AccountSession* account() { return Registry::I().tryGet<AccountSession>(); }

// The address as the log shows it: no user info, query or fragment (queries may carry tokens).
QString logAddress(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace

QByteArray HttpRequestInterceptor::authorizationFor(const QString& token) {
    const QString t = token.trimmed();
    if (t.isEmpty()) return {};
    // The prefix check ignores case and runs on the trimmed text: " bearer abc " gives "bearer
    // abc" unchanged, while "abc" gives "Bearer abc".
    if (t.toLower().startsWith(QLatin1String("bearer "))) return t.toUtf8();
    return "Bearer " + t.toUtf8();
}

HttpRequestTicket HttpRequestInterceptor::onRequest(QNetworkRequest& request, const QByteArray& method,
                                                    bool toBackend, const HttpRequestOptions& options) {
    HttpRequestTicket ticket;
    ticket.method = method;
    ticket.url = request.url();
    ticket.toBackend = toBackend;
    AccountSession* auth = account();
    const uint64_t current = auth ? auth->sessionId() : 0;
    // A request pinned to a session is refused when nobody is signed in or another session has
    // begun. For example, required 7 with current 8 is rejected. It then gets no header, no number
    // and no log line.
    if (options.requiredAuthSession && (current == 0 || *options.requiredAuthSession != current)) {
        ticket.rejected = true;
        return ticket;
    }
    ticket.senderSession = current;
    const QByteArray authorization = auth && auth->currentUser()
                                         ? authorizationFor(auth->currentUser()->token.value_or(QString()))
                                         : QByteArray();
    if (toBackend && !authorization.isEmpty()) {
        request.setRawHeader("Authorization", authorization);
    } else {
        // A signed-out client sends no stale header, and no other host sees the account's token.
        request.setRawHeader("Authorization", QByteArray());
    }
    // Only requests that passed the session check are numbered. The count is per interceptor and
    // starts at 1.
    ticket.reqId = ++_counter;
    ticket.startMs = Clock::nowMs();
    // The outgoing line shows only the path, so host, query and user info never reach the log
    // here.
    LogA::d(QStringLiteral("[HTTP] %1:%2 %3")
                .arg(ticket.reqId)
                .arg(QString::fromLatin1(method), request.url().path()));
    return ticket;
}

void HttpRequestInterceptor::onResponse(const HttpRequestTicket& ticket, const HttpResponse& response) {
    // The renewal is taken only under the condition below: a backend request, a non-blank value
    // and a sender session that is nonzero and still current. A late answer from a signed-out
    // session cannot overwrite the new account's token.
    const QByteArray renewed = response.header("newToken");
    AccountSession* auth = account();
    // A blank value would end the session; it is not a renewal.
    if (ticket.toBackend && !renewed.trimmed().isEmpty() && ticket.senderSession != 0 && auth &&
        auth->sessionId() == ticket.senderSession) {
        auth->updateToken(QString::fromUtf8(renewed));
        LogA::i(QStringLiteral("[HTTP] updating auth token"));
    }
    // The duration is measured from the ticket's start time. Exactly 500 ms is already logged at
    // info level, because the check is strictly below kSlowAnswerMs.
    const int64_t duration = Clock::nowMs() - ticket.startMs;
    const QString line = QStringLiteral("[HTTP] %1:[%2] %3 %4 - %5ms")
                             .arg(ticket.reqId)
                             .arg(response.status)
                             .arg(QString::fromLatin1(ticket.method), logAddress(ticket.url))
                             .arg(duration);
    if (duration < kSlowAnswerMs) {
        LogA::d(line);
    } else {
        LogA::i(line);
    }
}

void HttpRequestInterceptor::onError(const HttpRequestTicket& ticket, const HttpResponse& response) {
    // A status of 0 means no HTTP answer arrived, so the transport's error text is logged in its
    // place.
    const QString what = response.status != 0 ? QString::number(response.status) : response.error;
    LogA::e(QStringLiteral("[HTTP] %1 %2 %3")
                .arg(what, QString::fromLatin1(ticket.method), logAddress(ticket.url)));
}
