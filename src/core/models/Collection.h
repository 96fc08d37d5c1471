#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "models/Document.h"
#include "models/UnreadableItems.h"
#include "utils/JsonFwd.h"

// An item of a collection that could not be read as its kind, kept as it came.
struct UnreadableItem {
    size_t at = 0;                    // its place among all the items of the collection
    std::shared_ptr<const Json> raw;  // the item as stored
    std::optional<int64_t> id;        // its "i" (else "id") where that is a number
};

// The part of a collection record that does not depend on its item kind.
class CollectionBase {
public:
    std::optional<int64_t> c;  // "_c": version counter as the module last reported it
    std::optional<QString> t;  // "t": "dins", "douts", "sensors", "scenes", "groups", "acs", "ifts", "scheds"
    std::optional<QString> mid;  // "mid"
    // The items that could not be read, in their order; toMap writes them back in their places.
    std::vector<UnreadableItem> unreadable;

    // The version counter, 0 when unset.
    int64_t cnt() const { return c.value_or(0); }
    // How many items could not be read and the ids they hold.
    UnreadableItems unreadableItems() const;
    // Always "t", "_v" (null), "_c", "mid" and "items", in this order; unset values as null. The items
    // that could not be read are written as they came, in their places.
    Json toMap() const;
    // "{mid:<mid>, t:<t>, _c:<counter>, items=(<item>, <item>)}"
    QString toString() const;

protected:
    CollectionBase() = default;
    CollectionBase(const CollectionBase&) = default;
    CollectionBase& operator=(const CollectionBase&) = default;
    CollectionBase(CollectionBase&&) = default;
    CollectionBase& operator=(CollectionBase&&) = default;
    virtual ~CollectionBase() = default;

    // Reads "_c", "t" and "mid"; hands every element of "items" to `add` (absent or null "items" is an
    // empty list). An element that is no object or that `add` cannot read (it throws) is kept in
    // `unreadable`, and the reading goes on with the next one. Throws JsonTypeError on a value of the
    // wrong kind in the record itself ("_c", "t", "mid", "items" that is no list).
    void readFrom(const Json& map, const std::function<void(const Json&)>& add);

private:
    virtual Json itemMaps() const = 0;
    virtual QString itemTexts() const = 0;
};

// One collection of a protocol-1 module, as the "datas" store keeps it, over its item kind T (any
// record with toMap() and toString(): the Document kinds, schedules, rules and controllers). The item
// maps and texts are built in Collection.cpp, which instantiates the class for every item kind the
// store holds; a new kind is added to the list there.
template <class T>
class Collection final : public CollectionBase {
public:
    using ItemParser = std::function<T(const Json&)>;

    std::vector<T> items;

    static Collection fromMap(const Json& map, const ItemParser& parse) {
        Collection out;
        out.readFrom(map, [&](const Json& item) { out.items.push_back(parse(item)); });
        return out;
    }

    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }

private:
    Json itemMaps() const override;
    QString itemTexts() const override;
};
