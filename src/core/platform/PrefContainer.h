#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

class QFile;

// A named key-value container: one JSON object in memory, mirrored to "<name>.gs" in the documents
// folder with a "<name>.bak" backup. All changes of one stretch of work share one rewrite.
class PrefContainer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefContainer)

public:
    // The default container's name.
    static constexpr const char* kDefault = "tavik";

    // Returns the container of that name, creating and loading it on first use; every call for the
    // same name gets the same object. Throws when the main file cannot be opened or created.
    static QCoro::Task<PrefContainer*> open(const QString& name);
    // The container when it has been opened (and loaded) already, else nullptr.
    static PrefContainer* opened(const QString& name);

    const QString& name() const { return _name; }

    std::optional<Json> read(const QString& key) const;
    // A number that changes whenever the key's value may have changed (written, removed, the container
    // erased or loaded); equal numbers mean the same value. Numbers never repeat, not even across
    // containers, so a reader can keep what it parsed from a value until the number changes.
    quint64 revision(const QString& key) const;
    bool contains(const QString& key) const;
    void write(const QString& key, const Json& value);
    void remove(const QString& key);
    void erase();
    QStringList keys() const;

    // Writes pending changes now (used at quit and by tests).
    bool flushNow();
    // Writes now every open container whose changes still wait for their write: for an end that does
    // not come back to the event loop. False when one of them could not be written.
    static bool flushAllNow();
    // Number of times the main file was rewritten (tests).
    int flushCount() const { return _flushCount; }

    // Tests only: forgets every container object so the next open reads the files again.
    static void resetForTests();

    ~PrefContainer() override;

private:
    explicit PrefContainer(const QString& name);
    void load();
    void keepAside(const QString& path, const QString& why);
    void scheduleFlush();

    QString _name;
    std::unique_ptr<Json> _map;
    quint64 _wholeRevision = 0;             // of the last change of the whole map
    QHash<QString, quint64> _keyRevisions;  // of the last change of a key since then
    std::unique_ptr<QFile> _file;
    bool _flushPending = false;
    bool _dirty = false;
    int _flushCount = 0;
    int _retryCount = 0;
};
