#pragma once

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

#include "ScopedEnv.h"

// Points the temporary folder (TMPDIR) at a fresh folder of its own for its lifetime, and tells what
// the program has in it: the names a kill would leave there, and the files there it holds open, named
// or not.
class ScopedTempFolder final {
public:
    ScopedTempFolder() = default;
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    QString path() const { return QFileInfo(_dir.path()).canonicalFilePath(); }
    // The names in it, one after another ("" for none).
    std::string names() const {
        return QDir(path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(QStringLiteral(", "))
            .toStdString();
    }
    // The program's descriptors on files of the folder (a file without a name shows under the folder
    // too, with "(deleted)" after it).
    int filesHeldOpen() const {
        const QString prefix = path() + QLatin1Char('/');
        int n = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[4096];
            const ssize_t length =
                ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
            if (length > 0 && QFile::decodeName(QByteArray(target, length)).startsWith(prefix)) ++n;
        }
        return n;
    }

private:
    QTemporaryDir _dir;  // made where the temporary folder was
    ScopedEnv _tmpdir{"TMPDIR", QFile::encodeName(path())};
};
