/*
 * Builds the shared pieces of the schedule screens. The sched_parts helpers read colours from the
 * current AppTheme scheme when they are called and return plain-text labels, framed boxes, glyph
 * buttons, the empty state, picker button rows, warning hints and custom menu entries. Most of
 * these are parented to the widget passed in. TimePill and RowCard are focusable widgets that
 * paint their own background and outline and turn a left click or a key into the callbacks given
 * at construction. Colours are baked into style sheets and fonts at creation, so a later theme
 * change reaches only widgets that are built again.
 */
#include "schedules/SchedEditParts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace sched_parts {

namespace {

// An icon and a text in one colour; a click (or Enter from the menu) triggers its entry.
class MenuEntryRow final : public QWidget {
public:
    // The row's label takes the action's text once, here, so a later setText on the action does
    // not reach the row; the same text becomes its accessible name.
    MenuEntryRow(QAction* action, QMenu* menu, const QString& icon, const QColor& colour)
        : QWidget(menu), _action(action), _menu(menu) {
        // Hover events make Qt repaint the row when the pointer enters and leaves it, which
        // paintEvent needs to show and clear the highlight.
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(14, 8, 20, 8);
        lay->setSpacing(12);
        lay->addWidget(new Glyph(icon, 20, colour, this));
        auto* label = new QLabel(this);
        // Plain text, so markup characters in a translated entry are shown as typed and not read
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(action->text());
        Look::setTextColor(label, colour);
        lay->addWidget(label, 1);
        setAccessibleName(action->text());
        // The highlight follows the menu's current entry, also when the keyboard moves it.
        QObject::connect(menu, &QMenu::hovered, this, [this] { update(); });
    }

protected:
    // Only a row under the pointer or holding the menu's active action is painted, with an 8%
    // onSurface overlay; every other row leaves the menu's own background showing.
    void paintEvent(QPaintEvent*) override {
        if (!underMouse() && _menu->activeAction() != _action) return;
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().onSurface), 0.08));
    }
    // Entering a row makes its action the menu's active one. This moves keyboard navigation to it,
    // and the hovered signal repaints the other rows so only one row stays highlighted.
    void enterEvent(QEnterEvent* e) override {
        _menu->setActiveAction(_action);
        QWidget::enterEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the row, after a press was dragged off it, does nothing; the menu is
        // closed before the trigger, so the action's handlers run with the menu already gone.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        _menu->close();
        _action->trigger();
    }

private:
    QAction* _action;
    QMenu* _menu;
};

}  // namespace

// The value goes into the action's data, so a handler of the menu's triggered signal reads which
// entry was picked from data().toString(); the action is owned by the menu.
QAction* menuEntry(QMenu* menu, const QString& value, const QString& icon, const QString& text,
                   const QColor& colour) {
    auto* a = new QWidgetAction(menu);
    a->setText(text);
    a->setData(value);
    a->setDefaultWidget(new MenuEntryRow(a, menu, icon, colour));
    menu->addAction(a);
    return a;
}

QColor primary() { return AppTheme::color(AppTheme::scheme().primary); }

// At the limit the button is disabled and drawn in surface colours, otherwise in the primary
// container colours; the icon is remade in the same foreground colour.
void styleNewButton(QPushButton* button, bool atLimit) {
    button->setEnabled(!atLimit);
    const M3Scheme& sc = AppTheme::scheme();
    const QColor fg = atLimit ? AppTheme::color(sc.onSurfaceVariant) : AppTheme::color(sc.onPrimaryContainer);
    const QColor bg =
        atLimit ? AppTheme::color(sc.surfaceContainerHighest) : AppTheme::color(sc.primaryContainer);
    button->setIcon(MaterialIcons::icon(QStringLiteral("add"), fg, 22));
    // The selector names the button by its object name, so the name has to be set before this call
    // for the rule to match.
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { color: %2; background: %3; border: none; "
                                         "border-radius: 16px; padding: 14px 22px; min-height: 24px; "
                                         "font-weight: 700; }"
                                         "QPushButton#%1:focus { border: 2px solid %4; }")
                              .arg(button->objectName(), fg.name(), bg.name(), primary().name()));
    // The padding and bold weight set just above change the button's size, so it is resized to fit
    // them at once.
    button->adjustSize();
}
QColor tertiary() {
    const M3Scheme& s = AppTheme::scheme();
    // A scheme whose tertiary is zero takes secondary instead.
    return AppTheme::color(s.tertiary ? s.tertiary : s.secondary);
}
QColor error() { return AppTheme::color(AppTheme::scheme().error); }
QColor muted() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }

QString rgba(const QColor& c, double opacity) {
    // For example a colour of 103,80,164 with 0.4 gives "rgba(103,80,164,0.4)", for style sheets
    // that need a colour with an alpha of its own.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacity);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

QLabel* sectionLabel(const QString& text, QWidget* parent) {
    // The label starts empty; its text is handed to followCapitalHeading with 1.2 and not set
    // here.
    auto* l = plainLabel({}, parent);
    l->setObjectName(QStringLiteral("sectionLabel"));
    QFont f = l->font();
    f.setPixelSize(11);
    f.setWeight(QFont::ExtraBold);
    l->setFont(f);
    followCapitalHeading(l, text, 1.2);
    Look::setTextColor(l, muted());
    l->setContentsMargins(4, 10, 4, 2);
    return l;
}

QFrame* roundedBox(QWidget* parent, QVBoxLayout** layout, const QString& objectName) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    const M3Scheme& s = AppTheme::scheme();
    // The #name selector keeps the border and background off child frames such as QLabel, which
    // would otherwise match a plain QFrame rule.
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
            .arg(objectName, AppTheme::color(s.surfaceContainerLow).name(),
                 AppTheme::color(s.outlineVariant).name()));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(12, 10, 12, 10);
    lay->setSpacing(8);
    // The layout is handed back only when the caller passes somewhere to put it; null skips this.
    if (layout) *layout = lay;
    return box;
}

// The button keeps no text of its own. The glyph and label sit centred between two stretches
// inside it and pass mouse events through, so clicks still reach the button.
void setGlyphLabel(QPushButton* button, const QString& glyph, const QColor& glyphColour, const QString& label,
                   int glyphSize) {
    auto* lay = new QHBoxLayout(button);
    lay->setContentsMargins(10, 0, 10, 0);
    lay->setSpacing(6);
    lay->addStretch(1);
    auto* g = new Glyph(glyph, glyphSize, glyphColour, button);
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(g);
    auto* l = plainLabel(label, button);
    l->setObjectName(QStringLiteral("buttonLabel"));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    Look::setTextColor(l, glyphColour);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    lay->addWidget(l);
    lay->addStretch(1);
    // With no button text set, the label is given as the accessible name so screen readers have
    // something to read.
    button->setAccessibleName(label);
    // The minimum width is the content's hint plus 8, so a hint of 90 gives 98 and the label is
    // never clipped.
    button->setMinimumWidth(lay->sizeHint().width() + 8);
}

QWidget* emptyState(const QString& glyph, const QString& title, const QString& body, const QString& action,
                    std::function<void()> onCreate, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyState"));
    auto* el = new QVBoxLayout(box);
    el->setContentsMargins(24, 40, 24, 24);
    el->setSpacing(12);
    el->addWidget(new CircleBadge(88, glyph, 44, primary(), false, box), 0, Qt::AlignHCenter);
    auto* heading = plainLabel(title, box);
    QFont tf = heading->font();
    tf.setPixelSize(18);
    tf.setWeight(QFont::Bold);
    heading->setFont(tf);
    heading->setAlignment(Qt::AlignCenter);
    el->addWidget(heading);
    auto* text = plainLabel(body, box);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    Look::setTextColor(text, muted());
    el->addWidget(text);
    auto* create = new QPushButton(
        MaterialIcons::icon(QStringLiteral("add"), AppTheme::color(AppTheme::scheme().onPrimary), 20), action,
        box);
    create->setObjectName(QStringLiteral("createFirstButton"));
    create->setProperty("variant", QStringLiteral("filled"));
    create->setCursor(Qt::PointingHandCursor);
    create->setMinimumHeight(44);
    // The box is the connection's context, so the callback is dropped when the box is deleted.
    QObject::connect(create, &QPushButton::clicked, box, std::move(onCreate));
    el->addWidget(create, 0, Qt::AlignHCenter);
    return box;
}

QPushButton* addRowButton(const QString& label, std::function<void()> action, QWidget* parent) {
    auto* b = new QPushButton(parent);
    setGlyphLabel(b, QStringLiteral("add"), primary(), label);
    b->setObjectName(QStringLiteral("addRowButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    b->setStyleSheet(
        QStringLiteral("QPushButton#addRowButton { color: %1; background: transparent; border: 1px "
                       "solid %2; border-radius: 12px; font-weight: 600; padding: 6px 12px; }"
                       "QPushButton#addRowButton:hover { background: %3; }"
                       "QPushButton#addRowButton:focus { border: 2px solid %1; }")
            .arg(primary().name(), rgba(primary(), 0.4), rgba(primary(), 0.08)));
    // The callback is moved into the lambda and the button is the context, so it lives exactly as
    // long as the button.
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

// Adds a right-aligned row of Cancel then Confirm to the layout and returns both unconnected, for
// the caller to wire to its panel.
PickerButtons pickerButtons(QWidget* panel, QVBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Both texts are looked up in the ScheduleTimePicker context, so every picker that uses this
    // row shares those translations.
    auto* cancel = DialogKit::button(QCoreApplication::translate("ScheduleTimePicker", "Cancel"),
                                     DialogKit::ButtonKind::text, {}, panel);
    auto* confirm = DialogKit::button(QCoreApplication::translate("ScheduleTimePicker", "Confirm"),
                                      DialogKit::ButtonKind::filled, {}, panel);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    return {cancel, confirm};
}

QLabel* emptyLine(const QString& text, QWidget* parent) {
    auto* l = plainLabel(text, parent);
    l->setObjectName(QStringLiteral("emptyLine"));
    l->setWordWrap(true);
    Look::setTextColor(l, muted());
    return l;
}

QFrame* hint(const QString& text, const QColor& colour, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("scheduleHint"));
    // ".QFrame" matches only a widget whose class is exactly QFrame, so the tint and border stay
    // off the QLabel inside, which is a QFrame subclass.
    box->setStyleSheet(
        QStringLiteral(".QFrame { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(rgba(colour, 0.10), rgba(colour, 0.40)));
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(8);
    lay->addWidget(new Glyph(QStringLiteral("warning_amber"), 18, colour, box), 0, Qt::AlignTop);
    auto* label = plainLabel(text, box);
    label->setWordWrap(true);
    Look::setTextColor(label, colour);
    lay->addWidget(label, 1);
    return box;
}

}  // namespace sched_parts

using namespace sched_parts;

namespace {

// The direction is read at each call, so cards built after a change of layout direction point
// their chevron in the new reading direction.
QString chevronGlyph() {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                 : QStringLiteral("chevron_right");
}

}  // namespace

TimePill::TimePill(const QString& text, std::function<void()> onTap, std::function<void()> onRemove,
                   QWidget* parent)
    : QFrame(parent), _text(text), _onTap(std::move(onTap)), _onRemove(std::move(onRemove)) {
    setObjectName(QStringLiteral("timePill"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    QFont f = font();
    // A bold monospace font keeps the digits of stacked times lined up.
    f.setFamily(QStringLiteral("monospace"));
    f.setBold(true);
    f.setPixelSize(14);
    setFont(f);
}

QSize TimePill::sizeHint() const {
    const int textW = QFontMetrics(font()).horizontalAdvance(_text);
    // 10 padding, 16 clock, 6 gap, text, 6 gap, 22 remove target and 6 padding: text width plus
    // 66, so 40px of text gives 106 by 34.
    return {10 + 16 + 6 + textW + 6 + 22 + 6, 34};
}

QRect TimePill::removeRect() const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A 22px square 6px from the trailing edge and top, which centres it in the 34px height; at a
    // width of 106 it starts at x 78 left to right, or at x 6 right to left.
    return rtl ? QRect(6, 6, 22, 22) : QRect(width() - 28, 6, 22, 22);
}

void TimePill::tap() {
    if (_onTap) _onTap();
}

void TimePill::remove() {
    if (_onRemove) _onRemove();
}

void TimePill::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        // The remove target is widened by 3px on each side to 28 by 28, so a click just outside
        // the small cross still removes; anywhere else in the pill taps.
        if (removeRect().adjusted(-3, -3, 3, 3).contains(e->position().toPoint()))
            remove();
        else
            tap();
        return;
    }
    // Other buttons and releases that end outside the pill go to QFrame.
    QFrame::mouseReleaseEvent(e);
}

void TimePill::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            tap();
            return;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            remove();
            return;
        default:
            // Keys other than these fall through to QFrame, so focus moves with Tab keep working.
            QFrame::keyPressEvent(e);
    }
}

void TimePill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so a 1px outline falls on whole pixels and stays sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(AppTheme::withAlpha(primary(), 0.12));
    p.setPen(QPen(AppTheme::withAlpha(primary(), hasFocus() ? 1.0 : 0.4), hasFocus() ? 2 : 1));
    // A radius of half the height gives fully round ends. The outline turns opaque and 2px wide
    // while the pill has focus.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The clock keeps to the leading edge: x 10 left to right, or 26 from the right edge when
    // mirrored.
    const QRect clock = rtl ? QRect(width() - 26, 9, 16, 16) : QRect(10, 9, 16, 16);
    p.drawPixmap(clock, MaterialIcons::icon(QStringLiteral("schedule"), primary(), 16).pixmap(16, 16));
    // The 14px cross is drawn inset by 4 inside the 22px remove target.
    p.drawPixmap(removeRect().adjusted(4, 4, -4, -4),
                 MaterialIcons::icon(QStringLiteral("close"), primary(), 14).pixmap(14, 14));
    p.setPen(primary());
    p.setFont(font());
    const QRect textRect =
        rtl ? QRect(32, 0, width() - 32 - 32, height()) : QRect(32, 0, width() - 32 - 32, height());
    p.drawText(textRect, Qt::AlignCenter, _text);
}

// Only the optional parts whose text is set are added: the leading badge, the pill badge, the
// trailing value and the trailing icon. The chevron is always added.
RowCard::RowCard(Args args, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), _args(std::move(args)), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("rowCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(12, 10, 8, 10);
    lay->setSpacing(12);
    if (!_args.icon.isEmpty()) lay->addWidget(new CircleBadge(36, _args.icon, 20, _args.colour, false, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = plainLabel(_args.title, this);
    QFont bold = _title->font();
    bold.setWeight(QFont::DemiBold);
    _title->setFont(bold);
    _title->setWordWrap(true);
    _subtitle = plainLabel(_args.subtitle, this);
    _subtitle->setWordWrap(true);
    QFont small = _subtitle->font();
    small.setPixelSize(12);
    _subtitle->setFont(small);
    Look::setTextColor(_subtitle, muted());
    // An empty subtitle is hidden so it adds no spacing under the title.
    _subtitle->setVisible(!_args.subtitle.isEmpty());
    // subtitleFirst puts the smaller muted line above the title.
    if (_args.subtitleFirst) {
        texts->addWidget(_subtitle);
        texts->addWidget(_title);
    } else {
        texts->addWidget(_title);
        texts->addWidget(_subtitle);
    }
    lay->addLayout(texts, 1);
    if (!_args.badge.isEmpty()) {
        _badge = plainLabel(_args.badge, this);
        _badge->setObjectName(QStringLiteral("rowBadge"));
        // An active badge uses the card colour on a 14% tint; an inactive one uses the muted
        // colour on 8%.
        const QColor c = _args.active ? _args.colour : muted();
        _badge->setStyleSheet(
            QStringLiteral("QLabel#rowBadge { color: %1; background: %2; border-radius: 9px; "
                           "padding: 3px 8px; font-weight: 600; }")
                .arg(c.name(), rgba(c, _args.active ? 0.14 : 0.08)));
        lay->addWidget(_badge);
    }
    if (!_args.trailingValue.isEmpty()) {
        _value = plainLabel(_args.trailingValue, this);
        _value->setObjectName(QStringLiteral("rowValue"));
        // The value is forced left to right, so times and numbers keep their order in a
        // right-to-left layout.
        _value->setLayoutDirection(Qt::LeftToRight);
        QFont mono = _value->font();
        // A value with any letter keeps the normal font, so "08:30" turns monospace and "Off" does
        // not.
        const bool words = std::any_of(_args.trailingValue.begin(), _args.trailingValue.end(),
                                       [](QChar c) { return c.isLetter(); });
        if (!words) mono.setFamily(QStringLiteral("monospace"));  // digits line up; words keep their font
        mono.setBold(true);
        _value->setFont(mono);
        lay->addWidget(_value);
    }
    if (!_args.trailingIcon.isEmpty()) lay->addWidget(new Glyph(_args.trailingIcon, 18, _args.colour, this));
    lay->addWidget(new Glyph(chevronGlyph(), 20, muted(), this));
    setAccessibleName(_args.title);
}

void RowCard::tap() {
    if (_onTap) _onTap();
}

void RowCard::mouseReleaseEvent(QMouseEvent* e) {
    // Unlike TimePill, the release is passed on to QFrame after the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
    QFrame::mouseReleaseEvent(e);
}

void RowCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        tap();
        return;
    }
    QFrame::keyPressEvent(e);
}

void RowCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    QPainterPath shape;
    // The half-pixel inset and 14px radius match the roundedBox style sheet, so cards and boxes
    // line up.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(shape, AppTheme::color(s.surfaceContainerLow));
    // Hover adds a 3% onSurface overlay on top of the fill.
    if (underMouse()) p.fillPath(shape, AppTheme::withAlpha(AppTheme::color(s.onSurface), 0.03));
    const QColor outline = _args.outlinedInError ? AppTheme::withAlpha(error(), _args.errorOutlineOpacity)
                                                 : AppTheme::color(s.outlineVariant);
    // Focus takes precedence with a primary outline; otherwise an error outline at the requested
    // opacity when outlinedInError is set. Both focus and the error outline are drawn 1.6 wide,
    // and the plain outline 1.
    p.setPen(QPen(hasFocus() ? primary() : outline, hasFocus() || _args.outlinedInError ? 1.6 : 1));
    p.drawPath(shape);
}
