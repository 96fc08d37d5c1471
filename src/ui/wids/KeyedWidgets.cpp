/*
 * Keeps a box layout's leading widgets in step with a list of keys: set() first drops widgets
 * whose key left or whose object died, then walks the keys in order, making, updating or moving
 * one widget per position. Keys are made distinct first, so repeated items still map to separate
 * widgets. The map holds QPointers, so a widget deleted elsewhere is noticed and made again.
 */
#include "wids/KeyedWidgets.h"

#include <QBoxLayout>
#include <algorithm>
#include <set>

std::vector<QString> KeyedWidgets::uniqueKeys(std::vector<QString> keys) {
    std::set<QString> taken(keys.begin(), keys.end());
    // When every key is already distinct, the list is returned untouched.
    if (taken.size() == keys.size()) return keys;
    std::map<QString, int> seen;
    for (QString& key : keys) {
        int& n = seen[key];
        // `seen` counts by the original key, while `taken` holds every key used so far. For
        // ["4","4","4#2"]: "4#2" is taken, so the second "4" becomes "4#3" and the list reads
        // ["4","4#3","4#2"].
        if (++n == 1) continue;
        QString distinct = key + QLatin1Char('#') + QString::number(n);
        while (taken.count(distinct)) distinct = key + QLatin1Char('#') + QString::number(++n);
        taken.insert(distinct);
        key = std::move(distinct);
    }
    return keys;
}

std::vector<QString> KeyedWidgets::idKeys(const std::vector<std::optional<int64_t>>& ids) {
    std::vector<QString> keys;
    keys.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        keys.push_back(ids[i] ? QString::number(*ids[i]) : QStringLiteral("#%1").arg(i));
    return uniqueKeys(std::move(keys));
}

void KeyedWidgets::set(const std::vector<QString>& listed, const Make& make, const Update& update) {
    const std::vector<QString> keys = uniqueKeys(listed);
    const std::set<QString> wanted(keys.begin(), keys.end());
    // A null QPointer means the widget was deleted elsewhere; dropping its entry here lets the
    // loop below make it again.
    for (auto it = _widgets.begin(); it != _widgets.end();) {
        if (!wanted.count(it->first) || !it->second) {
            if (it->second) _drop(it->second);
            it = _widgets.erase(it);
        } else {
            ++it;
        }
    }
    // Positions are filled in order, so every slot before i is already right when slot i is set,
    // and widgets after the keyed ones stay at the end.
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        auto it = _widgets.find(keys[i]);
        // Update is called only for a kept widget. A false result replaces the widget with a newly
        // made one at the same position.
        if (it != _widgets.end() && !update(i, it->second)) {
            _drop(it->second);
            _widgets.erase(it);
            it = _widgets.end();
        }
        if (it == _widgets.end()) {
            QWidget* w = make(i);
            _widgets[keys[i]] = w;
            _layout->insertWidget(i, w);
            w->show();
            continue;
        }
        // A kept widget moves only when something before it came or went.
        QWidget* w = it->second;
        // Each widget is moved only when its layout index differs from i.
        if (_layout->indexOf(w) != i) {
            _layout->removeWidget(w);
            _layout->insertWidget(i, w);
        }
    }
}

QWidget* KeyedWidgets::widget(const QString& key) const {
    const auto it = _widgets.find(key);
    return it == _widgets.end() ? nullptr : it->second.data();
}

// Unparenting takes the widget out of the layout at once. deleteLater then defers the deletion to
// the event loop, so a drop that happens inside one of the widget's own handlers does not destroy
// it while that handler runs.
void KeyedWidgets::_drop(QWidget* w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}
