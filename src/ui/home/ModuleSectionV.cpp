/*
 * Builds the widget for one module on the home page, in a classic column or a redesigned card: a
 * header with name, crash badge, chevron and link status, then an optional security switch, a grid
 * of sensor cards, a grid of output tiles and a software-update banner. ModuleSectionHeader turns
 * presses, holds, keys and context-menu requests into tapped, which opens the module, and
 * longPressed, which pops up a menu of settings, locations, hide and remove. The section keeps the
 * shape of the module it was built from. updateInPlace accepts a newer object of the same module
 * only while that shape and every widget remain, then showModule pushes the new values into the
 * existing widgets. Resizes re-place both grids by column count, and the redesigned body is faded
 * and disabled according to the hub's reachability facts.
 */
#include "home/ModuleSectionV.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "cards/DeviceCard.h"
#include "cards/DeviceLinkStatus.h"
#include "cards/RedesignedOutputTile.h"
#include "cards/WLastUpdate.h"
#include "handlers/Handlers.h"
#include "home/HomeLayout.h"
#include "home/HomeLocationAssignment.h"
#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "models/ModuleType.h"
#include "models/ModuleVM.h"
#include "models/WSReconnectStatus.h"
#include "module/DeviceCard3.h"
#include "module/WSS_ON_OFF.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/StartupTrace.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// The chevron pointing to the end side, turning with the layout direction.
Glyph* endChevron(int size, std::optional<QColor> color, QWidget* parent) {
    // Starts as chevron_right; the follower's lambda picks chevron_left under right-to-left
    // layout, so the glyph keeps pointing toward the end side.
    auto* g = new Glyph(QStringLiteral("chevron_right"), size, std::move(color), parent);
    followLanguage(g, [g] {
        g->setName(g->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                           : QStringLiteral("chevron_right"));
    });
    return g;
}

// Null when there is no hub, no list entry for the key, or no warning on the entry; otherwise a
// pointer into the hub's own entry.
const CoredumpWarning* crashWarningFor(const QString& mid) {
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) return nullptr;
    QString key = mid;
    // The first "tavik-" found, wherever it sits, is cut out (6 is its length), so "tavik-ab12"
    // looks up "ab12"; an id without it is used as is.
    const qsizetype at = key.indexOf(QStringLiteral("tavik-"));
    if (at >= 0) key.remove(at, 6);
    const WsListEntry* entry = hub->devices().get(key);
    return entry && entry->coredumpWarning ? &*entry->coredumpWarning : nullptr;
}

// Puts the widgets of a grid into rows of `cols` equal cells.
void placeInGrid(QGridLayout* grid, const QList<QWidget*>& items, int cols) {
    // Each widget is removed first so that re-adding it leaves no stale cell. Columns 0–5 get
    // stretch 1 when in use and 0 otherwise, so columns left over from a wider layout take no
    // room. Example: 5 items at cols 2 land at (0,0) (0,1) (1,0) (1,1) (2,0).
    for (QWidget* w : items) grid->removeWidget(w);
    for (int c = 0; c < 6; ++c) grid->setColumnStretch(c, c < cols ? 1 : 0);
    for (int i = 0; i < items.size(); ++i) grid->addWidget(items[i], i / cols, i % cols);
}

// Returns the box's widgets ordered by their "slot" property rather than by layout order, so
// re-placing keeps the order set by fillGridBox even after replaceWidget. A null box yields an
// empty list; the cast assumes the box came from gridBox.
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

// A box of grid cells; its items are made inside it (a widget made elsewhere and moved in would be
// styled twice, with every widget in it).
QWidget* gridBox(QWidget* parent, int spacing) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(spacing);
    return box;
}

// Puts the items made inside a grid box into its cells, one per row, numbered in order.
void fillGridBox(QWidget* box, const QList<QWidget*>& items) {
    // The "slot" set here is the key gridItems sorts by. The single column is only a start;
    // layoutGrids places the items in their real columns.
    auto* grid = static_cast<QGridLayout*>(box->layout());
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setProperty("slot", i);
        grid->addWidget(items[i], i, 0);
    }
}

// The redesigned card: the surface colour, 20 px corners, a faint border and a soft shadow below.
class RedesignedCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The card rect is inset 1 px on the top and sides and 3 px at the bottom, which leaves room
    // for three 4% black copies shifted 1, 2 and 3 px down. They overlap into a shadow that
    // darkens toward the card, and the surface fill with its 45% outline border is drawn over
    // them.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -3);
        for (int i = 1; i <= 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 10));
            p.drawRoundedRect(r.translated(0, i), 20, 20);
        }
        p.setBrush(AppTheme::color(s.surface));
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::color(s.outlineVariant), 0.45), 1));
        p.drawRoundedRect(r, 20, 20);
    }
};

// The redesigned header: the accent fading into the surface, and a thin line below while the
// module is reachable.
class RedesignedHeader final : public ModuleSectionHeader {
public:
    RedesignedHeader(QColor accent, QWidget* parent) : ModuleSectionHeader(parent), _accent(accent) {}
    // While unreachable, the line is not drawn and a 2 px bottom margin is added instead.
    void setReachable(bool reachable) {
        _reachable = reachable;
        setContentsMargins(0, 0, 0, reachable ? 0 : 2);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        // The gradient runs from the top start corner to the bottom end corner, flipped under
        // right-to-left, so the accent tint always begins at the start side.
        QLinearGradient g(isRightToLeft() ? rect().topRight() : rect().topLeft(),
                          isRightToLeft() ? rect().bottomLeft() : rect().bottomRight());
        g.setColorAt(0, AppTheme::withAlpha(_accent, 0.08));
        g.setColorAt(1, AppTheme::color(s.surface));
        QPainterPath path;
        const QRectF r(rect());
        // The rounded rect is extended 20 px below the header and then clipped to it, so only the
        // top corners show rounded and the bottom edge stays square against the body.
        path.addRoundedRect(r.adjusted(0, 0, 0, 20), 19, 19);
        QPainterPath clip;
        clip.addRect(r);
        p.fillPath(path.intersected(clip), g);
        if (_reachable) {
            p.setPen(QPen(AppTheme::withAlpha(AppTheme::color(s.outlineVariant), 0.40), 0.6));
            p.drawLine(QPointF(0, r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));
        }
    }

private:
    QColor _accent;
    bool _reachable = true;
};

// The 42 px box of the model icon, filled with the accent.
class AccentBox final : public QWidget {
public:
    // The box is fixed at 42×42 and painted with 12 px corners in the accent at 16% alpha; the
    // glyph is laid inside it by the caller.
    AccentBox(QColor accent, QWidget* parent) : QWidget(parent), _accent(accent) { setFixedSize(42, 42); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(_accent, 0.16));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QColor _accent;
};

}  // namespace

// Strong focus lets the keyboard reach the header for keyPressEvent. The single-shot hold timer
// marks the press as held when it fires, so the release that follows is not also taken as a tap.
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

// Records where the press happened so that a later menu opens there. Only the left button starts
// the hold timer. Accepting the press keeps its release on the header, so the section's own
// release handler does not also open the module.
void ModuleSectionHeader::mousePressEvent(QMouseEvent* e) {
    ModuleSectionV::setTapPos(e->globalPosition().toPoint());
    _held = false;
    if (e->button() == Qt::LeftButton) _hold->start();
    e->accept();
}

// A tap needs the timer still running: after a hold it has fired, and after another button it
// never started. It also needs a left-button release inside the header and no earlier hold.
void ModuleSectionHeader::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasHolding = _hold->isActive();
    _hold->stop();
    if (e->button() == Qt::LeftButton && wasHolding && !_held && rect().contains(e->position().toPoint()))
        Q_EMIT tapped();
    e->accept();
}

// Return, Enter and Space act as a tap; other keys take the default handling.
void ModuleSectionHeader::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Stopping the timer keeps a pending hold from emitting longPressed a second time. Only a
// mouse-caused request updates the stored tap position.
void ModuleSectionHeader::contextMenuEvent(QContextMenuEvent* e) {
    _hold->stop();
    if (e->reason() == QContextMenuEvent::Mouse) ModuleSectionV::setTapPos(e->globalPos());
    Q_EMIT longPressed();
}

// The shape is taken from the first module object and used later to judge in-place updates. The
// initial layoutGrids call always places the outputs because no "placed" mark exists yet.
ModuleSectionV::ModuleSectionV(Module module, bool redesigned, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _shape(shapeOf(*_module)), _redesigned(redesigned) {
    setObjectName(QStringLiteral("section-") + _module->mid);
    startup_trace::markOnFirstPaint(this, "first-module");
    auto* col = new QVBoxLayout(this);
    if (_redesigned)
        buildRedesigned(col);
    else
        buildClassic(col);
    connect(_header, &ModuleSectionHeader::tapped, this, [this] { spawn(Handlers::onModuleTap(_module)); });
    connect(_header, &ModuleSectionHeader::longPressed, this, &ModuleSectionV::openMenu);
    // The cards' texts are made from the module: a new language makes them again.
    onLanguageChange(this, [this] { showModule(); });
    layoutGrids(width());
}

// Everything that decides which widgets exist: the security switch, the banner, the type, the v1
// sensor ids in order, the legacy sensor count, and the ungrouped output ids in order. Example: a
// module that gains output 3 yields a different outputs list, so updateInPlace refuses it.
ModuleSectionV::Shape ModuleSectionV::shapeOf(const ModuleVM& m) {
    Shape shape;
    shape.security = m.hasSecuritySystemCapability();
    shape.banner = m.supportsCustomerFirmwareUpdate() && m.needs_update();
    shape.type = m.type;
    if (m.sensors_v1)
        for (const SensorVM1& s : *m.sensors_v1) shape.sensors.push_back(s.id);
    shape.legacySensors = m.sensors_v0 ? m.sensors_v0->size() : 0;
    for (const ModuleDOut& out : m.douts_ungrouped()) shape.outputs.push_back(out.id);
    return shape;
}

// The same object needs no work. A null module, another mid, another shape or a deleted widget
// returns false, and the caller must build a new section. Otherwise the new object is adopted and
// shown.
bool ModuleSectionV::updateInPlace(const Module& module) {
    if (module == _module) return true;
    if (!module || module->mid != _module->mid || shapeOf(*module) != _shape || !widgetsAlive()) return false;
    _module = module;
    return showModule();
}

// The cards and tiles are held by QPointer, so a deleted one reads as null. The security switch is
// required only when the shape asks for it.
bool ModuleSectionV::widgetsAlive() const {
    const auto alive = [](const auto& widgets) {
        return std::all_of(widgets.begin(), widgets.end(), [](const auto& w) { return !w.isNull(); });
    };
    return alive(_outputTiles) && alive(_redesignedTiles) && alive(_sensorCards) &&
           (!_shape.security || _security);
}

// Slots follow buildSensors: the v1 sensor cards first, then the legacy ones. The cast is sound
// because the unchanged shape keeps the first slots as DeviceCard3. Outputs are walked in the same
// order their tiles were made.
bool ModuleSectionV::showModule() {
    if (!widgetsAlive()) return false;
    _name->setText(HomeLayout::moduleDisplayName(_module->name, _module->mid));
    if (_subtitle) _subtitle->setText(HomeLayout::moduleTypeLabel(*_module));
    _link->setModule(_module);
    if (_security) _security->setModule(_module);
    // A sensor card redraws only when its reading differs from the one it shows.
    qsizetype slot = 0;
    if (_module->sensors_v1)
        for (const SensorVM1& sensor : *_module->sensors_v1)
            static_cast<DeviceCard3*>(_sensorCards[slot++].data())->setSensor(_module, sensor);
    if (_module->sensors_v0)
        for (const ModuleSensorV0& sensor : *_module->sensors_v0) showLegacySensor(slot++, sensor);
    qsizetype i = 0;
    for (const ModuleDOut& out : _module->douts_ungrouped()) {
        if (_redesigned)
            _redesignedTiles[i++]->setOutput(_module, out);
        else
            _outputTiles[i++]->setSpec(DeviceCard::outputSpec(_module, out, out.id, true));
    }
    if (_redesigned) updateReachability(true);
    return true;
}

void ModuleSectionV::showLegacySensor(qsizetype slot, const ModuleSensorV0& sensor) {
    // Legacy cards sit after the v1 cards, so with 2 v1 sensors, slot 3 is legacy reading 1. An
    // equal stored reading leaves the card untouched.
    const size_t legacy = static_cast<size_t>(slot) - _shape.sensors.size();
    if (legacy < _legacyShown.size() && _legacyShown[legacy] == sensor) return;
    // The reservoir card has no setter: the one card whose reading changed is made again in its place.
    QWidget* old = _sensorCards[slot];
    auto* fresh = new LegacySensorCard(sensor, _sensors);
    fresh->setProperty("slot", old->property("slot"));
    // The copied "slot" keeps gridItems ordering right. replaceWidget returns the layout item that
    // wrapped the old card, and that item is deleted; the old card is hidden and deleted later.
    delete _sensors->layout()->replaceWidget(old, fresh);
    old->hide();
    old->deleteLater();
    _sensorCards[slot] = fresh;
    _legacyShown[legacy] = sensor;
}

// Returns null when there are no sensors of either kind. _legacyShown starts with the readings the
// legacy cards were built with, for showLegacySensor to compare against.
QWidget* ModuleSectionV::buildSensors(QWidget* parent) {
    if (_shape.sensors.empty() && _shape.legacySensors == 0) return nullptr;
    QWidget* box = gridBox(parent, 12);
    QList<QWidget*> sensors;
    if (_module->sensors_v1)
        for (const SensorVM1& s : *_module->sensors_v1) sensors << new DeviceCard3(_module, s, box);
    if (_module->sensors_v0)
        for (const ModuleSensorV0& s : *_module->sensors_v0) {
            sensors << new LegacySensorCard(s, box);
            _legacyShown.push_back(s);
        }
    for (QWidget* card : sensors) _sensorCards << card;
    fillGridBox(box, sensors);
    return box;
}

// The condition matches shape.banner, so the banner's presence changes only with a new shape. The
// lambda reads _module when clicked, so it uses the newest object: when connected locally it opens
// the update screen with the mid, and otherwise it shows an info dialog.
QWidget* ModuleSectionV::buildBanner() {
    if (!_module->supportsCustomerFirmwareUpdate() || !_module->needs_update()) return nullptr;
    return new NotificationCard(tr("Update device software"), [this] {
        const Module m = _module;
        if (m->local_status == WSReconnectStatus::connected) {
            openScreen(QStringLiteral("ModuleUpdateV"),
                       ScreenArgs{tr("Update device software"), {{QStringLiteral("mid"), m->mid}}});
        } else {
            spawn(dInfo(tr("To update, you must be connected to the device local Wi‑Fi network.")));
        }
    });
}

// The header row holds the name, crash badge and chevron, a stretch, then the link status at the
// end. The name's zero minimum width lets long names shrink. Output tiles are fixed at 86 px, and
// the trailing stretch keeps the content at the top.
void ModuleSectionV::buildClassic(QVBoxLayout* col) {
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
    row->addWidget(endChevron(20, std::nullopt, _header));
    row->addStretch(1);
    _link = new DeviceLinkStatus(_module, _header);
    row->addWidget(_link);
    col->addWidget(_header);

    if (_module->hasSecuritySystemCapability()) {
        _security = new WSS_ON_OFF(_module, this);
        col->addWidget(_security);
    }

    if ((_sensors = buildSensors(this))) col->addWidget(_sensors);

    if (!_shape.outputs.empty()) {
        _outputs = gridBox(this, 8);
        QList<QWidget*> tiles;
        for (const ModuleDOut& out : _module->douts_ungrouped()) {
            DeviceCard* tile = DeviceCard::output(_module, out, out.id, true, _outputs);
            tile->setFixedHeight(86);
            tiles << tile;
            _outputTiles << tile;
        }
        fillGridBox(_outputs, tiles);
        col->addWidget(_outputs);
    }

    if ((_banner = buildBanner())) col->addWidget(_banner);
    col->addStretch(1);
}

// Security, sensors and outputs all go into _body, and a "No data" label appears when none of them
// exists. The opacity effect on _body is what updateReachability fades. The banner is added
// outside _body, so locking and dimming never reach it.
void ModuleSectionV::buildRedesigned(QVBoxLayout* outer) {
    outer->setContentsMargins(0, 8, 0, 8);
    auto* card = new RedesignedCard(this);
    card->setObjectName(QStringLiteral("section-card"));
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    col->addWidget(buildRedesignedHeader());

    _body = new QWidget(card);
    _body->setObjectName(QStringLiteral("section-body"));
    auto* body = new QVBoxLayout(_body);
    body->setContentsMargins(14, 12, 14, 14);
    body->setSpacing(12);
    const bool security = _module->hasSecuritySystemCapability();
    if (security) {
        _security = new WSS_ON_OFF(_module, _body);
        body->addWidget(_security);
    }
    if ((_sensors = buildSensors(_body))) body->addWidget(_sensors);
    if (!_shape.outputs.empty()) {
        if (_sensors) body->addSpacing(4);
        // The group label: a power glyph and "OUTPUTS".
        auto* label = new QWidget(_body);
        auto* lh = new QHBoxLayout(label);
        lh->setContentsMargins(0, 0, 0, 0);
        lh->setSpacing(6);
        const QColor muted = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
        lh->addWidget(new Glyph(QStringLiteral("power_settings_new"), 14, muted, label));
        auto* text = new QLabel(label);
        text->setObjectName(QStringLiteral("outputs-label"));
        followLanguage(text, [text] { text->setText(tr("Outputs").toUpper()); });
        QFont lf = text->font();
        lf.setPixelSize(11);
        lf.setBold(true);
        lf.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
        text->setFont(lf);
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, muted);
        text->setPalette(pal);
        lh->addWidget(text);
        lh->addStretch(1);
        body->addWidget(label);
        _outputs = gridBox(_body, 14);
        QList<QWidget*> tiles;
        for (const ModuleDOut& out : _module->douts_ungrouped()) {
            auto* tile = new RedesignedOutputTile(_module, out, _outputs);
            tile->setObjectName(QStringLiteral("out-%1-%2").arg(_module->mid).arg(out.id));
            tile->setFixedHeight(88);
            tiles << tile;
            _redesignedTiles << tile;
        }
        fillGridBox(_outputs, tiles);
        body->addWidget(_outputs);
    }
    if (!security && !_sensors && !_outputs) {
        auto* none = new QLabel(tr("No data"), _body);
        none->setObjectName(QStringLiteral("no-data"));
        QFont nf = none->font();
        nf.setItalic(true);
        nf.setPixelSize(12);
        none->setFont(nf);
        none->setProperty("role", QStringLiteral("muted"));
        body->addWidget(none);
    }
    col->addWidget(_body);
    _dim = new QGraphicsOpacityEffect(_body);
    _dim->setOpacity(1.0);
    _body->setGraphicsEffect(_dim);

    // The banner stays usable while the body is locked.
    if ((_banner = buildBanner())) {
        auto* box = new QWidget(card);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(14, 0, 14, 14);
        bl->addWidget(_banner);
        col->addWidget(box);
    }
    observeReachability();
    updateReachability(false);
}

// TARNO and QNTRA get the primary colour with a water drop, ZT9 and HM9 get the secondary colour
// with a bolt, and any other type gets the tertiary colour with a board icon. _header is set here
// because the constructor connects its signals after building.
QWidget* ModuleSectionV::buildRedesignedHeader() {
    const ModuleType type = _module->type;
    const M3Scheme& sc = AppTheme::scheme();
    QColor accent = AppTheme::color(sc.tertiary);
    QString icon = QStringLiteral("developer_board");
    if (type == ModuleType::TARNO || type == ModuleType::QNTRA) {
        accent = AppTheme::color(sc.primary);
        icon = QStringLiteral("water_drop");
    } else if (type == ModuleType::ZT9 || type == ModuleType::HM9) {
        accent = AppTheme::color(sc.secondary);
        icon = QStringLiteral("bolt");
    }
    auto* header = new RedesignedHeader(accent, this);
    _header = header;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    auto* badge = new AccentBox(accent, header);
    auto* bl = new QVBoxLayout(badge);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new Glyph(icon, 22, accent, badge), 0, Qt::AlignCenter);
    row->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    _name = new QLabel(HomeLayout::moduleDisplayName(_module->name, _module->mid), header);
    _name->setTextFormat(Qt::PlainText);
    QFont f = _name->font();
    f.setWeight(QFont::Bold);
    f.setPixelSize(16);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    _name->setFont(f);
    _name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    line->addWidget(_name);
    line->addWidget(new DevCrashBadge(crashWarningFor(_module->mid), header));
    line->addWidget(endChevron(18, AppTheme::color(sc.primary), header));
    line->addStretch(1);
    texts->addLayout(line);
    auto* sub = new QLabel(HomeLayout::moduleTypeLabel(*_module), header);
    _subtitle = sub;
    sub->setObjectName(QStringLiteral("section-subtitle"));
    sub->setTextFormat(Qt::PlainText);
    sub->setProperty("role", QStringLiteral("muted"));
    keepAtStartSide(sub);
    QFont sf = sub->font();
    sf.setPixelSize(12);
    sub->setFont(sf);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    _link = new DeviceLinkStatus(_module, header);
    row->addWidget(_link, 0, Qt::AlignVCenter);
    return header;
}

// Without a hub nothing is observed. The per-module revision is watched only when the hub provides
// one, and backend status changes always re-run the reachability check, animated.
void ModuleSectionV::observeReachability() {
    auto* hub = Registry::I().tryGet<WsHub>();
    if (!hub) return;
    if ((_revision = hub->localConnectivityRevisionFor(_module->mid)))
        connect(_revision, &ConnectivityRevision::changed, this, [this] { updateReachability(true); });
    connect(hub, &WsHub::backendStatusChanged, this, [this] { updateReachability(true); });
}

// Without a hub the module counts as unreachable but current, so the target opacity is 0.46.
void ModuleSectionV::updateReachability(bool animate) {
    bool reachable = false;
    bool current = true;
    if (Registry::I().tryGet<WsHub>()) {
        const LinkStripFacts facts = DeviceLinkStatus::hubFacts(_module->mid);
        reachable = ModuleReach::isReachable(*_module, facts);
        current = facts.stateCurrent && !ModuleReach::awaitsFirstTry(*_module, facts);
    }
    _reachable = reachable;
    if (auto* header = dynamic_cast<RedesignedHeader*>(_header)) header->setReachable(reachable);
    // A locked body takes neither pointer nor keyboard input.
    _body->setEnabled(reachable);
    // Last known values (a road reconnected and the state is being fetched again) stay usable but
    // faded, beside the strip's "Last known" pill.
    const double target = !reachable ? 0.46 : current ? 1.0 : 0.72;
    // No fade is wanted, or the opacity is already at the target: set it directly. Otherwise a 160
    // ms animation owned by the section runs and deletes itself when it stops.
    if (!animate || qFuzzyCompare(_dim->opacity(), target)) {
        _dim->setOpacity(target);
        return;
    }
    auto* fade = new QPropertyAnimation(_dim, "opacity", this);
    fade->setDuration(160);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(target);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModuleSectionV::layoutGrids(int width) {
    // The redesigned card keeps 14 px inside its 1 px border on both sides.
    if (_redesigned) width -= 30;
    const int cols = HomeLayout::outputColumns(width);
    // Outputs are re-placed only when the column count changes or before their first placement,
    // which is marked by the "placed" property.
    if (_outputs && (cols != _cols || !_outputs->property("placed").toBool())) {
        placeInGrid(static_cast<QGridLayout*>(_outputs->layout()), gridItems(_outputs), cols);
        _outputs->setProperty("placed", true);
    }
    _cols = cols;
    if (_sensors) {
        // The "cols" property starts unset and reads as 0, so the first call always places the
        // sensors.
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

// Presses accepted by the header or tiles do not arrive here. The redesigned card ignores stray
// taps.
void ModuleSectionV::mouseReleaseEvent(QMouseEvent* e) {
    // A tap that no tile or header took opens the module too (the classic column only).
    if (!_redesigned && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        spawn(Handlers::onModuleTap(_module));
}

// The menu deletes itself when closed. Each action captures its entry and runs it on the section's
// current module.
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
    // Falls back to the header's centre when no tap position has been recorded.
    const QPoint at = _tapPos.value_or(_header->mapToGlobal(_header->rect().center()));
    menu->popup(at);
}

// Each entry spawns its handler with the module object held when the entry is chosen.
void ModuleSectionV::runMenuEntry(MenuEntry entry) {
    switch (entry) {
        case MenuEntry::settings:
            spawn(Handlers::onModuleSettingsTap(_module));
            break;
        case MenuEntry::locations:
            spawn(HomeLocationAssignment::show(this, _module));
            break;
        case MenuEntry::hide:
            spawn(Handlers::onHideModuleLocal(_module));
            break;
        case MenuEntry::remove:
            spawn(Handlers::onForgetModuleLocal(_module));
            break;
    }
}
