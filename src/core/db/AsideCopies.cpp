/*
 * Keeps copies of a damaged database file beside it with their secrets removed, and bounds how
 * many of them stay. keep picks a free name from the UTC time, writes the scrubbed bytes
 * owner-only and synced, syncs the folder, then trims. trim walks the copies newest first, as
 * asideNames orders them by ageOf, and removes those past the bounds. withoutSecrets scrubs line
 * by line and keeps each line's CR and LF, so a copy has the same lines as the file it came from.
 * tidy rewrites copies whose names lack ".kept" as scrubbed ".kept" copies before trimming.
 */
#include "db/AsideCopies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "db/RecordSecrets.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Redaction.h"

namespace asidecopies {

namespace {

// "<file>.damaged-<UTC time>.kept"; an earlier version wrote the same name without ".kept", byte for
// byte.
const QLatin1String kAside(".damaged-");
const QLatin1String kKept(".kept");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A line that does not read as JSON (a cut append, damaged bytes): every value under a secret field's
// key goes, also one cut before its end.
QByteArray scrubText(QByteArrayView line) {
    // Built once on first use; recordsecrets::isSecretField decides which keys count as secret in
    // the raw text.
    static const redaction::Style style{QStringLiteral("[removed]"), true, {}, recordsecrets::isSecretField};
    const QString text = QString::fromUtf8(line);
    const QString scrubbed = redaction::redactCredentials(text, style);
    // Handing back the original bytes when nothing was removed keeps bytes that are not valid
    // UTF-8, which the round trip through QString would replace.
    return scrubbed == text ? line.toByteArray() : scrubbed.toUtf8();
}

// An empty line stays empty. A record without secrets is kept byte for byte; one with secrets is
// dumped anew and loses its original spacing and order.
QByteArray scrubLine(QByteArrayView line) {
    if (line.isEmpty()) return {};
    const Json record = json::parse(line);
    if (record.is_discarded()) return scrubText(line);
    if (!recordsecrets::holdsSecrets(record)) return line.toByteArray();
    return json::dump(recordsecrets::withoutSecrets(record));
}

QString freeName(const QString& path, const QString& time) {
    const QString base = path + kAside + time;
    QString name = base + kKept;
    // Tries "<base>.kept", then "<base>-1.kept", "<base>-2.kept" and so on, so two copies made in
    // the same millisecond both survive.
    for (int n = 1; QFile::exists(name); ++n) name = base + QLatin1Char('-') + QString::number(n) + kKept;
    return name;
}

bool write(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    // NewOnly fails when the name appeared after freeName chose it, so an existing copy is never
    // overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) return false;
    const bool ok = f.write(bytes) == bytes.size() && Paths::syncToDisk(f);
    f.close();
    // A short write or a failed sync leaves no half copy behind.
    if (!ok) QFile::remove(name);
    return ok;
}

// Where a name stands among the copies: its time, then the number that made it free (none: 0).
std::pair<QString, int> ageOf(const QString& name) {
    constexpr qsizetype kTimeLength = 19;  // yyyyMMdd-HHmmss-zzz
    // Taken from the last ".damaged-", so a file name that itself holds that text still parses.
    // "<time>-2.kept" gives {time, 2}; "<time>.kept" gives {time, 0}.
    const qsizetype at = name.lastIndexOf(kAside) + kAside.size();
    QString rest = name.mid(at + kTimeLength);
    if (rest.endsWith(kKept)) rest.chop(kKept.size());
    return {name.mid(at, kTimeLength), rest.startsWith(QLatin1Char('-')) ? rest.mid(1).toInt() : 0};
}

// The copies kept beside `path`, newest first: those of this version (`kept`) or of an earlier one.
QStringList asideNames(const QString& path, bool kept) {
    const QFileInfo info(path);
    const QStringList all = info.dir().entryList({info.fileName() + kAside + QLatin1Char('*')}, QDir::Files);
    QStringList names;
    for (const QString& n : all)
        if (n.endsWith(kKept) == kept) names << info.dir().filePath(n);
    // The time text is fixed-width digits, so text order is time order; within one time the higher
    // number sorts first.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return ageOf(a) > ageOf(b); });
    return names;
}

void trim(const QString& path, const Bounds& bounds) {
    int kept = 0;
    int64_t total = 0;
    for (const QString& name : copiesOf(path)) {
        const int64_t size = QFileInfo(name).size();
        // The newest copy stays whatever its size. Each later copy stays only while both bounds
        // hold, and a removed copy adds nothing to the total. With 64 MiB and sizes 40, 30, 10
        // MiB, newest first: 40 stays, 30 goes (70 would exceed 64), and 10 stays (50).
        if (kept == 0 || (kept < bounds.copies && total + size <= bounds.bytes)) {
            ++kept;
            total += size;
            continue;
        }
        // A copy that cannot be removed stays silently and is tried again at the next trim.
        if (QFile::remove(name))
            LogA::i(QStringLiteral("[DocumentDb] an older copy of a damaged file removed: %1")
                        .arg(QFileInfo(name).fileName()));
    }
}

}  // namespace

QByteArray withoutSecrets(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Lines end at LF only; a CR before it is taken off for scrubbing and put back afterwards.
        qsizetype end = bytes.indexOf('\n', start);
        const bool ended = end >= 0;
        if (!ended) end = bytes.size();
        QByteArrayView line(bytes.constData() + start, end - start);
        const bool cr = line.endsWith('\r');
        if (cr) line.chop(1);
        out += scrubLine(line);
        if (cr) out += '\r';
        // A last line without LF gets none, so the copy ends as the file did.
        if (ended) out += '\n';
        start = end + 1;
    }
    return out;
}

QString keep(const QString& path, const QByteArray& bytes, const Bounds& bounds) {
    const QString name = freeName(path, Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    // Nothing is trimmed when the copy could not be written.
    if (!write(name, withoutSecrets(bytes))) return {};
    // Makes the new name itself survive a power loss.
    Paths::syncFolderOf(path);
    // Runs after the write, so the new copy is the newest and is always kept.
    trim(path, bounds);
    return name;
}

void tidy(const QString& path, const Bounds& bounds) {
    const QStringList legacy = asideNames(path, false);
    for (const QString& old : legacy) {
        QFile in(old);
        // A copy that cannot be read stays as it is.
        if (!in.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = in.readAll();
        in.close();
        // The time is everything after "<path>.damaged-", because these names have no ".kept";
        // freeName adds it, with a number when needed.
        const QString time = old.mid(path.size() + kAside.size());
        // The old copy goes only once its scrubbed copy is on disk; after a failure it stays and
        // the next tidy tries it again.
        if (write(freeName(path, time), withoutSecrets(bytes))) QFile::remove(old);
    }
    if (!legacy.isEmpty()) Paths::syncFolderOf(path);
    trim(path, bounds);
}

// Only names ending in ".kept" count, so copies not yet rewritten by tidy are never trimmed here.
QStringList copiesOf(const QString& path) { return asideNames(path, true); }

}  // namespace asidecopies
