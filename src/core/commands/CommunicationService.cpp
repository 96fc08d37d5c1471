#include "commands/CommunicationService.h"

#include <QCoreApplication>
#include <exception>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "api/HttpClient.h"
#include "automation/IfBase.h"
#include "commands/CommandResult.h"
#include "daos/PrivateConfigMerge.h"
#include "link/Completer.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/ModuleReach.h"
#include "link/RestService.h"
#include "link/WsError.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/ClockTimer.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr int kShortNoticeMs = 2000;
constexpr int kLongNoticeMs = 4000;

WsHub* hub() { return Registry::I().tryGet<WsHub>(); }

AppMode appMode() {
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    return demo ? demo->appMode() : AppMode::normal;
}

// A JSON value as text: a text as it stands, anything else in its JSON form, nothing as "".
QString textForm(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return json::toQString(v.get<std::string>());
    return json::dumpText(v);
}

Json member(const Json& map, const char* key) {
    if (!map.is_object()) return Json();
    const auto it = map.find(key);
    return it == map.end() ? Json() : *it;
}

QString methodOf(const Json& packet) { return textForm(member(packet, "method")); }

// "Connection error": the command's failure is told, without a named cause (to the session that
// sent the command only).
void connectionError(CommandReport& report, int durationMs) {
    if (report.session.current())
        AppNotice::info(QCoreApplication::translate("CommunicationService", "Connection error"), durationMs);
    report.told = true;
}

// Records the command's failure; the notice naming it shows when `tell`, to the session that sent
// the command only.
void fail(CommandReport& report, CommandFailure failure, bool tell, const QString& detail = {}) {
    report.failure = failure;
    report.detail = detail;
    if (!tell) return;
    if (report.session.current())
        AppNotice::error(CommunicationService::failureText(failure, detail), kLongNoticeMs);
    report.told = true;
}

// Neither road reached the module: its cloud access is off, or the cloud did not reach it either.
void failNoRoad(CommandReport& report, bool cloudAccessOff, bool tell) {
    fail(report, cloudAccessOff ? CommandFailure::noLocalCloudOff : CommandFailure::unreachable, tell);
}

// A "rid" that is present, not null and not "0" in text form.
bool hasOpaqueRfId(const Json& map) {
    const Json rid = member(map, "rid");
    return !rid.is_null() && textForm(rid) != QLatin1String("0");
}

bool isRfSensorKind(const Json& t) {
    const QString s = textForm(t);
    return (t.is_number_integer() || t.is_string()) && (s == QLatin1String("1") || s == QLatin1String("10"));
}

// The security sensor list without raw RF codes; none when an RF element cannot be named otherwise.
std::optional<Json> cleanSecuritySensors(const Json& list) {
    Json out = Json::array();
    for (const auto& item : list) {
        if (item.is_object() && isRfSensorKind(member(item, "t"))) {
            if (!hasOpaqueRfId(item)) return std::nullopt;
            Json copy = item;
            copy.erase("c");
            copy.erase("code");
            out.push_back(std::move(copy));
        } else {
            out.push_back(item);
        }
    }
    return out;
}

// The learned RF code list without raw codes; none when a code has no opaque id.
std::optional<Json> cleanRfCodes(const Json& list) {
    Json out = Json::array();
    for (const auto& item : list) {
        if (!item.is_object()) {
            out.push_back(item);
            continue;
        }
        if (!hasOpaqueRfId(item)) return std::nullopt;
        Json copy = item;
        copy.erase("c");
        copy.erase("code");
        out.push_back(std::move(copy));
    }
    return out;
}

// Cleans one list key of the configuration; the key goes when the list cannot be cleaned.
void cleanListKey(Json& params, const char* key, std::optional<Json> (*clean)(const Json&)) {
    const auto it = params.find(key);
    if (it == params.end() || !it->is_array()) return;
    if (auto cleaned = clean(*it)) {
        *it = std::move(*cleaned);
    } else {
        params.erase(key);
    }
}

// The packet without a local actor context in its "params".
Json withoutActorContext(const Json& packet) {
    Json copy = packet;
    if (copy.is_object()) {
        if (auto p = copy.find("params"); p != copy.end() && p->is_object()) p->erase("_ac");
    }
    return copy;
}

// ---- the local road

struct LocalOutcome {
    bool timedOut = false;
    Json reply;
};

QCoro::Task<void> runLocalPost(std::shared_ptr<Completer<LocalOutcome>> done, QString address, QString mid,
                               QString label, Json packet, bool promptLocalAuth) {
    try {
        RestService rest(address, mid, label);
        QCoro::Task<Json> posting = rest.jrpc_post(std::move(packet), promptLocalAuth);
        Json reply = co_await std::move(posting);
        done->complete(LocalOutcome{false, std::move(reply)});
    } catch (...) {
        done->fail(std::current_exception());
    }
}

// The local reply, marked; throws what the post threw. A post that runs past the limit gives the
// time-out answer and goes on alone; its late result is dropped.
QCoro::Task<Json> sendLocal(Json packet, QString address, SendOptions options) {
    const QString mid = options.mid.value_or(QString());
    Json toPost = std::move(packet);
    if (options.mid) {
        Json params = member(toPost, "params");
        if (!params.is_object()) params = Json::object();
        auto* h = hub();
        params["_ac"] = h ? h->localActorContext(mid) : Json::object();
        toPost["params"] = std::move(params);
        if (h) spawn(h->refreshLocalActorToken(mid));
    }
    auto done = std::make_shared<Completer<LocalOutcome>>();
    ClockTimer::singleShot(CommunicationService::kLocalLimit, QCoreApplication::instance(), [done] {
        done->complete(LocalOutcome{true, Json()});
    });
    spawn(runLocalPost(done, address, mid, options.local_auth_label.value_or(QString()), std::move(toPost),
                       options.prompt_local_auth));
    LocalOutcome outcome;
    try {
        outcome = co_await *done;
    } catch (const HttpRequestError& e) {
        // Nobody answered at the address: the hub gives the module's socket up at once, so the
        // screens show what this command found rather than what the socket's next ping would.
        const bool nobody =
            e.failure() == HttpFailureKind::transport || e.failure() == HttpFailureKind::timeout;
        if (nobody && options.mid)
            if (auto* h = hub()) h->localRequestFoundNoOne(mid);
        throw;
    }
    // Neither a time-out nor a refusal is told here: the caller reads the reply, and may try the
    // cloud once more or show the cause in its own place.
    if (outcome.timedOut) {
        if (options.mid)
            if (auto* h = hub()) h->localRequestUnanswered(mid);
        co_return Json{{"error", "timeout"}, {"ip", json::toStd(address)}, {"__kvrTransport", "local"}};
    }
    Json reply = CommunicationService::normalizeRpcResponse(outcome.reply);
    if (const auto error = CommunicationService::deviceError(reply); error && options.on_device_error)
        options.on_device_error(*error);
    reply["__kvrTransport"] = "local";
    co_return reply;
}

// ---- the permission dialog

RemoteAccountAccessDialogGate& dialogGate() {
    auto& r = Registry::I();
    if (auto* gate = r.tryGet<RemoteAccountAccessDialogGate>()) return *gate;
    return *r.add(std::make_unique<RemoteAccountAccessDialogGate>(), {}, true);
}

QString signedInPhone() {
    const auto* auth = Registry::I().tryGet<Auth>();
    if (!auth || !auth->currentUser()) return {};
    return CommunicationService::signedInPhoneDisplay(auth->currentUser()->phone.value_or(QString()));
}

QCoro::Task<void> showRemotePermissionDenied(QString mid, SessionBound session) {
    const QString key = normalizeAccountModuleId(mid);
    auto& gate = dialogGate();
    if (!gate.tryEnter(key)) co_return;
    std::exception_ptr failure;
    try {
        RemoteAccountAccessState state = RemoteAccountAccessState::unavailable;
        if (auto* h = hub()) {
            QCoro::Task<RemoteAccountAccessState> reconciling = h->reconcileRemotePermissionDenied(mid);
            state = co_await std::move(reconciling);
        }
        if (DialogHost::current() && session.current()) {
            const QString phone =
                state == RemoteAccountAccessState::notInCurrentAccount ? signedInPhone() : QString();
            QCoro::Task<void> shown = dInfo(CommunicationService::remoteAccountAccessMessage(state, phone),
                                            CommunicationService::remoteAccountAccessTitle(state));
            co_await std::move(shown);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    gate.leave(key);
    if (failure) std::rethrow_exception(failure);
}

// ---- the cloud road

QCoro::Task<std::optional<Json>> sendRemote(Json packet, QString mid, SendOptions options,
                                            CommandReport& report) {
    const QString method = methodOf(packet);
    const std::optional<Json> safe =
        CommunicationService::privacySafeRemotePacket(withoutActorContext(packet));
    if (!safe) {
        LogA::w(QStringLiteral("RF code settings are local-only"));
        if (options.prompt_connection_errors) connectionError(report, kShortNoticeMs);
        co_return std::nullopt;
    }
    Json rejected;
    try {
        auto* h = hub();
        if (!h) throw StateError("no module-link hub");
        QCoro::Task<std::optional<Json>> sending =
            h->sendRpcToBackend(*safe, mid, CommunicationService::kRemoteTimeoutMs);
        const std::optional<Json> envelope = co_await std::move(sending);
        if (!envelope) throw StateError("WebSocket is not connected");
        const Json payload = member(*envelope, "payload");
        if (!payload.is_object()) co_return std::nullopt;
        Json reply = payload;
        reply["__kvrTransport"] = "remote";
        co_return reply;
    } catch (const WsReplyError& e) {
        rejected = e.reply();
    } catch (const WsError& e) {
        if (e.kind() == WsErrorKind::timeout) {
            LogA::e(QStringLiteral("remote timeout: ") + e.text() + QStringLiteral(", method=") + method);
            fail(report, CommandFailure::timedOut, options.prompt_connection_errors);
        } else {
            // The relay was the last road and it failed too (a lost or closed socket).
            LogA::e(QStringLiteral("remote failed: ") + e.text() + QStringLiteral(", method=") + method);
            failNoRoad(report, false, options.prompt_connection_errors);
        }
        co_return std::nullopt;
    } catch (...) {
        LogA::e(QStringLiteral("remote failed: ") + describeError(std::current_exception()) +
                QStringLiteral(", method=") + method);
        failNoRoad(report, false, options.prompt_connection_errors);
        co_return std::nullopt;
    }

    // The module refused the command.
    const std::optional<Json> error = CommunicationService::deviceError(rejected);
    const Json errorMap = error.value_or(Json::object());
    const QString code = textForm(member(errorMap, "code"));
    const QString reason = textForm(member(errorMap, "reason")).trimmed();
    LogA::w(QStringLiteral("remote command rejected method=") + method + QStringLiteral(" code=") + code +
            QStringLiteral(" reason=") + (reason.isEmpty() ? QStringLiteral("unknown") : reason));
    if (error && options.on_device_error) options.on_device_error(*error);
    report.failure = CommandFailure::refused;
    report.detail = CommunicationService::refusalDetail(errorMap);
    if (!options.prompt_device_errors) co_return std::nullopt;
    report.told = true;
    if (!report.session.current()) co_return std::nullopt;
    if (error && CommunicationService::isRemotePermissionDenied(*error)) {
        QCoro::Task<void> dialog = showRemotePermissionDenied(mid, report.session);
        co_await std::move(dialog);
        co_return std::nullopt;
    }
    spawn(dInfo(CommunicationService::failureText(CommandFailure::refused, report.detail)));
    co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> route(Json packet, bool localOk, bool remoteOk, std::optional<QString> ip,
                                       SendOptions options, CommandReport& report) {
    const AppMode mode = appMode();
    if (mode == AppMode::demo) {
        if (options.prompt_connection_errors) DemoModeService::showDemoModeMessage();
        co_return Json{{"success", true}, {"demo", true}};
    }
    if (mode == AppMode::offline) {
        if (!localOk) {
            if (options.prompt_connection_errors) {
                DemoModeService::showOfflineModeMessage();
                report.told = true;
            }
            co_return Json{
                {"success", false}, {"offline", true}, {"error", "Remote disabled in offline mode"}};
        }
        remoteOk = false;
    }
    const QString method = methodOf(packet);
    const bool hasMid = options.mid.has_value();
    const QString mid = options.mid.value_or(QString());
    if (!localOk && !remoteOk) {
        LogA::w(QStringLiteral("no connection available for ") + mid + QStringLiteral(" method=") + method);
        if (options.cloud_access_off)
            fail(report, CommandFailure::noLocalCloudOff, options.prompt_connection_errors);
        co_return std::nullopt;
    }
    auto* h = hub();
    std::optional<QString> address = ip;
    if (hasMid) address = h ? h->verifiedLocalIpFor(mid) : std::nullopt;
    if (localOk && address && !address->isEmpty()) {
        try {
            QCoro::Task<Json> local = sendLocal(packet, *address, options);
            Json reply = co_await std::move(local);
            co_return reply;
        } catch (...) {
            LogA::e(QStringLiteral("local failed: ") + describeError(std::current_exception()));
        }
    }
    const bool backendUp = h && h->isBackendConnected();
    if (remoteOk && hasMid && backendUp) {
        QCoro::Task<std::optional<Json>> remote = sendRemote(std::move(packet), mid, options, report);
        std::optional<Json> reply = co_await std::move(remote);
        co_return reply;
    }
    if (remoteOk && !backendUp && h) spawn(h->ensureBackendConnected());
    // A module command that found no road names why: its cloud access is off, or the cloud was a
    // road but the backend socket is down. A command kept local by its caller, or sent to an address
    // only, keeps the plain notice.
    if (hasMid && (options.cloud_access_off || remoteOk)) {
        failNoRoad(report, options.cloud_access_off, options.prompt_connection_errors);
    } else if (options.prompt_connection_errors) {
        connectionError(report, kShortNoticeMs);
    }
    co_return std::nullopt;
}

}  // namespace

CommunicationService::CommunicationService(std::shared_ptr<const ModuleVM> module)
    : _module(std::move(module)) {}

CommunicationService::CommunicationService(const ModuleVM& module)
    : _module(std::make_shared<const ModuleVM>(module)) {}

CommunicationService::~CommunicationService() = default;

QCoro::Task<std::optional<Json>> CommunicationService::send_v2(Json packet, bool localOk, bool remoteOk,
                                                               std::optional<QString> ip,
                                                               SendOptions options) {
    QCoro::Task<CommandResult> sending =
        sendReported(std::move(packet), localOk, remoteOk, std::move(ip), std::move(options));
    CommandResult result = co_await std::move(sending);
    co_return std::move(result.reply);
}

QCoro::Task<CommandResult> CommunicationService::sendReported(Json packet, bool localOk, bool remoteOk,
                                                              std::optional<QString> ip,
                                                              SendOptions options) {
    const QString method = methodOf(packet);
    CommandResult result;  // its report holds the session the command is sent under
    try {
        QCoro::Task<std::optional<Json>> routing =
            route(std::move(packet), localOk, remoteOk, std::move(ip), std::move(options), result.report);
        result.reply = co_await std::move(routing);
    } catch (...) {
        LogA::e(QStringLiteral("command failed: ") + describeError(std::current_exception()) +
                QStringLiteral(", method=") + method);
    }
    if (result.reply && !result.report.told && !result.report.failure) {
        const CommandReport fromReply = CommandReport::ofReply(*result.reply);
        result.report.failure = fromReply.failure;
        result.report.detail = fromReply.detail;
    }
    // An answer that comes after the session ended is told to nobody, by the caller either.
    if (!result.report.session.current()) result.report.told = true;
    co_return result;
}

QCoro::Task<void> CommunicationService::send_old(Json packet) {
    const ModuleVM& module = *_module;
    auto* h = hub();
    const bool backendUp = h && h->isBackendConnected();
    const std::optional<QString> address = h ? h->verifiedLocalIpFor(module.mid) : std::nullopt;
    if (address && !address->isEmpty()) {
        RestService rest(*address, module.mid, module.name.value_or(QString()));
        QCoro::Task<Json> posting = rest.jrpc_post(std::move(packet), true);
        co_await std::move(posting);
        co_return;
    }
    // Demo and offline mode never use the cloud.
    const bool cloudAccess = ModuleReach::cloudAccessOn(module, ModuleReach::now(module.mid));
    const bool cloud = cloudAccess && appMode() == AppMode::normal;
    if (cloud && backendUp) {
        const auto* auth = Registry::I().tryGet<Auth>();
        const QString userId = auth && auth->currentUser() ? auth->currentUser()->id() : QString();
        if (!userId.isEmpty()) {
            h->sendToBackend(buildLegacyRemotePacket(packet, module.mid, userId));
            co_return;
        }
    } else if (cloud && h) {
        spawn(h->ensureBackendConnected());
    }
    CommandReport report;  // a protocol-0 send always tells; nobody reads its report
    if (appMode() == AppMode::normal) {
        failNoRoad(report, !cloudAccess, true);
    } else {
        connectionError(report, kShortNoticeMs);
    }
}

Json CommunicationService::normalizeRpcResponse(const Json& map) {
    const Json payload = member(map, "payload");
    return payload.is_object() ? payload : map;
}

std::optional<ConfigTransport> CommunicationService::responseTransport(const Json& reply) {
    const Json mark = member(reply, "__kvrTransport");
    if (mark == "local") return ConfigTransport::local;
    if (mark == "remote") return ConfigTransport::remote;
    return std::nullopt;
}

ConfigTransport CommunicationService::resolvedResponseTransport(const Json& reply, bool localConnected) {
    if (const auto t = responseTransport(reply)) return *t;
    return localConnected ? ConfigTransport::local : ConfigTransport::remote;
}

std::optional<Json> CommunicationService::privacySafeRemotePacket(const Json& packet) {
    const QString method = methodOf(packet);
    const Json params = member(packet, "params");
    if (method == QLatin1String("rf.code_upsert")) return std::nullopt;
    if (method.startsWith(QLatin1String("rf."))) {
        if (method == QLatin1String("rf.codes_get_all")) return packet;
        const bool byOpaqueId =
            (method == QLatin1String("rf.code_rename") || method == QLatin1String("rf.code_delete")) &&
            params.is_object() && !member(params, "rid").is_null() && !params.contains("c") &&
            !params.contains("code");
        if (byOpaqueId) return packet;
        return std::nullopt;
    }
    if (method.startsWith(QLatin1String("ift.")) || method.startsWith(QLatin1String("iftt."))) {
        if (containsRawRfCondition(params)) return std::nullopt;
        return packet;
    }
    if (method == QLatin1String("config.set") && params.is_object()) {
        Json copy = packet;
        Json& cleaned = copy["params"];
        cleanListKey(cleaned, "sss", cleanSecuritySensors);
        cleanListKey(cleaned, "rfs", cleanRfCodes);
        return copy;
    }
    return packet;
}

bool CommunicationService::isRemotePermissionDenied(const Json& error) {
    return textForm(member(error, "code")) == QLatin1String("403") &&
           member(error, "reason") == "permission_denied";
}

Json CommunicationService::buildLegacyRemotePacket(const Json& packet, const QString& mid,
                                                   const QString& userId) {
    Json copy = packet.is_object() ? packet : Json::object();
    copy["dst"] = json::toStd(mid);
    copy["src"] = json::toStd(userId + QStringLiteral(":phone"));
    return copy;
}

std::optional<Json> CommunicationService::deviceError(const Json& reply) {
    const Json top = member(reply, "error");
    if (top.is_object()) return top;
    const Json nested = member(member(reply, "payload"), "error");
    if (nested.is_object()) return nested;
    return std::nullopt;
}

bool CommunicationService::isFailureReply(const Json& reply) {
    return !member(reply, "error").is_null() || !member(member(reply, "payload"), "error").is_null();
}

bool CommunicationService::isLocalTimeoutAnswer(const Json& reply) {
    return member(reply, "error").is_string() && reply.contains("ip") &&
           member(reply, "__kvrTransport") == "local";
}

QString CommunicationService::remoteAccountAccessTitle(RemoteAccountAccessState state) {
    switch (state) {
        case RemoteAccountAccessState::notInCurrentAccount:
            return QCoreApplication::translate("CommunicationService",
                                               "Device not available in this account");
        case RemoteAccountAccessState::sessionRefreshing:
            return QCoreApplication::translate("CommunicationService", "Remote access refreshed");
        case RemoteAccountAccessState::unavailable:
            break;
    }
    return QCoreApplication::translate("CommunicationService", "Couldn't verify device access");
}

// clang-format off
QString CommunicationService::remoteAccountAccessMessage(RemoteAccountAccessState state, const QString& phone) {
    switch (state) {
        case RemoteAccountAccessState::notInCurrentAccount: {
            const QString shown = signedInPhoneDisplay(phone);
            if (shown.isEmpty())
                return QCoreApplication::translate("CommunicationService", "This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.");
            return QCoreApplication::translate("CommunicationService", "You are signed in with %1. This account does not have remote access to this device. Connect to the device locally to continue using it. Contact support if you need help linking the device to your account.").arg(BidiText::ltr(shown));
        }
        case RemoteAccountAccessState::sessionRefreshing:
            return QCoreApplication::translate("CommunicationService", "Your account has access to this device, but the connection needed to be refreshed. Please try the command again.");
        case RemoteAccountAccessState::unavailable:
            break;
    }
    return QCoreApplication::translate("CommunicationService", "We couldn't check this device's account access. Check your internet connection and try again.");
}
// clang-format on

QString CommunicationService::signedInPhoneDisplay(const QString& phone) { return phone.trimmed(); }

QString CommunicationService::failureText(CommandFailure failure, const QString& detail) {
    switch (failure) {
        case CommandFailure::noLocalCloudOff:
            return QCoreApplication::translate(
                "CommunicationService", "No local connection to this module, and its cloud access is off");
        case CommandFailure::unreachable:
            return QCoreApplication::translate(
                "CommunicationService", "Module unreachable on the local network and through the cloud");
        case CommandFailure::refused:
            if (detail.isEmpty())
                return QCoreApplication::translate("CommunicationService", "The module refused the command");
            return QCoreApplication::translate("CommunicationService", "The module refused the command: %1")
                .arg(detail);
        case CommandFailure::timedOut:
            break;
    }
    return QCoreApplication::translate("CommunicationService", "Request timed out.");
}

QString CommunicationService::refusalDetail(const Json& error) {
    Json msg = member(error, "msg");
    if (msg.is_null()) msg = member(error, "message");
    return textForm(msg).trimmed();
}

std::optional<QString> CommandReport::noticeText(const QString& ownText) const {
    if (told || !session.current()) return std::nullopt;
    if (failure) return CommunicationService::failureText(*failure, detail);
    return ownText;
}

CommandReport CommandReport::ofReply(const Json& reply) {
    CommandReport report;
    if (CommunicationService::isLocalTimeoutAnswer(reply)) {
        report.failure = CommandFailure::timedOut;
    } else if (const auto error = CommunicationService::deviceError(reply)) {
        report.failure = CommandFailure::refused;
        report.detail = CommunicationService::refusalDetail(*error);
    }
    return report;
}
