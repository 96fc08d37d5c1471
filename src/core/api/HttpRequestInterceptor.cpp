#include "api/HttpRequestInterceptor.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include "api/AccountSession.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

namespace {
const std::optional<UserModel>* currentUser() {
    auto* auth = Registry::I().tryGet<AccountSession>();
    return auth ? &auth->currentUser() : nullptr;
}
}  // namespace

void HttpRequestInterceptor::onRequest(QNetworkRequest& request, bool toBackend) const {
    if (!toBackend) return;  // the account's token goes only to the backend
    const auto* user = currentUser();
    if (!user || !*user) return;
    const QString token = (*user)->trimmedToken();
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
}

void HttpRequestInterceptor::onSent(QNetworkReply* reply, bool toBackend) {
    if (!toBackend || !reply) return;
    const auto* user = currentUser();
    _senders.insert(reply, user ? *user : std::nullopt);
    connect(reply, &QObject::destroyed, this, [this, reply] { _senders.remove(reply); });
}

void HttpRequestInterceptor::onResponse(QNetworkReply* reply) {
    auto it = _senders.find(reply);
    if (it == _senders.end()) return;
    const std::optional<UserModel> sender = it.value();
    _senders.erase(it);
    const QByteArray renewed = reply->rawHeader("newToken").trimmed();
    if (renewed.isEmpty() || !sender) return;
    auto* auth = Registry::I().tryGet<AccountSession>();
    if (!auth || auth->currentUser() != sender) return;  // only for the very user it was sent for
    UserModel u = *sender;
    u.token = QString::fromUtf8(renewed);
    auth->setCurrentUser(u);
    LogA::i(QStringLiteral("[HTTP] session token renewed"));
}
