/*
 * Provides the shared look of the security screens: securityui helpers for kind colours and icons,
 * plain labels, text colours and buttons, plus the widgets built on them. TapCard is the clickable
 * card base. It paints its own rounded fill, border, optional glow and focus ring, and emits
 * activated on a left click released inside it or on Return, Enter or Space. SelectionCard,
 * RFSensorCard and the sheet rows build on TapCard and restyle it through setLook. IconTile paints
 * a tinted rounded square behind a centred glyph. The banners and the empty state call their
 * callbacks only when those are set.
 */
#include "security/SecurityWidgets.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

using securityui::plainLabel;
using securityui::setTextColor;

namespace {

QColor schemeColor(QRgb rgb) { return AppTheme::color(rgb); }

// The font is taken by value, so the caller's font is untouched. The pixel size changes only when
// one is given.
QFont weighted(QFont f, QFont::Weight w, std::optional<int> px = std::nullopt) {
    f.setWeight(w);
    if (px) f.setPixelSize(*px);
    return f;
}

// The kind's label in the kind's colour on a faint pill.
class KindChip final : public QLabel {
public:
    // The chip's colour is the kind's colour from kindColor. The fill is that colour at 14%
    // opacity and the text is full strength.
    KindChip(const SSSensorType& type, QWidget* parent) : QLabel(type.toStringFa(), parent) {
        const QColor c = securityui::kindColor(type);
        setTextFormat(Qt::PlainText);
        setFont(weighted(font(), QFont::DemiBold, 11));
        _fill = c;
        _fill.setAlphaF(0.14);
        Look::setTextColor(this, c);
        setContentsMargins(11, 1, 11, 1);  // the pill's padding and the label's own indent
    }

protected:
    // The pill is painted here rather than by a style sheet of each chip.
    void paintEvent(QPaintEvent* e) override {
        {
            // The painter lives in its own block so it is destroyed before QLabel::paintEvent
            // opens a painter on the same widget. The pill is painted first and the text lands on
            // top of it.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(_fill);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        QLabel::paintEvent(e);
    }

private:
    QColor _fill;
};

}  // namespace

namespace securityui {

QColor kindColor(const SSSensorType& type) {
    const M3Scheme& s = AppTheme::scheme();
    // Tertiary and Primary return early. Secondary, and any role not listed, falls through to the
    // secondary colour after the switch.
    switch (type.colorRole()) {
        case SSSensorType::ColorRole::Tertiary:
            return schemeColor(s.tertiary);
        case SSSensorType::ColorRole::Primary:
            return schemeColor(s.primary);
        case SSSensorType::ColorRole::Secondary:
            break;
    }
    return schemeColor(s.secondary);
}

QString kindIcon(const SSSensorType& type) {
    // Wired and RF_Remote have their own icons; every other kind gets "sensors".
    if (type == SSSensorType::Wired) return QStringLiteral("cable");
    if (type == SSSensorType::RF_Remote) return QStringLiteral("radio_button_checked");
    return QStringLiteral("sensors");
}

// The button carries no text of its own. The glyph and label sit in a layout centred by stretches
// on both sides, and the label is given as the accessible name. A style-sheet padding of 0 lets
// the layout's 16 px margins set the horizontal spacing.
QPushButton* iconTextButton(const QString& label, const QString& glyph, int height) {
    auto* b = new QPushButton;
    b->setProperty("variant", QStringLiteral("filled"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(label);
    b->setStyleSheet(QStringLiteral("QPushButton { min-height: %1px; padding: 0; }").arg(height));
    const QColor fg = AppTheme::color(AppTheme::scheme().onPrimary);
    auto* lay = new QHBoxLayout(b);
    lay->setContentsMargins(16, 0, 16, 0);
    lay->setSpacing(8);
    lay->addStretch(1);
    lay->addWidget(new Glyph(glyph, 20, fg, b), 0, Qt::AlignVCenter);
    auto* text = plainLabel(label, b);
    text->setObjectName(QStringLiteral("button-label"));
    // Lets clicks on the label reach the button underneath.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = text->font();
    f.setWeight(QFont::DemiBold);
    text->setFont(f);
    setTextColor(text, fg);
    lay->addWidget(text, 0, Qt::AlignVCenter);
    lay->addStretch(1);
    return b;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text, so a name containing markup is shown as typed.
    l->setTextFormat(Qt::PlainText);
    // At the start side of the page whatever the text's own direction (a Latin name in Persian).
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute stops Qt from mirroring the chosen side again in a right-to-left widget. The
    // side therefore follows the application's direction only.
    l->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    return l;
}

void setTextColor(QLabel* label, QColor color) {
    // A text tone of the theme comes from the application style sheet. Other colours keep a style
    // sheet of the label's own: these labels sit in buttons and banners that get their own style
    // sheets afterwards, which would restyle a palette colour away.
    if (Look::isTextTone(color)) {
        Look::setTextColor(label, color);
        return;
    }
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
}

QColor muted() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }

// Two fixed tones chosen by whether the theme is dark. It serves as the highlight and status-dot
// colour.
QColor litGreen() { return AppTheme::isDark() ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32); }

// A DialogKit filled button with a larger radius, 20 px side padding, a 52 px minimum height and a
// 22 px icon.
QPushButton* floatingButton(const QString& label, const QString& glyph) {
    QPushButton* b = DialogKit::button(label, DialogKit::ButtonKind::filled, glyph);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border-radius: 16px; padding: 0 20px; min-height: 52px; }"));
    b->setIconSize(QSize(22, 22));
    return b;
}

}  // namespace securityui

// --- IconTile ------------------------------------------------------------------------------------

IconTile::IconTile(const QString& glyph, QColor color, int size, QWidget* parent)
    : QWidget(parent), _glyph(new Glyph(glyph, size / 2, color, this)), _color(color), _size(size) {
    // The glyph is half the tile's size and centred. For example, a 44 px tile gets a 22 px glyph
    // placed at (11, 11).
    setFixedSize(size, size);
    const int glyphSize = size / 2;
    _glyph->move((size - glyphSize) / 2, (size - glyphSize) / 2);
    // Clicks on the glyph pass through to the card the tile sits in.
    _glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconTile::setColor(QColor color) {
    // Both the tinted background and the glyph follow the new colour.
    _color = color;
    _glyph->setColor(color);
    update();
}

void IconTile::setDot(bool dot) {
    _dot = dot;
    update();
}

// The background is the colour at 14% opacity, with corners at 28% of the size (about 12 px for
// 44). The optional dot is 10 px at the top corner on the end side: top right in left-to-right,
// top left in right-to-left. It is filled green with a 2 px ring in the surface colour.
void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = _color;
    tint.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(rect(), _size * 0.28, _size * 0.28);
    if (_dot) {
        const int d = 10;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect dot(rtl ? 1 : width() - d - 1, 1, d, d);
        p.setBrush(securityui::litGreen());
        p.setPen(QPen(AppTheme::color(AppTheme::scheme().surface), 2));
        p.drawEllipse(dot);
    }
}

// --- TapCard -------------------------------------------------------------------------------------

TapCard::TapCard(QWidget* parent) : QFrame(parent) {
    // Strong focus lets the keyboard reach the card and activate it with the keys that
    // keyPressEvent handles.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const M3Scheme& s = AppTheme::scheme();
    // These defaults match the unselected look that SelectionCard and the sheet rows set.
    _fill = schemeColor(s.surfaceContainerLow);
    _border = schemeColor(s.outlineVariant);
}

// glow is optional; without it, paintEvent draws no glow.
void TapCard::setLook(QColor fill, QColor border, double borderWidth, std::optional<QColor> glow) {
    _fill = fill;
    _border = border;
    _borderWidth = borderWidth;
    _glow = glow;
    update();
}

void TapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset 3 px on every side to leave room for the glow strokes, which reach 3 px out from the
    // outline.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (_glow) {
        // Three strokes on the same outline, narrowing and strengthening toward it. i=3 gives 6 px
        // at 0.08 opacity, i=2 gives 4 px at 0.16, and i=1 gives 2 px at 0.24.
        for (int i = 3; i >= 1; --i) {
            QColor g = *_glow;
            g.setAlphaF(0.08 * (4 - i));
            p.setPen(QPen(g, i * 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 16, 16);
        }
    }
    p.setPen(QPen(_border, _borderWidth));
    p.setBrush(_fill);
    // The rectangle is inset by half the border width, so the whole stroke stays inside r.
    p.drawRoundedRect(r.adjusted(_borderWidth / 2, _borderWidth / 2, -_borderWidth / 2, -_borderWidth / 2),
                      16, 16);
    // Drawn only while the card has focus: a dotted half-transparent ring 1 px inside the card's
    // edge.
    if (hasFocus()) {
        QColor f = schemeColor(AppTheme::scheme().primary);
        f.setAlphaF(0.5);
        p.setPen(QPen(f, 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 15, 15);
    }
}

void TapCard::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the card; any other button clears it.
    _pressed = e->button() == Qt::LeftButton;
    QFrame::mousePressEvent(e);
}

void TapCard::mouseReleaseEvent(QMouseEvent* e) {
    const bool was = _pressed;
    _pressed = false;
    // activated needs a left press followed by a left release inside the card. Dragging out before
    // release hands the event to QFrame instead.
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT activated();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void TapCard::keyPressEvent(QKeyEvent* e) {
    // These keys are consumed and not passed to QFrame. Any other key is.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT activated();
        return;
    }
    QFrame::keyPressEvent(e);
}

// Hands out the global position for the caller's menu; the base handler is not called.
void TapCard::contextMenuEvent(QContextMenuEvent* e) { Q_EMIT menuRequested(e->globalPos()); }

// --- SelectionCard -------------------------------------------------------------------------------

SelectionCard::SelectionCard(const QString& glyph, const QString& title, const QString& line, QWidget* parent)
    : TapCard(parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->setSpacing(12);
    // The tile starts in the muted colour. setSelected switches it to primary.
    _tile = new IconTile(glyph, schemeColor(s.onSurfaceVariant), 40, this);
    lay->addWidget(_tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = plainLabel(title, this);
    _title->setFont(weighted(_title->font(), QFont::DemiBold));
    auto* expl = plainLabel(line, this);
    expl->setWordWrap(true);
    expl->setFont(weighted(expl->font(), QFont::Normal, 12));
    setTextColor(expl, schemeColor(s.onSurfaceVariant));
    texts->addWidget(_title);
    texts->addWidget(expl);
    lay->addLayout(texts, 1);
    _check = new Glyph(QStringLiteral("check_circle"), 22, schemeColor(s.primary), this);
    lay->addWidget(_check, 0, Qt::AlignVCenter);
    // Applies the unselected look and hides the check until setSelected(true) is called.
    setSelected(false);
}

// Keeps the fill, border, tile colour and check in step for either state. The selected look
// matches the one SelectWiredInputDialog gives its chosen row.
void SelectionCard::setSelected(bool selected) {
    _selected = selected;
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = schemeColor(s.primary);
    QColor tint = primary;
    tint.setAlphaF(0.10);
    if (selected)
        setLook(tint, primary, 2.0);
    else
        setLook(schemeColor(s.surfaceContainerLow), schemeColor(s.outlineVariant), 1.0);
    _tile->setColor(selected ? primary : schemeColor(s.onSurfaceVariant));
    _check->setVisible(selected);
}

QString SelectionCard::title() const { return _title->text(); }

// --- SectionHeader -------------------------------------------------------------------------------

SectionHeader::SectionHeader(const QString& glyph, const QString& title, QWidget* parent) : QWidget(parent) {
    // Both the glyph and the bold 15 px title take the primary colour, read when the header is
    // built.
    const QColor primary = schemeColor(AppTheme::scheme().primary);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 8, 4, 4);
    lay->setSpacing(8);
    lay->addWidget(new Glyph(glyph, 20, primary, this));
    auto* t = plainLabel(title, this);
    t->setFont(weighted(t->font(), QFont::Bold, 15));
    setTextColor(t, primary);
    lay->addWidget(t, 1);
}

// --- RFSensorCard --------------------------------------------------------------------------------

QString RFSensorCard::detailLine(const SSSensor& e) {
    // For Wired, c is the 0-based input, shown plus one. Example: Wired with c=2 and no zone gives
    // "Input 3 • Zone: Undefined". RF_Remote shows its command; every other kind shows only its
    // zone.
    const QString undefined = tr("Undefined");
    const QString zone = tr("Zone:") + QLatin1Char(' ') + (e.zone ? e.zone->toLocalized() : undefined);
    if (e.type == SSSensorType::Wired)
        return tr("Input") + QLatin1Char(' ') + QString::number(e.c.value_or(0) + 1) + QStringLiteral(" • ") +
               zone;
    if (e.type == SSSensorType::RF_Remote)
        return tr("Command:") + QLatin1Char(' ') +
               (e.remote_action ? e.remote_action->toLocalized() : undefined);
    return zone;
}

RFSensorCard::RFSensorCard(const SSSensor& entry, std::function<void()> onTap, std::function<void()> onDelete,
                           bool highlighted, QWidget* parent)
    : TapCard(parent), _highlighted(highlighted) {
    setObjectName(QStringLiteral("rf-sensor-card"));
    const M3Scheme& s = AppTheme::scheme();
    const QColor kind = securityui::kindColor(entry.type);
    const QColor green = securityui::litGreen();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(16, 12, 10, 12);
    lay->setSpacing(12);
    // A highlighted card gets a green tile with the status dot instead of the kind's colour.
    auto* tile = new IconTile(securityui::kindIcon(entry.type), highlighted ? green : kind, 44, this);
    tile->setDot(highlighted);
    lay->addWidget(tile, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(8);
    _name = plainLabel(entry.name.value_or(tr("Unnamed")), this);
    _name->setFont(weighted(_name->font(), QFont::DemiBold));
    _name->setMinimumWidth(0);
    // The Ignored horizontal policy lets a long name shrink below its text width rather than
    // widening the card.
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    firstRow->addWidget(_name, 1);
    firstRow->addWidget(new KindChip(entry.type, this), 0);
    texts->addLayout(firstRow);
    _detail = plainLabel(detailLine(entry), this);
    _detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextColor(_detail, schemeColor(s.onSurfaceVariant));
    texts->addWidget(_detail);
    // The code line appears only for non-wired entries that have a code. For Wired, c is already
    // shown as the input number.
    if (entry.type != SSSensorType::Wired && entry.c) {
        _code = plainLabel(tr("Code:") + QLatin1Char(' ') + QString::number(*entry.c), this);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        _code->setFont(mono);
        QColor faded = schemeColor(s.onSurfaceVariant);
        faded.setAlphaF(0.7);
        setTextColor(_code, faded);
        texts->addWidget(_code);
    }
    lay->addLayout(texts, 1);
    _delete = new GlyphButton(QStringLiteral("delete"), tr("Delete"), 40, 22, this);
    _delete->setObjectName(QStringLiteral("rf-sensor-delete"));  // drawn by the application style sheet
    // Recolours the delete glyph with the theme's error colour, if the button has a glyph child.
    if (auto* g = _delete->findChild<Glyph*>()) g->setColor(schemeColor(s.error));
    // The callbacks are captured by value. An empty callback makes the click do nothing.
    connect(_delete, &QAbstractButton::clicked, this, [onDelete] {
        if (onDelete) onDelete();
    });
    lay->addWidget(_delete, 0, Qt::AlignVCenter);
    connect(this, &TapCard::activated, this, [onTap] {
        if (onTap) onTap();
    });
    // Highlighted cards get a pale green fill, a 2 px green border and a green glow; others get
    // the default look.
    if (highlighted) {
        QColor pale = green;
        pale.setAlphaF(0.12);
        setLook(pale, green, 2.0, green);
    } else {
        setLook(schemeColor(s.surfaceContainerLow), schemeColor(s.outlineVariant), 1.0);
    }
    // Elide the one-line texts to the card's width.
    _name->setToolTip(_name->text().toHtmlEscaped());
}

QString RFSensorCard::nameText() const { return _name->text(); }
QString RFSensorCard::detailText() const { return _detail->text(); }
// Empty when the card has no code line.
QString RFSensorCard::codeText() const { return _code ? _code->text() : QString(); }

// --- RFSensorsEmptyState -------------------------------------------------------------------------

RFSensorsEmptyState::RFSensorsEmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(32, 32, 32, 32);
    lay->setSpacing(12);
    lay->addStretch(1);
    // A 120 px badge showing the "sensors_off" glyph at 56 px in the primary colour.
    lay->addWidget(
        new CircleBadge(120, QStringLiteral("sensors_off"), 56, schemeColor(s.primary), false, this), 0,
        Qt::AlignHCenter);
    lay->addSpacing(8);
    auto* title = plainLabel(tr("You haven't added any sensors yet"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(weighted(title->font(), QFont::DemiBold, 17));
    lay->addWidget(title);
    auto* line = plainLabel(tr("Add sensors and remotes to configure your alarm system"), this);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    setTextColor(line, schemeColor(s.onSurfaceVariant));
    lay->addWidget(line);
    lay->addSpacing(8);
    // The add button calls onAdd only when it is set; the card callbacks follow the same rule.
    _add = DialogKit::button(tr("Add Sensor"), DialogKit::ButtonKind::filled, QStringLiteral("add"), this);
    _add->setObjectName(QStringLiteral("rf-empty-add"));
    _add->setMinimumHeight(44);
    connect(_add, &QPushButton::clicked, this, [onAdd] {
        if (onAdd) onAdd();
    });
    lay->addWidget(_add, 0, Qt::AlignHCenter);
    lay->addStretch(2);
}

// --- banners -------------------------------------------------------------------------------------

RFCodeWaitingBanner::RFCodeWaitingBanner(std::function<void()> onCancel, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("rf-waiting-banner"));  // drawn by the application style sheet
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(16, 12, 8, 12);
    lay->setSpacing(12);
    // Spins while the banner is shown. The banner ends only when the owner removes it, for example
    // after Cancel runs onCancel.
    lay->addWidget(new CircularProgress(20, schemeColor(s.onPrimaryContainer), this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = plainLabel(tr("Waiting to receive code from sensor"), this);
    title->setWordWrap(true);
    title->setFont(weighted(title->font(), QFont::DemiBold));
    setTextColor(title, schemeColor(s.onPrimaryContainer));
    auto* line = plainLabel(tr("Press a button on your sensor or remote to detect it"), this);
    line->setWordWrap(true);
    line->setFont(weighted(line->font(), QFont::Normal, 12));
    setTextColor(line, schemeColor(s.onPrimaryContainer));
    texts->addWidget(title);
    texts->addWidget(line);
    lay->addLayout(texts, 1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, this);
    _cancel->setObjectName(QStringLiteral("rf-waiting-cancel"));
    connect(_cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel) onCancel();
    });
    lay->addWidget(_cancel, 0, Qt::AlignVCenter);
}

RFConnectionErrorBanner::RFConnectionErrorBanner(std::function<void()> onRetry, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("rf-error-banner"));  // drawn by the application style sheet
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(16, 14, 12, 14);
    lay->setSpacing(12);
    lay->addWidget(new Glyph(QStringLiteral("cloud_off"), 26, schemeColor(s.error), this), 0,
                   Qt::AlignVCenter);
    auto* text = plainLabel(
        tr("Module connection error. Make sure you're connected to the same WiFi network as the module."),
        this);
    text->setWordWrap(true);
    setTextColor(text, schemeColor(s.onErrorContainer));
    lay->addWidget(text, 1);
    // A plain QPushButton with an object name, so the application style sheet can style it inside
    // the error banner.
    _retry = new QPushButton(tr("Retry"), this);
    _retry->setObjectName(QStringLiteral("rf-error-retry"));
    _retry->setCursor(Qt::PointingHandCursor);
    connect(_retry, &QPushButton::clicked, this, [onRetry] {
        if (onRetry) onRetry();
    });
    lay->addWidget(_retry, 0, Qt::AlignVCenter);
}
