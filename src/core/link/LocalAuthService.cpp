/*
 * Keeps per-module local passwords and tokens and hands them to requests bound for module
 * addresses. Secure-store reads and writes run one at a time through a chain of turns (_storeTurn
 * and StoreTurn). _cache answers repeated reads, and _inFlight lets concurrent reads of one key
 * share a single store call. login posts a password, checks the returned token with a config.get
 * call that reports the module id, and stores token and password under that id. tokenForHost, and
 * the header and socket helpers built on it, fall back to address-keyed entries and note in
 * _routeMemory which route used one, so promoteLegacyCredentialsAfterIdentityVerification can
 * later move it to the module id. _identityByHost, filled by noteIdentityAnswer, decides which
 * saved passwords an address may receive.
 */
#include "link/LocalAuthService.h"

#include <QUrl>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>
#include <utility>

#include "link/Completer.h"
#include "link/LocalAddress.h"
#include "link/WsListEntry.h"
#include "platform/SecureStore.h"
#include "ports/LocalPasswordPrompt.h"
#include "registry/Registry.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Cut out of module ids by _normalizedDeviceId, so " tavik-AB12 " and "AB12" name the same module
// and share one set of keys.
const QString kDevicePrefix = QStringLiteral("tavik-");

// The module's JSON-RPC endpoint on a checked address; a StateError for any other address.
QUrl rpcUrl(const QString& host) {
    // An empty result means the host failed the address check; only the first 64 characters of the
    // host go into the error text.
    const auto url = localAddressUrl(QStringLiteral("http"), host, QStringLiteral("/api/rpc"));
    if (!url) throw StateError("Refusing an invalid local address: " + host.left(64).toStdString());
    return *url;
}

// Builds an object holding "method" and "params" and serialises it; every call in this file goes
// through it to the same endpoint.
QByteArray rpcBody(const char* method, Json params) {
    Json packet = Json::object();
    packet["method"] = method;
    packet["params"] = std::move(params);
    return json::dump(packet);
}

// The text form of a reply value: texts as they are, none for an absent or null value, other values
// in their JSON form.
QString textForm(const Json& v) {
    // A missing member passed in as Json() lands here, so a missing value and a null one both give
    // an empty text, which callers treat as absent.
    if (v.is_null()) return {};
    if (v.is_string()) return json::toQString(v.get<std::string>());
    return json::dumpText(v);
}

// The "params" map of a reply whose "error" is absent or null; none otherwise.
std::optional<Json> okParams(const QByteArray& body) {
    // A reply that is not an object, or whose params are missing or not an object, gives none
    // rather than an exception.
    const Json reply = json::parsePeer(body, QStringLiteral("a local reply"));
    if (!reply.is_object()) return std::nullopt;
    // A present, non-null "error" rejects the reply even when "params" is also present.
    if (const auto e = reply.find("error"); e != reply.end() && !e->is_null()) return std::nullopt;
    const auto p = reply.find("params");
    if (p == reply.end() || !p->is_object()) return std::nullopt;
    return *p;
}

// These statuses mean a refused password or token; callers return false for them instead of
// raising.
bool isAuthRefusal(int status) { return status == 401 || status == 403; }

}  // namespace

// Holds one turn of the store chain and hands it on when it goes out of scope.
class LocalAuthService::StoreTurn final {
public:
    // Takes the completer returned by _storeTurn; the destructor completes it, so the next queued
    // store operation resumes even when this one throws, because the destructor also runs during
    // unwinding.
    explicit StoreTurn(std::shared_ptr<Completer<bool>> mine) : _mine(std::move(mine)) {}
    ~StoreTurn() { _mine->complete(true); }
    // Not copyable or movable, so each turn is handed on exactly once.
    Q_DISABLE_COPY_MOVE(StoreTurn)

private:
    std::shared_ptr<Completer<bool>> _mine;
};

LocalAuthService::LocalAuthService() = default;
LocalAuthService::~LocalAuthService() = default;

// Resolves the one instance kept by the registry.
LocalAuthService& LocalAuthService::I() { return Registry::I().get<LocalAuthService>(); }

// ---- keys

std::optional<QString> LocalAuthService::_normalizedDeviceId(const QString& mid) {
    // Trimming comes first, so an id of only spaces counts as none.
    QString id = mid.trimmed();
    if (id.isEmpty()) return std::nullopt;
    // The prefix is removed wherever it first occurs, not only at the start: "xtavik-1" becomes
    // "x1".
    const qsizetype at = id.indexOf(kDevicePrefix);
    if (at >= 0) id.remove(at, kDevicePrefix.size());
    return id;
}

// For example the prefix "localAuthToken." and the id "AB12" give "localAuthToken.mid.AB12".
QString LocalAuthService::_midKey(const QString& prefix, const QString& normalizedMid) {
    return prefix + QStringLiteral("mid.") + normalizedMid;
}

// Does no checking; address-keyed store keys go through _addressKey, which checks the host first.
QString LocalAuthService::_hostKey(const QString& prefix, const QString& host) { return prefix + host; }

std::optional<QString> LocalAuthService::_addressKey(const QString& prefix, const QString& host) {
    // The key is built from the checked form of the address, not from the raw input.
    const auto address = checkedLocalAddress(host);
    if (!address) {
        LogA::w(
            QStringLiteral("[LocalAuth] credentials of %1 skipped: not a local address").arg(host.left(64)));
        return std::nullopt;
    }
    return _hostKey(prefix, *address);
}

std::optional<QString> LocalAuthService::_storableDeviceId(const QString& mid) {
    const auto m = _normalizedDeviceId(mid);
    // An empty id stays none without a log line; only a present but invalid id is logged and
    // dropped.
    if (m && !isValidModuleId(*m)) {
        LogA::w(QStringLiteral("[LocalAuth] malformed module id ignored: ") + moduleIdForLog(*m));
        return std::nullopt;
    }
    return m;
}

// Gives "<mid>@<host>", the key of _routeMemory.
QString LocalAuthService::_routeKey(const QString& normalizedMid, const QString& host) {
    return normalizedMid + QLatin1Char('@') + host;
}

// With id "AB12": label "Kitchen" gives "Kitchen (AB12)", label "Kitchen AB12" is kept as it is,
// and no label gives "Device AB12"; with neither a label nor an id, the host is shown.
QString LocalAuthService::_targetLabel(const QString& host, const QString& mid, const QString& label) {
    const auto m = _normalizedDeviceId(mid);
    const QString trimmed = label.trimmed();
    if (!trimmed.isEmpty()) {
        if (!m || trimmed.contains(*m)) return trimmed;
        return trimmed + QStringLiteral(" (") + *m + QLatin1Char(')');
    }
    return m ? QStringLiteral("Device ") + *m : host;
}

// For example "ID: AB12 | IP: <host>", or only the IP part when there is no id.
QString LocalAuthService::_targetDetails(const QString& host, const QString& mid) {
    QStringList parts;
    if (const auto m = _normalizedDeviceId(mid)) parts << QStringLiteral("ID: ") + *m;
    parts << QStringLiteral("IP: ") + host;
    return parts.join(QStringLiteral(" | "));
}

// ---- store access

QCoro::Task<std::shared_ptr<Completer<bool>>> LocalAuthService::_storeTurn() {
    // The tail is swapped before any await, so a caller arriving meanwhile queues behind this one;
    // turns run in the order they were requested.
    auto previous = std::exchange(_storeTail, std::make_shared<Completer<bool>>());
    auto mine = _storeTail;
    if (previous) co_await *previous;  // a turn always completes, whatever its operation did
    // The caller must complete the returned completer (StoreTurn does this) or every later store
    // operation waits forever.
    co_return mine;
}

QCoro::Task<std::optional<QString>> LocalAuthService::_readCredential(QString key) {
    // A cached none also counts as a hit, so a key known to be absent is not asked for again.
    if (const auto it = _cache.constFind(key); it != _cache.cend()) co_return it.value();
    // A read of the same key already running is joined, and its result or exception is shared.
    if (const auto it = _inFlight.constFind(key); it != _inFlight.cend()) {
        const std::shared_ptr<Completer<std::optional<QString>>> shared = it.value();
        co_return co_await *shared;
    }
    const auto read = std::make_shared<Completer<std::optional<QString>>>();
    // Registered before the first await, so readers arriving while this read waits join it.
    _inFlight.insert(key, read);
    std::optional<QString> value;
    std::exception_ptr error;
    try {
        // The turn is held until the end of the try block, which covers the store read.
        StoreTurn turn(co_await _storeTurn());
        QCoro::Task<std::optional<QString>> stored = getSecureStorage().read(key);
        value = co_await std::move(stored);
        // A write issued meanwhile has already put the newer value in the cache.
        if (!_cache.contains(key)) _cache.insert(key, value);
    } catch (...) {
        error = std::current_exception();
    }
    // The entry is removed only while it is still this read's.
    if (_inFlight.value(key) == read) _inFlight.remove(key);
    if (error) {
        // Every joined reader and this caller receive the same exception.
        read->fail(error);
        std::rethrow_exception(error);
    }
    read->complete(value);
    co_return value;
}

QCoro::Task<QString> LocalAuthService::_readNonEmpty(QString key) {
    // None and an empty text both become an empty string, which callers treat as nothing saved.
    QCoro::Task<std::optional<QString>> read = _readCredential(key);
    const std::optional<QString> v = co_await std::move(read);
    co_return v.value_or(QString());
}

// A none value deletes the key; clearing and promotion use it that way.
QCoro::Task<void> LocalAuthService::_writeCredential(QString key, std::optional<QString> value) {
    // Reads issued from now on see the new value, although the store operation waits for its turn.
    _cache.insert(key, value);
    std::exception_ptr error;
    try {
        StoreTurn turn(co_await _storeTurn());
        QCoro::Task<void> stored = getSecureStorage().write(key, value);
        co_await std::move(stored);
    } catch (...) {
        error = std::current_exception();
    }
    // After a failure the cached value is dropped only while it is still this write's, so a later
    // write of another value to the key keeps its entry.
    if (!error) co_return;
    // The store did not take it: the next read asks the store again.
    if (_cache.value(key) == value) _cache.remove(key);
    std::rethrow_exception(error);
}

// Never replaces a non-empty value; a stored empty text counts as empty and is overwritten.
QCoro::Task<void> LocalAuthService::_fillIfEmpty(QString key, QString value) {
    QCoro::Task<QString> read = _readNonEmpty(key);
    const QString existing = co_await std::move(read);
    if (!existing.isEmpty()) co_return;
    QCoro::Task<void> write = _writeCredential(key, value);
    co_await std::move(write);
}

QCoro::Task<HttpResponse> LocalAuthService::_post(QString host, QByteArray body,
                                                  QMap<QString, QString> headers) {
    // rpcUrl throws for an address that fails the check, so no request is sent to it.
    const QUrl url = rpcUrl(host);
    QCoro::Task<HttpResponse> sent = service<HttpClient>().send("POST", url, body, 0, std::move(headers));
    co_return co_await std::move(sent);
}

// ---- identity answers

void LocalAuthService::noteIdentityAnswer(const QString& host, const QString& mid) {
    // An address that fails the check or a malformed id is ignored; a valid answer replaces the
    // address's earlier one.
    const auto address = checkedLocalAddress(host);
    const auto m = _storableDeviceId(mid);
    if (m && address) _identityByHost.insert(*address, *m);
}

std::optional<QString> LocalAuthService::_latestIdentityAnswer(const QString& host) const {
    const auto address = checkedLocalAddress(host);
    if (!address) return std::nullopt;
    const auto it = _identityByHost.constFind(*address);
    if (it == _identityByHost.cend()) return std::nullopt;
    return it.value();
}

bool LocalAuthService::_identityAnswered(const QString& host, const QString& normalizedMid) const {
    // False when the address has no recorded answer.
    return _latestIdentityAnswer(host) == normalizedMid;
}

// ---- login and tokens

QCoro::Task<bool> LocalAuthService::login(QString host, QString password, QString expectedMid) {
    Json params = Json::object();
    params["password"] = json::toStd(password);
    // The login request itself carries no token header.
    QCoro::Task<HttpResponse> loginTask = _post(host, rpcBody("local_auth.login", std::move(params)), {});
    const HttpResponse loginReply = co_await std::move(loginTask);
    if (isAuthRefusal(loginReply.status)) co_return false;
    loginReply.raiseForFailure();
    const auto loginParams = okParams(loginReply.body);
    // A reply with an error or without a params object is a refused login, not an exception.
    if (!loginParams) co_return false;
    // A missing token gives an empty text and false; a non-text token is taken in its JSON form.
    const QString token = textForm(loginParams->value("token", Json()));
    if (token.isEmpty()) co_return false;

    QMap<QString, QString> headers;
    headers.insert(QString::fromLatin1(kTokenHeader), token);
    // Sending config.get with the new token both proves the token works and makes the module
    // report its id.
    QCoro::Task<HttpResponse> checkTask = _post(host, rpcBody("config.get", Json::object()), headers);
    const HttpResponse check = co_await std::move(checkTask);
    if (isAuthRefusal(check.status)) co_return false;
    check.raiseForFailure();
    const Json checkReply = json::parsePeer(check.body, QStringLiteral("a local reply"));
    const Json* checkParams = nullptr;
    if (checkReply.is_object()) {
        if (const auto p = checkReply.find("params"); p != checkReply.end() && p->is_object())
            checkParams = &*p;
    }
    // A missing or malformed id ends the login with false before anything is stored.
    const auto reported =
        checkParams ? _storableDeviceId(textForm(checkParams->value("mid", Json()))) : std::nullopt;
    if (!reported) co_return false;
    // Recorded before the expected id is compared, so a different module answering on this address
    // still becomes the address's identity.
    noteIdentityAnswer(host, *reported);

    const auto expected = _normalizedDeviceId(expectedMid);
    // The expected id is normalised first: "tavik-AB12" matches a reported "AB12".
    if (expected && *expected != *reported) {
        LogA::w(QStringLiteral("[LocalAuth] login at %1 answered by another module").arg(host));
        co_return false;
    }
    // Token and password go under the reported id; entries kept under the bare address are left
    // alone.
    QCoro::Task<void> writeToken =
        _writeCredential(_midKey(QString::fromLatin1(kTokenPrefix), *reported), token);
    co_await std::move(writeToken);
    // An empty password is not stored.
    if (!password.isEmpty()) {
        QCoro::Task<void> writePassword =
            _writeCredential(_midKey(QString::fromLatin1(kPasswordPrefix), *reported), password);
        co_await std::move(writePassword);
    }
    // Only a login without an expected id keeps a per-host token in memory; tokenForHost returns
    // it first for requests without an id.
    if (!expected) _addressTokens.insert(host, token);
    // The fresh token under the module id replaces any address token this route used, so promotion
    // no longer moves the old one.
    _routeMemory.remove(_routeKey(*reported, host));
    co_return true;
}

QCoro::Task<std::optional<QString>> LocalAuthService::tokenForHost(QString host, QString mid) {
    // A host that fails the address check gets no token at all, even when a module id is given.
    const auto legacyKey = _addressKey(QString::fromLatin1(kTokenPrefix), host);
    auto m = _normalizedDeviceId(mid);
    if (!legacyKey) co_return std::nullopt;
    if (!m) {
        // This memory-only token wins over anything in the store.
        if (const auto it = _addressTokens.constFind(host); it != _addressTokens.cend()) co_return it.value();
        // By address alone: the module the address last answered as, when it answered.
        m = _latestIdentityAnswer(host);
    }
    // Without any id, only the address-keyed entry is left.
    if (!m) {
        QCoro::Task<QString> legacyRead = _readNonEmpty(*legacyKey);
        const QString legacy = co_await std::move(legacyRead);
        co_return legacy.isEmpty() ? std::nullopt : std::optional<QString>(legacy);
    }
    const QString route = _routeKey(*m, host);
    QCoro::Task<QString> midRead = _readNonEmpty(_midKey(QString::fromLatin1(kTokenPrefix), *m));
    const QString byMid = co_await std::move(midRead);
    if (!byMid.isEmpty()) {
        // A token under the module id needs no promotion, so the route's memory is cleared.
        _routeMemory.remove(route);
        co_return byMid;
    }
    QCoro::Task<QString> legacyRead = _readNonEmpty(*legacyKey);
    const QString legacy = co_await std::move(legacyRead);
    if (!legacy.isEmpty()) {
        // Remembers that this route used the address token, so a later identity proof can move it
        // to the module id.
        _routeMemory.insert(route, legacy);
        co_return legacy;
    }
    _routeMemory.remove(route);
    co_return std::nullopt;
}

QCoro::Task<QMap<QString, QString>> LocalAuthService::headersForHost(QString host, QString mid) {
    QCoro::Task<std::optional<QString>> lookup = tokenForHost(host, mid);
    const std::optional<QString> token = co_await std::move(lookup);
    QMap<QString, QString> headers;
    // An empty token gives an empty map, not an empty header.
    if (token && !token->isEmpty()) headers.insert(QString::fromLatin1(kTokenHeader), *token);
    co_return headers;
}

QCoro::Task<LocalWebSocketAuth> LocalAuthService::prepareWebSocketAuth(QString url, QString host,
                                                                       QString mid) {
    QCoro::Task<std::optional<QString>> lookup = tokenForHost(host, mid);
    const std::optional<QString> token = co_await std::move(lookup);
    // Without a token the URL is returned unchanged and no headers are added.
    if (!token || token->isEmpty()) co_return LocalWebSocketAuth{url, {}};
    QUrl withToken(url);
    QUrlQuery query(withToken);
    // Any existing "lt" items are removed first, so the URL carries exactly one.
    query.removeAllQueryItems(QStringLiteral("lt"));
    // Percent-encoded so that "+", "/" and "=" of a token survive every query reader.
    query.addQueryItem(QStringLiteral("lt"), QString::fromLatin1(QUrl::toPercentEncoding(*token)));
    withToken.setQuery(query);
    // The token travels both in the query and as a handshake header.
    LocalWebSocketAuth auth{withToken.toString(QUrl::FullyEncoded), {}};
    auth.headers.insert(QString::fromLatin1(kTokenHeader), *token);
    co_return auth;
}

// ---- unlocking

QCoro::Task<QStringList> LocalAuthService::_savedPasswordsForRoute(QString host, QString mid,
                                                                   bool allowLegacyHostPassword) {
    const auto m = _normalizedDeviceId(mid);
    QStringList out;
    // With an id, nothing is returned unless the address's latest identity answer is that same
    // module.
    if (m && !_identityAnswered(host, *m)) {
        LogA::d(
            QStringLiteral("[LocalAuth] saved passwords of %1 withheld: %2 has not answered as that module")
                .arg(*m, host));
        co_return out;
    }
    QStringList keys;
    if (m) keys << _midKey(QString::fromLatin1(kPasswordPrefix), *m);
    // Without an id the address-keyed password is always read; with an id, only when the caller
    // allows it.
    if (!m || allowLegacyHostPassword) {
        if (const auto key = _addressKey(QString::fromLatin1(kPasswordPrefix), host)) keys << *key;
    }
    // The module-id key is read before the address key; a password saved under both is tried once.
    for (const QString& key : keys) {
        QCoro::Task<QString> read = _readNonEmpty(key);
        const QString value = co_await std::move(read);
        if (!value.isEmpty() && !out.contains(value)) out << value;
    }
    co_return out;
}

QCoro::Task<bool> LocalAuthService::refreshTokenFromSavedPassword(QString host, QString mid,
                                                                  bool allowLegacyHostPassword) {
    // Without a module id the address's latest identity answer names the module: only what was saved
    // for that module may go there, and a password saved under the bare address only when allowed.
    if (!_normalizedDeviceId(mid)) {
        // Only an id-less request is narrowed; a given id is used as it is.
        if (const auto answered = _latestIdentityAnswer(host)) {
            LogA::d(QStringLiteral("[LocalAuth] %1 last answered as %2: only its saved passwords are tried")
                        .arg(host, *answered));
            // The answered id then goes to login as the expected module, so a different module
            // answering makes each attempt fail.
            mid = *answered;
        }
    }
    QCoro::Task<QStringList> saved = _savedPasswordsForRoute(host, mid, allowLegacyHostPassword);
    const QStringList passwords = co_await std::move(saved);
    // Stops at the first accepted password; an exception from login ends the loop and propagates.
    for (const QString& password : passwords) {
        QCoro::Task<bool> attempt = login(host, password, mid);
        const bool accepted = co_await std::move(attempt);
        if (accepted) co_return true;
    }
    co_return false;
}

QCoro::Task<bool> LocalAuthService::unlock(QString host, QString mid, QString label,
                                           bool allowLegacyHostPassword) {
    QCoro::Task<bool> saved = refreshTokenFromSavedPassword(host, mid, allowLegacyHostPassword);
    const bool refreshed = co_await std::move(saved);
    if (refreshed) co_return true;
    // The dialog is shown only when no saved password was accepted, including when none was saved.
    QCoro::Task<bool> asked = _passwordDialog(host, mid, label);
    co_return co_await std::move(asked);
}

QCoro::Task<bool> LocalAuthService::_passwordDialog(QString host, QString mid, QString label) {
    LocalPasswordPrompt* prompt = LocalPasswordPrompt::current();
    // With no prompt available, false is returned without any login attempt.
    if (!prompt) co_return false;
    const QString shownMid = _normalizedDeviceId(mid).value_or(QString());
    // Each submitted password goes to login with the normalised id, so it is stored only when that
    // module answers; with no id, any module is accepted. The callback captures this, so the
    // service has to outlive the prompt's use of it.
    LocalPasswordPrompt::Submit submit = [this, host, shownMid](QString password) {
        return login(host, std::move(password), shownMid);
    };
    QCoro::Task<bool> shown = prompt->show(_targetLabel(host, mid, label), _targetDetails(host, mid), submit);
    co_return co_await std::move(shown);
}

// ---- password change, clearing and promotion

QCoro::Task<void> LocalAuthService::setPassword(QString host, QString newPassword, QString mid,
                                                QString label) {
    // Length is counted in QString units; anything over kMaxPasswordLength is rejected before any
    // request.
    if (newPassword.size() > kMaxPasswordLength) throw std::invalid_argument("Local password is too long");
    Json params = Json::object();
    params["password"] = json::toStd(newPassword);
    params["wp"] = json::toStd(newPassword);
    // Built once, so the retry after unlocking sends the same body.
    const QByteArray body = rpcBody("local_auth.set_password", std::move(params));

    QCoro::Task<QMap<QString, QString>> firstHeaders = headersForHost(host, mid);
    QMap<QString, QString> headers = co_await std::move(firstHeaders);
    QCoro::Task<HttpResponse> first = _post(host, body, headers);
    HttpResponse reply = co_await std::move(first);
    // Only 401 leads to unlocking, and without the address-keyed password; a 403 goes straight to
    // raiseForFailure.
    if (reply.status == 401) {
        QCoro::Task<bool> unlocking = unlock(host, mid, label, false);
        const bool unlocked = co_await std::move(unlocking);
        // If unlocking fails, the first 401 reply is the one checked below.
        if (unlocked) {
            QCoro::Task<QMap<QString, QString>> againHeaders = headersForHost(host, mid);
            headers = co_await std::move(againHeaders);
            QCoro::Task<HttpResponse> again = _post(host, body, headers);
            reply = co_await std::move(again);
        }
    }
    reply.raiseForFailure();
    const Json answer = json::parsePeer(reply.body, QStringLiteral("a local reply"));
    // A non-null "error" in an otherwise successful reply throws.
    if (answer.is_object()) {
        if (const auto e = answer.find("error"); e != answer.end() && !e->is_null())
            throw std::runtime_error("Local password update failed");
    }
    // Logging in with the new password stores the new token and password; its result is not
    // checked.
    if (!newPassword.isEmpty()) {
        QCoro::Task<bool> relogin = login(host, newPassword, mid);
        co_await std::move(relogin);
    } else {
        // An empty new password clears the stored credentials.
        QCoro::Task<void> clearing = clearCredentialsForHost(host, mid);
        co_await std::move(clearing);
    }
}

QCoro::Task<void> LocalAuthService::clearCredentialsForHost(QString host, QString mid) {
    const auto m = _normalizedDeviceId(mid);
    // With an id only the module-id keys are cleared and address-keyed ones stay; without an id
    // the address keys are cleared.
    const auto key = [&](const char* prefix) -> std::optional<QString> {
        return m ? _midKey(QString::fromLatin1(prefix), *m) : _addressKey(QString::fromLatin1(prefix), host);
    };
    // A token of an earlier login without a module id must not outlive the cleared credentials.
    _addressTokens.remove(host);
    // The token and the password are each deleted; a host that fails the check is skipped with a
    // log line.
    for (const char* prefix : {kTokenPrefix, kPasswordPrefix}) {
        const auto k = key(prefix);
        if (!k) continue;
        QCoro::Task<void> clearing = _writeCredential(*k, std::nullopt);
        co_await std::move(clearing);
    }
}

QCoro::Task<void> LocalAuthService::promoteLegacyCredentialsAfterIdentityVerification(QString host,
                                                                                      QString mid) {
    // Needs a storable id and a host that passes the address check; otherwise nothing is done, not
    // even recording the identity.
    const auto m = _storableDeviceId(mid);
    const auto tokenKey = _addressKey(QString::fromLatin1(kTokenPrefix), host);
    if (!m || !tokenKey) co_return;
    // The identity is recorded even when there is nothing to move.
    noteIdentityAnswer(host, *m);
    // Only a route that actually used an address token in tokenForHost is promoted.
    const auto remembered = _routeMemory.constFind(_routeKey(*m, host));
    if (remembered == _routeMemory.cend()) co_return;
    const QString usedToken = remembered.value();
    // Erased before any await, so a second call for the same route finds nothing and returns.
    _routeMemory.erase(remembered);

    const QString hostToken = *tokenKey;
    // The dereference holds because _addressKey depends only on the host check, which already
    // passed for tokenKey.
    const QString hostPassword = *_addressKey(QString::fromLatin1(kPasswordPrefix), host);
    QCoro::Task<QString> currentRead = _readNonEmpty(hostToken);
    const QString current = co_await std::move(currentRead);
    if (current != usedToken) co_return;  // replaced meanwhile: leave it alone

    // A token already stored under the module id is kept instead of the address token.
    QCoro::Task<void> moveToken = _fillIfEmpty(_midKey(QString::fromLatin1(kTokenPrefix), *m), usedToken);
    co_await std::move(moveToken);
    QCoro::Task<QString> passwordRead = _readNonEmpty(hostPassword);
    const QString password = co_await std::move(passwordRead);
    if (!password.isEmpty()) {
        QCoro::Task<void> movePassword =
            _fillIfEmpty(_midKey(QString::fromLatin1(kPasswordPrefix), *m), password);
        co_await std::move(movePassword);
    }
    // The address-keyed entries are deleted after copying, even when the module id already had its
    // own values.
    QCoro::Task<void> dropToken = _writeCredential(hostToken, std::nullopt);
    co_await std::move(dropToken);
    QCoro::Task<void> dropPassword = _writeCredential(hostPassword, std::nullopt);
    co_await std::move(dropPassword);
}
