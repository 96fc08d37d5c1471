#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString ensure(const QString& dir) {
    QDir().mkpath(dir);
    return dir;
}
QString root() { return qEnvironmentVariable("TAVIK_DATA_DIR"); }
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
