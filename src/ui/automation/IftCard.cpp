/*
 * Builds and drives the card of one rule. The constructor lays out a header (avatar slot, title,
 * switch, menu button) and a tinted box with an "If" row and a "Then" row, each made of a caption,
 * an elided text and a count badge, and then calls refresh. refresh is the one place that copies
 * _args into the widgets, so update only stores the new values and calls it. The switch, menu,
 * mouse and key handlers never change _args themselves: they hand the rule or the wanted state to
 * the Args callbacks and wait for the owner to call update. paintEvent draws the rounded shape
 * from the same flags.
 */
#include "automation/IftCard.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "automation/RuleEditorLogic.h"
#include "automation/RuleUiParts.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

using namespace rule_ui;

namespace {

// Opacity of a disabled card: opacity() gives 1.0 while enabled and this value otherwise, and the
// fade effect is switched on only for disabled cards.
constexpr double kDimmed = 0.55;

// A small upper-case caption with an icon ("IF" with a bolt, "THEN" with a play arrow).
QWidget* caption(const QString& icon, const QString& text, const QColor& colour, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(3);
    lay->addWidget(new Glyph(icon, 14, colour, w));
    auto* label = plainText({}, w);
    followCapitalHeading(label, text);
    QFont f = label->font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    label->setFont(f);
    Look::setTextColor(label, colour);
    lay->addWidget(label);
    // Both captions get the same fixed width, so the "If" and "Then" texts start at the same
    // column whatever length the translated words have.
    w->setFixedWidth(64);
    return w;
}

}  // namespace

IftCard::IftCard(Args args, QWidget* parent) : QFrame(parent), _args(std::move(args)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 10, 6, 12);
    lay->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    _avatar = new QWidget(this);
    _avatar->setFixedSize(40, 40);
    header->addWidget(_avatar);
    _title = plainText({}, this);
    _title->setObjectName(QStringLiteral("ruleTitle"));
    QFont tf = _title->font();
    tf.setPixelSize(15);
    tf.setBold(true);
    _title->setFont(tf);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(_title, 1);
    _switch = new SwitchButton(this);
    _switch->setObjectName(QStringLiteral("enableSwitch"));
    _switch->setFocusPolicy(Qt::NoFocus);
    // The click first puts the switch back to the stored state, so it keeps showing the saved
    // value until update arrives. The chosen value goes on only when no save is in flight and a
    // callback is set; a click while busy changes nothing.
    connect(_switch, &QAbstractButton::clicked, this, [this](bool chosen) {
        _switch->setChecked(_args.enabled);
        if (!_args.busy && _args.onToggle) _args.onToggle(chosen);
    });
    header->addWidget(_switch, 0, Qt::AlignVCenter);
    _menuButton = new GlyphButton(QStringLiteral("more_vert"), QString(), 36, 22, this);
    _menuButton->setObjectName(QStringLiteral("menuButton"));
    _menuButton->setFocusPolicy(Qt::TabFocus);
    connect(_menuButton, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = buildMenu();
        // buildMenu makes a new menu for every click, so each one deletes itself once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height())));
    });
    header->addWidget(_menuButton, 0, Qt::AlignVCenter);
    lay->addLayout(header);

    // _SummaryLine x 2 in a tinted box.
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("summaryBox"));  // drawn by the application style sheet
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->setSpacing(6);
    // The lambda writes the created labels through the two pointers it is given; the members exist
    // only after both calls below.
    const auto line = [&](const QString& icon, const QString& word, const QColor& colour, QLabel** text,
                          QLabel** more) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(caption(icon, word, colour, box), 0, Qt::AlignTop);
        *text = plainText({}, box);
        (*text)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(*text, 1);
        *more = pill({}, colour, box);
        row->addWidget(*more, 0, Qt::AlignTop);
        bl->addLayout(row);
    };
    line(QStringLiteral("bolt"), tr("If"), tertiary(), &_ifText, &_ifMore);
    line(QStringLiteral("play_arrow"), tr("Then"), primary(), &_thenText, &_thenMore);
    _ifText->setObjectName(QStringLiteral("ifText"));
    _thenText->setObjectName(QStringLiteral("thenText"));
    lay->addWidget(box);
    // Runs last because it dereferences every label, the switch and the avatar slot built above.
    refresh();
}

// Stores the values and redraws; the callbacks from construction are kept.
void IftCard::update(IFTTM rule, Texts texts, bool enabled, bool busy) {
    _args.rule = std::move(rule);
    _args.texts = std::move(texts);
    _args.enabled = enabled;
    _args.busy = busy;
    refresh();
}

double IftCard::opacity() const { return _args.enabled ? 1.0 : kDimmed; }

void IftCard::refresh() {
    const Texts& t = _args.texts;
    setElidedText(_title, t.title);
    setElidedText(_ifText, t.firstIf);
    setElidedText(_thenText, t.firstThen);
    // A badge shows only for a count above zero; its text is still set from moreBadge.
    _ifMore->setVisible(t.moreIfs > 0);
    _ifMore->setText(rule_edit::moreBadge(t.moreIfs));
    _thenMore->setVisible(t.moreThens > 0);
    _thenMore->setText(rule_edit::moreBadge(t.moreThens));
    // Reapplies the owner's state, which also undoes any flip the switch made on its own.
    _switch->setChecked(_args.enabled);
    _switch->setEnabled(!_args.busy);
    _switch->setAccessibleName(t.title);

    // _Avatar: the bolt in the accent colour while enabled, muted otherwise.
    delete _avatar->layout();
    // Deleting the old layout and the direct children first keeps exactly one badge in the 40x40
    // slot across repeated refreshes; otherwise each refresh would add another.
    for (QWidget* w : _avatar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    auto* al = new QHBoxLayout(_avatar);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(
        new CircleBadge(40, QStringLiteral("bolt"), 22, _args.enabled ? primary() : muted(), false, _avatar));

    // The opacity effect is made once and reused. Enabled: opacity 1.0 and the effect off;
    // disabled: 0.55 and the effect on.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade);
    }
    fade->setOpacity(opacity());
    fade->setEnabled(!_args.enabled);
    setAccessibleName(t.title + QStringLiteral(", ") + t.firstIf);
    // Qualified because IftCard::update(rule, texts, …) hides the base class's update() with no
    // arguments.
    QFrame::update();
}

QMenu* IftCard::buildMenu() {
    // Each entry is bound to the rule the card shows as the menu opens.
    auto* menu = new QMenu(parentWidget() ? parentWidget() : this);
    const auto add = [&](const QString& value, const QString& icon, const QString& text, const QColor& colour,
                         const std::function<void(const IFTTM&)>& run) {
        QAction* a = menuEntry(menu, value, icon, text, colour);
        // The rule is copied by value when the menu is built, so an entry acts on the rule shown
        // at opening even if update runs while the menu is open. An entry with no callback does
        // nothing.
        connect(a, &QAction::triggered, menu, [run, rule = _args.rule] {
            if (run) run(rule);
        });
    };
    add(QStringLiteral("run"), QStringLiteral("play_arrow"), tr("Run once"), primary(), _args.onRunOnce);
    add(QStringLiteral("edit"), QStringLiteral("edit"), tr("Edit"), muted(), _args.onEdit);
    menu->addSeparator();
    add(QStringLiteral("delete"), QStringLiteral("delete"), tr("Delete"), error(), _args.onDelete);
    return menu;
}

void IftCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    QPainterPath shape;
    // The half-pixel inset puts a 1-pixel pen on whole pixels and keeps the stroke inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, AppTheme::color(s.surfaceContainerLow));
    // A 3% onSurface wash on hover; WA_Hover, set in the constructor, makes entering and leaving
    // repaint.
    if (underMouse()) p.fillPath(shape, AppTheme::withAlpha(AppTheme::color(s.onSurface), 0.03));
    const QColor outline =
        _args.enabled ? AppTheme::withAlpha(primary(), 0.6) : AppTheme::color(s.outlineVariant);
    // Focus widens the outline from 1 to 2 pixels.
    p.setPen(QPen(outline, hasFocus() ? 2 : 1));
    p.drawPath(shape);
}

void IftCard::mouseReleaseEvent(QMouseEvent* e) {
    // Only a left-button release that ends inside the card edits, so pressing and then dragging
    // out does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _args.onEdit)
        _args.onEdit(_args.rule);
    QFrame::mouseReleaseEvent(e);
}

void IftCard::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (_args.onEdit) _args.onEdit(_args.rule);
            return;
        case Qt::Key_Space:
            // Space asks for the opposite of the shown state (shown enabled gives onToggle(false))
            // and is ignored while busy, whereas Enter edits even then. Handled keys return
            // without reaching the base class.
            if (!_args.busy && _args.onToggle) _args.onToggle(!_args.enabled);
            return;
        default:
            QFrame::keyPressEvent(e);
    }
}
