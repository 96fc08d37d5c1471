#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

#include "shell/PackageInfo.h"
#include "utils/JsonFwd.h"

struct HttpResponse;

enum class AppUpdateMode { none, recommended, persistent, required };

// Asks the backend whether this installation should be updated and holds the answer. The check is
// short and fails open: without a valid answer, no update is asked of the user.
class AppUpdatePolicyService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppUpdatePolicyService)

public:
    using UpdateRequest = std::function<QCoro::Task<HttpResponse>(const Json& body, int limitMs)>;

    AppUpdatePolicyService(UpdateRequest request, PackageInfo info);

    QCoro::Task<void> initializeAndCheck();
    QCoro::Task<void> handleResumed();

    AppUpdateMode mode() const { return _mode; }
    const QString& installationId() const { return _installationId; }

    static constexpr int kRequestLimitMs = 4000;
    static constexpr int kMinCheckSpacingSec = 900;

Q_SIGNALS:
    void decisionChanged();

private:
    QCoro::Task<void> check();

    UpdateRequest _request;
    PackageInfo _info;
    QString _installationId;
    AppUpdateMode _mode = AppUpdateMode::none;
    QDateTime _validUntil;
    QDateTime _lastCheck;
};
