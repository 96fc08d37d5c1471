#pragma once

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <map>
#include <string>

// What a folder holds, to tell whether anything in it changed: every entry below it by its path, with
// its kind, size, modification time (in ns) and, for a file, a hash of its bytes; every folder, the
// root included, with its own modification time, which an entry made and removed again changes too.
using FolderSnapshot = std::map<QString, QString>;

inline QString describeEntry(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("gone");
    const long long mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    QString text = QStringLiteral("%1 size %2 mtime %3")
                       .arg(S_ISDIR(st.st_mode) ? QStringLiteral("folder") : QStringLiteral("file"))
                       .arg(static_cast<long long>(st.st_size))
                       .arg(mtimeNs);
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            text += QStringLiteral(" sha256 ") +
                    QString::fromLatin1(
                        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return text;
}

inline FolderSnapshot snapshotOf(const QString& root) {
    FolderSnapshot out;
    out.emplace(QStringLiteral("."), describeEntry(root));
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.emplace(path.mid(root.size() + 1), describeEntry(path));
    }
    return out;
}

// The entries that differ, one a line, for a failure message.
inline std::string differenceOf(const FolderSnapshot& before, const FolderSnapshot& after) {
    std::string text;
    auto line = [&text](const QString& path, const QString& was, const QString& now) {
        text += path.toStdString() + ": " + was.toStdString() + " -> " + now.toStdString() + '\n';
    };
    for (const auto& [path, was] : before) {
        const auto it = after.find(path);
        if (it == after.end()) {
            line(path, was, QStringLiteral("gone"));
        } else if (it->second != was) {
            line(path, was, it->second);
        }
    }
    for (const auto& [path, now] : after)
        if (!before.count(path)) line(path, QStringLiteral("absent"), now);
    return text;
}
