#include "link/LocalCommandPost.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <vector>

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

// Logs a post that the closing of its network ended; the user is told nothing, as the program ends.
std::optional<Json> closed(const QString& address) {
    LogA::w(QStringLiteral("local post to ") + address.left(64) +
            QStringLiteral(" ended: the program is closing"));
    return std::nullopt;
}

}  // namespace

LocalCommandNetwork::LocalCommandNetwork() = default;

LocalCommandNetwork::~LocalCommandNetwork() {
    close();
    // Deleting the manager quits its thread and waits for it.
    _manager.reset();
}

QNetworkAccessManager* LocalCommandNetwork::manager() {
    if (_closed) return nullptr;
    if (!_manager) {
        _manager = std::make_unique<QNetworkAccessManager>();
        _manager->setProxy(QNetworkProxy::NoProxy);  // module addresses are always local
    }
    return _manager.get();
}

void LocalCommandNetwork::close() {
    _closed = true;
    if (!_manager) return;
    // A caller that resumes may delete other replies; each is held by a guarded pointer first.
    std::vector<QPointer<QNetworkReply>> running;
    for (QNetworkReply* reply : _manager->findChildren<QNetworkReply*>()) running.emplace_back(reply);
    for (const QPointer<QNetworkReply>& reply : running) {
        if (reply && reply->isRunning()) reply->abort();
        // A reply announces its end through a queued call; it is delivered here, while the post's
        // caller and what it touches still exist.
        if (reply) QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
}

QCoro::Task<std::optional<Json>> postLocalCommand(QPointer<LocalCommandNetwork> network, Json packet,
                                                  QString address) {
    if (auto* demo = Registry::I().tryGet<DemoModeService>(); demo && demo->isDemo())
        co_return Json{{"success", true}, {"demo", true}};
    const auto url = localAddressUrl(QStringLiteral("http"), address, QStringLiteral("/api/rpc"));
    if (!url) co_return failed(QStringLiteral("invalid address ") + address.left(64));
    QMap<QString, QString> headers;
    if (auto* auth = Registry::I().tryGet<LocalAuthService>()) {
        QCoro::Task<QMap<QString, QString>> lookup = auth->headersForHost(address, QString());
        headers = co_await std::move(lookup);
    }
    QNetworkAccessManager* nam = network ? network->manager() : nullptr;
    if (!nam) co_return closed(address);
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
    if (!reply) co_return closed(address);
    reply->deleteLater();
    if (*timedOut) co_return Json::object();
    if (!network || network->closed()) co_return closed(address);
    if (reply->error() != QNetworkReply::NoError) co_return failed(reply->errorString());
    if (const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        status >= 300 && status < 400)
        co_return failed(QStringLiteral("redirect answer %1 not followed").arg(status));
    const Json body = json::parsePeer(reply->readAll(), QStringLiteral("the local reply of ") + address);
    if (!body.is_object()) co_return failed(QStringLiteral("the reply is not a JSON object"));
    co_return body;
}
