#include "account/AppUpdatePolicyService.h"

#include <QUuid>

#include "api/HttpClient.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "utils/Json.h"
#include "utils/LogA.h"

AppUpdatePolicyService::AppUpdatePolicyService(UpdateRequest request, PackageInfo info)
    : _request(std::move(request)), _info(std::move(info)) {}

QCoro::Task<void> AppUpdatePolicyService::initializeAndCheck() {
    auto* prefs = co_await PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault));
    const auto stored = prefs->read(QStringLiteral("app_update.installation_id"));
    if (stored && stored->is_string() && !stored->get<std::string>().empty()) {
        _installationId = json::toQString(stored->get<std::string>());
    } else {
        _installationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        prefs->write(QStringLiteral("app_update.installation_id"), json::toStd(_installationId));
    }
    _validUntil = Clock::now().addSecs(300);
    co_await check();
}

QCoro::Task<void> AppUpdatePolicyService::handleResumed() {
    if (_lastCheck.isValid() && _lastCheck.secsTo(Clock::now()) < kMinCheckSpacingSec &&
        _validUntil > Clock::now())
        co_return;
    co_await check();
}

QCoro::Task<void> AppUpdatePolicyService::check() {
    _lastCheck = Clock::now();
    Json body = Json::object();
    body["installationId"] = json::toStd(_installationId);
    body["platform"] = "windows";
    body["appId"] = json::toStd(_info.packageName);
    body["version"] = json::toStd(_info.version);
    body["build"] = json::toStd(_info.buildNumber);
    bool ok = false;
    try {
        const HttpResponse r = co_await _request(body, kRequestLimitMs);
        const Json j = json::parsePeer(r.body, QStringLiteral("the backend's update policy"));
        ok = r.ok() && j.is_object() && j.contains("mode");
        if (ok) {
            const std::string m = j.value("mode", std::string("none"));
            _mode = m == "recommended"  ? AppUpdateMode::recommended
                    : m == "persistent" ? AppUpdateMode::persistent
                    : m == "required"   ? AppUpdateMode::required
                                        : AppUpdateMode::none;
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("App update policy check failed open"), QString::fromUtf8(e.what()));
        co_return;
    }
    if (!ok) {
        LogA::w(QStringLiteral("App update policy check failed open"));
        if (_validUntil <= Clock::now()) _mode = AppUpdateMode::none;
    }
    Q_EMIT decisionChanged();
}
