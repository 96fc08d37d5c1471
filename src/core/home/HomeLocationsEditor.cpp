/*
 * Builds changed copies of the home location preferences: new locations, their order, module
 * assignments and a scope's manual order. apply reads the stored preferences through the
 * registered access object, runs one such edit, normalises the result, stores it and fires the
 * refresh signal.
 */
#include "home/HomeLocationsEditor.h"

#include "daos/HomeLocationsPrefsDao.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"

namespace HomeLocationsEditor {

QString newLocationId(const HomeLocationsPrefs& prefs, int64_t nowMs) {
    const QSet<QString> taken = prefs.locationIds();
    int64_t ms = nowMs;
    QString id = QStringLiteral("loc-") + QString::number(ms);
    while (taken.contains(id)) id = QStringLiteral("loc-") + QString::number(++ms);
    return id;
}

HomeLocationsPrefs addLocation(const HomeLocationsPrefs& prefs, const QString& name, int64_t nowMs) {
    HomeLocation l;
    l.id = newLocationId(prefs, nowMs);
    l.name = name.trimmed();
    // The order equals the current count, so the new location comes last.
    l.order = prefs.locations.size();
    l.createdAtMs = nowMs;
    l.updatedAtMs = nowMs;
    return prefs.upsertLocation(l, nowMs);
}

// Moving from 1 to 4 lands on 3; moving from 4 to 1 lands on 1.
int dropTarget(int from, int to) { return from < to ? to - 1 : to; }

HomeLocationsPrefs reorderLocations(const HomeLocationsPrefs& prefs, const QStringList& ids) {
    QList<HomeLocation> ordered;
    for (const QString& id : ids)
        for (const HomeLocation& l : prefs.locations)
            if (l.id == id && !ordered.contains(l)) ordered << l;
    for (const HomeLocation& l : prefs.orderedLocations())
        if (!ids.contains(l.id)) ordered << l;
    // Orders are renumbered 0, 1, 2… so no gaps or clashes remain.
    for (qsizetype i = 0; i < ordered.size(); ++i) ordered[i].order = i;
    HomeLocationsPrefs p = prefs;
    p.locations = ordered;
    return p.touch();
}

HomeLocationsPrefs assignModules(const HomeLocationsPrefs& prefs, const QStringList& mids,
                                 const QString& locationId, const QSet<QString>& chosen) {
    HomeLocationsPrefs p = prefs;
    for (const QString& mid : mids) {
        // The normalised id is used both to look up current locations and to test membership in
        // chosen.
        const QString key = HomeLocationsPrefs::normalizeMid(mid);
        QStringList ids = p.locationIdsForModule(key);
        if (chosen.contains(key)) {
            if (!ids.contains(locationId)) ids << locationId;
        } else {
            ids.removeAll(locationId);
        }
        p = p.setModuleLocationIds(key, ids);
    }
    return p;
}

int assignedCount(const HomeLocationsPrefs& prefs, const QStringList& mids, const QString& locationId) {
    return static_cast<int>(std::count_if(mids.begin(), mids.end(), [&](const QString& mid) {
        return prefs.locationIdsForModule(mid).contains(locationId);
    }));
}

HomeLocationsPrefs saveManualOrder(const HomeLocationsPrefs& prefs, const QString& scope,
                                   const QStringList& mids) {
    return prefs.withManualOrder(scope, mids).withSortMode(scope, HomeLocationSortMode::manual);
}

QCoro::Task<HomeLocationsPrefs> apply(Edit edit) {
    auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>();
    // Without an access object, the edit runs on default-constructed preferences and nothing is
    // stored.
    HomeLocationsPrefs current;
    if (dao) {
        QCoro::Task<HomeLocationsPrefs> reading = dao->get();
        current = co_await std::move(reading);
    }
    HomeLocationsPrefs next = edit(current).normalized();
    if (dao) {
        QCoro::Task<void> saving = dao->set(next);
        co_await std::move(saving);
    }
    // The refresh fires even when nothing was stored.
    RefreshNotifier::notify();
    co_return next;
}

}  // namespace HomeLocationsEditor
