/*
 * Loads and stores one account's home location preferences in the default preference container,
 * keyed by the trimmed account id, and flags when their synced part awaits upload. getForUser
 * caches the last parse for as long as the container reports the same revision for that key. set
 * normalizes and writes, and raises the pending flag and syncedPartChanged only when the synced
 * fingerprint changes. applySyncedSettingsIfUnchanged applies remote data only if the fingerprint
 * and the pending flag still match what the caller saw, then clears the flag.
 */
#include "daos/HomeLocationsPrefsDao.h"

#include "platform/PrefContainer.h"
#include "utils/Json.h"

namespace {

QString prefsKey(const QString& accountId) {
    return QStringLiteral("home_locations_prefs_v2.") + accountId.trimmed();
}
QString pendingKey(const QString& accountId) {
    return QStringLiteral("home_locations_sync_pending_v1.") + accountId.trimmed();
}

QCoro::Task<PrefContainer*> container() { co_return co_await PrefContainer::open(PrefContainer::kDefault); }

}  // namespace

HomeLocationsPrefsDao::HomeLocationsPrefsDao(std::function<QString()> currentUserId)
    : _currentUserId(std::move(currentUserId)) {}

QCoro::Task<HomeLocationsPrefs> HomeLocationsPrefsDao::get() {
    // With no current user, get returns defaults and set writes nothing.
    const QString account = _currentUserId ? _currentUserId().trimmed() : QString();
    if (account.isEmpty()) co_return HomeLocationsPrefs{};
    co_return co_await getForUser(account);
}

QCoro::Task<HomeLocationsPrefs> HomeLocationsPrefsDao::getForUser(QString accountId) {
    PrefContainer* prefs = co_await container();
    const QString key = prefsKey(accountId);
    const quint64 revision = prefs->revision(key);
    // A copy: co_return of a member would move it out.
    if (_lastRead && _lastRead->key == key && _lastRead->revision == revision)
        co_return HomeLocationsPrefs(_lastRead->prefs);
    const auto stored = prefs->read(key);
    HomeLocationsPrefs read =
        stored && stored->is_object() ? HomeLocationsPrefs::fromMap(*stored) : HomeLocationsPrefs{};
    _lastRead = LastRead{key, revision, read};
    co_return read;
}

QCoro::Task<void> HomeLocationsPrefsDao::set(HomeLocationsPrefs value) {
    const QString account = _currentUserId ? _currentUserId().trimmed() : QString();
    if (account.isEmpty()) co_return;
    // Read first, so the synced fingerprints before and after the write can be compared.
    const HomeLocationsPrefs stored = co_await getForUser(account);
    const HomeLocationsPrefs next = value.normalized();
    PrefContainer* prefs = co_await container();
    prefs->write(prefsKey(account), next.toMap());
    // A change to only a sort mode or the selection is written but leaves the flag alone and emits
    // nothing.
    if (syncedFingerprint(stored) != syncedFingerprint(next)) {
        prefs->write(pendingKey(account), true);
        Q_EMIT syncedPartChanged();
    }
}

QCoro::Task<void> HomeLocationsPrefsDao::removeDevice(QString mid) {
    const HomeLocationsPrefs current = co_await get();
    co_await set(current.removeModule(mid));
}

QCoro::Task<bool> HomeLocationsPrefsDao::hasPendingSync(QString accountId) {
    PrefContainer* prefs = co_await container();
    const auto flag = prefs->read(pendingKey(accountId));
    co_return flag && flag->is_boolean() && flag->get<bool>();
}

QString HomeLocationsPrefsDao::syncedFingerprint(const HomeLocationsPrefs& prefs) {
    // Normalizing first gives equal text for preferences that differ only in ways normalized()
    // removes.
    return json::dumpText(prefs.normalized().toSyncedMap());
}

QCoro::Task<std::optional<bool>> HomeLocationsPrefsDao::applySyncedSettingsIfUnchanged(
    QString accountId, Json synced, QString expectedFingerprint, bool expectedPending) {
    const HomeLocationsPrefs stored = co_await getForUser(accountId);
    const bool pending = co_await hasPendingSync(accountId);
    // A local change since the sync read its copy wins; the sync runs again.
    if (syncedFingerprint(stored) != expectedFingerprint || pending != expectedPending)
        co_return std::nullopt;
    const HomeLocationsPrefs next = stored.withSyncedMap(synced);
    // Compares the full maps, local fields included, so normalization of local fields also counts
    // as a change. The write below happens either way and clears the pending flag.
    const bool changed = json::dump(next.toMap()) != json::dump(stored.toMap());
    PrefContainer* prefs = co_await container();
    prefs->write(prefsKey(accountId), next.toMap());
    prefs->write(pendingKey(accountId), false);
    co_return changed;
}
