#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes as they are on the disk (none when it cannot be read), to look for what must not be
// there.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
