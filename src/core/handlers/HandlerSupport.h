#pragma once

#include <QCoroTask>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "commands/CommandResult.h"
#include "utils/Json.h"

class ModuleVM;

// What the handler files share: the standard send, the publishing of a change, the notices and the
// read-change-write of a cached collection. Internal to the handlers.
namespace handlers {

// A text of the handlers (marked with QT_TRANSLATE_NOOP("Handlers", ...)) in the current language.
QString text(const char* source);

// "Saved", "Deleted", ... as a short (2 s) notice; a failure as a long (4 s) one.
void toastShort(const QString& text);
void toastLong(const QString& text);
// A failed command's one notice: nothing when the command path told it, the cause it named, else
// "Error sending data".
void errorSendingData(const CommandReport& report = {});

// The standard send of a handler: local road allowed while the module's local socket is connected,
// the cloud while cloud access is enabled for it, named by its id. `remoteOk` narrows the cloud road;
// `silent` turns both prompt options off. The result carries the reply and what was told of its
// failure.
struct SendArgs {
    bool remoteOk = true;
    bool silent = false;
};
QCoro::Task<CommandResult> send(const ModuleVM& module, Json packet, SendArgs args = {});

// Rebuild of the module list followed by the refresh signal; the signal alone.
QCoro::Task<void> rebuild();
void refresh();

// Log line of a good reply: "result=" and what kind of answer it was; never its body.
void logResult(const QString& prefix, const std::optional<Json>& reply);

// --- cached collections, "datas" records named <mid>-<kind> ---

// The stored record of the module's kind; none when there is none or it names another module or kind.
QCoro::Task<std::optional<Json>> readCollection(QString mid, QString kind);
// A new collection: "t", "_v" and "_c" null, "mid", no items.
Json newCollection(const QString& mid, const QString& kind);
// The id of an item: its "i", else (legacy form) its "id".
std::optional<int64_t> itemId(const Json& item);
// Items may share an id: `occurrence` names one of the items with the id (0 the first, in list order).
// With it, the item takes the place of that one item, or goes to the end when there is no such item;
// without it, the item replaces every item with its id (the first keeps its place), or is appended.
void upsertItem(Json& collection, Json item, std::optional<int> occurrence = std::nullopt);
// Drops the one item with this id that `occurrence` names; without it, every item with the id.
void removeItem(Json& collection, int64_t id, std::optional<int> occurrence = std::nullopt);
// An item's stored form as its record reads it (the record's toMap()); throws when this app cannot
// read the item.
using ReadForm = Json (*)(const Json& item);
// The place in the collection of the first readable item whose stored form is `form`; none when no
// item has it. An item this app cannot read never matches.
std::optional<std::size_t> placeOf(const Json& collection, const Json& form, ReadForm read);
// Writes the record under its "mid", "-" and "t".
QCoro::Task<void> writeCollection(Json collection);

}  // namespace handlers
