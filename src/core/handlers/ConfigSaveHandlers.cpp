// Saves of an output's and an input's settings and of the module's local settings.

#include <QtGlobal>
#include <exception>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "handlers/HandlerPrompts.h"
#include "handlers/HandlerSupport.h"
#include "handlers/Handlers.h"
#include "link/JRPC.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/LConfigM.h"
#include "models/ModuleVM.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

using namespace handlers;

namespace {

// Sends the settings record; on a good reply shows "Saved", puts the record into the module's cached
// collection of that kind (in place of the item with its id, else at the end), rebuilds the module
// list so every screen shows the saved record at once, and closes the editor. Without a cached
// collection the module's own push brings the record; the editor closes all the same, so "Saved"
// never shows over an editor that invites a second save.
QCoro::Task<void> saveSettingsItem(Handlers::Module module, Json packet, QString kind) {
    const QPointer<QObject> asking = HandlerPrompts::askingPage();
    const SessionBound session;
    try {
        Json record = packet.value("params", Json::object());
        QCoro::Task<CommandResult> sending = send(*module, std::move(packet));
        const CommandResult replyResult = co_await std::move(sending);
        if (session.ended("settings save reply")) co_return;
        const std::optional<Json>& reply = replyResult.reply;
        if (!Handlers::_rpc_result_ok(reply)) {
            errorSendingData(replyResult.report);
            co_return;
        }
        logResult(QStringLiteral("result="), reply);
        QCoro::Task<std::optional<Json>> reading = readCollection(module->mid, kind);
        std::optional<Json> collection = co_await std::move(reading);
        if (collection) {
            upsertItem(*collection, std::move(record));
            QCoro::Task<void> writing = writeCollection(std::move(*collection));
            co_await std::move(writing);
            QCoro::Task<void> publishing = rebuild();
            co_await std::move(publishing);
        }
        toastShort(text(QT_TRANSLATE_NOOP("Handlers", "Saved")));
        HandlerPrompts::closeAsking(asking);
    } catch (...) {
        LogA::e(QStringLiteral("[Handlers] settings save failed"), describeError(std::current_exception()));
        if (!session.ended("settings save failure")) errorSendingData();
    }
}

}  // namespace

QCoro::Task<void> Handlers::on_dout_save(Module module, DoutM1 output) {
    QCoro::Task<void> saving = saveSettingsItem(module, JRPC::dout_upsert(output), QStringLiteral("douts"));
    co_await std::move(saving);
}

QCoro::Task<void> Handlers::on_din_save(Module module, DinM1 input) {
    QCoro::Task<void> saving = saveSettingsItem(module, JRPC::din_upsert(input), QStringLiteral("dins"));
    co_await std::move(saving);
}

QCoro::Task<void> Handlers::on_lconfig_save(Module module, LConfigM config) {
    const QPointer<QObject> asking = HandlerPrompts::askingPage();
    const SessionBound session;
    try {
        ModuleWriteQueue::Turn turn = co_await Registry::I().get<ModuleWriteQueue>().turn(module->mid);
        if (session.ended("local settings save turn")) co_return;
        if (turn.forgotten()) {
            ModuleWriteQueue::tellForgotten();
            co_return;
        }
        // "reset" makes the module restart and apply the settings.
        QCoro::Task<CommandResult> sending = send(*module, JRPC::lconfig_set(config, true));
        const CommandResult replyResult = co_await std::move(sending);
        if (session.ended("local settings save reply")) co_return;
        const std::optional<Json>& reply = replyResult.reply;
        if (!_rpc_result_ok(reply)) {
            errorSendingData(replyResult.report);
            co_return;
        }
        // The next write of the local settings builds from what this one sent.
        localcopy::wroteKeys(module->mid, config, session);
        turn.release();
        toastLong(text(QT_TRANSLATE_NOOP("Handlers", "Saved, restarting...")));
        HandlerPrompts::closeAsking(asking);
    } catch (...) {
        LogA::e(QStringLiteral("[Handlers] local settings save failed"),
                describeError(std::current_exception()));
        if (!session.ended("local settings save failure")) errorSendingData();
    }
}
