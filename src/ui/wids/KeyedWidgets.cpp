#include "wids/KeyedWidgets.h"

#include <QBoxLayout>
#include <set>

void KeyedWidgets::set(const std::vector<QString>& keys, const Make& make, const Update& update) {
    const std::set<QString> wanted(keys.begin(), keys.end());
    for (auto it = _widgets.begin(); it != _widgets.end();) {
        if (!wanted.count(it->first) || !it->second) {
            if (it->second) _drop(it->second);
            it = _widgets.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        auto it = _widgets.find(keys[i]);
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

void KeyedWidgets::_drop(QWidget* w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}
