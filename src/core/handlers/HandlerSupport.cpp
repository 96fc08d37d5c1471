/*
 * Shared helpers behind the handler actions: translated notices, the standard send that picks the
 * local and cloud roads from ModuleReach, publishing a change, and read-change-write of the cached
 * "datas" collections. A save typically runs in this order: send, check the reply with
 * Handlers::_rpc_result_ok, readCollection, upsertItem or removeItem, writeCollection, then
 * rebuild, so the rebuilt list reads the record just written. Items are matched by itemId, which
 * takes "i" before "id". An occurrence count lets a change target one item among several that
 * share an id.
 */
#include "handlers/HandlerSupport.h"

#include <QCoreApplication>
#include <QStringList>
#include <exception>
#include <new>

#include "commands/CommunicationService.h"
#include "daos/DataDao.h"
#include "db/IDb.h"
#include "handlers/Handlers.h"
#include "handlers/ModuleListPublisher.h"
#include "link/ModuleReach.h"
#include "models/ModuleVM.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/RefreshNotifier.h"
#include "shell/ShellUtils.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace handlers {

QString text(const char* source) { return QCoreApplication::translate("Handlers", source); }

void toastShort(const QString& text) { Utils::toast(text); }
void toastLong(const QString& text) { Utils::toast(text, true); }
// noticeText gets the fallback text and returns what to show, or none when the command path
// already gave its own notice, so a failure is told once.
void errorSendingData(const CommandReport& report) {
    if (const auto shown = report.noticeText(text(QT_TRANSLATE_NOOP("Handlers", "Error sending data"))))
        toastLong(*shown);
}

QCoro::Task<CommandResult> send(const ModuleVM& module, Json packet, SendArgs args) {
    SendOptions options;
    options.mid = module.mid;
    options.local_auth_label = module.name;
    if (args.silent) {
        options.prompt_connection_errors = false;
        options.prompt_device_errors = false;
    }
    // The cloud road counts as every screen counts it (ModuleReach).
    const CommandRoads roads = ModuleReach::commandRoads(module);
    // Example: remoteOk true with the cloud road closed gives remoteOk false and cloud_access_off
    // true, marking the cloud as refused for this module; remoteOk false from the caller leaves
    // cloud_access_off false, because the narrowing was asked for.
    const bool remoteOk = args.remoteOk && roads.cloud;
    options.cloud_access_off = args.remoteOk && !remoteOk;
    QCoro::Task<CommandResult> sending = CommunicationService::sendReported(
        std::move(packet), roads.local, remoteOk, module.ip, std::move(options));
    co_return co_await std::move(sending);
}

QCoro::Task<void> rebuild() {
    // With a ModuleListPublisher registered, its rebuild-and-refresh is awaited and the bare
    // notify below is skipped; otherwise only the refresh signal goes out.
    if (auto* publisher = Registry::I().tryGet<ModuleListPublisher>()) {
        QCoro::Task<void> publishing = publisher->rebuildAndRefresh();
        co_await std::move(publishing);
        co_return;
    }
    RefreshNotifier::notify();
}

void refresh() { RefreshNotifier::notify(); }

void logResult(const QString& prefix, const std::optional<Json>& reply) {
    // Only top-level key names are joined with commas, never values, and only when info lines are
    // logged; a missing or non-object reply logs "result={}".
    if (!LogA::shouldLog(LogLevel::Info)) return;
    QStringList keys;
    if (reply && reply->is_object())
        for (auto it = reply->begin(); it != reply->end(); ++it) keys << json::toQString(it.key());
    LogA::i(prefix + QStringLiteral("{") + keys.join(QLatin1Char(',')) + QStringLiteral("}"));
}

QCoro::Task<std::optional<Json>> readCollection(QString mid, QString kind) {
    IDb& db = Registry::I().get<IDb>();
    QCoro::Task<std::optional<Json>> reading = db.doc(QStringLiteral("datas"), mid + QLatin1Char('-') + kind);
    std::optional<Json> record = co_await std::move(reading);
    // A record that is missing, is not an object, or whose "t" or "mid" differ from the asked kind
    // and module counts as absent, so callers do not change another module's list.
    if (!record || !record->is_object()) co_return std::nullopt;
    if (record->value("t", Json()) != Json(json::toStd(kind)) ||
        record->value("mid", Json()) != Json(json::toStd(mid)))
        co_return std::nullopt;
    // A missing or non-array "items" becomes an empty array so upsertItem and removeItem can walk
    // it.
    if (auto items = record->find("items"); items == record->end() || !items->is_array())
        (*record)["items"] = Json::array();
    co_return record;
}

Json newCollection(const QString& mid, const QString& kind) {
    Json c = Json::object();
    c["t"] = json::toStd(kind);
    c["_v"] = nullptr;
    c["_c"] = nullptr;
    c["mid"] = json::toStd(mid);
    c["items"] = Json::array();
    return c;
}

std::optional<int64_t> itemId(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    // "i" wins when both keys exist; an item with neither yields none, so upsertItem matches
    // nothing and appends it.
    if (auto i = json::truncInt(item, "i")) return i;
    return json::truncInt(item, "id");
}

namespace {

// Whether `existing` is an item that the change names: one with the id, and the `occurrence`-th of
// those when one is named. `seen` counts the items with the id so far.
bool named(const Json& existing, std::optional<int64_t> id, std::optional<int> occurrence, int& seen) {
    // An item without an id never matches; without an occurrence, every item with the id matches.
    // seen counts only the items with the id, so occurrence 1 matches the second such item and no
    // other.
    if (!id || itemId(existing) != id) return false;
    return !occurrence || seen++ == *occurrence;
}

}  // namespace

void upsertItem(Json& collection, Json item, std::optional<int> occurrence) {
    Json& items = collection["items"];
    if (!items.is_array()) items = Json::array();
    const std::optional<int64_t> id = itemId(item);
    Json out = Json::array();
    bool placed = false;
    int seen = 0;
    // Trace: items [A(i=5), B(i=7), C(i=5)] and new item N with id 5. With no occurrence, N takes
    // A's place, B stays, and C is dropped because placed is already true, giving [N, B]. With
    // occurrence 1, A passes as seen goes 0 to 1, and C is replaced, giving [A, B, N].
    for (auto& existing : items) {
        if (named(existing, id, occurrence, seen)) {
            if (!placed) out.push_back(item);
            placed = true;
        } else {
            out.push_back(std::move(existing));
        }
    }
    // No item matched, so the item joins at the end; this is also the path for an item without an
    // id.
    if (!placed) out.push_back(std::move(item));
    items = std::move(out);
}

void removeItem(Json& collection, int64_t id, std::optional<int> occurrence) {
    Json& items = collection["items"];
    // Items that are missing or not an array leave an empty list and nothing to remove.
    if (!items.is_array()) {
        items = Json::array();
        return;
    }
    Json out = Json::array();
    int seen = 0;
    for (auto& existing : items)
        if (!named(existing, id, occurrence, seen)) out.push_back(std::move(existing));
    items = std::move(out);
}

std::optional<std::size_t> placeOf(const Json& collection, const Json& form, ReadForm read) {
    const auto items = collection.find("items");
    if (items == collection.end() || !items->is_array()) return std::nullopt;
    for (std::size_t at = 0; at < items->size(); ++at) {
        const Json& item = (*items)[at];
        // Non-object items are skipped; a standard exception from read counts as no match, but an
        // allocation failure still propagates.
        if (!item.is_object()) continue;
        try {
            if (read(item) == form) return at;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // Unreadable: never the item an action is for.
        }
    }
    return std::nullopt;
}

QCoro::Task<void> writeCollection(Json collection) {
    // The key is "<mid>-<t>", the same key readCollection reads. For example, mid "A1" and t
    // "douts" give "A1-douts"; a missing field gives an empty part.
    const QString key = json::toQString(collection.value("mid", std::string())) + QLatin1Char('-') +
                        json::toQString(collection.value("t", std::string()));
    QCoro::Task<QString> writing = Registry::I().get<DataDao>().set(std::move(collection), key);
    co_await std::move(writing);
}

}  // namespace handlers

// A missing or non-object reply fails. Otherwise fails checks for success false, status "error" or
// any "error" key, first at the top level and then inside a "payload" object. For example,
// {"payload":{"error":null}} is not ok, because contains matches a null value too.
bool Handlers::_rpc_result_ok(const std::optional<Json>& reply) {
    auto fails = [](const Json& map) {
        if (!map.is_object()) return false;
        if (auto s = map.find("success"); s != map.end() && *s == Json(false)) return true;
        if (auto s = map.find("status"); s != map.end() && *s == Json("error")) return true;
        return map.contains("error");
    };
    // A reply that is no map carries no result.
    if (!reply || !reply->is_object()) return false;
    if (fails(*reply)) return false;
    if (auto p = reply->find("payload");
        reply->is_object() && p != reply->end() && p->is_object() && fails(*p))
        return false;
    return true;
}
