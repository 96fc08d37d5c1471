#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <optional>

#include "models/UserModel.h"

class QNetworkRequest;
class QNetworkReply;

// The one interceptor of the shared HTTP client: adds the current user (of the registered
// AccountSession)'s authorization to each
// request and remembers for whom it was sent, so a renewed token ("newToken") is taken only for
// that same user.
class HttpRequestInterceptor final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpRequestInterceptor)

public:
    HttpRequestInterceptor() = default;

    void onRequest(QNetworkRequest& request, bool toBackend) const;
    void onSent(QNetworkReply* reply, bool toBackend);
    void onResponse(QNetworkReply* reply);

private:
    QHash<QNetworkReply*, std::optional<UserModel>> _senders;
};
