#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The repository: the folder that holds src/ and i18n/, found above TAVIK_SOURCE_DIR when set, this
// file's source folder, or the test's binary. The source path a file is compiled from may be relative
// (the compiler cache's base folder), so the binary's folders are tried too. Empty when none holds it.
inline QString repoRoot() {
    QStringList starts{QFileInfo(QStringLiteral(__FILE__)).absolutePath(),
                       QCoreApplication::applicationDirPath()};
    if (qEnvironmentVariableIsSet("TAVIK_SOURCE_DIR"))
        starts.prepend(qEnvironmentVariable("TAVIK_SOURCE_DIR"));
    for (const QString& start : starts) {
        QDir d(start);
        for (int i = 0; i < 6; ++i) {
            if (d.exists(QStringLiteral("i18n")) && d.exists(QStringLiteral("src/core")))
                return d.absolutePath();
            if (!d.cdUp()) break;
        }
    }
    return {};
}
