/*
 * Sends JSON-RPC requests to one module over its local HTTP endpoint and checks the shape of the
 * replies. Every request goes through _postRpc. It serializes the packet once and sends it with
 * _sendOnce, which checks the URL and the route and adds token headers when a LocalAuthService is
 * registered. On a 401 it may unlock the module and resend the same bytes once. jrpc_post and the
 * typed calls parse the body and test its shape. The calls that carry secrets use _postMarked,
 * which never prompts, and read the reply through splitReply and textOf. withoutCredentials
 * prepares the settings reply for the log.
 */
#include "link/RestService.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <optional>

#include "link/JRPC.h"
#include "link/LocalAddress.h"
#include "link/LocalAuthService.h"
#include "link/LocalRouteVerifier.h"
#include "link/WebsocketAuto.h"
#include "link/WsError.h"
#include "models/ConfigM.h"
#include "models/LConfigM.h"
#include "models/WifiNetworkM.h"
#include "registry/Registry.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Redaction.h"

namespace {

// A reply split for the checks of the typed calls: whether it is a map without a non-null "error",
// and its "params" when that is a map.
struct ReplyParts {
    // Defaults to false, so a reply that is not a map counts as unusable.
    bool usable = false;
    std::optional<Json> params;
};

// Examples: {"params":{"a":1}} gives usable with params; {"error":{"code":1}} gives not usable.
// {"params":[1]} gives usable with no params, and every caller rejects that.
ReplyParts splitReply(const QByteArray& body) {
    ReplyParts parts;
    const Json reply = json::parsePeer(body, QStringLiteral("a local reply"));
    if (!reply.is_object()) return parts;
    const auto error = reply.find("error");
    // An explicit "error": null still counts as usable; only a non-null value makes the reply
    // unusable.
    parts.usable = error == reply.end() || error->is_null();
    if (const auto p = reply.find("params"); p != reply.end() && p->is_object()) parts.params = *p;
    return parts;
}

// Texts as they are; absent or null as empty; other values in their JSON form.
QString textOf(const Json& map, const char* key) {
    // A number such as {"claim": 1234567890} comes back as the text "1234567890", so the callers'
    // length checks apply to its JSON form.
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    if (it->is_string()) return json::toQString(it->get<std::string>());
    return json::dumpText(*it);
}

// A copy for the log without the secrets a local settings reply may echo.
Json withoutCredentials(const Json& v) {
    // Besides every credential name the log knows: the signature and answer fields of a login.
    static const char* const kSecretKeys[] = {"sig", "ar"};
    // Lists are walked item by item, so credentials inside list entries are dropped as well.
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(withoutCredentials(item));
        return out;
    }
    // Plain values come back unchanged; only map keys can name a secret.
    if (!v.is_object()) return v;
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        // A key is dropped when the shared redaction list names it or it is exactly "sig" or "ar"
        // (case-sensitive). Its whole value goes, nested maps included.
        const bool secret = redaction::isCredentialKey(QString::fromStdString(it.key())) ||
                            std::any_of(std::begin(kSecretKeys), std::end(kSecretKeys),
                                        [&](const char* k) { return it.key() == k; });
        // The kept values are cleaned recursively, so a secret nested at any depth of a kept
        // branch is removed.
        if (!secret) out[it.key()] = withoutCredentials(it.value());
    }
    return out;
}

// A reply that names an error fails the request, so the caller learns the module refused it.
void raiseForModuleError(const Json& reply) {
    // rpcError looks at the top-level "error" and then at "payload"."error". Null and false do not
    // count as errors, but 0, "" and {} do.
    if (WebsocketAuto::rpcError(reply)) throw WsReplyError(reply);
}

}  // namespace

// Only the exact placeholder text is replaced; any other address, including an empty one, is kept
// as given. The module id and label are stored untrimmed; the route checks trim the id.
RestService::RestService(const QString& ip, QString mid, QString label)
    : _address(ip == QLatin1String("(IP unset)") ? QStringLiteral("192.168.4.1") : ip),
      _mid(std::move(mid)),
      _label(std::move(label)) {}

bool RestService::_isVerifiedEstablishedRoute() const {
    const QString mid = _mid.trimmed();
    const LocalRouteVerifier* hub = LocalRouteVerifier::current();
    // Without a module id or a hub this returns false, while _requireVerifiedEstablishedRoute lets
    // the request through in the same case.
    if (mid.isEmpty() || !hub) return false;
    return hub->verifiedLocalIpFor(mid) == _address;
}

void RestService::_requireVerifiedEstablishedRoute() const {
    const QString mid = _mid.trimmed();
    const LocalRouteVerifier* hub = LocalRouteVerifier::current();
    // The check is skipped, not failed, when there is no id or no hub.
    if (mid.isEmpty() || !hub) return;
    // This is a plain text comparison, so two spellings of the same address count as different.
    if (hub->verifiedLocalIpFor(mid) != _address)
        throw StateError(
            ("Refusing unverified local HTTP route for " + mid + " @ " + _address).toStdString());
}

QCoro::Task<HttpResponse> RestService::_sendOnce(QByteArray body) {
    const auto url = localAddressUrl(QStringLiteral("http"), _address, QStringLiteral("/api/rpc"));
    // The URL check comes before the route check. Only the first 64 characters of the address go
    // into the message, which keeps it short.
    if (!url) throw StateError("Refusing an invalid local address: " + _address.left(64).toStdString());
    _requireVerifiedEstablishedRoute();
    QMap<QString, QString> headers;
    // With no LocalAuthService registered the request goes out without token headers.
    if (auto* auth = Registry::I().tryGet<LocalAuthService>()) {
        QCoro::Task<QMap<QString, QString>> lookup = auth->headersForHost(_address, _mid);
        headers = co_await std::move(lookup);
    }
    QCoro::Task<HttpResponse> sent = service<HttpClient>().send("POST", *url, body, 0, std::move(headers));
    co_return co_await std::move(sent);
}

QCoro::Task<HttpResponse> RestService::_postRpc(Json packet, bool promptOnUnauthorized) {
    // Serialized once, so a retry after unlocking sends exactly the same bytes.
    const QByteArray body = json::dump(packet);
    QCoro::Task<HttpResponse> first = _sendOnce(body);
    HttpResponse reply = co_await std::move(first);
    auto* auth = Registry::I().tryGet<LocalAuthService>();
    // Unlocking needs all three: a 401, permission to prompt and a registered auth service.
    // Otherwise the 401 falls through to raiseForFailure.
    if (reply.status == 401 && promptOnUnauthorized && auth) {
        // The route is checked again before credentials are offered, because the hub's verified
        // address may have changed while the first request was awaited.
        _requireVerifiedEstablishedRoute();
        QCoro::Task<bool> unlocking = auth->unlock(_address, _mid, _label, _isVerifiedEstablishedRoute());
        const bool unlocked = co_await std::move(unlocking);
        // When unlocking is declined, the first 401 reply stays and raiseForFailure raises it.
        if (unlocked) {
            // The second answer is final: a second 401 is not unlocked again.
            QCoro::Task<HttpResponse> second = _sendOnce(body);
            reply = co_await std::move(second);
        }
    }
    // This raises for whichever reply came last, the first one or the single retry.
    reply.raiseForFailure();
    co_return reply;
}

QCoro::Task<Json> RestService::jrpc_post(Json packet, bool promptOnUnauthorized) {
    QCoro::Task<HttpResponse> post = _postRpc(std::move(packet), promptOnUnauthorized);
    const HttpResponse reply = co_await std::move(post);
    Json body = json::parsePeer(reply.body, QStringLiteral("the local reply of ") + _address);
    // A reply that parses to a list or a plain value is refused here, so every jrpc_post caller
    // can look up keys.
    if (!body.is_object()) throw FormatError("Local reply is not a JSON object");
    co_return body;
}

QCoro::Task<std::optional<ConfigM>> RestService::jrpc_config_get() {
    QCoro::Task<Json> post = jrpc_post(JRPC::config_get());
    const Json reply = co_await std::move(post);
    const auto params = reply.find("params");
    // Only a missing "params" gives no configuration; "params": null is still passed to fromMap2.
    if (params == reply.end()) co_return std::nullopt;
    co_return ConfigM::fromMap2(*params);
}

QCoro::Task<LConfigM> RestService::jrpc_lconfig_get(bool promptOnUnauthorized) {
    QCoro::Task<Json> post = jrpc_post(JRPC::lconfig_get(), promptOnUnauthorized);
    const Json reply = co_await std::move(post);
    const auto params = reply.find("params");
    if (params == reply.end() || !params->is_object()) throw FormatError("Invalid local settings response");
    co_return LConfigM::fromMap(*params);
}

QCoro::Task<void> RestService::jrpc_lconfig_set(LConfigM config, std::optional<bool> reset) {
    QCoro::Task<Json> post = jrpc_post(JRPC::lconfig_set(config, reset));
    const Json reply = co_await std::move(post);
    // The cleaned copy is used both for the log and for the error check below.
    const Json shown = withoutCredentials(reply);
    LogA::d(QStringLiteral("jrpc_config_set result = ") + json::cutPeerText(json::toLogText(shown)));
    // The reply is logged before the error check, so a refused setting still shows in the log.
    raiseForModuleError(shown);
}

QCoro::Task<std::vector<WifiNetworkM>> RestService::jrpc_wifi_scan_sync() {
    // This calls _postRpc directly with prompting allowed, so a 401 can open the unlock dialog
    // before the scan.
    QCoro::Task<HttpResponse> post = _postRpc(JRPC::wifi_scan_sync());
    const HttpResponse response = co_await std::move(post);
    const Json reply = json::parsePeer(response.body, QStringLiteral("the local reply of ") + _address);
    if (!reply.is_object()) throw FormatError("Invalid Wi-Fi scan response");
    co_return WifiNetworkM::fromRpcResponse(reply);
}

QCoro::Task<void> RestService::jrpc_time_set() {
    QCoro::Task<Json> post = jrpc_post(JRPC::time_set());
    const Json reply = co_await std::move(post);
    LogA::d(QStringLiteral("jrpc_time_set result = ") + json::cutPeerText(json::toLogText(reply)));
    raiseForModuleError(reply);
}

// Prompting is off, so a 401 raises at once. The raw body is returned without the object check of
// jrpc_post, and splitReply judges it.
QCoro::Task<QByteArray> RestService::_postMarked(Json packet) {
    QCoro::Task<HttpResponse> post = _postRpc(std::move(packet), false);
    const HttpResponse reply = co_await std::move(post);
    co_return reply.body;
}

QCoro::Task<DeviceEnrollmentCredentials> RestService::jrpc_enrollment_get() {
    QCoro::Task<QByteArray> post = _postMarked(JRPC::auth_pbkey_get());
    const QByteArray body = co_await std::move(post);
    const ReplyParts reply = splitReply(body);
    // An error reply raises StateError; a usable reply without a params map raises FormatError.
    if (!reply.usable) throw StateError("Device enrollment data is unavailable");
    if (!reply.params) throw FormatError("Invalid device enrollment response");
    DeviceEnrollmentCredentials c{textOf(*reply.params, "pbkey").trimmed(),
                                  textOf(*reply.params, "claim").trimmed()};
    // The claim's length is counted in UTF-16 units after trimming; a public key of whitespace
    // alone trims to empty and fails.
    if (c.pbkey.isEmpty() || c.claim.size() != 10) throw FormatError("Invalid device enrollment credentials");
    co_return c;
}

QCoro::Task<QString> RestService::legacyMigrationToken() {
    QCoro::Task<QByteArray> post = _postMarked(JRPC::lconfig_get());
    const QByteArray body = co_await std::move(post);
    const ReplyParts reply = splitReply(body);
    // Every way of failing (an unusable reply, missing params, a value that is not text, empty,
    // over 128 characters, or "local") ends in the same FormatError.
    if (reply.usable && reply.params) {
        const auto it = reply.params->find("tokenm");
        if (it != reply.params->end() && it->is_string()) {
            const QString token = json::toQString(it->get<std::string>());
            // "local" is what a module holds when it has no legacy cloud token.
            if (!token.isEmpty() && token.size() <= 128 && token != QLatin1String("local")) co_return token;
        }
    }
    throw FormatError("Legacy device credentials are unavailable");
}

QCoro::Task<QString> RestService::signLegacyMigration(QString msg) {
    Json packet = Json::object();
    packet["method"] = "auth.sign";
    // The request carries only "method" and "params"; nothing else is added to the packet.
    packet["params"] = {{"msg", json::toStd(msg)}};
    QCoro::Task<QByteArray> post = _postMarked(std::move(packet));
    const QByteArray body = co_await std::move(post);
    const ReplyParts reply = splitReply(body);
    if (!reply.usable || !reply.params) throw FormatError("Device could not confirm cloud upgrade");
    // 64 bytes in Base64: 86 letters and "==", nothing before or after (not even a line end).
    static const QRegularExpression kSignature(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/]{86}==")));
    const auto it = reply.params->find("sig");
    // A missing or non-text "sig" fails the same way as a malformed one.
    if (it == reply.params->end() || !it->is_string()) throw FormatError("Invalid cloud upgrade signature");
    const QString sig = json::toQString(it->get<std::string>());
    if (!kSignature.match(sig).hasMatch()) throw FormatError("Invalid cloud upgrade signature");
    co_return sig;
}
