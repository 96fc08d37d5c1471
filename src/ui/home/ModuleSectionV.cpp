#include "home/ModuleSectionV.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "cards/DeviceCard.h"
#include "cards/DeviceLinkStatus.h"
#include "cards/WLastUpdate.h"
#include "handlers/Handlers.h"
#include "home/HomeLayout.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "models/WSReconnectStatus.h"
#include "module/DeviceCard3.h"
#include "module/WSS_ON_OFF.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "wids/Glyph.h"

namespace {

const CoredumpWarning* crashWarningFor(const QString& mid) {
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) return nullptr;
    QString key = mid;
    const qsizetype at = key.indexOf(QStringLiteral("tavik-"));
    if (at >= 0) key.remove(at, 6);
    const WsListEntry* entry = hub->devices().get(key);
    return entry && entry->coredumpWarning ? &*entry->coredumpWarning : nullptr;
}

// Puts the widgets of a grid into rows of `cols` equal cells.
void placeInGrid(QGridLayout* grid, const QList<QWidget*>& items, int cols) {
    for (QWidget* w : items) grid->removeWidget(w);
    for (int c = 0; c < 6; ++c) grid->setColumnStretch(c, c < cols ? 1 : 0);
    for (int i = 0; i < items.size(); ++i) grid->addWidget(items[i], i / cols, i % cols);
}

QList<QWidget*> gridItems(QWidget* box) {
    QList<QWidget*> out;
    if (!box) return out;
    auto* grid = static_cast<QGridLayout*>(box->layout());
    for (int i = 0; i < grid->count(); ++i)
        if (QWidget* w = grid->itemAt(i)->widget()) out << w;
    std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
        return a->property("slot").toInt() < b->property("slot").toInt();
    });
    return out;
}

QWidget* gridBox(QWidget* parent, int spacing, const QList<QWidget*>& items) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(spacing);
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setProperty("slot", i);
        grid->addWidget(items[i], i, 0);
    }
    return box;
}

}  // namespace

ModuleSectionHeader::ModuleSectionHeader(QWidget* parent) : QWidget(parent), _hold(new QTimer(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    _hold->setSingleShot(true);
    _hold->setInterval(kHoldMs);
    connect(_hold, &QTimer::timeout, this, [this] {
        _held = true;
        Q_EMIT longPressed();
    });
}

void ModuleSectionHeader::mousePressEvent(QMouseEvent* e) {
    ModuleSectionV::setTapPos(e->globalPosition().toPoint());
    _held = false;
    if (e->button() == Qt::LeftButton) _hold->start();
    e->accept();
}

void ModuleSectionHeader::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasHolding = _hold->isActive();
    _hold->stop();
    if (e->button() == Qt::LeftButton && wasHolding && !_held && rect().contains(e->position().toPoint()))
        Q_EMIT tapped();
    e->accept();
}

void ModuleSectionHeader::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ModuleSectionHeader::contextMenuEvent(QContextMenuEvent* e) {
    _hold->stop();
    if (e->reason() == QContextMenuEvent::Mouse) ModuleSectionV::setTapPos(e->globalPos());
    Q_EMIT longPressed();
}

ModuleSectionV::ModuleSectionV(Module module, bool /*redesigned*/, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("section-") + _module->mid);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(8);

    _header = new ModuleSectionHeader(this);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    _name = new QLabel(HomeLayout::moduleDisplayName(_module->name, _module->mid), _header);
    _name->setTextFormat(Qt::PlainText);
    QFont f = _name->font();
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(16);
    _name->setFont(f);
    _name->setMinimumWidth(0);
    _name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(_name);
    row->addWidget(new DevCrashBadge(crashWarningFor(_module->mid), _header));
    row->addWidget(new Glyph(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                  : QStringLiteral("chevron_right"),
                             20, std::nullopt, _header));
    row->addStretch(1);
    _link = new DeviceLinkStatus(_module, _header);
    row->addWidget(_link);
    col->addWidget(_header);
    connect(_header, &ModuleSectionHeader::tapped, this, [this] { spawn(Handlers::onModuleTap(_module)); });
    connect(_header, &ModuleSectionHeader::longPressed, this, &ModuleSectionV::openMenu);

    if (_module->hasSecuritySystemCapability()) col->addWidget(new WSS_ON_OFF(_module, this));

    QList<QWidget*> sensors;
    if (_module->sensors_v1)
        for (const SensorVM1& s : *_module->sensors_v1) sensors << new DeviceCard3(_module, s);
    if (_module->sensors_v0)
        for (const ModuleSensorV0& s : *_module->sensors_v0) sensors << new LegacySensorCard(s);
    if (!sensors.isEmpty()) {
        _sensors = gridBox(this, 12, sensors);
        col->addWidget(_sensors);
    }

    QList<QWidget*> tiles;
    for (const ModuleDOut& out : _module->douts_ungrouped()) {
        DeviceCard* tile = DeviceCard::output(_module, out, out.id, true);
        tile->setFixedHeight(86);
        tiles << tile;
    }
    if (!tiles.isEmpty()) {
        _outputs = gridBox(this, 8, tiles);
        col->addWidget(_outputs);
    }

    if (_module->supportsCustomerFirmwareUpdate() && _module->needs_update()) {
        _banner = new NotificationCard(tr("Update device software"), [this] {
            const Module m = _module;
            if (m->local_status == WSReconnectStatus::connected) {
                openScreen(QStringLiteral("ModuleUpdateV"),
                           ScreenArgs{tr("Update device software"), {{QStringLiteral("mid"), m->mid}}});
            } else {
                spawn(dInfo(tr("To update, you must be connected to the device local Wi‑Fi network.")));
            }
        });
        col->addWidget(_banner);
    }
    col->addStretch(1);
    layoutGrids(width());
}

void ModuleSectionV::layoutGrids(int width) {
    const int cols = HomeLayout::outputColumns(width);
    if (_outputs && (cols != _cols || !_outputs->property("placed").toBool())) {
        placeInGrid(static_cast<QGridLayout*>(_outputs->layout()), gridItems(_outputs), cols);
        _outputs->setProperty("placed", true);
    }
    _cols = cols;
    if (_sensors) {
        const int sensorCols = width >= HomeLayout::kSensorPairMinWidth ? 2 : 1;
        if (_sensors->property("cols").toInt() != sensorCols) {
            placeInGrid(static_cast<QGridLayout*>(_sensors->layout()), gridItems(_sensors), sensorCols);
            _sensors->setProperty("cols", sensorCols);
        }
    }
}

void ModuleSectionV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutGrids(width());
}

void ModuleSectionV::mouseReleaseEvent(QMouseEvent* e) {
    // A tap that no tile or header took opens the module too.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        spawn(Handlers::onModuleTap(_module));
}

QMenu* ModuleSectionV::buildMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<MenuEntry, QString> entries[] = {{MenuEntry::settings, tr("Settings")},
                                                     {MenuEntry::locations, tr("Locations")},
                                                     {MenuEntry::hide, tr("Hide")},
                                                     {MenuEntry::remove, tr("Remove")}};
    for (const auto& [entry, label] : entries) {
        QAction* a = menu->addAction(label);
        connect(a, &QAction::triggered, this, [this, entry = entry] { runMenuEntry(entry); });
    }
    return menu;
}

void ModuleSectionV::openMenu() {
    QMenu* menu = buildMenu();
    const QPoint at = _tapPos.value_or(_header->mapToGlobal(_header->rect().center()));
    menu->popup(at);
}

void ModuleSectionV::runMenuEntry(MenuEntry entry) {
    switch (entry) {
        case MenuEntry::settings:
            spawn(Handlers::onModuleSettingsTap(_module));
            break;
        case MenuEntry::locations:
            openScreen(QStringLiteral("HomeLocationAssignment"),
                       ScreenArgs{tr("Locations"), {{QStringLiteral("mid"), _module->mid}}});
            break;
        case MenuEntry::hide:
            spawn(Handlers::onHideModuleLocal(_module));
            break;
        case MenuEntry::remove:
            spawn(Handlers::onForgetModuleLocal(_module));
            break;
    }
}
