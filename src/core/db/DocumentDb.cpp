#include "db/DocumentDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <map>

#include "db/DbCodec.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// File format: UTF-8 text, one compact JSON object per line, each ended by LF.
//  - line 1, the meta line: {"version": 1, "tavikdb": 1} (an optional "codec" text would name an
//    encoding of the lines; this program writes none and cannot read one);
//  - every further line is one change of one record, in the order the changes were made:
//    {"key": k, "store": s, "value": record} for a live record, {"key": k, "deleted": true, "store": s}
//    for a deletion. For every key the last line wins.
// Reading stops at a line that is neither a change nor a meta line; such damage is repaired by a
// compaction, which rewrites the file as the meta line and one line per live record.

namespace {

const char* const kMarkerKey = "tavikdb";
constexpr int kDbVersion = 1;
constexpr qsizetype kCompactBatchBytes = 5'000'000;
constexpr int kMaxObsolete = 5;  // compaction when more lines than this, and over a fifth, are obsolete

struct Store {
    QString name;
    std::map<QString, Json> records;  // QString orders by UTF-16 code units
};

// A change of one record inside one write; no value means a deletion.
struct Change {
    Store* store;
    QString key;
    std::optional<Json> value;
};

enum class LineResult { Applied, Skipped, Stop, Fatal };

// Splits at LF, CR LF or CR; a final line ending does not start another line.
std::vector<QByteArrayView> splitLines(const QByteArray& bytes) {
    std::vector<QByteArrayView> lines;
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(data + start, i - start);
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(data + start, n - start);
    return lines;
}

// For a file that is not valid UTF-8: splits at every CR and LF, leaves out empty lines and the lines
// that are not valid UTF-8. `dropped` tells whether any line was left out for its bytes.
std::vector<QByteArrayView> splitSalvage(const QByteArray& bytes, bool& dropped) {
    std::vector<QByteArrayView> lines;
    dropped = false;
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && data[i] != '\n' && data[i] != '\r') continue;
        const QByteArrayView line(data + start, i - start);
        start = i + 1;
        if (line.isEmpty()) continue;
        if (!line.isValidUtf8()) {
            dropped = true;
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// The meta of a meta line, or a reason why it cannot be used.
std::optional<Json> readMeta(const Json& line, QString& reason) {
    auto version = line.find("version");
    if (version == line.end() || !version->is_number_integer()) {
        reason = QStringLiteral("meta version is not an integer");
        return std::nullopt;
    }
    Json meta = Json::object();
    meta["version"] = *version;
    auto marker = line.find(kMarkerKey);
    if (marker != line.end() && !marker->is_null()) {
        if (!marker->is_number_integer()) {
            reason = QStringLiteral("meta marker is not an integer");
            return std::nullopt;
        }
        meta[kMarkerKey] = *marker;
    }
    auto codec = line.find("codec");
    if (codec != line.end() && !codec->is_null()) {
        reason = codec->is_string() ? QStringLiteral("meta names a codec this program cannot read")
                                    : QStringLiteral("meta codec is not text");
        return std::nullopt;
    }
    return meta;
}

}  // namespace

struct DocumentDb::Impl {
    QString path;
    QString tempPath;
    std::vector<std::unique_ptr<Store>> stores;  // in order of creation
    QHash<QString, Store*> byName;
    std::optional<Json> meta;
    int64_t total = 0;
    int64_t obsolete = 0;
    QFile file;  // the main file, open for appending

    Store* find(const QString& name) const { return byName.value(name, nullptr); }
    Store& storeFor(const QString& name) {
        if (Store* s = find(name)) return *s;
        stores.push_back(std::make_unique<Store>());
        stores.back()->name = name;
        byName.insert(name, stores.back().get());
        return *stores.back();
    }
    void reset() {
        stores.clear();
        byName.clear();
        meta.reset();
        total = 0;
        obsolete = 0;
    }
    bool shouldCompact() const { return obsolete > kMaxObsolete && obsolete * 5 > total; }

    // Applies one change in memory; the caller counts its line.
    void putRecord(Store& s, const QString& key, std::optional<Json> value) {
        auto it = s.records.find(key);
        if (it != s.records.end()) {
            ++obsolete;
            if (value)
                it->second = std::move(*value);
            else
                s.records.erase(it);
        } else if (value) {
            s.records.emplace(key, std::move(*value));
        }
    }

    LineResult applyFirstLine(QByteArrayView bytes, QString& reason) {
        ++total;
        Json line = json::parse(bytes);
        if (line.is_discarded() || !line.is_object() || line.value("version", Json()).is_null()) {
            reason = QStringLiteral("the first line is not a meta line");
            return LineResult::Stop;
        }
        meta = readMeta(line, reason);
        return meta ? LineResult::Applied : LineResult::Fatal;
    }

    // One change line; in salvage mode every line that cannot be applied is fatal.
    LineResult applyLine(QByteArrayView bytes, bool salvage, QString& reason) {
        ++total;
        Json line = json::parse(bytes);
        if (line.is_discarded()) {
            reason = QStringLiteral("a line is not valid JSON");
            return salvage ? LineResult::Fatal : LineResult::Skipped;
        }
        if (!line.is_object()) {
            reason = QStringLiteral("a line holds JSON that is not an object");
            return LineResult::Fatal;
        }
        auto key = line.find("key");
        if (key == line.end() || key->is_null()) {
            if (line.value("version", Json()).is_null()) {
                reason = QStringLiteral("a line is neither a change nor a meta line");
                return LineResult::Stop;
            }
            meta = readMeta(line, reason);
            return meta ? LineResult::Applied : LineResult::Fatal;
        }
        auto store = line.find("store");
        const bool storeOk = store == line.end() || store->is_null() || store->is_string();
        const bool deleted = line.value("deleted", Json()) == Json(true);
        auto value = line.find("value");
        const bool valueOk = deleted || (value != line.end() && !value->is_null());
        // Keys are text in this program; a line with another key cannot be applied.
        if (!key->is_string() || !storeOk || !valueOk) {
            reason = QStringLiteral("a change line cannot be applied");
            return salvage ? LineResult::Fatal : LineResult::Skipped;
        }
        const QString storeName = (store == line.end() || store->is_null())
                                      ? QString()
                                      : json::toQString(store->get_ref<const std::string&>());
        Store& s = storeFor(storeName);
        const QString k = json::toQString(key->get_ref<const std::string&>());
        if (deleted) {
            putRecord(s, k, std::nullopt);
        } else {
            dbcodec::decodeValue(*value);
            putRecord(s, k, std::move(*value));
        }
        return LineResult::Applied;
    }

    struct LoadResult {
        bool damaged = false;
        bool fatal = false;
        QString reason;
    };

    LoadResult load(const std::vector<QByteArrayView>& lines, bool salvage) {
        LoadResult r;
        for (size_t i = 0; i < lines.size(); ++i) {
            QString reason;
            const LineResult res =
                i == 0 ? applyFirstLine(lines[i], reason) : applyLine(lines[i], salvage, reason);
            if (res == LineResult::Applied) continue;
            r.damaged = true;
            if (r.reason.isEmpty()) r.reason = reason;
            if (res == LineResult::Fatal) {
                r.fatal = true;
                r.reason = reason;
                return r;
            }
            if (res == LineResult::Stop) return r;
        }
        return r;
    }

    void openAppend() {
        file.close();
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw DbError("cannot open the database file for writing: " + file.errorString().toStdString());
    }

    void createEmpty() {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError("cannot create the database file: " + f.errorString().toStdString());
    }

    // Keeps an unreadable file for inspection under a timestamped name; the database starts empty.
    void moveAside(const QString& reason) {
        const QString aside = path + QStringLiteral(".damaged-") +
                              Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::rename(path, aside))
            throw DbError("the database file is damaged (" + reason.toStdString() +
                          ") and cannot be moved aside");
        LogA::w(QStringLiteral("[DocumentDb] damaged database file moved to %1; starting empty")
                    .arg(QFileInfo(aside).fileName()),
                reason);
    }

    // Appends the lines and flushes them to the disk before the write is acknowledged; on a failure
    // the file is cut back to its former length and nothing changes.
    void append(const QByteArray& text) {
        if (!file.isOpen()) openAppend();
        const qint64 before = file.size();
        if (file.write(text) != text.size() || !Paths::syncToDisk(file)) {
            const QString error = file.errorString();
            file.resize(before);
            throw DbError("cannot append to the database file: " + error.toStdString());
        }
    }

    // One write transaction: lines first, then memory, then the compaction rule.
    void commit(std::vector<Change>& changes, DocumentDb& db) {
        if (changes.empty()) return;
        QByteArray text;
        for (const Change& c : changes) {
            text += c.value ? dbcodec::liveLine(c.store->name, c.key, *c.value)
                            : dbcodec::deletionLine(c.store->name, c.key);
            text += '\n';
        }
        append(text);
        total += static_cast<int64_t>(changes.size());
        for (Change& c : changes) putRecord(*c.store, c.key, std::move(c.value));
        if (shouldCompact()) db.compactNow();
    }
};

DocumentDb::DocumentDb(QString path) : _path(std::move(path)), _impl(std::make_unique<Impl>()) {
    _impl->path = _path;
    const QFileInfo info(_path);
    _impl->tempPath = info.dir().filePath(QLatin1Char('~') + info.fileName());
}

DocumentDb::~DocumentDb() = default;

QString DocumentDb::generatePath() { return Paths::appSupportDir() + QStringLiteral("/database.db"); }

QCoro::Task<DocumentDb*> DocumentDb::init() {
    openNow();
    co_return this;
}

void DocumentDb::openNow() {
    Impl& d = *_impl;
    d.file.close();
    if (!QFile::exists(d.path)) {
        if (QFile::exists(d.tempPath)) {
            // A compaction stopped after removing the main file: its new file is complete.
            if (!QFile::rename(d.tempPath, d.path))
                throw DbError("cannot complete an interrupted compaction");
        } else {
            QDir().mkpath(QFileInfo(d.path).absolutePath());
            QFile f(d.path);
            if (!f.open(QIODevice::WriteOnly) && !QFile::exists(d.path))
                throw DbError("cannot create the database file: " + f.errorString().toStdString());
        }
    } else if (QFile::exists(d.tempPath)) {
        // A compaction stopped before its rename: the main file is whole, the new file may not be.
        LogA::w(QStringLiteral("[DocumentDb] removing the file of an interrupted compaction"));
        QFile::remove(d.tempPath);
    }
    QByteArray bytes;
    {
        QFile in(d.path);
        if (!in.open(QIODevice::ReadOnly))
            throw DbError("cannot read the database file: " + in.errorString().toStdString());
        bytes = in.readAll();
    }

    d.reset();
    Impl::LoadResult r;
    if (QByteArrayView(bytes).isValidUtf8()) {
        r = d.load(splitLines(bytes), false);
    } else {
        bool dropped = false;
        const auto lines = splitSalvage(bytes, dropped);
        r = d.load(lines, true);
        // Rewrite the file without the bytes that could not be read.
        if (dropped && !r.fatal) r.damaged = true;
    }
    bytes.clear();

    const bool repair = r.damaged && !r.fatal && d.meta;
    if (r.fatal) {
        d.moveAside(r.reason);
        d.reset();
        d.createEmpty();
    } else if (r.damaged && !d.meta) {
        LogA::w(QStringLiteral("[DocumentDb] database file without a meta line; starting empty"), r.reason);
        QFile::remove(d.path);
        d.reset();
        d.createEmpty();
    } else if (repair) {
        LogA::w(QStringLiteral("[DocumentDb] damaged database file; compacting"), r.reason);
    }
    d.openAppend();
    if (!d.meta) {
        d.meta = Json{{"version", kDbVersion}, {kMarkerKey, 1}};
        d.append(json::dump(*d.meta) + '\n');
        ++d.total;
    }
    if (repair || d.shouldCompact()) compactNow();
}

void DocumentDb::compactNow() {
    Impl& d = *_impl;
    QFile::remove(d.tempPath);
    QFile tmp(d.tempPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError("cannot create the compaction file: " + tmp.errorString().toStdString());
    QByteArray batch;
    int64_t lines = 0;
    auto writeBatch = [&] {
        if (tmp.write(batch) != batch.size())
            throw DbError("cannot write the compaction file: " + tmp.errorString().toStdString());
        batch.clear();
    };
    batch += json::dump(d.meta ? *d.meta : Json{{"version", kDbVersion}, {kMarkerKey, 1}});
    batch += '\n';
    ++lines;
    for (const auto& store : d.stores) {
        for (const auto& [key, value] : store->records) {
            batch += dbcodec::liveLine(store->name, key, value);
            batch += '\n';
            ++lines;
            if (batch.size() > kCompactBatchBytes) writeBatch();
        }
    }
    writeBatch();
    // The new file is on the disk before it replaces the main file in one rename, and the rename is
    // on the disk before more lines are appended: a power loss leaves the old file or the new one.
    if (!Paths::syncToDisk(tmp))
        throw DbError("cannot write the compaction file: " + tmp.errorString().toStdString());
    tmp.close();

    d.file.close();
    if (std::rename(QFile::encodeName(d.tempPath).constData(), QFile::encodeName(d.path).constData()) != 0) {
        QFile::remove(d.tempPath);
        d.openAppend();
        throw DbError("cannot replace the database file after compaction");
    }
    Paths::syncFolderOf(d.path);
    d.openAppend();
    d.total = lines;
    d.obsolete = 0;
}

QCoro::Task<std::vector<Json>> DocumentDb::query(QString store, FilterData filterData,
                                                 std::vector<SortOrderm> sortOrders) {
    std::vector<Json> out;
    const Store* s = _impl->find(store);
    if (!s) co_return out;
    std::vector<const std::pair<const QString, Json>*> rows;
    for (const auto& row : s->records)
        if (filterData.matches(row.second)) rows.push_back(&row);
    if (!sortOrders.empty()) {
        auto fieldOf = [](const Json& record, const QString& field) -> const Json* {
            if (!record.is_object()) return nullptr;
            auto it = record.find(json::toStd(field));
            return it == record.end() ? nullptr : &*it;
        };
        // Stable: rows come in key order, so equal values stay in ascending key order.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto* a, const auto* b) {
            for (const SortOrderm& o : sortOrders) {
                const int c =
                    SortOrderm::compareValues(fieldOf(a->second, o.field), fieldOf(b->second, o.field));
                if (c != 0) return o.ascending ? c < 0 : c > 0;
            }
            return false;
        });
    }
    out.reserve(rows.size());
    for (const auto* row : rows) out.push_back(row->second);
    co_return out;
}

QCoro::Task<QString> DocumentDb::setData(QString store, Json record, std::optional<QString> key, bool merge) {
    if (!record.is_object()) throw DbError("a record must be a JSON object");
    dbcodec::checkValue(record);
    Store& s = _impl->storeFor(store);
    QString k = key ? *key : QUuid::createUuid().toString(QUuid::WithoutBraces);
    while (!key && s.records.count(k)) k = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto stored = s.records.find(k);
    if (merge && stored != s.records.end() && stored->second.is_object()) {
        Json merged = stored->second;
        for (auto it = record.begin(); it != record.end(); ++it) merged[it.key()] = std::move(it.value());
        record = std::move(merged);
    }
    std::vector<Change> changes{{&s, k, std::move(record)}};
    _impl->commit(changes, *this);
    co_return k;
}

QCoro::Task<std::optional<Json>> DocumentDb::doc(QString store, QString key) {
    const Store* s = _impl->find(store);
    if (!s) co_return std::nullopt;
    auto it = s->records.find(key);
    if (it == s->records.end()) co_return std::nullopt;
    co_return it->second;
}

QCoro::Task<void> DocumentDb::deleteDocs(QString store, FilterData filterData) {
    Store* s = _impl->find(store);
    if (!s) co_return;
    std::vector<Change> changes;
    for (const auto& [key, value] : s->records)
        if (filterData.matches(value)) changes.push_back(Change{s, key, std::nullopt});
    _impl->commit(changes, *this);
}
