/*
 * Reads and writes the dashboard layout as one JSON value under "dashboard_prefs" in the default
 * preference container. removeDevice reads the layout through get, filters out the module's items
 * and writes the result back through set.
 */
#include "daos/DashboardPrefsDao.h"

#include "daos/PrefValues.h"
#include "platform/PrefContainer.h"
#include "utils/Json.h"

namespace {

const QString kKey = QStringLiteral("dashboard_prefs");

// The dashboard's comparison form of a module id: the first "tavik-" anywhere in it removed.
QString withoutFirstProductPrefix(QString mid) {
    const qsizetype at = mid.indexOf(QLatin1String("tavik-"));
    // Removes the 6 characters of "tavik-" at its first occurrence; for example "tavik-abc"
    // becomes "abc" and "x-tavik-y" becomes "x-y".
    if (at >= 0) mid.remove(at, 6);
    return mid;
}

}  // namespace

QCoro::Task<DashboardPrefs> DashboardPrefsDao::get() {
    PrefContainer* prefs = co_await PrefContainer::open(PrefContainer::kDefault);
    const auto stored = prefs->read(kKey);
    // A missing entry, or one that is not an object, gives the defaults without any warning.
    if (!stored || !stored->is_object()) co_return DashboardPrefs{};
    QStringList malformed;
    DashboardPrefs read = DashboardPrefs::fromMap(*stored, &malformed);
    prefvalues::warnMalformed(kKey, malformed);
    co_return read;
}

QCoro::Task<void> DashboardPrefsDao::set(DashboardPrefs value) {
    PrefContainer* prefs = co_await PrefContainer::open(PrefContainer::kDefault);
    prefs->write(kKey, value.toMap());
}

QCoro::Task<void> DashboardPrefsDao::removeDevice(QString mid) {
    const QString target = withoutFirstProductPrefix(mid);
    DashboardPrefs p = co_await get();
    // Both sides are normalised, so removeDevice("abc") removes references to "tavik-abc", and
    // removeDevice("tavik-abc") removes references to "abc".
    auto ofModule = [&](const DashboardItemRef& ref) { return withoutFirstProductPrefix(ref.mid) == target; };
    p.favorites.removeIf(ofModule);
    for (DashboardRoom& room : p.rooms) room.items.removeIf(ofModule);
    co_await set(std::move(p));
}
