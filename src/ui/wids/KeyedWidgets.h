#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QBoxLayout;

// The widgets of a keyed list, in list order, at the start of a box layout (anything after them, such
// as a closing stretch, stays after them). A new list of keys changes them in place: widgets of keys
// that went are removed, new keys get a new widget at their place, and every kept widget stays the
// same object and is told its item again. Every item gets its own widget, also when keys repeat.
class KeyedWidgets final {
public:
    // Makes the widget of the item at `index`.
    using Make = std::function<QWidget*(int index)>;
    // Shows the item at `index` in its kept widget; false when that widget cannot show it (it is
    // then made again).
    using Update = std::function<bool(int index, QWidget* widget)>;

    explicit KeyedWidgets(QBoxLayout* layout) : _layout(layout) {}

    // A key that repeats is told apart by uniqueKeys().
    void set(const std::vector<QString>& keys, const Make& make, const Update& update);
    QWidget* widget(const QString& key) const;
    int count() const { return static_cast<int>(_widgets.size()); }

    // The keys with every repeat told apart: the first item with a key keeps it, a later one gets the
    // key, "#" and its place among the items with that key ("4#2", "4#3"). Keys that were unique stay
    // as they are, so a list without repeats keeps its keys.
    static std::vector<QString> uniqueKeys(std::vector<QString> keys);
    // The keys of stored items by id: an item's id as text, "#" and its position for an item without
    // an id, repeats told apart as by uniqueKeys(); two items with one id never share a key.
    static std::vector<QString> idKeys(const std::vector<std::optional<int64_t>>& ids);
    template <class T, class Owner>
    static std::vector<QString> idKeys(const std::vector<T>& items, std::optional<int64_t> Owner::*id) {
        std::vector<std::optional<int64_t>> ids;
        ids.reserve(items.size());
        for (const T& item : items) ids.push_back(item.*id);
        return idKeys(ids);
    }

private:
    static void _drop(QWidget* w);

    QBoxLayout* _layout;
    std::map<QString, QPointer<QWidget>> _widgets;
};
