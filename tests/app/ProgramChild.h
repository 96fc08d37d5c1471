#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include "testkit/FileBytes.h"
#include "testkit/TestUtil.h"
#include "testkit/WatchedChild.h"

// The built program (the "tavik" target), started as a child process on a data folder of the test's.

// The program's last step of its start against the test's backend when that backend is down: the update
// check, which the peer refuses, ends in this line and one more write of the default preferences before
// the program idles.
inline const QByteArray kStartEnded = "[LogA] 2: App update policy check failed open";

inline QString programPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TAVIK_PROGRAM));
}

// A start of the program reaches the disk as usual, or finds it full: no file of it can grow
// (RLIMIT_FSIZE 0, which the test lifts later), and such a write fails as on a full disk instead of
// ending the program (SIGXFSZ ignored). Its start-up trace cannot be written either.
enum class Disk { withRoom, full };

// One run of the program on a data folder: headless, or on the X display `display` names (":7").
class Program {
public:
    Program(const QString& folder, const QString& work, const QString& name, Disk disk = Disk::withRoom,
            const QString& display = {})
        : _folder(folder), _trace(QDir(work).filePath(name + QStringLiteral(".trace"))) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVIK_DATA_DIR"), folder);
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.remove(QStringLiteral("XAUTHORITY"));
        }
        env.insert(QStringLiteral("TAVIK_STARTUP_TRACE"), _trace);
        // The secure store's key goes to its key file, never to a keyring of the machine running the
        // tests, and no session bus is reached.
        env.insert(QStringLiteral("TAVIK_SECURE_KEYRING"), QStringLiteral("0"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + QDir(work).filePath(QStringLiteral("no-bus")));
        _child.process.setProcessEnvironment(env);
        if (disk == Disk::full)
            _child.process.setChildProcessModifier([] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &none);
            });
        _child.process.start(programPath(), {});
    }

    WatchedChild& child() { return _child; }
    qint64 pid() const { return _child.process.processId(); }
    bool running() const { return _child.process.state() != QProcess::NotRunning; }

    // Until the start-up trace holds `mark` (or the program ended).
    bool waitTraced(const QByteArray& mark) {
        waitUntil([&] { return traced(mark) || !running(); }, WatchedChild::kLimitMs);
        return traced(mark);
    }
    // Until its start-up has opened every store (the start-up trace's "ready").
    bool waitReady() { return waitTraced("ready"); }
    // Until the start-up's work against the backend is done as well: nothing more of the start writes.
    bool waitIdle() { return waitReady() && _child.waitForLine(kStartEnded, QProcess::StandardError); }
    // Only while it runs: a pid of 0 would reach the whole process group, the test's included.
    void terminate() {
        if (pid() > 0) ::kill(static_cast<pid_t>(pid()), SIGTERM);
    }
    void killHard() { _child.process.kill(); }
    // The start-up trace so far, for a failure message.
    std::string trace() const { return "trace:\n" + fileBytes(_trace).toStdString(); }
    // The disk has room again for this run.
    bool giveRoom() {
        const rlimit any{RLIM_INFINITY, RLIM_INFINITY};
        return ::prlimit(static_cast<pid_t>(pid()), RLIMIT_FSIZE, &any, nullptr) == 0;
    }

private:
    bool traced(const QByteArray& mark) const {
        for (const QByteArray& line : fileBytes(_trace).split('\n'))
            if (line.startsWith(mark + ' ')) return true;
        return false;
    }

    QString _folder;
    QString _trace;
    WatchedChild _child;
};
