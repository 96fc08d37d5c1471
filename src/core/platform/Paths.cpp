/*
 * Resolves the program's data folders and writes files so that a crash or a power loss leaves
 * either the old content or the new. Folders come from TAVIK_DATA_DIR when it is set, otherwise
 * from QStandardPaths with a home-folder fallback, and each is created when it is asked for.
 * replaceFile writes a temporary sibling file, syncs it, renames it over the target and syncs the
 * folder, reporting each step to a test hook. setAside and copyAside keep damaged files under
 * fresh timestamped names. The step hook and the byte budget are global state shared by every
 * replaceFile call.
 */
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

#include "platform/Clock.h"

namespace {
QString ensure(const QString& dir) {
    // The path is returned whether or not mkpath succeeded.
    QDir().mkpath(dir);
    return dir;
}
QString root() { return qEnvironmentVariable("TAVIK_DATA_DIR"); }
std::function<void(const char*)>& replaceStep() {
    // Allocated on the heap and never freed, so the hook stays callable even while static objects
    // are being destroyed at exit.
    static auto* const step = new std::function<void(const char*)>;  // never destroyed: see PrefContainer
    return *step;
}
void passReplaceStep(const char* step) {
    if (replaceStep()) replaceStep()(step);
}
int64_t g_room = -1;  // setRoomForTests
}  // namespace

QString Paths::appSupportDir() {
    const QString r = root();
    if (!r.isEmpty()) return ensure(QDir(r).filePath(QStringLiteral("support")));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral(".tavik"));
    return ensure(dir);
}

QString Paths::documentsDir() {
    const QString r = root();
    if (!r.isEmpty()) return ensure(QDir(r).filePath(QStringLiteral("documents")));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return ensure(dir);
}

QString Paths::join(const QString& dir, const QString& name) { return QDir(dir).filePath(name); }

QString Paths::tempPathFor(const QString& path) { return path + QStringLiteral(".tmp"); }

bool Paths::syncToDisk(QFileDevice& file) {
    if (!file.flush()) return false;
    const int fd = file.handle();
    // flush only empties Qt's buffer, while fsync pushes the data to the device. A handle of -1
    // means there is no descriptor to sync.
    return fd >= 0 && ::fsync(fd) == 0;
}

bool Paths::syncFolderOf(const QString& path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    // A folder can be opened read-only to get a descriptor for fsync, and O_DIRECTORY makes the
    // open fail when the path is not a folder.
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool Paths::replaceFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    const QString temp = tempPathFor(path);
    // The test budget is checked before anything is touched, and errno is set as a full disk would
    // set it. With room 100, a 150-byte write fails, while an 80-byte write succeeds and leaves
    // 20.
    if (g_room >= 0 && bytes.size() > g_room) {
        errno = ENOSPC;
        return false;
    }
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (permissions) f.setPermissions(permissions);
        // Written in two halves, so that a test can stop the program with the temporary file cut.
        const qsizetype half = bytes.size() / 2;
        bool written = f.write(bytes.constData(), half) == half && f.flush();
        passReplaceStep("part");
        written = written && f.write(bytes.constData() + half, bytes.size() - half) == bytes.size() - half;
        // On any write or sync failure the partial temporary file is removed; the target has not
        // been touched yet.
        if (!written || !syncToDisk(f)) {
            f.close();
            QFile::remove(temp);
            return false;
        }
    }
    passReplaceStep("written");
    // A rename within one folder replaces the target in one step, so readers see the whole old
    // file or the whole new one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    passReplaceStep("renamed");
    // Its result is ignored: the new content is already in place under the target's name.
    syncFolderOf(path);
    passReplaceStep("replaced");
    if (g_room >= 0) g_room -= bytes.size();
    return true;
}

void Paths::setReplaceStepForTests(std::function<void(const char*)> step) { replaceStep() = std::move(step); }

void Paths::setRoomForTests(int64_t bytes) { g_room = bytes; }

namespace {
QString freeAsideName(const QString& path) {
    const QString base = path + QStringLiteral(".damaged-") +
                         Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = base;
    // While the timestamped name is taken, "-1", "-2" and so on are appended until a free name is
    // found.
    for (int n = 1; QFile::exists(name); ++n) name = base + QLatin1Char('-') + QString::number(n);
    return name;
}
}  // namespace

QString Paths::setAside(const QString& path) {
    const QString aside = freeAsideName(path);
    // The empty result tells the caller that nothing was moved.
    if (!QFile::rename(path, aside)) return {};
    syncFolderOf(path);
    return aside;
}

QString Paths::copyAside(const QString& path) {
    const QString aside = freeAsideName(path);
    if (!QFile::copy(path, aside)) return {};
    QFile copy(aside);
    // The copy is synced only when it can be reopened, and the result of the sync is not checked.
    if (copy.open(QIODevice::ReadWrite)) syncToDisk(copy);
    syncFolderOf(path);
    return aside;
}
