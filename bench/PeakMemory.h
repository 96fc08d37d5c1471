#pragma once

#include <malloc.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>

// The process's resident memory and its peak, from /proc/self, for benchmarks that weigh a piece of
// work's memory against what it handles; and bytes of a repeated pattern, for files that are large
// without being held whole anywhere.
namespace bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline qint64 statusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Gives what the allocator holds free back, then starts the peak of the resident memory afresh from
// what the process holds now; returns that.
inline qint64 resetPeakMemory() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return -1;
    clear.close();
    return statusBytes("VmRSS");
}

// `length` bytes of the endless repetition of `pattern`, from `offset` on.
inline QByteArray slice(const QByteArray& pattern, qint64 offset, qint64 length) {
    QByteArray out;
    out.reserve(length);
    while (out.size() < length) {
        const qint64 at = (offset + out.size()) % pattern.size();
        out.append(pattern.constData() + at, std::min<qint64>(pattern.size() - at, length - out.size()));
    }
    return out;
}

}  // namespace bench
