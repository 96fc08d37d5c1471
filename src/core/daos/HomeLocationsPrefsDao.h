#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "daos/HomeLocationsPrefs.h"

// Keeps one HomeLocationsPrefs document per account in the default preference container, and marks
// changes of its synced part (locations and assignments) as pending for the location settings sync.
class HomeLocationsPrefsDao final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationsPrefsDao)

public:
    // `currentUserId` returns the signed-in user's id (empty when nobody is signed in).
    explicit HomeLocationsPrefsDao(std::function<QString()> currentUserId);

    // The signed-in account's preferences; the defaults when nobody is signed in. The home page reads
    // them on every refresh signal, that is after every packet: a stored document not written since
    // the last read is not parsed again, and the copy returned shares its lists with that read.
    QCoro::Task<HomeLocationsPrefs> get();
    QCoro::Task<HomeLocationsPrefs> getForUser(QString accountId);
    // Stores the signed-in account's preferences (nothing without an account). A change of the synced
    // part sets the pending flag and emits syncedPartChanged.
    QCoro::Task<void> set(HomeLocationsPrefs prefs);
    QCoro::Task<void> removeDevice(QString mid);
    QCoro::Task<bool> hasPendingSync(QString accountId);
    static QString syncedFingerprint(const HomeLocationsPrefs& prefs);
    // Applies the backend's synced part when neither the stored fingerprint nor the pending flag
    // changed since the sync read them. Nothing when skipped; else whether the stored document changed.
    QCoro::Task<std::optional<bool>> applySyncedSettingsIfUnchanged(QString accountId, Json synced,
                                                                    QString expectedFingerprint,
                                                                    bool expectedPending);

Q_SIGNALS:
    // A local change of the synced part was stored (the location settings sync follows it).
    void syncedPartChanged();

private:
    // The last document read, with its key and the container's revision of that key.
    struct LastRead {
        QString key;
        quint64 revision = 0;
        HomeLocationsPrefs prefs;
    };

    std::function<QString()> _currentUserId;
    std::optional<LastRead> _lastRead;
};
