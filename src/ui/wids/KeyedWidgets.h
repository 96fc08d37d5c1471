#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QBoxLayout;

// The widgets of a keyed list, in list order, in a box layout that holds nothing else. A new list of
// keys changes them in place: widgets of keys that went are removed, new keys get a new widget at
// their place, and every kept widget stays the same object and is told its item again.
class KeyedWidgets final {
public:
    // Makes the widget of the item at `index`.
    using Make = std::function<QWidget*(int index)>;
    // Shows the item at `index` in its kept widget; false when that widget cannot show it (it is
    // then made again).
    using Update = std::function<bool(int index, QWidget* widget)>;

    explicit KeyedWidgets(QBoxLayout* layout) : _layout(layout) {}

    // The keys are unique.
    void set(const std::vector<QString>& keys, const Make& make, const Update& update);
    QWidget* widget(const QString& key) const;
    int count() const { return static_cast<int>(_widgets.size()); }

private:
    static void _drop(QWidget* w);

    QBoxLayout* _layout;
    std::map<QString, QPointer<QWidget>> _widgets;
};
