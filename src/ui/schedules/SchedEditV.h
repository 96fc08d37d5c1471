#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "automation/SchedInterval.h"
#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "shell/RefreshNotifier.h"

class LifecycleSource;
class QAbstractButton;
class QLineEdit;
class QComboBox;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class ScheduleClockStrip;
class ScheduleTimingPreview;

// The full-page editor of one schedule of one module. It edits a copy of the schedule it is given and
// hands that copy back only on "Save" (the route's result); leaving any other way discards it. It
// sends nothing but the clock requests of its clock strip: the caller saves the result.
//
// The page is rebuilt after every edit; the schedule, the period state and the scroll position
// survive. The module is looked up again by id on every refresh signal (the one held stays when the
// list has none). The clock strip is judged at a reference time renewed on each refresh signal, on a
// return of the app, after a clock refresh or sync and at the moment the reading turns stale.
class SchedEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedEditV)

public:
    using Result = std::optional<ScheduleM>;

    // `lifecycle`: where "resumed" is reported (the window system's application state when none).
    SchedEditV(ScheduleM schedule, ModuleVmPtr module, LifecycleSource* lifecycle = nullptr,
               QWidget* parent = nullptr);
    ~SchedEditV() override;

    // Opens the editor over `opener`'s navigator and waits until it closes.
    static QCoro::Task<Result> edit(QWidget* opener, ScheduleM schedule, ModuleVmPtr module);

    const ScheduleM& schedule() const { return _schedule; }
    const ModuleVM& module() const { return *_module; }
    std::shared_ptr<Result> result() const { return _result; }
    PeriodDisplayUnit periodUnit() const { return _periodUnit; }
    int64_t periodValue() const { return _periodValue; }
    std::array<int64_t, 3> countdown() const { return _diffs; }
    QDateTime clockReference() const { return _clockRef; }
    QAbstractButton* saveButton() const { return _save; }
    // The strip while the clock needs attention, else nullptr.
    ScheduleClockStrip* clockStrip() const { return _strip; }
    ScheduleTimingPreview* timingPreview() const { return _preview; }
    QLineEdit* periodField() const { return _periodField; }
    QComboBox* unitBox() const { return _unitBox; }
    // The one-shot timer of the moment the clock reading turns stale (inactive when none is armed).
    QTimer* clockExpiryTimer() const { return _expiry; }
    QScrollArea* scrollArea() const { return _scroll; }

    // --- the edits behind the controls; each ends with a rebuild ---
    void onDone();
    QCoro::Task<void> _onEditName();
    void _onTypeChanged(SchedIntervalType type);
    QCoro::Task<void> _onSeasonalAdjustEdit();
    void setResumeAfterPowerLoss(bool on);
    // Week days and start times.
    void setDays(const std::array<bool, 7>& days);
    QCoro::Task<void> _onAddStartTime();
    QCoro::Task<void> _onEditStartTime(int index);
    void removeStart(int index);
    // Period, first run and time ranges.
    void _onPeriodText(const QString& text);
    void _onUnit(PeriodDisplayUnit unit);
    QCoro::Task<void> _onPickStartEpoch();
    QCoro::Task<void> _onUpsertRange(std::optional<int> index);
    void removeRange(int index);
    // Output steps, by their position in the list.
    QCoro::Task<void> _onAddZone();
    QCoro::Task<void> _onZoneTap(int index);
    QCoro::Task<void> _onZoneDelete(int index);
    void _onZoneReorder(int oldIndex, int newIndex);
    // Sensor conditions.
    QCoro::Task<void> _onAddCondition();
    void removeCondition(int index);
    // The clock strip's actions.
    QCoro::Task<void> _refreshClock();
    QCoro::Task<void> _syncClock();

private:
    class Sections;
    friend class Sections;

    void rebuild();
    void _refreshIntervalState();
    void _scheduleClockExpiry();
    void onRefreshSignal();
    void onResumed();
    bool reachable() const;

    ScheduleM _schedule;
    ModuleVmPtr _module;
    PeriodDisplayUnit _periodUnit = PeriodDisplayUnit::days;
    int64_t _periodValue = 1;
    std::array<int64_t, 3> _diffs{0, 0, 0};
    QDateTime _clockRef;
    bool _refreshing = false;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    QTimer* _expiry = nullptr;
    QAbstractButton* _save = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _list = nullptr;
    QWidget* _content = nullptr;
    ScheduleClockStrip* _strip = nullptr;
    ScheduleTimingPreview* _preview = nullptr;
    QLineEdit* _periodField = nullptr;
    QComboBox* _unitBox = nullptr;
    QString _periodText;  // what the period field shows at the next rebuild (its value when empty)
};
