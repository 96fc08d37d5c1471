#include "link/LocalCommandPost.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "account/DemoModeService.h"
#include "link/LocalAddress.h"
#include "link/LocalAuthService.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/ClockTimer.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr int kLimitMs = 2000;

// Logs the failure and tells the user.
std::optional<Json> failed(const QString& reason) {
    LogA::w(QStringLiteral("local failed: ") + reason);
    AppNotice::error(QCoreApplication::translate("Utils", "Connection error"));
    return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<Json>> postLocalCommand(Json packet, QString address) {
    if (auto* demo = Registry::I().tryGet<DemoModeService>(); demo && demo->isDemo())
        co_return Json{{"success", true}, {"demo", true}};
    const auto url = localAddressUrl(QStringLiteral("http"), address, QStringLiteral("/api/rpc"));
    if (!url) co_return failed(QStringLiteral("invalid address ") + address.left(64));
    QMap<QString, QString> headers;
    if (auto* auth = Registry::I().tryGet<LocalAuthService>()) {
        QCoro::Task<QMap<QString, QString>> lookup = auth->headersForHost(address, QString());
        headers = co_await std::move(lookup);
    }
    static QNetworkAccessManager* nam = [] {
        auto* m = new QNetworkAccessManager();
        m->setProxy(QNetworkProxy::NoProxy);  // module addresses are always local
        return m;
    }();
    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A module answers its own address; a redirect would take the local token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toLatin1(), it.value().toUtf8());
    QPointer<QNetworkReply> reply = nam->post(request, json::dump(packet));
    auto timedOut = std::make_shared<bool>(false);
    ClockTimer::singleShot(std::chrono::milliseconds(kLimitMs), reply, [reply, timedOut] {
        *timedOut = true;
        if (reply) reply->abort();
    });
    // An answer beyond the peer limit is not gathered.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > json::kPeerMaxBytes && reply) reply->abort();
    });
    co_await reply.data();
    reply->deleteLater();
    if (*timedOut) co_return Json::object();
    if (reply->error() != QNetworkReply::NoError) co_return failed(reply->errorString());
    if (const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        status >= 300 && status < 400)
        co_return failed(QStringLiteral("redirect answer %1 not followed").arg(status));
    const Json body = json::parsePeer(reply->readAll(), QStringLiteral("the local reply of ") + address);
    if (!body.is_object()) co_return failed(QStringLiteral("the reply is not a JSON object"));
    co_return body;
}
