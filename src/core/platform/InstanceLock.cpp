#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoroLocalSocket>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <algorithm>
#include <cerrno>

#include "utils/ClockTimer.h"
#include "utils/LogA.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kLockFileName = "tavik.lock";
constexpr const char* kShowRequest = "show\n";
constexpr const char* kShowAnswer = "shown\n";
// Longer than any line of the exchange.
constexpr qint64 kLineLimit = 64;
// Between two tries to reach a holder that does not listen yet.
constexpr milliseconds kRetryPause{100};

// Whether a live process holds the lock file: QLockFile's owner keeps an flock on it while it holds
// it. Opens the file read-only and writes nothing, unlike QLockFile::tryLock, which for a lock older
// than its stale time makes and removes a ".rmlock" file beside it before it finds the owner alive.
bool heldByLiveOwner(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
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
    // listener of this copy either.
    if (_server) _server->close();
    if (_lock) _lock->unlock();
    if (_ownFlock >= 0) ::close(_ownFlock);
}

QString InstanceLock::lockFilePath() const {
    return QDir(_folder).filePath(QString::fromLatin1(kLockFileName));
}

bool InstanceLock::isHeld() const { return _lock && _lock->isLocked(); }

InstanceLock::Outcome InstanceLock::acquire() {
    if (isHeld()) return Outcome::held;
    const QString path = lockFilePath();
    if (heldByLiveOwner(path)) return Outcome::heldElsewhere;
    _lock = std::make_unique<QLockFile>(path);
    if (!_lock->tryLock(0)) {
        if (_lock->error() == QLockFile::LockFailedError) return Outcome::heldElsewhere;
        LogA::w(QStringLiteral("[Instance] The data folder could not be locked; this copy runs unguarded"),
                path + (_lock->error() == QLockFile::PermissionError
                            ? QStringLiteral(": no permission to make the lock file")
                            : QStringLiteral(": the lock file could not be written")));
        _lock.reset();
        return Outcome::unavailable;
    }
    _keepOwnFlock();
    _listen();
    return Outcome::held;
}

// QLockFile goes on without its flock when the flock is refused: when another start's probe held the
// brand-new file for that moment, or on a file system without flock. Without a flock this copy would
// look dead to later starts once the file is older than the stale time, so it takes one of its own
// on a second descriptor; where QLockFile's is in place, that one is refused and nothing is kept.
void InstanceLock::_keepOwnFlock() {
    const int fd = ::open(QFile::encodeName(lockFilePath()).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        _ownFlock = fd;
        return;
    }
    ::close(fd);
}

void InstanceLock::_listen() {
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // A name left by a copy that died is the holder's to clear: while it holds the folder, no other
    // copy of this folder listens on it.
    QLocalServer::removeServer(_serverName);
    if (!_server->listen(_serverName)) {
        LogA::w(QStringLiteral("[Instance] Later starts on this data folder cannot reach this copy"),
                _server->errorString());
        return;
    }
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = _server->nextPendingConnection()) _serve(socket);
    });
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

QCoro::Task<bool> InstanceLock::askRunningCopyToShow(milliseconds limit) {
    const QString name = _serverName;  // this object is not touched after the first wait
    const int64_t deadline = ClockTimer::elapsedMs() + limit.count();
    const auto left = [deadline] {
        return milliseconds(std::max<int64_t>(0, deadline - ClockTimer::elapsedMs()));
    };
    QLocalSocket socket;
    // The holder listens a moment after it took the lock: a start in between finds no socket yet.
    for (;;) {
        socket.connectToServer(name);
        if (socket.state() == QLocalSocket::ConnectingState) co_await qCoro(socket).waitForConnected(left());
        if (socket.state() == QLocalSocket::ConnectedState) break;
        socket.abort();
        if (left() <= kRetryPause) co_return false;
        co_await ClockTimer::wait(kRetryPause);
    }
    socket.write(kShowRequest);
    QByteArray answer;
    for (;;) {
        answer += socket.read(kLineLimit - answer.size());
        if (answer.contains('\n') || answer.size() >= kLineLimit) break;
        if (left().count() == 0 || socket.state() != QLocalSocket::ConnectedState) co_return false;
        if (!co_await qCoro(socket).waitForReadyRead(left())) co_return false;
    }
    co_return answer == kShowAnswer;
}
