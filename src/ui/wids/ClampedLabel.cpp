/*
 * Lays out the text with QTextLayout at a given width, keeps at most `_maxLines` lines and elides
 * the last shown one when more follow. isElided, heightForWidth, sizeHint and paintEvent each run
 * this same layout again rather than caching it, so the painted lines and the reported height come
 * from one computation.
 */
#include "wids/ClampedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "l10n/LanguageResolver.h"

struct ClampedLabel::Lines {
    QStringList lines;
    bool elided = false;
};

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), _text(text), _maxLines(std::max(1, maxLines)) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setAccessibleName(text);
}

void ClampedLabel::setText(const QString& text) {
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

ClampedLabel::Lines ClampedLabel::layoutLines(int width) const {
    Lines out;
    // A zero or negative width, or an empty text, gives no lines and no ellipsis.
    if (width <= 0 || _text.isEmpty()) return out;
    QTextLayout layout(_text, font());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setTextDirection(layoutDirection());
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<QPair<int, int>> ranges;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Only the start and length of each wrapped line are kept; the strings are cut from
        // `_text` afterwards.
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetrics fm(font());
    for (int i = 0; i < ranges.size() && i < _maxLines; ++i) {
        QString s = _text.mid(ranges[i].first, ranges[i].second);
        if (i == _maxLines - 1 && ranges.size() > _maxLines) {
            s = fm.elidedText(_text.mid(ranges[i].first).simplified(), Qt::ElideRight, width);
            out.elided = true;
        }
        out.lines << s.trimmed();
    }
    return out;
}

bool ClampedLabel::isElided() const { return layoutLines(width()).elided; }

int ClampedLabel::heightForWidth(int width) const {
    // At least one line high, so an empty label keeps one line of spacing.
    const int n = std::max<int>(1, static_cast<int>(layoutLines(width).lines.size()));
    return n * QFontMetrics(font()).lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // The one-line width of the text plus 2 px, capped at 360 px, then the wrapped height at that
    // width.
    const int w = std::min(fm.horizontalAdvance(_text) + 2, 360);
    return {w, heightForWidth(w)};
}

QSize ClampedLabel::minimumSizeHint() const { return {16, QFontMetrics(font()).lineSpacing()}; }

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics fm(font());
    const Lines l = layoutLines(width());
    int y = 0;
    // The painter takes the widget's direction, so the leading edge is mirrored in right-to-left text.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeading;
    for (const QString& s : l.lines) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), static_cast<int>(align), s);
        y += fm.lineSpacing();
    }
}

void ClampedLabel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Font and direction change where lines break, so the layout asks for its size again.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LayoutDirectionChange) updateGeometry();
    // A text set once from a translation follows the language.
    if (e->type() == QEvent::LanguageChange)
        if (const auto now = retranslatedText(_text)) setText(*now);
}
