/*
 * Reads and changes a module's direct notification rules over whichever road is open at the moment
 * of the call. AppDirectNotifTransport carries the requests: dnotif calls go through the command
 * path, which retries a local time-out through the cloud, and the local settings are read and
 * written over the module's verified local address. load asks "dnotif.get" and falls back to the
 * local settings when the module answers method-not-found over a local road. patchNarrow sends one
 * patch and merges the module's answer into the caller's snapshot. patchLegacy waits for the
 * module's write turn, reads the settings again, writes the whole rule list and reads it back to
 * check. Every exchange is cut off after kLimitMs, and a time-out becomes the unreachable state.
 */
#include "inbox/DirectNotifService.h"

#include <QStringList>
#include <algorithm>
#include <chrono>

#include "api/SessionBound.h"
#include "commands/CommunicationService.h"
#include "commands/LocalSettingsCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "inbox/BoundedTask.h"
#include "link/ModuleReach.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/LogA.h"

namespace {

using State = NotificationSourceState;

// Wraps a task so that it yields none once kLimitMs (15 s) has passed. Other exceptions still come
// out of the awaited result.
template <class T>
QCoro::Task<std::optional<T>> within(QCoro::Task<T> task) {
    return boundedResult(std::move(task), std::chrono::milliseconds(DirectNotifService::kLimitMs),
                         QStringLiteral("the module's direct notification rules"));
}

// Turns a void task into one with a value, because boundedResult needs a value to tell a finished
// save (true) from a time-out (none).
QCoro::Task<bool> finished(QCoro::Task<void> task) {
    co_await std::move(task);
    co_return true;
}

// The local road is tried only when an IP is present, non-empty and not the literal "(IP unset)".
bool usableIp(const std::optional<QString>& ip) {
    return ip && !ip->isEmpty() && *ip != QLatin1String("(IP unset)");
}

// A result with only a state and no snapshot, so isLoaded() is false for it.
DirectNotifResult stateOnly(State s) {
    DirectNotifResult r;
    r.state = s;
    return r;
}

// The state is loaded or loadedEmpty depending on whether the snapshot has any rule. Settings are
// passed only for the local-settings protocol, so that patchLegacy can later compare against what
// the page started from.
DirectNotifResult loadedWith(DirectNotifSnapshotM snapshot, DirectNotifProtocol protocol,
                             std::optional<LConfigM> settings = std::nullopt) {
    DirectNotifResult r;
    r.state = snapshot.hasRules() ? State::loaded : State::loadedEmpty;
    r.snapshot = std::move(snapshot);
    r.protocol = protocol;
    r.legacySettings = std::move(settings);
    return r;
}

QString errorTextOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The methods of the event type's rule in their canonical text ("[]" without a rule).
QString ruleText(const DirectNotifSnapshotM& snapshot, const QString& type) {
    const DirectNotifRuleM* rule = snapshot.ruleFor(type);
    // A missing rule and a rule with no methods give the same text, so the comparisons below treat
    // them alike.
    return DirectNotifService::canonicalMethods(rule ? rule->ms : std::vector<DirectNotifMethodM>{});
}

}  // namespace

// ---- AppDirectNotifTransport

QCoro::Task<DirectNotifRpcExchange> AppDirectNotifTransport::send(std::shared_ptr<const ModuleVM> module,
                                                                  Json request, bool local,
                                                                  std::optional<QString> localIp,
                                                                  bool remote) {
    // A local try that timed out goes again through the cloud, from this frame: nothing of this object
    // is touched after a wait, since the caller may have let go of it meanwhile.
    for (;;) {
        // Shared, so that the device-error callback can fill it during the send and the value can
        // still be read here after the await.
        auto deviceError = std::make_shared<std::optional<Json>>();
        SendOptions options;
        options.mid = module->mid;
        // The label for local authorization falls back to the MID when the module has no name.
        options.local_auth_label = module->name.value_or(module->mid);
        // Device errors are captured instead of shown in a dialog, so the service can decide which
        // source state they mean.
        options.prompt_device_errors = false;
        options.on_device_error = [deviceError](const Json& e) { *deviceError = e; };
        QCoro::Task<std::optional<Json>> sending =
            CommunicationService::send_v2(request, local, remote, local ? localIp : std::nullopt, options);
        const std::optional<Json> reply = co_await std::move(sending);
        DirectNotifRpcExchange exchange;
        exchange.reply = reply;
        // An error reported through the callback wins. Only when there is none is the reply itself
        // checked for an error.
        exchange.error = *deviceError;
        if (!exchange.error && reply) exchange.error = CommunicationService::deviceError(*reply);
        // Only an error-free reply that reports a local time-out leads to a retry. Without a cloud
        // road, an empty exchange is returned, and callers read it as unreachable.
        if (!exchange.error && reply && CommunicationService::isLocalTimeoutAnswer(*reply)) {
            if (!remote) co_return DirectNotifRpcExchange{};
            local = false;
            localIp.reset();
            continue;
        }
        co_return exchange;
    }
}

QCoro::Task<std::optional<LConfigM>> AppDirectNotifTransport::loadLegacy(
    std::shared_ptr<const ModuleVM> module) {
    auto* hub = Registry::I().tryGet<WsHub>();
    // Without a WsHub there is no local route at all. The StateError is passed on by load and
    // patchLegacy to their own caller.
    if (!hub) throw StateError(("No MID-verified local route is available for " + module->mid).toStdString());
    RestService rest(hub->requireVerifiedLocalIp(module->mid), module->mid,
                     module->name.value_or(module->mid));
    QCoro::Task<LConfigM> reading = rest.jrpc_lconfig_get();
    co_return co_await std::move(reading);
}

QCoro::Task<void> AppDirectNotifTransport::saveLegacy(std::shared_ptr<const ModuleVM> module,
                                                      LConfigM settings) {
    // Uses the same route check as loadLegacy, so a missing hub again throws StateError instead of
    // timing out.
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) throw StateError(("No MID-verified local route is available for " + module->mid).toStdString());
    RestService rest(hub->requireVerifiedLocalIp(module->mid), module->mid,
                     module->name.value_or(module->mid));
    QCoro::Task<void> writing = rest.jrpc_lconfig_set(std::move(settings), false);
    co_await std::move(writing);
}

// ---- DirectNotifService

std::optional<int64_t> DirectNotifService::errorCode(const Json& error) {
    // A numeric code is truncated to a whole number and a string code goes through
    // lenientIntValue. A non-object error, a missing code or a code of any other type gives none.
    if (!error.is_object()) return std::nullopt;
    const auto it = error.find("code");
    if (it == error.end()) return std::nullopt;
    if (it->is_number()) return json::truncIntValue(*it);
    if (it->is_string()) return json::lenientIntValue(*it);
    return std::nullopt;
}

bool DirectNotifService::isMethodNotFound(const Json& error) {
    // Needs code 404 and a message containing "method not found" in any letter case.
    if (errorCode(error) != 404) return false;
    QString message;
    // "msg" is looked at before "message", and only the first key present counts.
    for (const char* key : {"msg", "message"}) {
        const auto it = error.find(key);
        if (it == error.end()) continue;
        // A message that is not a string becomes empty, so the check below fails.
        message = it->is_string() ? json::toQString(it->get<std::string>()).trimmed() : QString();
        break;
    }
    return message.contains(QLatin1String("method not found"), Qt::CaseInsensitive);
}

std::vector<DirectNotifRuleM> DirectNotifService::applyEventPatch(const std::vector<DirectNotifRuleM>& rules,
                                                                  const DirectNotifPatchM& patch) {
    std::vector<DirectNotifRuleM> out;
    for (const DirectNotifRuleM& r : rules)
        if (r.t.value_or(QString()) != patch.t()) out.push_back(r);
    // Example: rules [A, B, C] and a patch for B with methods give [A, C, B']. A patch for B with
    // no methods gives [A, C].
    if (!patch.ms().empty()) out.push_back(patch.toRule());
    return out;
}

QString DirectNotifService::canonicalMethods(const std::vector<DirectNotifMethodM>& methods) {
    std::vector<Json> maps;
    for (const DirectNotifMethodM& m : methods) {
        std::optional<Json> map = m.toMap();
        // Methods that give no map are left out, as they are not written to the module.
        if (!map) continue;
        // Each map is expected to hold a "u" list of strings. Sorting it makes the text
        // independent of the numbers' order.
        std::vector<std::string> numbers = (*map)["u"].get<std::vector<std::string>>();
        std::sort(numbers.begin(), numbers.end());
        (*map)["u"] = numbers;
        maps.push_back(std::move(*map));
    }
    // The stable sort keeps methods with the same "m" in their given order, so two lists compare
    // equal only when those keep the same order too.
    std::stable_sort(maps.begin(), maps.end(), [](const Json& a, const Json& b) {
        return a["m"].get<std::string>() < b["m"].get<std::string>();
    });
    return json::dumpText(Json(maps));
}

QCoro::Task<DirectNotifResult> DirectNotifService::load(std::shared_ptr<const ModuleVM> module,
                                                        bool isLocalConnected, std::optional<QString> localIp,
                                                        bool hasBackend) {
    const std::shared_ptr<DirectNotifTransport> transport = _transport;  // this service may go first
    // The local road needs a connection and a usable IP. The cloud road needs a backend and cloud
    // access that is on at this moment.
    const bool local = isLocalConnected && usableIp(localIp);
    const bool remote = hasBackend && ModuleReach::cloudAccessOn(*module, ModuleReach::now(module->mid));
    if (!local && !remote) {
        // With no config flags, support is unknown, so the module is only called unreachable. With
        // flags, a module that cannot take remote direct rules is unsupported instead.
        if (!module->config_flags.bits) co_return stateOnly(State::unreachable);
        co_return stateOnly(module->supportsRemoteDirectNotifications() ? State::unreachable
                                                                        : State::unsupported);
    }
    std::optional<DirectNotifRpcExchange> exchange;
    try {
        QCoro::Task<DirectNotifRpcExchange> sending = transport->send(
            module, Json{{"method", "dnotif.get"}, {"params", Json::object()}}, local, localIp, remote);
        QCoro::Task<std::optional<DirectNotifRpcExchange>> bounded = within(std::move(sending));
        exchange = co_await std::move(bounded);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[DirectNotif] load failed: ") + errorTextOf(e));
        co_return stateOnly(State::unreachable);
    }
    // A time-out (no exchange) and an exchange with neither reply nor error (a local time-out with
    // no cloud road) both mean unreachable.
    if (!exchange || (!exchange->error && !exchange->reply)) co_return stateOnly(State::unreachable);
    if (!exchange->error) {
        try {
            // A clean reply is parsed as the narrow protocol. A reply that does not parse gives
            // the error state instead of an exception.
            co_return loadedWith(DirectNotifSnapshotM::fromRpcResponse(*exchange->reply),
                                 DirectNotifProtocol::narrow);
        } catch (const FormatError& e) {
            LogA::w(QStringLiteral("[DirectNotif] ") + errorTextOf(e));
            co_return stateOnly(State::error);
        }
    }
    // 403 means forbidden. Any error other than method-not-found is a plain error.
    if (errorCode(*exchange->error) == 403) co_return stateOnly(State::forbidden);
    if (!isMethodNotFound(*exchange->error)) co_return stateOnly(State::error);
    // Without the dnotif methods, the rules live only in the local settings, which need the local
    // road. Over the cloud alone the module is unsupported.
    if (!local) co_return stateOnly(State::unsupported);
    // The outer optional says whether the read finished within the limit. The inner one says
    // whether the module gave usable settings.
    std::optional<std::optional<LConfigM>> settings;
    try {
        QCoro::Task<std::optional<LConfigM>> reading = transport->loadLegacy(module);
        QCoro::Task<std::optional<std::optional<LConfigM>>> bounded = within(std::move(reading));
        settings = co_await std::move(bounded);
    } catch (const StateError&) {
        throw;  // no verified local route: the caller's fault to report
    } catch (const FormatError& e) {
        LogA::w(QStringLiteral("[DirectNotif] ") + errorTextOf(e));
        co_return stateOnly(State::error);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[DirectNotif] local settings read failed: ") + errorTextOf(e));
        co_return stateOnly(State::unreachable);
    }
    // A time-out is unreachable, while settings that came back unusable are an error.
    if (!settings) co_return stateOnly(State::unreachable);
    if (!*settings) co_return stateOnly(State::error);
    co_return loadedWith(DirectNotifSnapshotM::fromLegacyLConfig(**settings),
                         DirectNotifProtocol::legacyLocal, **settings);
}

QCoro::Task<DirectNotifResult> DirectNotifService::patchNarrow(std::shared_ptr<const ModuleVM> module,
                                                               DirectNotifSnapshotM snapshot,
                                                               DirectNotifPatchM patch, bool isLocalConnected,
                                                               std::optional<QString> localIp,
                                                               bool hasBackend) {
    const std::shared_ptr<DirectNotifTransport> transport = _transport;  // this service may go first
    const bool local = isLocalConnected && usableIp(localIp);
    const bool remote = hasBackend && ModuleReach::cloudAccessOn(*module, ModuleReach::now(module->mid));
    // Unlike load, having no road at all is always unreachable, whatever the module supports.
    if (!local && !remote) co_return stateOnly(State::unreachable);
    Json request;
    try {
        // A patch that cannot be turned into a request is an error, and nothing is sent.
        request = patch.toRequest();
    } catch (const FormatError& e) {
        LogA::w(QStringLiteral("[DirectNotif] ") + errorTextOf(e));
        co_return stateOnly(State::error);
    }
    std::optional<DirectNotifRpcExchange> exchange;
    try {
        QCoro::Task<DirectNotifRpcExchange> sending =
            transport->send(module, request, local, localIp, remote);
        QCoro::Task<std::optional<DirectNotifRpcExchange>> bounded = within(std::move(sending));
        exchange = co_await std::move(bounded);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[DirectNotif] patch failed: ") + errorTextOf(e));
        co_return stateOnly(State::unreachable);
    }
    if (!exchange || (!exchange->error && !exchange->reply)) co_return stateOnly(State::unreachable);
    if (exchange->error) {
        if (errorCode(*exchange->error) == 403) co_return stateOnly(State::forbidden);
        // There is no fallback to the local settings here: method-not-found is reported as
        // unsupported.
        if (isMethodNotFound(*exchange->error)) co_return stateOnly(State::unsupported);
        co_return stateOnly(State::error);
    }
    try {
        const DirectNotifPatchM answered = DirectNotifPatchM::fromRpcResponse(*exchange->reply);
        // The answer must be for the patch's event type. The rule the module answered with, not
        // the one sent, is merged into the caller's snapshot.
        if (answered.t() != patch.t()) co_return stateOnly(State::error);
        DirectNotifSnapshotM updated;
        // The users are copied unchanged from the given snapshot; only the rule list is rebuilt.
        updated.susers = snapshot.susers;
        updated.dnotifs = applyEventPatch(snapshot.dnotifs, answered);
        co_return loadedWith(std::move(updated), DirectNotifProtocol::narrow);
    } catch (const FormatError& e) {
        LogA::w(QStringLiteral("[DirectNotif] ") + errorTextOf(e));
        co_return stateOnly(State::error);
    }
}

QCoro::Task<DirectNotifResult> DirectNotifService::patchLegacy(std::shared_ptr<const ModuleVM> module,
                                                               std::optional<LConfigM> legacySettings,
                                                               DirectNotifPatchM patch, bool isLocalConnected,
                                                               std::optional<QString> localIp) {
    const std::shared_ptr<DirectNotifTransport> transport = _transport;  // this service may go first
    // Without the settings the page started from, there is nothing to compare against, so nothing
    // is written.
    if (!legacySettings) co_return stateOnly(State::error);
    // The local settings have no cloud path: they need the local road.
    if (!(isLocalConnected && usableIp(localIp))) co_return stateOnly(State::unreachable);
    // The write goes out in the module's turn and only for the account session that asked for it.
    const SessionBound session;
    // Waits for this module's turn so that writes to its settings do not interleave.
    const ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(module->mid);
    // The account session that started the call must still be on after each wait. Otherwise the
    // call stops with the error state before doing anything more.
    if (session.ended("direct rules write turn")) co_return stateOnly(State::error);
    // For a forgotten turn, ModuleWriteQueue::tellForgotten is called and nothing is read or
    // written.
    if (turn.forgotten()) {
        ModuleWriteQueue::tellForgotten();
        co_return stateOnly(State::error);
    }
    std::optional<std::optional<LConfigM>> newest;
    std::optional<std::optional<LConfigM>> readBack;
    try {
        QCoro::Task<std::optional<LConfigM>> checking = transport->loadLegacy(module);
        QCoro::Task<std::optional<std::optional<LConfigM>>> checked = within(std::move(checking));
        newest = co_await std::move(checked);
        if (session.ended("direct rules read")) co_return stateOnly(State::error);
        if (!newest) co_return stateOnly(State::unreachable);
        if (!*newest) co_return stateOnly(State::error);
        // The settings the last own write sent, when the module still reads as before it (it applies
        // them when it restarts).
        localcopy::shown(module->mid, **newest);
        const ModuleWriteQueue::Copy from = localcopy::newest(module->mid, **newest);
        const LConfigM held = localcopy::settingsOf(from);
        const DirectNotifSnapshotM now = DirectNotifSnapshotM::fromLegacyLConfig(held);
        // The patch type's rule as it was in the settings the page loaded.
        const QString started = ruleText(DirectNotifSnapshotM::fromLegacyLConfig(*legacySettings), patch.t());
        // The rule as the page started from it, or changed since only by this program's own writes.
        const auto startedFrom = [&started, &patch](const LConfigM& settings) {
            return ruleText(DirectNotifSnapshotM::fromLegacyLConfig(settings), patch.t()) == started;
        };
        // The write goes ahead when the rule still matches the page's, or when onlyOwnWrites finds
        // that only this program's writes changed it. Otherwise the module's current rules come
        // back with changedOnModule set, and nothing is written.
        if (ruleText(now, patch.t()) != started &&
            !localcopy::onlyOwnWrites(module->mid, startedFrom, from.form)) {
            LogA::i(QStringLiteral("[DirectNotif] the rule changed on the module; nothing written"));
            DirectNotifResult changed = loadedWith(now, DirectNotifProtocol::legacyLocal, held);
            changed.changedOnModule = true;
            co_return changed;
        }
        LConfigM write;
        // Only dnotifs is set in the written settings. The list is the current one with just the
        // patch's rule replaced, so other types' rules changed elsewhere survive.
        write.dnotifs = std::make_shared<std::vector<DirectNotifRuleM>>(applyEventPatch(now.dnotifs, patch));
        QCoro::Task<void> saving = transport->saveLegacy(module, write);
        QCoro::Task<bool> done = finished(std::move(saving));
        QCoro::Task<std::optional<bool>> savedWithin = within(std::move(done));
        const std::optional<bool> saved = co_await std::move(savedWithin);
        if (session.ended("direct rules write reply")) co_return stateOnly(State::error);
        // A save that does not finish within the limit is unreachable. Its outcome is unknown, so
        // it is not recorded as written.
        if (!saved) co_return stateOnly(State::unreachable);
        // Records the write against the copy it was built on and against the session; later
        // onlyOwnWrites checks rely on this record.
        localcopy::wrote(module->mid, from, write, session);
        // Reads the settings back to see what the module now holds.
        QCoro::Task<std::optional<LConfigM>> reading = transport->loadLegacy(module);
        QCoro::Task<std::optional<std::optional<LConfigM>>> bounded = within(std::move(reading));
        readBack = co_await std::move(bounded);
        if (session.ended("direct rules read back")) co_return stateOnly(State::error);
        if (readBack && *readBack) localcopy::shown(module->mid, **readBack);
    } catch (const StateError&) {
        // A missing local route goes to the caller, as it does in load.
        throw;
    } catch (const FormatError& e) {
        LogA::w(QStringLiteral("[DirectNotif] ") + errorTextOf(e));
        co_return stateOnly(State::error);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[DirectNotif] local settings write failed: ") + errorTextOf(e));
        co_return stateOnly(State::unreachable);
    }
    // A read-back that timed out is unreachable, and one that gave unusable settings is an error.
    if (!readBack) co_return stateOnly(State::unreachable);
    if (!*readBack) co_return stateOnly(State::error);
    const DirectNotifSnapshotM snapshot = DirectNotifSnapshotM::fromLegacyLConfig(**readBack);
    const DirectNotifRuleM* rule = snapshot.ruleFor(patch.t());
    // Methods that write nothing are not written: a patch of only such methods removes the rule too.
    const QString wanted = canonicalMethods(patch.ms());
    // An empty wanted list must leave no rule behind. Otherwise the read-back rule must have the
    // same canonical methods: numbers "2","1" in the patch match "1","2" read back.
    const bool matches =
        wanted == QLatin1String("[]") ? rule == nullptr : rule && canonicalMethods(rule->ms) == wanted;
    // A mismatch gives the error state even though the save itself finished.
    if (!matches) co_return stateOnly(State::error);
    co_return loadedWith(snapshot, DirectNotifProtocol::legacyLocal, **readBack);
}
