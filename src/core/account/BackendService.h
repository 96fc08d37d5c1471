#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "utils/Json.h"

class HttpClient;

// The answer of the SMS login: the user data of a completed sign-in, or the temporary token of a
// sign-in that still needs the account's password.
struct SmsLoginResult {
    std::optional<Json> data;
    std::optional<QString> tempToken;
    bool requiresPassword() const { return tempToken && !tempToken->isEmpty(); }
};

// The account's location settings as the backend holds them.
struct UserLocationsSettingsResponse {
    Json settings;
};

struct NotificationPreferencesResponse {
    bool marketingEnabled = true;
};

// The client of the backend's REST endpoints: sign-in, profile, the account's settings documents and
// the app update check. Every request goes through the shared HTTP client (and so its interceptor) to
// the backend base address read anew for each request; failures raise HttpRequestError, unexpected
// reply shapes std::runtime_error or FormatError with English texts. It holds no state and never looks
// at the app mode: callers skip it in demo and offline mode.
class BackendService final {
public:
    explicit BackendService(HttpClient& http) : _http(http) {}

    // POST "/auth/req_sms_code" with the build's pass header; the reply object.
    QCoro::Task<Json> req_sms_code(QString phone, QString signature);
    QCoro::Task<SmsLoginResult> login_with_sms(QString phone, int code);
    // The reply's "data" object, the signed-in user's record.
    QCoro::Task<Json> finalize_password_login(QString password, QString tempToken);
    // The reply's "user" object of GET "/user/me" and of the two PATCH "/user/profile".
    QCoro::Task<Json> getCurrentUserProfile(int limitMs = 0);
    QCoro::Task<Json> updateProfileName(QString name);
    QCoro::Task<Json> updateProfileLocale(QString locale);
    QCoro::Task<UserLocationsSettingsResponse> getUserLocationSettings();
    QCoro::Task<UserLocationsSettingsResponse> putUserLocationSettings(Json settings);
    QCoro::Task<NotificationPreferencesResponse> getNotificationPreferences();
    QCoro::Task<NotificationPreferencesResponse> putNotificationPreferences(bool marketingEnabled);
    // POST "/app-updates/check" (body never logged), bounded by `limitMs`; the reply object.
    QCoro::Task<Json> checkAppUpdatePolicy(Json request, int limitMs = 0);

    // The pass header's value, a build setting.
    static QString smsPass();

    HttpClient& http() { return _http; }

private:
    QCoro::Task<Json> _call(QByteArray method, QString path, std::optional<Json> body, int limitMs = 0,
                            bool redactBody = false, bool withPass = false);

    HttpClient& _http;
};
