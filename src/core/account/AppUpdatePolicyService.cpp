/*
 * Decides whether the user is asked to update, from a policy answer fetched through the injected
 * request and kept in _decision. initialize must finish first: it opens the default preferences,
 * which the prefs() lookups need, then loads or makes the installation id and restores a cached
 * decision. Each check builds a request body, parses the answer through tryParse, applies it, and
 * caches only required decisions. A failed check fails open: a still valid decision is kept,
 * otherwise none with reason "policy_unavailable" takes its place. The show* methods read
 * _decision together with the user's continue and dismissal records, and every change emits
 * decisionChanged.
 */
#include "account/AppUpdatePolicyService.h"

#include <QCoroSignal>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "api/BackendAddress.h"
#include "l10n/ThemeController.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "records/UtcTime.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

const QString kInstallationKey = QStringLiteral("app_update.installation_id");
const QString kCachedKey = QStringLiteral("app_update.cached_decision");
const QString kDismissalKey = QStringLiteral("app_update.recommended_dismissal");
const char* kEnvironment = "production";
const char* kChannel = "default";

// With kEnvironment set to "production", this sends "prod"; only "dev" is sent as itself.
QString environmentSent() { return QLatin1String(kEnvironment) == QLatin1String("dev") ? "dev" : "prod"; }
QString channel() {
    const QString c = QString::fromLatin1(kChannel).trimmed();
    return c.isEmpty() ? QStringLiteral("default") : c;
}

PrefContainer* prefs() { return PrefContainer::opened(QString::fromLatin1(PrefContainer::kDefault)); }

// Null gives an empty text, a string its text, and anything else its compact JSON form, so the
// number 3 gives "3".
QString textOf(const Json& v) {
    if (v.is_null()) return {};
    return v.is_string() ? json::toQString(v.get<std::string>()) : json::toQString(json::dumpStrict(v));
}

// An integer given as a number without a fraction or as a text holding one.
std::optional<int64_t> integerOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // 12.0 gives 12, while 12.5 or any value beyond 9.0e15 in magnitude is refused. A text
        // such as " 7 " is trimmed and gives 7.
        if (d != std::trunc(d) || std::abs(d) > 9.0e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (it->is_string()) {
        bool ok = false;
        const qlonglong n = json::toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

std::optional<int64_t> positiveOrZero(const Json& map, const char* key) {
    const auto n = integerOf(map, key);
    // Negative values count as absent; positive() below also refuses 0.
    return n && *n >= 0 ? n : std::nullopt;
}

std::optional<int64_t> positive(const Json& map, const char* key) {
    const auto n = integerOf(map, key);
    return n && *n >= 1 ? n : std::nullopt;
}

std::optional<QDateTime> dateOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    // The text is parsed as ISO, and the time is returned as local time; isoOrNull converts back
    // through the same utctime helpers.
    const auto t = utctime::parseIso(textOf(*it));
    if (!t) return std::nullopt;
    return utctime::toQDateTime(*t).toLocalTime();
}

Json isoOrNull(const std::optional<QDateTime>& t) {
    return t ? Json(json::toStd(utctime::toIso(utctime::fromQDateTime(*t)))) : Json();
}

const char* modeName(AppUpdateMode m) {
    switch (m) {
        case AppUpdateMode::recommended:
            return "recommended";
        case AppUpdateMode::persistent:
            return "persistent";
        case AppUpdateMode::required:
            return "required";
        case AppUpdateMode::none:
            break;
    }
    // none, and any value outside the four cases, is written as "none", which tryParse reads back
    // as none.
    return "none";
}

}  // namespace

AppUpdateDecision AppUpdateDecision::none(const QDateTime& now, const QString& reason) {
    AppUpdateDecision d;
    d.reason = reason;
    d.checkedAt = now;
    d.validUntil = now.addSecs(AppUpdatePolicyService::kFallbackValiditySec);
    return d;
}

// The mode must be one of the four names and policyRevision, checkedAt and validUntil must all
// parse, or the whole answer is refused.
std::optional<AppUpdateDecision> AppUpdateDecision::tryParse(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    AppUpdateDecision d;
    const QString mode = map.contains("mode") ? textOf(map["mode"]) : QString();
    if (mode == QLatin1String("none"))
        d.mode = AppUpdateMode::none;
    else if (mode == QLatin1String("recommended"))
        d.mode = AppUpdateMode::recommended;
    else if (mode == QLatin1String("persistent"))
        d.mode = AppUpdateMode::persistent;
    else if (mode == QLatin1String("required"))
        d.mode = AppUpdateMode::required;
    else
        return std::nullopt;
    const auto revision = positiveOrZero(map, "policyRevision");
    const auto checked = dateOf(map, "checkedAt");
    const auto valid = dateOf(map, "validUntil");
    if (!revision || !checked || !valid) return std::nullopt;
    d.policyRevision = *revision;
    d.checkedAt = *checked;
    d.validUntil = *valid;
    d.latestBuild = positive(map, "latestBuild");
    // A link that fails strict parsing is dropped here; for any mode but none, the check below
    // then refuses the decision.
    if (map.contains("updateUrl") && !map["updateUrl"].is_null()) {
        const QUrl url(textOf(map["updateUrl"]), QUrl::StrictMode);
        if (url.isValid()) d.updateUrl = url;
    }
    if (map.contains("message") && map["message"].is_object()) {
        const Json& m = map["message"];
        d.message = AppUpdateMessage{m.contains("title") ? textOf(m["title"]).trimmed() : QString(),
                                     m.contains("body") ? textOf(m["body"]).trimmed() : QString()};
    }
    if (d.mode != AppUpdateMode::none) {
        // The update link is shown to the user to open: https only (http to a loopback host for tests).
        if (!d.latestBuild || !d.updateUrl || !isSecureOrLoopback(*d.updateUrl) || !d.message ||
            d.message->title.isEmpty() || d.message->body.isEmpty())
            return std::nullopt;
    } else {
        // A none decision never carries a link or message, even when the answer sent them.
        d.updateUrl.reset();
        d.message.reset();
    }
    d.reason = map.contains("reason") && !map["reason"].is_null() ? textOf(map["reason"])
                                                                  : QStringLiteral("unknown");
    const QString latest = map.contains("latestVersion") ? textOf(map["latestVersion"]).trimmed() : QString();
    // An empty or blank latestVersion stays absent.
    if (!latest.isEmpty()) d.latestVersion = latest;
    d.remindAfterHours = positive(map, "remindAfterHours");
    d.enforcementStartsAt = dateOf(map, "enforcementStartsAt");
    return d;
}

// Absent optionals are written as null, which tryParse takes as absent, so a decision survives the
// round trip through the cache.
Json AppUpdateDecision::toJson() const {
    Json j = Json::object();
    j["mode"] = modeName(mode);
    j["reason"] = json::toStd(reason);
    j["policyRevision"] = policyRevision;
    j["latestVersion"] = latestVersion ? Json(json::toStd(*latestVersion)) : Json();
    j["latestBuild"] = latestBuild ? Json(*latestBuild) : Json();
    j["updateUrl"] = updateUrl ? Json(json::toStd(updateUrl->toString())) : Json();
    j["message"] =
        message ? Json{{"title", json::toStd(message->title)}, {"body", json::toStd(message->body)}} : Json();
    j["remindAfterHours"] = remindAfterHours ? Json(*remindAfterHours) : Json();
    j["checkedAt"] = isoOrNull(checkedAt);
    j["validUntil"] = isoOrNull(validUntil);
    j["enforcementStartsAt"] = isoOrNull(enforcementStartsAt);
    return j;
}

AppUpdatePolicyService::AppUpdatePolicyService(UpdateRequest request, PackageInfo info)
    : _request(std::move(request)),
      _info(std::move(info)),
      _decision(AppUpdateDecision::none(Clock::now())) {}

AppUpdatePolicyService::~AppUpdatePolicyService() = default;

QString AppUpdatePolicyService::cacheScope() const {
    // For example, package "Com.App ", build "42", environment "prod" and channel "default" give
    // "com.app::42::windows::prod::default". A cached decision from another build, package or
    // channel then no longer matches.
    return QStringList{_info.packageName.trimmed().toLower(), _info.buildNumber.trimmed(),
                       QStringLiteral("windows"), environmentSent(), channel().toLower()}
        .join(QStringLiteral("::"));
}

void AppUpdatePolicyService::_loadOrCreateInstallationId() {
    // Stored ids of 20 to 80 letters, digits, "_" or "-" are kept; anything else is replaced.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{20,80}$"));
    PrefContainer* box = prefs();
    const auto stored = box ? box->read(kInstallationKey) : std::nullopt;
    const QString id = stored ? textOf(*stored).trimmed() : QString();
    if (valid.match(id).hasMatch()) {
        _installationId = id;
        return;
    }
    quint32 words[5];
    QRandomGenerator::system()->fillRange(words);
    // Eighteen random bytes give 24 URL-safe Base64 characters with no padding, so with "install_"
    // the id is 32 characters and passes the pattern above. Without a preferences container, the
    // id is not stored and a new one is made on each start.
    const QByteArray bytes = QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).left(18);
    _installationId =
        QStringLiteral("install_") +
        QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (box) box->write(kInstallationKey, json::toStd(_installationId));
}

void AppUpdatePolicyService::_loadCachedDecision() {
    PrefContainer* box = prefs();
    if (!box) return;
    const auto stored = box->read(kCachedKey);
    if (!stored) return;
    if (stored->is_object() && stored->contains("scope") && textOf((*stored)["scope"]) == cacheScope() &&
        stored->contains("decision")) {
        const auto parsed = AppUpdateDecision::tryParse((*stored)["decision"]);
        // Only a required decision that is still valid is restored, so a start cannot skip a
        // required update while offline. A cache that is of another mode, expired, of another
        // scope or malformed is deleted.
        if (parsed && parsed->mode == AppUpdateMode::required && parsed->isValidAt(Clock::now())) {
            _decision = *parsed;
            Q_EMIT decisionChanged();
            return;
        }
    }
    box->remove(kCachedKey);
}

QCoro::Task<void> AppUpdatePolicyService::initializeAndCheck() {
    QCoro::Task<void> loading = initialize();
    co_await std::move(loading);
    QCoro::Task<void> checking = refresh(true);
    co_await std::move(checking);
}

QCoro::Task<void> AppUpdatePolicyService::initialize() {
    QCoro::Task<PrefContainer*> opening = PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault));
    co_await std::move(opening);
    _loadOrCreateInstallationId();
    _loadCachedDecision();
}

QCoro::Task<void> AppUpdatePolicyService::refresh(bool force) {
    if (_checking) {
        // A call made during a check waits for that check to end instead of starting a second one.
        co_await qCoro(this, &AppUpdatePolicyService::checkFinished);
        co_return;
    }
    const QDateTime now = Clock::now();
    // An unforced call is skipped while the last check is under kMinCheckSpacingSec old and the
    // decision is still valid.
    if (!force && _lastCheck && _lastCheck->secsTo(now) < kMinCheckSpacingSec && _decision.isValidAt(now))
        co_return;
    _checking = true;
    QCoro::Task<void> checking = _performRefresh();
    co_await std::move(checking);
    _checking = false;
    Q_EMIT checkFinished();
}

QCoro::Task<void> AppUpdatePolicyService::handleResumed() {
    if (_decision.mode == AppUpdateMode::persistent) {
        _continuedRevision.reset();
        Q_EMIT decisionChanged();
    }
    QCoro::Task<void> checking = refresh(false);
    co_await std::move(checking);
}

void AppUpdatePolicyService::_applyDecision(AppUpdateDecision decision) {
    // A new revision or mode clears the user's "continue", so a persistent prompt comes back for
    // the new policy.
    if (decision.policyRevision != _decision.policyRevision || decision.mode != _decision.mode)
        _continuedRevision.reset();
    _decision = std::move(decision);
    Q_EMIT decisionChanged();
}

QCoro::Task<void> AppUpdatePolicyService::_performRefresh() {
    const QDateTime now = Clock::now();
    // The time is set before the request, so a failed check also counts toward the spacing in
    // refresh.
    _lastCheck = now;
    bool failed = false;
    try {
        const auto* theme = Registry::I().tryGet<ThemeController>();
        bool buildOk = false;
        const qlonglong build = _info.buildNumber.trimmed().toLongLong(&buildOk);
        const Json body{
            {"installationId", json::toStd(_installationId)},
            {"appId", json::toStd(_info.packageName)},
            {"platform", "windows"},
            {"environment", json::toStd(environmentSent())},
            {"channel", json::toStd(channel())},
            {"version", json::toStd(_info.version)},
            {"build", buildOk ? Json(build) : Json()},
            {"locale", json::toStd(theme && theme->language() ? *theme->language() : QStringLiteral("en"))},
            {"capabilities", Json::array({"app-update-policy-v1", "app-update-canonical-build-v1"})}};
        if (!_request) throw StateError("No update check");
        QCoro::Task<Json> asking = _request(body, kRequestLimitMs);
        const Json answer = co_await std::move(asking);
        const auto decision = AppUpdateDecision::tryParse(answer);
        if (!decision) throw FormatError("Invalid app update policy response");
        // An answer already expired at the check's start is treated as a failure, like a malformed
        // one.
        if (!decision->isValidAt(now)) throw FormatError("Expired app update policy response");
        _applyDecision(*decision);
        if (PrefContainer* box = prefs()) {
            if (decision->mode == AppUpdateMode::required) {
                box->write(kCachedKey,
                           Json{{"scope", json::toStd(cacheScope())}, {"decision", decision->toJson()}});
            } else {
                box->remove(kCachedKey);
            }
        }
    } catch (...) {
        failed = true;
        LogA::w(QStringLiteral("App update policy check failed open"),
                describeError(std::current_exception()));
    }
    if (!failed) co_return;
    // On failure, a valid decision from an earlier check is kept. A decision whose reason is
    // "not_checked", or one that has expired, gives way to none.
    if (_decision.reason != QLatin1String("not_checked") && _decision.isValidAt(now)) co_return;
    _applyDecision(AppUpdateDecision::none(now, QStringLiteral("policy_unavailable")));
    if (PrefContainer* box = prefs()) box->remove(kCachedKey);
}

bool AppUpdatePolicyService::showRequired() const { return _decision.mode == AppUpdateMode::required; }

bool AppUpdatePolicyService::showPersistent() const {
    // The persistent prompt hides only for the revision the user continued past; handleResumed
    // clears that, so it shows again after each resume.
    return _decision.mode == AppUpdateMode::persistent && _continuedRevision != _decision.policyRevision;
}

bool AppUpdatePolicyService::showRecommended() const {
    if (_decision.mode != AppUpdateMode::recommended) return false;
    PrefContainer* box = prefs();
    const auto stored = box ? box->read(kDismissalKey) : std::nullopt;
    // With no dismissal, or a malformed one, the prompt shows.
    if (!stored || !stored->is_object()) return true;
    const auto revision = positiveOrZero(*stored, "revision");
    const auto until = dateOf(*stored, "until");
    if (!revision || *revision != _decision.policyRevision || !until) return true;
    // A dismissal hides the prompt only for the same revision and only until its time passes.
    return !(*until > Clock::now());
}

void AppUpdatePolicyService::continuePersistent() {
    if (_decision.mode != AppUpdateMode::persistent) return;
    _continuedRevision = _decision.policyRevision;
    Q_EMIT decisionChanged();
}

void AppUpdatePolicyService::dismissRecommended() {
    if (_decision.mode != AppUpdateMode::recommended) return;
    // The reminder time is remindAfterHours from now, or kDefaultRemindHours when the policy gives
    // none; for example, 24 hours sets "until" 86400 seconds ahead.
    const int64_t hours = _decision.remindAfterHours.value_or(kDefaultRemindHours);
    if (PrefContainer* box = prefs())
        box->write(kDismissalKey, Json{{"revision", _decision.policyRevision},
                                       {"until", isoOrNull(Clock::now().addSecs(hours * 3600))}});
    Q_EMIT decisionChanged();
}
