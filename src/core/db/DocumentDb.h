#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "db/IDb.h"

// The program's document database, kept in one append-only file of JSON lines (see DocumentDb.cpp
// for the format). Records live in memory; each write appends one line per changed record and the
// file is compacted when too many of its lines are obsolete.
//
// The writes of one turn of the event loop go to the file together, in one write call at the end of
// the turn; each is seen by reads at once and acknowledged (its awaited result comes) after that call.
//
// Long work runs in slices on the UI thread: opening parses the file in slices and compaction walks
// the records in slices, each giving the event loop back after a short time, so neither holds the
// screen still. The file work that can block (the compaction's new file, its syncs and rename, and the
// sync that follows a burst of writes) runs on a worker thread. Writes go on while a compaction runs;
// the file on the disk holds every acknowledged write at every moment.
//
// A write succeeds once its lines are in the file, whatever the compaction it makes due does: one that
// fails (no room on the disk for the new file) leaves no file, is logged, and is tried again after a
// pause, or sooner by a write that finds the disk with room for the new file again; opening a file that
// is due for one does not fail for it either.
class DocumentDb final : public IDb {
public:
    explicit DocumentDb(QString path = generatePath());
    ~DocumentDb() override;
    DocumentDb(const DocumentDb&) = delete;
    DocumentDb& operator=(const DocumentDb&) = delete;

    // "database.db" in the application support folder.
    static QString generatePath();

    // The pause after a compaction that failed, before it is tried again; it doubles with each failure in
    // a row, up to half an hour. Meanwhile a write that makes the file due compacts it only when the disk
    // has room for the new file, and more than when the failed compaction began.
    static constexpr std::chrono::milliseconds kFirstCompactionRetry{60'000};

    // Opens the file (creating it when missing) and loads every record, in slices. A damaged file is
    // repaired or, when it cannot be read at all, moved aside so that the database starts empty.
    QCoro::Task<DocumentDb*> init();

    QCoro::Task<std::vector<Json>> query(QString store, FilterData filterData = {},
                                         std::vector<SortOrderm> sortOrders = {}) override;
    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key = std::nullopt,
                                 bool merge = false) override;
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override;
    QCoro::Task<void> deleteDocs(QString store, FilterData filterData = {}) override;
    QCoro::Task<void> deleteKeyRange(QString store, QString from, QString to,
                                     FilterData filterData = {}) override;
    QCoro::Task<uint64_t> visit(QString store, RecordVisitor visitor, uint64_t unlessAt = 0) override;
    QCoro::Task<void> read(QString store, QString key, DocReader reader) override;
    QCoro::Task<void> readAt(QString store, QString key, RevisionReader reader) override;
    QCoro::Task<std::optional<uint64_t>> visitChanges(QString store, uint64_t since,
                                                      ChangeVisitor visitor) override;

    // Compacts the file when it holds lines of deleted or replaced records, after a compaction that is
    // running ends (it may have copied lines of records deleted meanwhile). Fails when that compaction
    // fails or is stopped (the database closing).
    QCoro::Task<void> scrubDeleted() override;
    void onShutdown() override;

    const QString& path() const { return _path; }

    // Whether writes still await their acknowledgement or a compaction is running: work that the event
    // loop finishes, and that a database dropped meanwhile leaves unfinished (its writes are on the
    // disk, but their writers never resume).
    bool busy() const;

    // Compacts the file in slices (a write that makes too many lines obsolete awaits this, and goes on
    // whatever it does). When a compaction is already running, it completes when that one does. Raises
    // DbError when it fails (the main file stays as it was) or the database is closing.
    QCoro::Task<void> compact();

    // The same work in one go, without giving the event loop back (benchmarks, tools and tests).
    // compactNow also finishes a compaction that is running in slices.
    void openNow();
    void compactNow();

    // How long one slice may hold the thread, at most how many records it handles (0: no limit),
    // and what runs between two slices, while the event loop has the thread (tests and benchmarks).
    struct Slicing {
        std::chrono::microseconds budget{2000};
        int maxRecords = 0;
        std::function<void()> betweenSlices;
        // What the file worker runs after each step of a compaction, on its own thread: "created",
        // "slice", "tail", "synced", "renamed", "folder" (tests).
        std::function<void(const char* step)> workerStep;
        // What runs after each write call that appends lines to the main file, with their bytes (tests).
        std::function<void(qsizetype bytes)> appended;
        // A disk that fills up (tests; negative: as many bytes as the disk takes): the bytes the main
        // file may still grow by, and those a compaction's new file may take, before their writes fail
        // with "No space left on device".
        int64_t appendRoom = -1;
        int64_t compactionRoom = -1;
    };
    void setSlicing(Slicing slicing);

private:
    struct Impl;
    QString _path;
    std::shared_ptr<Impl> _impl;  // shared with running slices, which stop when the database goes
};
