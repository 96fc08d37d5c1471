#pragma once

#include <signal.h>

#include <QByteArray>
#include <QProcess>

#include "testkit/TestUtil.h"

// A child process whose output a test reads line by line while its own event loop keeps turning, so
// that whatever the test serves meanwhile (a peer, a lock holder's socket) answers the child. Every
// wait ends when its condition holds or the child ended; the bound only keeps a hung child from
// holding the test for ever.
class WatchedChild {
public:
    static constexpr int kLimitMs = 60000;

    QProcess process;

    // A child still running is asked to end as a user's system asks a program (its input closed,
    // SIGTERM), so that it can clean up after itself; one that does not is killed.
    ~WatchedChild() {
        if (process.state() == QProcess::NotRunning) return;
        process.closeWriteChannel();
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (process.waitForFinished(kLimitMs)) return;
        process.kill();
        process.waitForFinished();
    }

    // Whether the child wrote `line` as a whole line on the channel (standard output or error), waiting
    // for it while the child runs.
    bool waitForLine(const QByteArray& line, QProcess::ProcessChannel channel = QProcess::StandardOutput) {
        waitUntil([&] { return hasLine(line, channel) || process.state() == QProcess::NotRunning; },
                  kLimitMs);
        return hasLine(line, channel);
    }
    bool hasLine(const QByteArray& line, QProcess::ProcessChannel channel) {
        collect();
        return (channel == QProcess::StandardOutput ? _out : _err).split('\n').contains(line);
    }
    // Waits for the child to end; false when it still runs at the bound.
    bool waitForEnd() {
        waitUntil([&] { return process.state() == QProcess::NotRunning; }, kLimitMs);
        collect();
        return process.state() == QProcess::NotRunning;
    }
    bool endedNormallyWith(int code) const {
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == code;
    }
    // Everything the child wrote so far, for a failure message.
    std::string told() {
        collect();
        return "stdout:\n" + _out.toStdString() + "stderr:\n" + _err.toStdString();
    }

private:
    void collect() {
        _out += process.readAllStandardOutput();
        _err += process.readAllStandardError();
    }

    QByteArray _out;
    QByteArray _err;
};
