/*
 * Holds the dashboard layout edits as pure functions from one preferences value to the next, plus
 * the two coroutines that reach the stored copy. Each edit copies the list it changes, alters the
 * copy and returns new preferences through copyWith, leaving its input untouched; blank names and
 * out-of-range moves return the input as it is. load reads the preferences from the registered
 * store, while apply reads them again, runs one edit on them and writes the result back. Both fall
 * back to defaults or to the preferences shown on screen when the store is missing or cannot be
 * read.
 */
#include "home/DashboardEdits.h"

#include <exception>

#include "daos/DashboardPrefsDao.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

namespace DashboardEdits {

DashboardPrefs toggleFavorite(const DashboardPrefs& prefs, const DashboardItemRef& ref) {
    QList<DashboardItemRef> favorites = prefs.favorites;
    // indexOf finds the first equal reference only, so a list holding a reference twice keeps the
    // later copy after a toggle.
    const qsizetype at = favorites.indexOf(ref);
    if (at >= 0)
        favorites.removeAt(at);
    else
        favorites << ref;
    return prefs.copyWith(favorites);
}

QString newRoomId(const DashboardPrefs& prefs, int64_t nowMs) {
    QSet<QString> taken;
    for (const DashboardRoom& room : prefs.rooms) taken.insert(room.id);
    int64_t ms = nowMs;
    while (taken.contains(QString::number(ms))) ++ms;
    return QString::number(ms);
}

DashboardPrefs addRoom(const DashboardPrefs& prefs, const QString& name, int64_t nowMs) {
    const QString trimmed = name.trimmed();
    // Returning early keeps a blank name from creating a room or using up an id.
    if (trimmed.isEmpty()) return prefs;
    QList<DashboardRoom> rooms = prefs.rooms;
    rooms << DashboardRoom{newRoomId(prefs, nowMs), trimmed, {}};
    return prefs.copyWith(std::nullopt, rooms);
}

DashboardPrefs renameRoom(const DashboardPrefs& prefs, const QString& roomId, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return prefs;
    QList<DashboardRoom> rooms = prefs.rooms;
    // The loop does not stop at the first match, so every room sharing the id takes the new name;
    // an unknown id gives back equal rooms.
    for (DashboardRoom& room : rooms)
        if (room.id == roomId) room = room.copyWith(trimmed);
    return prefs.copyWith(std::nullopt, rooms);
}

DashboardPrefs deleteRoom(const DashboardPrefs& prefs, const QString& roomId) {
    QList<DashboardRoom> rooms = prefs.rooms;
    rooms.removeIf([&](const DashboardRoom& room) { return room.id == roomId; });
    return prefs.copyWith(std::nullopt, rooms);
}

DashboardPrefs addItemToRoom(const DashboardPrefs& prefs, const QString& roomId,
                             const DashboardItemRef& ref) {
    QList<DashboardRoom> rooms = prefs.rooms;
    for (DashboardRoom& room : rooms) {
        // Only the first room with the id gets the reference, because of the break below.
        if (room.id != roomId) continue;
        if (!room.items.contains(ref)) room.items << ref;
        break;
    }
    return prefs.copyWith(std::nullopt, rooms);
}

DashboardPrefs removeItemFromRoom(const DashboardPrefs& prefs, const QString& roomId,
                                  const DashboardItemRef& ref) {
    QList<DashboardRoom> rooms = prefs.rooms;
    for (DashboardRoom& room : rooms) {
        if (room.id != roomId) continue;
        room.items.removeAll(ref);
        break;
    }
    return prefs.copyWith(std::nullopt, rooms);
}

DashboardPrefs setSectionShown(const DashboardPrefs& prefs, const QString& key, bool shown) {
    QStringList hidden = prefs.hiddenSections;
    if (shown)
        hidden.removeAll(key);
    else if (!hidden.contains(key))
        hidden << key;
    return prefs.copyWith(std::nullopt, std::nullopt, std::nullopt, hidden);
}

DashboardPrefs moveSection(const DashboardPrefs& prefs, const QString& key, int step) {
    QStringList order = prefs.sectionOrder;
    const qsizetype at = order.indexOf(key);
    const qsizetype to = at + step;
    // The index is checked before the target, so a missing key never moves. With order [a, b, c],
    // moving c by 1 gives 3, past the end, and moving a by -1 gives -1; both leave the order as it
    // is. A step of 2 moves two places when it stays in range.
    if (at < 0 || to < 0 || to >= order.size()) return prefs;
    order.move(at, to);
    return prefs.copyWith(std::nullopt, std::nullopt, order);
}

QCoro::Task<DashboardPrefs> load() {
    auto* dao = Registry::I().tryGet<DashboardPrefsDao>();
    // With no store registered the defaults come back without a warning.
    if (!dao) co_return DashboardPrefs{};
    try {
        QCoro::Task<DashboardPrefs> reading = dao->get();
        // Awaiting inside the try makes an exception from the read surface here, where it is
        // logged and the defaults are returned; an exception not derived from std::exception is
        // not caught.
        DashboardPrefs stored = co_await std::move(reading);
        co_return stored;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Dashboard] stored layout unreadable, using the defaults"),
                QString::fromUtf8(e.what()));
    }
    co_return DashboardPrefs{};
}

QCoro::Task<DashboardPrefs> apply(DashboardPrefs shown, Edit edit) {
    auto* dao = Registry::I().tryGet<DashboardPrefsDao>();
    DashboardPrefs current = shown;
    bool readable = false;
    if (dao) {
        try {
            QCoro::Task<DashboardPrefs> reading = dao->get();
            current = co_await std::move(reading);
            readable = true;
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("[Dashboard] stored layout unreadable, editing the one shown"),
                    QString::fromUtf8(e.what()));
        }
    }
    // Whenever the read failed or no store exists, the edit runs on the preferences the screen
    // showed.
    if (!readable) current = shown;
    DashboardPrefs next = edit(current);
    // The write is outside the try, so a failing save leaves apply by exception and the edited
    // value is not returned; without a store the result is returned unsaved.
    if (dao) {
        QCoro::Task<void> saving = dao->set(next);
        co_await std::move(saving);
    }
    co_return next;
}

}  // namespace DashboardEdits
