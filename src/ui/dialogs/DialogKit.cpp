/*
 * Small building blocks that the dialogs and sheets share: Unicode-aware trimming, themed push
 * buttons, the title row with its close button, section headings, wrapping labels and the
 * Return-key routing for a screen. Each builder creates its widgets under the given parent and
 * hands them back without connecting any behaviour, so the caller wires up signals such as the
 * header's close button. Colours come from the current AppTheme scheme at the moment of the call.
 */
#include "dialogs/DialogKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace DialogKit {

namespace {
// QChar::isSpace does not count U+FEFF, so the byte-order mark is tested for separately.
bool isWs(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }
}  // namespace

// Two indices move inward from each end. Text made only of white space makes the first loop reach
// e, so the result is empty. For example, a space, U+FEFF, "ab" and a space give "ab".
QString trimUnicode(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isWs(text.at(b))) ++b;
    while (e > b && isWs(text.at(e - 1))) --e;
    return text.mid(b, e - b);
}

// The "variant" property is there for style-sheet selectors. The icon colour follows the kind:
// filled and danger buttons paint it in the colour that sits on their fill, while outlined and
// text buttons keep the primary colour.
QPushButton* button(const QString& label, ButtonKind kind, const QString& glyph, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    const M3Scheme& s = AppTheme::scheme();
    QColor fg = AppTheme::color(s.primary);
    switch (kind) {
        case ButtonKind::filled:
            b->setProperty("variant", QStringLiteral("filled"));
            fg = AppTheme::color(s.onPrimary);
            break;
        case ButtonKind::danger:
            b->setProperty("variant", QStringLiteral("danger"));
            fg = AppTheme::color(s.onError);
            break;
        case ButtonKind::outlined:
            b->setProperty("variant", QStringLiteral("outlined"));
            break;
        case ButtonKind::text:
            b->setProperty("variant", QStringLiteral("text"));
            break;
    }
    // With an empty glyph, no icon is set and the button shows only its label.
    if (!glyph.isEmpty()) {
        b->setIcon(MaterialIcons::icon(glyph, fg, 18));
        b->setIconSize(QSize(18, 18));
    }
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The title gets stretch factor 1, so it takes the spare width and pushes the close button to the
// far end. The caller gets the row, the title and the close button so it can connect the button.
Header header(const QString& title, const std::optional<QString>& badgeGlyph, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    if (badgeGlyph)
        lay->addWidget(
            new CircleBadge(36, *badgeGlyph, 18, AppTheme::color(AppTheme::scheme().primary), false, row));
    auto* t = new QLabel(title, row);
    t->setProperty("role", QStringLiteral("dialogTitle"));
    t->setWordWrap(true);
    lay->addWidget(t, 1);
    auto* close = new GlyphButton(QStringLiteral("close"), QCoreApplication::translate("DialogKit", "Close"),
                                  36, 20, row);
    // AlignTop keeps the close button level with the first line when the title wraps onto several
    // lines.
    lay->addWidget(close, 0, Qt::AlignTop);
    return {row, t, close};
}

QWidget* sectionTitle(const QString& glyph, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 4, 0, 0);
    lay->setSpacing(6);
    const QColor muted = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    lay->addWidget(new Glyph(glyph, 16, muted, row));
    auto* l = new QLabel(row);
    QFont f = l->font();
    f.setPixelSize(12);
    f.setWeight(QFont::ExtraBold);
    l->setFont(f);
    // The text is set through followCapitalHeading rather than the QLabel constructor, so the
    // label receives its text from that helper.
    followCapitalHeading(l, text, 0.8);
    l->setProperty("role", QStringLiteral("muted"));
    lay->addWidget(l, 1);
    return row;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The key is accepted before the target is chosen, so it does not travel further even when
// mainAction is empty. The function still returns true in that case.
bool takeReturn(QKeyEvent* e, const QWidget* scope, const std::function<void()>& mainAction) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    // Any modifier other than the keypad flag turns the key away: keypad Enter counts,
    // Shift+Return does not.
    if (e->modifiers() & ~Qt::KeypadModifier) return false;
    e->accept();
    // A focused button only counts when it lies inside scope and is enabled and visible. Otherwise
    // the main action runs instead of the button.
    if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        button && scope->isAncestorOf(button) && button->isEnabled() && button->isVisible()) {
        button->click();
        return true;
    }
    if (mainAction) mainAction();
    return true;
}

}  // namespace DialogKit
