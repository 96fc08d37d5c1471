/*
 * Shows a spinner until the scope's modules and the stored preferences are read, then lists those
 * modules as draggable rows under the title. `_shown` is the only source of the rows: reorder
 * moves one entry in it and rebuilds every row, and save writes the mids of `_shown`, in that
 * order, as the scope's manual order. `_loading` decides which stack page is visible and keeps
 * Save disabled until load ends. `_focusMid` carries keyboard focus over to the newly built row
 * after each rebuild.
 */
#include "home/HomeLocationManualOrderV.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "automation/ActionList.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "home/HomeLayout.h"
#include "home/HomeLocationRow.h"
#include "home/HomeLocationsEditor.h"
#include "home/HomeLocationsV.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/UtilsUi.h"

HomeLocationManualOrderV::HomeLocationManualOrderV(QString scope, QString title,
                                                   std::optional<ModuleVmList> modules, QWidget* parent)
    : QWidget(parent), _scope(std::move(scope)), _title(std::move(title)) {
    setObjectName(QStringLiteral("HomeLocationManualOrderV"));
    // Stack page 0 holds the spinner and page 1 the scrolling page; rebuild switches between them
    // on `_loading`.
    _stack = new QStackedWidget;
    auto* spinnerBox = new QWidget;
    auto* spinnerLay = new QVBoxLayout(spinnerBox);
    spinnerLay->addWidget(Utils::circularProgress(), 0, Qt::AlignCenter);
    _stack->addWidget(spinnerBox);

    // The heading above the scope's modules.
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 16, 0, 16);
    pl->setSpacing(12);
    auto* heading = homeStartLabel(_title, page, QStringLiteral("title"));
    heading->setObjectName(QStringLiteral("heading"));
    pl->addWidget(heading);
    _body = new QWidget(page);
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(_body);
    _stack->addWidget(new HomePageScroll(page, AdaptiveMaxWidths{840, 720, 760}));

    _save = new QPushButton(HomeLocationsV::tr("Save"));
    _save->setObjectName(QStringLiteral("manual-order-save"));
    _save->setFlat(true);
    _save->setCursor(Qt::PointingHandCursor);
    connect(_save, &QPushButton::clicked, this, [this] { spawn(save()); });
    auto* scaffold = new CScaffold(new CAppBar2(HomeLocationsV::tr("Manual order"), {_save}), _stack, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // This first rebuild runs while `_loading` is still true, so the spinner is shown and Save
    // stays disabled until load has finished.
    rebuild();
    spawn(load(std::move(modules)));
}

HomeLocationManualOrderV::~HomeLocationManualOrderV() = default;

QCoro::Task<void> HomeLocationManualOrderV::load(std::optional<ModuleVmList> modules) {
    // The widget can be destroyed while a task is awaited; `self` turns null then, and no member
    // is touched after the awaits.
    QPointer<HomeLocationManualOrderV> self(this);
    // Without a passed list, the modules are built here; without a registered DAO, default
    // preferences are used.
    if (!modules) {
        QCoro::Task<ModuleVmList> building = ModuleListModel::calc_modulevms_v0();
        modules = co_await std::move(building);
    }
    HomeLocationsPrefs prefs;
    if (auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>()) {
        QCoro::Task<HomeLocationsPrefs> reading = dao->get();
        prefs = co_await std::move(reading);
    }
    if (!self) co_return;
    // The scope's modules in its manual order, whatever sort mode it has now.
    const HomeLocationsPrefs manual = prefs.withSortMode(_scope, HomeLocationSortMode::manual);
    _shown = homeModulesInScope(*modules, manual, _scope, homeLocationModuleReachable);
    // Cleared before rebuild, so rebuild shows page 1, enables Save and builds the rows.
    _loading = false;
    rebuild();
    Q_EMIT loaded();
}

void HomeLocationManualOrderV::reorder(int from, int to) {
    // A `from` outside `_shown` is ignored; `to` goes unchecked to movedItem.
    if (from < 0 || from >= static_cast<int>(_shown.size())) return;
    QList<ModuleVmPtr> items(_shown.begin(), _shown.end());
    // Rows are built one per module in `_shown` order, so row `from` belongs to `items[from]`. If
    // it has focus, its mid is kept so rebuild can focus the new row for the same module.
    if (QWidget* row = rows().value(from); row && row->hasFocus()) _focusMid = items[from]->mid;
    items = HomeLocationsEditor::movedItem(items, from, to);
    _shown.assign(items.begin(), items.end());
    rebuild();
}

QCoro::Task<void> HomeLocationManualOrderV::save() {
    // Ignored while loading, or while an earlier save is still in flight.
    if (_loading || _saving) co_return;
    QPointer<HomeLocationManualOrderV> self(this);
    _saving = true;
    QStringList mids;
    for (const ModuleVmPtr& m : _shown) mids << m->mid;
    // The scope and mids are copied into the lambda, so the edit does not read this widget while
    // the store runs.
    const QString scope = _scope;
    // The stored preferences are read again; only the order of this scope changes.
    QCoro::Task<HomeLocationsPrefs> storing =
        HomeLocationsEditor::apply([scope, mids](const HomeLocationsPrefs& p) {
            return HomeLocationsEditor::saveManualOrder(p, scope, mids);
        });
    co_await std::move(storing);
    if (!self) co_return;
    _saving = false;
    Q_EMIT saved();
    // Pops only if this page is still on top, so a page the user has opened since then is not
    // closed.
    if (auto* nav = AppNavigator::of(this); nav && nav->top() == this) nav->pop();
}

QStringList HomeLocationManualOrderV::moduleLabels() const {
    QStringList out;
    // Built from the same item labels that rebuild puts in the rows.
    for (const ModuleVmPtr& m : _shown) out << homeLocationModuleItem(m, false).label;
    return out;
}

QList<QWidget*> HomeLocationManualOrderV::rows() const {
    QList<QWidget*> out;
    // `_list` is null while loading and when the scope is empty; the result is then empty.
    if (_list)
        for (int i = 0; i < _list->count(); ++i) out << _list->item(i);
    return out;
}

void HomeLocationManualOrderV::rebuild() {
    _stack->setCurrentIndex(_loading ? 0 : 1);
    _save->setEnabled(!_loading);
    // The old widgets are cleared and both pointers reset first, so the accessors return null
    // unless this pass creates a replacement.
    Utils::clearLayout(_bodyLayout);
    _empty = nullptr;
    _list = nullptr;
    if (_loading) return;
    // An empty scope gets a muted centred label instead of a list.
    if (_shown.empty()) {
        _empty = new QLabel(HomeLocationsV::tr("No modules in this location"), _body);
        _empty->setObjectName(QStringLiteral("manual-order-empty"));
        _empty->setProperty("role", QStringLiteral("muted"));
        _empty->setAlignment(Qt::AlignCenter);
        _empty->setMinimumHeight(160);
        _bodyLayout->addWidget(_empty);
        return;
    }
    auto* list = new ActionList(
        [this](int from, int to) {
            // reorder rebuilds the rows and replaces the ActionList that is making this call. The
            // call is therefore queued to run after the callback has returned.
            QMetaObject::invokeMethod(
                this, [this, from, to] { reorder(from, to); }, Qt::QueuedConnection);
        },
        _body);
    list->setObjectName(QStringLiteral("manual-order-list"));
    for (const ModuleVmPtr& m : _shown) {
        const auto item = homeLocationModuleItem(m, false);
        auto* row =
            new HomeLocationRow(QStringLiteral("drag_indicator"), item.label, item.typeLabel, {}, list);
        // The object name is "order-" followed by the module's mid.
        row->setObjectName(QStringLiteral("order-") + m->mid);
        row->setToolTip(HomeLocationsV::tr("Drag, or press Alt+Up or Alt+Down, to move"));
        list->addItem(row);
        // `_focusMid` is not cleared afterwards, so every later rebuild focuses that module's row
        // again.
        if (m->mid == _focusMid) row->setFocus();
    }
    _list = list;
    _bodyLayout->addWidget(list);
}
