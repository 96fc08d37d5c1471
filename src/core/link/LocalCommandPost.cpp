#include "link/LocalCommandPost.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "registry/Registry.h"
#include "account/DemoModeService.h"
#include "link/LocalAddress.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {
constexpr int kLimitMs = 2000;
}

QCoro::Task<std::optional<Json>> postLocalCommand(Json packet, QString address) {
    if (auto* demo = Registry::I().tryGet<DemoModeService>(); demo && demo->isDemo())
        co_return Json{{"success", true}, {"demo", true}};
    const auto url = localAddressUrl(QStringLiteral("http"), address, QStringLiteral("/api/rpc"));
    if (!url) {
        LogA::w(QStringLiteral("local failed: invalid address ") + address);
        co_return std::nullopt;
    }
    static QNetworkAccessManager* nam = [] {
        auto* m = new QNetworkAccessManager();
        m->setProxy(QNetworkProxy::NoProxy);  // module addresses are always local
        return m;
    }();
    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QPointer<QNetworkReply> reply = nam->post(request, json::dump(packet));
    auto timedOut = std::make_shared<bool>(false);
    QTimer::singleShot(kLimitMs, reply, [reply, timedOut] {
        *timedOut = true;
        if (reply) reply->abort();
    });
    co_await reply.data();
    reply->deleteLater();
    if (*timedOut) co_return Json::object();
    if (reply->error() != QNetworkReply::NoError) {
        LogA::w(QStringLiteral("local failed: ") + reply->errorString());
        co_return std::nullopt;
    }
    const Json body = json::parse(reply->readAll());
    if (!body.is_object()) {
        LogA::w(QStringLiteral("local failed: the reply is not a JSON object"));
        co_return std::nullopt;
    }
    co_return body;
}
