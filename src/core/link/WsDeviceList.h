#pragma once

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

#include "link/WsListEntry.h"

// The hub's device list: module id → entry, in the order entries were first added, announcing
// every change.
class WsDeviceList final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsDeviceList)

public:
    WsDeviceList() = default;

    std::optional<WsListEntry> get(const QString& mid) const;
    bool contains(const QString& mid) const;
    // Replaces the entry under its `mid` in place, or appends it.
    void put(WsListEntry entry);
    bool remove(const QString& mid);
    void clear();
    const std::vector<WsListEntry>& entries() const { return _entries; }
    QStringList mids() const;
    int size() const { return static_cast<int>(_entries.size()); }

Q_SIGNALS:
    void changed();

private:
    std::vector<WsListEntry> _entries;
};
