/*
 * Draws one entry of the devices list as a card: a state avatar with title and status line,
 * metadata chips, optional details, an action row and a "more" menu. render() rebuilds every child
 * widget from _entry, _expanded and read(). updateState() patches only the status-line widgets
 * when just the state's look changed, and otherwise falls back to render(). Updates arrive through
 * setEntry() and through the hub's connectivity revision signal. User actions are only emitted as
 * signals. The small painted widgets and the card background draw through Utils::keptPicture keyed
 * by everything that changes their look. heightForWidth results are cached and cleared on rebuilds
 * and on layout, font, style or direction events.
 */
#include "devices/DeviceEntryCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#include "cards/WLastUpdate.h"
#include "devices/LinkProblemLine.h"
#include "dialogs/DialogKit.h"
#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "models/WSReconnectStatus.h"
#include "platform/Clock.h"
#include "schedules/WrapLayout.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"

namespace {

// The generic family plus the Monospace style hint lets font matching fall back to a fixed-width
// font. It is used for ids, addresses and MACs.
QFont monospace(int px) {
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(px);
    return f;
}

}  // namespace

// The 44 px state circle with its corner dot.
class DeviceStateAvatar final : public QWidget {
public:
    // The widget is 50×50 so the corner dot can reach past the 44 px circle. The 22 px glyph at
    // (14, 14) centres on 25, the circle's centre (3 + 44/2).
    DeviceStateAvatar(const DeviceState& state, QWidget* parent) : QWidget(parent), _state(state) {
        setFixedSize(50, 50);
        _glyph = new Glyph(state.icon, 22, state.color, this);
        _glyph->setGeometry(14, 14, 22, 22);
    }
    // The cached picture needs no clearing: the next paint builds its key from the new colours.
    void setState(const DeviceState& state) {
        _state = state;
        _glyph->setName(state.icon);
        _glyph->setColor(state.color);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const M3Scheme& s = AppTheme::scheme();
        QColor fill;
        // Connected uses the primary container, discovered the secondary, and reachable or
        // connecting the tertiary. Every other kind, offline included, uses the highest surface
        // container.
        switch (_state.kind) {
            case DeviceStateKind::connected:
                fill = role(s.primaryContainer);
                break;
            case DeviceStateKind::discovered:
                fill = role(s.secondaryContainer);
                break;
            case DeviceStateKind::reachable:
            case DeviceStateKind::connecting:
                fill = role(s.tertiaryContainer);
                break;
            default:
                fill = role(s.surfaceContainerHighest);
        }
        // Antialiased circles cost more than the rest of the avatar: one drawing per look is kept.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QColor ring = AppTheme::withAlpha(_state.color, 0.35);
        const QColor ground = role(s.surface);
        const qreal dpr = devicePixelRatioF();
        // Size is left out of the key because the widget is fixed at 50×50. Every colour that is
        // drawn, plus direction and pixel ratio, is in it, so avatars that look alike share one
        // pixmap.
        const QString key = QStringLiteral("device-avatar:%1@%2:%3:%4:%5:%6")
                                .arg(rtl)
                                .arg(dpr)
                                .arg(fill.rgba())
                                .arg(ring.rgba())
                                .arg(_state.color.rgba())
                                .arg(ground.rgba());
        const QPixmap picture = Utils::keptPicture(key, size(), dpr, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(ring, 1));
            p.setBrush(fill);
            p.drawEllipse(QRectF(3, 3, 44, 44));
            // The dot on the bottom end corner, 2 px outside the circle.
            p.setPen(QPen(ground, 2));
            p.setBrush(_state.color);
            // The circle spans 3..47. The 12 px dot at x 37 (or x 1 in right-to-left) spans
            // 37..49, so it reaches 2 px past the circle's bottom edge. Its 2 px surface-coloured
            // pen cuts it out from the ring.
            p.drawEllipse(QRectF(rtl ? 1 : 37, 37, 12, 12));
        });
        QPainter p(this);
        p.drawPixmap(0, 0, picture);
    }

private:
    DeviceState _state;
    Glyph* _glyph;
};

// The state's 6 px dot beside its label.
class DeviceStateDot final : public QWidget {
public:
    // The 6×6 size is fixed; the paint key still carries the size, pixel ratio and colour.
    DeviceStateDot(QColor color, QWidget* parent) : QWidget(parent), _color(color) { setFixedSize(6, 6); }
    void setColor(QColor color) {
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        const QString key =
            QStringLiteral("device-dot:%1x%2@%3:%4").arg(width()).arg(height()).arg(dpr).arg(_color.rgba());
        const QPixmap picture = Utils::keptPicture(key, size(), dpr, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(_color);
            p.drawEllipse(QRectF(rect()));
        });
        QPainter p(this);
        p.drawPixmap(0, 0, picture);
    }

private:
    QColor _color;
};

namespace {

// The clickable identity area (avatar, title and status line).
class IdentityArea final : public QWidget {
public:
    // TabFocus makes the area reachable by keyboard; keyPressEvent then opens it the same way a
    // click does.
    IdentityArea(std::function<void()> onOpen, QWidget* parent)
        : QWidget(parent), _onOpen(std::move(onOpen)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release must land inside the area, so a press dragged out and released elsewhere
        // does nothing. Accepting the event keeps it from reaching the card, whose own release
        // handler would toggle expansion.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            e->accept();
            _onOpen();
            return;
        }
        QWidget::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Return, keypad Enter and Space all open; other keys go to QWidget.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            _onOpen();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    std::function<void()> _onOpen;
};

// A rounded outline in the theme's outline variant around its content.
class ChipFrame final : public QWidget {
public:
    explicit ChipFrame(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // Chips of one size share one drawn outline.
        const QColor outline = AppTheme::color(AppTheme::scheme().outlineVariant);
        const qreal dpr = devicePixelRatioF();
        const QString key =
            QStringLiteral("device-chip:%1x%2@%3:%4").arg(width()).arg(height()).arg(dpr).arg(outline.rgba());
        const QPixmap picture = Utils::keptPicture(key, size(), dpr, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(outline, 1));
            p.setBrush(Qt::NoBrush);
            // Insetting by half a pixel puts the 1 px stroke on whole pixels inside the widget;
            // corners round at 8 px.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        });
        QPainter p(this);
        p.drawPixmap(0, 0, picture);
    }
};

// A label's text colour and pixel size set through its palette and font, not a style sheet.
void setLook(QLabel* label, QColor color, int px, std::optional<QFont::Weight> weight = std::nullopt) {
    // Weight changes only when one is given; otherwise the label's current weight is kept.
    QFont f = label->font();
    f.setPixelSize(px);
    if (weight) f.setWeight(*weight);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// A one-line plain-text label that keeps the drawing of its text: shaping the text again is most of
// what a card costs to paint, and a card paints again whenever it moves in the grid. It draws what
// QLabel draws for plain text; anything else (rich text, wrapping, margins, indent) it leaves to QLabel.
class KeptLabel final : public QLabel {
public:
    KeptLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setTextFormat(Qt::PlainText); }

protected:
    void paintEvent(QPaintEvent* e) override {
        // Any case this drawing does not reproduce goes to QLabel unchanged.
        if (textFormat() != Qt::PlainText || wordWrap() || margin() != 0 || indent() > 0 || frameWidth() > 0)
            return QLabel::paintEvent(e);
        const QString shown = text();
        // Direction comes from the text itself, not the widget. Forcing it and mirroring the
        // alignment with visualAlignment draws Arabic or Hebrew text right-to-left even inside a
        // left-to-right chip.
        const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags =
            QStyle::visualAlignment(direction, alignment()) |
            (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        const QPalette colours = palette();
        const qreal dpr = devicePixelRatioF();
        // The text is appended after the arg() calls rather than passed through arg(), so a "%1"
        // inside a device's text is never taken as a placeholder. Every other input to
        // drawItemText is in the key, so equal labels share one pixmap.
        const QString key = QStringLiteral("device-label:%1x%2@%3:%4:%5:%6:%7:%8:")
                                .arg(width())
                                .arg(height())
                                .arg(dpr)
                                .arg(flags)
                                .arg(colours.color(foregroundRole()).rgba())
                                .arg(isEnabled())
                                .arg(layoutDirection())
                                .arg(font().key()) +
                            shown;
        const QRect area = contentsRect();
        const QPixmap picture = Utils::keptPicture(key, size(), dpr, [&](QPainter& p) {
            p.setLayoutDirection(layoutDirection());
            p.setFont(font());
            style()->drawItemText(&p, area, flags, colours, isEnabled(), shown, foregroundRole());
        });
        QPainter p(this);
        p.drawPixmap(0, 0, picture);
    }
};

// Builds one chip: an outlined frame holding a 13 px glyph and an 11 px KeptLabel, both in the
// given colour. With mono, the label gets monospace(11) before setLook sets its colour.
QWidget* metaChip(const QString& icon, const QString& text, QColor color, bool mono, QWidget* parent) {
    auto* chip = new ChipFrame(parent);
    chip->setObjectName(QStringLiteral("device-chip"));
    auto* row = new QHBoxLayout(chip);
    // Inside the 1 px outline.
    row->setContentsMargins(7, 3, 9, 3);
    row->setSpacing(4);
    row->addWidget(new Glyph(icon, 13, color, chip));
    auto* label = new KeptLabel(text, chip);
    if (mono) label->setFont(monospace(11));
    setLook(label, color, 11);
    // Addresses and ids read left to right in every language.
    label->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(label);
    return chip;
}

QLabel* plainLabel(const QString& text, QWidget* parent) { return new KeptLabel(text, parent); }

}  // namespace

// The object name carries the module id so each card can be found by it. render() at the end
// builds the first content.
DeviceEntryCard::DeviceEntryCard(WsListEntry entry, bool expanded, WsHub* hub, QWidget* parent)
    : QFrame(parent), _entry(std::move(entry)), _expanded(expanded), _hub(hub) {
    setObjectName(QStringLiteral("device-card-") + _entry.mid);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(12, 10, 8, 12);
    _layout->setSpacing(8);
    // Without a hub, or without a revision for this id, the card gets no live connectivity
    // updates. read() then treats it as not connected with no problem.
    if (_hub)
        if (ConnectivityRevision* revision = _hub->localConnectivityRevisionFor(_entry.mid))
            connect(revision, &ConnectivityRevision::changed, this, [this] { updateState(); });
    render();
}

void DeviceEntryCard::setExpanded(bool expanded) {
    // Equal values return early, so repeated calls do not rebuild the card.
    if (_expanded == expanded) return;
    _expanded = expanded;
    render();
}

void DeviceEntryCard::setEntry(const WsListEntry& entry) {
    // coredumpWarning is compared only by presence: a warning whose contents change while it stays
    // present counts as the same.
    const bool same = entry.ip == _entry.ip && entry.show == _entry.show &&
                      entry.detection == _entry.detection && entry.lastMdnsSeen == _entry.lastMdnsSeen &&
                      entry.lastUpdated == _entry.lastUpdated && entry.config == _entry.config &&
                      entry.coredumpWarning.has_value() == _entry.coredumpWarning.has_value();
    // New sighting times alone change only the state line, unless the open details show them.
    const bool sightingOnly = !same && !_expanded && entry.ip == _entry.ip && entry.show == _entry.show &&
                              entry.detection == _entry.detection && entry.config == _entry.config &&
                              entry.coredumpWarning.has_value() == _entry.coredumpWarning.has_value();
    // Stored before either path runs, since render() and updateState() both read _entry.
    _entry = entry;
    if (!same && !sightingOnly) {
        render();
        return;
    }
    // The age moves on with the clock.
    updateState();
}

// The state is resolved from the entry, the hub's connection flag and status, and the current
// time, and then overridden when the link is failing.
DeviceEntryCard::Reading DeviceEntryCard::read() const {
    Reading r;
    const bool connected = _hub && _hub->isLocalConnected(_entry.mid);
    const auto status = _hub ? _hub->localConnectionStatusFor(_entry.mid) : std::nullopt;
    r.state = DeviceListing::resolveState(_entry, connected, status, Clock::now());
    // An added module the hub fails to reach says so, and why, instead of looking reachable.
    r.problem = _hub ? _hub->localLinkProblemFor(_entry.mid) : LocalLinkProblem::none;
    // Failing needs all three: a reported problem, an entry whose show is exactly true (not
    // unset), and no live connection. The state is then forced to offline in the error colour with
    // the link_off icon.
    r.failing = r.problem != LocalLinkProblem::none && _entry.show == true && !connected;
    if (r.failing) {
        r.state.kind = DeviceStateKind::offline;
        r.state.label = LinkProblemLine::stateLabel();
        r.state.color = role(AppTheme::scheme().error);
        r.state.icon = QStringLiteral("link_off");
    }
    return r;
}

void DeviceEntryCard::updateState() {
    const Reading r = read();
    const DeviceState& now = r.state;
    // Nothing visible changed, so there is nothing to repaint.
    if (now.kind == _state.kind && now.age == _state.age && now.label == _state.label &&
        now.color == _state.color && now.icon == _state.icon && r.failing == _failing &&
        r.problem == _problem)
        return;
    // The widgets of the state line take the new state; a problem line or an age that comes or goes
    // needs the card built again.
    if (r.failing != _failing || r.problem != _problem || now.age.has_value() != _state.age.has_value() ||
        !_avatar || !_dot || !_stateLabel) {
        render();
        return;
    }
    // _state is stored first because the widgets below read from it.
    _state = now;
    _avatar->setState(_state);
    _dot->setColor(_state.color);
    _stateLabel->setText(_state.label);
    setLook(_stateLabel, _state.color, 12);
    // The check above already matched the age's presence, so the label exists exactly when an age
    // does.
    if (_ageLabel && _state.age) _ageLabel->setText(QStringLiteral(" · ") + *_state.age);
    update();
}

void DeviceEntryCard::render() {
    const Reading r = read();
    _state = r.state;
    _failing = r.failing;
    _problem = r.problem;
    const bool failing = r.failing;
    const LocalLinkProblem problem = r.problem;
    // Empties the layout front to back, handing each widget to discardWidget before deleting its
    // layout item.
    while (QLayoutItem* item = _layout->takeAt(0)) {
        discardWidget(item->widget());
        delete item;
    }
    // Fixed order: header, problem line when failing, chips, then a divider and details when
    // expanded, and actions when show is not true.
    _layout->addWidget(buildHeader());
    if (failing) _layout->addWidget(new LinkProblemLine(problem, this));
    _layout->addWidget(buildChips());
    if (_expanded) {
        auto* line = new QWidget(this);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, AppTheme::color(AppTheme::scheme().outlineVariant));
        line->setPalette(pal);
        _layout->addWidget(line);
        _layout->addWidget(buildDetails());
    }
    // show != true covers both an unset show (undecided module) and false (hidden).
    if (_entry.show != true) _layout->addWidget(buildActions());
    // The content changed, so cached heights are wrong; updateGeometry makes the parent layout ask
    // again.
    forgetMeasures();
    updateGeometry();
    update();
}

QWidget* DeviceEntryCard::buildHeader() {
    const M3Scheme& s = AppTheme::scheme();
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);

    // A click on the identity area opens the details. A click elsewhere on the card toggles
    // expansion through mouseReleaseEvent.
    auto* identity = new IdentityArea([this] { Q_EMIT openRequested(); }, row);
    identity->setObjectName(QStringLiteral("device-details-") + _entry.mid);
    identity->setAccessibleName(DeviceListing::deviceTitle(_entry));
    identity->setAccessibleDescription(tr("Open device details"));
    auto* ih = new QHBoxLayout(identity);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(10);
    // _avatar, _dot, _stateLabel and _ageLabel are set again on each rebuild; updateState()
    // patches exactly these.
    _avatar = new DeviceStateAvatar(_state, identity);
    ih->addWidget(_avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    // Painted as plain text, at most two lines.
    auto* title = new ClampedLabel(DeviceListing::deviceTitle(_entry), 2, identity);
    title->setObjectName(QStringLiteral("device-title"));
    QFont tf = title->font();
    tf.setPixelSize(15);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    titleRow->addWidget(title, 1);
    // The badge gets a pointer into _entry's warning, or nullptr when there is none.
    titleRow->addWidget(
        new DevCrashBadge(_entry.coredumpWarning ? &*_entry.coredumpWarning : nullptr, identity));
    texts->addLayout(titleRow);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    _dot = new DeviceStateDot(_state.color, identity);
    statusRow->addWidget(_dot);
    _stateLabel = plainLabel(_state.label, identity);
    _stateLabel->setObjectName(QStringLiteral("device-state"));
    setLook(_stateLabel, _state.color, 12);
    statusRow->addWidget(_stateLabel);
    // Cleared first so a card rebuilt without an age holds no stale pointer; updateState() checks
    // it.
    _ageLabel = nullptr;
    if (_state.age) {
        auto* age = plainLabel(QStringLiteral(" · ") + *_state.age, identity);
        _ageLabel = age;
        age->setObjectName(QStringLiteral("device-age"));
        setLook(age, role(s.onSurfaceVariant), 12);
        statusRow->addWidget(age);
    }
    statusRow->addStretch(1);
    texts->addLayout(statusRow);
    ih->addLayout(texts, 1);
    h->addWidget(identity, 1);

    // The button only emits toggleExpandRequested. The card's own _expanded changes only through
    // setExpanded().
    auto* expand = new GlyphButton(
        _expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
        _expanded ? tr("Collapse device information") : tr("Expand device information"), 36, 22, row);
    expand->setObjectName(QStringLiteral("device-expand-") + _entry.mid);
    connect(expand, &QAbstractButton::clicked, this, [this] { Q_EMIT toggleExpandRequested(); });
    h->addWidget(expand, 0, Qt::AlignTop);

    auto* more = new GlyphButton(QStringLiteral("more_vert"), QString(), 36, 22, row);
    more->setObjectName(QStringLiteral("device-more"));
    // The menu is built fresh on each click from the current show value and deleted when it
    // closes. It opens at the button's bottom-left corner.
    connect(more, &QAbstractButton::clicked, this, [this, more] {
        QMenu* menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    });
    h->addWidget(more, 0, Qt::AlignTop);
    return row;
}

QWidget* DeviceEntryCard::buildChips() {
    const M3Scheme& s = AppTheme::scheme();
    const QColor muted = role(s.onSurfaceVariant);
    auto* box = new QWidget(this);
    auto* wrap = new WrapLayout(box, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    // An empty address shows as an em dash so the chip never shows up empty.
    wrap->addWidget(metaChip(QStringLiteral("dns"), _entry.ip.isEmpty() ? QStringLiteral("—") : _entry.ip,
                             muted, false, box));
    // The version chip appears only when the config carries a version, shown with a "v" prefix.
    if (_entry.config && _entry.config->v)
        wrap->addWidget(
            metaChip(QStringLiteral("memory"), QStringLiteral("v") + *_entry.config->v, muted, false, box));
    wrap->addWidget(metaChip(QStringLiteral("tag"), _entry.mid, muted, true, box));
    // Manual detection is drawn in the tertiary colour; auto uses the muted colour like the other
    // chips.
    if (_entry.detection == Detection::manualIp)
        wrap->addWidget(metaChip(QStringLiteral("edit"), tr("Manual"), role(s.tertiary), false, box));
    else
        wrap->addWidget(metaChip(QStringLiteral("wifi_find"), tr("Auto"), muted, false, box));
    return box;
}

QWidget* DeviceEntryCard::buildDetails() {
    const M3Scheme& s = AppTheme::scheme();
    const QColor muted = role(s.onSurfaceVariant);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("device-details-rows"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto row = [&](const QString& icon, const QString& label, const QString& value, bool mono) {
        auto* r = new QWidget(box);
        r->setObjectName(QStringLiteral("detail-") + label);
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(new Glyph(icon, 14, muted, r));
        auto* l = plainLabel(label, r);
        // The fixed 96 px label width lines values up in one column across rows.
        l->setFixedWidth(96);
        setLook(l, muted, 12, QFont::DemiBold);
        h->addWidget(l);
        auto* value_ = new ValueText(value, mono ? std::optional<QFont>(monospace(12)) : std::nullopt, r);
        value_->label()->setObjectName(QStringLiteral("detail-value"));
        value_->label()->setTextFormat(Qt::PlainText);
        // Left to right, but beside its label at the start side.
        alignToStart(value_->label(), layoutDirection());
        h->addWidget(value_, 1);
        v->addWidget(r);
    };
    const auto& c = _entry.config;
    row(QStringLiteral("tag"), tr("ID"), _entry.mid, true);
    row(QStringLiteral("dns"), QStringLiteral("IP"), _entry.ip.isEmpty() ? QStringLiteral("—") : _entry.ip,
        true);
    // Part number and MAC rows are skipped when absent or empty. Type and the two versions appear
    // whenever present.
    if (c && c->part_number && !c->part_number->isEmpty())
        row(QStringLiteral("inventory_2"), tr("Part #"), *c->part_number, false);
    if (c && c->type) row(QStringLiteral("category"), tr("Type"), c->type->name(), false);
    if (c && c->mac && !c->mac->isEmpty()) row(QStringLiteral("lan"), QStringLiteral("MAC"), *c->mac, true);
    if (c && c->v) row(QStringLiteral("memory"), tr("Firmware version"), QStringLiteral("v") + *c->v, false);
    if (c && c->hv)
        row(QStringLiteral("developer_board"), tr("Hardware version"), QString::number(*c->hv), false);
    // The age is computed at build time and does not move until the card is rebuilt, which is why
    // setEntry rebuilds expanded cards.
    if (_entry.lastMdnsSeen)
        row(QStringLiteral("schedule"), tr("Last seen"),
            DeviceListing::absoluteAgo(*_entry.lastMdnsSeen, Clock::now()), false);
    const bool manual = _entry.detection == Detection::manualIp;
    row(manual ? QStringLiteral("edit") : QStringLiteral("sensors"), tr("Detection"),
        manual ? tr("Manual") : tr("Auto"), false);
    return box;
}

QWidget* DeviceEntryCard::buildActions() {
    auto* box = new QWidget(this);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Reached only when show is not true. Unset shows Show and Hide; false shows Restore and a
    // Remove icon.
    if (!_entry.show) {
        auto* show =
            DialogKit::button(tr("Show"), DialogKit::ButtonKind::filled, QStringLiteral("check"), box);
        show->setObjectName(QStringLiteral("device-show"));
        auto* hide = DialogKit::button(tr("Hide"), DialogKit::ButtonKind::outlined,
                                       QStringLiteral("visibility_off"), box);
        hide->setObjectName(QStringLiteral("device-hide"));
        connect(show, &QPushButton::clicked, this, [this] { Q_EMIT showRequested(); });
        connect(hide, &QPushButton::clicked, this, [this] { Q_EMIT hideRequested(); });
        h->addWidget(show, 1);
        h->addWidget(hide, 1);
    } else {
        auto* restore =
            DialogKit::button(tr("Restore"), DialogKit::ButtonKind::outlined, QStringLiteral("restore"), box);
        restore->setObjectName(QStringLiteral("device-restore"));
        connect(restore, &QPushButton::clicked, this, [this] { Q_EMIT restoreRequested(); });
        auto* remove = new GlyphButton(QStringLiteral("delete_outline"), tr("Remove"), 40, 22, box);
        remove->setObjectName(QStringLiteral("device-remove"));
        connect(remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(); });
        h->addWidget(restore, 1);
        h->addWidget(remove);
    }
    return box;
}

// An empty MenuEntry marks a separator. Example: show unset gives approve, hide, separator,
// copyMid, copyIp, changeIp, separator, remove. Show true swaps in refresh for approve, and show
// false lists only restore before the first separator.
std::vector<DeviceEntryCard::MenuEntry> DeviceEntryCard::menuEntries(std::optional<bool> show) {
    std::vector<MenuEntry> out;
    if (!show) {
        out.push_back({QStringLiteral("approve"), tr("Show"), QStringLiteral("check")});
        out.push_back({QStringLiteral("hide"), tr("Hide"), QStringLiteral("visibility_off")});
    } else if (*show) {
        out.push_back({QStringLiteral("refresh"), tr("Refresh"), QStringLiteral("sync")});
        out.push_back({QStringLiteral("hide"), tr("Hide"), QStringLiteral("visibility_off")});
    } else {
        out.push_back({QStringLiteral("restore"), tr("Restore"), QStringLiteral("restore")});
    }
    out.push_back({});
    out.push_back({QStringLiteral("copyMid"), tr("Copy ID"), QStringLiteral("tag")});
    out.push_back({QStringLiteral("copyIp"), tr("Copy IP"), QStringLiteral("dns")});
    out.push_back({QStringLiteral("changeIp"), tr("Change IP"), QStringLiteral("edit")});
    out.push_back({});
    out.push_back({QStringLiteral("remove"), tr("Remove"), QStringLiteral("delete"), true});
    return out;
}

// Maps each menu value to its signal ("approve" emits showRequested). An unknown value emits
// nothing.
void DeviceEntryCard::selectMenuValue(const QString& value) {
    if (value == QLatin1String("approve"))
        Q_EMIT showRequested();
    else if (value == QLatin1String("hide"))
        Q_EMIT hideRequested();
    else if (value == QLatin1String("refresh"))
        Q_EMIT refreshRequested();
    else if (value == QLatin1String("restore"))
        Q_EMIT restoreRequested();
    else if (value == QLatin1String("copyMid"))
        Q_EMIT copyIdRequested();
    else if (value == QLatin1String("copyIp"))
        Q_EMIT copyIpRequested();
    else if (value == QLatin1String("changeIp"))
        Q_EMIT changeIpRequested();
    else if (value == QLatin1String("remove"))
        Q_EMIT removeRequested();
}

QMenu* DeviceEntryCard::buildMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("device-menu"));
    const M3Scheme& s = AppTheme::scheme();
    for (const MenuEntry& m : menuEntries(_entry.show)) {
        // An empty value is the separator marker from menuEntries.
        if (m.value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(m.label);
        a->setData(m.value);
        a->setObjectName(QStringLiteral("menu-") + m.value);
        // The icon is drawn from the icon font in the item's colour.
        const QColor color = m.destructive ? role(s.error) : role(s.onSurface);
        // The glyph is rendered offscreen into a 36×36 pixmap marked with pixel ratio 2, so it
        // shows at 18 logical pixels and stays sharp on high-density screens.
        Glyph g(m.icon, 18, color);
        g.resize(18, 18);
        QPixmap pm(18 * 2, 18 * 2);
        pm.setDevicePixelRatio(2);
        pm.fill(Qt::transparent);
        g.render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
        a->setIcon(QIcon(pm));
        const QString value = m.value;
        // The value is captured by copy, so the slot does not depend on the loop's MenuEntry.
        connect(a, &QAction::triggered, this, [this, value] { selectMenuValue(value); });
    }
    menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:32px;padding:8px 24px 8px 12px;}"));
    return menu;
}

// A fixed ring of kMeasured slots: a hit returns the stored height. A miss asks QFrame and writes
// into _measuredNext, which then advances, so the slot written longest ago goes first.
int DeviceEntryCard::heightForWidth(int width) const {
    for (const Measured& m : _measured)
        if (m.width == width) return m.height;
    const int height = QFrame::heightForWidth(width);
    _measured[_measuredNext] = {width, height};
    _measuredNext = (_measuredNext + 1) % kMeasured;
    return height;
}

void DeviceEntryCard::forgetMeasures() {
    for (Measured& m : _measured) m = Measured{};
}

// Each of these events can change the card's height for a given width, so cached heights are
// dropped before QFrame handles the event.
bool DeviceEntryCard::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            forgetMeasures();
            break;
        default:
            break;
    }
    return QFrame::event(e);
}

// Connected cards get a 1.2 px border instead of 1 px; the flag is in the key so both looks are
// kept.
void DeviceEntryCard::paintEvent(QPaintEvent*) {
    // Cards of one size and state share one drawn background: stroking a rounded outline of this
    // size costs more than the rest of the card.
    const bool strong = _state.kind == DeviceStateKind::connected;
    const QColor border = AppTheme::withAlpha(_state.color, 0.4);
    const QColor fill = role(AppTheme::scheme().surfaceContainerLow);
    const qreal dpr = devicePixelRatioF();
    const QString key = QStringLiteral("device-card:%1x%2@%3:%4:%5:%6")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(border.rgba())
                            .arg(fill.rgba())
                            .arg(strong);
    const QPixmap background = Utils::keptPicture(key, size(), dpr, [&](QPainter& bp) {
        bp.setRenderHint(QPainter::Antialiasing);
        const double w = strong ? 1.2 : 1.0;
        bp.setPen(QPen(border, w));
        bp.setBrush(fill);
        // Insetting by half the pen width (0.6 px for the strong border) keeps the whole stroke
        // inside the widget; corners round at 14 px.
        bp.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 14, 14);
    });
    QPainter p(this);
    p.drawPixmap(0, 0, background);
}

// A left click released inside the card that no child consumed toggles expansion; other clicks go
// to QFrame.
void DeviceEntryCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        e->accept();
        Q_EMIT toggleExpandRequested();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}
