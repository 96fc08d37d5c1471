#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "automation/SchedInterval.h"
#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "shell/RefreshNotifier.h"
#include "utils/JsonFwd.h"

class CScaffold;
class DraftWatch;
class LifecycleSource;
class QAbstractButton;
class QLineEdit;
class QComboBox;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class ScheduleClockStrip;
class ScheduleTimingPreview;

// The full-page editor of one schedule of one module. It edits its own draft of the schedule from the
// moment it opens. "Save" hands the draft to the saver and closes the page only once the saver says
// the module took it; a failed save keeps the page and the draft (the saver tells the user why).
// Without a saver "Save" closes the page with the draft as the route's result. Leaving any other way
// discards the draft. Besides the save it sends only the clock requests of its clock strip.
//
// The page's sections are rebuilt after each of the user's own edits (the schedule, the period
// state, the scroll position and the focused field survive). Changes on the module never rebuild
// them: a new module list renews only the clock strip, and when the schedule itself changes or
// vanishes on the module the draft stays and a quiet bar says so (DraftWatch). The clock strip is
// judged at a reference time renewed on each refresh signal, on a return of the app, after a clock
// refresh or sync and at the moment the reading turns stale.
class SchedEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedEditV)

public:
    using Result = std::optional<ScheduleM>;
    // Sends the schedule over the module's current view; true once the module took it.
    using Saver = std::function<QCoro::Task<bool>(ModuleVmPtr module, ScheduleM schedule,
                                                  std::shared_ptr<const Json> opened)>;

    // `lifecycle`: where "resumed" is reported (the window system's application state when none).
    SchedEditV(ScheduleM schedule, ModuleVmPtr module, LifecycleSource* lifecycle = nullptr,
               QWidget* parent = nullptr);
    ~SchedEditV() override;

    // Opens the editor over `opener`'s navigator and waits until it closes.
    static QCoro::Task<Result> edit(QWidget* opener, ScheduleM schedule, ModuleVmPtr module,
                                    Saver saver = {});

    void setSaver(Saver saver) { _saver = std::move(saver); }
    DraftWatch* draftWatch() const { return _watch; }
    bool isSaving() const { return _saving; }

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
    QCoro::Task<void> saveDraft();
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
    void rebuildStrip();
    void reload(const ModuleVmPtr& module);
    // The watch an output step editor gets over its step.
    DraftWatch* stepWatch(const ZoneM& step) const;
    void _refreshIntervalState();
    void _scheduleClockExpiry();
    void onRefreshSignal();
    void onResumed();
    bool reachable() const;
    // The draft as a text that differs whenever it does: the schedule's stored form, and the period
    // being typed while it does not read as the draft's period.
    QString draftForm() const;

    ScheduleM _schedule;
    ModuleVmPtr _module;
    PeriodDisplayUnit _periodUnit = PeriodDisplayUnit::days;
    int64_t _periodValue = 1;
    std::array<int64_t, 3> _diffs{0, 0, 0};
    QDateTime _clockRef;
    bool _refreshing = false;
    bool _saving = false;
    Saver _saver;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    QTimer* _expiry = nullptr;
    QAbstractButton* _save = nullptr;
    CScaffold* _frame = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _list = nullptr;
    QWidget* _content = nullptr;
    DraftWatch* _watch = nullptr;
    QVBoxLayout* _stripBox = nullptr;
    QString _stripKey;
    ScheduleClockStrip* _strip = nullptr;
    ScheduleTimingPreview* _preview = nullptr;
    QLineEdit* _periodField = nullptr;
    QComboBox* _unitBox = nullptr;
};
