#pragma once

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "api/HttpClient.h"

// The socket URL to open and the handshake headers to send for a module's local socket.
struct LocalWebSocketAuth {
    QString url;
    QMap<QString, QString> headers;
};

// The holder of per-module local passwords and tokens. A module with a local password answers a
// login with a local token, which every later local request carries. Passwords and tokens live in
// the secure store under the module id ("localAuthToken.mid.<MID>", "localAuthPassword.mid.<MID>");
// entries under a bare address ("localAuthToken.<host>") are left-overs of earlier versions, used
// until the module's identity is proved and they are moved to the module id.
//
// A saved password goes only to the module it was saved for: it is sent only to an address whose
// latest identity answer (the module id a socket or a login check reported from that address) names
// that module. A request made by address alone (no module id) is taken as one for the module the
// address last answered as, when it answered: a password saved under the bare address then goes only
// where a password kept under an address is allowed. A password the user types is sent to the
// address the dialog names.
//
// Addresses pass the address check (LocalAddress) before they reach a URL or a secure-store key;
// module ids from peers pass the module id check (isValidModuleId) before they are kept.
//
// Built empty at start-up; construction starts no work. All module ids (`mid`) may be empty for
// "none" and are normalised by `_normalizedDeviceId`.
template <class T>
class Completer;

class LocalAuthService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalAuthService)

public:
    LocalAuthService();
    ~LocalAuthService() override;

    static LocalAuthService& I();

    static constexpr int kMaxPasswordLength = 31;
    static constexpr char kTokenHeader[] = "X-KVR-Local-Token";

    // Logs in with a password and, when the answering module proves to be the expected one (any
    // module when `expectedMid` is empty), stores its token and the password. 401/403 give false;
    // other failures raise.
    QCoro::Task<bool> login(QString host, QString password, QString expectedMid);

    // The token for a request to `host`: the module's token, else the address's left-over one. By
    // address alone (no module id): the token of a login there without a module id, else that of
    // the module the address last answered as, else the address's left-over one.
    QCoro::Task<std::optional<QString>> tokenForHost(QString host, QString mid);
    // {"X-KVR-Local-Token": token} when a non-empty token is known, else empty.
    QCoro::Task<QMap<QString, QString>> headersForHost(QString host, QString mid);
    QCoro::Task<LocalWebSocketAuth> prepareWebSocketAuth(QString url, QString host, QString mid);

    // Saved passwords first, then the password dialog.
    QCoro::Task<bool> unlock(QString host, QString mid, QString label, bool allowLegacyHostPassword = false);
    QCoro::Task<bool> refreshTokenFromSavedPassword(QString host, QString mid,
                                                    bool allowLegacyHostPassword = false);
    // Asks the user; false when no interface can show the dialog or the user cancels.
    QCoro::Task<bool> _passwordDialog(QString host, QString mid, QString label);

    // Changes the module's password (the empty password removes it) and stores the new credentials.
    QCoro::Task<void> setPassword(QString host, QString newPassword, QString mid, QString label);
    QCoro::Task<void> clearCredentialsForHost(QString host, QString mid);
    // Called once a socket on `host` has proved to belong to `mid`: records that identity answer and
    // moves the address-keyed credentials this route used to the module id.
    QCoro::Task<void> promoteLegacyCredentialsAfterIdentityVerification(QString host, QString mid);
    // Records an identity answer of `host` naming `mid` (for example another module answering on an
    // address that was expected to hold a different one).
    void noteIdentityAnswer(const QString& host, const QString& mid);

    // Trim; empty gives none; otherwise the first occurrence of "tavik-" removed (exact case).
    static std::optional<QString> _normalizedDeviceId(const QString& mid);
    static QString _midKey(const QString& prefix, const QString& normalizedMid);
    static QString _hostKey(const QString& prefix, const QString& host);
    static QString _routeKey(const QString& normalizedMid, const QString& host);
    static QString _targetLabel(const QString& host, const QString& mid, const QString& label);
    static QString _targetDetails(const QString& host, const QString& mid);

    static constexpr char kTokenPrefix[] = "localAuthToken.";
    static constexpr char kPasswordPrefix[] = "localAuthPassword.";

private:
    class StoreTurn;

    // Waits for the previous store operation; completing the result hands the turn on.
    QCoro::Task<std::shared_ptr<Completer<bool>>> _storeTurn();
    QCoro::Task<std::optional<QString>> _readCredential(QString key);
    QCoro::Task<QString> _readNonEmpty(QString key);
    QCoro::Task<void> _writeCredential(QString key, std::optional<QString> value);
    QCoro::Task<void> _fillIfEmpty(QString key, QString value);
    QCoro::Task<QStringList> _savedPasswordsForRoute(QString host, QString mid, bool allowLegacyHostPassword);
    QCoro::Task<HttpResponse> _post(QString host, QByteArray body, QMap<QString, QString> headers);
    bool _identityAnswered(const QString& host, const QString& normalizedMid) const;
    // The module id of the address's latest identity answer, when it gave one.
    std::optional<QString> _latestIdentityAnswer(const QString& host) const;
    // The secure-store key of a credential kept under an address; none (and a log line) for an
    // address that does not pass the address check.
    static std::optional<QString> _addressKey(const QString& prefix, const QString& host);
    // The normalised module id when it is a valid one to keep; none (logged) for a malformed one.
    static std::optional<QString> _storableDeviceId(const QString& mid);

    std::shared_ptr<Completer<bool>> _storeTail;
    // Secure-store key to value; none marks a key known to be absent.
    QHash<QString, std::optional<QString>> _cache;
    QHash<QString, std::shared_ptr<Completer<std::optional<QString>>>> _inFlight;
    // MID@host to the address token that route last used.
    QHash<QString, QString> _routeMemory;
    // Host to the token of a login made without an expected module id.
    QHash<QString, QString> _addressTokens;
    // Host to the module id of its latest identity answer.
    QHash<QString, QString> _identityByHost;
};
