/*
 * Sets up each fuzz target's process once and gives the targets small helpers: the input copied
 * into a QByteArray, a check that aborts the run when it fails, and the data folder's path.
 * startFuzzTarget returns at once if an application object already exists. Otherwise it makes a
 * temporary folder, exports it as TAVIK_DATA_DIR before creating the application, and silences all
 * logging.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "utils/LogA.h"

namespace {

QTemporaryDir* dataDir = nullptr;

}  // namespace

void startFuzzTarget(int* argc, char*** argv) {
    if (QCoreApplication::instance()) return;
    dataDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tavik-fuzz-XXXXXX"));
    std::atexit([] { delete dataDir; });
    qputenv("TAVIK_DATA_DIR", dataDir->path().toUtf8());
    new QCoreApplication(*argc, *argv);
    QCoreApplication::setApplicationName(QStringLiteral("TAVIK"));
    // The log keeps nothing: a kept entry would look like a leak of every input to libFuzzer.
    LogA::setConsoleEnabled(false);
    LogA::configure(LogLevel::Off);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

QString fuzzDataDir() { return dataDir ? dataDir->path() : QString(); }

QByteArray inputBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}
