/*
 * Reads and writes collection records whose items are parsed by a per-kind callback, without
 * letting one bad item fail the whole record. readFrom fills the shared fields and hands each
 * element to `add`. An element that fails is kept raw in `unreadable`, together with its position
 * and the id it holds. toMap merges those raw elements back, at their original positions, into the
 * item maps that the subclass builds. The item members of the template are compiled here once for
 * each stored kind.
 */
#include "models/Collection.h"

#include <new>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "records/RecordJson.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// The id an item holds, read as leniently as a module may write it: "i", else "id", a number.
std::optional<int64_t> heldId(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    // "i" is tried before "id". A key that is absent or not a number is skipped, so an item with a
    // text "i" and a numeric "id" yields the "id".
    for (const char* key : {"i", "id"}) {
        const auto it = item.find(key);
        if (it == item.end() || !it->is_number()) continue;
        try {
            // A number that truncIntValue rejects, by throwing or by giving nothing, counts as no
            // id, and the next key is tried.
            if (auto id = json::truncIntValue(*it)) return id;
        } catch (const JsonTypeError&) {
        }
    }
    return std::nullopt;
}

}  // namespace

void CollectionBase::readFrom(const Json& map, const std::function<void(const Json&)>& add) {
    // These reads throw before any item is touched. Clearing `unreadable` makes it reflect this
    // read alone.
    c = json::strictInt(map, "_c");
    t = json::text(map, "t");
    mid = json::text(map, "mid");
    unreadable.clear();
    const Json* list = rec::present(map, "items");
    if (!list) return;
    // A non-list "items" fails the whole record, unlike a bad element, which is only set aside.
    if (!list->is_array())
        throw JsonTypeError(std::string("\"items\" must be a list, got ") + list->type_name());
    std::string firstReason;
    for (size_t at = 0; at < list->size(); ++at) {
        const Json& item = (*list)[at];
        try {
            if (!item.is_object())
                throw JsonTypeError(std::string("list item must be an object, got ") + item.type_name());
            add(item);
        } catch (const std::bad_alloc&) {
            // Running out of memory is passed on rather than recorded as an unreadable item.
            throw;
        } catch (const std::exception& e) {
            // One item of a kind this app does not know must not hide the others.
            if (firstReason.empty()) firstReason = e.what();
            // `at` is the index in the full list, counting the readable items too, so toMap can
            // restore the order.
            unreadable.push_back({at, std::make_shared<const Json>(item), heldId(item)});
        }
    }
    if (!unreadable.empty())
        LogA::w(QStringLiteral("[Collection] %1 %2: %3 item(s) kept unread")
                    .arg(rec::str(mid), rec::str(t), QString::number(unreadable.size())),
                QString::fromStdString(firstReason));
}

UnreadableItems CollectionBase::unreadableItems() const {
    UnreadableItems out;
    out.count = static_cast<int>(unreadable.size());
    for (const UnreadableItem& item : unreadable)
        if (item.id) out.ids.push_back(*item.id);
    return out;
}

Json CollectionBase::toMap() const {
    Json o = Json::object();
    o["t"] = rec::orNull(t);
    o["_v"] = nullptr;
    o["_c"] = rec::orNull(c);
    o["mid"] = rec::orNull(mid);
    Json readable = itemMaps();
    if (unreadable.empty()) {
        o["items"] = std::move(readable);
        return o;
    }
    // The unread items go back in their places among the others.
    Json items = Json::array();
    size_t next = 0;
    for (const UnreadableItem& item : unreadable) {
        while (items.size() < item.at && next < readable.size()) items.push_back(std::move(readable[next++]));
        // An item without raw content is written as null, which keeps the positions of the items
        // after it.
        items.push_back(item.raw ? *item.raw : Json());
    }
    while (next < readable.size()) items.push_back(std::move(readable[next++]));
    o["items"] = std::move(items);
    return o;
}

QString CollectionBase::toString() const {
    return QStringLiteral("{mid:%1, t:%2, _c:%3, items=(%4)}")
        .arg(rec::str(mid), rec::str(t), rec::str(c), itemTexts());
}

template <class T>
Json Collection<T>::itemMaps() const {
    return rec::mapList(items);
}
template <class T>
QString Collection<T>::itemTexts() const {
    return rec::joinTexts(items);
}

// Every item kind the "datas" store holds. The members above are compiled here once rather than in
// every file that builds or reads a collection.
template class Collection<AutomaticControlM>;
template class Collection<DinM1>;
template class Collection<DoutM1>;
template class Collection<GroupM>;
template class Collection<IFTTM>;
template class Collection<SceneM>;
template class Collection<ScheduleM>;
template class Collection<SensorCM1>;
