// Save, delete and run of a module's schedules, rules, controllers, scenes and groups.

#include <QtGlobal>
#include <exception>
#include <new>

#include "api/SessionBound.h"
#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "commands/ModuleWriteQueue.h"
#include "commands/RuleListCopy.h"
#include "handlers/HandlerPrompts.h"
#include "handlers/HandlerSupport.h"
#include "handlers/Handlers.h"
#include "link/JRPC.h"
#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "registry/Registry.h"
#include "shell/ShellUtils.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

using namespace handlers;

namespace {

enum class CacheChange { none, upsert, remove };

// What follows a good reply of a collection action.
struct CollectionStep {
    const char* notice = QT_TRANSLATE_NOOP("Handlers", "Saved");
    bool logResult = true;
    const char* kind = nullptr;  // the cached collection
    CacheChange change = CacheChange::none;
    Json item;       // upsert: the item as cached
    int64_t id = 0;  // remove: the item id
    // The stored form of the item the change is for, and how a cached item's form is read; without
    // it, the first cached item with the id.
    Handlers::Opened opened;
    ReadForm readForm = nullptr;
    bool rebuild = true;
    bool refresh = true;
    bool close = false;
    // The page that asked for the action: the one a close closes.
    QPointer<QObject> asking;
    // Remove without a cached collection: go on to the rebuild and refresh anyway.
    bool publishWithoutCollection = false;
    // Remove without a cached collection: this error line.
    const char* missingCollectionLog = nullptr;
};

// Puts `item` in the place of the opened item, or of the first item with its id when none is named;
// false when the opened item is no longer there (the collection is left as it is).
bool upsertOpened(Json& collection, Json item, const Handlers::Opened& opened, ReadForm read) {
    if (!opened) {
        upsertItem(collection, std::move(item), 0);
        return true;
    }
    const std::optional<std::size_t> at = placeOf(collection, *opened, read);
    if (!at) return false;
    collection["items"][*at] = std::move(item);
    return true;
}

// Drops the opened item, or the first item with the id when none is named; false when the opened
// item is no longer there.
bool removeOpened(Json& collection, int64_t id, const Handlers::Opened& opened, ReadForm read) {
    if (!opened) {
        removeItem(collection, id, 0);
        return true;
    }
    const std::optional<std::size_t> at = placeOf(collection, *opened, read);
    if (!at) return false;
    Json& items = collection["items"];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

// The opened item is no longer stored: the module's list changed under the screen. Nothing is sent;
// the list is published again so that it shows the module's items as they are.
QCoro::Task<void> changedOnTheModule(const char* where) {
    LogA::w(QStringLiteral("[Handlers] %1: the item is no longer stored as opened; nothing sent")
                .arg(QString::fromLatin1(where)));
    toastLong(text(QT_TRANSLATE_NOOP("Handlers", "Changed on the module")));
    QCoro::Task<void> publishing = rebuild();
    co_await std::move(publishing);
}

QCoro::Task<void> applyStep(QString mid, CollectionStep step) {
    if (step.change != CacheChange::none) {
        const QString kind = QString::fromLatin1(step.kind);
        QCoro::Task<std::optional<Json>> reading = readCollection(mid, kind);
        std::optional<Json> stored = co_await std::move(reading);
        // The module took the change. Where the opened item moved on in the cache meanwhile (a push
        // came first), the cache keeps what the push brought.
        if (step.change == CacheChange::upsert) {
            // A first item starts the collection.
            Json collection = stored ? std::move(*stored) : newCollection(mid, kind);
            if (upsertOpened(collection, std::move(step.item), step.opened, step.readForm)) {
                QCoro::Task<void> writing = writeCollection(std::move(collection));
                co_await std::move(writing);
            }
        } else if (stored) {
            if (removeOpened(*stored, step.id, step.opened, step.readForm)) {
                QCoro::Task<void> writing = writeCollection(std::move(*stored));
                co_await std::move(writing);
            }
        } else {
            if (step.missingCollectionLog) LogA::e(QString::fromLatin1(step.missingCollectionLog));
            if (!step.publishWithoutCollection) co_return;
        }
    }
    if (step.rebuild) {
        QCoro::Task<void> publishing = rebuild();
        co_await std::move(publishing);
    } else if (step.refresh) {
        refresh();
    }
    if (step.close) HandlerPrompts::closeAsking(step.asking);
}

// Sends the request and, on a good reply, shows the notice and applies the step; any failure shows
// "Error sending data". True when the step ran.
QCoro::Task<bool> collectionAction(Handlers::Module module, Json packet, CollectionStep step) {
    const SessionBound session;
    try {
        if (step.opened && step.change != CacheChange::none) {
            // The action is for the item the screen showed: when the cache no longer holds it, the
            // module's list moved and nothing goes out.
            QCoro::Task<std::optional<Json>> reading =
                readCollection(module->mid, QString::fromLatin1(step.kind));
            const std::optional<Json> stored = co_await std::move(reading);
            if (stored && !placeOf(*stored, *step.opened, step.readForm)) {
                QCoro::Task<void> telling = changedOnTheModule(step.kind);
                co_await std::move(telling);
                co_return false;
            }
        }
        QCoro::Task<CommandResult> sending = send(*module, std::move(packet));
        const CommandResult replyResult = co_await std::move(sending);
        if (session.ended("collection action reply")) co_return false;
        const std::optional<Json>& reply = replyResult.reply;
        if (!Handlers::_rpc_result_ok(reply)) {
            errorSendingData(replyResult.report);
            co_return false;
        }
        if (step.logResult) logResult(QStringLiteral("result="), reply);
        toastShort(text(step.notice));
        QCoro::Task<void> applying = applyStep(module->mid, std::move(step));
        co_await std::move(applying);
        co_return true;
    } catch (...) {
        LogA::e(QStringLiteral("[Handlers] collection action failed"),
                describeError(std::current_exception()));
        if (!session.ended("collection action failure")) errorSendingData();
        co_return false;
    }
}

// ---- protocol-0 rules: every change sends the whole list

// The module's cached rules; without a cached list the module is asked for its rules first, so that
// the whole-list write that follows never drops rules the client has not seen. Nothing when the
// module could not be asked (its failure already shown); throws when its answer holds no list.
QCoro::Task<std::optional<Json>> p0RuleCollection(Handlers::Module module, bool& pulled) {
    pulled = false;
    const SessionBound session;
    QCoro::Task<std::optional<Json>> reading = readCollection(module->mid, QStringLiteral("ifts"));
    std::optional<Json> stored = co_await std::move(reading);
    if (stored) co_return std::move(*stored);
    pulled = true;

    QCoro::Task<CommandResult> pulling = send(*module, JRPC::ift_get_all());
    const CommandResult replyResult = co_await std::move(pulling);
    if (session.ended("rule list pull")) co_return std::nullopt;
    const std::optional<Json>& reply = replyResult.reply;
    if (!Handlers::_rpc_result_ok(reply)) {
        LogA::e(QStringLiteral("[Handlers] the module's rules could not be read"));
        errorSendingData(replyResult.report);
        co_return std::nullopt;
    }
    const Json params = reply->value("params", Json());
    const Json* list = nullptr;
    if (params.is_array()) {
        list = &params;
    } else if (params.is_object()) {
        for (const char* key : {"items", "iftts"}) {
            if (auto it = params.find(key); it != params.end() && it->is_array()) {
                list = &*it;
                break;
            }
        }
    }
    if (!list) throw FormatError("the module's rule list has no items");
    Json collection = newCollection(module->mid, QStringLiteral("ifts"));
    // Every item as the module gave it, read or not: the write that follows sends them all back.
    for (const auto& item : *list) collection["items"].push_back(item);
    co_return collection;
}

// A rule list to send: the collection record, and its items in the legacy form the module takes, made
// once per change (the write's packet and the forms the write queue compares come from it).
struct RuleList {
    Json collection;
    Json legacy;
};

// Sends the list as "iftt.set" in the module's write turn; the list was built from the copy of form
// `fromForm`. On a good reply caches exactly what was sent, "_c" its count.
QCoro::Task<bool> p0RulesWrite(Handlers::Module module, const ModuleWriteQueue::Turn& turn, QString fromForm,
                               RuleList list, const char* notice, bool logReply) {
    Json packet = JRPC::iftt_set_v0({});
    packet["params"]["iftts"] = list.legacy;
    const SessionBound session;
    QCoro::Task<CommandResult> sending = send(*module, std::move(packet));
    const CommandResult replyResult = co_await std::move(sending);
    if (session.ended("rule list write reply")) co_return false;
    // Forgotten while the list was on its way: nothing of the module is stored again.
    if (turn.forgotten()) {
        ModuleWriteQueue::tellForgotten();
        co_return false;
    }
    const std::optional<Json>& reply = replyResult.reply;
    if (!Handlers::_rpc_result_ok(reply)) {
        errorSendingData(replyResult.report);
        co_return false;
    }
    if (logReply) logResult(QStringLiteral("result="), reply);
    toastShort(text(notice));
    // The record the list came from ("t", "mid"), with what was sent.
    Json cached = std::move(list.collection);
    cached["_c"] = static_cast<int64_t>(list.legacy.size());
    const QString sentForm = rulecopy::formOfLegacy(list.legacy);
    cached["items"] = std::move(list.legacy);
    // The module holds this list now: the next change builds from it until the module's push or a
    // read says otherwise.
    Registry::I().get<ModuleWriteQueue>().wrote(module->mid, ModuleWriteQueue::Kind::p0Rules, fromForm,
                                                {cached, sentForm}, session);
    QCoro::Task<void> writing = writeCollection(std::move(cached));
    co_await std::move(writing);
    QCoro::Task<void> publishing = rebuild();
    co_await std::move(publishing);
    co_return true;
}

Json ruleForm(const Json& item) { return IFTTM::fromMap(item).toMap(); }

// Whether a rule list's form (rulecopy::form) holds the opened rule.
bool listHolds(const QString& form, const Json& opened) {
    try {
        const Json collection{{"items", json::parse(form)}};
        return placeOf(collection, opened, &ruleForm).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// The opened rule changed only by this program's own earlier writes: the user's change goes on the
// rule as those writes left it (the first with its id), key by key, so neither change is lost; a
// rule they removed comes back as saved. A delete drops the rule with the id.
void changeOwn(Json& collection, const std::optional<IFTTM>& upsert, std::optional<int64_t> removeId,
               const Json& opened) {
    if (!upsert) {
        removeItem(collection, removeId.value_or(0), 0);
        return;
    }
    const Json draft = upsert->toMap();
    Json& items = collection["items"];
    for (Json& item : items) {
        if (!item.is_object() || itemId(item) != upsert->i) continue;
        Json now;
        try {
            now = ruleForm(item);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            continue;  // unreadable: not the rule
        }
        for (const auto& [key, value] : draft.items())
            if (opened.value(key, Json()) != value) now[key] = value;
        for (const auto& [key, value] : opened.items())
            if (!draft.contains(key)) now.erase(key);
        item = IFTTM::fromMap(now).toMap_v0();
        return;
    }
    items.push_back(upsert->toMap_v0());
}

// The change on the opened rule (else the first with the id) of `list`, made to its collection and
// its legacy items alike; false when the opened rule is no longer there.
bool changeOpened(RuleList& list, const std::optional<IFTTM>& upsert, std::optional<int64_t> removeId,
                  const Handlers::Opened& opened) {
    if (!opened) {
        const bool found = upsert ? upsertOpened(list.collection, upsert->toMap_v0(), opened, &ruleForm)
                                  : removeOpened(list.collection, removeId.value_or(0), opened, &ruleForm);
        list.legacy = rulecopy::legacyList(list.collection["items"]);
        return found;
    }
    const std::optional<std::size_t> at = placeOf(list.collection, *opened, &ruleForm);
    if (!at) return false;
    Json& items = list.collection["items"];
    const auto place = static_cast<std::ptrdiff_t>(*at);
    if (upsert) {
        items[*at] = upsert->toMap_v0();
        list.legacy[*at] = items[*at];
    } else {
        items.erase(items.begin() + place);
        list.legacy.erase(list.legacy.begin() + place);
    }
    return true;
}

// Saves `upsert` in place of, or deletes the rule `removeId`: the opened rule, else the first with
// that id. Every other rule goes back to the module as it was. The list is read and sent in the
// module's write turn, from the newest copy: the list the changes before this one left (or, when one
// failed, the list the module still holds), also while the module's push of them has not come. An
// opened rule that only this program's own writes changed is changed where it stands now.
QCoro::Task<bool> p0RulesChange(Handlers::Module module, std::optional<IFTTM> upsert,
                                std::optional<int64_t> removeId, Handlers::Opened opened) {
    const SessionBound session;
    try {
        auto& queue = Registry::I().get<ModuleWriteQueue>();
        const ModuleWriteQueue::Turn turn = co_await queue.turn(module->mid);
        // A change that waited its turn past the sign-out is nobody's any more.
        if (session.ended("rule list change")) co_return false;
        // Nor is one for a module forgotten meanwhile.
        if (turn.forgotten()) {
            ModuleWriteQueue::tellForgotten();
            co_return false;
        }
        bool pulled = false;
        QCoro::Task<std::optional<Json>> loading = p0RuleCollection(module, pulled);
        std::optional<Json> read = co_await std::move(loading);
        if (!read) co_return false;
        if (session.ended("rule list change")) co_return false;
        if (turn.forgotten()) {
            ModuleWriteQueue::tellForgotten();
            co_return false;
        }
        rulecopy::Held held = rulecopy::held(module->mid, *read);
        // A list the module answered is what it holds; it is stored when this change stops.
        std::optional<Json> answered;
        if (pulled) {
            queue.shown(module->mid, ModuleWriteQueue::Kind::p0Rules, held.form);
            answered = *read;
        }
        const QString heldForm = held.form;
        ModuleWriteQueue::Copy from = queue.newest(module->mid, ModuleWriteQueue::Kind::p0Rules,
                                                   {std::move(*read), std::move(held.form)});
        RuleList list{std::move(from.copy), std::move(held.legacy)};
        // The list the own writes left, when the module has not shown it yet: what was sent, already
        // in the legacy form.
        if (from.form != heldForm) list.legacy = list.collection.value("items", Json::array());
        const bool found = changeOpened(list, upsert, removeId, opened);
        const bool own =
            !found && queue.onlyOwnWrites(
                          module->mid, ModuleWriteQueue::Kind::p0Rules,
                          [&opened](const QString& form) { return listHolds(form, *opened); }, from.form);
        if (own) {
            changeOwn(list.collection, upsert, removeId, *opened);
            list.legacy = rulecopy::legacyList(list.collection["items"]);
        }
        if (!found && !own) {
            // What the module answered is what it holds: the list shows that from now on.
            if (answered) {
                QCoro::Task<void> keeping = writeCollection(std::move(*answered));
                co_await std::move(keeping);
            }
            QCoro::Task<void> telling = changedOnTheModule("ifts");
            co_await std::move(telling);
            co_return false;
        }
        QCoro::Task<bool> writing = p0RulesWrite(
            module, turn, from.form, std::move(list),
            upsert ? QT_TRANSLATE_NOOP("Handlers", "Saved") : QT_TRANSLATE_NOOP("Handlers", "Deleted"),
            upsert.has_value());
        co_return co_await std::move(writing);
    } catch (...) {
        LogA::e(QStringLiteral("[Handlers] rule list change failed"),
                describeError(std::current_exception()));
        if (!session.ended("rule list change failure")) errorSendingData();
        co_return false;
    }
}

// A save: the item goes out as the params and replaces the opened cached item (else the first with
// its id), or joins the collection or starts it.
CollectionStep saveStep(const char* kind, Json item, Handlers::Opened opened, ReadForm read, bool rebuild,
                        bool close) {
    CollectionStep step;
    step.kind = kind;
    step.change = CacheChange::upsert;
    step.item = std::move(item);
    step.opened = std::move(opened);
    step.readForm = read;
    step.rebuild = rebuild;
    step.close = close;
    // Taken as the action starts: the page on top is the one that asked.
    if (close) step.asking = HandlerPrompts::askingPage();
    return step;
}

// A delete: the opened cached item (else the first with the id) goes; without a cached collection the
// handler ends.
CollectionStep deleteStep(const char* kind, int64_t id, Handlers::Opened opened, ReadForm read, bool rebuild,
                          const char* missingLog = nullptr) {
    CollectionStep step;
    step.opened = std::move(opened);
    step.readForm = read;
    step.notice = QT_TRANSLATE_NOOP("Handlers", "Deleted");
    step.logResult = false;
    step.kind = kind;
    step.change = CacheChange::remove;
    step.id = id;
    step.rebuild = rebuild;
    step.missingCollectionLog = missingLog;
    return step;
}

// A run: only the notice.
CollectionStep runStep() {
    CollectionStep step;
    step.notice = QT_TRANSLATE_NOOP("Handlers", "Executed");
    step.rebuild = step.refresh = false;
    return step;
}

QCoro::Task<bool> act(Handlers::Module module, Json packet, CollectionStep step) {
    QCoro::Task<bool> acting = collectionAction(std::move(module), std::move(packet), std::move(step));
    co_return co_await std::move(acting);
}

// A save step whose cached item is what the request carries.
CollectionStep savePacketStep(const char* kind, const Json& packet, Handlers::Opened opened, ReadForm read,
                              bool rebuild, bool close) {
    return saveStep(kind, packet.value("params", Json::object()), std::move(opened), read, rebuild, close);
}

// How each kind's cached items read, as the module list reads them.
Json scheduleForm(const Json& item) { return ScheduleM::fromMap(item).toMap(); }
Json controllerForm(const Json& item) { return AutomaticControlM::fromMap(item).toMap(); }
Json sceneForm(const Json& item) { return SceneM::fromMap(item).toMap(); }
Json groupForm(const Json& item) { return GroupM::fromMap(item).toMap(); }

}  // namespace

QCoro::Task<bool> Handlers::sched_upsert(Module module, ScheduleM schedule, Opened opened) {
    // A legacy module's cache holds the legacy form that was sent.
    Json packet = module->api_version == 0 ? JRPC::sched_upsert_v0(schedule) : JRPC::sched_upsert(schedule);
    CollectionStep step = savePacketStep("scheds", packet, std::move(opened), &scheduleForm, true, false);
    QCoro::Task<bool> acting = act(module, std::move(packet), std::move(step));
    co_return co_await std::move(acting);
}

QCoro::Task<void> Handlers::sched_del(Module module, int64_t id, Opened opened) {
    CollectionStep step = deleteStep("scheds", id, std::move(opened), &scheduleForm, true);
    step.publishWithoutCollection = true;
    QCoro::Task<bool> acting =
        act(module, module->api_version == 0 ? JRPC::sched_del_v0(id) : JRPC::sched_del_by_id(id),
            std::move(step));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::sched_run(Module module, int64_t id) {
    QCoro::Task<bool> acting =
        act(module, module->api_version == 0 ? JRPC::sched_run_v0(id) : JRPC::sched_run(id), runStep());
    co_await std::move(acting);
}

QCoro::Task<bool> Handlers::ift_upsert(Module module, IFTTM rule, Opened opened) {
    if (module->api_version == 0) {
        QCoro::Task<bool> changing = p0RulesChange(module, std::move(rule), std::nullopt, std::move(opened));
        co_return co_await std::move(changing);
    }
    Json packet = JRPC::ift_upsert(rule);
    CollectionStep step = savePacketStep("ifts", packet, std::move(opened), &ruleForm, true, false);
    QCoro::Task<bool> acting = act(module, std::move(packet), std::move(step));
    co_return co_await std::move(acting);
}

QCoro::Task<void> Handlers::ift_del(Module module, int64_t id, Opened opened) {
    if (module->api_version == 0) {
        QCoro::Task<bool> changing = p0RulesChange(module, std::nullopt, id, std::move(opened));
        co_await std::move(changing);
        co_return;
    }
    QCoro::Task<bool> acting =
        act(module, JRPC::ift_del_by_id(id),
            deleteStep("ifts", id, std::move(opened), &ruleForm, true, "wtf: ifts.length == 0"));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::ift_run(Module module, int64_t id) {
    if (module->api_version == 0) {
        // A legacy module cannot run a rule on demand.
        QCoro::Task<void> shown = Utils::info(text(QT_TRANSLATE_NOOP("Handlers", "Not implemented")));
        co_await std::move(shown);
        co_return;
    }
    QCoro::Task<bool> acting = act(module, JRPC::ift_run(id), runStep());
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::acs_upsert(Module module, AutomaticControlM controller, bool pop_on_success,
                                       Opened opened) {
    Json packet = JRPC::acs_upsert(controller);
    CollectionStep step =
        savePacketStep("acs", packet, std::move(opened), &controllerForm, true, pop_on_success);
    QCoro::Task<bool> acting = act(module, std::move(packet), std::move(step));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::acs_del(Module module, int64_t id, Opened opened) {
    QCoro::Task<bool> acting = act(module, JRPC::acs_del_by_id(id),
                                   deleteStep("acs", id, std::move(opened), &controllerForm, true,
                                              "[Handlers] acs_del: no cached controllers"));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::scene_upsert(Module module, SceneM scene, Opened opened) {
    Json packet = JRPC::scenes_upsert(scene);
    CollectionStep step = savePacketStep("scenes", packet, std::move(opened), &sceneForm, true, true);
    QCoro::Task<bool> acting = act(module, std::move(packet), std::move(step));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::scene_del(Module module, int64_t id, Opened opened) {
    QCoro::Task<bool> acting = act(module, JRPC::scene_del_by_id(id),
                                   deleteStep("scenes", id, std::move(opened), &sceneForm, false));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::scene_run(Module module, int64_t id) {
    QCoro::Task<bool> acting = act(module, JRPC::scenes_run(id), runStep());
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::group_upsert(Module module, GroupM group, Opened opened) {
    Json packet = JRPC::groups_upsert(group);
    CollectionStep step = savePacketStep("groups", packet, std::move(opened), &groupForm, false, true);
    QCoro::Task<bool> acting = act(module, std::move(packet), std::move(step));
    co_await std::move(acting);
}

QCoro::Task<void> Handlers::group_del(Module module, int64_t id, Opened opened) {
    QCoro::Task<bool> acting = act(module, JRPC::groups_del_by_id(id),
                                   deleteStep("groups", id, std::move(opened), &groupForm, false));
    co_await std::move(acting);
}
