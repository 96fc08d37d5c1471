#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "link/WsListEntry.h"

class QDateTime;

// The hub's device list: module id → entry, in the order entries were first added, announcing
// every change. Look-ups by id take constant time and copy nothing; a pointer `get` hands out stays
// valid until the list next changes.
//
// Only entries with a valid module id (isValidModuleId) are taken. Entries that nothing but a
// sighting vouches for (WsListEntry::unproved) are capped at kMaxUnproved: a new one beyond the cap
// pushes out the one updated longest ago.
class WsDeviceList final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsDeviceList)

public:
    static constexpr int kMaxUnproved = 32;
    // How far the stored sighting times may lag behind the list's before they are written.
    static constexpr qint64 kSightingsWriteAfterMs = 10 * 60 * 1000;

    // Whether the list `next` (as WsListEntry::toJson writes its entries) must be written over the
    // stored one: any change but the sighting times ("lastMdnsSeen", "lastUpdated") is written at once;
    // sighting times alone only once one of them is kSightingsWriteAfterMs past the stored one. So a
    // scan that changes nothing does not rewrite the file, and the stored times stay within that
    // much of the truth (unproved entries expire only after days).
    static bool needsWrite(const std::optional<Json>& stored, const Json& next);

    WsDeviceList();

    // The entry under `mid`, or null.
    const WsListEntry* get(const QString& mid) const;
    bool contains(const QString& mid) const { return _index.contains(mid); }
    // Replaces the entry under its `mid` in place, or appends it; false (and a log line) when its
    // module id is not valid.
    bool put(WsListEntry entry);
    // Puts every entry as `put` does, announcing the change once.
    void putAll(std::vector<WsListEntry> entries);
    bool remove(const QString& mid);
    // Removes the unproved entries last updated before `cutoff`; returns how many.
    int expireUnproved(const QDateTime& cutoff);
    void clear();
    const std::vector<WsListEntry>& entries() const { return _entries; }
    QStringList mids() const;
    int size() const { return static_cast<int>(_entries.size()); }
    int unprovedCount() const { return static_cast<int>(_unproved.size()); }
    // Changes with every change of the list and is never that of another list of this process, so a
    // reader can keep what it derived from the list until it moves.
    uint64_t revision() const { return _revision; }

Q_SIGNALS:
    // What a change touched, just before changed(): the module ids of the entries put or removed (in
    // no particular order),
    // and whether the list's shape changed (an entry came or went; entries never move). A reader
    // that follows entries updates those and leaves every other one as it is.
    void entriesChanged(const QStringList& mids, bool shapeChanged);
    void changed();

private:
    bool _put(WsListEntry entry);
    // Takes a new revision and emits entriesChanged() with what changed since the last one, then
    // changed().
    void _announce();
    void _evictOldestUnproved(const QString& keep);
    // Removes the entries `drop` selects, keeping the order of the rest; returns how many.
    template <class Pred>
    int _removeIf(Pred drop);
    void _reindex();

    std::vector<WsListEntry> _entries;
    QHash<QString, qsizetype> _index;  // module id → position in _entries
    QSet<QString> _unproved;
    uint64_t _revision = 0;
    // What changed since the last announcement.
    QSet<QString> _touched;
    bool _shapeChanged = false;
};
