/*
 * Shows one module's schedules as a column of cards, with a clock strip on top while the device
 * clock is not in order and an empty state when there are none. `rebuild()` lays the column out
 * again on construction, on every minute tick, on app resume, after a successful switch and after
 * each clock refresh or sync. It reuses cards by key through `_cards` and records each key's list
 * index in `_positions`, which card callbacks read when clicked. User actions run as spawned
 * coroutines that confirm with dialogs and hand the work to `Handlers`. `_refreshClockIfNeeded`
 * decides when to refresh the clock reading, and `_refreshClock` throttles refreshes with
 * `_lastRefreshMs` and `_refreshing`.
 */
#include "schedules/SchedHomeV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "automation/DeviceClock.h"
#include "automation/ScheduleCardTexts.h"
#include "automation/ScheduleEditorLogic.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/ModuleReach.h"
#include "models/ModuleVMAutomation.h"
#include "platform/Clock.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "schedules/PageRoute.h"
#include "schedules/SchedEditParts.h"
#include "schedules/SchedEditV.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleClockStrip.h"
#include "schedules/ScheduleClockSync.h"
#include "shell/AppLifecycle.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/UnreadableItemsRow.h"

using namespace sched_parts;

namespace {

// Tick period: each tick renews `_ref`, recomputes every card against it and checks whether the
// clock reading needs a refresh.
constexpr int kTickMs = 60'000;
// Least gap between two unforced clock refreshes; a forced refresh from the strip skips this
// check.
constexpr int64_t kRefreshSpacingMs = 120'000;

// Returns a copy, or an empty list while the module has no schedules loaded, so callers can size
// and index it without a null check.
std::vector<ScheduleM> schedulesOf(const ModuleVM& m) {
    return m.scheds ? *m.scheds : std::vector<ScheduleM>{};
}

}  // namespace

// `_ref` starts at the current time so the first `rebuild()` already has a reference for the
// next-run texts and countdowns.
SchedHomeV::SchedHomeV(ModuleVmPtr module, LifecycleSource* lifecycle, QWidget* parent)
    : ModuleListPage(std::move(module),
                     {.objectName = QStringLiteral("SchedHomeV"),
                      .title = tr("Schedules"),
                      .scrollName = QStringLiteral("schedulesScroll"),
                      .newName = QStringLiteral("newScheduleButton"),
                      .newText = tr("New"),
                      .newIcon = QStringLiteral("add"),
                      .editorName = QStringLiteral("SchedEditV"),
                      .unreadable = &ModuleVM::scheds_unreadable},
                     parent),
      _ref(Clock::now()) {
    // The "New" button and the empty state's button (see `rebuild`) both start `_onAdd` as a
    // detached coroutine.
    connect(newButton(), &QPushButton::clicked, this, [this] { spawn(_onAdd()); });

    _tick = new QTimer(this);
    _tick->setInterval(kTickMs);
    // `_ref` is set first so `rebuild()` judges clock health and countdowns against the same
    // instant; the refresh check may start a status request that rebuilds again when it ends.
    connect(_tick, &QTimer::timeout, this, [this] {
        _ref = Clock::now();
        rebuild();
        _refreshClockIfNeeded();
    });
    _tick->start();
    // With no source given, a `QtLifecycleSource` owned by the page is made, so it is destroyed
    // together with the page.
    if (!lifecycle) lifecycle = new QtLifecycleSource(this);
    connect(lifecycle, &LifecycleSource::stateReported, this, [this](AppLifecycleState state) {
        if (state != AppLifecycleState::resumed) return;
        _ref = Clock::now();
        rebuild();
        _refreshClockIfNeeded();
    });
    rebuild();
}

SchedHomeV::~SchedHomeV() = default;

// Only the first show checks the clock reading; later shows rely on the tick and on resume. The
// zero-delay single shot runs the check once control returns to the event loop.
void SchedHomeV::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (_firstShown) return;
    _firstShown = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { _refreshClockIfNeeded(); });
}

// True when the module has a local or a cloud command road; gates clock refreshes and whether the
// strip gets a refresh action.
bool SchedHomeV::reachable() const {
    const CommandRoads roads = ModuleReach::commandRoads(*_module);
    return roads.local || roads.cloud;
}

// The limit depends only on whether the module's api_version is 0.
int SchedHomeV::_maxAllowed() const { return schedule_edit::maxSchedules(_module->api_version == 0); }

// Schedules this app cannot read still take a place on the module.
bool SchedHomeV::_atLimit() const {
    // Example: with a limit of 10, eight readable plus two unreadable schedules hold 10, so the
    // page is at the limit.
    const int held = static_cast<int>(schedulesOf(*_module).size()) + _module->scheds_unreadable.count;
    return held >= _maxAllowed();
}

// The unreadable ids are passed so a new schedule never takes an id already held on the module;
// `false` selects the non-v0 id rules.
int64_t SchedHomeV::_firstAvailableId() const {
    return schedule_edit::firstAvailableScheduleId(schedulesOf(*_module), false,
                                                   _module->scheds_unreadable.ids);
}

// Same as `_firstAvailableId` but with the v0 rules; `_onAdd` picks one of the two by
// `api_version`.
int64_t SchedHomeV::_firstAvailableIdV0() const {
    return schedule_edit::firstAvailableScheduleId(schedulesOf(*_module), true,
                                                   _module->scheds_unreadable.ids);
}

// The "mid:" prefix also appears in each card's object name (see `rebuild`).
std::vector<QString> SchedHomeV::cardKeys() const {
    std::vector<QString> keys = KeyedWidgets::idKeys(schedulesOf(*_module), &ScheduleM::id);
    for (QString& key : keys) key.prepend(_module->mid + QLatin1Char(':'));
    return keys;
}

// Scans the column layout in order and skips items that are not cards, such as the strip and the
// empty state.
std::vector<ScheduleCard*> SchedHomeV::cards() const {
    std::vector<ScheduleCard*> out;
    for (int i = 0; i < _list->count(); ++i)
        if (auto* c = qobject_cast<ScheduleCard*>(_list->itemAt(i)->widget())) out.push_back(c);
    return out;
}

// With duplicate ids only the first card in list order is returned; nullptr when no card matches.
ScheduleCard* SchedHomeV::card(int64_t id) const {
    for (ScheduleCard* c : cards())
        if (c->schedule().id == id) return c;
    return nullptr;
}

// The device clock counts as fine only when it was measured, is healthy and shares the app's
// timezone; in every other case a strip is shown.
void SchedHomeV::rebuild() {
    const DeviceClock clock = scheduleClockForModule(*_module, _ref, Clock::zone());
    const bool fine = clock.availability == DeviceClockAvailability::measured &&
                      clock.accuracy == DeviceClockAccuracy::healthy &&
                      clock.timezone == DeviceClockTimezone::same;
    // Take everything out of the list; the strip, the empty state and the cards are reused while they
    // still hold.
    beginColumn();
    // New widgets are parented to the scroll area's page.
    QWidget* page = scrollArea()->widget();
    // Syncing needs a connected local link and a known local IP.
    const bool canSync = _module->local_status == WSReconnectStatus::connected && _module->hasLocalIp();
    // The key is empty while the clock is fine. The strip is rebuilt only when its key changes, so
    // an unchanged state keeps the same strip widget.
    const QString stripKey = fine ? QString() : ScheduleClockStrip::keyFor(clock, canSync, reachable());
    if (_strip && stripKey != _stripKey) {
        // Hidden before `deleteLater` so it stops showing at once instead of when the deferred
        // deletion runs.
        _strip->hide();
        _strip->deleteLater();
        _strip = nullptr;
    }
    _stripKey = stripKey;
    if (!fine && !_strip) {
        std::function<void()> onRefresh;
        // Left empty when the module is unreachable.
        if (reachable()) onRefresh = [this] { spawn(_refreshClock(true)); };
        _strip = new ScheduleClockStrip(
            clock, canSync, [this] { spawn(_syncClock()); }, onRefresh, page);
    }
    if (_strip) addToColumn(_strip);

    const std::vector<ScheduleM> schedules = schedulesOf(*_module);
    // Two stored schedules with one id still get a card each.
    const std::vector<QString> keys = cardKeys();
    QHash<QString, QPointer<ScheduleCard>> kept;
    // Positions are recomputed on every rebuild; callbacks look them up by key when clicked, so a
    // card that moved reports its current index.
    _positions.clear();
    for (int i = 0; i < static_cast<int>(schedules.size()); ++i) {
        const ScheduleM& s = schedules[i];
        const QString& key = keys[static_cast<std::size_t>(i)];
        _positions.insert(key, i);
        // `take` removes the entry, so whatever stays in `_cards` after the loop belongs to
        // schedules that are gone.
        QPointer<ScheduleCard> c = _cards.take(key);
        if (c) {
            c->update(s, clock, _ref);
        } else {
            // The switch reads the card's schedule when it runs (each rebuild replaces it); the menu's
            // entries and a click hand over the schedule they are for.
            auto holder = std::make_shared<QPointer<ScheduleCard>>();
            ScheduleCard::Args args;
            args.schedule = s;
            args.onRunOnce = [this](const ScheduleM& sched) { spawn(_onRunOnce(sched)); };
            args.onDelete = [this, key](const ScheduleM& sched) {
                spawn(_onDelete(sched, _positionOf(key)));
            };
            args.onSwitch = [this, holder, key](bool value) -> QCoro::Task<void> {
                // Once the card is destroyed the switch gets an already finished task.
                if (!*holder) return []() -> QCoro::Task<void> { co_return; }();
                // Reads the card's schedule when it runs, so a switch used after several updates
                // saves the latest stored version.
                return _onToggle((*holder)->schedule(), value, _positionOf(key));
            };
            args.onEdit = [this, key](const ScheduleM& shown) {
                spawn(_onEdit(shown, _positions.value(key)));
            };
            args.clock = clock;
            args.reference = _ref;
            c = new ScheduleCard(std::move(args), page);
            *holder = c;
            auto* raw = c.data();
            raw->setObjectName(QStringLiteral("scheduleCard-") + key);
            kept.insert(key, c);
            addToColumn(raw);
            // The new card is already recorded and placed, so the reuse path below is skipped.
            continue;
        }
        kept.insert(key, c);
        addToColumn(c);
    }
    // Cards of schedules that are gone.
    for (auto it = _cards.begin(); it != _cards.end(); ++it)
        if (it.value()) it.value()->deleteLater();
    _cards = kept;

    // The empty state appears only when there are no readable schedules.
    finishColumn(schedules.empty(),
                 {QStringLiteral("event_note"), tr("No schedules yet"),
                  tr("Create a schedule to run outputs at the times you choose, daily, weekly, "
                     "or on a custom interval."),
                  tr("Create your first schedule")},
                 [this] { spawn(_onAdd()); });

    // "New", muted while the module holds the most schedules it can.
    styleNewButton(newButton(), _atLimit());
}

QCoro::Task<void> SchedHomeV::_onAdd() {
    // The editor saves through the handler and closes only once the module took the schedule.
    const bool v0 = _module->api_version == 0;
    // The highest new id and the limit message also depend on `v0`.
    QCoro::Task<void> opening =
        openNew(v0 ? _firstAvailableIdV0() : _firstAvailableId(), schedule_edit::highestNewScheduleId(v0),
                tr("At most %1 schedules can be created").arg(_maxAllowed()));
    co_await std::move(opening);
}

QCoro::Task<void> SchedHomeV::_onEdit(ScheduleM schedule, std::optional<int> position) {
    // The schedule where it stands now (a menu may have opened before the list moved), else at
    // `position`.
    const std::optional<int> at = placeOf(schedulesOf(*_module), schedule);
    QCoro::Task<void> opening = openStored(schedule.id, at ? at : position);
    co_await std::move(opening);
}

std::optional<int> SchedHomeV::_positionOf(const QString& key) const {
    const auto it = _positions.constFind(key);
    // nullopt for a key not seen in the last rebuild.
    return it == _positions.cend() ? std::nullopt : std::optional<int>(*it);
}

QCoro::Task<void> SchedHomeV::_onToggle(ScheduleM stored, bool enabled, std::optional<int>) {
    // The guard is needed because the page may be destroyed while the save is awaited.
    QPointer<SchedHomeV> self(this);
    const ModuleVmPtr module = _module;
    ScheduleM::CopyArgs args;
    args.enabled = enabled;
    ScheduleM copy = stored.copyWith(args);
    // The switch is for the schedule as its card showed it, wherever the list has moved it since.
    QCoro::Task<bool> saving =
        Handlers::sched_upsert(module, std::move(copy), std::make_shared<const Json>(stored.toMap()));
    const bool ok = co_await std::move(saving);
    // On failure nothing is redrawn here; the card's own toggle puts the switch back to the stored
    // flag.
    if (!ok || !self) co_return;
    // The module is taken again from the app-wide list before rebuilding, so the card shows the
    // saved flag.
    refind();
    rebuild();
}

QCoro::Task<void> SchedHomeV::_onRunOnce(ScheduleM schedule) {
    const ModuleVmPtr module = _module;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Run this schedule now?"));
    const std::optional<bool> answer = co_await std::move(asking);
    // Runs only on an explicit yes; a dismissed dialog (nullopt), a no, or a schedule without an
    // id ends here.
    if (answer != true || !schedule.id) co_return;
    QCoro::Task<void> running = Handlers::sched_run(module, *schedule.id);
    co_await std::move(running);
}

QCoro::Task<void> SchedHomeV::_onDelete(ScheduleM schedule, std::optional<int>) {
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> asking =
        confirmDelete(tr("Delete"), tr("Are you sure you want to delete this schedule?"),
                      ScheduleCardTexts::title(schedule));
    // The dialog shows the schedule's title. A no, or a schedule without an id, sends nothing.
    if (!co_await std::move(asking) || !schedule.id) co_return;
    // The schedule the card showed when the dialog opened, wherever the list has moved it meanwhile.
    QCoro::Task<void> deleting =
        Handlers::sched_del(module, *schedule.id, std::make_shared<const Json>(schedule.toMap()));
    co_await std::move(deleting);
}

void SchedHomeV::_refreshClockIfNeeded() {
    std::optional<QDateTime> readingAt;
    // With no `uat`, the reading time is passed as missing.
    if (_module->uat) readingAt = utctime::toQDateTime(*_module->uat);
    if (shouldAutomaticallyRefreshDeviceClock(Clock::now(), readingAt, _module->device_time))
        spawn(_refreshClock(false));
}

QCoro::Task<void> SchedHomeV::_refreshClock(bool force) {
    // `_refreshing` stops overlapping requests. Example: an unforced call 60 000 ms after the last
    // refresh is skipped, because 60 000 < 120 000.
    if (_refreshing || !reachable()) co_return;
    const int64_t now = Clock::nowMs();
    if (!force && _lastRefreshMs && now - *_lastRefreshMs < kRefreshSpacingMs) co_return;
    QPointer<SchedHomeV> self(this);
    // Stamped before the request, so a failed refresh still counts toward the spacing.
    _lastRefreshMs = now;
    _refreshing = true;
    const ModuleVmPtr module = _module;
    try {
        QCoro::Task<bool> asking = Handlers::status_get(module, false, true);
        co_await std::move(asking);
    } catch (...) {
        // A failed status request is only logged; the page still rebuilds with whatever the module
        // holds.
        LogA::w(QStringLiteral("[SchedHomeV] clock refresh failed"));
    }
    // If the page is gone, no member is touched, including `_refreshing`.
    if (!self) co_return;
    _refreshing = false;
    _ref = Clock::now();
    rebuild();
}

QCoro::Task<void> SchedHomeV::_syncClock() {
    QPointer<SchedHomeV> self(this);
    // With no `ScheduleClockSync` registered, nothing happens; otherwise the page rebuilds after
    // the sync whatever its result.
    auto* sync = Registry::I().tryGet<ScheduleClockSync>();
    if (!sync) co_return;
    QCoro::Task<bool> syncing = sync->syncScheduleDeviceClock(*_module, QPointer<QObject>(this));
    co_await std::move(syncing);
    if (!self) co_return;
    _ref = Clock::now();
    rebuild();
}
