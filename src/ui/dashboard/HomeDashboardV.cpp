/*
 * Shows the home dashboard: prefs load asynchronously behind a progress placeholder, then one
 * column is built with a header, the home page's top cards and the sections that plan() selects,
 * in the order it gives. New inputs arrive through setArgs, setModules and replaceModules and take
 * the cheapest path that still fits. followModules patches only the widgets of modules whose
 * objects changed. updateInPlace compares a fresh Plan with the built one and swaps widgets in
 * place. Anything else rebuilds. The built Plan, the tile, card and item lists, the room panels
 * and the _shares cache all describe the current content and are dropped together by forgetBuilt.
 * Edits change _prefs at once, queue a rebuild and then adopt whatever the store returns.
 */
#include "dashboard/HomeDashboardV.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dashboard/DashboardAlertsView.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardSheets.h"
#include "dashboard/DashboardTiles.h"
#include "devices/DeviceGrid.h"
#include "devices/WDeviceNotFound.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DialogKit.h"
#include "handlers/Handlers.h"
#include "home/DashboardAlerts.h"
#include "platform/Clock.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// The single reachability rule given to every resolution and to the alerts view, so tiles, menus
// and alerts agree on what is unreachable.
const DashboardReach kReach = [](const ModuleVM& m) { return Dashboard::isReachable(m); };

// Null entries are dropped and the rest are wrapped in QPointer, so a widget its owner deletes
// later reads as null here. For example {a, nullptr, b} gives two entries.
QList<QPointer<QWidget>> guarded(const QList<QWidget*>& widgets) {
    QList<QPointer<QWidget>> out;
    for (QWidget* w : widgets)
        if (w) out << QPointer<QWidget>(w);
    return out;
}

// The style of the trailing buttons ("Add", "Room") in the section titles that only the wide
// layout shows.
QPushButton* trailingButton(const QString& label, QWidget* parent) {
    return DialogKit::button(label, DialogKit::ButtonKind::text, QStringLiteral("add"), parent);
}

// Puts `fresh` in the place of `old` in the layout of their parent.
bool swapInLayout(QWidget* old, QWidget* fresh) {
    // Without a parent that has a layout there is nothing to swap in, so the result is false.
    QWidget* box = old->parentWidget();
    QLayout* lay = box ? box->layout() : nullptr;
    if (!lay) return false;
    // The dashboard's own grid keeps its cells itself and swaps through swapWidget, which returns
    // false when `old` is not one of its cells.
    if (auto* grid = dynamic_cast<DashboardGridLayout*>(lay)) return grid->swapWidget(old, fresh);
    // replaceWidget hands back the item that held `old`, and the caller must delete it. A null
    // item means `old` was not in the layout, which gives false.
    QLayoutItem* item = lay->replaceWidget(old, fresh, Qt::FindDirectChildrenOnly);
    delete item;
    return item != nullptr;
}

// A lazy grid of the dashboard follows the page's scroll area from the start, so that it makes
// nothing before it is shown and laid out, and then only the rows near the view.
DeviceGrid* pageGrid(QWidget* dashboard, QWidget* parent) {
    // The search climbs from the dashboard, not from `parent`, and stops at the nearest scroll
    // area. With no scroll area above it, the grid follows none.
    auto* grid = new DeviceGrid(parent);
    for (QWidget* up = dashboard->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            grid->followScrollArea(area);
            break;
        }
    return grid;
}

// The same items: the same references in the same order (compared field by field, without making
// their keys).
bool sameRefs(const QList<DashboardResolvedItem>& a, const QList<DashboardResolvedItem>& b) {
    // The four-iterator std::equal returns false for lists of different lengths before it compares
    // any element.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const DashboardResolvedItem& x, const DashboardResolvedItem& y) {
                          return x.ref.type == y.ref.type && x.ref.mid == y.ref.mid && x.ref.id == y.ref.id &&
                                 x.ref.id2 == y.ref.id2;
                      });
}

// Compares module pointers, not ids: a new object for the same module counts as a difference, and
// that is what tells which tiles need setItem.
bool sameModuleObjects(const QList<DashboardResolvedItem>& a, const QList<DashboardResolvedItem>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const DashboardResolvedItem& x, const DashboardResolvedItem& y) { return x.module == y.module; });
}

// Compares by mid, so fresh objects of the same modules in the same order match. Every entry is
// dereferenced, so neither list may hold a null pointer.
bool sameMids(const ModuleVmList& a, const ModuleVmList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ModuleVmPtr& x, const ModuleVmPtr& y) { return x->mid == y->mid; });
}

// The modules of the purpose section `key` (security, water or watering).
const ModuleVmList& purposeList(const DashboardPurposeModules& purposes, const QString& key) {
    // Any key other than "security" or "water" falls through to the watering list.
    if (key == QStringLiteral("security")) return purposes.security;
    if (key == QStringLiteral("water")) return purposes.water;
    return purposes.watering;
}

// The widgets in `next` that take another's place were not placed before at another position.
bool onlyNewcomersMove(const QList<QPointer<QWidget>>& before, const QList<QPointer<QWidget>>& next) {
    // Indexes `before` at every position of `next`, so `before` must be at least as long;
    // updateInPlace checks that both have the same size first. For example, [A,B] to [A,C] passes,
    // but [A,B] to [B,A] fails because B was already placed.
    for (qsizetype i = 0; i < next.size(); ++i)
        if (next[i] != before[i] && before.contains(next[i])) return false;
    return true;
}

}  // namespace

// While a load is pending, every rebuild shows only the progress placeholder.
HomeDashboardV::HomeDashboardV(HomeDashboardArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeDashboardV"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    setArgs(std::move(args));
    // load() runs detached. When it ends it stores the prefs, clears _loading and builds the real
    // dashboard.
    spawn(load());
    // The tiles and cards show texts made from the modules and rooms: a new language builds them
    // again (a build still to come makes them in it anyway).
    onLanguageChange(this, [this] {
        // A queued rebuild or the pending load will build in the new language anyway, so building
        // now would be wasted work.
        if (!_loading && !_rebuildQueued) rebuild();
    });
}

HomeDashboardV::~HomeDashboardV() = default;

void HomeDashboardV::setArgs(HomeDashboardArgs args) {
    // The old home widget lists are copied before the args are replaced, so updateInPlace can
    // match old and new by position and swap them.
    const QList<QPointer<QWidget>> oldTop = _topCards;
    const QList<QPointer<QWidget>> oldSections = _moduleSections;
    _args = std::move(args);
    _topCards = guarded(_args.topCards);
    _moduleSections = guarded(_args.moduleSections);
    // When the update in place fails, the old home widgets (including ones the new args drop) are
    // hidden and reparented to this widget. Otherwise the deleteLater of the old content would
    // destroy widgets the home page owns.
    if (updateInPlace(oldTop, oldSections)) return;
    // Also those the new inputs leave out.
    takeBack(oldTop);
    takeBack(oldSections);
    rebuild();
}

void HomeDashboardV::setModules(ModuleVmList modules) {
    // The whole list is replaced, and showNewModules then picks between a patch, an update in
    // place and a rebuild.
    _args.modules = std::move(modules);
    showNewModules();
}

void HomeDashboardV::replaceModules(const std::vector<std::pair<size_t, ModuleVmPtr>>& replaced) {
    // Positions beyond the current list are skipped. With 3 modules, a pair (5, m) changes
    // nothing.
    for (const auto& [at, module] : replaced)
        if (at < _args.modules.size()) _args.modules[at] = module;
    showNewModules();
}

void HomeDashboardV::showNewModules() {
    // A build still to come reads the new objects.
    if (_loading || _rebuildQueued) return;
    // Tries the narrowest update first. updateInPlace gets the current home widgets as both old
    // and new lists, so no home widget is swapped, and only when both attempts fail does the
    // content get built again.
    if (!followModules() && !updateInPlace(_topCards, _moduleSections)) rebuild();
}

// The part of a module that decides the dashboard's shape: the width class, the three purpose
// flags and its control refs (empty without the home-control purpose). Two shares that differ mean
// the new object cannot be followed in place.
HomeDashboardV::ModuleShare HomeDashboardV::shareOf(const ModuleVmPtr& module, bool wide) {
    // As purposeModules and controlRefs read a list of this one module, each purpose read once.
    return {wide, module->hasDashboardSecurityPurpose(), module->hasDashboardWaterPurpose(),
            module->hasDashboardWateringPurpose(),
            module->hasDashboardHomeControlPurpose() ? Dashboard::controlRefsOf(*module, wide)
                                                     : QList<DashboardItemRef>()};
}

// Returns true when nothing changed or every change was patched into existing widgets; false sends
// the caller to updateInPlace or a rebuild.
bool HomeDashboardV::followModules() {
    // Only the modules whose object changed are read, and only the widgets that show them are
    // touched; a change that would change the dashboard's shape is left to a full update.
    const ModuleVmList& modules = _args.modules;
    // A missing build, a change of width class or column mode, or another module count all change
    // the layout, so none of them can be patched.
    if (!_built || !_content || _built->wide != isWide() || _built->twoColumns != _args.twoColumns ||
        _built->modules.size() != modules.size())
        return false;
    QHash<QString, std::pair<ModuleVmPtr, ModuleVmPtr>> changed;  // by id: the object shown, the new one
    QHash<QString, std::pair<ModuleVmPtr, ModuleShare>> shares;   // by id: the new one and its share
    std::vector<size_t> places;
    for (size_t i = 0; i < modules.size(); ++i) {
        const ModuleVmPtr& was = _built->modules[i];
        // The same pointer means the same object: nothing to follow at this position.
        if (was == modules[i]) continue;
        // A null entry or another mid at the same position is a reordered or replaced module,
        // which is a change of shape.
        if (!was || !modules[i] || was->mid != modules[i]->mid) return false;
        // The share of the object shown was read when it came, unless it came with a build.
        const auto known = _shares.constFind(was->mid);
        const ModuleShare now = shareOf(modules[i], _built->wide);
        const bool kept =
            known != _shares.constEnd() && known->first == was && known->second.wide == now.wide;
        if ((kept ? known->second : shareOf(was, _built->wide)) != now) return false;
        changed.insert(modules[i]->mid, {was, modules[i]});
        shares.insert(modules[i]->mid, {modules[i], now});
        places.push_back(i);
    }
    // Every position holds the same object as before: the dashboard already shows these modules.
    if (changed.isEmpty()) return true;
    _shares.insert(shares);

    // The items that show a changed module, resolved again before any widget changes.
    struct Renewal {
        QList<DashboardResolvedItem>* items;
        qsizetype index;
        DashboardResolvedItem item;
    };
    std::vector<Renewal> renewals;
    auto renew = [&](QList<DashboardResolvedItem>& items) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto it = changed.constFind(items[i].ref.mid);
            if (it == changed.constEnd()) continue;
            // The ref is resolved against a list holding only the new object; nullopt means the
            // module no longer offers the item.
            std::optional<DashboardResolvedItem> now =
                Dashboard::resolveRef(items[i].ref, ModuleVmList{it->second}, kReach);
            if (!now) return false;  // the item is gone: the shape changed
            renewals.push_back({&items, i, std::move(*now)});
        }
        return true;
    };
    if (!renew(_built->favorites) || !renew(_built->controls)) return false;
    // Room items map to tiles by index through the panels, so one panel per built room is
    // required.
    if (_roomPanels.size() != _built->rooms.size()) return false;
    for (qsizetype r = 0; r < _built->rooms.size(); ++r) {
        const size_t before = renewals.size();
        if (!renew(_built->rooms[r])) return false;
        // A room with renewed items needs a live panel with exactly one tile per item; otherwise
        // an index would point at the wrong tile.
        if (renewals.size() != before &&
            (!_roomPanels[r] || _roomPanels[r]->tiles().size() != _built->rooms[r].size()))
            return false;
    }

    for (Renewal& r : renewals) {
        QList<QPointer<DashboardItemTile>>* tiles = nullptr;
        // Favourite and control updates also go into the item lists that lazy tiles are made from,
        // so a tile made later shows the new values.
        if (r.items == &_built->favorites) {
            _favoriteItems[r.index] = r.item;
            tiles = &_favoriteTiles;
        } else if (r.items == &_built->controls) {
            _controlItems[r.index] = r.item;
            tiles = &_controlTiles;
        }
        DashboardItemTile* tile = nullptr;
        if (tiles)
            tile = tiles->value(r.index);
        else
            for (qsizetype room = 0; room < _built->rooms.size() && !tile; ++room)
                if (r.items == &_built->rooms[room]) tile = _roomPanels[room]->tiles().value(r.index);
        // A tile not made yet is skipped; the built item list below still gets the renewed item.
        if (tile) tile->setItem(r.item);
        (*r.items)[r.index] = std::move(r.item);
    }
    // The purpose lists hold the objects shown: each changed one is found by its pointer.
    for (const auto& [was, now] : std::as_const(changed))
        for (ModuleVmList* list : {&_built->purposes.security, &_built->purposes.water,
                                   &_built->purposes.watering, &_built->purposes.controls})
            if (const auto it = std::find(list->begin(), list->end(), was); it != list->end()) *it = now;
    // For each card section, the shown list gets the new object; an existing card either takes it
    // in place through setModule or is replaced by a new card.
    for (auto& [key, cards] : _cards) {
        ModuleVmList& shown = _cardModules[key];
        const CardMaker make = cardMaker(key);
        bool replaced = false;
        for (const auto& [was, now] : std::as_const(changed)) {
            const auto it = std::find(shown.begin(), shown.end(), was);
            if (it == shown.end()) continue;
            *it = now;
            QPointer<QWidget>& card = cards[it - shown.begin()];
            if (!card) continue;  // made later from the newest list
            // A card shows the module's new object in its widgets unless that needs other ones.
            if (auto* purpose = qobject_cast<DashboardPurposeCard*>(card.data());
                purpose && purpose->setModule(now))
                continue;
            QWidget* old = card;
            card = make(now, _cardGrids[key]);
            old->hide();
            old->deleteLater();  // a click inside it may still be on the stack
            replaced = true;
        }
        // The grid is handed its items again so its lookup returns the new cards instead of the
        // deleted ones.
        if (replaced) placeCards(key);
    }
    // The built modules are updated only after every check has passed, so an earlier false leaves
    // them describing the widgets still shown.
    for (size_t i : places) _built->modules[i] = modules[i];
    // The alerts view reads the modules itself and only needs to know which positions changed.
    if (_alertsView) _alertsView->refreshAt(places);
    return true;
}

// The widget may be destroyed while the prefs are read, hence the guard after the await.
QCoro::Task<void> HomeDashboardV::load() {
    QPointer<HomeDashboardV> self(this);
    QCoro::Task<DashboardPrefs> reading = DashboardEdits::load();
    DashboardPrefs stored = co_await std::move(reading);
    if (!self) co_return;
    _prefs = std::move(stored);
    _loading = false;
    rebuild();
    Q_EMIT loaded();
}

// The window's width, not this widget's, chooses between the wide and narrow layouts.
bool HomeDashboardV::isWide() const { return window()->width() >= kWideFrom; }

void HomeDashboardV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only crossing the kWideFrom threshold in either direction queues a rebuild; resizing within
    // one width class costs nothing.
    if (!_loading && isWide() != _builtWide) scheduleRebuild();
}

void HomeDashboardV::scheduleRebuild() {
    // Calls made before the queued call runs collapse into one rebuild.
    if (_rebuildQueued) return;
    _rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // rebuild() clears the flag, so a direct rebuild made in between turns this queued
            // call into a no-op.
            if (_rebuildQueued) rebuild();
        },
        Qt::QueuedConnection);
}

void HomeDashboardV::takeBack(const QList<QPointer<QWidget>>& widgets) {
    // Entries the home page has already deleted are null and skipped; the rest are hidden and
    // moved under this widget, out of the content about to go.
    for (const QPointer<QWidget>& w : widgets)
        if (w) {
            w->hide();
            w->setParent(this);
        }
}

void HomeDashboardV::takeBackHomeWidgets() {
    takeBack(_topCards);
    takeBack(_moduleSections);
    takeBack(_lazySections);
    // The lazily made module sections are forgotten as well, so the next lazy list asks the home
    // page for them again.
    _lazySections.clear();
}

void HomeDashboardV::rebuild() {
    _rebuildQueued = false;
    // The home page's widgets are taken back before the old content goes, so it never deletes them.
    takeBackHomeWidgets();
    // The old content leaves the layout at once and is deleted only later, while the new content
    // takes its place in the same call.
    if (_content) {
        _layout->removeWidget(_content);
        _content->hide();
        _content->deleteLater();  // a click inside it may still be on the stack
    }
    // Every pointer into the old content is dropped before the new build records its own widgets.
    forgetBuilt();
    _content = buildContent();
    _layout->addWidget(_content);
}

QWidget* HomeDashboardV::buildContent() {
    // While the prefs load, only a centred progress indicator is shown.
    if (_loading) {
        auto* box = new QWidget(this);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 32, 0, 32);
        auto* progress = new CircularProgress(32, std::nullopt, box);
        progress->setObjectName(QStringLiteral("dashboard-loading"));
        lay->addWidget(progress, 0, Qt::AlignHCenter | Qt::AlignTop);
        return box;
    }
    // With no module and no top card, the page shows the no-device view; top cards alone are
    // enough to build the dashboard.
    if (_args.modules.empty() && _topCards.isEmpty()) {
        auto* box = new QWidget(this);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 16, 0, 0);
        auto* none = new WDeviceNotFound(box);
        none->setObjectName(QStringLiteral("dashboard-no-device"));
        lay->addWidget(none);
        lay->addStretch(1);
        return box;
    }
    return buildDashboard();
}

void HomeDashboardV::forgetBuilt() {
    // Clears all state describing the current content. _prefs and _classicOpen are kept, so the
    // classic list stays open or closed across rebuilds.
    _shares.clear();
    _sections.clear();
    _shown.clear();
    _header = nullptr;
    _classicToggle = nullptr;
    _built.reset();
    _topBox = nullptr;
    _sectionsBox = nullptr;
    _alertsView = nullptr;
    _favoriteTiles.clear();
    _controlTiles.clear();
    _favoriteItems.clear();
    _controlItems.clear();
    _roomPanels.clear();
    _cards.clear();
    _cardGrids.clear();
    _cardModules.clear();
    _lazyList = nullptr;
}

// The widget-free description of what a build shows, used both to build and to decide whether an
// update can happen in place.
HomeDashboardV::Plan HomeDashboardV::plan(bool wide) const {
    Plan p;
    p.wide = wide;
    p.twoColumns = _args.twoColumns;
    p.columnWidth = _args.columnWidth;
    p.modules = _args.modules;
    const ModuleVmList& modules = _args.modules;
    // Only sections that both have content and are not hidden by the prefs are shown.
    p.shown = Dashboard::visibleSections(_prefs, Dashboard::filledSections(modules, _prefs, wide));
    // Only what the shown sections need is resolved.
    if (p.shown.contains(QStringLiteral("favorites")))
        p.favorites = Dashboard::resolveAll(_prefs.favorites, modules, kReach);
    if (p.shown.contains(QStringLiteral("rooms")))
        for (const DashboardRoom& room : _prefs.rooms)
            p.rooms << Dashboard::resolveAll(room.items, modules, kReach);
    // The purpose lists are always collected, since sameShape and followModules compare them
    // whichever sections are shown.
    p.purposes = Dashboard::purposeModules(modules);
    if (p.shown.contains(QStringLiteral("controls")))
        p.controls = Dashboard::resolveAll(Dashboard::controlRefs(modules, wide), modules, kReach);
    return p;
}

bool HomeDashboardV::sameShape(const Plan& a, const Plan& b) {
    // Another column width only moves the home page's widgets: an update in place follows it.
    if (a.wide != b.wide || a.twoColumns != b.twoColumns) return false;
    // Modules and items are compared by id and reference, so new objects for the same modules keep
    // the same shape.
    if (a.shown != b.shown || !sameMids(a.modules, b.modules)) return false;
    if (!sameRefs(a.favorites, b.favorites) || !sameRefs(a.controls, b.controls)) return false;
    // The rooms must match in number and, one by one, in their references.
    if (!std::equal(a.rooms.begin(), a.rooms.end(), b.rooms.begin(), b.rooms.end(), sameRefs)) return false;
    return sameMids(a.purposes.security, b.purposes.security) &&
           sameMids(a.purposes.water, b.purposes.water) && sameMids(a.purposes.watering, b.purposes.watering);
}

// Returns true when the existing content now shows the new inputs; false means the caller must
// build everything again.
bool HomeDashboardV::updateInPlace(const QList<QPointer<QWidget>>& oldTop,
                                   const QList<QPointer<QWidget>>& oldSections) {
    // Nothing to update while loading, with a rebuild already queued, or before a build.
    if (_loading || _rebuildQueued || !_built || !_content) return false;
    // A home widget added or removed changes the layout, so the counts must stay the same.
    if (oldTop.size() != _topCards.size() || oldSections.size() != _moduleSections.size()) return false;
    // Top cards with no box mean the built content had nowhere to put them.
    if (!_topCards.isEmpty() && !_topBox) return false;
    // A home widget deleted meanwhile has left its place in the layout.
    for (const QList<QPointer<QWidget>>* list : {&oldTop, &oldSections})
        for (const QPointer<QWidget>& w : *list)
            if (!w) return false;
    // A widget that only moves to another position would have to leave its old cell first, so only
    // new widgets may take a place.
    if (!onlyNewcomersMove(oldTop, _topCards) || !onlyNewcomersMove(oldSections, _moduleSections))
        return false;
    Plan next = plan(isWide());
    // Width class, column mode, shown sections, module ids and every item reference must all match
    // the built plan.
    if (!sameShape(*_built, next)) return false;
    auto alive = [](const auto& widgets, qsizetype n) {
        return widgets.size() == n &&
               std::all_of(widgets.begin(), widgets.end(), [](const auto& w) { return !w.isNull(); });
    };
    // A tile not made yet (out of view) is made later from the newest items.
    if (_favoriteTiles.size() != next.favorites.size() || _controlTiles.size() != next.controls.size() ||
        !alive(_roomPanels, next.rooms.size()))
        return false;
    // A purpose card not made yet (out of view) is made later from the newest list.
    for (const auto& [key, cards] : _cards)
        if (cards.size() != static_cast<qsizetype>(purposeList(next.purposes, key).size()) ||
            !_cardGrids[key])
            return false;

    // From here on a failed swap leaves a part changed: the caller builds everything again.
    const Plan before = std::move(*_built);
    _built.reset();
    // The home widgets that changed take the places of the old ones; widgets not placed stay hidden.
    for (const auto& [olds, news] :
         {std::pair{&oldTop, &_topCards}, std::pair{&oldSections, &_moduleSections}})
        for (qsizetype i = 0; i < olds->size(); ++i) {
            QWidget* old = (*olds)[i];
            QWidget* fresh = (*news)[i];
            if (old == fresh) continue;
            // An old widget parented to this dashboard was never placed in the content, so its
            // successor is parked hidden the same way.
            if (old->parentWidget() == this) {
                fresh->hide();
                fresh->setParent(this);
            } else {
                // The new widget takes the old one's cell and is shown, since takeBack left it
                // hidden.
                if (!swapInLayout(old, fresh)) return false;
                fresh->show();
            }
            takeBack({old});
        }
    // A replacement that cannot be placed is deleted at once, because nothing else owns it.
    auto replace = [](QWidget* old, QWidget* fresh) {
        if (!swapInLayout(old, fresh)) {
            delete fresh;
            return false;
        }
        old->hide();
        old->deleteLater();  // a click inside it may still be on the stack
        return true;
    };
    auto updateTiles = [&](const QList<DashboardResolvedItem>& was, const QList<DashboardResolvedItem>& now,
                           QList<QPointer<DashboardItemTile>>& tiles) {
        // A tile whose module has a new object shows the new values in place.
        for (qsizetype i = 0; i < now.size(); ++i)
            if (tiles[i] && was[i].module != now[i].module) tiles[i]->setItem(now[i]);
    };
    updateTiles(before.favorites, next.favorites, _favoriteTiles);
    updateTiles(before.controls, next.controls, _controlTiles);
    // The lazy grids make future tiles from these lists, so they must hold the newest items.
    _favoriteItems = next.favorites;
    _controlItems = next.controls;
    for (qsizetype r = 0; r < next.rooms.size(); ++r) {
        if (sameModuleObjects(before.rooms[r], next.rooms[r])) continue;
        // The room's tiles show their modules' new objects in place.
        const QList<DashboardItemTile*> roomTiles = _roomPanels[r]->tiles();
        // Same tile count: each tile whose module object changed gets the new item in place.
        if (roomTiles.size() == next.rooms[r].size()) {
            for (qsizetype i = 0; i < roomTiles.size(); ++i)
                if (before.rooms[r][i].module != next.rooms[r][i].module)
                    roomTiles[i]->setItem(next.rooms[r][i]);
            continue;
        }
        // Otherwise the room gets a new panel in the old panel's parent, swapped into its place.
        DashboardRoomPanel* fresh =
            makeRoomPanel(_prefs.rooms.value(r), next.rooms[r], _roomPanels[r]->parentWidget());
        if (!replace(_roomPanels[r], fresh)) return false;
        _roomPanels[r] = fresh;
    }
    for (auto& [key, cards] : _cards) {
        const ModuleVmList& was = purposeList(before.purposes, key);
        const ModuleVmList& now = purposeList(next.purposes, key);
        _cardModules[key] = now;
        const CardMaker make = cardMaker(key);
        bool replaced = false;
        for (size_t i = 0; i < now.size(); ++i) {
            // Cards are matched to modules by index, which is safe because the sizes and the
            // module ids were checked above.
            QPointer<QWidget>& card = cards[static_cast<qsizetype>(i)];
            if (was[i] == now[i] || !card) continue;
            // A card shows the module's new object in its widgets unless that needs other ones.
            if (auto* shown = qobject_cast<DashboardPurposeCard*>(card.data());
                shown && shown->setModule(now[i]))
                continue;
            QWidget* old = card;
            card = make(now[i], _cardGrids[key]);
            old->hide();
            old->deleteLater();  // a click inside it may still be on the stack
            replaced = true;
        }
        if (replaced) placeCards(key);
    }
    // Only grid layouts take the new cell width; the single-column box of the narrow form has no
    // cells.
    if (next.columnWidth != before.columnWidth)
        for (QWidget* box : {_topBox.data(), _sectionsBox.data()})
            if (auto* grid = box ? dynamic_cast<DashboardGridLayout*>(box->layout()) : nullptr)
                grid->setCellWidth(next.columnWidth);
    if (_alertsView) _alertsView->refresh();
    // The new plan becomes the built one only after every step has succeeded.
    _built = std::move(next);
    return true;
}

QWidget* HomeDashboardV::buildDashboard() {
    // The width class used here is kept so resizeEvent can tell when the window crosses the
    // threshold.
    const bool wide = isWide();
    _builtWide = wide;
    auto* column = new QWidget(this);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(20);
    QPointer<HomeDashboardV> self(this);
    // The header's actions hold a QPointer because the sheets they open outlive a click and the
    // dashboard may be gone by then.
    _header = new DashboardHeader(
        wide,
        [self] {
            if (self) spawn(self->showAddItemSheet());
        },
        [self] {
            if (self) spawn(self->showSectionsSheet());
        },
        column);
    col->addWidget(_header);
    if (!_topCards.isEmpty()) {
        _topBox = wrapOrColumn(_topCards, column);
        col->addWidget(_topBox);
    }
    // Only the sections that are shown are built.
    Plan p = plan(wide);
    _shown = p.shown;
    std::map<QString, QWidget*> built = buildSections(p, column);
    for (const QString& key : _shown) {
        // at() requires that buildSections has made a widget for every shown key.
        QWidget* w = built.at(key);
        col->addWidget(w);
        // Only DashboardSection widgets are recorded, so section() finds titled sections but not
        // other section widgets.
        if (auto* s = qobject_cast<DashboardSection*>(w)) _sections[key] = s;
    }
    // The stretch keeps the sections at the top when they are shorter than the page.
    col->addStretch(1);
    _built = std::move(p);
    return column;
}

QWidget* HomeDashboardV::wrapOrColumn(const QList<QPointer<QWidget>>& items, QWidget* parent) {
    auto* box = new QWidget(parent);
    QLayout* lay = nullptr;
    // Two columns use the fixed grid with the home page's column width and a gap of 12; otherwise
    // the widgets form one column 12 apart.
    if (_args.twoColumns) {
        lay = DashboardGridLayout::fixed(box, _args.columnWidth, 12);
    } else {
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        lay = v;
    }
    for (const QPointer<QWidget>& w : items) {
        if (!w) continue;
        lay->addWidget(w);
        // The widgets were hidden when taken back, so each is shown once it is placed.
        w->show();
    }
    return box;
}

QWidget* HomeDashboardV::lazyModuleList(QWidget* parent) {
    _lazyList = pageGrid(this, parent);
    // The list is filled only when the classic list is open; until then the home page is never
    // asked for its sections.
    if (_classicOpen) fillLazyModuleList();
    return _lazyList;
}

void HomeDashboardV::fillLazyModuleList() {
    // A list that already holds one entry per module is left as it is. With 5 modules and a count
    // of 5, nothing happens.
    if (!_lazyList || _lazyList->count() == static_cast<int>(_args.modules.size())) return;
    // The sections are the home page's: asked for as their rows come into view, found again by the
    // module's place while the list keeps its shape.
    const bool two = _args.twoColumns;
    _lazyList->setItems(
        static_cast<int>(_args.modules.size()),
        [this](int i) -> QWidget* {
            // A cached section is returned only while it is still the list's child; otherwise null
            // makes the grid ask for it again.
            QWidget* section = _lazySections.value(i);
            return section && section->parentWidget() == _lazyList ? section : nullptr;
        },
        [this](int i) -> QWidget* {
            // The home page builds the section of the module at this position, and it is kept by
            // index for later lookups.
            QWidget* section = _args.moduleSection(_args.modules[static_cast<size_t>(i)]);
            if (_lazySections.size() <= i) _lazySections.resize(i + 1);
            _lazySections[i] = section;
            return section;
        },
        two ? 2 : 1, 12, QMargins());
}

DashboardItemTile* HomeDashboardV::makeTile(const DashboardResolvedItem& item, QWidget* parent) {
    QPointer<HomeDashboardV> self(this);
    const DashboardItemRef ref = item.ref;
    // Taps go to the static runTap; a long press opens the item menu from the ref, which is
    // resolved again against the current modules.
    return new DashboardItemTile(
        item, &HomeDashboardV::runTap,
        [self, ref] {
            if (self) spawn(self->showItemMenu(ref));
        },
        parent);
}

QWidget* HomeDashboardV::tileGrid(const QList<DashboardResolvedItem>& items, double minTile,
                                  QList<QPointer<DashboardItemTile>>& made, QWidget* parent) {
    // One lazy grid: a tile is made only when its row comes near the visible part of the page, from
    // the newest items (kept beside the tiles and brought up to date in place).
    QList<DashboardResolvedItem>& source = &made == &_favoriteTiles ? _favoriteItems : _controlItems;
    source = items;
    // One null slot per item: a null lookup tells the grid that the tile still has to be made.
    made = QList<QPointer<DashboardItemTile>>(items.size());
    auto* grid = pageGrid(this, parent);
    grid->setObjectName(QStringLiteral("dashboard-tiles"));
    // Columns follow the grid's width, with tiles at least minTile wide.
    grid->setColumnRule([minTile](int width) { return Dashboard::gridColumns(width, minTile); });
    grid->setItems(
        static_cast<int>(items.size()), [&made](int i) -> QWidget* { return made.value(i); },
        [this, &made, &source, grid](int i) -> QWidget* {
            DashboardItemTile* tile = makeTile(source[i], grid);
            made[i] = tile;
            return tile;
        },
        1, 8, QMargins());
    return grid;
}

DashboardRoomPanel* HomeDashboardV::makeRoomPanel(const DashboardRoom& room,
                                                  const QList<DashboardResolvedItem>& items,
                                                  QWidget* parent) {
    QPointer<HomeDashboardV> self(this);
    const QString roomId = room.id;
    // The room is captured by value, so renaming starts from the name it had when the panel was
    // built; the long press passes the room id so the menu can offer removal from this room.
    return new DashboardRoomPanel(
        room, items, &HomeDashboardV::runTap,
        [self, room] {
            if (self) spawn(self->renameRoom(room));
        },
        [self, room] {
            if (self) spawn(self->deleteRoom(room));
        },
        [self, roomId](const DashboardResolvedItem& item) {
            if (self) spawn(self->showItemMenu(item.ref, roomId));
        },
        parent);
}

HomeDashboardV::CardMaker HomeDashboardV::cardMaker(const QString& key) {
    QPointer<HomeDashboardV> self(this);
    // Both actions go through QPointer guards because the cards may call them after the dashboard
    // is gone.
    DashboardRefAction toggle = [self](const DashboardItemRef& ref) {
        if (self) spawn(self->toggleFavorite(ref));
    };
    DashboardRefAction menu = [self](const DashboardItemRef& ref) {
        if (self) spawn(self->showItemMenu(ref));
    };
    if (key == QStringLiteral("security"))
        return [toggle](ModuleVmPtr m, QWidget* p) -> QWidget* {
            const DashboardItemRef ref{QStringLiteral("security"), m->mid, std::nullopt, std::nullopt};
            return new DashboardSecurityCard(
                m, [toggle, ref] { toggle(ref); }, p);
        };
    if (key == QStringLiteral("water"))
        return [toggle, menu](ModuleVmPtr m, QWidget* p) -> QWidget* {
            return new DashboardWaterCard(m, toggle, menu, p);
        };
    // Any key other than security and water makes watering cards.
    return [toggle, menu](ModuleVmPtr m, QWidget* p) -> QWidget* {
        return new DashboardWateringCard(m, toggle, menu, p);
    };
}

QWidget* HomeDashboardV::cardGrid(const QString& key, const ModuleVmList& modules, double minTile,
                                  QWidget* parent) {
    // One lazy grid: a card is made only when its row comes near the visible part of the page.
    auto* grid = pageGrid(this, parent);
    grid->setObjectName(QStringLiteral("dashboard-cards-") + key);
    grid->setColumnRule([minTile](int width) { return Dashboard::gridColumns(width, minTile); });
    _cardModules[key] = modules;
    _cards[key] = QList<QPointer<QWidget>>(static_cast<qsizetype>(modules.size()));
    _cardGrids[key] = grid;
    placeCards(key);
    return grid;
}

// Hands the grid its items again; called after cards are swapped so the lookup returns the new
// ones.
void HomeDashboardV::placeCards(const QString& key) {
    DeviceGrid* grid = _cardGrids[key];
    if (!grid) return;
    const CardMaker make = cardMaker(key);
    grid->setItems(
        static_cast<int>(_cardModules[key].size()),
        [this, key](int i) -> QWidget* { return _cards[key].value(i); },
        [this, key, make, grid](int i) -> QWidget* {
            QWidget* card = make(_cardModules[key][static_cast<size_t>(i)], grid);
            _cards[key][i] = card;
            return card;
        },
        1, 8, QMargins());
}

// Returns one widget per built key; buildDashboard puts them in the order of the shown list.
std::map<QString, QWidget*> HomeDashboardV::buildSections(const Plan& plan, QWidget* parent) {
    std::map<QString, QWidget*> out;
    const bool wide = plan.wide;
    const QSet<QString> wanted(plan.shown.begin(), plan.shown.end());
    QPointer<HomeDashboardV> self(this);
    // A section is made first and its content is built as its child.
    auto open = [&](const QString& key, const QString& glyph, QWidget* action = nullptr) {
        // Each section starts without content so its content can be built as its child.
        auto* s = new DashboardSection(key, glyph, Dashboard::sectionLabel(key), nullptr, action, parent);
        out[key] = s;
        return s;
    };

    // Important alerts: the list draws its own titled section and shows nothing without an alert.
    // It collects from the current inputs, so that an update in place only asks it to refresh.
    if (wanted.contains(QStringLiteral("alerts"))) {
        // The view reads _args.modules each time it collects, so replaced module objects reach it
        // without a rebuild.
        _alertsView = new DashboardAlertsView([this]() -> const ModuleVmList& { return _args.modules; },
                                              kReach, parent);
        out[QStringLiteral("alerts")] = _alertsView;
    }

    // Favourites.
    if (wanted.contains(QStringLiteral("favorites"))) {
        QPushButton* add = nullptr;
        // Only the wide layout puts "Add" in the section title; the narrow header's menu carries
        // "Add item" instead.
        if (wide) {
            add = trailingButton(tr("Add"), parent);
            add->setObjectName(QStringLiteral("favorites-add"));
            connect(add, &QPushButton::clicked, this, [self] {
                if (self) spawn(self->showAddItemSheet());
            });
        }
        DashboardSection* s = open(QStringLiteral("favorites"), QStringLiteral("star_border"), add);
        // An empty favourites section shows a hint that opens the add sheet; otherwise tiles at
        // least 240 wide (168 on a narrow window).
        if (plan.favorites.isEmpty())
            s->setContent(new DashboardHintCard(
                QStringLiteral("star_border"), tr("No favorites yet"),
                tr("Add outputs, sensors, scenes, schedules, or security controls."),
                [self] {
                    if (self) spawn(self->showAddItemSheet());
                },
                s));
        else
            s->setContent(tileGrid(plan.favorites, wide ? 240 : 168, _favoriteTiles, s));
    }

    // Rooms.
    if (wanted.contains(QStringLiteral("rooms"))) {
        QPushButton* add = nullptr;
        if (wide) {
            add = trailingButton(tr("Room"), parent);
            add->setObjectName(QStringLiteral("rooms-add"));
            connect(add, &QPushButton::clicked, this, [self] {
                if (self) spawn(self->addRoom());
            });
        }
        DashboardSection* s = open(QStringLiteral("rooms"), QStringLiteral("meeting_room"), add);
        auto* content = new QWidget(s);
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(14);
        for (qsizetype r = 0; r < _prefs.rooms.size(); ++r) {
            // value() gives an empty item list for a room the plan has no entry for.
            DashboardRoomPanel* panel = makeRoomPanel(_prefs.rooms[r], plan.rooms.value(r), content);
            _roomPanels << panel;
            col->addWidget(panel);
        }
        s->setContent(content);
    }

    // The purpose sections.
    if (wanted.contains(QStringLiteral("security"))) {
        DashboardSection* s = open(QStringLiteral("security"), QStringLiteral("shield"));
        // Cards at least 360 wide (300 narrow); water uses 320 and 260 below.
        s->setContent(cardGrid(QStringLiteral("security"), plan.purposes.security, wide ? 360 : 300, s));
    }
    if (wanted.contains(QStringLiteral("water"))) {
        DashboardSection* s = open(QStringLiteral("water"), QStringLiteral("water_drop"));
        s->setContent(cardGrid(QStringLiteral("water"), plan.purposes.water, wide ? 320 : 260, s));
    }
    if (wanted.contains(QStringLiteral("watering"))) {
        DashboardSection* s = open(QStringLiteral("watering"), QStringLiteral("grass"));
        s->setContent(cardGrid(QStringLiteral("watering"), plan.purposes.watering, wide ? 360 : 300, s));
    }

    // Home control.
    if (wanted.contains(QStringLiteral("controls"))) {
        DashboardSection* s = open(QStringLiteral("controls"), QStringLiteral("tune"));
        s->setContent(tileGrid(plan.controls, wide ? 220 : 168, _controlTiles, s));
    }

    // All modules.
    if (!wanted.contains(QStringLiteral("allModules"))) return out;
    DashboardSection* all = open(QStringLiteral("allModules"), QStringLiteral("developer_board"));
    // Without home sections but with a section maker and at least one module, the list is lazy;
    // given sections are wrapped directly; with neither, a hint card is shown.
    const bool onDemand = _moduleSections.isEmpty() && _args.moduleSection && !plan.modules.empty();
    if (!_moduleSections.isEmpty() || onDemand) {
        auto* content = new QWidget(all);
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* toggleRow = new QToolButton(content);
        toggleRow->setObjectName(QStringLiteral("classic-toggle"));
        toggleRow->setText(tr("Open classic module list"));
        toggleRow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggleRow->setCheckable(true);
        // The toggle starts from _classicOpen, which outlives rebuilds.
        toggleRow->setChecked(_classicOpen);
        toggleRow->setAutoRaise(true);
        const QColor ink = AppTheme::color(AppTheme::scheme().primary);
        auto setArrow = [toggleRow, ink](bool open) {
            toggleRow->setIcon(MaterialIcons::icon(
                open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), ink, 20));
        };
        setArrow(_classicOpen);
        col->addWidget(toggleRow, 0, Qt::AlignLeading);
        QWidget* list = onDemand ? lazyModuleList(content) : wrapOrColumn(_moduleSections, content);
        // Only the wrapped box is recorded, so a column width change can reach its grid in
        // updateInPlace.
        if (!onDemand) _sectionsBox = list;
        list->setObjectName(QStringLiteral("classic-list"));
        list->setVisible(_classicOpen);
        col->addWidget(list);
        // Opening stores the state, flips the arrow, fills a lazy list the first time and shows
        // the list; closing only hides it.
        connect(toggleRow, &QToolButton::toggled, this, [this, list, setArrow](bool open) {
            _classicOpen = open;
            setArrow(open);
            if (open && list == _lazyList) fillLazyModuleList();
            list->setVisible(open);
        });
        _classicToggle = toggleRow;
        all->setContent(content);
    } else {
        all->setContent(new DashboardHintCard(
            QStringLiteral("developer_board"), tr("No modules are visible"),
            tr("New or hidden modules can still appear above while pairing."), {}, all));
    }
    return out;
}

QStringList HomeDashboardV::shownSections() const { return _shown; }

DashboardHeader* HomeDashboardV::header() const { return _header.data(); }

QAbstractButton* HomeDashboardV::classicToggle() const { return _classicToggle.data(); }

DashboardSection* HomeDashboardV::section(const QString& key) const {
    const auto it = _sections.find(key);
    // Null for an unknown key or for a section already deleted.
    return it == _sections.end() ? nullptr : it->second.data();
}

QList<DashboardItemTile*> HomeDashboardV::tilesIn(const QString& key) const {
    DashboardSection* s = section(key);
    // Searches the whole section, room panels included, and finds only tiles made so far.
    return s ? s->findChildren<DashboardItemTile*>() : QList<DashboardItemTile*>{};
}

std::optional<DashboardResolvedItem> HomeDashboardV::resolveRef(const DashboardItemRef& ref) const {
    // Resolves against the current modules rather than the built plan, so a menu opened later sees
    // the newest objects.
    return Dashboard::resolveRef(ref, _args.modules, kReach);
}

void HomeDashboardV::runTap(const DashboardResolvedItem& item) {
    // Each action runs detached; an item without a tap action does nothing.
    switch (item.tap) {
        case DashboardTap::switchOutput:
            spawn(Handlers::onSwitchTap(item.module, item.tapId));
            return;
        case DashboardTap::runScene:
            spawn(Handlers::scene_run(item.module, item.tapId));
            return;
        case DashboardTap::runSchedule:
            spawn(Handlers::sched_run(item.module, item.tapId));
            return;
        case DashboardTap::openModule:
            spawn(Handlers::onModuleTap(item.module));
            return;
        case DashboardTap::none:
            return;
    }
}

// --- editing -------------------------------------------------------------------------------------------

void HomeDashboardV::savePrefs(DashboardPrefs next) {
    // The edit ignores the prefs it is given and returns `next`, replacing them whole.
    spawn(applyEdit([next](const DashboardPrefs&) { return next; }));
}

QCoro::Task<void> HomeDashboardV::applyEdit(DashboardEdits::Edit edit) {
    QPointer<HomeDashboardV> self(this);
    // Optimistic: the edit is applied to the local prefs and the dashboard rebuilt before the
    // store answers.
    const DashboardPrefs before = _prefs;
    _prefs = edit(before);
    scheduleRebuild();
    // The store applies the same edit to the same starting prefs, so its result normally equals
    // the local one.
    QCoro::Task<DashboardPrefs> saving = DashboardEdits::apply(before, edit);
    DashboardPrefs stored = co_await std::move(saving);
    if (!self) co_return;
    // Only a stored result that differs from the local prefs replaces them and queues another
    // rebuild.
    if (stored.toMap() != _prefs.toMap()) {
        _prefs = std::move(stored);
        scheduleRebuild();
    }
    Q_EMIT saved();
    // saved is emitted and the home page refreshed after every completed save, whether or not the
    // stored result differed.
    if (_args.onRefresh) _args.onRefresh();
}

QCoro::Task<void> HomeDashboardV::toggleFavorite(DashboardItemRef ref) {
    QCoro::Task<void> saving =
        applyEdit([ref](const DashboardPrefs& p) { return DashboardEdits::toggleFavorite(p, ref); });
    co_await std::move(saving);
}

QCoro::Task<std::optional<QString>> HomeDashboardV::promptRoomName(std::optional<QString> initial) {
    QWidget* host = window();
    QCoro::Task<std::optional<QString>> asking = DashboardRoomNameDialog::ask(host, initial);
    std::optional<QString> name = co_await std::move(asking);
    // A name of only spaces counts as a cancel; any other name is returned as typed.
    if (name && name->trimmed().isEmpty()) name.reset();
    co_return name;
}

QCoro::Task<void> HomeDashboardV::addRoom() {
    QPointer<HomeDashboardV> self(this);
    QCoro::Task<std::optional<QString>> asking = promptRoomName(std::nullopt);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name || !self) co_return;
    // The current time in milliseconds is captured once and passed into the edit together with the
    // name.
    const int64_t now = Clock::nowMs();
    const QString trimmed = *name;
    QCoro::Task<void> saving = applyEdit(
        [trimmed, now](const DashboardPrefs& p) { return DashboardEdits::addRoom(p, trimmed, now); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::renameRoom(DashboardRoom room) {
    QPointer<HomeDashboardV> self(this);
    QCoro::Task<std::optional<QString>> asking = promptRoomName(room.name);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name || !self) co_return;
    const QString id = room.id;
    const QString text = *name;
    QCoro::Task<void> saving =
        applyEdit([id, text](const DashboardPrefs& p) { return DashboardEdits::renameRoom(p, id, text); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::deleteRoom(DashboardRoom room) {
    QPointer<HomeDashboardV> self(this);
    QCoro::Task<std::optional<bool>> asking = AppDialog::confirm(
        this, tr("Delete room?"),
        tr("This removes \"%1\" from the dashboard. Devices and modules are not deleted.").arg(room.name),
        tr("Delete"));
    const std::optional<bool> yes = co_await std::move(asking);
    // Only an explicit yes deletes the room; a dismissed dialog returns nullopt and stops here
    // like a no.
    if (yes != true || !self) co_return;
    const QString id = room.id;
    QCoro::Task<void> saving =
        applyEdit([id](const DashboardPrefs& p) { return DashboardEdits::deleteRoom(p, id); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::pickRoomForItem(DashboardItemRef ref) {
    QPointer<HomeDashboardV> self(this);
    // With no room yet, the user is first offered a new one; if they cancel, nothing more happens.
    if (_prefs.rooms.isEmpty()) {
        QCoro::Task<void> adding = addRoom();
        co_await std::move(adding);
        if (!self || _prefs.rooms.isEmpty()) co_return;
    }
    auto* picker = new DashboardRoomPickerSheet(window(), _prefs.rooms);
    QCoro::Task<std::optional<QString>> picking = runOverlay<QString>(picker, picker->result());
    const std::optional<QString> chosen = co_await std::move(picking);
    if (!chosen || !self) co_return;
    // An empty id from the picker starts creating a room, and the item is then not added anywhere.
    if (chosen->isEmpty()) {
        QCoro::Task<void> adding = addRoom();
        co_await std::move(adding);
        co_return;
    }
    QCoro::Task<void> saving = addItemToRoom(*chosen, ref);
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::addItemToRoom(QString roomId, DashboardItemRef ref) {
    QCoro::Task<void> saving = applyEdit(
        [roomId, ref](const DashboardPrefs& p) { return DashboardEdits::addItemToRoom(p, roomId, ref); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::removeItemFromRoom(QString roomId, DashboardItemRef ref) {
    QCoro::Task<void> saving = applyEdit([roomId, ref](const DashboardPrefs& p) {
        return DashboardEdits::removeItemFromRoom(p, roomId, ref);
    });
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::showAddItemSheet() {
    QPointer<HomeDashboardV> self(this);
    DashboardSheetHooks hooks;
    // Each hook checks the QPointer, since the sheet can call it after the dashboard is gone.
    hooks.resolve = [self](const DashboardItemRef& ref) -> std::optional<DashboardResolvedItem> {
        return self ? self->resolveRef(ref) : std::nullopt;
    };
    hooks.isFavorite = [self](const DashboardItemRef& ref) {
        return self && self->_prefs.favorites.contains(ref);
    };
    hooks.toggleFavorite = [self](const DashboardItemRef& ref) {
        if (self) spawn(self->toggleFavorite(ref));
    };
    hooks.pickRoom = [self](const DashboardItemRef& ref) {
        if (self) spawn(self->pickRoomForItem(ref));
    };
    // The sheet lists every reference the current modules offer.
    auto* sheet =
        new DashboardAddItemSheet(window(), Dashboard::availableRefs(_args.modules), std::move(hooks));
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(sheet, sheet->result());
    const std::optional<bool> addRoomChosen = co_await std::move(showing);
    // Only a true result, meaning the sheet asked for a new room, goes on to addRoom.
    if (addRoomChosen != true || !self) co_return;
    QCoro::Task<void> adding = addRoom();
    co_await std::move(adding);
}

QCoro::Task<void> HomeDashboardV::showItemMenu(DashboardItemRef ref, std::optional<QString> roomId) {
    QPointer<HomeDashboardV> self(this);
    const std::optional<DashboardResolvedItem> item = resolveRef(ref);
    // An item that no longer resolves opens no menu.
    if (!item) co_return;
    auto* sheet =
        new DashboardItemMenuSheet(window(), *item, _prefs.favorites.contains(ref), roomId.has_value());
    QCoro::Task<std::optional<DashboardItemMenuSheet::Choice>> showing =
        runOverlay<DashboardItemMenuSheet::Choice>(sheet, sheet->result());
    const std::optional<DashboardItemMenuSheet::Choice> choice = co_await std::move(showing);
    if (!choice || !self) co_return;
    using Choice = DashboardItemMenuSheet::Choice;
    if (*choice == Choice::toggleFavorite) {
        QCoro::Task<void> t = toggleFavorite(ref);
        co_await std::move(t);
    } else if (*choice == Choice::addToRoom) {
        QCoro::Task<void> t = pickRoomForItem(ref);
        co_await std::move(t);
    } else if (*choice == Choice::removeFromRoom) {
        QCoro::Task<void> t = removeItemFromRoom(roomId.value_or(QString()), ref);
        co_await std::move(t);
    } else {
        // Any other choice opens the item's module.
        QCoro::Task<void> t = Handlers::onModuleTap(item->module);
        co_await std::move(t);
    }
}

QCoro::Task<void> HomeDashboardV::showSectionsSheet() {
    QPointer<HomeDashboardV> self(this);
    // Each edit from the sheet is applied as it arrives, so the dashboard changes while the sheet
    // is open.
    auto* sheet = new DashboardSectionsSheet(window(), _prefs, [self](DashboardEdits::Edit edit) {
        if (self) spawn(self->applyEdit(std::move(edit)));
    });
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(sheet, sheet->result());
    // The sheet's result is not used; awaiting it only keeps this task alive until the sheet
    // closes.
    co_await std::move(showing);
}
