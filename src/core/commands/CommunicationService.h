#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "api/SessionBound.h"
#include "utils/JsonFwd.h"

class ModuleVM;
enum class ConfigTransport;
enum class RemoteAccountAccessState;

// The named options of CommunicationService::send_v2.
struct SendOptions {
    // The module id. With it the local road uses only the hub's verified address of the module (the
    // ip argument is ignored) and adds the local actor context "_ac"; the cloud road needs it.
    std::optional<QString> mid;
    // The module's display name for the local password dialog.
    std::optional<QString> local_auth_label;
    // Receives every device error (the map under "error" of a reply or of its "payload"), from
    // either road, before any dialog.
    std::function<void(const Json&)> on_device_error;
    // The demo and offline messages and the connection notices.
    bool prompt_connection_errors = true;
    // The dialogs for device errors that come back through the cloud.
    bool prompt_device_errors = true;
    // Lets the local endpoint client unlock the module on HTTP 401 (saved passwords, then the dialog).
    bool prompt_local_auth = true;
    // The cloud road is closed because the module's cloud access is off (not because the caller
    // asked for the local road only): a failure then says so.
    bool cloud_access_off = false;
};

// Why a command reached no module, as the failure notice names it.
enum class CommandFailure {
    noLocalCloudOff,  // no local connection, and the module's cloud access is off
    unreachable,      // neither the local network nor the cloud reaches the module
    refused,          // the module answered with an error
    timedOut,         // no answer in time
};

// How one command failed, as its caller learns it: the cause when the command path knows one, and
// whether the path has already shown it. It belongs to that one command, so commands in flight at
// the same time never take each other's report. A failure shows only to the account session that
// sent the command: once that one has ended, neither the command path nor its caller tells it.
struct CommandReport {
    std::optional<CommandFailure> failure;
    QString detail;  // the module's own words of a refusal
    // Nothing is left to say of this command's failure: the command path showed a notice or dialog
    // for it, or the session that sent the command had ended when its answer came.
    bool told = false;
    SessionBound session;  // the session the command was sent under

    // What the caller shows for a failure in place of its own text: nothing once the command path
    // told it or the session has ended, the named cause when one is known, else `ownText`.
    std::optional<QString> noticeText(const QString& ownText) const;
    // The cause a reply shows by itself: a local time-out answer, or a device error with the
    // module's words. Nothing told.
    static CommandReport ofReply(const Json& reply);
};

// A command's reply with its report (commands/CommandResult.h).
struct CommandResult;

// The one way a module command leaves the client. send_v2 carries a protocol-1 command over the
// module's verified local endpoint (2 s) and otherwise over the backend relay (10 s), answers demo
// and offline mode itself, keeps raw RF codes out of the cloud, shows connection notices and device
// error dialogs, and marks each reply with the road it came by ("__kvrTransport"). send_old carries
// a protocol-0 command locally or as a legacy frame through the backend socket.
//
// Neighbours come from the registry when a command runs: the app mode (DemoModeService), the hub
// (WsHub), the account (Auth); without a hub there is neither a verified address nor a cloud road.
class CommunicationService final {
public:
    static constexpr std::chrono::milliseconds kLocalLimit{2000};
    static constexpr int kRemoteTimeoutMs = 10000;

    // Bound to one module for send_old.
    explicit CommunicationService(std::shared_ptr<const ModuleVM> module);
    explicit CommunicationService(const ModuleVM& module);
    ~CommunicationService();

    // Completes with the reply map or with nothing; it never fails. The caller's packet is not
    // changed. Demo mode answers {"success": true, "demo": true}; offline mode without the local
    // road answers {"success": false, "offline": true, "error": "Remote disabled in offline mode"};
    // a local time-out answers {"error": "timeout", "ip": address, "__kvrTransport": "local"} and
    // the cloud is not tried then. A local time-out and a device error on the local road show
    // nothing here: the caller reads the reply.
    static QCoro::Task<std::optional<Json>> send_v2(Json packet, bool localOk, bool remoteOk,
                                                    std::optional<QString> ip, SendOptions options = {});

    // Protocol 0: posts to the module's verified local address, else writes the legacy frame to the
    // backend socket when cloud access is enabled and the socket is connected, else shows
    // "Connection error". A failure of the local post reaches the caller.
    QCoro::Task<void> send_old(Json packet);

    // send_v2 with the command's report: what the caller needs to show for its failure, at most once.
    static QCoro::Task<CommandResult> sendReported(Json packet, bool localOk, bool remoteOk,
                                                   std::optional<QString> ip, SendOptions options = {});

    // The map's "payload" when it is a map, else the map itself.
    static Json normalizeRpcResponse(const Json& map);
    // local for "__kvrTransport" "local", remote for "remote", nothing otherwise.
    static std::optional<ConfigTransport> responseTransport(const Json& reply);
    // responseTransport, or when the reply has no mark: local when localConnected, else remote.
    static ConfigTransport resolvedResponseTransport(const Json& reply, bool localConnected);
    // The packet, a copy cleaned of raw RF codes, or nothing when it must not travel through the
    // cloud (RF code writes, rules holding a raw RF condition).
    static std::optional<Json> privacySafeRemotePacket(const Json& packet);
    // A device error with "code" "403" (number or text) and "reason" "permission_denied".
    static bool isRemotePermissionDenied(const Json& error);
    // A copy of the packet with "dst": mid and "src": userId + ":phone".
    static Json buildLegacyRemotePacket(const Json& packet, const QString& mid, const QString& userId);

    // The device error of a reply: the map under "error", else under "payload"."error"; nothing when
    // neither is a map.
    static std::optional<Json> deviceError(const Json& reply);
    // Whether a reply reports a failure: an "error" of any non-null kind at the top level or in
    // "payload" (the local time-out answer and the offline answer included).
    static bool isFailureReply(const Json& reply);
    // The synthetic local time-out answer: a text "error", an "ip" key and the local mark.
    static bool isLocalTimeoutAnswer(const Json& reply);

    // The permission dialog's texts in the current language; the message names the phone number
    // (trimmed) when one is given.
    static QString remoteAccountAccessTitle(RemoteAccountAccessState state);
    static QString remoteAccountAccessMessage(RemoteAccountAccessState state, const QString& phone = {});
    // The signed-in phone number as the dialog shows it: trimmed.
    static QString signedInPhoneDisplay(const QString& phone);

    // The failure notice's text in the current language; `detail` is the module's own words of a
    // refusal, when it gave some.
    static QString failureText(CommandFailure failure, const QString& detail = {});
    // The module's own words of a refusal (a device error): its "msg", else its "message", trimmed.
    static QString refusalDetail(const Json& error);

private:
    std::shared_ptr<const ModuleVM> _module;
};
