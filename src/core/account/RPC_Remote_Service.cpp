/*
 * Talks to the backend for the account, module, inbox and support features, mostly through `call`,
 * which posts a `{method, params}` body to `/api/v1/rpc`, parses the reply and turns a non-null
 * "error" member into an exception. The `v1_` and account-setup methods build the params, await
 * `call` (directly, or through `_migrationCall` and `_supportCall`, which fix the request options)
 * and then check or extract the reply's "params" member. Diagnostic uploads and attachment
 * downloads skip the RPC envelope and go to their own paths through `_http`. Reply parsing for
 * enrollment status, account setup and inbox pages lives in the `fromMap` functions here.
 */
#include "account/RPC_Remote_Service.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <memory>

#include "account/DemoModeService.h"
#include "api/BackendAddress.h"
#include "api/HttpClient.h"
#include "api/SessionBound.h"
#include "registry/Registry.h"
#include "shell/StorageService.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/Worker.h"

namespace {

// Doubled where it is used, so a support upload passes 120000 as the send's limit argument, while
// every other request in this file passes 0.
constexpr int kSupportUploadLimitMs = 60000;
// The ceiling that clampUnread returns for any value at or above it and for positive infinity.
constexpr int64_t kUnreadMax = int64_t{1} << 32;  // the backend counts up to 4,294,967,296

// Runs first in `call`, `_postSupport` and the attachment download, before any URL is built.
// Without a registered DemoModeService, tryGet yields null and nothing is thrown.
void refuseInDemoMode() {
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    if (demo && demo->isDemo()) throw StateError("Remote disabled in demo mode");
}

// Null gives an empty string, a string gives its own text, and any other value gives its JSON text
// from dumpStrict. Callers use it so that a number and a string holding the same digits compare
// and parse alike.
QString textOf(const Json& v) {
    if (v.is_null()) return {};
    return v.is_string() ? json::toQString(v.get<std::string>()) : json::toQString(json::dumpStrict(v));
}

// "params" of a reply when it is an object, with its keys as they came.
const Json* paramsObject(const Json& reply) {
    // The pointer aims into `reply`, so it is valid only while that reply lives; the two helpers
    // below copy the object out before returning it.
    const auto it = reply.find("params");
    return it != reply.end() && it->is_object() ? &*it : nullptr;
}

// Used by the enrollment, account-setup and inbox parsers; a missing or non-object "params"
// becomes a FormatError.
Json paramsOrThrowFormat(const Json& reply, const char* what) {
    const Json* p = paramsObject(reply);
    if (!p) throw FormatError(what);
    return *p;
}

// Same check as above but throws StateError; the support calls go through this one.
Json paramsOrThrowState(const Json& reply, const char* what) {
    const Json* p = paramsObject(reply);
    if (!p) throw StateError(what);
    return *p;
}

// Going through textOf lets both the number 409 and the string " 409 " yield 409. Null gives empty
// text, which toLongLong rejects, so the result is nullopt; so does "4.5" or any other non-integer
// text.
std::optional<int64_t> integerText(const Json& v) {
    bool ok = false;
    const qlonglong n = textOf(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(n) : std::nullopt;
}

// A missing "mid" yields an empty string, which never equals the non-empty id a caller compares it
// with, so the check fails instead of throwing here.
QString midOf(const Json& params) { return params.contains("mid") ? textOf(params["mid"]) : QString(); }

}  // namespace

// The message reads "Enrollment request rejected (409)" for code 409, or "(null)" when the reply
// carried no usable code. The retry hint is kept as the raw header text and is not parsed.
EnrollmentRpcException::EnrollmentRpcException(std::optional<int64_t> code, std::optional<QString> retryAfter)
    : std::runtime_error("Enrollment request rejected (" +
                         (code ? std::to_string(*code) : std::string("null")) + ")"),
      _code(code),
      _retryAfter(std::move(retryAfter)) {}

// what() carries the "Exception: " prefix, while `_message` keeps the backend's text without it.
RpcReplyError::RpcReplyError(const QString& message)
    : std::runtime_error("Exception: " + message.toStdString()), _message(message) {}

// Matches the status text exactly and case-sensitively against five values. A missing status gives
// empty text, which matches none, so it throws FormatError like any unknown status.
ModuleEnrollmentStatus ModuleEnrollmentStatus::fromMap(const Json& params) {
    const QString s = params.contains("status") ? textOf(params["status"]) : QString();
    ModuleEnrollmentStatus out;
    if (s == QLatin1String("owned_by_you"))
        out.state = ModuleEnrollmentState::ownedByYou;
    else if (s == QLatin1String("shared_with_you"))
        out.state = ModuleEnrollmentState::sharedWithYou;
    else if (s == QLatin1String("unclaimed"))
        out.state = ModuleEnrollmentState::unclaimed;
    else if (s == QLatin1String("owned_by_another"))
        out.state = ModuleEnrollmentState::ownedByAnother;
    else if (s == QLatin1String("not_registered"))
        out.state = ModuleEnrollmentState::notRegistered;
    else
        throw FormatError("Invalid module enrollment status");
    return out;
}

// The three migration statuses set only `legacy` and leave `enrollment` at its default. Every
// other status goes to ModuleEnrollmentStatus::fromMap, so an unknown status still ends in
// FormatError.
AccountSetupStatus AccountSetupStatus::fromMap(const Json& params) {
    const QString s = params.contains("status") ? textOf(params["status"]) : QString();
    AccountSetupStatus out;
    if (s == QLatin1String("migration_required"))
        out.legacy = LegacyMigrationState::required;
    else if (s == QLatin1String("migration_owner_required"))
        out.legacy = LegacyMigrationState::ownerRequired;
    else if (s == QLatin1String("migration_unavailable"))
        out.legacy = LegacyMigrationState::unavailable;
    else
        out.enrollment = ModuleEnrollmentStatus::fromMap(params);
    return out;
}

// NaN fails isfinite and is not above 0, so it gives 0; +inf gives kUnreadMax and -inf gives 0.
// Finite values are truncated toward zero: 3.9 gives 3, -0.5 gives 0 and 5e9 gives kUnreadMax. The
// final cast only sees whole values from 1 up to below 2^32.
int64_t RPC_Remote_Service::clampUnread(double value) {
    if (!std::isfinite(value)) return value > 0 ? kUnreadMax : 0;
    const double whole = std::trunc(value);
    if (whole <= 0) return 0;
    if (whole >= static_cast<double>(kUnreadMax)) return kUnreadMax;
    return static_cast<int64_t>(whole);
}

// Only a non-object params or a missing or non-array "items" rejects the whole page. Non-object
// items are skipped, and items whose parse throws FormatError are dropped. A missing or
// non-numeric "unread" and a missing or null "nextCursor" leave those fields at their defaults.
InboxPage InboxPage::fromMap(const Json& params) {
    if (!params.is_object()) throw FormatError("Invalid inbox response");
    const auto items = params.find("items");
    if (items == params.end() || !items->is_array()) throw FormatError("Invalid inbox response");
    InboxPage page;
    for (const Json& item : *items) {
        if (!item.is_object()) continue;
        try {
            page.items.push_back(InboxNotification::fromMap(item));
        } catch (const FormatError&) {
            // One unreadable item does not hide the others.
        }
    }
    const auto unread = params.find("unread");
    if (unread != params.end() && unread->is_number())
        page.unread = RPC_Remote_Service::clampUnread(unread->get<double>());
    const auto cursor = params.find("nextCursor");
    // A numeric cursor is kept as its JSON text through textOf, so it goes back to the backend as
    // a string.
    if (cursor != params.end() && !cursor->is_null()) page.nextCursor = textOf(*cursor);
    return page;
}

// Returns the whole reply object, envelope included; each caller pulls "params" out itself. The
// demo check comes before the URL is built, so demo mode sends nothing.
QCoro::Task<Json> RPC_Remote_Service::call(QString method, Json params, RpcCallOptions options) {
    refuseInDemoMode();
    const QUrl url = backendEndpoint(get_server_url(), QStringLiteral("/api/v1/rpc"));
    // The params are embedded as given, so an empty object is sent as `{}` rather than being left
    // out.
    const Json body{{"method", json::toStd(method)}, {"params", params}};
    HttpRequestOptions http;
    http.cancel = options.cancel;
    http.redactBody = options.redactBody;
    http.requiredAuthSession = options.session;
    // The caller's cancel token, body redaction and required auth session are the only options
    // passed on; 0 is the limit argument for every RPC.
    QCoro::Task<HttpResponse> sending = _http.send("POST", url, json::dump(body), 0, {}, http);
    const HttpResponse r = co_await std::move(sending);
    r.raiseForFailure();
    // The label names the method in parse errors, e.g. "the backend's reply to module.claim".
    const Json reply = json::parsePeer(r.body, QStringLiteral("the backend's reply to ") + method);
    if (!reply.is_object()) throw FormatError("Invalid RPC response");
    const auto error = reply.find("error");
    // A reply with no "error" member, or with null there, counts as success whatever else it
    // holds.
    if (error != reply.end() && !error->is_null()) {
        // Enrollment callers get the typed exception instead of a message. The code comes from
        // "error.code" only when the error is an object, and the Retry-After header is passed as
        // Latin-1 text, or as nullopt when it is absent or empty.
        if (options.enrollment) {
            const Json code = error->is_object() && error->contains("code") ? (*error)["code"] : Json();
            const QByteArray hint = r.header("retry-after");
            throw EnrollmentRpcException(
                integerText(code),
                hint.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromLatin1(hint)));
        }
        // An object error gives its "message" text; any other error value is used whole, so the
        // error string "busy" becomes the message "busy". The text passes through
        // json::cutPeerText before it is thrown.
        const QString message =
            error->is_object() && error->contains("message") ? textOf((*error)["message"]) : textOf(*error);
        throw RpcReplyError(json::cutPeerText(message));
    }
    co_return reply;
}

QCoro::Task<std::vector<AccountModule>> RPC_Remote_Service::v1_module_list_for_user() {
    QCoro::Task<Json> calling = call(QStringLiteral("module.list_for_user"), Json::object());
    const Json reply = co_await std::move(calling);
    const auto params = reply.find("params");
    // Unlike most replies here, this "params" must be an array; an object or a missing value
    // throws StateError.
    if (params == reply.end() || !params->is_array()) throw StateError("Invalid module list response");
    std::vector<AccountModule> out;
    for (const auto& item : *params) {
        // Non-object items are skipped, and entries whose mid comes out empty are dropped, so the
        // list can be shorter than the reply's array.
        if (!item.is_object()) continue;
        AccountModule option = SupportDeviceOption::fromAccountJson(item);
        if (!option.mid.isEmpty()) out.push_back(std::move(option));
    }
    co_return out;
}

// Success needs a "params" object whose "mid" text equals the sent id exactly. The caller's
// options are passed through, so a caller that sets `enrollment` gets EnrollmentRpcException on a
// backend error.
QCoro::Task<void> RPC_Remote_Service::v1_module_claim(QString mid, QString claimCode,
                                                      RpcCallOptions options) {
    QCoro::Task<Json> calling =
        call(QStringLiteral("module.claim"),
             Json{{"mid", json::toStd(mid)}, {"claimCode", json::toStd(claimCode)}}, options);
    const Json reply = co_await std::move(calling);
    const Json* params = paramsObject(reply);
    if (!params || midOf(*params) != mid) throw FormatError("Invalid module claim response");
}

// The caller's options reach `call` unchanged; status text not among the five known values throws
// FormatError.
QCoro::Task<ModuleEnrollmentStatus> RPC_Remote_Service::v1_module_enrollment_status(QString mid,
                                                                                    QString claimCode,
                                                                                    RpcCallOptions options) {
    QCoro::Task<Json> calling =
        call(QStringLiteral("module.enrollment_status"),
             Json{{"mid", json::toStd(mid)}, {"claimCode", json::toStd(claimCode)}}, options);
    const Json reply = co_await std::move(calling);
    co_return ModuleEnrollmentStatus::fromMap(
        paramsOrThrowFormat(reply, "Invalid module enrollment response"));
}

// Every migration call uses the enrollment error form and a redacted body, and binds the request
// to the given auth session. A reply without a "params" object throws FormatError.
QCoro::Task<Json> RPC_Remote_Service::_migrationCall(QString method, Json params,
                                                     std::optional<uint64_t> session) {
    RpcCallOptions options;
    options.enrollment = true;
    options.redactBody = true;
    options.session = session;
    QCoro::Task<Json> calling = call(std::move(method), std::move(params), options);
    const Json reply = co_await std::move(calling);
    co_return paramsOrThrowFormat(reply, "Invalid account setup response");
}

QCoro::Task<AccountSetupStatus> RPC_Remote_Service::accountSetupStatus(QString mid, QString claimCode,
                                                                       std::optional<uint64_t> session) {
    QCoro::Task<Json> calling =
        _migrationCall(QStringLiteral("module.account_setup_status"),
                       Json{{"mid", json::toStd(mid)}, {"claimCode", json::toStd(claimCode)}}, session);
    const Json params = co_await std::move(calling);
    co_return AccountSetupStatus::fromMap(params);
}

// Checks the challenge in stages, each throwing FormatError: both fields must be strings, the id
// must be 64 lowercase hex characters, and the message must hold 1 to 2048 UTF-16 units. The
// message is then parsed as JSON, and its purpose, mid, publicKey and challengeId must match what
// was sent and what came back.
QCoro::Task<LegacyMigrationChallenge> RPC_Remote_Service::beginLegacyMigration(
    QString mid, QString publicKey, QString claimCode, QString legacyToken, std::optional<uint64_t> session) {
    QCoro::Task<Json> calling = _migrationCall(QStringLiteral("module.legacy_migration_begin"),
                                               Json{{"mid", json::toStd(mid)},
                                                    {"publicKey", json::toStd(publicKey)},
                                                    {"claimCode", json::toStd(claimCode)},
                                                    {"legacyToken", json::toStd(legacyToken)}},
                                               session);
    const Json params = co_await std::move(calling);
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression idPattern(QStringLiteral("^[a-f0-9]{64}$"));
    const auto id = params.find("challengeId");
    const auto message = params.find("message");
    if (id == params.end() || !id->is_string() || message == params.end() || !message->is_string())
        throw FormatError("Invalid cloud upgrade challenge");
    LegacyMigrationChallenge challenge{json::toQString(id->get<std::string>()),
                                       json::toQString(message->get<std::string>())};
    if (!idPattern.match(challenge.challengeId).hasMatch() || challenge.message.isEmpty() ||
        challenge.message.size() > 2048)
        throw FormatError("Invalid cloud upgrade challenge");
    const Json signedText = json::parseOrThrow(message->get<std::string>());
    // Returns nullopt for a missing or non-string field, and nullopt never equals a QString, so
    // each comparison below fails for such a field.
    const auto field = [&](const char* key) {
        return signedText.is_object() && signedText.contains(key) && signedText[key].is_string()
                   ? std::optional<QString>(json::toQString(signedText[key].get<std::string>()))
                   : std::nullopt;
    };
    // The challenge id is compared with the one from the reply's outer fields, so the signed text
    // and the envelope must name the same challenge.
    if (!signedText.is_object() || field("purpose") != QString::fromLatin1(kMigrationPurpose) ||
        field("mid") != mid || field("publicKey") != publicKey ||
        field("challengeId") != challenge.challengeId)
        throw FormatError("Cloud upgrade challenge does not match this device");
    co_return challenge;
}

// Success needs "params" to name the same mid and carry the status text "completed"; anything else
// throws FormatError.
QCoro::Task<void> RPC_Remote_Service::completeLegacyMigration(QString mid, QString challengeId,
                                                              QString signature,
                                                              std::optional<uint64_t> session) {
    QCoro::Task<Json> calling = _migrationCall(QStringLiteral("module.legacy_migration_complete"),
                                               Json{{"mid", json::toStd(mid)},
                                                    {"challengeId", json::toStd(challengeId)},
                                                    {"signature", json::toStd(signature)}},
                                               session);
    const Json params = co_await std::move(calling);
    if (midOf(params) != mid || !params.contains("status") ||
        textOf(params["status"]) != QLatin1String("completed"))
        throw FormatError("Invalid cloud upgrade completion");
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_get(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.get"), Json{{"mid", json::toStd(mid)}});
    const Json reply = co_await std::move(calling);
    // Returns "params" whatever its JSON type, or a null Json when the reply has none; no shape is
    // checked.
    co_return reply.contains("params") ? reply["params"] : Json();
}

// Hands back the whole reply, envelope included. The same holds for get_users, delete,
// notif.getall, share, remove, transfer, notif_user_set and notif.set below, so their callers read
// "params" themselves.
QCoro::Task<Json> RPC_Remote_Service::v1_module_get_events(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.get_events"), Json{{"mid", json::toStd(mid)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_get_users(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.get_users"), Json{{"mid", json::toStd(mid)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_delete(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.delete"), Json{{"mid", json::toStd(mid)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_notif_getall(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("notif.getall"), Json{{"mid", json::toStd(mid)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_get_token_for_mqtt(QString mid) {
    QCoro::Task<Json> calling =
        call(QStringLiteral("module.get_token_for_mqtt"), Json{{"mid", json::toStd(mid)}});
    const Json reply = co_await std::move(calling);
    const Json* params = paramsObject(reply);
    // Returns "token" whatever its type, or null Json when "params" is not an object or has no
    // token; unlike get_new_token below, it never throws on the shape.
    co_return params && params->contains("token") ? (*params)["token"] : Json();
}

QCoro::Task<QString> RPC_Remote_Service::v1_module_get_new_token(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.get_new_token"), Json{{"mid", json::toStd(mid)}});
    const Json reply = co_await std::move(calling);
    const Json* params = paramsObject(reply);
    // Only a string token is accepted; a missing, null or numeric token throws FormatError.
    if (!params || !params->contains("token") || !(*params)["token"].is_string())
        throw FormatError("Invalid module token response");
    co_return json::toQString((*params)["token"].get<std::string>());
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_share_with_user(QString mid, QString phone) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.share_with_user"),
                                     Json{{"mid", json::toStd(mid)}, {"phone", json::toStd(phone)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_remove_user(QString mid, QString phone) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.remove_user"),
                                     Json{{"mid", json::toStd(mid)}, {"phone", json::toStd(phone)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_transfer_ownership(QString mid, QString phone) {
    QCoro::Task<Json> calling = call(QStringLiteral("module.transfer_ownership"),
                                     Json{{"mid", json::toStd(mid)}, {"phone", json::toStd(phone)}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_module_notif_user_set(QString mid, Json values) {
    QCoro::Task<Json> calling =
        call(QStringLiteral("module.notif_user_set"), Json{{"mid", json::toStd(mid)}, {"values", values}});
    co_return co_await std::move(calling);
}

QCoro::Task<Json> RPC_Remote_Service::v1_notif_set(QString mid, QString type, QString method, Json value) {
    QCoro::Task<Json> calling = call(QStringLiteral("notif.set"), Json{{"mid", json::toStd(mid)},
                                                                       {"type", json::toStd(type)},
                                                                       {"method", json::toStd(method)},
                                                                       {"value", value}});
    co_return co_await std::move(calling);
}

// Three outcomes: nullopt when "params" is not an object, null Json when it lacks "credit", and
// otherwise the credit value as sent.
QCoro::Task<std::optional<Json>> RPC_Remote_Service::credit_get(QString mid) {
    QCoro::Task<Json> calling = call(QStringLiteral("credit.get"), Json{{"mid", json::toStd(mid)}});
    const Json reply = co_await std::move(calling);
    const Json* params = paramsObject(reply);
    if (!params) co_return std::nullopt;
    co_return params->contains("credit") ? (*params)["credit"] : Json();
}

QCoro::Task<InboxPage> RPC_Remote_Service::v1_inbox_list(std::optional<QString> cursor) {
    // Pages are fixed at 30 items; the cursor key is sent only when a cursor is given, so the
    // first page omits it.
    Json params{{"limit", 30}};
    if (cursor) params["cursor"] = json::toStd(*cursor);
    QCoro::Task<Json> calling = call(QStringLiteral("inbox.list"), params);
    const Json reply = co_await std::move(calling);
    co_return InboxPage::fromMap(paramsOrThrowFormat(reply, "Invalid inbox response"));
}

namespace {
// Both read calls report the new unread count this way; a missing or non-numeric value throws
// FormatError instead of defaulting to 0.
int64_t unreadFrom(const Json& reply) {
    const Json* params = paramsObject(reply);
    if (!params || !params->contains("unread") || !(*params)["unread"].is_number())
        throw FormatError("Invalid inbox unread response");
    return RPC_Remote_Service::clampUnread((*params)["unread"].get<double>());
}
}  // namespace

QCoro::Task<int64_t> RPC_Remote_Service::v1_inbox_read(QStringList nids) {
    Json list = Json::array();
    // The ids are sent in the given order; an empty list still sends an empty "nids" array.
    for (const QString& nid : nids) list.push_back(json::toStd(nid));
    QCoro::Task<Json> calling = call(QStringLiteral("inbox.read"), Json{{"nids", list}});
    const Json reply = co_await std::move(calling);
    co_return unreadFrom(reply);
}

QCoro::Task<int64_t> RPC_Remote_Service::v1_inbox_read_all() {
    QCoro::Task<Json> calling = call(QStringLiteral("inbox.read_all"), Json::object());
    const Json reply = co_await std::move(calling);
    co_return unreadFrom(reply);
}

QCoro::Task<bool> RPC_Remote_Service::v1_user_delete_account() {
    QCoro::Task<Json> calling = call(QStringLiteral("user.delete_account"), Json::object());
    const Json reply = co_await std::move(calling);
    const Json* params = paramsObject(reply);
    // True only when "deleted" equals JSON true; a missing params object or field gives false
    // rather than an exception.
    co_return params && params->contains("deleted") && (*params)["deleted"] == Json(true);
}

// Support calls redact the body and carry no session binding; a reply without a "params" object
// throws StateError, not FormatError.
QCoro::Task<Json> RPC_Remote_Service::_supportCall(QString method, Json params) {
    RpcCallOptions options;
    options.redactBody = true;
    QCoro::Task<Json> calling = call(std::move(method), std::move(params), options);
    const Json reply = co_await std::move(calling);
    co_return paramsOrThrowState(reply, "Invalid support response");
}

QCoro::Task<SupportConfiguration> RPC_Remote_Service::v1_support_configuration() {
    QCoro::Task<Json> calling = _supportCall(QStringLiteral("support.configuration"), Json::object());
    const Json params = co_await std::move(calling);
    co_return SupportConfiguration::fromJson(params);
}

QCoro::Task<SupportTicketList> RPC_Remote_Service::v1_support_tickets_list() {
    // Always asks for the first page of 50 tickets; no later page is ever requested.
    QCoro::Task<Json> calling =
        _supportCall(QStringLiteral("support.tickets.list"), Json{{"page", 1}, {"limit", 50}});
    const Json params = co_await std::move(calling);
    co_return SupportTicketList::fromJson(params);
}

QCoro::Task<SupportTicketDetail> RPC_Remote_Service::v1_support_ticket_get(QString ticketId) {
    QCoro::Task<Json> calling =
        _supportCall(QStringLiteral("support.tickets.get"), Json{{"ticketId", json::toStd(ticketId)}});
    const Json params = co_await std::move(calling);
    co_return SupportTicketDetail::fromJson(params);
}

QCoro::Task<void> RPC_Remote_Service::v1_support_ticket_read(QString ticketId, QString idempotencyKey,
                                                             int64_t messageSequence) {
    QCoro::Task<Json> calling = _supportCall(QStringLiteral("support.tickets.read"),
                                             Json{{"ticketId", json::toStd(ticketId)},
                                                  {"idempotencyKey", json::toStd(idempotencyKey)},
                                                  {"messageSequence", messageSequence}});
    // The reply's params are checked by `_supportCall` but their content is discarded.
    co_await std::move(calling);
}

QCoro::Task<SupportTicketCommand> RPC_Remote_Service::v1_support_ticket_reply(QString ticketId, QString body,
                                                                              QString idempotencyKey,
                                                                              int64_t expectedRevision) {
    QCoro::Task<Json> calling = _supportCall(QStringLiteral("support.tickets.reply"),
                                             Json{{"ticketId", json::toStd(ticketId)},
                                                  {"body", json::toStd(body)},
                                                  {"channel", "kvrx"},
                                                  {"idempotencyKey", json::toStd(idempotencyKey)},
                                                  {"expectedRevision", expectedRevision}});
    const Json params = co_await std::move(calling);
    co_return SupportTicketCommand::fromJson(params);
}

QCoro::Task<SupportTicketCommand> RPC_Remote_Service::v1_support_ticket_status(QString ticketId,
                                                                               QString action,
                                                                               QString idempotencyKey,
                                                                               int64_t expectedRevision) {
    QCoro::Task<Json> calling = _supportCall(QStringLiteral("support.tickets.status"),
                                             Json{{"ticketId", json::toStd(ticketId)},
                                                  {"action", json::toStd(action)},
                                                  {"idempotencyKey", json::toStd(idempotencyKey)},
                                                  {"expectedRevision", expectedRevision}});
    const Json params = co_await std::move(calling);
    co_return SupportTicketCommand::fromJson(params);
}

QCoro::Task<SupportTicketCommand> RPC_Remote_Service::v1_support_ticket_message_withdraw(
    QString ticketId, int64_t messageId, QString idempotencyKey, int64_t expectedRevision) {
    QCoro::Task<Json> calling = _supportCall(QStringLiteral("support.tickets.messages.withdraw"),
                                             Json{{"ticketId", json::toStd(ticketId)},
                                                  {"messageId", messageId},
                                                  {"idempotencyKey", json::toStd(idempotencyKey)},
                                                  {"expectedRevision", expectedRevision}});
    const Json params = co_await std::move(calling);
    co_return SupportTicketCommand::fromJson(params);
}

// Bypasses `call`: the body goes to a plain path, and the reply is parsed and returned whole, with
// no check of an "error" member. Steps run in order: demo check, encoding on a worker, session
// check, then the send.
QCoro::Task<Json> RPC_Remote_Service::_postSupport(QString path, std::shared_ptr<const Json> body,
                                                   uint64_t session) {
    refuseInDemoMode();
    const QUrl url = backendEndpoint(get_server_url(), path);
    // A diagnostics body runs to megabytes: it is encoded on a worker, so the window keeps painting,
    // and this hold of it ends there.
    auto encoded = std::make_shared<QByteArray>();
    // `body` is moved into the lambda and reset there, so this coroutine holds no reference to it
    // after the await.
    QCoro::Task<void> encoding = onWorker([body = std::move(body), encoded]() mutable {
        *encoded = json::dump(*body);
        body.reset();
    });
    co_await std::move(encoding);
    // It goes only for the session it was built under: asked here and again by the interceptor as the
    // request leaves, in this same turn, so no sign-out or sign-in comes between.
    if (SessionBound::ofId(session).ended("support upload")) throw StateError(HttpClient::kSessionChanged);
    HttpRequestOptions options;
    options.redactBody = true;
    // A session of 0 adds no auth-session requirement to the request itself, though the check
    // above still runs for it.
    if (session != 0) options.requiredAuthSession = session;
    QCoro::Task<HttpResponse> sending =
        _http.send("POST", url, std::move(*encoded), kSupportUploadLimitMs * 2, {}, options);
    const HttpResponse r = co_await std::move(sending);
    r.raiseForFailure();
    co_return json::parsePeer(r.body, QStringLiteral("the backend's reply to ") + path);
}

QCoro::Task<SupportDiagnosticReceipt> RPC_Remote_Service::v1_support_diagnostic_create(
    std::shared_ptr<const Json> request, uint64_t session) {
    QCoro::Task<Json> posting =
        _postSupport(QStringLiteral("/support/diagnostics"), std::move(request), session);
    const Json reply = co_await std::move(posting);
    // A valid reply here is the top-level JSON object itself, since this path has no "params"
    // envelope.
    if (!reply.is_object()) throw StateError("Invalid support diagnostic response");
    co_return SupportDiagnosticReceipt::fromJson(reply);
}

QCoro::Task<SupportSnapshotReceipt> RPC_Remote_Service::v1_support_diagnostic_append(
    QString ticketId, QString requestId, QString idempotencyKey, Json snapshot, uint64_t session) {
    // The parts move over from the payload; nothing of it is copied here.
    const auto part = [&snapshot](const char* key) {
        // A non-object snapshot yields null for every part, and a missing key yields null; keys
        // other than the five below are never sent.
        if (!snapshot.is_object()) return Json();
        const auto it = snapshot.find(key);
        return it == snapshot.end() ? Json() : std::move(*it);
    };
    auto body = std::make_shared<Json>(Json::object());
    (*body)["ticketId"] = json::toStd(ticketId);
    (*body)["requestId"] = json::toStd(requestId);
    (*body)["idempotencyKey"] = json::toStd(idempotencyKey);
    // All five keys are always present in the body, as null when the snapshot lacked them.
    for (const char* key : {"app", "connectivity", "logs", "packetSummaries", "clientSnapshot"})
        (*body)[key] = part(key);
    QCoro::Task<Json> posting =
        _postSupport(QStringLiteral("/support/diagnostics/snapshots"), std::move(body), session);
    const Json reply = co_await std::move(posting);
    if (!reply.is_object()) throw StateError("Invalid support snapshot response");
    co_return SupportSnapshotReceipt::fromJson(reply);
}

QCoro::Task<QByteArray> RPC_Remote_Service::v1_support_attachment_download(int64_t attachmentId,
                                                                           int64_t byteSize,
                                                                           QIODevice* sink) {
    refuseInDemoMode();
    const QUrl url = backendEndpoint(get_server_url(),
                                     QStringLiteral("/support/attachments/") + QString::number(attachmentId));
    HttpRequestOptions options;
    options.redactBody = true;
    // An expected size is passed only when positive, so 0 or a negative size sets no expectation.
    if (byteSize > 0) options.expectedBodyBytes = byteSize;
    options.bodySink = sink;
    // A GET with no body and a limit argument of 0; the optional sink goes to the client through
    // `bodySink`.
    QCoro::Task<HttpResponse> sending = _http.send("GET", url, {}, 0, {}, options);
    const HttpResponse r = co_await std::move(sending);
    r.raiseForFailure();
    co_return r.body;
}
