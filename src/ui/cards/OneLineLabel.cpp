/*
 * Keeps the whole text in _full and shows an elided copy that fits the current width. The copy is
 * cut again on each resize and font change, and on a language change the full text is re-resolved.
 * Painting bypasses QLabel's own drawing so the text sits at the start side of the layout.
 */
#include "cards/OneLineLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include "l10n/LanguageResolver.h"

OneLineLabel::OneLineLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // The Ignored horizontal policy lets a layout shrink the label below its text width; elide
    // then cuts the text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void OneLineLabel::setFullText(const QString& text) {
    // Line breaks become blanks so the text stays on one line. The accessible name gets the full
    // text, not the cut one.
    _full = QString(text)
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
    setAccessibleName(_full);
    elide();
    updateGeometry();
}

// A minimum width of 0 lets any column squeeze the label.
QSize OneLineLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

QSize OneLineLabel::sizeHint() const {
    // The preferred width is that of the whole uncut text, so a wide enough row shows it without
    // an ellipsis.
    return {fontMetrics().horizontalAdvance(_full) + 2, fontMetrics().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    elide();
}

void OneLineLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) elide();
    // The shown text is a cut of the full one: the full text follows the language.
    if (e->type() == QEvent::LanguageChange)
        if (const auto now = retranslatedText(_full)) setFullText(*now);
}

void OneLineLabel::elide() {
    const int w = width();
    // Before the first layout the width is 0, so the full text is shown uncut. setText runs only
    // on a real change.
    const QString shown = w > 0 ? fontMetrics().elidedText(_full, Qt::ElideRight, w) : _full;
    if (shown != text()) setText(shown);
}

void OneLineLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute makes left and right literal, so the side depends only on the layout direction
    // and not on the text's script.
    QTextOption opt((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    opt.setWrapMode(QTextOption::NoWrap);
    opt.setTextDirection(layoutDirection());
    p.drawText(QRectF(contentsRect()), text(), opt);
}
