/*
 * Keeps an ordered list of module entries with an index by mid, plus a set of unproved mids capped
 * at kMaxUnproved, and decides when the stored list needs a write. Every change goes through _put
 * or _removeIf, which record the touched mids and whether the list's shape changed. _announce then
 * takes a fresh process-wide revision and emits both records in one go. _removeIf rebuilds the
 * index after erasing, because the positions of the remaining entries shift.
 */
#include "link/WsDeviceList.h"

#include <QDateTime>
#include <cstdlib>
#include <utility>

#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Sighting times can move without other fields changing; needsWrite holds back a write for small
// moves in them.
const char* const kSightingKeys[] = {"lastMdnsSeen", "lastUpdated"};

// The entry without its sighting times.
Json withoutSightings(const Json& entry) {
    if (!entry.is_object()) return entry;
    Json out = entry;
    for (const char* key : kSightingKeys) out.erase(key);
    return out;
}

std::optional<QDateTime> timeOf(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    const QDateTime t =
        QDateTime::fromString(json::toQString(it->get_ref<const std::string&>()), Qt::ISODateWithMs);
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

}  // namespace

bool WsDeviceList::needsWrite(const std::optional<Json>& stored, const Json& next) {
    // A stored list that is missing, not an array, or a different size always needs a write.
    if (!stored || !stored->is_array() || !next.is_array() || stored->size() != next.size()) return true;
    if (*stored == next) return false;
    for (size_t i = 0; i < next.size(); ++i) {
        const Json& was = (*stored)[i];
        const Json& now = next[i];
        if (was == now) continue;
        // Any difference outside the sighting times forces a write.
        if (withoutSightings(was) != withoutSightings(now)) return true;
        for (const char* key : kSightingKeys) {
            const auto before = timeOf(was, key);
            const auto after = timeOf(now, key);
            if (before.has_value() != after.has_value()) return true;
            // A sighting that gains or loses a parsable time forces a write, and an unparsable
            // string counts as missing. A move shorter than kSightingsWriteAfterMs in either
            // direction does not force a write.
            if (before && std::llabs(before->msecsTo(*after)) >= kSightingsWriteAfterMs) return true;
        }
    }
    return false;
}

namespace {

// One counter for every list of the process, so that a revision names one state of one list.
uint64_t g_listRevisions = 0;

}  // namespace

// A new list also takes a fresh revision, so no two lists ever share one.
WsDeviceList::WsDeviceList() : _revision(++g_listRevisions) {}

void WsDeviceList::_announce() {
    _revision = ++g_listRevisions;
    // The touched set and the shape flag are cleared as they are emitted, so each announcement
    // reports only the changes since the previous one.
    const QSet<QString> touched = std::exchange(_touched, {});
    const bool shape = std::exchange(_shapeChanged, false);
    Q_EMIT entriesChanged(QStringList(touched.cbegin(), touched.cend()), shape);
    Q_EMIT changed();
}

const WsListEntry* WsDeviceList::get(const QString& mid) const {
    const auto it = _index.constFind(mid);
    // The pointer goes into _entries, and any later insert or removal makes it invalid.
    return it == _index.cend() ? nullptr : &_entries[static_cast<size_t>(it.value())];
}

bool WsDeviceList::_put(WsListEntry entry) {
    if (!isValidModuleId(entry.mid)) {
        LogA::w(QStringLiteral("[WS] device entry refused: malformed module id ") +
                moduleIdForLog(entry.mid));
        return false;
    }
    const QString mid = entry.mid;
    const bool unproved = entry.unproved();
    const auto it = _index.constFind(mid);
    if (it != _index.cend()) {
        // Replacing an entry keeps its position; only a new mid sets _shapeChanged.
        _entries[static_cast<size_t>(it.value())] = std::move(entry);
    } else {
        _index.insert(mid, static_cast<qsizetype>(_entries.size()));
        _entries.push_back(std::move(entry));
        _shapeChanged = true;
    }
    _touched.insert(mid);
    if (unproved) {
        _unproved.insert(mid);
        // Eviction chooses the oldest unproved entry by lastUpdated, skipping the one just put, so
        // a new unproved entry never evicts itself.
        if (_unproved.size() > kMaxUnproved) _evictOldestUnproved(mid);
    } else {
        _unproved.remove(mid);
    }
    return true;
}

bool WsDeviceList::put(WsListEntry entry) {
    if (!_put(std::move(entry))) return false;
    _announce();
    return true;
}

void WsDeviceList::putAll(std::vector<WsListEntry> entries) {
    bool any = false;
    // _put is called first so that every entry is applied even after an earlier success, and the
    // whole batch gives one announcement.
    for (auto& e : entries) any = _put(std::move(e)) || any;
    if (any) _announce();
}

void WsDeviceList::_evictOldestUnproved(const QString& keep) {
    const WsListEntry* oldest = nullptr;
    for (const QString& mid : std::as_const(_unproved)) {
        const WsListEntry* e = get(mid);
        // get never returns null here, because _put, _removeIf and clear keep _unproved a subset
        // of the indexed mids.
        if (mid != keep && (!oldest || e->lastUpdated < oldest->lastUpdated)) oldest = e;
    }
    if (!oldest) return;
    const QString victim = oldest->mid;
    LogA::i(QStringLiteral("[WS] device entry %1 dropped: more than %2 unconfirmed modules")
                .arg(victim)
                .arg(kMaxUnproved));
    _removeIf([&](const WsListEntry& e) { return e.mid == victim; });
}

template <class Pred>
int WsDeviceList::_removeIf(Pred drop) {
    QStringList gone;
    std::erase_if(_entries, [&](const WsListEntry& e) {
        if (!drop(e)) return false;
        gone << e.mid;
        return true;
    });
    if (gone.isEmpty()) return 0;
    for (const QString& mid : gone) {
        _unproved.remove(mid);
        _touched.insert(mid);
    }
    _shapeChanged = true;
    // Erasing shifts the positions of later entries, so the whole index is rebuilt.
    _reindex();
    return static_cast<int>(gone.size());
}

void WsDeviceList::_reindex() {
    _index.clear();
    _index.reserve(static_cast<qsizetype>(_entries.size()));
    for (size_t i = 0; i < _entries.size(); ++i) _index.insert(_entries[i].mid, static_cast<qsizetype>(i));
}

bool WsDeviceList::remove(const QString& mid) {
    if (!_index.contains(mid)) return false;
    _removeIf([&](const WsListEntry& e) { return e.mid == mid; });
    _announce();
    return true;
}

int WsDeviceList::expireUnproved(const QDateTime& cutoff) {
    if (_unproved.isEmpty()) return 0;
    // Example: with a cutoff of 12:00, an unproved entry last updated at 11:59 is removed; proved
    // entries are never removed here.
    const int n = _removeIf([&](const WsListEntry& e) { return e.unproved() && e.lastUpdated < cutoff; });
    if (n) _announce();
    return n;
}

void WsDeviceList::clear() {
    for (const WsListEntry& e : _entries) _touched.insert(e.mid);
    // Clearing an empty list still announces, with the shape unchanged unless a shape change was
    // already pending.
    _shapeChanged = _shapeChanged || !_entries.empty();
    _entries.clear();
    _index.clear();
    _unproved.clear();
    _announce();
}

QStringList WsDeviceList::mids() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(_entries.size()));
    for (const auto& e : _entries) out.append(e.mid);
    return out;
}
