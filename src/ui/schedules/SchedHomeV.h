#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "schedules/ModuleListPage.h"

class LifecycleSource;
class QTimer;
class ScheduleCard;
class ScheduleClockStrip;

// The schedules of one module: one card per schedule in the module's order, the clock strip while the
// module's clock needs attention, an empty state, and the floating "New" button. It adds and edits
// through the schedule editor and saves, switches, runs and deletes through the action handlers; it
// builds no module request itself besides the silent clock refresh ("status.get").
//
// The module is taken from the app-wide list by id when the screen opens, on each published change of
// that module and after a successful switch (the one held stays when the list has none). Cards are
// updated in place, identified by "MID:id", so their busy state, the scroll position and the focus
// survive; a card is created only for a schedule that comes and destroyed only for one that goes, and
// the clock strip and the empty state stay while what they show holds. The device
// clock is judged at a reference time renewed every 60 s, on a return of the app and after each clock
// refresh or sync; the reading is refreshed when it is missing or 480 s old, at most every 120 s.
class SchedHomeV final : public ModuleListPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedHomeV)

public:
    // `lifecycle`: where "resumed" is reported (the window system's application state when none).
    explicit SchedHomeV(ModuleVmPtr module, LifecycleSource* lifecycle = nullptr, QWidget* parent = nullptr);
    ~SchedHomeV() override;

    bool _atLimit() const;
    int _maxAllowed() const;
    int64_t _firstAvailableId() const;
    int64_t _firstAvailableIdV0() const;

    // What the screen shows.
    std::vector<ScheduleCard*> cards() const;
    ScheduleCard* card(int64_t id) const;
    // The keys of the schedules' cards, in list order: the module id and the schedule's key
    // (KeyedWidgets::idKeys, so two schedules with one id get two cards) joined by ":".
    std::vector<QString> cardKeys() const;
    ScheduleClockStrip* clockStrip() const { return _strip; }
    QTimer* tickTimer() const { return _tick; }
    QDateTime reference() const { return _ref; }

    // The user actions.
    QCoro::Task<void> _onAdd();
    // `position`: the schedule's place in the module's list, which tells apart schedules with one id.
    QCoro::Task<void> _onEdit(ScheduleM schedule, std::optional<int> position = std::nullopt);
    // Saves a copy of the stored schedule with only "e" changed.
    QCoro::Task<void> _onToggle(ScheduleM stored, bool enabled, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onRunOnce(ScheduleM schedule);
    QCoro::Task<void> _onDelete(ScheduleM schedule, std::optional<int> position = std::nullopt);
    // The clock upkeep.
    void _refreshClockIfNeeded();
    QCoro::Task<void> _refreshClock(bool force = false);
    QCoro::Task<void> _syncClock();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild() override;
    bool reachable() const;
    // The place in the module's list of the schedule of the card with that key.
    std::optional<int> _positionOf(const QString& key) const;

    QDateTime _ref;
    std::optional<int64_t> _lastRefreshMs;
    bool _refreshing = false;
    bool _firstShown = false;
    QTimer* _tick = nullptr;
    ScheduleClockStrip* _strip = nullptr;
    QString _stripKey;
    QHash<QString, QPointer<ScheduleCard>> _cards;  // by card key (cardKeys)
    QHash<QString, int> _positions;                 // where each card's schedule stands in the list
};
