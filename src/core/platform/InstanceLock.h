#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>

class QLocalServer;
class QLocalSocket;

// One copy of the program per data folder. The start takes the folder's lock before any store of the
// folder opens, and holds it until the program ends. The holder listens on a local socket named after
// the folder; a later start on the held folder opens nothing of it and asks the holder, through that
// socket, to show its window.
//
// Who holds the folder: the copy that holds an flock on the data folder itself (the folder opened
// read-only). That needs no byte of the disk, so a copy started on a full disk holds its folder as
// well as any other. The kernel drops the flock when the process ends, however it ends (kill -9, a
// crash), so a folder no running copy holds is taken at once, whatever its lock file says: a lock file
// copied along with the folder, garbage, an empty file.
//
// Beside it the holder keeps "tavik.lock" (made where the disk allows it), flocked too and naming the
// owner in QLockFile's lines (pid, program, host, machine id, boot id), written as far as the disk
// allows. Older builds held a QLockFile there: an flock on that file counts as held, and such a file
// that nobody holds is taken over. On a file system whose folders take no flock (an NFS home) the
// file's flock decides; where files take none either (NFS without its lock service), the file's lines
// do: the folder is held while the named process lives on this machine, in its current boot, and runs
// this program. Otherwise the start takes the file over, so that a crash never locks the user out (a
// file written on another machine too, which QLockFile would count as held). That last way has no
// atomic step: two starts in the same instant can both win.
//
// "tavik.lock" is never opened through a symbolic link: a link in its place is removed (the link, never
// the file it names) and the lock file made afresh.
//
// A clean end removes the lock file, except where the file's own flock decides: there a start that
// opened it a moment before would hold a removed file while the next start makes a new one.
class InstanceLock final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceLock)

public:
    enum class Outcome {
        held,           // this copy holds the folder and listens for later starts
        heldElsewhere,  // another live copy holds it; nothing of the folder was written
        unavailable,    // no lock of any kind could be had (no permission); logged
    };
    // How a later start reaches the holder: waiting for it to listen (it holds the folder, so it will),
    // or trying once (whether a copy runs at all is not known).
    enum class Reach { untilListening, once };

    // How long a later start waits for the holder's answer by default.
    static constexpr std::chrono::milliseconds kAnswerLimit{5000};

    // `folder` is the data folder that holds the stores; it must exist.
    explicit InstanceLock(const QString& folder, QObject* parent = nullptr);
    ~InstanceLock() override;

    // Takes the folder (one no running copy holds is taken at once) and starts listening for later
    // starts. A folder a live copy holds is left exactly as it is: not a byte is written to it.
    Outcome acquire();
    bool isHeld() const { return _held; }

    // A later start: asks the copy that holds the folder to show its window. True once that copy
    // answered; false when none answered within `limit` (it hangs, it is a build that does not listen,
    // or with Reach::once, nothing listens now).
    QCoro::Task<bool> askRunningCopyToShow(std::chrono::milliseconds limit = kAnswerLimit,
                                           Reach reach = Reach::untilListening);

    const QString& folder() const { return _folder; }
    QString lockFilePath() const;
    // The local socket's full name: in the user's runtime folder (or the temporary folder), named after
    // the user and the folder's canonical path.
    const QString& serverName() const { return _serverName; }

    // Tests only: every flock of this class fails with `error` (ENOLCK: a file system without flock);
    // 0 gives flock back.
    static void setFlockErrorForTests(int error);

Q_SIGNALS:
    // A later start asked this copy to show its window; the answer goes back once the handlers ran.
    void showRequested();

private:
    void _nameOwner();
    void _release();
    void _listen();
    void _serve(QLocalSocket* socket);

    QString _folder;
    QString _serverName;
    // What decides that this copy holds the folder: the folder's flock, the lock file's, or its lines.
    enum class HeldBy { folder, file, lines };

    bool _held = false;
    HeldBy _heldBy = HeldBy::folder;
    int _folderFd = -1;  // holds the folder's flock
    int _fileFd = -1;    // the lock file, flocked where the file system allows
    QLocalServer* _server = nullptr;
    bool _listenFailed = false;  // logged once
};
