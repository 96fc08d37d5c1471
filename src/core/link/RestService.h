#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "api/HttpClient.h"
#include "utils/JsonFwd.h"

// What a module reports for its enrollment into an account.
class ConfigM;
class LConfigM;
class WifiNetworkM;

struct DeviceEnrollmentCredentials {
    QString pbkey;  // the module's public key, trimmed, never empty
    QString claim;  // the module's claim code, trimmed, exactly 10 characters
};

// The client of one module's local HTTP JSON-RPC endpoint (POST "http://<address>/api/rpc"). It
// posts only to the address the hub has proved to belong to the module (when a module id is given
// and a hub exists), attaches the module's local token, and on a 401 has the credential service
// unlock the module and tries once more. Made for one exchange; holds nothing but its arguments.
//
// The URL is built from the checked address (LocalAddress); an address that fails the check raises
// StateError and nothing is sent. Without a module id the request is one for the module the address
// last answered as (LocalAuthService): its token goes along and only its saved passwords unlock.
//
// Failures are raised: HttpError for HTTP and network failures, StateError and FormatError for the
// checks below. Request and reply bodies are never logged by the HTTP client.
class RestService final {
public:
    // An address "(IP unset)", the firmware's placeholder for no address, becomes "192.168.4.1", the
    // module's own access point.
    RestService(const QString& ip, QString mid = {}, QString label = {});

    const QString& address() const { return _address; }

    // The reply body as a map; fails when it is not one.
    QCoro::Task<Json> jrpc_post(Json packet, bool promptOnUnauthorized = true);
    // The one post: route check, token header, unlock and one retry on a 401.
    QCoro::Task<HttpResponse> _postRpc(Json packet, bool promptOnUnauthorized = true);

    // The configuration of the reply's "params"; none when the reply has no "params".
    QCoro::Task<std::optional<ConfigM>> jrpc_config_get();
    // The local settings of the reply's "params", which must be a map. `promptOnUnauthorized`: a 401
    // asks the user to unlock the module (else it fails at once).
    QCoro::Task<LConfigM> jrpc_lconfig_get(bool promptOnUnauthorized = true);
    // Both fail with WsReplyError when the module's reply names an error (the reply is logged first,
    // the local settings without their credentials).
    QCoro::Task<void> jrpc_lconfig_set(LConfigM config, std::optional<bool> reset = std::nullopt);
    QCoro::Task<void> jrpc_time_set();
    QCoro::Task<std::vector<WifiNetworkM>> jrpc_wifi_scan_sync();
    // Credentials of the module, and the two steps of a legacy module's cloud upgrade. These carry
    // secrets and never unlock: a 401 fails at once without a dialog.
    QCoro::Task<DeviceEnrollmentCredentials> jrpc_enrollment_get();
    QCoro::Task<QString> legacyMigrationToken();
    QCoro::Task<QString> signLegacyMigration(QString msg);

    // Throws StateError "Refusing unverified local HTTP route for <mid> @ <address>" unless the hub's
    // verified address for the module is this address; no check without a module id or a hub.
    void _requireVerifiedEstablishedRoute() const;
    // The same comparison as a boolean (false without a module id or a hub).
    bool _isVerifiedEstablishedRoute() const;

private:
    QCoro::Task<HttpResponse> _sendOnce(QByteArray body);
    QCoro::Task<QByteArray> _postMarked(Json packet);

    QString _address;
    QString _mid;
    QString _label;
};
