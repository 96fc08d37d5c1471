/*
 * Runs a bottom sheet in which the user picks the locations a module belongs to. The sheet keeps
 * its own copy of the preferences and a selection list taken from the module's current locations;
 * the checkboxes change only that list, and nothing is stored until Save. Adding a location is the
 * exception: it is stored at once and preselected. show reads the preferences, creates the sheet
 * on a window and waits for the overlay; a busy flag keeps two stores from overlapping, and stored
 * is emitted after each write.
 */
#include "home/HomeLocationAssignment.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "daos/HomeLocationsPrefsDao.h"
#include "dialogs/DialogKit.h"
#include "home/HomeLayout.h"
#include "home/HomeLocationNameDialog.h"
#include "home/HomeLocationRow.h"
#include "home/HomeLocationsEditor.h"
#include "home/HomeLocationsV.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"

HomeLocationAssignment::HomeLocationAssignment(QWidget* host, ModuleVmPtr module, HomeLocationsPrefs prefs)
    : OverlayDialog(host, Placement::bottomSheet), _module(std::move(module)), _prefs(std::move(prefs)) {
    setObjectName(QStringLiteral("HomeLocationAssignment"));
    // The panel is at most 640 wide and 82% of the host's height at construction: an 800 px host
    // gives 656.
    setPanelMaxSize(640, static_cast<int>(host->height() * 0.82));
    // Rows are rebuilt from _prefs, but the selection is kept apart, so ticks survive adding a
    // location.
    _selection = _prefs.locationIdsForModule(_module->mid);
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 0, 20, 16);
    lay->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(
        new Glyph(QStringLiteral("place"), 24, AppTheme::color(AppTheme::scheme().primary), panel()));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(
        homeStartLabel(HomeLocationsV::tr("Assign locations"), panel(), QStringLiteral("dialogTitle")));
    auto* sub =
        homeStartLabel(homeLocationModuleItem(_module, false).label, panel(), QStringLiteral("muted"));
    sub->setObjectName(QStringLiteral("module"));
    names->addWidget(sub);
    header->addLayout(names, 1);
    lay->addLayout(header);
    lay->addWidget(homeDivider(panel()));

    _rows = new QWidget(panel());
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(2);
    lay->addWidget(_rows);

    auto* buttons = new QHBoxLayout;
    _addButton = DialogKit::button(HomeLocationsV::tr("Add location"), DialogKit::ButtonKind::text,
                                   QStringLiteral("add"), panel());
    _addButton->setObjectName(QStringLiteral("assignment-add"));
    _cancel = DialogKit::button(HomeLocationsV::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _save = DialogKit::button(HomeLocationsV::tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    buttons->addWidget(_addButton);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    lay->addSpacing(4);
    lay->addLayout(buttons);
    // The add button and the empty state's create button both lead to addLocation.
    connect(_addButton, &QPushButton::clicked, this, [this] { spawn(addLocation()); });
    connect(_cancel, &QPushButton::clicked, this, &HomeLocationAssignment::dismiss);
    connect(_save, &QPushButton::clicked, this, [this] { spawn(save()); });
    rebuildRows();
}

// Linear search of the current rows; null when the location has no row, including when there are
// no locations.
QCheckBox* HomeLocationAssignment::checkBoxFor(const QString& locationId) const {
    for (const auto& [id, box] : _boxes)
        if (id == locationId) return box;
    return nullptr;
}

void HomeLocationAssignment::rebuildRows() {
    Utils::clearLayout(_rowsLayout);
    _boxes.clear();
    _create = nullptr;
    // With no locations the sheet shows a message and a create button instead of rows.
    if (!_prefs.hasLocations()) {
        auto* none = new QLabel(HomeLocationsV::tr("No locations yet"), _rows);
        none->setObjectName(QStringLiteral("no-locations"));
        none->setAlignment(Qt::AlignCenter);
        none->setProperty("role", QStringLiteral("muted"));
        _rowsLayout->addSpacing(12);
        _rowsLayout->addWidget(none);
        _create = DialogKit::button(HomeLocationsV::tr("Create location"), DialogKit::ButtonKind::filled,
                                    QStringLiteral("add"), _rows);
        _create->setObjectName(QStringLiteral("assignment-create"));
        connect(_create, &QPushButton::clicked, this, [this] { spawn(addLocation()); });
        _rowsLayout->addWidget(_create, 0, Qt::AlignHCenter);
        _rowsLayout->addSpacing(12);
        return;
    }
    const QColor muted = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    for (const HomeLocation& l : _prefs.orderedLocations()) {
        auto* row = new QWidget(_rows);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(12);
        h->addWidget(new Glyph(QStringLiteral("place"), 22, muted, row));
        h->addWidget(homeStartLabel(l.name, row), 1);
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("location-") + l.id);
        box->setAccessibleName(l.name);
        box->setChecked(_selection.contains(l.id));
        const QString id = l.id;
        // Removing before appending keeps each id in the list at most once.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            _selection.removeAll(id);
            if (on) _selection << id;
        });
        h->addWidget(box);
        _boxes.append({l.id, box});
        _rowsLayout->addWidget(row);
    }
}

QCoro::Task<void> HomeLocationAssignment::addLocation() {
    if (_busy) co_return;
    QPointer<HomeLocationAssignment> self(this);
    QCoro::Task<std::optional<QString>> asking = promptHomeLocationName(this);
    const std::optional<QString> name = co_await std::move(asking);
    // The sheet may have been closed while the name dialog was open; then nothing is stored.
    if (!name || !self || isFinished()) co_return;
    _busy = true;
    const int64_t now = Clock::nowMs();
    // Shared so the id chosen inside the editor's callback can be read afterwards; it is computed
    // from the same preferences and timestamp that addLocation receives.
    auto madeId = std::make_shared<QString>();
    // Stored at once, whatever happens to the sheet afterwards.
    QCoro::Task<HomeLocationsPrefs> storing =
        HomeLocationsEditor::apply([name = *name, now, madeId](const HomeLocationsPrefs& p) {
            *madeId = HomeLocationsEditor::newLocationId(p, now);
            return HomeLocationsEditor::addLocation(p, name, now);
        });
    HomeLocationsPrefs next = co_await std::move(storing);
    // The new location stays stored even when the sheet is gone by now.
    if (!self) co_return;
    _busy = false;
    _prefs = std::move(next);
    // The new location is preselected, without adding it twice.
    if (!_selection.contains(*madeId)) _selection << *madeId;
    rebuildRows();
    Q_EMIT stored();
}

QCoro::Task<void> HomeLocationAssignment::save() {
    if (_busy) co_return;
    QPointer<HomeLocationAssignment> self(this);
    _busy = true;
    // Copied so the editor's callback uses no member of the sheet.
    const QString mid = _module->mid;
    const QStringList chosen = _selection;
    QCoro::Task<HomeLocationsPrefs> storing = HomeLocationsEditor::apply(
        [mid, chosen](const HomeLocationsPrefs& p) { return p.setModuleLocationIds(mid, chosen); });
    HomeLocationsPrefs next = co_await std::move(storing);
    if (!self) co_return;
    _busy = false;
    _prefs = std::move(next);
    Q_EMIT stored();
    // The result is set only if the sheet is still open: dismissed during the store, the choice is
    // stored but the result stays unset.
    if (!isFinished()) {
        *_result = true;
        finish();
    }
}

QCoro::Task<void> HomeLocationAssignment::show(QWidget* context, ModuleVmPtr module) {
    // A null module shows nothing.
    if (!module) co_return;
    // The host is the context's window, or the navigation host; the QPointer notes if it goes away
    // during the read.
    QPointer<QWidget> host(context ? context->window() : NavContext::host());
    HomeLocationsPrefs prefs;
    // Without a DAO the sheet starts from default, empty preferences.
    if (auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>()) {
        QCoro::Task<HomeLocationsPrefs> reading = dao->get();
        prefs = co_await std::move(reading);
    }
    if (!host) co_return;
    auto* sheet = new HomeLocationAssignment(host, std::move(module), std::move(prefs));
    // Waits until the sheet finishes; the result is not used here.
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(sheet, sheet->_result);
    co_await std::move(showing);
}
