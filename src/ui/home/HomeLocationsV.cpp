/*
 * Holds the locations list page and the bottom sheet that assigns modules to one location. The
 * sheet shows one checkbox per module and gives the chosen set of normalized mids on Save, or none
 * on any other close. The page reads the preferences and the module list, then shows either an
 * empty-state card or a reorderable list of location rows. Add, rename, delete, reorder and assign
 * all run through save(edit), which shows the edit at once and then replaces `_prefs` with what
 * HomeLocationsEditor::apply stored. `_focusId` keeps keyboard focus on a moved row across
 * rebuilds.
 */
#include "home/HomeLocationsV.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "automation/ActionList.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogKit.h"
#include "home/HomeLayout.h"
#include "home/HomeLocationNameDialog.h"
#include "home/HomeLocationRow.h"
#include "home/HomeLocationsEditor.h"
#include "home/ModuleListModel.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"

// --- HomeLocationModulesSheet ----------------------------------------------------------------------

HomeLocationModulesSheet::HomeLocationModulesSheet(QWidget* host, const QString& locationName,
                                                   const ModuleVmList& modules, QSet<QString> chosen)
    : OverlayDialog(host, Placement::bottomSheet), _chosen(std::move(chosen)) {
    setObjectName(QStringLiteral("HomeLocationModulesSheet"));
    // The panel height is capped at 82% of the host's height when the sheet is built; a 1000 px
    // host gives 820 px.
    setPanelMaxSize(640, static_cast<int>(host->height() * 0.82));
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 0, 20, 16);
    lay->setSpacing(8);
    const QColor primary = AppTheme::color(AppTheme::scheme().primary);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new Glyph(QStringLiteral("place"), 24, primary, panel()));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* title = homeStartLabel(locationName, panel(), QStringLiteral("dialogTitle"));
    title->setObjectName(QStringLiteral("title"));
    names->addWidget(title);
    names->addWidget(homeStartLabel(HomeLocationsV::tr("Assign modules"), panel(), QStringLiteral("muted")));
    header->addLayout(names, 1);
    lay->addLayout(header);
    lay->addWidget(homeDivider(panel()));

    // With no modules, the loop below adds nothing, and this label stands in for the rows.
    if (modules.empty()) {
        auto* none = new QLabel(HomeLocationsV::tr("No modules available"), panel());
        none->setObjectName(QStringLiteral("no-modules"));
        none->setProperty("role", QStringLiteral("muted"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(64);
        lay->addWidget(none);
    }
    for (const ModuleVmPtr& m : modules) {
        const auto item = homeLocationModuleItem(m, false);
        // `_chosen` holds normalized mids, the same form assignModulesToLocation builds, so the
        // checked state matches whatever spelling of a mid normalizeMid folds together.
        const QString key = HomeLocationsPrefs::normalizeMid(item.mid);
        auto* row = new QWidget(panel());
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(12);
        h->addWidget(new Glyph(QStringLiteral("developer_board"), 22,
                               AppTheme::color(AppTheme::scheme().onSurfaceVariant), row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(homeStartLabel(item.label, row));
        texts->addWidget(homeStartLabel(item.typeLabel, row, QStringLiteral("muted")));
        h->addLayout(texts, 1);
        auto* box = new QCheckBox(row);
        // The object name and `_boxes` use the raw mid, so checkBoxFor must be given the raw mid,
        // not the normalized key.
        box->setObjectName(QStringLiteral("module-") + item.mid);
        box->setChecked(_chosen.contains(key));
        box->setAccessibleName(item.label);
        // Each toggle updates `_chosen` at once; Cancel still gives none, because the result is
        // only set on Save.
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (on)
                _chosen.insert(key);
            else
                _chosen.remove(key);
        });
        h->addWidget(box);
        _boxes.append({item.mid, box});
        lay->addWidget(row);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = DialogKit::button(HomeLocationsV::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _save = DialogKit::button(HomeLocationsV::tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    lay->addSpacing(4);
    lay->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &HomeLocationModulesSheet::dismiss);
    connect(_save, &QPushButton::clicked, this, [this] {
        *_result = _chosen;
        finish();
    });
}

QCheckBox* HomeLocationModulesSheet::checkBoxFor(const QString& mid) const {
    // A linear search that gives the first box with that mid, or null when there is none.
    for (const auto& [m, box] : _boxes)
        if (m == mid) return box;
    return nullptr;
}

QCoro::Task<std::optional<QSet<QString>>> HomeLocationModulesSheet::ask(QWidget* host, QString locationName,
                                                                        ModuleVmList modules,
                                                                        QSet<QString> chosen) {
    // Without a host no sheet is shown, and the task gives none.
    if (!host) co_return std::nullopt;
    auto* sheet = new HomeLocationModulesSheet(host, locationName, modules, std::move(chosen));
    QCoro::Task<std::optional<QSet<QString>>> asking = runOverlay<QSet<QString>>(sheet, sheet->result());
    co_return co_await std::move(asking);
}

// --- HomeLocationsV --------------------------------------------------------------------------------

HomeLocationsV::HomeLocationsV(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeLocationsV"));
    _stack = new QStackedWidget;
    auto* spinnerBox = new QWidget;
    auto* spinnerLay = new QVBoxLayout(spinnerBox);
    spinnerLay->addWidget(Utils::circularProgress(), 0, Qt::AlignCenter);
    _stack->addWidget(spinnerBox);
    _listBox = new QWidget;
    _listLayout = new QVBoxLayout(_listBox);
    _listLayout->setContentsMargins(0, 16, 0, 0);
    _listLayout->setSpacing(0);
    // The list body scrolls, bounded by the page maxima of each width class.
    _stack->addWidget(new HomePageScroll(_listBox, AdaptiveMaxWidths{840, 900, 960}));

    _scaffold = new CScaffold(new CAppBar2(tr("Locations")), _stack, this);
    _add = DialogKit::button(tr("Add location"), DialogKit::ButtonKind::filled, QStringLiteral("add"));
    _add->setObjectName(QStringLiteral("locations-add"));
    connect(_add, &QPushButton::clicked, this, [this] { spawn(addLocation()); });
    _scaffold->setFloatingActionButton(_add);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // This rebuild runs while `_loading` is true, so the spinner is shown and Add stays disabled
    // until load has finished.
    rebuild();
    spawn(load());
}

HomeLocationsV::~HomeLocationsV() = default;

// The three cases give, for example, 0 → "No modules", 1 → "1 module" and 5 → "5 modules".
QString HomeLocationsV::countText(int n) {
    if (n == 0) return tr("No modules");
    if (n == 1) return tr("1 module");
    return tr("%1 modules").arg(n);
}

// The preferences are read first, with defaults when no DAO is registered, then the module list is
// built. Members are only set once both awaits are done and the widget still exists.
QCoro::Task<void> HomeLocationsV::load() {
    QPointer<HomeLocationsV> self(this);
    HomeLocationsPrefs prefs;
    if (auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>()) {
        QCoro::Task<HomeLocationsPrefs> reading = dao->get();
        prefs = co_await std::move(reading);
    }
    QCoro::Task<ModuleVmList> building = ModuleListModel::calc_modulevms_v0();
    ModuleVmList modules = co_await std::move(building);
    if (!self) co_return;
    _prefs = std::move(prefs);
    _modules = std::move(modules);
    _loading = false;
    rebuild();
    Q_EMIT loaded();
}

// The edit runs twice: once on the in-memory preferences for immediate display, and again inside
// apply on what is stored. It therefore has to depend only on its argument. After the await,
// `_prefs` becomes the stored result, which differs from the local one if the stored preferences
// changed in the meantime.
QCoro::Task<void> HomeLocationsV::save(std::function<HomeLocationsPrefs(const HomeLocationsPrefs&)> edit) {
    QPointer<HomeLocationsV> self(this);
    // Shown at once, then applied to what is stored now.
    _prefs = edit(_prefs).normalized();
    rebuild();
    QCoro::Task<HomeLocationsPrefs> storing = HomeLocationsEditor::apply(edit);
    HomeLocationsPrefs stored = co_await std::move(storing);
    if (!self) co_return;
    _prefs = std::move(stored);
    rebuild();
    Q_EMIT saved();
}

std::optional<HomeLocation> HomeLocationsV::location(const QString& id) const {
    for (const HomeLocation& l : _prefs.locations)
        if (l.id == id) return l;
    return std::nullopt;
}

QStringList HomeLocationsV::moduleIds() const {
    QStringList out;
    for (const ModuleVmPtr& m : _modules) out << m->mid;
    return out;
}

QCoro::Task<void> HomeLocationsV::addLocation() {
    QPointer<HomeLocationsV> self(this);
    QCoro::Task<std::optional<QString>> asking = promptHomeLocationName(this);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name || !self) co_return;
    // The time is taken once, so both runs of the edit create the location with the same
    // timestamp.
    const int64_t now = Clock::nowMs();
    QCoro::Task<void> saving = save([name = *name, now](const HomeLocationsPrefs& p) {
        return HomeLocationsEditor::addLocation(p, name, now);
    });
    co_await std::move(saving);
}

QCoro::Task<void> HomeLocationsV::renameLocation(QString id) {
    QPointer<HomeLocationsV> self(this);
    const std::optional<HomeLocation> current = location(id);
    if (!current) co_return;
    QCoro::Task<std::optional<QString>> asking = promptHomeLocationName(this, current->name);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name || !self) co_return;
    QCoro::Task<void> saving = save([id, name = *name](const HomeLocationsPrefs& p) {
        // The id is looked up again in the preferences the edit receives, because the stored
        // preferences can differ from the ones displayed.
        for (const HomeLocation& l : p.locations)
            if (l.id == id) return p.upsertLocation(l.copyWith(name));
        return p;  // deleted meanwhile
    });
    co_await std::move(saving);
}

QCoro::Task<void> HomeLocationsV::deleteLocation(QString id) {
    QPointer<HomeLocationsV> self(this);
    const std::optional<HomeLocation> current = location(id);
    if (!current) co_return;
    QCoro::Task<std::optional<bool>> asking = AppDialog::confirm(
        this, tr("Delete location?"),
        tr("This removes \"%1\" from your locations. Modules are not deleted.").arg(current->name),
        tr("Delete"));
    const std::optional<bool> yes = co_await std::move(asking);
    // `yes != true` covers both a dismissed dialog (none) and an explicit false.
    if (yes != true || !self) co_return;
    QCoro::Task<void> saving = save([id](const HomeLocationsPrefs& p) { return p.deleteLocation(id); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeLocationsV::reorderLocations(int from, int to) {
    QStringList ids;
    // Ids in display order, the same order rebuild uses for the rows, so the list's indices map
    // onto these ids.
    for (const HomeLocation& l : _prefs.orderedLocations()) ids << l.id;
    if (from < 0 || from >= ids.size()) co_return;
    // If the moved row has focus, its id is kept so rebuild focuses that row again at its new
    // position.
    if (QWidget* row = rowFor(ids[from]); row && row->hasFocus()) _focusId = ids[from];
    ids = HomeLocationsEditor::movedItem(ids, from, to);
    QCoro::Task<void> saving =
        save([ids](const HomeLocationsPrefs& p) { return HomeLocationsEditor::reorderLocations(p, ids); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeLocationsV::assignModulesToLocation(QString id) {
    QPointer<HomeLocationsV> self(this);
    const std::optional<HomeLocation> current = location(id);
    if (!current) co_return;
    // The raw mids of every loaded module. The preselection and the later assignModules call both
    // use this same list.
    const QStringList mids = moduleIds();
    QSet<QString> chosen;
    // A module is preselected when its stored locations include this id; it is added under its
    // normalized mid to match the sheet's keys.
    for (const QString& mid : mids)
        if (_prefs.locationIdsForModule(mid).contains(id))
            chosen.insert(HomeLocationsPrefs::normalizeMid(mid));
    QCoro::Task<std::optional<QSet<QString>>> asking =
        HomeLocationModulesSheet::ask(window(), current->name, _modules, chosen);
    const std::optional<QSet<QString>> result = co_await std::move(asking);
    if (!result || !self) co_return;
    // `mids` is captured, so the edit covers the same modules the sheet showed, not a list built
    // later.
    QCoro::Task<void> saving = save([mids, id, picked = *result](const HomeLocationsPrefs& p) {
        return HomeLocationsEditor::assignModules(p, mids, id, picked);
    });
    co_await std::move(saving);
}

QList<QWidget*> HomeLocationsV::rows() const {
    QList<QWidget*> out;
    if (_list)
        for (int i = 0; i < _list->count(); ++i) out << _list->item(i);
    return out;
}

// Rows are matched by the "locationId" property that rebuild sets on each row.
QWidget* HomeLocationsV::rowFor(const QString& locationId) const {
    for (QWidget* w : rows())
        if (w->property("locationId").toString() == locationId) return w;
    return nullptr;
}

QMenu* HomeLocationsV::buildRowMenu(const QString& locationId) {
    auto* menu = new QMenu(this);
    // A new menu is built for each click; WA_DeleteOnClose frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Assign modules")), &QAction::triggered, this,
            [this, locationId] { spawn(assignModulesToLocation(locationId)); });
    connect(menu->addAction(tr("Rename location")), &QAction::triggered, this,
            [this, locationId] { spawn(renameLocation(locationId)); });
    connect(menu->addAction(tr("Delete")), &QAction::triggered, this,
            [this, locationId] { spawn(deleteLocation(locationId)); });
    return menu;
}

// Unlike the manual-order page, this rebuild builds the content even while loading, from the
// current `_prefs`; it stays behind the spinner page until `_loading` is cleared.
void HomeLocationsV::rebuild() {
    _stack->setCurrentIndex(_loading ? 0 : 1);
    _add->setEnabled(!_loading);
    Utils::clearLayout(_listLayout);
    _empty = nullptr;
    _list = nullptr;
    // With no locations, the empty-state card offers a Create button that starts the same
    // addLocation as the floating Add button.
    if (!_prefs.hasLocations()) {
        auto* create =
            DialogKit::button(tr("Create location"), DialogKit::ButtonKind::filled, QStringLiteral("add"));
        create->setObjectName(QStringLiteral("locations-create"));
        connect(create, &QPushButton::clicked, this, [this] { spawn(addLocation()); });
        _empty = homeEmptyStateCard(QStringLiteral("place"), tr("No locations yet"),
                                    tr("Group modules by home, workplace, customer, or any location. This is "
                                       "optional and works offline."),
                                    create, _listBox);
        _listLayout->addWidget(_empty);
    } else {
        auto* list = new ActionList(
            [this](int from, int to) {
                // The list may be rebuilt (and deleted) by the save; run it after this event.
                QMetaObject::invokeMethod(
                    this, [this, from, to] { spawn(reorderLocations(from, to)); }, Qt::QueuedConnection);
            },
            _listBox);
        list->setObjectName(QStringLiteral("locations-list"));
        const QStringList mids = moduleIds();
        for (const HomeLocation& l : _prefs.orderedLocations()) {
            const QString id = l.id;
            auto* row = new HomeLocationRow(
                QStringLiteral("drag_indicator"), l.name,
                countText(HomeLocationsEditor::assignedCount(_prefs, mids, id)),
                [this, id] { spawn(assignModulesToLocation(id)); }, list);
            row->setObjectName(QStringLiteral("location-") + id);
            row->setProperty("locationId", id);
            row->setToolTip(tr("Drag, or press Alt+Up or Alt+Down, to move"));
            auto* more = new GlyphButton(QStringLiteral("more_vert"), tr("More"), 36, 22);
            more->setObjectName(QStringLiteral("location-menu"));
            // Each click builds a fresh menu for this row's id and opens it at the button's
            // bottom-left corner.
            connect(more, &QAbstractButton::clicked, this, [this, id, more] {
                QMenu* menu = buildRowMenu(id);
                menu->popup(more->mapToGlobal(more->rect().bottomLeft()));
            });
            row->addEnd(more);
            list->addItem(row);
            // The row of the last moved location gets focus again, so repeated Alt+Up or Alt+Down
            // keeps moving the same row.
            if (id == _focusId) row->setFocus();
        }
        _list = list;
        _listLayout->addWidget(list);
    }
    // This space is added after either the card or the list.
    _listLayout->addSpacing(96);
}

void HomeLocationsV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // On a language change, the app-bar title and the Add button are set again, and rebuild
    // recreates the rows with their translated texts.
    if (e->type() == QEvent::LanguageChange) {
        if (auto* title = qobject_cast<QLabel*>(_scaffold->appBar()->titleWidget()))
            title->setText(tr("Locations"));
        _add->setText(tr("Add location"));
        rebuild();
    }
}
