#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "shell/PackageInfo.h"
#include "utils/JsonFwd.h"

enum class AppUpdateMode { none, recommended, persistent, required };

struct AppUpdateMessage {
    QString title;
    QString body;
};

// The backend's answer on whether this installation should be updated.
struct AppUpdateDecision {
    AppUpdateMode mode = AppUpdateMode::none;
    QString reason = QStringLiteral("not_checked");
    int64_t policyRevision = 0;
    std::optional<QString> latestVersion;
    std::optional<int64_t> latestBuild;
    std::optional<QUrl> updateUrl;
    std::optional<AppUpdateMessage> message;
    std::optional<int64_t> remindAfterHours;
    QDateTime checkedAt;
    QDateTime validUntil;
    std::optional<QDateTime> enforcementStartsAt;

    bool isValidAt(const QDateTime& t) const { return validUntil > t; }
    // The local decision: nothing to show, valid for 300 s from `now`.
    static AppUpdateDecision none(const QDateTime& now,
                                  const QString& reason = QStringLiteral("not_checked"));
    // A decision of the backend's answer, or none when the answer breaks a rule.
    static std::optional<AppUpdateDecision> tryParse(const Json& map);
    Json toJson() const;
};

// Asks the backend whether this installation should be updated and holds the answer. The check is
// short (4 s) and fails open: without a valid answer an earlier valid backend decision stays, else
// nothing is asked of the user. A required decision is cached for this very build, so it holds across
// restarts without network until it expires.
class AppUpdatePolicyService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppUpdatePolicyService)

public:
    // Sends the check's request object and returns the backend's answer object.
    using UpdateRequest = std::function<QCoro::Task<Json>(Json body, int limitMs)>;

    AppUpdatePolicyService(UpdateRequest request, PackageInfo info);
    ~AppUpdatePolicyService() override;

    QCoro::Task<void> initializeAndCheck();
    // The local half of initializeAndCheck: the installation id and the cached decision, no request.
    QCoro::Task<void> initialize();
    // One check at a time; unforced checks are skipped within 900 s of the last while the decision holds.
    QCoro::Task<void> refresh(bool force = false);
    QCoro::Task<void> handleResumed();

    const AppUpdateDecision& decision() const { return _decision; }
    AppUpdateMode mode() const { return _decision.mode; }
    bool showRequired() const;
    bool showPersistent() const;
    bool showRecommended() const;
    void continuePersistent();
    void dismissRecommended();
    const QString& installationId() const { return _installationId; }
    QString cacheScope() const;

    static constexpr int kRequestLimitMs = 4000;
    static constexpr int kMinCheckSpacingSec = 900;
    static constexpr int kFallbackValiditySec = 300;
    static constexpr int kDefaultRemindHours = 72;

Q_SIGNALS:
    // The decision changed or is announced again.
    void decisionChanged();
    // The running check ended (callers that found it running wait for this).
    void checkFinished();

private:
    QCoro::Task<void> _performRefresh();
    void _applyDecision(AppUpdateDecision decision);
    void _loadOrCreateInstallationId();
    void _loadCachedDecision();

    UpdateRequest _request;
    PackageInfo _info;
    QString _installationId;
    AppUpdateDecision _decision;
    std::optional<int64_t> _continuedRevision;
    std::optional<QDateTime> _lastCheck;
    bool _checking = false;
};
