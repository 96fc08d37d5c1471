/*
 * Provides the building blocks of the condition editor: a titled section card with a count badge,
 * a toggle pill, a hold-time entry line, an elided one-line label, a round day chip and a wrapping
 * row of widgets. The theme scheme supplies the colours. Look sets state properties for the style
 * sheet to read, except on pills whose colour is not a theme tone, which build a style sheet of
 * their own. FlowRow computes its layout in place(), which both measures and positions, so the
 * height it reports and the geometry it applies follow the same rules.
 */
#include "automation/ConditionWidgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "automation/IftIfState.h"
#include "automation/RuleUiParts.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/Glyph.h"

namespace {

// Formats a colour as a style-sheet rgba() value, with the alpha given as a fraction from 0 to 1.
QString rgba(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

}  // namespace

// ---- ConditionSectionCard

ConditionSectionCard::ConditionSectionCard(const QString& glyph, const QString& title, QWidget* parent)
    : QFrame(parent) {
    // A dynamic property the style sheet can use to select these cards.
    setProperty("conditionCard", true);
    const M3Scheme& sc = AppTheme::scheme();
    const QColor primary = AppTheme::color(sc.primary);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 14);
    lay->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new CircleBadge(36, glyph, 20, primary, false, this), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    _title = new QLabel(title, this);
    _title->setTextFormat(Qt::PlainText);
    _title->setProperty("role", QStringLiteral("title"));
    _subtitle = new QLabel(this);
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setProperty("role", QStringLiteral("muted"));
    _subtitle->setWordWrap(true);
    // Hidden until setSubtitle is given non-empty text.
    _subtitle->hide();
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    header->addLayout(titles, 1);
    _badge = new QLabel(this);
    _badge->setObjectName(QStringLiteral("countBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setMinimumSize(24, 24);
    _badge->setProperty("conditionCount", true);
    header->addWidget(_badge, 0, Qt::AlignTop);
    lay->addLayout(header);

    _body = new QVBoxLayout;
    _body->setSpacing(8);
    lay->addLayout(_body);
    // _count starts at -1, so this first call gets past the equality check. It sets the badge text
    // to "0", hides the badge and applies the state for a count of zero.
    setCount(0);
}

void ConditionSectionCard::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

void ConditionSectionCard::setCount(int count) {
    // Setting the same count again changes nothing and does not restyle.
    if (count == _count) return;
    _count = count;
    _badge->setText(QString::number(count));
    // The badge shows only for counts above 0; a negative count also hides it.
    _badge->setVisible(count > 0);
    restyle();
}

void ConditionSectionCard::restyle() { Look::setState(this, "on", _count > 0); }

// ---- ConditionPill

ConditionPill::ConditionPill(const QString& glyph, const QString& label, QColor color, QWidget* parent)
    : QPushButton(label, parent), _glyph(glyph), _color(color) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    // Only colours that toneOf recognises get a "conditionTone" property. restyle checks for this
    // property to choose between the themed path and a style sheet of its own.
    if (const char* tone = rule_ui::toneOf(_color)) setProperty("conditionTone", QString::fromLatin1(tone));
    restyle();
}

void ConditionPill::setSelected(bool selected) {
    _selected = selected;
    // Keeps the button's checked state matching _selected, so Space toggles and programmatic
    // selection agree.
    setChecked(selected);
    restyle();
}

void ConditionPill::restyle() {
    // The icon is drawn in the pill's own colour when selected and in the neutral variant colour
    // otherwise, on both style paths.
    const QColor fg = _selected ? _color : AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    setIcon(MaterialIcons::icon(_glyph, fg, 18));
    if (!property("conditionTone").isValid()) {
        // A colour that is not a tone of the theme keeps a style sheet of its own.
        const M3Scheme& sc = AppTheme::scheme();
        setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 18px; padding: 6px 14px; min-height: 22px; "
                           "font-weight: 600; color: %1; background: %2; border: %3px solid %4; }"
                           "QPushButton:focus { border-width: 2px; }")
                .arg(fg.name(), _selected ? rgba(_color, 0.16) : QStringLiteral("transparent"))
                .arg(_selected ? 2 : 1)
                .arg(_selected ? _color.name() : AppTheme::color(sc.outlineVariant).name()));
        return;
    }
    // Theme-tone pills leave the look to the style sheet and only flip the "selected" state.
    Look::setState(this, "selected", _selected);
}

// ---- HoldTimeField

HoldTimeField::HoldTimeField(const QString& text, std::function<void(const QString&)> onChanged,
                             QWidget* parent)
    : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    lay->addWidget(new Glyph(QStringLiteral("timer"), 18, std::nullopt, this));
    auto* lead = new QLabel(QCoreApplication::translate("IFT_ifV", "for at least"), this);
    lead->setProperty("role", QStringLiteral("muted"));
    lay->addWidget(lead);
    _field = new QLineEdit(text, this);
    _field->setObjectName(QStringLiteral("holdField"));
    _field->setFixedWidth(70);
    _field->setPlaceholderText(QStringLiteral("0"));
    _field->setAlignment(Qt::AlignCenter);
    // Accepts ASCII digits, Extended Arabic-Indic and Arabic-Indic digits, from zero up to
    // kHoldDigits characters, so an empty field is valid input.
    _field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9۰-۹٠-٩]{0,%1}").arg(IftIfState::kHoldDigits)), _field));
    // Left to right, so a number keeps its digit order in a right-to-left interface.
    _field->setLayoutDirection(Qt::LeftToRight);
    lay->addWidget(_field);
    auto* tail = new QLabel(QCoreApplication::translate("IFT_ifV", "seconds"), this);
    tail->setProperty("role", QStringLiteral("muted"));
    lay->addWidget(tail);
    lay->addStretch(1);
    // The callback is moved into the lambda. Using this as the connection context ends the
    // connection when the widget is destroyed.
    QObject::connect(_field, &QLineEdit::textChanged, this,
                     [cb = std::move(onChanged)](const QString& t) { cb(t); });
}

// ---- ElidedLine

QString oneLineText(QString text) {
    // Each line feed, carriage return, line separator (U+2028) and paragraph separator (U+2029)
    // becomes one space, so a CR LF pair turns into two spaces.
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
        text.replace(c, QLatin1Char(' '));
    return text;
}

ElidedLine::ElidedLine(const QString& glyph, QColor color, QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    _glyph = new Glyph(glyph, 18, color, this);
    lay->addWidget(_glyph);
    _label = new QLabel(this);
    _label->setTextFormat(Qt::PlainText);
    Look::setTextColor(_label, color);
    _label->setMinimumWidth(0);
    // An ignored horizontal policy and zero minimum width let the label get narrower than its
    // text, which is what gives relayout's elision something to cut.
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lay->addWidget(_label, 1);
}

void ElidedLine::setText(const QString& text) {
    // One line: line breaks of a peer's text become blanks.
    _full = QString(text)
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
    relayout();
}

void ElidedLine::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The available width changes with each resize, so the elided text is computed again.
    relayout();
}

void ElidedLine::relayout() {
    const int w = std::max(0, _label->width());
    // Before the first layout the label width is 0, and the full text is shown uncut.
    _label->setText(w > 0 ? _label->fontMetrics().elidedText(_full, Qt::ElideRight, w) : _full);
}

// ---- DayChip

DayChip::DayChip(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DayChip::sizeHint() const {
    QFont f = font();
    // Uses the same DemiBold font as paintEvent, so the measured width matches the drawn text. A
    // text advance of 30 gives a width of 50, and an advance of 10 gives the minimum of 36.
    f.setWeight(QFont::DemiBold);
    return {std::max(36, QFontMetrics(f).horizontalAdvance(text()) + 20), 36};
}

void DayChip::paintEvent(QPaintEvent*) {
    const M3Scheme& sc = AppTheme::scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-px inset keeps the 2-px focus pen inside the widget. A radius of half the height
    // rounds the ends, so a 36 by 36 chip is drawn as a circle.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    // Focus takes priority and draws a 2-px primary outline. A checked chip without focus has a
    // 1-px primary outline, and otherwise the outline is the 1-px outline-variant colour.
    p.setPen(QPen(hasFocus() ? AppTheme::color(sc.primary)
                  : on       ? AppTheme::color(sc.primary)
                             : AppTheme::color(sc.outlineVariant),
                  hasFocus() ? 2 : 1));
    p.setBrush(on ? AppTheme::color(sc.primary) : QColor(Qt::transparent));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(on ? AppTheme::color(sc.onPrimary) : AppTheme::color(sc.onSurfaceVariant));
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- FlowRow

FlowRow::FlowRow(int spacing, QWidget* parent) : QWidget(parent), _spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes parent layouts ask heightForWidth, so the row grows taller as it wraps.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowRow::addItem(QWidget* w) {
    // Items are only reparented and listed here; they get a position when resizeEvent runs
    // place().
    w->setParent(this);
    _items.push_back(w);
    updateGeometry();
}

// One pass through the items in order. With apply false it only measures and returns the height;
// with apply true it also sets each item's geometry.
int FlowRow::place(int width, bool apply) const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* w : _items) {
        const QSize s = w->sizeHint();
        // The x > 0 check means an item wider than the row gets a row to itself instead of leaving
        // an empty row first. For a width of 100, spacing 8 and three items 40 wide, the second
        // item ends at 88, and the third would end at 136, so it wraps.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += rowHeight + _spacing;
            rowHeight = 0;
        }
        // In right-to-left layouts the x position is mirrored from the right edge, so rows fill
        // from the start side.
        if (apply) w->setGeometry(rtl ? width - x - s.width() : x, y, s.width(), s.height());
        x += s.width() + _spacing;
        rowHeight = std::max(rowHeight, s.height());
    }
    // The top of the last row plus its tallest item; this is 0 when there are no items.
    return y + rowHeight;
}

int FlowRow::heightForWidth(int width) const { return place(width, false); }

QSize FlowRow::sizeHint() const {
    int w = 0;
    for (QWidget* item : _items) w += item->sizeHint().width() + _spacing;
    // The preferred size puts every item in one row, so the trailing spacing is dropped from the
    // summed width.
    return {std::max(0, w - _spacing), heightForWidth(std::max(0, w - _spacing))};
}

QSize FlowRow::minimumSizeHint() const {
    int w = 0;
    // The narrowest useful width is the widest single item, which puts items mostly one per row.
    for (QWidget* item : _items) w = std::max(w, item->sizeHint().width());
    return {w, heightForWidth(w)};
}

void FlowRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place(width(), true);
}
