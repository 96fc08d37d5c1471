#include "link/WsDeviceList.h"

#include <algorithm>

std::optional<WsListEntry> WsDeviceList::get(const QString& mid) const {
    const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const WsListEntry& e) { return e.mid == mid; });
    if (it == _entries.end()) return std::nullopt;
    return *it;
}

bool WsDeviceList::contains(const QString& mid) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const WsListEntry& e) { return e.mid == mid; });
}

void WsDeviceList::put(WsListEntry entry) {
    const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const WsListEntry& e) { return e.mid == entry.mid; });
    if (it != _entries.end()) {
        *it = std::move(entry);
    } else {
        _entries.push_back(std::move(entry));
    }
    Q_EMIT changed();
}

bool WsDeviceList::remove(const QString& mid) {
    const auto n = std::erase_if(_entries, [&](const WsListEntry& e) { return e.mid == mid; });
    if (n) Q_EMIT changed();
    return n > 0;
}

void WsDeviceList::clear() {
    _entries.clear();
    Q_EMIT changed();
}

QStringList WsDeviceList::mids() const {
    QStringList out;
    for (const auto& e : _entries) out.append(e.mid);
    return out;
}
