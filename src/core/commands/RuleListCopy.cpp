/*
 * Turns a protocol-0 rule collection record into the legacy list the module takes and into its
 * comparable text form, for the write queue's p0Rules kind. held() and shownForm() first look for
 * the queue's last sent copy with the very same items and reuse its form, converting with
 * legacyList() only otherwise.
 */
#include "commands/RuleListCopy.h"

#include <exception>
#include <new>

#include "automation/IFTTM.h"
#include "registry/Registry.h"
#include "utils/Json.h"

namespace rulecopy {

Json legacyList(const Json& items) {
    Json out = Json::array();
    // A missing or non-array items value gives an empty list.
    if (!items.is_array()) return out;
    for (const auto& item : items) {
        try {
            out.push_back(IFTTM::fromMap(item).toMap_v0());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            out.push_back(item);
        }
    }
    return out;
}

namespace {

constexpr ModuleWriteQueue::Kind kKind = ModuleWriteQueue::Kind::p0Rules;

const Json& itemsOf(const Json& collection) {
    // A static empty array, so the returned reference stays valid for callers.
    static const Json none = Json::array();
    if (!collection.is_object()) return none;
    const auto items = collection.find("items");
    return items == collection.end() ? none : *items;
}

// The copy the last own write sent, when `collection` holds the very same items.
const ModuleWriteQueue::Copy* lastWithItemsOf(const QString& mid, const Json& collection) {
    auto* queue = Registry::I().tryGet<ModuleWriteQueue>();
    const ModuleWriteQueue::Copy* last = queue ? queue->last(mid, kKind) : nullptr;
    // Only the items are compared; other keys of the record may differ.
    return last && itemsOf(last->copy) == itemsOf(collection) ? last : nullptr;
}

}  // namespace

QString formOfLegacy(const Json& legacy) { return json::dumpText(legacy); }

QString form(const Json& collection) { return formOfLegacy(legacyList(itemsOf(collection))); }

Held held(const QString& mid, const Json& collection) {
    // What was sent went out in the legacy form already.
    if (const ModuleWriteQueue::Copy* last = lastWithItemsOf(mid, collection))
        return {itemsOf(last->copy), last->form};
    Json legacy = legacyList(itemsOf(collection));
    QString text = formOfLegacy(legacy);
    return {std::move(legacy), std::move(text)};
}

std::optional<QString> shownForm(const QString& mid, const Json& collection) {
    auto* queue = Registry::I().tryGet<ModuleWriteQueue>();
    // Returning none lets callers skip building a form the queue would ignore.
    if (!queue || !queue->watching(mid, kKind)) return std::nullopt;
    if (const ModuleWriteQueue::Copy* last = lastWithItemsOf(mid, collection)) return last->form;
    return form(collection);
}

}  // namespace rulecopy
