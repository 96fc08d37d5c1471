// Switching outputs, the security system's arming mode, renames from the classic page and the status
// refresh.

#include <QElapsedTimer>
#include <QtGlobal>
#include <exception>
#include <functional>

#include "account/DemoModeService.h"
#include "api/SessionBound.h"
#include "commands/CommunicationService.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/PrivateConfigMerge.h"
#include "daos/StateDao.h"
#include "handlers/HandlerPrompts.h"
#include "handlers/HandlerSupport.h"
#include "handlers/Handlers.h"
#include "handlers/ModuleListPublisher.h"
#include "link/JRPC.h"
#include "link/RestService.h"
#include "link/WebsocketService.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "models/DoutM1.h"
#include "models/InputM.h"
#include "models/ModuleVM.h"
#include "models/RelayM.h"
#include "models/StateM.h"
#include "models/security/SSState.h"
#include "packets/IncomingStateGuard.h"
#include "packets/PacketRouter.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"

using namespace handlers;

namespace {

// Passed as the second argument of every AppNotice::error call in this file, so all error notices
// raised by these handlers make the same 20 000 ms request.
constexpr int kErrorRequestMs = 20000;  // the notice service caps it

// True only when a DemoModeService is registered and reports demo mode; with no such service
// registered, every handler takes its real path.
bool isDemo() {
    const auto* demo = Registry::I().tryGet<DemoModeService>();
    return demo && demo->appMode() == AppMode::demo;
}

// An output of a protocol-1 module is locked while its "hd" or "ul" is 1.
bool isLocked(const ModuleVM& module, const ModuleDOut& out) {
    // Protocol-0 modules (api_version 0) never count as locked, whatever their flags hold. An
    // unset hd or ul counts as unlocked, since an empty optional never compares equal to 1.
    return module.api_version != 0 && (out.hd == 1 || out.ul == 1);
}

// Both the tap and the raw switch path use this, so a locked output is refused with the same
// message whichever of them reaches it.
QCoro::Task<void> showLocked() {
    QCoro::Task<void> shown =
        Utils::info(text(QT_TRANSLATE_NOOP("Handlers", "Output is locked by the security system")));
    co_await std::move(shown);
}

// Sets the output's bit in the stored state, records the optimistic change for the incoming state
// guard and writes the state back. False when no state is stored.
QCoro::Task<bool> patchStoredOutput(QString mid, int64_t outputId, int state) {
    auto& states = Registry::I().get<StateDao>();
    QCoro::Task<std::optional<StateM>> reading = states.get(mid);
    std::optional<StateM> stored = co_await std::move(reading);
    // Callers read false as "nothing to show": the protocol-0 and demo paths then skip the
    // rebuild.
    if (!stored) co_return false;
    // With no registered router the bit is still set, but no optimistic change is recorded.
    if (auto* router = Registry::I().tryGet<PacketRouter>()) {
        router->applyOptimisticOutputState(*stored, outputId, state);
    } else {
        setOutputBit(*stored, outputId, state);
    }
    // The write is awaited before returning, so a rebuild that follows reads the patched state
    // from the store.
    QCoro::Task<QString> writing = states.set(*stored);
    co_await std::move(writing);
    co_return true;
}

// Empty when no WsHub is registered or the hub has no verified address for this module; the switch
// path then falls back to the legacy service.
std::optional<QString> verifiedLocalIp(const QString& mid) {
    const auto* hub = Registry::I().tryGet<WsHub>();
    return hub ? hub->verifiedLocalIpFor(mid) : std::nullopt;
}

QString configMissing() { return text(QT_TRANSLATE_NOOP("Handlers", "Module configuration not available")); }

// The outputs collection "config.dout_get_all" answered, as the module's "douts" record; none when it
// names another module or kind.
std::optional<Json> pulledOutputs(const Json& params, const QString& mid) {
    // Example: params {"mid": another module's id} gives none; params with neither "mid" nor "t"
    // are kept and get both keys filled in, so a bare outputs map still becomes this module's
    // "douts" record.
    Json record = params;
    const Json named = record.value("mid", Json());
    if (!named.is_null() && named != Json(json::toStd(mid))) return std::nullopt;
    const Json kind = record.value("t", Json());
    if (!kind.is_null() && kind != Json("douts")) return std::nullopt;
    record["mid"] = json::toStd(mid);
    record["t"] = "douts";
    return record;
}

// A classic-page rename goes out as a frame without an answer. The module's cached configuration is
// left as it is: only the module's next push can tell that the module took the name. Until the next
// rebuild the list shows the sent name on the row (its picture stays), and the user is told it was
// sent.
void showSentRename(const QString& mid, const std::function<void(ModuleVM&)>& patch) {
    // Without a registered publisher the list keeps the old name; only the refresh signal and the
    // toast follow.
    if (auto* publisher = Registry::I().tryGet<ModuleListPublisher>())
        publisher->showUntilRebuild(mid, patch);
    refresh();
    toastShort(text(QT_TRANSLATE_NOOP("Handlers", "Name sent to the module")));
}

}  // namespace

// A missing output id does nothing. The toggle sends 1 only when the state is 0 and sends 0 for
// any other value, so a state of 2 also switches off.
QCoro::Task<void> Handlers::onSwitchTap(Module module, int64_t outputId) {
    const ModuleDOut* out = module->getSwichById(outputId);
    if (!out) co_return;
    if (isLocked(*module, *out)) {
        QCoro::Task<void> shown = showLocked();
        co_await std::move(shown);
        co_return;
    }
    QCoro::Task<void> switching = _onSwitchCmdRaw(module, outputId, out->state == 0 ? 1 : 0);
    co_await std::move(switching);
}

// The sheet opens with zero as its starting value. A cancelled sheet, or a duration of zero or
// less, sends nothing.
QCoro::Task<void> Handlers::onSwitchLongTap(Module module, int64_t outputId) {
    auto* prompts = HandlerPrompts::current();
    if (!prompts) {
        LogA::w(QStringLiteral("[Handlers] no duration sheet to ask with"));
        co_return;
    }
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking =
        prompts->duration(std::chrono::milliseconds(0));
    const std::optional<std::chrono::milliseconds> chosen = co_await std::move(asking);
    if (!chosen || chosen->count() <= 0) co_return;
    // A long tap only switches on.
    QCoro::Task<void> switching = _onSwitchCmdRaw(module, outputId, 1, *chosen);
    co_await std::move(switching);
}

QCoro::Task<void> Handlers::_onSwitchCmdRaw(Module module, int64_t outputId, int state,
                                            std::optional<std::chrono::milliseconds> duration) {
    // The lock is checked again because callers may reach this path without a tap. When the output
    // id is not found, the command still goes out, and only a found output can block it.
    if (const ModuleDOut* out = module->getSwichById(outputId); out && isLocked(*module, *out)) {
        QCoro::Task<void> shown = showLocked();
        co_await std::move(shown);
        co_return;
    }
    // Demo mode never contacts the module: it patches the stored state and rebuilds the list.
    if (isDemo()) {
        QCoro::Task<void> toggling = _demoSwitchToggle(module, outputId, state);
        co_await std::move(toggling);
        co_return;
    }
    // After each awaited reply, session.ended is checked; once it reports true, the rest is
    // skipped, with no store write and no notice.
    const SessionBound session;
    try {
        std::optional<double> seconds;
        // Example: 1500 ms becomes 1.5 seconds. With no duration, seconds stays unset for sw_set.
        if (duration) seconds = static_cast<double>(duration->count()) / 1000.0;
        Json packet = JRPC::sw_set(outputId, state == 1, seconds);

        // A protocol-0 module is reached by REST at its verified local address when there is one,
        // and otherwise by the legacy service.
        if (module->api_version == 0) {
            const std::optional<QString> ip = verifiedLocalIp(module->mid);
            if (!ip) {
                // Through the backend, or "Connection error"; the module's push brings the state.
                CommunicationService legacy(module);
                QCoro::Task<void> sending = legacy.send_old(std::move(packet));
                co_await std::move(sending);
                co_return;
            }
            // The timer measures from the start of the request: it is logged once after the REST
            // reply and again after the stored state has been patched.
            QElapsedTimer watch;
            watch.start();
            RestService rest(*ip, module->mid, module->name.value_or(QString()));
            QCoro::Task<Json> posting = rest.jrpc_post(std::move(packet));
            const Json reply = co_await std::move(posting);
            if (session.ended("switch reply")) co_return;
            LogA::i(QStringLiteral("rest result in %1ms").arg(watch.elapsed()));
            // If the reply carries a device error, its refusal detail is shown; otherwise a
            // generic sending error is shown.
            if (!_rpc_result_ok(reply)) {
                // A refusal is told in the module's words, as on every road.
                const std::optional<Json> error = CommunicationService::deviceError(reply);
                AppNotice::error(
                    error ? CommunicationService::failureText(CommandFailure::refused,
                                                              CommunicationService::refusalDetail(*error))
                          : text(QT_TRANSLATE_NOOP("Handlers", "Error sending data")),
                    kErrorRequestMs);
                co_return;
            }
            // The store is patched only after a successful reply. With no stored state there is no
            // rebuild, and the module's push must bring the change.
            QCoro::Task<bool> patching = patchStoredOutput(module->mid, outputId, state);
            const bool patched = co_await std::move(patching);
            if (!patched) co_return;
            LogA::i(QStringLiteral("status in %1ms").arg(watch.elapsed()));
            QCoro::Task<void> publishing = rebuild();
            co_await std::move(publishing);
            co_return;
        }
        // Any api_version other than 0 or 1 ends the command here without sending anything.
        if (module->api_version != 1) co_return;

        QCoro::Task<CommandResult> sending = send(*module, std::move(packet));
        const CommandResult replyResult = co_await std::move(sending);
        if (session.ended("switch reply")) co_return;
        const std::optional<Json>& reply = replyResult.reply;
        // The report's noticeText may give nothing, and then no notice is raised for the failed
        // reply.
        if (!_rpc_result_ok(reply)) {
            if (const auto shown =
                    replyResult.report.noticeText(text(QT_TRANSLATE_NOOP("Handlers", "Error sending data"))))
                AppNotice::error(*shown, kErrorRequestMs);
            co_return;
        }
        // A timed switch leaves the state to the module's push.
        if (duration) co_return;
        // The result of the patch is ignored here: the rebuild runs even when no state was stored,
        // unlike the protocol-0 path above.
        QCoro::Task<bool> patching = patchStoredOutput(module->mid, outputId, state);
        co_await std::move(patching);
        QCoro::Task<void> publishing = rebuild();
        co_await std::move(publishing);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        LogA::e(QStringLiteral("[Handlers] switch failed"), describeError(error));
        if (!session.ended("switch failure"))
            AppNotice::error(Utils::generateErrorMessage(error), kErrorRequestMs);
    }
}

// Without a stored state nothing changes on screen, because the rebuild is skipped.
QCoro::Task<void> Handlers::_demoSwitchToggle(Module module, int64_t outputId, int state) {
    QCoro::Task<bool> patching = patchStoredOutput(module->mid, outputId, state);
    const bool patched = co_await std::move(patching);
    if (!patched) co_return;
    QCoro::Task<void> publishing = rebuild();
    co_await std::move(publishing);
}

// For protocol 0 the command is fire-and-forget. The shared_ptr and the packet are parameters of
// the spawned coroutine, so they live in its frame and outlive this handler's return. No stored
// state is written on this path.
QCoro::Task<void> Handlers::on_security_system_state_tap(Module module, SSState mode) {
    Json packet = JRPC::ss_state_set(mode);
    if (module->api_version == 0) {
        auto legacy = std::make_shared<CommunicationService>(module);
        spawn([](std::shared_ptr<CommunicationService> service, Json p) -> QCoro::Task<void> {
            QCoro::Task<void> sending = service->send_old(std::move(p));
            co_await std::move(sending);
        }(legacy, std::move(packet)));
        co_return;
    }
    // Every api_version other than 0 goes through send, including values other than 1.
    const SessionBound session;
    try {
        QCoro::Task<CommandResult> sending = send(*module, std::move(packet));
        const CommandResult replyResult = co_await std::move(sending);
        if (session.ended("security mode reply")) co_return;
        const std::optional<Json>& reply = replyResult.reply;
        if (!reply) co_return;  // the command path has told the user
        if (!_rpc_result_ok(reply)) {
            errorSendingData(replyResult.report);
            co_return;
        }
        auto& states = Registry::I().get<StateDao>();
        QCoro::Task<std::optional<StateM>> reading = states.get(module->mid);
        std::optional<StateM> stored = co_await std::move(reading);
        if (stored) {
            // When the reply's params form an object, the reply decides the state. Example: params
            // {"runtime_state": x} without a readable "state" leave sss as the requested mode.
            // Params that are not an object store the requested mode with the runtime state idle.
            const Json params = reply->value("params", Json());
            if (params.is_object()) {
                stored->sss = SSState::fromValue(json::truncInt(params, "state")).value_or(mode);
                stored->ssr = SSRuntimeState::fromValue(json::truncInt(params, "runtime_state"));
            } else {
                stored->sss = mode;
                stored->ssr = SSRuntimeState::idle;
            }
            QCoro::Task<QString> writing = states.set(*stored);
            co_await std::move(writing);
        }
        // The rebuild runs even when no state was stored for the module.
        QCoro::Task<void> publishing = rebuild();
        co_await std::move(publishing);
    } catch (const HttpError&) {
        const std::exception_ptr error = std::current_exception();
        LogA::e(QStringLiteral("[Handlers] security mode failed"), describeError(error));
        if (!session.ended("security mode failure"))
            AppNotice::error(Utils::generateErrorMessage(error), kErrorRequestMs);
    }
}

QCoro::Task<void> Handlers::onSubmoduleOutputLongTap(Module module, int64_t outputId) {
    const ModuleDOut* out = module->getSwichById(outputId);
    auto* prompts = HandlerPrompts::current();
    if (!out || !prompts) co_return;
    QCoro::Task<std::optional<NameAndIcon>> asking =
        prompts->nameAndIcon(out->icon, out->name.value_or(QString()));
    const std::optional<NameAndIcon> edited = co_await std::move(asking);
    if (!edited) co_return;
    // hd and ul are copied so the upsert can send the output's lock fields back unchanged.
    const std::optional<int64_t> hd = out->hd, ul = out->ul;
    const SessionBound session;
    try {
        // Protocol 0 renames through the cached configuration, using the output id as an index
        // into its relays. Example: id 3 with three relays shows the missing-configuration toast.
        if (module->api_version == 0) {
            QCoro::Task<std::optional<ConfigM>> reading =
                Registry::I().get<ConfigDao>().getByMid(module->mid);
            std::optional<ConfigM> config = co_await std::move(reading);
            if (!config || !config->relays || outputId < 0 ||
                outputId >= static_cast<int64_t>(config->relays->size())) {
                toastShort(configMissing());
                co_return;
            }
            // This is a copy: the cached configuration is not written.
            RelayM relay = (*config->relays)[static_cast<size_t>(outputId)];
            relay.name = edited->name;
            // When no icon is chosen, the relay keeps its old icon.
            if (edited->icon) relay.icon = edited->icon;
            // There is no remote path for this frame; only a connected local websocket can carry
            // it.
            if (module->local_status != WSReconnectStatus::connected) {
                toastShort(text(QT_TRANSLATE_NOOP("Handlers", "Unable to send data to module")));
                co_return;
            }
            QCoro::Task<void> sending = WebsocketService::local_config_dout_set(module->mid, outputId, relay);
            co_await std::move(sending);
            if (session.ended("output rename")) co_return;
            // The patch changes only the name, and skips modules whose list shows no outputs.
            showSentRename(module->mid, [outputId, name = edited->name](ModuleVM& shown) {
                if (!shown.douts) return;
                for (ModuleDOut& d : *shown.douts)
                    if (d.id == outputId) d.name = name;
            });
            co_return;
        }
        // Protocol 1 sends the chosen icon as it is, including an unset one, unlike the protocol-0
        // path, which keeps the old icon.
        DoutM1 record;
        record.id = outputId;
        record.name = edited->name;
        record.icon = edited->icon;
        record.hd = hd;
        record.ul = ul;
        QCoro::Task<CommandResult> upserting = send(*module, JRPC::dout_upsert(record));
        const CommandResult upsertedResult = co_await std::move(upserting);
        if (session.ended("output rename reply")) co_return;
        const std::optional<Json>& upserted = upsertedResult.reply;
        const bool upsertOk = _rpc_result_ok(upserted);
        if (!upsertOk) errorSendingData(upsertedResult.report);
        // The module's own list, whatever became of the upsert. After a failed upsert the failure has
        // been told once: the same cause met again by the pull is not told a second time.
        QCoro::Task<CommandResult> pulling =
            send(*module, JRPC::douts_getAll(), SendArgs{.silent = !upsertOk});
        const CommandResult pulledResult = co_await std::move(pulling);
        if (session.ended("output list pull")) co_return;
        const std::optional<Json>& pulled = pulledResult.reply;
        // A failed pull stores nothing and does not rebuild the list. Its failure is reported by
        // send unless silent was set.
        if (_rpc_result_ok(pulled)) {
            const Json params = pulled->value("params", Json());
            // The throw lands in the catch below, which shows the generic sending error.
            if (!params.is_object()) throw FormatError("outputs reply without a map");
            if (std::optional<Json> record = pulledOutputs(params, module->mid)) {
                // The record is stored under the module id plus "-douts", e.g. "m1-douts" for
                // module "m1", and the rebuild then builds the list from it.
                QCoro::Task<QString> writing = Registry::I().get<DataDao>().set(
                    std::move(*record), module->mid + QStringLiteral("-douts"));
                co_await std::move(writing);
                QCoro::Task<void> publishing = rebuild();
                co_await std::move(publishing);
            }
        }
        // The upsert's reply is logged here, not the pull's.
        logResult(QStringLiteral("result = "), upserted);
    } catch (...) {
        LogA::e(QStringLiteral("[Handlers] output rename failed"), describeError(std::current_exception()));
        if (!session.ended("output rename failure"))
            toastShort(text(QT_TRANSLATE_NOOP("Handlers", "Error sending data")));
    }
}

// Inputs are renamed through the cached configuration and the local websocket on every protocol
// version, with the input id used as an index into the inputs.
QCoro::Task<void> Handlers::onSubmoduleInputLongTap(Module module, int64_t inputId) {
    const ModuleDIn* in = module->getDinById(inputId);
    auto* prompts = HandlerPrompts::current();
    if (!in || !prompts) co_return;
    QCoro::Task<std::optional<NameAndIcon>> asking =
        prompts->nameAndIcon(in->icon, in->name.value_or(QString()));
    const std::optional<NameAndIcon> edited = co_await std::move(asking);
    if (!edited) co_return;
    const SessionBound session;
    try {
        QCoro::Task<std::optional<ConfigM>> reading = Registry::I().get<ConfigDao>().getByMid(module->mid);
        std::optional<ConfigM> config = co_await std::move(reading);
        if (!config || !config->inputs || inputId < 0 ||
            inputId >= static_cast<int64_t>(config->inputs->size())) {
            toastShort(configMissing());
            co_return;
        }
        // This is a copy: the cached configuration keeps the old name until the module's next
        // push.
        InputM input = (*config->inputs)[static_cast<size_t>(inputId)];
        input.name = edited->name;
        if (edited->icon) input.icon = edited->icon;
        if (module->local_status != WSReconnectStatus::connected) {
            toastShort(text(QT_TRANSLATE_NOOP("Handlers", "Unable to send data to module")));
            co_return;
        }
        QCoro::Task<void> sending = WebsocketService::local_config_din_set(module->mid, inputId, input);
        co_await std::move(sending);
        if (session.ended("input rename")) co_return;
        // dins is walked without a null check, unlike douts in the output rename.
        showSentRename(module->mid, [inputId, name = edited->name](ModuleVM& shown) {
            for (ModuleDIn& d : shown.dins)
                if (d.id == inputId) d.name = name;
        });
    } catch (...) {
        LogA::e(QStringLiteral("[Handlers] input rename failed"), describeError(std::current_exception()));
        if (!session.ended("input rename failure"))
            toastShort(text(QT_TRANSLATE_NOOP("Handlers", "Error sending data")));
    }
}

// Returns true only when the state was stored and the list was rebuilt. localOnly forbids the
// remote route, and silent suppresses the notices for a missing reply and for exceptions.
QCoro::Task<bool> Handlers::status_get(Module module, bool localOnly, bool silent) {
    const SessionBound session;
    try {
        QCoro::Task<CommandResult> sending =
            send(*module, JRPC::status_get(), SendArgs{.remoteOk = !localOnly, .silent = silent});
        const CommandResult replyResult = co_await std::move(sending);
        if (session.ended("status reply")) co_return false;
        const std::optional<Json>& reply = replyResult.reply;
        if (!reply) {
            if (!silent) errorSendingData(replyResult.report);
            co_return false;
        }
        logResult(QStringLiteral("status_get = "), reply);
        // A reply without a state (a refusal, the local time-out answer, the offline answer) ends the
        // refresh without a notice of its own: the page keeps the state it shows.
        if (!_rpc_result_ok(reply)) co_return false;
        const Json params = reply->value("params", Json());
        if (!params.is_object()) co_return false;
        // The reply and the local connection state decide whether the state counts as local, and
        // that flag is passed on when it is stored.
        const bool localConnected = module->local_status == WSReconnectStatus::connected;
        const bool local =
            CommunicationService::resolvedResponseTransport(*reply, localConnected) == ConfigTransport::local;
        auto* router = Registry::I().tryGet<PacketRouter>();
        // This throw is caught below, which logs a warning and, unless silent, shows the generic
        // sending error.
        if (!router) throw StateError("no packet router to store the state");
        QCoro::Task<std::optional<StateM>> storing =
            router->storeIncomingStateMap(params, local, module->mid);
        const std::optional<StateM> stored = co_await std::move(storing);
        // When the router stores nothing, the list is not rebuilt and the refresh reports false.
        if (!stored) co_return false;
        QCoro::Task<void> publishing = rebuild();
        co_await std::move(publishing);
        co_return true;
    } catch (...) {
        LogA::w(QStringLiteral("status_get failed: ") + describeError(std::current_exception()));
        if (!silent && !session.ended("status failure")) errorSendingData();
        co_return false;
    }
}
