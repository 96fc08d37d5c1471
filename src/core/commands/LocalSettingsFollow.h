#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

class ClockTimer;
class ConnectivityRevision;

// Nothing pushes a module's local settings, so after a good write of them the program reads them back
// by itself and tells the write queue what the module holds (localcopy::shown): at once, for a module
// that applies its settings at once, and again each time its local link comes back, since a module
// that applies its settings when it restarts drops the link to restart. A read that fails, or that
// does not show the copy the last own write sent (a busy module, one that answers before it applies
// the write, one that has not restarted yet), is tried again on the program's clock while the module
// answers on its local road: the first time after kFirstRetry, then at intervals that double up to
// kLongestRetry. A module whose link is down is read when the link comes back. One read of a module is
// on its way at a time: a return of the link, a retry or a new write meanwhile waits for it and then
// reads, if the module has still to show its copy.
//
// Once the module has shown the copy the last own write sent (or anything else, which ends the kept
// copy), nothing more is read. A module that never shows it keeps its kept copy until the account
// session ends or the module is forgotten here; the reads stop with it.
//
// The reads ask for no local password: one that the module refuses is logged and tried again like any
// failed read. A failed read tells the user nothing.
class LocalSettingsFollow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalSettingsFollow)

public:
    static constexpr std::chrono::milliseconds kFirstRetry{15'000};
    static constexpr std::chrono::milliseconds kLongestRetry{300'000};

    LocalSettingsFollow() = default;
    ~LocalSettingsFollow() override;

    // A good write of the module's local settings was told to the write queue.
    void wrote(const QString& mid);
    // Whether the program still reads the module's settings by itself.
    bool following(const QString& mid) const;

Q_SIGNALS:
    // A read of the module's settings that this follower made has ended, whatever it found.
    void readEnded(const QString& mid);

private:
    struct Followed {
        QString mid;  // as the writer named it
        bool linkUp = false;
        bool reading = false;    // a read is on its way
        bool readAgain = false;  // something asked for a read while one was on its way
        int retries = 0;         // retries since the last write or return of the link
        ClockTimer* retry = nullptr;
        QPointer<ConnectivityRevision> revision;
        QMetaObject::Connection watch;
    };

    // The module followed under `key` while the write queue waits for it to show its copy; otherwise
    // the module is let go (_settle) and none.
    Followed* _awaited(const QString& key);
    void _watchLink(Followed& followed);
    void _linkChanged(const QString& key);
    // Reads now, or once the read on its way has ended.
    void _readSoon(const QString& key);
    // After a read that did not show the copy: the next one on the program's clock, while the link is up.
    void _scheduleRetry(const QString& key);
    void _retryDue(const QString& key);
    // Stops following the module once the write queue no longer waits for it to show its copy.
    void _settle(const QString& key);
    QCoro::Task<void> _read(QString key, QString mid);
    void _readDone(const QString& key, const QString& mid);

    QHash<QString, Followed> _followed;  // by the account form of the module id
};
