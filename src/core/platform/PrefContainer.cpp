#include "platform/PrefContainer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// Never destroyed, like the containers: an end that skips main's writes them while the statics go.
QHash<QString, PrefContainer*>& containers() {
    static auto* const map = new QHash<QString, PrefContainer*>;
    return *map;
}

void consoleNote(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fprintf(stderr, "[Prefs] %s\n", b.constData());
}

// Decodes strict UTF-8 and JSON; returns a discarded value on any failure.
Json decodeObject(const QByteArray& bytes, bool allowNull) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(bytes);
    if (dec.hasError()) return Json(Json::value_t::discarded);
    Json j = json::parse(text.toUtf8());
    if (j.is_object()) return j;
    if (allowNull && j.is_null()) return Json::object();
    return Json(Json::value_t::discarded);
}

// The backup's object (an empty one for a "null" backup), or a discarded value when it is unreadable;
// `present` tells whether the backup holds anything at all.
Json readBackup(const QString& path, bool& present) {
    QFile backup(path);
    QByteArray bytes;
    if (backup.open(QIODevice::ReadOnly)) bytes = backup.readAll();
    present = !bytes.trimmed().isEmpty();
    return present ? decodeObject(bytes, true) : Json(Json::value_t::discarded);
}

const int kRetryDelaysMs[] = {200, 500, 1000, 2000, 5000};

// One sequence for every container: a number is never given twice.
quint64 nextRevision() {
    static quint64 last = 0;
    return ++last;
}

}  // namespace

PrefContainer::PrefContainer(const QString& name)
    : _name(name), _map(std::make_unique<Json>(Json::object())), _wholeRevision(nextRevision()) {
    setObjectName(QStringLiteral("PrefContainer:") + name);
}

PrefContainer::~PrefContainer() = default;

QCoro::Task<PrefContainer*> PrefContainer::open(const QString& name) {
    auto& map = containers();
    if (auto it = map.find(name); it != map.end()) co_return it.value();
    auto* c = new PrefContainer(name);
    try {
        c->load();
    } catch (...) {
        delete c;
        throw;
    }
    map.insert(name, c);
    // Pending changes still reach the file when the program quits.
    if (auto* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, c, [c] {
            if (c->_dirty) c->flushNow();
        });
    }
    co_return c;
}

PrefContainer* PrefContainer::opened(const QString& name) { return containers().value(name, nullptr); }

bool PrefContainer::flushAllNow() {
    bool all = true;
    for (PrefContainer* c : std::as_const(containers()))
        if (c->_dirty && !c->flushNow()) all = false;
    return all;
}

void PrefContainer::resetForTests() {
    auto& map = containers();
    for (auto* c : std::as_const(map)) delete c;
    map.clear();
}

quint64 PrefContainer::revision(const QString& key) const {
    return std::max(_wholeRevision, _keyRevisions.value(key, 0));
}

void PrefContainer::load() {
    *_map = Json::object();
    _keyRevisions.clear();
    _wholeRevision = nextRevision();
    const QString dir = Paths::documentsDir();
    const QString mainPath = Paths::join(dir, _name + QStringLiteral(".gs"));
    const QString backupPath = Paths::join(dir, _name + QStringLiteral(".bak"));
    // A write that stopped before its rename leaves its temporary file; the files it was to replace are
    // whole.
    for (const QString& path : {mainPath, backupPath}) {
        const QString temp = Paths::tempPathFor(path);
        if (QFile::exists(temp) && QFile::remove(temp))
            LogA::w(QStringLiteral("[Prefs] Removed the temporary file of an interrupted write of %1")
                        .arg(_name));
    }
    _file = std::make_unique<QFile>(mainPath);
    if (!_file->open(QIODevice::ReadWrite)) {
        throw std::runtime_error(QStringLiteral("Cannot open preference file %1: %2")
                                     .arg(_name + QStringLiteral(".gs"), _file->errorString())
                                     .toStdString());
    }
    const QByteArray bytes = _file->readAll();
    _file->close();
    bool backupPresent = false;
    if (bytes.isEmpty()) {
        // An empty main file beside a backup with settings in it lost its content (a power loss during a
        // rewrite): the backup is restored rather than overwritten.
        Json b = readBackup(backupPath, backupPresent);
        if (b.is_object() && !b.empty()) {
            consoleNote(QStringLiteral("Preference file %1.gs is empty; restoring from backup").arg(_name));
            LogA::w(
                QStringLiteral("[Prefs] Preference file %1.gs is empty; restoring from backup").arg(_name));
            *_map = std::move(b);
            scheduleFlush();
            return;
        }
        if (backupPresent) keepAside(backupPath, QStringLiteral("its backup is damaged"));
        _dirty = true;
        if (!flushNow())
            throw std::runtime_error("Cannot write preference file " + _name.toStdString() + ".gs");
        return;
    }
    Json j = decodeObject(bytes, false);
    if (!j.is_discarded()) {
        *_map = std::move(j);
        return;
    }
    consoleNote(QStringLiteral("Preference file %1.gs is damaged; restoring from backup").arg(_name));
    keepAside(mainPath, QStringLiteral("it is damaged; restoring from backup"));
    Json b = readBackup(backupPath, backupPresent);
    if (backupPresent) {
        if (b.is_discarded()) {
            consoleNote(QStringLiteral("Backup of %1 is damaged too; starting empty").arg(_name));
            keepAside(backupPath, QStringLiteral("the backup is damaged too; starting empty"));
        } else {
            *_map = std::move(b);
        }
    }
    scheduleFlush();
}

// A damaged file is kept under another name before the next write replaces it.
void PrefContainer::keepAside(const QString& path, const QString& why) {
    const QString aside = Paths::setAside(path);
    const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (aside.isEmpty()) {
        LogA::w(QStringLiteral("[Prefs] Preference file %1: %2; it could not be moved aside").arg(file, why));
        return;
    }
    LogA::w(QStringLiteral("[Prefs] Preference file %1: %2; the damaged file is kept as %3")
                .arg(file, why, aside.mid(aside.lastIndexOf(QLatin1Char('/')) + 1)));
}

std::optional<Json> PrefContainer::read(const QString& key) const {
    auto it = _map->find(json::toStd(key));
    if (it == _map->end()) return std::nullopt;
    return *it;
}

bool PrefContainer::contains(const QString& key) const { return _map->contains(json::toStd(key)); }

void PrefContainer::write(const QString& key, const Json& value) {
    (*_map)[json::toStd(key)] = value;
    _keyRevisions.insert(key, nextRevision());
    scheduleFlush();
}

void PrefContainer::remove(const QString& key) {
    _map->erase(json::toStd(key));
    _keyRevisions.insert(key, nextRevision());
    scheduleFlush();
}

void PrefContainer::erase() {
    *_map = Json::object();
    _keyRevisions.clear();
    _wholeRevision = nextRevision();
    scheduleFlush();
}

QStringList PrefContainer::keys() const {
    QStringList out;
    for (auto it = _map->begin(); it != _map->end(); ++it) out << json::toQString(it.key());
    return out;
}

void PrefContainer::scheduleFlush() {
    _dirty = true;
    if (_flushPending) return;
    _flushPending = true;
    // All changes of the current stretch of work share this one rewrite.
    QTimer::singleShot(0, this, [this] {
        _flushPending = false;
        if (!_dirty) return;
        if (flushNow()) {
            _retryCount = 0;
            return;
        }
        // A failed write is tried again shortly; the map keeps every change meanwhile.
        const int n = static_cast<int>(std::size(kRetryDelaysMs));
        const int delay = kRetryDelaysMs[std::min(_retryCount, n - 1)];
        ++_retryCount;
        LogA::w(QStringLiteral("[Prefs] Could not write %1.gs; retrying in %2 ms").arg(_name).arg(delay));
        QTimer::singleShot(delay, this, [this] {
            if (_dirty) scheduleFlush();
        });
    });
}

bool PrefContainer::flushNow() {
    const QByteArray bytes = json::dump(*_map);
    // Written to a temporary file that reaches the disk before it is renamed over the old one, so a
    // crash or a power loss never leaves a cut file.
    if (!Paths::replaceFile(_file->fileName(), bytes)) return false;
    ++_flushCount;
    _dirty = false;
    const QString backupPath = Paths::join(Paths::documentsDir(), _name + QStringLiteral(".bak"));
    if (!Paths::replaceFile(backupPath, bytes))
        LogA::w(QStringLiteral("[Prefs] Could not write backup of %1").arg(_name));
    return true;
}
