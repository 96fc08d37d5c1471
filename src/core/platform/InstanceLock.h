#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One copy of the program per data folder. The start takes the folder's lock file ("tavik.lock",
// a QLockFile) before any store of the folder opens, and holds it until the program ends. The holder
// listens on a local socket named after the folder; a later start on the held folder opens nothing of
// it and asks the holder, through that socket, to show its window.
//
// When an owner counts as gone: QLockFile's owner keeps an flock on the lock file for as long as it
// holds it, and the kernel drops that flock when the process ends, however it ends. A lock file
// whose flock is held belongs to a live copy and is never taken over, whatever its age; one whose
// owner died (kill -9, a crash, a power loss) is taken over at the next start, through QLockFile's
// own staleness rules (owner's pid gone or running another program, or the file older than its
// stale time), each of which ends in removing the file only where no flock is held on it.
class InstanceLock final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceLock)

public:
    enum class Outcome {
        held,           // this copy holds the folder and listens for later starts
        heldElsewhere,  // another live copy holds it; nothing of the folder was written
        unavailable,    // no lock file could be made (no permission, a full disk); logged
    };

    // How long a later start waits for the holder's answer by default.
    static constexpr std::chrono::milliseconds kAnswerLimit{5000};

    // `folder` is the data folder that holds the stores; it must exist.
    explicit InstanceLock(const QString& folder, QObject* parent = nullptr);
    ~InstanceLock() override;

    // Takes the folder's lock (a lock whose owner died is taken over) and starts listening for later
    // starts. A folder a live copy holds is left exactly as it is: not a byte is written to it.
    Outcome acquire();
    bool isHeld() const;

    // A later start: asks the copy that holds the folder to show its window. True once that copy
    // answered; false when none answered within `limit` (it hangs, or it is a build that does not
    // listen).
    QCoro::Task<bool> askRunningCopyToShow(std::chrono::milliseconds limit = kAnswerLimit);

    const QString& folder() const { return _folder; }
    QString lockFilePath() const;
    // The local socket's full name: in the user's runtime folder (or the temporary folder), named after
    // the user and the folder's canonical path.
    const QString& serverName() const { return _serverName; }

Q_SIGNALS:
    // A later start asked this copy to show its window; the answer goes back once the handlers ran.
    void showRequested();

private:
    void _keepOwnFlock();
    void _listen();
    void _serve(QLocalSocket* socket);

    QString _folder;
    QString _serverName;
    std::unique_ptr<QLockFile> _lock;
    int _ownFlock = -1;
    QLocalServer* _server = nullptr;
};
