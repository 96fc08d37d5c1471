#include "db/DocumentDb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <coroutine>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "db/AsideCopies.h"
#include "db/DbCodec.h"
#include "db/FileWorker.h"
#include "db/HeapRoom.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "utils/Async.h"
#include "utils/ClockTimer.h"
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
//
// Compaction: the UI thread walks the records in slices and hands each slice to the database's file
// worker as pieces: ranges of the main file to copy (the lines this program wrote, by a write or an
// earlier compaction, copied byte for byte) and the lines of the other records, written out anew. The
// worker writes them under the temporary name while writes go on. Each write still appends to the main
// file (which alone counts until the rename) and hands its lines to the new file too, after the
// records, so that for every key the new file's last line is the record's latest state. At the end
// the worker syncs the new file, and then, holding the main file so that no write comes between,
// appends the last lines written meanwhile and renames the new file over the main one; writes go to
// the new file from then on. A stop at any moment leaves the main file whole, or the new one complete.

namespace {

const char* const kMarkerKey = "tavikdb";
constexpr int kDbVersion = 1;
constexpr qsizetype kCompactBatchBytes = 5'000'000;
constexpr int kMaxObsolete = 5;  // compaction when more lines than this, and over a fifth, are obsolete
constexpr size_t kRoomWorthIt = 32u << 20;  // records that ask for heap room of their own

// Every record write takes a new revision from this one counter, so a revision names one state of
// one record of one database for the whole process.
std::atomic<uint64_t> g_revisions{0};
uint64_t nextRevision() { return ++g_revisions; }

struct Record {
    Json value;
    uint64_t revision = 0;
    // Where this program wrote the record's line (without its LF) in the main file of generation
    // `lineIn` (the compaction that made the file; 0 before the first): a compaction copies those
    // bytes instead of writing the record out again. -1 when not known (a record read from the file,
    // whose line may be in another form).
    int64_t lineAt = -1;
    // The bytes of its line (without its LF), also where its place is not known: as this program wrote
    // it, or as it was read until a compaction writes it out anew. What the line takes in a compacted
    // file, exactly once this program wrote it (Impl::liveBytes sums them).
    int64_t lineLength = 0;
    uint64_t lineIn = 0;
    // Its line in the file of the compaction `nextOf`: at `nextAt` among the records the slices
    // wrote, or among the lines appended meanwhile (`nextInTail`). Once that compaction has put its
    // file in place, this is where the record's line is (Impl::lineOf), without a walk over every
    // record at the end of a compaction.
    uint64_t nextOf = 0;
    int64_t nextAt = 0;
    int64_t nextLength = 0;
    bool nextInTail = false;
};

struct Store {
    QString name;
    std::map<QString, Record> records;   // QString orders by UTF-16 code units
    uint64_t revision = nextRevision();  // a new one with every change of a record
    // The keys that writes changed since the revision `logFloor`, each with the store's revision
    // after it, so that a reader can ask what changed since a revision it saw. Kept short: the
    // oldest entries go and raise the floor. Reading the file keeps no entries.
    std::vector<std::pair<uint64_t, QString>> log;
    uint64_t logFloor = revision;

    void trimLog() {
        const size_t limit = 1024 + records.size();
        if (log.size() <= limit) return;
        const auto drop = log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2);
        logFloor = std::prev(drop)->first;
        log.erase(log.begin(), drop);
    }
};

// A change of one record inside one write; no value means a deletion.
struct Change {
    Store* store;
    QString key;
    std::optional<Json> value;
};

enum class LineResult { Applied, Skipped, Stop, Fatal };

// When a slice has used its time (or its number of records).
class SliceClock {
public:
    SliceClock() = default;  // no limit
    explicit SliceClock(const DocumentDb::Slicing& s)
        : _limited(true), _budget(s.budget), _max(s.maxRecords) {
        _timer.start();
    }
    bool over(int handled) const {
        if (!_limited) return false;
        if (_max > 0 && handled >= _max) return true;
        // Reading the clock costs about as much as a small record: look every 8 records.
        return handled % 8 == 0 && std::chrono::nanoseconds(_timer.nsecsElapsed()) >= _budget;
    }

private:
    bool _limited = false;
    std::chrono::microseconds _budget{0};
    int _max = 0;
    QElapsedTimer _timer;
};

// The event loop's turn between two slices.
QCoro::Task<void> giveTheLoopATurn() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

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

// Writes every byte, going on after a short write or a signal.
bool writeAll(int fd, const char* data, int64_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

std::string errorText() { return std::strerror(errno); }

// Parses one file line as the JSON library's own parser does (the same strict JSON, a key given twice
// keeping its first place and its last value), but gives every object and array exactly the room its
// members take. The library's parser grows them by doubling, and a record read from the file lives
// as long as the program: its spare room would stay, or cost another copy to give back. The members of
// an open object or array gather in buffers kept from line to line.
class LineParser {
public:
    // The parsed line, or a discarded value when it is not valid JSON.
    Json parse(QByteArrayView bytes) {
        _depth = 0;
        _root = Json();
        if (!Json::sax_parse(bytes.data(), bytes.data() + bytes.size(), this))
            return Json(Json::value_t::discarded);
        return std::move(_root);
    }

    // The library's SAX events.
    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return put(Json(v)); }
    bool string(std::string& v) { return put(Json(v)); }  // a copy takes only the room the text needs
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(true); }
    bool key(std::string& k) {
        _frames[_depth - 1].key = k;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    struct Frame {
        bool object = false;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
        std::string key;
    };

    bool open(bool object) {
        if (_frames.size() == _depth) _frames.emplace_back();
        Frame& f = _frames[_depth++];
        f.object = object;
        f.members.clear();
        f.items.clear();
        return true;
    }
    bool close() {
        Frame& f = _frames[--_depth];
        Json v;
        if (f.object) {
            v = Json::object();
            auto& members = static_cast<Json::object_t::Container&>(v.get_ref<Json::object_t&>());
            members.reserve(f.members.size());
            for (auto& [k, m] : f.members) members.emplace_back(std::move(k), std::move(m));
            f.members.clear();
        } else {
            v = Json::array();
            auto& items = v.get_ref<Json::array_t&>();
            items.reserve(f.items.size());
            for (Json& item : f.items) items.push_back(std::move(item));
            f.items.clear();
        }
        return put(std::move(v));
    }
    bool put(Json v) {
        if (_depth == 0) {
            _root = std::move(v);
            return true;
        }
        Frame& f = _frames[_depth - 1];
        if (!f.object) {
            f.items.push_back(std::move(v));
            return true;
        }
        for (auto& m : f.members) {
            if (m.first == f.key) {
                m.second = std::move(v);
                return true;
            }
        }
        f.members.emplace_back(std::move(f.key), std::move(v));
        return true;
    }

    std::vector<Frame> _frames;  // of the objects and arrays open at this point, outermost first
    size_t _depth = 0;
    Json _root;
};

// The main file as the UI thread and the file worker share it. The UI thread appends under the lock;
// the worker syncs through its own copy of the descriptor, and puts a compaction's new file in the main
// file's place under the lock.
struct MainFile {
    std::mutex lock;
    int fd = -1;       // open for appending
    int64_t size = 0;  // of the file `fd` names
    // While a compaction runs, the lines appended since it began that the worker has not yet taken for
    // the new file.
    bool collecting = false;
    QByteArray tail;
    uint64_t abandoned = 0;   // a compaction given up: it must not replace the main file
    uint64_t generation = 0;  // the compaction whose file `fd` names (0: none yet)

    ~MainFile() {
        if (fd >= 0) ::close(fd);
    }
    // A second descriptor of the main file, for a sync outside the lock (-1 when none is open).
    int duplicate() {
        std::lock_guard guard(lock);
        return fd >= 0 ? ::dup(fd) : -1;
    }
};

// One piece of a compaction slice: bytes of the main file as the compaction began, or of the slice's
// own text.
struct Piece {
    bool copy = false;
    int64_t at = 0;
    int64_t length = 0;
};

// The files of one compaction, touched only by the worker's jobs (which run one after another) until
// its new file is renamed into place, and after that only by the sync that follows on the syncer.
struct CompactionFiles {
    uint64_t id = 0;
    QByteArray path;
    QByteArray tempPath;
    int temp = -1;
    int source = -1;    // the main file as it was at the start, for the copied lines
    std::string error;  // the first failure; later steps are skipped
    int errorCode = 0;  // its errno
    bool renamed = false;
    std::function<void(const char*)> step;  // tests: what runs after each step
    int64_t room = -1;                      // tests: the bytes the new file may take (negative: any)
    int64_t used = 0;

    void fail(const std::string& what) {
        if (!error.empty()) return;
        errorCode = errno;
        error = what + ": " + errorText();
    }
    // Writes to the new file, as long as the disk has room for it.
    bool put(const char* data, int64_t size) {
        if (room >= 0 && used + size > room) {
            errno = ENOSPC;
            return false;
        }
        used += size;
        return writeAll(temp, data, size);
    }
    void after(const char* name) const {
        if (step) step(name);
    }
    void closeAll() {
        if (temp >= 0) ::close(temp);
        if (source >= 0) ::close(source);
        temp = source = -1;
    }

    void open(const QByteArray& first) {
        temp = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
        if (temp < 0) return fail("cannot create the compaction file");
        // The lines copied from the main file are read through a descriptor of its own, which keeps
        // reading the old file after the rename.
        source = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (!put(first.constData(), first.size())) fail("cannot write the compaction file");
        after("created");
    }

    void write(const QByteArray& text, const std::vector<Piece>& pieces) {
        if (!error.empty()) return;
        constexpr int64_t kChunk = 1 << 20;
        QByteArray out;
        out.reserve(kChunk + 4096);
        const auto flush = [&] {
            if (!put(out.constData(), out.size())) return false;
            out.resize(0);  // keeps the buffer
            return true;
        };
        for (const Piece& p : pieces) {
            if (!p.copy) {
                out.append(text.constData() + p.at, p.length);
            } else {
                int64_t at = p.at;
                int64_t left = p.length;
                while (left > 0) {
                    const int64_t n = std::min(left, kChunk);
                    const qsizetype was = out.size();
                    out.resize(was + n);
                    const ssize_t got =
                        source >= 0 ? ::pread(source, out.data() + was, static_cast<size_t>(n), at) : -1;
                    if (got != n) {
                        if (got >= 0) errno = EIO;
                        return fail("cannot read the database file for compaction");
                    }
                    at += n;
                    left -= n;
                    if (out.size() >= kChunk && !flush()) return fail("cannot write the compaction file");
                }
            }
            if (out.size() >= kChunk && !flush()) return fail("cannot write the compaction file");
        }
        if (!flush()) return fail("cannot write the compaction file");
        after("slice");
    }

    // Appends the lines written meanwhile, syncs, and puts the new file in the main file's place.
    void finish(MainFile& main) {
        if (error.empty()) {
            QByteArray lines;
            {
                std::lock_guard guard(main.lock);
                lines.swap(main.tail);
            }
            if (!put(lines.constData(), lines.size())) fail("cannot write the compaction file");
        }
        after("tail");
        // The new file is on the disk before it replaces the main file in one rename, so a power loss
        // leaves the old file or the new one whole.
        if (error.empty() && ::fsync(temp) != 0) fail("cannot sync the compaction file");
        after("synced");
        int old = -1;
        if (error.empty()) {
            std::lock_guard guard(main.lock);
            // The lines written during the sync; no write comes between them and the rename.
            if (main.abandoned == id) {
                error = "the compaction was given up";
            } else if (!put(main.tail.constData(), main.tail.size())) {
                fail("cannot write the compaction file");
            } else if (::rename(tempPath.constData(), path.constData()) != 0) {
                fail("cannot replace the database file after compaction");
            } else {
                renamed = true;
                struct stat st {};
                main.size = ::fstat(temp, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
                old = main.fd;
                main.fd = temp;
                main.generation = id;
                temp = ::dup(main.fd);  // for the sync below, outside the lock
            }
            main.collecting = false;
            main.tail.clear();
        }
        if (renamed) {
            after("renamed");
            if (old >= 0) ::close(old);
        } else {
            // A failed compaction leaves the disk as it found it: its part-written file goes.
            discard();
        }
    }

    // After the rename: the few lines of the last moment and the rename itself reach the disk. The
    // write that awaited the compaction goes on meanwhile; a later sync of the main file runs after.
    void settle(const QByteArray& folder) {
        if (temp >= 0) ::fdatasync(temp);
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        after("folder");
        closeAll();
    }

    // Given up: the main file stays as it is and the new file goes.
    void discard() {
        const bool created = temp >= 0;
        closeAll();
        if (created && !renamed) ::unlink(tempPath.constData());
    }
};
}  // namespace

struct DocumentDb::Impl : std::enable_shared_from_this<DocumentDb::Impl> {
    QString path;
    QString tempPath;
    std::vector<std::unique_ptr<Store>> stores;  // in order of creation
    QHash<QString, Store*> byName;
    std::optional<Json> meta;
    int64_t total = 0;
    int64_t obsolete = 0;
    // The live records' lines with their LFs (Record::lineLength): with the meta line, what a compaction
    // that starts now writes for them.
    int64_t liveBytes = 0;
    // The main file, appended to on this thread; syncs and compaction's file work run on `worker`.
    std::shared_ptr<MainFile> main = std::make_shared<MainFile>();
    FileWorker worker;
    // The syncs that only make acknowledged lines durable (the one after a burst of writes, the one
    // after a compaction's rename) run on a thread of their own, so that a compaction's own file work,
    // which a write awaits, never queues behind them.
    FileWorker syncer;
    QObject context;  // where the worker's results come back to
    // Appended lines reach the operating system before a write is acknowledged, so a crash of the
    // program loses nothing; they reach the disk together a moment later (one sync for a burst of
    // writes, on the worker), so a power loss loses at most that moment and leaves a file that opens.
    static constexpr int kSyncDelayMs = 100;
    std::unique_ptr<QTimer> syncTimer;
    bool unsynced = false;
    Slicing slicing;
    bool closed = false;  // the database is closing or gone: running slices stop, none starts
    // The store the last file line named, so that a run of lines of one store skips the look-up.
    std::string lastStoreName;
    Store* lastStore = nullptr;
    LineParser lineParser;

    // A compaction between its slices.
    struct Compaction {
        uint64_t id = 0;
        std::shared_ptr<CompactionFiles> files;
        size_t storeIndex = 0;         // the store being walked
        std::optional<QString> after;  // the last key of that store handed over
        int64_t written = 0;           // bytes of the new file before the lines appended meanwhile
        int64_t tailBytes = 0;         // lines appended to the main file since the start
        int64_t sourceSize = 0;        // of the main file at the start: the bytes a record can be copied from
        int64_t lines = 0;             // the records' lines in the new file, the meta line included
        int64_t totalAtStart = 0;
        int64_t obsoleteAtStart = 0;
        bool finishing = false;  // handed to the worker for its last step
    };
    std::unique_ptr<Compaction> compaction;
    uint64_t compactions = 0;
    // The compaction whose file is the main one, and the bytes its records took before the lines
    // appended meanwhile.
    uint64_t generation = 0;
    int64_t generationTail = 0;
    // A compaction that failed (a disk without room for the new file) is tried again after a pause
    // that doubles with each failure in a row, on the program's clock; meanwhile no write starts one.
    // A compaction asked for by itself (compact, scrubDeleted) runs whatever the pause.
    static constexpr int64_t kFirstRetryMs = kFirstCompactionRetry.count();
    static constexpr int64_t kLongestRetryMs = 30 * 60'000;
    int64_t retryMs = 0;  // the pause after the last failure; 0 when the last compaction did not fail
    std::unique_ptr<ClockTimer> retryTimer;
    // The disk's room when the last compaction began, and when the one that failed last began, and
    // whether that one failed for lack of room: while the pause after such a failure lasts, a write
    // starts a compaction once the disk has room again.
    int64_t roomAtStart = 0;
    int64_t roomAtFailure = 0;
    bool failingForRoom = false;  // the compaction failing now
    bool pausedForRoom = false;   // the pause that lasts

    // Where the record's line is in the main file (its LF not counted), when known.
    std::optional<std::pair<int64_t, int64_t>> lineOf(const Record& r) const {
        if (r.nextOf != 0 && r.nextOf == generation)
            return std::pair(r.nextInTail ? generationTail + r.nextAt : r.nextAt, r.nextLength);
        if (r.lineAt >= 0 && r.lineIn == generation) return std::pair(r.lineAt, r.lineLength);
        return std::nullopt;
    }

    // An open between its slices.
    struct OpenJob {
        QByteArray bytes;
        std::vector<QByteArrayView> lines;
        bool salvage = false;
        bool dropped = false;
        size_t next = 0;
        bool damaged = false;
        bool fatal = false;
        bool foundEmpty = false;  // the file was there, with nothing in it
        QString reason;
        HeapRoom room;  // for the records, while they are read
    };

    Store* find(const QString& name) const {
        // A program has a handful of stores: comparing their names costs less than hashing.
        if (stores.size() <= 8) {
            for (const auto& s : stores)
                if (s->name == name) return s.get();
            return nullptr;
        }
        return byName.value(name, nullptr);
    }
    // The record under `key` in the store, or none.
    const Record* recordAt(const QString& store, const QString& key) const {
        const Store* s = find(store);
        if (!s) return nullptr;
        const auto it = s->records.find(key);
        return it == s->records.end() ? nullptr : &it->second;
    }
    Store& storeFor(const QString& name) {
        if (Store* s = find(name)) return *s;
        stores.push_back(std::make_unique<Store>());
        stores.back()->name = name;
        byName.insert(name, stores.back().get());
        return *stores.back();
    }
    Store& storeForLine(std::string_view name) {
        if (lastStore && name == lastStoreName) return *lastStore;
        lastStoreName.assign(name);
        lastStore = &storeFor(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        return *lastStore;
    }
    void reset() {
        stores.clear();
        byName.clear();
        lastStore = nullptr;
        lastStoreName.clear();
        meta.reset();
        total = 0;
        obsolete = 0;
        liveBytes = 0;
    }
    bool shouldCompact() const { return obsolete > kMaxObsolete && obsolete * 5 > total; }

    // Applies one change in memory and returns the record (none for a deletion); the caller counts
    // its line, whose length a new value gives. A write transaction logs its keys (Store::log); reading
    // the file starts the log afresh. `replaced`, when given, gets the record the change replaced or
    // deleted.
    Record* putRecord(Store& s, const QString& key, std::optional<Json> value, int64_t lineLength,
                      bool logged = false, std::optional<Record>* replaced = nullptr) {
        s.revision = nextRevision();
        if (logged) {
            s.log.emplace_back(s.revision, key);
        } else {
            s.log.clear();
            s.logFloor = s.revision;
        }
        auto& records = s.records;
        // Files and writes mostly come in ascending key order: try the end first.
        auto it = records.end();
        if (!records.empty() && !(records.rbegin()->first < key)) it = records.lower_bound(key);
        if (it != records.end() && it->first == key) {
            ++obsolete;
            liveBytes -= it->second.lineLength + 1;
            if (replaced) replaced->emplace(std::move(it->second));
            if (value) {
                Record& r = it->second;
                r.value = std::move(*value);
                r.revision = nextRevision();
                r.lineAt = -1;
                r.lineLength = lineLength;
                r.nextOf = 0;
                liveBytes += lineLength + 1;
                return &r;
            }
            records.erase(it);
        } else if (value) {
            Record r;
            r.value = std::move(*value);
            r.revision = nextRevision();
            r.lineLength = lineLength;
            liveBytes += lineLength + 1;
            return &records.emplace_hint(it, key, std::move(r))->second;
        }
        return nullptr;
    }

    LineResult applyFirstLine(QByteArrayView bytes, QString& reason) {
        ++total;
        Json line = lineParser.parse(bytes);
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
        Json line = lineParser.parse(bytes);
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
        Store& s = (store == line.end() || store->is_null())
                       ? storeForLine(std::string_view())
                       : storeForLine(store->get_ref<const std::string&>());
        const QString k = json::toQString(key->get_ref<const std::string&>());
        if (deleted) {
            putRecord(s, k, std::nullopt, 0);
        } else {
            // Only a line that holds the quote-at of an encoded form can hold one.
            if (std::string_view(bytes.data(), static_cast<size_t>(bytes.size())).find("\"@") !=
                std::string_view::npos)
                dbcodec::decodeValue(*value);
            putRecord(s, k, std::move(*value), bytes.size());
        }
        return LineResult::Applied;
    }

    // Hands the appended lines to the worker for one sync of the disk.
    void syncPending() {
        if (syncTimer) syncTimer->stop();
        if (!unsynced) return;
        unsynced = false;
        syncer.post([main = main] {
            const int fd = main->duplicate();
            if (fd < 0) return;
            if (::fdatasync(fd) != 0)
                LogA::e(QStringLiteral("[DocumentDb] cannot sync the database file to the disk"),
                        QString::fromStdString(errorText()));
            ::close(fd);
        });
    }

    void scheduleSync() {
        unsynced = true;
        if (!syncTimer) {
            syncTimer = std::make_unique<QTimer>();
            syncTimer->setSingleShot(true);
            syncTimer->setInterval(kSyncDelayMs);
            QObject::connect(syncTimer.get(), &QTimer::timeout, syncTimer.get(), [this] { syncPending(); });
        }
        if (!syncTimer->isActive()) syncTimer->start();
    }

    // Ends the work on the main file: pending syncs run, the file closes (opening and closing).
    void closeMain() {
        flushEarly();
        syncPending();
        worker.drain();  // before the syncer: its last job may hand the syncer one
        syncer.drain();
        std::lock_guard guard(main->lock);
        if (main->fd >= 0) ::close(main->fd);
        main->fd = -1;
    }

    void openAppend() {
        closeMain();
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) throw DbError("cannot open the database file for writing: " + errorText());
        struct stat st {};
        std::lock_guard guard(main->lock);
        main->fd = fd;
        main->size = ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    }

    void createEmpty() {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError("cannot create the database file: " + f.errorString().toStdString());
    }

    // Keeps the file as it was found (`bytes`) in a timestamped copy without its secrets
    // (db/AsideCopies.h): when the database starts empty, the file then goes; when the file is
    // repaired, the lines the repair drops stay in the copy.
    void keepAside(const QString& reason, const QByteArray& bytes, bool repaired) {
        const QString aside = asidecopies::keep(path, bytes);
        if (aside.isEmpty())
            throw DbError("the database file is damaged (" + reason.toStdString() +
                          ") and cannot be copied aside");
        if (!repaired) QFile::remove(path);
        LogA::w(
            (repaired ? QStringLiteral("[DocumentDb] damaged database file; a copy is kept as %1; compacting")
                      : QStringLiteral("[DocumentDb] damaged database file moved to %1; starting empty"))
                .arg(QFileInfo(aside).fileName()),
            reason);
    }

    // Settles a file the reading found damaged, before anything of it is dropped: an unreadable file
    // (also an empty one, or one whose first line is no meta line) is moved aside and the database
    // starts empty; a file that reading stopped in, or that had lines it skipped, is copied aside
    // and then repaired. True when it is to be repaired by a compaction now.
    bool settleDamage(const OpenJob& job) {
        if (job.foundEmpty) {
            keepAside(QStringLiteral("the file is empty"), job.bytes, false);
        } else if (job.fatal || (job.damaged && !meta)) {
            keepAside(job.reason, job.bytes, false);
        } else if (job.damaged) {
            keepAside(job.reason, job.bytes, true);
            return true;
        } else {
            return false;
        }
        reset();
        createEmpty();
        return false;
    }

    // Appends the lines and hands them to the operating system before the write is acknowledged
    // (the disk sync follows shortly); on a failure the file is cut back to its former length and
    // nothing changes. Returns where the lines begin in the main file, and whether a running
    // compaction takes them for its new file (else they follow the compaction's rename).
    struct Appended {
        int64_t at = 0;
        uint64_t generation = 0;  // of the file they went into
        bool forCompaction = false;
    };
    Appended append(const QByteArray& text) {
        Appended where;
        {
            std::lock_guard guard(main->lock);
            if (main->fd < 0) throw DbError("the database file is not open");
            const int64_t before = main->size;
            const bool room = slicing.appendRoom < 0 || text.size() <= slicing.appendRoom;
            if (!room) errno = ENOSPC;
            if (!room || !writeAll(main->fd, text.constData(), text.size())) {
                const std::string error = errorText();
                if (::ftruncate(main->fd, static_cast<off_t>(before)) != 0)
                    LogA::e(QStringLiteral("[DocumentDb] cannot cut back a failed append"),
                            QString::fromStdString(errorText()));
                throw DbError("cannot append to the database file: " + error);
            }
            if (slicing.appendRoom >= 0) slicing.appendRoom -= text.size();
            if (slicing.appended) slicing.appended(text.size());
            main->size = before + text.size();
            where.at = before;
            where.generation = main->generation;
            where.forCompaction = main->collecting;
            if (main->collecting) main->tail += text;
        }
        scheduleSync();
        return where;
    }

    // --- group commit ---

    // The writes of one turn of the event loop. Each is applied in memory at once (reads see it) and
    // its lines are queued; at the end of the turn the lines go to the main file in one write call,
    // and only then are the writes acknowledged. When that write fails, every write of the group is
    // undone in memory, newest first, and each fails with the error a write of its own would give.
    struct Group {
        struct Entry {
            Store* store;
            QString key;
            int64_t at = 0;  // its line in `text`, without the LF
            int64_t length = 0;
            uint64_t revision = 0;  // of the record it made; 0 for a deletion
            std::optional<Record> replaced;
        };
        QByteArray text;
        std::vector<Entry> entries;
        std::vector<std::coroutine_handle<>> waiters;
        bool done = false;
        std::string error;
    };
    struct GroupAwaiter {
        std::shared_ptr<Group> group;
        bool await_ready() const noexcept { return group->done; }
        void await_suspend(std::coroutine_handle<> waiting) { group->waiters.push_back(waiting); }
        void await_resume() const {
            if (!group->error.empty()) throw DbError(group->error);
        }
    };
    std::shared_ptr<Group> pending;               // the group of this turn, not yet written
    std::vector<std::shared_ptr<Group>> written;  // written early, acknowledged at the end of the turn
    bool endOfTurnPosted = false;
    std::unique_ptr<QTimer> endOfTurn;

    // One write transaction, applied in memory and queued for the end of the turn; awaiting the result
    // acknowledges it. The caller then applies the compaction rule.
    GroupAwaiter commit(std::vector<Change>& changes) {
        if (!pending) {
            pending = std::make_shared<Group>();
            if (!endOfTurnPosted) {
                endOfTurnPosted = true;
                // A timer that is due at once ends the turn: unlike a posted call, starting it needs no
                // wake-up call to the event loop, which is running this code anyway.
                if (!endOfTurn) {
                    endOfTurn = std::make_unique<QTimer>();
                    endOfTurn->setSingleShot(true);
                    endOfTurn->setInterval(0);
                    QObject::connect(endOfTurn.get(), &QTimer::timeout, &context, [this] { endTurn(); });
                }
                endOfTurn->start();
            }
        }
        Group& g = *pending;
        const qsizetype first = static_cast<qsizetype>(g.entries.size());
        const qsizetype textBefore = g.text.size();
        try {
            for (const Change& c : changes) {
                Group::Entry e{c.store, c.key};
                e.at = g.text.size();
                g.text += c.value ? dbcodec::liveLine(c.store->name, c.key, *c.value)
                                  : dbcodec::deletionLine(c.store->name, c.key);
                e.length = g.text.size() - e.at;
                g.text += '\n';
                g.entries.push_back(std::move(e));
            }
        } catch (...) {
            g.entries.resize(static_cast<size_t>(first));
            g.text.truncate(textBefore);
            throw;
        }
        for (size_t i = 0; i < changes.size(); ++i) {
            Group::Entry& e = g.entries[static_cast<size_t>(first) + i];
            const Record* r =
                putRecord(*e.store, e.key, std::move(changes[i].value), e.length, true, &e.replaced);
            e.revision = r ? r->revision : 0;
        }
        total += static_cast<int64_t>(changes.size());
        for (const Change& c : changes) c.store->trimLog();
        return GroupAwaiter{pending};
    }

    // Writes the group of this turn to the main file; its writers are acknowledged by endTurn.
    void write(Group& g) {
        try {
            const Appended at = append(g.text);
            const int64_t tailAt = compaction ? compaction->tailBytes : 0;
            for (const Group::Entry& e : g.entries) {
                if (e.revision == 0) continue;
                const auto it = e.store->records.find(e.key);
                // A later write of the group changed the record again: its line is the one that counts.
                if (it == e.store->records.end() || it->second.revision != e.revision) continue;
                Record& r = it->second;
                r.lineAt = at.at + e.at;
                r.lineLength = e.length;
                r.lineIn = at.generation;
                if (compaction && at.forCompaction) {
                    // The running compaction's new file gets these lines after its records.
                    r.nextOf = compaction->id;
                    r.nextAt = tailAt + e.at;
                    r.nextLength = e.length;
                    r.nextInTail = true;
                }
            }
            if (compaction && at.forCompaction) compaction->tailBytes += g.text.size();
        } catch (const DbError& error) {
            undo(g);
            g.error = error.what();
        }
        g.done = true;
        g.entries.clear();
        g.text.clear();
    }

    // Puts back what each write of a group that could not be written replaced, newest first. The
    // records return to their former states, which their readers see as a change of the store.
    void undo(Group& g) {
        for (auto e = g.entries.rbegin(); e != g.entries.rend(); ++e) {
            Store& s = *e->store;
            --total;
            s.revision = nextRevision();
            s.log.emplace_back(s.revision, e->key);
            const auto it = s.records.find(e->key);
            // The record this write made, if any: later writes of the group are undone already.
            if (it != s.records.end()) liveBytes -= it->second.lineLength + 1;
            if (e->replaced) {
                --obsolete;
                liveBytes += e->replaced->lineLength + 1;
                if (it != s.records.end())
                    it->second = std::move(*e->replaced);
                else
                    s.records.emplace(e->key, std::move(*e->replaced));
            } else if (it != s.records.end()) {
                s.records.erase(it);
            }
            s.trimLog();
        }
    }

    // Writes the group of this turn before its end: work that reads the records' places in the file
    // (a compaction) or ends the file comes first. The writers are still acknowledged at the end of
    // the turn, in their order.
    void flushEarly() {
        if (!pending) return;
        const std::shared_ptr<Group> g = std::move(pending);
        pending.reset();
        write(*g);
        written.push_back(g);
    }

    // The end of the turn: the group goes out in one write call, then every writer written this turn
    // resumes, oldest first.
    void endTurn() {
        endOfTurnPosted = false;
        flushEarly();
        std::vector<std::shared_ptr<Group>> groups = std::move(written);
        written.clear();
        for (const std::shared_ptr<Group>& g : groups) {
            const std::vector<std::coroutine_handle<>> waiters = std::move(g->waiters);
            g->waiters.clear();
            for (const std::coroutine_handle<> w : waiters) w.resume();
        }
    }

    // --- opening ---

    // Settles the files left by an interrupted compaction and reads the main file into `job`.
    void prepareOpen(OpenJob& job) {
        closeMain();
        asidecopies::tidy(path);
        const bool found = QFile::exists(path);
        if (!found) {
            if (QFile::exists(tempPath)) {
                // A compaction stopped after removing the main file: its new file is complete.
                if (!QFile::rename(tempPath, path))
                    throw DbError("cannot complete an interrupted compaction");
            } else {
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly) && !QFile::exists(path))
                    throw DbError("cannot create the database file: " + f.errorString().toStdString());
            }
        } else if (QFile::exists(tempPath)) {
            // A compaction stopped before its rename: the main file is whole, the new file may not be.
            LogA::w(QStringLiteral("[DocumentDb] removing the file of an interrupted compaction"));
            QFile::remove(tempPath);
        }
        {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                throw DbError("cannot read the database file: " + in.errorString().toStdString());
            job.bytes = in.readAll();
            // What the records of a file take in memory, about five times its size; room is asked
            // for when that is large.
            const size_t records = static_cast<size_t>(job.bytes.size()) * 5;
            if (records >= kRoomWorthIt) job.room.reserve(records);
        }
        job.foundEmpty = found && job.bytes.isEmpty();
        reset();
        if (QByteArrayView(job.bytes).isValidUtf8()) {
            job.lines = splitLines(job.bytes);
        } else {
            job.salvage = true;
            job.lines = splitSalvage(job.bytes, job.dropped);
        }
    }

    // Applies lines of `job` until they end, the reading stops, or the slice is over; true when done.
    bool loadSlice(OpenJob& job, const SliceClock& clock) {
        int handled = 0;
        while (job.next < job.lines.size()) {
            const size_t i = job.next++;
            QString reason;
            const LineResult res =
                i == 0 ? applyFirstLine(job.lines[i], reason) : applyLine(job.lines[i], job.salvage, reason);
            if (res != LineResult::Applied) {
                job.damaged = true;
                if (job.reason.isEmpty()) job.reason = reason;
                if (res == LineResult::Fatal) {
                    job.fatal = true;
                    job.reason = reason;
                    return true;
                }
                if (res == LineResult::Stop) return true;
            }
            if (clock.over(++handled)) return job.next >= job.lines.size();
        }
        return true;
    }

    // Repairs or replaces the file as the reading found it; true when it is to be compacted now: to
    // repair it (`*repairing` tells so), or because it is due.
    bool finishOpen(OpenJob& job, bool* repairing = nullptr) {
        // Rewrite the file without the bytes that could not be read.
        if (job.salvage && job.dropped && !job.fatal) job.damaged = true;
        job.lines.clear();
        job.room.release();
        const bool repair = settleDamage(job);
        job.bytes.clear();
        openAppend();
        if (!meta) {
            meta = Json{{"version", kDbVersion}, {kMarkerKey, 1}};
            append(json::dump(*meta) + '\n');
            ++total;
        }
        if (repairing) *repairing = repair;
        return repair || shouldCompact();
    }

    // --- compaction ---

    // The first line of a compaction's new file.
    QByteArray metaLine() const {
        return json::dump(meta ? *meta : Json{{"version", kDbVersion}, {kMarkerKey, 1}}) + '\n';
    }

    void startCompaction() {
        flushEarly();  // the walk reads where each record's line is
        roomAtStart = roomForCompaction();
        auto c = std::make_unique<Compaction>();
        c->id = ++compactions;
        c->totalAtStart = total;
        c->obsoleteAtStart = obsolete;
        c->files = std::make_shared<CompactionFiles>();
        c->files->id = c->id;
        c->files->path = QFile::encodeName(path);
        c->files->tempPath = QFile::encodeName(tempPath);
        c->files->step = slicing.workerStep;
        c->files->room = slicing.compactionRoom;
        QByteArray first = metaLine();
        c->written = first.size();
        c->lines = 1;
        {
            std::lock_guard guard(main->lock);
            c->sourceSize = main->size;
            main->collecting = true;
            main->tail.clear();
        }
        worker.post([files = c->files, first = std::move(first)] { files->open(first); });
        compaction = std::move(c);
    }

    // Hands the next records to the worker; true when every record is handed over.
    bool compactSlice(const SliceClock& clock) {
        // A record the walk hands over is in the main file already: a write that fails later can
        // never have reached the new file.
        flushEarly();
        Compaction& c = *compaction;
        QByteArray text;
        std::vector<Piece> pieces;
        const auto add = [&pieces](bool copy, int64_t at, int64_t length) {
            if (!pieces.empty() && pieces.back().copy == copy &&
                pieces.back().at + pieces.back().length == at)
                pieces.back().length += length;
            else
                pieces.push_back(Piece{copy, at, length});
        };
        int handled = 0;
        bool done = false;
        for (;;) {
            if (c.storeIndex >= stores.size()) {
                done = true;
                break;
            }
            Store& store = *stores[c.storeIndex];
            auto it = c.after ? store.records.upper_bound(*c.after) : store.records.begin();
            bool over = false;
            for (; it != store.records.end(); ++it) {
                Record& r = it->second;
                // A line this program wrote is followed by its LF in the file: both are copied.
                int64_t length;
                const auto line = lineOf(r);
                if (line && line->first + line->second < c.sourceSize) {
                    length = line->second + 1;
                    add(true, line->first, length);
                    r.lineAt = line->first;
                    r.lineIn = generation;
                } else {
                    const int64_t start = text.size();
                    text += dbcodec::liveLine(store.name, it->first, r.value);
                    text += '\n';
                    length = text.size() - start;
                    add(false, start, length);
                }
                // A line read in another form takes what it is written as from now on.
                liveBytes += length - 1 - r.lineLength;
                r.lineLength = length - 1;
                r.nextOf = c.id;
                r.nextAt = c.written;
                r.nextLength = length - 1;
                r.nextInTail = false;
                c.written += length;
                ++c.lines;
                if (clock.over(++handled)) {
                    c.after = it->first;
                    over = true;
                    break;
                }
            }
            if (over) break;
            ++c.storeIndex;
            c.after.reset();
        }
        if (!pieces.empty())
            worker.post([files = c.files, text = std::move(text), pieces = std::move(pieces)] {
                files->write(text, pieces);
            });
        return done;
    }

    // The worker's last step: the lines written meanwhile, the sync and the rename.
    std::function<void()> finishJob() {
        compaction->finishing = true;
        return [files = compaction->files, main = main, syncer = &syncer,
                folder = QFile::encodeName(QFileInfo(path).absolutePath())] {
            files->finish(*main);
            if (files->renamed) syncer->post([files, folder] { files->settle(folder); });
        };
    }

    // After the worker's last step: the new file is the main one, or the main file stayed.
    void afterCompaction() {
        const Compaction& c = *compaction;
        if (!c.files->renamed) {
            const std::string error = c.files->error;
            failingForRoom = c.files->errorCode == ENOSPC || c.files->errorCode == EDQUOT;
            abortCompaction();
            throw DbError(error.empty() ? std::string("the compaction did not finish") : error);
        }
        total = c.lines + (total - c.totalAtStart);
        obsolete -= c.obsoleteAtStart;
        // Every record's line is now where this compaction wrote it last (lineOf reads it there); a
        // record written after the rename already knows its place in the new file.
        generation = c.id;
        generationTail = c.written;
        compaction.reset();
        retryMs = 0;
        if (retryTimer) retryTimer->stop();
    }

    // Whether a compaction failed and its pause lasts.
    bool pausing() const { return retryTimer && retryTimer->isActive(); }

    // The bytes a compaction's new file may take: the test setting when it gives a number, else what
    // the file system holding the database has free for this user (none when it cannot tell).
    int64_t roomForCompaction() const {
        if (slicing.compactionRoom >= 0) return slicing.compactionRoom;
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        return disk.isValid() ? std::max<int64_t>(disk.bytesAvailable(), 0) : 0;
    }

    // The room a compaction's new file needs: the meta line and every live record's line, copied or
    // written anew, with a margin for the lines that writes append while it runs (they follow the
    // records in the new file), for lines read in a shorter form than they are written in, and for the
    // file system's blocks.
    int64_t compactedBytes() const {
        const int64_t bytes = metaLine().size() + liveBytes;
        return bytes + bytes / 8 + kCompactionMargin;
    }
    static constexpr int64_t kCompactionMargin = 64 * 1024;

    // Whether a write that finds the file due starts a compaction. While the pause after one that
    // failed for lack of room lasts, it does once the disk has room for the new file again, and a
    // margin more than when the failed one began: freed space is used at once, and a disk without room
    // does not have its last bytes taken by a compaction at every write. After any other failure the
    // pause holds.
    bool mayCompactOnWrite() const {
        if (!pausing()) return true;
        if (!pausedForRoom) return false;
        const int64_t room = roomForCompaction();
        return room >= std::max(compactedBytes(), roomAtFailure + kCompactionMargin);
    }

    // A compaction failed: its file is gone and the main file holds every write. It is logged and tried
    // again after the pause (retryCompaction).
    void compactionFailed(const std::exception_ptr& error) {
        retryMs = retryMs == 0 ? kFirstRetryMs : std::min(retryMs * 2, kLongestRetryMs);
        roomAtFailure = roomAtStart;
        pausedForRoom = std::exchange(failingForRoom, false);
        LogA::w(QStringLiteral("[DocumentDb] the compaction failed; it is tried again in %1 s, or at a "
                               "write once the disk has room")
                    .arg(retryMs / 1000),
                describeError(error));
        if (!retryTimer) {
            retryTimer = std::make_unique<ClockTimer>();
            retryTimer->setSingleShot(true);
            QObject::connect(retryTimer.get(), &ClockTimer::timeout, &context, [this] { retryCompaction(); });
        }
        retryTimer->start(std::chrono::milliseconds(retryMs));
    }
    void retryCompaction();

    // A failed or abandoned compaction: the main file stays as it is. Once its file is renamed into
    // place (a database that goes while the rename comes back), the file is the main one and the sync
    // that follows the rename has its descriptors: nothing else touches them.
    void abortCompaction() {
        if (!compaction) return;
        bool renamed = false;
        {
            std::lock_guard guard(main->lock);
            renamed = compaction->files->renamed;
            if (!renamed) {
                main->abandoned = compaction->id;
                main->collecting = false;
                main->tail.clear();
            }
        }
        // Before the rename only the worker's jobs touch the files: its last step, when it comes, finds
        // the compaction given up and discards them itself; this discards what the slices wrote.
        if (!renamed) worker.post([files = compaction->files] { files->discard(); });
        compaction.reset();
    }
};

DocumentDb::DocumentDb(QString path) : _path(std::move(path)), _impl(std::make_shared<Impl>()) {
    _impl->path = _path;
    const QFileInfo info(_path);
    _impl->tempPath = info.dir().filePath(QLatin1Char('~') + info.fileName());
}

DocumentDb::~DocumentDb() {
    _impl->closed = true;
    if (_impl->retryTimer) _impl->retryTimer->stop();
    _impl->flushEarly();  // its writers resume at the end of the turn
    _impl->abortCompaction();
    _impl->syncPending();
    _impl->worker.stop();
    _impl->syncer.stop();
    _impl->closeMain();
}

void DocumentDb::onShutdown() {
    // No compaction starts any more. A writer told of its write may write again (a handler finishing
    // at shutdown stores what it pulled), so this repeats until nothing waits; the bound only guards
    // against a writer that writes for ever.
    _impl->closed = true;
    for (int round = 0; round < 64 && (_impl->pending || !_impl->written.empty()); ++round) _impl->endTurn();
}

bool DocumentDb::busy() const {
    return _impl->pending || !_impl->written.empty() || _impl->endOfTurnPosted || _impl->compaction;
}

QString DocumentDb::generatePath() { return Paths::appSupportDir() + QStringLiteral("/database.db"); }

void DocumentDb::setSlicing(Slicing slicing) { _impl->slicing = std::move(slicing); }

namespace {

// Runs a compaction of `d` in slices; a second caller waits for the running one. Holds the state, not
// the database object, so that a database dropped meanwhile only stops it.
template <class Impl>
QCoro::Task<void> compactIn(std::shared_ptr<Impl> d) {
    if (d->compaction) {
        const uint64_t running = d->compaction->id;
        while (!d->closed && d->compaction && d->compaction->id == running) {
            QCoro::Task<void> turn = giveTheLoopATurn();
            co_await std::move(turn);
        }
        co_return;
    }
    if (d->closed) throw DbError("the database is closing: no compaction starts");
    d->startCompaction();
    const uint64_t id = d->compaction->id;
    try {
        for (;;) {
            const SliceClock clock(d->slicing);
            if (d->compactSlice(clock)) break;
            QCoro::Task<void> turn = giveTheLoopATurn();
            co_await std::move(turn);
            // Gone with its database, or finished meanwhile in one go.
            if (d->closed || !d->compaction || d->compaction->id != id) co_return;
            if (d->slicing.betweenSlices) d->slicing.betweenSlices();
            if (d->closed || !d->compaction || d->compaction->id != id) co_return;
        }
        co_await d->worker.run(&d->context, d->finishJob());
        // Gone with its database, or finished meanwhile by compactNow.
        if (d->closed || !d->compaction || d->compaction->id != id) co_return;
        d->afterCompaction();
    } catch (...) {
        if (d->compaction && d->compaction->id == id) d->abortCompaction();
        if (!d->closed) d->compactionFailed(std::current_exception());
        throw;
    }
}

// Compacts when the file is due for it, unless a compaction runs or the pause after a failed one
// lasts without room on the disk for the new file. It never fails: what made it due is on the disk
// whatever the compaction does, and a failed one is logged and tried again later.
template <class Impl>
QCoro::Task<void> compactIfDue(std::shared_ptr<Impl> d) {
    if (d->closed || d->compaction || !d->shouldCompact() || !d->mayCompactOnWrite()) co_return;
    try {
        QCoro::Task<void> compacting = compactIn(std::move(d));
        co_await std::move(compacting);
    } catch (const std::exception&) {
        // compactIn logged it and arranged the retry.
    }
}

// A write transaction: acknowledged once its lines are written, after the compaction it makes due
// (which cannot fail it).
template <class Impl>
QCoro::Task<void> commitAndCompact(std::shared_ptr<Impl> d, std::vector<Change> changes) {
    if (changes.empty()) co_return;
    co_await d->commit(changes);
    QCoro::Task<void> compacting = compactIfDue(std::move(d));
    co_await std::move(compacting);
}

}  // namespace

void DocumentDb::Impl::retryCompaction() { spawn(compactIfDue(shared_from_this())); }

QCoro::Task<DocumentDb*> DocumentDb::init() {
    const std::shared_ptr<Impl> d = _impl;
    Impl::OpenJob job;
    d->prepareOpen(job);
    for (;;) {
        const SliceClock clock(d->slicing);
        if (d->loadSlice(job, clock)) break;
        // The screen paints and timers (the start-up's bounds among them) fire between slices.
        QCoro::Task<void> turn = giveTheLoopATurn();
        co_await std::move(turn);
        if (d->closed) throw DbError("the database was closed while it was opening");
    }
    bool repair = false;
    if (d->finishOpen(job, &repair)) {
        // A repair must reach the disk: the lines after the damage would not be read again. A file that
        // is only due opens whatever its compaction does.
        QCoro::Task<void> compacting = repair ? compactIn(d) : compactIfDue(d);
        co_await std::move(compacting);
    }
    if (d->closed) throw DbError("the database was closed while it was opening");
    co_return this;
}

void DocumentDb::openNow() {
    Impl& d = *_impl;
    d.abortCompaction();
    Impl::OpenJob job;
    d.prepareOpen(job);
    d.loadSlice(job, SliceClock());
    if (d.finishOpen(job)) compactNow();
}

void DocumentDb::compactNow() {
    Impl& d = *_impl;
    if (!d.compaction) d.startCompaction();
    try {
        if (!d.compaction->finishing) {
            while (!d.compactSlice(SliceClock())) {
            }
            d.worker.post(d.finishJob());
        }
        d.worker.drain();
        d.afterCompaction();
    } catch (...) {
        d.abortCompaction();
        throw;
    }
}

QCoro::Task<void> DocumentDb::compact() {
    QCoro::Task<void> compacting = compactIn(_impl);
    co_await std::move(compacting);
}

QCoro::Task<void> DocumentDb::scrubDeleted() {
    const std::shared_ptr<Impl> d = _impl;
    // A running compaction's new file may hold lines it copied before the deletions: it ends first, and
    // the compaction that follows starts after them.
    while (!d->closed && d->compaction) {
        QCoro::Task<void> running = compactIn(d);
        co_await std::move(running);
    }
    if (d->obsolete == 0) co_return;
    if (!d->closed) {
        const uint64_t before = d->compactions;
        QCoro::Task<void> compacting = compactIn(d);
        co_await std::move(compacting);
        // Done only once a compaction that began after the deletions is the main file: one stopped on
        // the way leaves their lines where they were.
        if (d->generation > before) co_return;
    }
    throw DbError("the database closed before its file was scrubbed");
}

QCoro::Task<std::vector<Json>> DocumentDb::query(QString store, FilterData filterData,
                                                 std::vector<SortOrderm> sortOrders) {
    std::vector<Json> out;
    const Store* s = _impl->find(store);
    if (!s) co_return out;
    std::vector<const std::pair<const QString, Record>*> rows;
    for (const auto& row : s->records)
        if (filterData.matches(row.second.value)) rows.push_back(&row);
    if (!sortOrders.empty()) {
        auto fieldOf = [](const Json& record, const QString& field) -> const Json* {
            if (!record.is_object()) return nullptr;
            auto it = record.find(json::toStd(field));
            return it == record.end() ? nullptr : &*it;
        };
        // Stable: rows come in key order, so equal values stay in ascending key order.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto* a, const auto* b) {
            for (const SortOrderm& o : sortOrders) {
                const int c = SortOrderm::compareValues(fieldOf(a->second.value, o.field),
                                                        fieldOf(b->second.value, o.field));
                if (c != 0) return o.ascending ? c < 0 : c > 0;
            }
            return false;
        });
    }
    out.reserve(rows.size());
    for (const auto* row : rows) out.push_back(row->second.value);
    co_return out;
}

QCoro::Task<QString> DocumentDb::setData(QString store, Json record, std::optional<QString> key, bool merge) {
    if (!record.is_object()) throw DbError("a record must be a JSON object");
    dbcodec::checkValue(record);
    Store& s = _impl->storeFor(store);
    QString k = key ? *key : QUuid::createUuid().toString(QUuid::WithoutBraces);
    while (!key && s.records.count(k)) k = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto stored = s.records.find(k);
    if (merge && stored != s.records.end() && stored->second.value.is_object()) {
        Json merged = stored->second.value;
        json::layOver(merged, std::move(record));
        record = std::move(merged);
    }
    std::vector<Change> changes{{&s, k, std::move(record)}};
    const std::shared_ptr<Impl> d = _impl;  // the database may go while the write waits
    co_await d->commit(changes);
    QCoro::Task<void> compacting = compactIfDue(d);
    co_await std::move(compacting);
    co_return k;
}

QCoro::Task<std::optional<Json>> DocumentDb::doc(QString store, QString key) {
    const Store* s = _impl->find(store);
    if (!s) co_return std::nullopt;
    auto it = s->records.find(key);
    if (it == s->records.end()) co_return std::nullopt;
    co_return it->second.value;
}

QCoro::Task<void> DocumentDb::deleteDocs(QString store, FilterData filterData) {
    Store* s = _impl->find(store);
    if (!s) co_return;
    std::vector<Change> changes;
    for (const auto& [key, record] : s->records)
        if (filterData.matches(record.value)) changes.push_back(Change{s, key, std::nullopt});
    QCoro::Task<void> committing = commitAndCompact(_impl, std::move(changes));
    co_await std::move(committing);
}

QCoro::Task<void> DocumentDb::deleteKeyRange(QString store, QString from, QString to, FilterData filterData) {
    Store* s = _impl->find(store);
    if (!s) co_return;
    std::vector<Change> changes;
    // A range whose end does not come after its start holds no key: the walk below would start past
    // its end.
    if (to.isEmpty() || from < to) {
        const auto end = to.isEmpty() ? s->records.end() : s->records.lower_bound(to);
        for (auto it = s->records.lower_bound(from); it != end; ++it)
            if (filterData.matches(it->second.value)) changes.push_back(Change{s, it->first, std::nullopt});
    }
    QCoro::Task<void> committing = commitAndCompact(_impl, std::move(changes));
    co_await std::move(committing);
}

QCoro::Task<uint64_t> DocumentDb::visit(QString store, RecordVisitor visitor, uint64_t unlessAt) {
    const Store* s = _impl->find(store);
    if (!s) co_return uint64_t{0};
    if (s->revision != unlessAt)
        for (const auto& [key, record] : s->records) visitor(key, record.value, record.revision);
    co_return s->revision;
}

QCoro::Task<void> DocumentDb::read(QString store, QString key, DocReader reader) {
    const Record* r = _impl->recordAt(store, key);
    reader(r ? &r->value : nullptr);
    co_return;
}

QCoro::Task<void> DocumentDb::readAt(QString store, QString key, RevisionReader reader) {
    const Record* r = _impl->recordAt(store, key);
    reader(r ? &r->value : nullptr, r ? r->revision : 0);
    co_return;
}

QCoro::Task<std::optional<uint64_t>> DocumentDb::visitChanges(QString store, uint64_t since,
                                                              ChangeVisitor visitor) {
    const Store* s = _impl->find(store);
    // A store that does not exist is at revision 0, as a visit tells.
    if (!s) co_return since == 0 ? std::optional<uint64_t>(0) : std::nullopt;
    if (since == s->revision) co_return s->revision;
    if (since < s->logFloor || since > s->revision) co_return std::nullopt;
    const auto first = std::upper_bound(s->log.begin(), s->log.end(), since,
                                        [](uint64_t at, const auto& entry) { return at < entry.first; });
    // Only a revision this store was at: one of another store or database names none of its states.
    if (since != s->logFloor && (first == s->log.begin() || std::prev(first)->first != since))
        co_return std::nullopt;
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(s->log.end() - first));
    for (auto it = first; it != s->log.end(); ++it) keys.push_back(it->second);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const QString& key : keys) {
        const auto it = s->records.find(key);
        if (it == s->records.end())
            visitor(key, nullptr, 0);
        else
            visitor(key, &it->second.value, it->second.revision);
    }
    co_return s->revision;
}
