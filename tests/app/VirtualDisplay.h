#pragma once

#include <signal.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "testkit/TestUtil.h"
#include "testkit/WatchedChild.h"

// An X server of the test's own (Xvfb), on the first free display number, reached only through its
// local socket. The test ends it as a log-out or a shutdown ends a desktop's display.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        // -displayfd: the server picks a free number and writes it, once it accepts connections.
        _server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24")});
        QByteArray told;
        waitUntil(
            [&] {
                told += _server.readAllStandardOutput();
                return told.contains('\n') || _server.state() == QProcess::NotRunning;
            },
            WatchedChild::kLimitMs);
        if (told.contains('\n')) _name = QStringLiteral(":") + QString::fromLatin1(told.trimmed());
    }
    ~VirtualDisplay() { end(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when no server could be started.
    const QString& name() const { return _name; }

    // The server ends (SIGTERM, as at a log-out); every client's connection breaks.
    void end() {
        if (_server.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(_server.processId()), SIGTERM);
        if (!_server.waitForFinished(WatchedChild::kLimitMs)) {
            _server.kill();
            _server.waitForFinished();
        }
    }

private:
    QProcess _server;
    QString _name;
};
