#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class ConnectivityRevision;

// Nothing pushes a module's local settings, so after a good write of them the program reads them back
// by itself and tells the write queue what the module holds (localcopy::shown): at once, for a module
// that applies its settings at once, and while the module still answers a copy from before the write,
// again each time its local link comes back, since a module that applies its settings when it restarts
// drops the link to restart. One read of a module is on its way at a time: a return of the link or a
// new write meanwhile waits for it and then reads, if the module has still to show its copy. Once the
// module has shown the copy the last own write sent (or anything else, which ends the kept copy),
// nothing more is read. A module that never shows it keeps its kept copy until the account session
// ends or the module is forgotten here; the reads stop with it.
//
// The reads ask for no local password: one that the module refuses is logged and waits for the next
// time the link comes back.
class LocalSettingsFollow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalSettingsFollow)

public:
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
    // Stops following the module once the write queue no longer waits for it to show its copy.
    void _settle(const QString& key);
    QCoro::Task<void> _read(QString key, QString mid);
    void _readDone(const QString& key, const QString& mid);

    QHash<QString, Followed> _followed;  // by the account form of the module id
};
