#include "dashboard/HomeDashboardV.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/DashboardAlertsView.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardSheets.h"
#include "dashboard/DashboardTiles.h"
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

namespace {

const DashboardReach kReach = [](const ModuleVM& m) { return Dashboard::isReachable(m); };

QList<QPointer<QWidget>> guarded(const QList<QWidget*>& widgets) {
    QList<QPointer<QWidget>> out;
    for (QWidget* w : widgets)
        if (w) out << QPointer<QWidget>(w);
    return out;
}

QPushButton* trailingButton(const QString& label, QWidget* parent) {
    return DialogKit::button(label, DialogKit::ButtonKind::text, QStringLiteral("add"), parent);
}

}  // namespace

HomeDashboardV::HomeDashboardV(HomeDashboardArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeDashboardV"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    setArgs(std::move(args));
    spawn(load());
}

HomeDashboardV::~HomeDashboardV() = default;

void HomeDashboardV::setArgs(HomeDashboardArgs args) {
    takeBackHomeWidgets();  // also those the new inputs leave out
    _args = std::move(args);
    _topCards = guarded(_args.topCards);
    _moduleSections = guarded(_args.moduleSections);
    rebuild();
}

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

bool HomeDashboardV::isWide() const { return window()->width() >= kWideFrom; }

void HomeDashboardV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!_loading && isWide() != _builtWide) scheduleRebuild();
}

void HomeDashboardV::scheduleRebuild() {
    if (_rebuildQueued) return;
    _rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_rebuildQueued) rebuild();
        },
        Qt::QueuedConnection);
}

void HomeDashboardV::takeBackHomeWidgets() {
    for (const QList<QPointer<QWidget>>* list : {&_topCards, &_moduleSections})
        for (const QPointer<QWidget>& w : *list)
            if (w) {
                w->hide();
                w->setParent(this);
            }
}

void HomeDashboardV::rebuild() {
    _rebuildQueued = false;
    // The home page's widgets are taken back before the old content goes, so it never deletes them.
    takeBackHomeWidgets();
    if (_content) {
        _layout->removeWidget(_content);
        _content->hide();
        _content->deleteLater();  // a click inside it may still be on the stack
    }
    _sections.clear();
    _shown.clear();
    _header = nullptr;
    _classicToggle = nullptr;
    _content = buildContent();
    _layout->addWidget(_content);
}

QWidget* HomeDashboardV::buildContent() {
    if (_loading) {
        auto* box = new QWidget(this);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 32, 0, 32);
        auto* progress = new CircularProgress(32, std::nullopt, box);
        progress->setObjectName(QStringLiteral("dashboard-loading"));
        lay->addWidget(progress, 0, Qt::AlignHCenter | Qt::AlignTop);
        return box;
    }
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

QWidget* HomeDashboardV::buildDashboard() {
    const bool wide = isWide();
    _builtWide = wide;
    auto* column = new QWidget(this);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(20);
    QPointer<HomeDashboardV> self(this);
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
    if (!_topCards.isEmpty()) col->addWidget(wrapOrColumn(_topCards, column));
    // Only the sections that are shown are built.
    _shown = Dashboard::visibleSections(_prefs, Dashboard::filledSections(_args.modules, _prefs, wide));
    const QSet<QString> wanted(_shown.begin(), _shown.end());
    std::map<QString, QWidget*> built = buildSections(wide, wanted, column);
    for (const QString& key : _shown) {
        QWidget* w = built.at(key);
        col->addWidget(w);
        if (auto* s = qobject_cast<DashboardSection*>(w)) _sections[key] = s;
    }
    col->addStretch(1);
    return column;
}

QWidget* HomeDashboardV::wrapOrColumn(const QList<QPointer<QWidget>>& items, QWidget* parent) {
    auto* box = new QWidget(parent);
    QLayout* lay = nullptr;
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
        w->show();
    }
    return box;
}

QWidget* HomeDashboardV::tileGrid(const QList<DashboardResolvedItem>& items, double minTile,
                                  QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* lay = DashboardGridLayout::responsive(grid, minTile);
    QPointer<HomeDashboardV> self(this);
    for (const DashboardResolvedItem& item : items) {
        const DashboardItemRef ref = item.ref;
        lay->addWidget(new DashboardItemTile(
            item, &HomeDashboardV::runTap,
            [self, ref] {
                if (self) spawn(self->showItemMenu(ref));
            },
            grid));
    }
    return grid;
}

QWidget* HomeDashboardV::cardGrid(const ModuleVmList& modules, double minTile, const CardMaker& make,
                                  QWidget* parent) {
    auto* grid = new QWidget(parent);
    auto* lay = DashboardGridLayout::responsive(grid, minTile);
    for (const ModuleVmPtr& m : modules) lay->addWidget(make(m, grid));
    return grid;
}

std::map<QString, QWidget*> HomeDashboardV::buildSections(bool wide, const QSet<QString>& wanted,
                                                          QWidget* parent) {
    std::map<QString, QWidget*> out;
    const ModuleVmList& modules = _args.modules;
    QPointer<HomeDashboardV> self(this);
    // A section is made first and its content is built as its child.
    auto open = [&](const QString& key, const QString& glyph, QWidget* action = nullptr) {
        auto* s = new DashboardSection(key, glyph, Dashboard::sectionLabel(key), nullptr, action, parent);
        out[key] = s;
        return s;
    };
    auto toggle = [self](const DashboardItemRef& ref) {
        if (self) spawn(self->toggleFavorite(ref));
    };
    auto menu = [self](const DashboardItemRef& ref) {
        if (self) spawn(self->showItemMenu(ref));
    };

    // Important alerts: the list draws its own titled section and shows nothing without an alert.
    if (wanted.contains(QStringLiteral("alerts"))) {
        const ModuleVmList list = modules;
        out[QStringLiteral("alerts")] = new DashboardAlertsView(
            list, [list] { return Dashboard::collectAlerts(list, kReach); }, parent);
    }

    // Favourites.
    if (wanted.contains(QStringLiteral("favorites"))) {
        QPushButton* add = nullptr;
        if (wide) {
            add = trailingButton(tr("Add"), parent);
            add->setObjectName(QStringLiteral("favorites-add"));
            connect(add, &QPushButton::clicked, this, [self] {
                if (self) spawn(self->showAddItemSheet());
            });
        }
        DashboardSection* s = open(QStringLiteral("favorites"), QStringLiteral("star_border"), add);
        const QList<DashboardResolvedItem> items = Dashboard::resolveAll(_prefs.favorites, modules, kReach);
        if (items.isEmpty())
            s->setContent(new DashboardHintCard(
                QStringLiteral("star_border"), tr("No favorites yet"),
                tr("Add outputs, sensors, scenes, schedules, or security controls."),
                [self] {
                    if (self) spawn(self->showAddItemSheet());
                },
                s));
        else
            s->setContent(tileGrid(items, wide ? 240 : 168, s));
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
        for (const DashboardRoom& room : _prefs.rooms) {
            const QString roomId = room.id;
            col->addWidget(new DashboardRoomPanel(
                room, Dashboard::resolveAll(room.items, modules, kReach), &HomeDashboardV::runTap,
                [self, room] {
                    if (self) spawn(self->renameRoom(room));
                },
                [self, room] {
                    if (self) spawn(self->deleteRoom(room));
                },
                [self, roomId](const DashboardResolvedItem& item) {
                    if (self) spawn(self->showItemMenu(item.ref, roomId));
                },
                content));
        }
        s->setContent(content);
    }

    // The purpose sections.
    const DashboardPurposeModules purposes = Dashboard::purposeModules(modules);
    if (wanted.contains(QStringLiteral("security"))) {
        DashboardSection* s = open(QStringLiteral("security"), QStringLiteral("shield"));
        s->setContent(cardGrid(
            purposes.security, wide ? 360 : 300,
            [toggle](ModuleVmPtr m, QWidget* p) -> QWidget* {
                const DashboardItemRef ref{QStringLiteral("security"), m->mid, std::nullopt, std::nullopt};
                return new DashboardSecurityCard(
                    m, [toggle, ref] { toggle(ref); }, p);
            },
            s));
    }
    if (wanted.contains(QStringLiteral("water"))) {
        DashboardSection* s = open(QStringLiteral("water"), QStringLiteral("water_drop"));
        s->setContent(cardGrid(
            purposes.water, wide ? 320 : 260,
            [toggle, menu](ModuleVmPtr m, QWidget* p) -> QWidget* {
                return new DashboardWaterCard(m, toggle, menu, p);
            },
            s));
    }
    if (wanted.contains(QStringLiteral("watering"))) {
        DashboardSection* s = open(QStringLiteral("watering"), QStringLiteral("grass"));
        s->setContent(cardGrid(
            purposes.watering, wide ? 360 : 300,
            [toggle, menu](ModuleVmPtr m, QWidget* p) -> QWidget* {
                return new DashboardWateringCard(m, toggle, menu, p);
            },
            s));
    }

    // Home control.
    if (wanted.contains(QStringLiteral("controls"))) {
        const QList<DashboardResolvedItem> items =
            Dashboard::resolveAll(Dashboard::controlRefs(modules, wide), modules, kReach);
        DashboardSection* s = open(QStringLiteral("controls"), QStringLiteral("tune"));
        s->setContent(tileGrid(items, wide ? 220 : 168, s));
    }

    // All modules.
    if (!wanted.contains(QStringLiteral("allModules"))) return out;
    DashboardSection* all = open(QStringLiteral("allModules"), QStringLiteral("developer_board"));
    if (!_moduleSections.isEmpty()) {
        auto* content = new QWidget(all);
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* toggleRow = new QToolButton(content);
        toggleRow->setObjectName(QStringLiteral("classic-toggle"));
        toggleRow->setText(tr("Open classic module list"));
        toggleRow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggleRow->setCheckable(true);
        toggleRow->setChecked(_classicOpen);
        toggleRow->setAutoRaise(true);
        const QColor ink = AppTheme::color(AppTheme::scheme().primary);
        auto setArrow = [toggleRow, ink](bool open) {
            toggleRow->setIcon(MaterialIcons::icon(
                open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), ink, 20));
        };
        setArrow(_classicOpen);
        col->addWidget(toggleRow, 0, Qt::AlignLeading);
        QWidget* list = wrapOrColumn(_moduleSections, content);
        list->setObjectName(QStringLiteral("classic-list"));
        list->setVisible(_classicOpen);
        col->addWidget(list);
        connect(toggleRow, &QToolButton::toggled, this, [this, list, setArrow](bool open) {
            _classicOpen = open;
            setArrow(open);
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
    return it == _sections.end() ? nullptr : it->second.data();
}

QList<DashboardItemTile*> HomeDashboardV::tilesIn(const QString& key) const {
    DashboardSection* s = section(key);
    return s ? s->findChildren<DashboardItemTile*>() : QList<DashboardItemTile*>{};
}

std::optional<DashboardResolvedItem> HomeDashboardV::resolveRef(const DashboardItemRef& ref) const {
    return Dashboard::resolveRef(ref, _args.modules, kReach);
}

void HomeDashboardV::runTap(const DashboardResolvedItem& item) {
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
    spawn(applyEdit([next](const DashboardPrefs&) { return next; }));
}

QCoro::Task<void> HomeDashboardV::applyEdit(DashboardEdits::Edit edit) {
    QPointer<HomeDashboardV> self(this);
    const DashboardPrefs before = _prefs;
    _prefs = edit(before);
    scheduleRebuild();
    QCoro::Task<DashboardPrefs> saving = DashboardEdits::apply(before, edit);
    DashboardPrefs stored = co_await std::move(saving);
    if (!self) co_return;
    if (stored.toMap() != _prefs.toMap()) {
        _prefs = std::move(stored);
        scheduleRebuild();
    }
    Q_EMIT saved();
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
    if (name && name->trimmed().isEmpty()) name.reset();
    co_return name;
}

QCoro::Task<void> HomeDashboardV::addRoom() {
    QPointer<HomeDashboardV> self(this);
    QCoro::Task<std::optional<QString>> asking = promptRoomName(std::nullopt);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name || !self) co_return;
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
    if (yes != true || !self) co_return;
    const QString id = room.id;
    QCoro::Task<void> saving =
        applyEdit([id](const DashboardPrefs& p) { return DashboardEdits::deleteRoom(p, id); });
    co_await std::move(saving);
}

QCoro::Task<void> HomeDashboardV::pickRoomForItem(DashboardItemRef ref) {
    QPointer<HomeDashboardV> self(this);
    if (_prefs.rooms.isEmpty()) {
        QCoro::Task<void> adding = addRoom();
        co_await std::move(adding);
        if (!self || _prefs.rooms.isEmpty()) co_return;
    }
    auto* picker = new DashboardRoomPickerSheet(window(), _prefs.rooms);
    QCoro::Task<std::optional<QString>> picking = runOverlay<QString>(picker, picker->result());
    const std::optional<QString> chosen = co_await std::move(picking);
    if (!chosen || !self) co_return;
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
    auto* sheet =
        new DashboardAddItemSheet(window(), Dashboard::availableRefs(_args.modules), std::move(hooks));
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(sheet, sheet->result());
    const std::optional<bool> addRoomChosen = co_await std::move(showing);
    if (addRoomChosen != true || !self) co_return;
    QCoro::Task<void> adding = addRoom();
    co_await std::move(adding);
}

QCoro::Task<void> HomeDashboardV::showItemMenu(DashboardItemRef ref, std::optional<QString> roomId) {
    QPointer<HomeDashboardV> self(this);
    const std::optional<DashboardResolvedItem> item = resolveRef(ref);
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
        QCoro::Task<void> t = Handlers::onModuleTap(item->module);
        co_await std::move(t);
    }
}

QCoro::Task<void> HomeDashboardV::showSectionsSheet() {
    QPointer<HomeDashboardV> self(this);
    auto* sheet = new DashboardSectionsSheet(window(), _prefs, [self](DashboardEdits::Edit edit) {
        if (self) spawn(self->applyEdit(std::move(edit)));
    });
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(sheet, sheet->result());
    co_await std::move(showing);
}
