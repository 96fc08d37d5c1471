#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "utils/ClockTimer.h"
#include "utils/LogA.h"
#include "utils/SignalWait.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kLockFileName = "tavik.lock";
constexpr const char* kShowRequest = "show\n";
constexpr const char* kShowAnswer = "shown\n";
// Longer than any line of the exchange.
constexpr qint64 kLineLimit = 64;
// Longer than any lock file's lines.
constexpr qint64 kOwnerLimit = 4096;
// Between two tries to reach a holder that does not listen yet.
constexpr milliseconds kRetryPause{100};
// Between two tries to listen, while the socket cannot be made.
constexpr milliseconds kListenRetry{5000};

int g_flockError = 0;  // setFlockErrorForTests

enum class Flock { taken, busy, refused };

// An exclusive flock, without waiting. Refused: the file system takes none (ENOLCK, EOPNOTSUPP,
// ENOSYS), or none on such a descriptor (a folder on NFS).
Flock takeFlock(int fd) {
    if (fd < 0) return Flock::refused;
    if (g_flockError != 0) {
        errno = g_flockError;
        return Flock::refused;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return Flock::taken;
    return errno == EWOULDBLOCK ? Flock::busy : Flock::refused;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The name of the program a process runs, as QLockFile writes and reads it: its executable's file name,
// also after the file was replaced (an update). Empty when it cannot be read.
QByteArray programOf(const QByteArray& process) {
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/" + process + "/exe").constData(), buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return {};
    QByteArray path(buffer, n);
    if (path.endsWith(" (deleted)")) path.chop(10);
    return path.mid(path.lastIndexOf('/') + 1);
}

// The lock file's lines for this process, as QLockFile writes them.
QByteArray ownerLines() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + programOf("self") + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// Where no flock decides: whether the lock file's lines name a process that holds the folder. It must
// live on this machine, in this boot, and run this program; a file of any other content, an older
// build's included, names none.
bool namesLiveOwner(const QByteArray& lines) {
    const QList<QByteArray> line = lines.split('\n');
    if (line.size() < 4) return false;  // three lines, each ended
    bool number = false;
    const qint64 pid = line.at(0).toLongLong(&number);
    if (!number || pid <= 0 || pid == QCoreApplication::applicationPid()) return false;
    // This machine: by its id where both sides know it (a host name can change while a copy runs),
    // else by its host name.
    const QByteArray machine = QSysInfo::machineUniqueId();
    const bool thisMachine = !line.at(3).isEmpty() && !machine.isEmpty()
                                 ? line.at(3) == machine
                                 : line.at(2) == QSysInfo::machineHostName().toUtf8();
    if (!thisMachine) return false;
    if (line.size() > 5 && !line.at(4).isEmpty() && line.at(4) != QSysInfo::bootUniqueId()) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    const QByteArray program = programOf(QByteArray::number(pid));
    return !program.isEmpty() && program == programOf("self");
}

QByteArray readOwner(int fd) {
    QByteArray bytes(kOwnerLimit, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(std::max<ssize_t>(n, 0));
    return bytes;
}

// Whether `path` names the file open on `fd`; a link there names nothing.
bool sameFile(int fd, const QString& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool isLink(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Opens (or makes) the lock file, never through a symbolic link: no file the link names is written or
// made. A link in its place is moved aside and removed (the link only) and the file made afresh, so
// the guard keeps working also where its lines decide. The link is moved rather than removed by name:
// of two starts that both find it, one moves it and the other moves nothing, or the file the first
// just made, which it puts back at once. -1 with errno set when no lock file can be had (a link that
// cannot be moved: no right to change the folder).
int openLockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || !isLink(name)) return fd;
    const QByteArray aside = name + ".link-" + QByteArray::number(QCoreApplication::applicationPid());
    if (::rename(name.constData(), aside.constData()) != 0) {
        const int error = errno;
        if (error != ENOENT)  // else another start moved it a moment before
            LogA::w(QStringLiteral("[Instance] The lock file is a symbolic link that cannot be removed; it "
                                   "is not followed"),
                    path + QStringLiteral(": ") + QString::fromLocal8Bit(::strerror(error)));
    } else if (isLink(aside)) {
        ::unlink(aside.constData());
        LogA::w(QStringLiteral("[Instance] The lock file was a symbolic link; the link was removed"), path);
    } else {
        ::rename(aside.constData(), name.constData());
    }
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    // Made by another start in between (or put back): it is the lock file.
    return ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

// The user's runtime folder, private to the user; the temporary folder where there is none.
QString socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
    return QDir::tempPath();
}

QString serverNameFor(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray key = QByteArray::number(::getuid()) + '\0' + QFile::encodeName(canonical);
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QDir(socketFolder())
        .filePath(QStringLiteral("tavik-") + QString::fromLatin1(hash) + QStringLiteral(".sock"));
}

}  // namespace

InstanceLock::InstanceLock(const QString& folder, QObject* parent)
    : QObject(parent), _folder(folder), _serverName(serverNameFor(folder)) {}

InstanceLock::~InstanceLock() {
    // The socket's name goes first, then the lock: a start that finds the folder free finds no
    // listener of this copy either. Where the file's flock decides, the file stays: a start that opened
    // it a moment before would flock a removed file while the next one makes a new file.
    if (_server) _server->close();
    if (_held && _heldBy != HeldBy::file && _fileFd >= 0 && sameFile(_fileFd, lockFilePath()))
        ::unlink(QFile::encodeName(lockFilePath()).constData());
    _release();
}

QString InstanceLock::lockFilePath() const {
    return QDir(_folder).filePath(QString::fromLatin1(kLockFileName));
}

void InstanceLock::setFlockErrorForTests(int error) { g_flockError = error; }

void InstanceLock::_release() {
    closeFd(_fileFd);
    closeFd(_folderFd);
    _held = false;
}

InstanceLock::Outcome InstanceLock::acquire() {
    if (_held) return Outcome::held;
    _folderFd = ::open(QFile::encodeName(_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const Flock onFolder = takeFlock(_folderFd);
    if (onFolder == Flock::busy) {
        _release();
        return Outcome::heldElsewhere;
    }
    if (onFolder == Flock::refused) closeFd(_folderFd);
    // The lock file; a disk without room may refuse to make it.
    const QString path = lockFilePath();
    _fileFd = openLockFile(path);
    const int fileError = errno;
    const Flock onFile = takeFlock(_fileFd);
    // An older build's QLockFile, or a copy on a file system whose folders take no flock.
    if (onFile == Flock::busy) {
        _release();
        return Outcome::heldElsewhere;
    }
    if (onFolder == Flock::taken) {
        _heldBy = HeldBy::folder;
    } else if (onFile == Flock::taken) {
        _heldBy = HeldBy::file;
    } else if (_fileFd >= 0) {
        if (namesLiveOwner(readOwner(_fileFd))) {
            _release();
            return Outcome::heldElsewhere;
        }
        _heldBy = HeldBy::lines;
    } else {
        _release();
        LogA::w(QStringLiteral("[Instance] The data folder could not be locked"),
                path + QStringLiteral(": ") + QString::fromLocal8Bit(::strerror(fileError)));
        return Outcome::unavailable;
    }
    _held = true;
    _nameOwner();
    _listen();
    return Outcome::held;
}

// Writes this copy's lines over the lock file's. Where an flock decides, they only inform, and a disk
// without room for them changes nothing; where they decide, later starts cannot see this copy without
// them.
void InstanceLock::_nameOwner() {
    const QByteArray lines = ownerLines();
    const bool written = _fileFd >= 0 &&
                         ::pwrite(_fileFd, lines.constData(), lines.size(), 0) == lines.size() &&
                         ::ftruncate(_fileFd, lines.size()) == 0;
    if (!written && _heldBy == HeldBy::lines)
        LogA::w(QStringLiteral(
                    "[Instance] The lock file could not name this copy; later starts may run beside it"),
                lockFilePath() + QStringLiteral(": ") + QString::fromLocal8Bit(::strerror(errno)));
}

void InstanceLock::_listen() {
    if (!_server) {
        _server = new QLocalServer(this);
        _server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = _server->nextPendingConnection()) _serve(socket);
        });
    }
    // A name left by a copy that died is the holder's to clear: while it holds the folder, no other
    // copy of this folder listens on it.
    QLocalServer::removeServer(_serverName);
    if (_server->listen(_serverName)) return;
    if (!_listenFailed)
        LogA::w(QStringLiteral(
                    "[Instance] Later starts on this data folder cannot reach this copy; it tries again "
                    "every %1 s")
                    .arg(kListenRetry.count() / 1000),
                _server->errorString());
    _listenFailed = true;
    ClockTimer::singleShot(kListenRetry, this, [this] { _listen(); });
}

void InstanceLock::_serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A caller that never finishes its line is not kept.
    ClockTimer::singleShot(kAnswerLimit, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= kLineLimit) socket->abort();
            return;
        }
        if (socket->readLine(kLineLimit) != kShowRequest) {
            socket->abort();
            return;
        }
        LogA::i(QStringLiteral("[Instance] Another start on this data folder asked for the window"));
        Q_EMIT showRequested();
        socket->write(kShowAnswer);
        socket->disconnectFromServer();
    });
}

QCoro::Task<bool> InstanceLock::askRunningCopyToShow(milliseconds limit, Reach reach) {
    const QString name = _serverName;  // this object is not touched after the first wait
    const int64_t deadline = ClockTimer::elapsedMs() + limit.count();
    const auto left = [deadline] {
        return milliseconds(std::max<int64_t>(0, deadline - ClockTimer::elapsedMs()));
    };
    QLocalSocket socket;
    // The holder listens a moment after it took the lock: a start in between finds no socket yet.
    for (;;) {
        socket.connectToServer(name);
        // A holder whose queue of callers is full keeps the socket connecting; the try ends connected
        // or failed.
        if (socket.state() == QLocalSocket::ConnectingState)
            co_await anySignalWithin(&socket, left(), &QLocalSocket::connected, &QLocalSocket::errorOccurred,
                                     &QLocalSocket::disconnected);
        if (socket.state() == QLocalSocket::ConnectedState) break;
        socket.abort();
        if (reach == Reach::once || left() <= kRetryPause) co_return false;
        co_await ClockTimer::wait(kRetryPause);
    }
    socket.write(kShowRequest);
    QByteArray answer;
    for (;;) {
        // What came before the holder hung up is still read.
        answer += socket.read(kLineLimit - answer.size());
        if (answer.contains('\n') || answer.size() >= kLineLimit) break;
        if (left().count() == 0 || socket.state() != QLocalSocket::ConnectedState) co_return false;
        co_await anySignalWithin(&socket, left(), &QLocalSocket::readyRead, &QLocalSocket::disconnected,
                                 &QLocalSocket::errorOccurred);
    }
    co_return answer == kShowAnswer;
}
