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
    l.order = prefs.locations.size();
    l.createdAtMs = nowMs;
    l.updatedAtMs = nowMs;
    return prefs.upsertLocation(l, nowMs);
}

QCoro::Task<HomeLocationsPrefs> apply(Edit edit) {
    auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>();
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
    RefreshNotifier::notify();
    co_return next;
}

}  // namespace HomeLocationsEditor
