/*
 * Implements the backend client: each endpoint method builds its JSON body and passes it to _call,
 * which sends it through the shared HTTP client, raises on a failed response and parses the reply.
 * The endpoint then checks the reply's shape with the helpers in the anonymous namespace and
 * returns only the part its caller needs. A wrong shape raises FormatError or std::runtime_error
 * instead of yielding an empty value. Nothing is kept between calls except the HTTP client
 * reference.
 */
#include "account/BackendService.h"

#include "api/BackendAddress.h"
#include "api/HttpClient.h"
#include "shell/StorageService.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"

#ifndef TAVIK_SMS_PASS
#error "TAVIK_SMS_PASS is set by the build"
#endif

namespace {

// Points into `map`, so the result is valid only while that reply lives; a non-object map, an
// absent key or a non-object value all give null.
const Json* objectAt(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? &*it : nullptr;
}

// The reply's "settings" object. A reply without one is an error, never an empty set: taken as empty
// it would wipe the account's locations on every device.
UserLocationsSettingsResponse locationSettingsOf(const Json& reply) {
    const Json* settings = objectAt(reply, "settings");
    if (!settings) throw FormatError("Invalid location settings response");
    return UserLocationsSettingsResponse{*settings};
}

// A missing "settings", a missing key or a non-boolean value leave marketingEnabled at its default
// true, unlike location settings, which raise instead.
NotificationPreferencesResponse notificationPreferencesOf(const Json& reply) {
    NotificationPreferencesResponse out;
    if (const Json* settings = objectAt(reply, "settings")) {
        const auto it = settings->find("marketingEnabled");
        if (it != settings->end() && it->is_boolean()) out.marketingEnabled = it->get<bool>();
    }
    return out;
}

// Returns a copy of the "user" object; a reply without one raises rather than giving an empty
// profile.
Json profileUserOf(const Json& reply) {
    const Json* user = objectAt(reply, "user");
    if (!user) throw std::runtime_error("Invalid profile response");
    return *user;
}

// Null gives an empty string, a JSON string its text, and any other value its serialized form, so
// a numeric 123 becomes "123".
QString textOf(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return json::toQString(v.get<std::string>());
    return json::toQString(json::dumpStrict(v));
}

}  // namespace

QString BackendService::smsPass() { return QStringLiteral(TAVIK_SMS_PASS); }

QCoro::Task<Json> BackendService::_call(QByteArray method, QString path, std::optional<Json> body,
                                        int limitMs, bool redactBody, bool withPass) {
    // The base address is read again on each call, so a change to it applies to the next request.
    const QUrl url = backendEndpoint(get_server_url(), path);
    HttpHeaders headers;
    if (withPass) headers.insert(QStringLiteral("pass"), smsPass());
    HttpRequestOptions options;
    options.redactBody = redactBody;
    // No body sends an empty byte array, which is what every GET here does.
    const QByteArray bytes = body ? json::dump(*body) : QByteArray();
    QCoro::Task<HttpResponse> sending = _http.send(method, url, bytes, limitMs, std::move(headers), options);
    const HttpResponse r = co_await std::move(sending);
    // A failed response raises here, before any parsing is tried.
    r.raiseForFailure();
    // A blank or whitespace-only body becomes a null Json instead of a parse error; the shape
    // helpers then see a non-object and either raise or fall back to defaults.
    if (r.body.trimmed().isEmpty()) co_return Json();
    co_return json::parsePeer(r.body, QStringLiteral("the backend's reply to ") + path);
}

QCoro::Task<Json> BackendService::req_sms_code(QString phone, QString signature) {
    // Logs only whether a signature was given, never the phone or the signature itself.
    LogA::d(QStringLiteral("req sms code for signature set=") +
            (signature.isEmpty() ? QStringLiteral("false") : QStringLiteral("true")));
    const Json body{{"phone", json::toStd(phone)}, {"signature", json::toStd(signature)}};
    try {
        // The only request here that sends the pass header; its body is redacted from logs.
        QCoro::Task<Json> call = _call("POST", QStringLiteral("/auth/req_sms_code"), body, 0, true, true);
        Json reply = co_await std::move(call);
        co_return reply;
    } catch (const HttpRequestError& e) {
        // Maps the failure to a type name for the log: a timeout, a transport error, a response
        // with an error status, else a client-side error. The exception is then rethrown
        // unchanged.
        const char* kind = e.failure() == HttpFailureKind::timeout     ? "TimeoutException"
                           : e.failure() == HttpFailureKind::transport ? "SocketException"
                           : e.hasResponse()                           ? "HttpResponseError"
                                                                       : "HttpClientException";
        LogA::w(QStringLiteral("req sms code error runtimeType=") + QString::fromLatin1(kind));
        throw;
    }
}

QCoro::Task<SmsLoginResult> BackendService::login_with_sms(QString phone, int code) {
    const Json body{
        {"phone", json::toStd(phone)}, {"code", code}, {"deviceId", json::toStd(Utils::deviceId())}};
    QCoro::Task<Json> call = _call("POST", QStringLiteral("/auth/login_with_sms"), body, 0, true);
    const Json reply = co_await std::move(call);
    const Json* data = objectAt(reply, "data");
    if (!data) throw std::runtime_error("Invalid login response");
    // Trimming means a whitespace-only token counts as no token and does not start the password
    // step.
    const QString tempToken =
        data->contains("tempToken") ? textOf((*data)["tempToken"]).trimmed() : QString();
    const QString status = data->contains("status") ? textOf((*data)["status"]) : QString();
    SmsLoginResult out;
    if (!tempToken.isEmpty()) {
        // A temporary token alone starts the password step, whatever the status says.
        out.tempToken = tempToken;
        co_return out;
    }
    // A password challenge with no token cannot be continued, so it raises instead of being taken
    // as a finished sign-in.
    if (status == QLatin1String("awaiting_password"))
        throw std::runtime_error("Invalid password login challenge");
    // The user record is `data` itself, or its nested "user" object when there is one. In the
    // nested case, data's "token" is copied in only when the user has none or a null one, so
    // {"token":"t","user":{"id":1}} gives {"id":1,"token":"t"}.
    Json user = *data;
    if (const Json* nested = objectAt(*data, "user")) {
        user = *nested;
        const auto token = data->find("token");
        const auto own = user.find("token");
        if (token != data->end() && !token->is_null() && (own == user.end() || own->is_null()))
            user["token"] = *token;
    }
    out.data = std::move(user);
    co_return out;
}

QCoro::Task<Json> BackendService::finalize_password_login(QString password, QString tempToken) {
    const Json body{{"tempToken", json::toStd(tempToken)},
                    {"password", json::toStd(password)},
                    {"deviceId", json::toStd(Utils::deviceId())}};
    QCoro::Task<Json> call = _call("POST", QStringLiteral("/auth/finalize_password_login"), body, 0, true);
    const Json reply = co_await std::move(call);
    const Json* data = objectAt(reply, "data");
    if (!data) throw std::runtime_error("Invalid finalize login response");
    co_return *data;
}

QCoro::Task<Json> BackendService::getCurrentUserProfile(int limitMs) {
    QCoro::Task<Json> call = _call("GET", QStringLiteral("/user/me"), std::nullopt, limitMs);
    const Json reply = co_await std::move(call);
    co_return profileUserOf(reply);
}

QCoro::Task<Json> BackendService::updateProfileName(QString name) {
    QCoro::Task<Json> call =
        _call("PATCH", QStringLiteral("/user/profile"), Json{{"name", json::toStd(name.trimmed())}});
    const Json reply = co_await std::move(call);
    co_return profileUserOf(reply);
}

QCoro::Task<Json> BackendService::updateProfileLocale(QString locale) {
    QCoro::Task<Json> call =
        _call("PATCH", QStringLiteral("/user/profile"), Json{{"locale", json::toStd(locale)}});
    const Json reply = co_await std::move(call);
    co_return profileUserOf(reply);
}

QCoro::Task<UserLocationsSettingsResponse> BackendService::getUserLocationSettings() {
    // No limit is passed, so the default 0 applies, as it does for the other settings requests.
    QCoro::Task<Json> call = _call("GET", QStringLiteral("/user/settings/locations"), std::nullopt);
    const Json reply = co_await std::move(call);
    co_return locationSettingsOf(reply);
}

QCoro::Task<UserLocationsSettingsResponse> BackendService::putUserLocationSettings(Json settings) {
    QCoro::Task<Json> call = _call("PUT", QStringLiteral("/user/settings/locations"), settings);
    const Json reply = co_await std::move(call);
    co_return locationSettingsOf(reply);
}

QCoro::Task<NotificationPreferencesResponse> BackendService::getNotificationPreferences() {
    QCoro::Task<Json> call = _call("GET", QStringLiteral("/user/settings/notifications"), std::nullopt);
    const Json reply = co_await std::move(call);
    co_return notificationPreferencesOf(reply);
}

QCoro::Task<NotificationPreferencesResponse> BackendService::putNotificationPreferences(
    bool marketingEnabled) {
    // Every write sends "version" 1 along with the flag.
    QCoro::Task<Json> call = _call("PUT", QStringLiteral("/user/settings/notifications"),
                                   Json{{"version", 1}, {"marketingEnabled", marketingEnabled}});
    const Json reply = co_await std::move(call);
    co_return notificationPreferencesOf(reply);
}

QCoro::Task<Json> BackendService::checkAppUpdatePolicy(Json request, int limitMs) {
    QCoro::Task<Json> call = _call("POST", QStringLiteral("/app-updates/check"), request, limitMs, true);
    Json reply = co_await std::move(call);
    // A non-object reply raises, including the null that an empty body gives.
    if (!reply.is_object()) throw FormatError("Invalid app update policy response");
    co_return reply;
}
