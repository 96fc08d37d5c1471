#pragma once

#include <QPointer>
#include <QSet>
#include <QWidget>

#include "db/IDb.h"
#include "registry/Registry.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

// The widgets under a root at one moment, to check later that none of them was deleted or replaced
// and that no widget was added under it: what a screen must keep when a change is not about it.
class WidgetIdentity {
public:
    explicit WidgetIdentity(QWidget* root) : _root(root) {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            _widgets << QPointer<QWidget>(w);
            _set.insert(w);
        }
    }
    // Every widget of the snapshot is alive and the root holds exactly these widgets.
    bool same() const {
        if (!_root) return false;
        for (const QPointer<QWidget>& w : _widgets)
            if (!w) return false;
        const QList<QWidget*> now = _root->findChildren<QWidget*>();
        return QSet<QWidget*>(now.begin(), now.end()) == _set;
    }
    int size() const { return static_cast<int>(_widgets.size()); }

private:
    QPointer<QWidget> _root;
    QList<QPointer<QWidget>> _widgets;
    QSet<QWidget*> _set;
};

// Stores a protocol-1 module other than the one a screen shows, with this state, as the program
// stores a pushed packet.
inline void putOtherModule(const char* mid, const Json& state) {
    auto& db = Registry::I().get<IDb>();
    runTask(db.setData(QStringLiteral("datas"), Json{{"t", "config"}, {"mid", mid}, {"type", 20}},
                       QString::fromLatin1(mid) + QStringLiteral("-config")));
    Json s = state;
    s["mid"] = mid;
    runTask(db.setData(QStringLiteral("states"), s, QString::fromLatin1(mid)));
}
