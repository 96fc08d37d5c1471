/*
 * Measures and cuts text by user-perceived character using Qt's grapheme boundary finder, and
 * wraps text in a left-to-right isolate.
 */
#include "utils/BidiText.h"

#include <QTextBoundaryFinder>

namespace BidiText {

QString cutToUnits(const QString& text, int maxUnits) {
    if (text.size() <= maxUnits) return text;
    if (maxUnits <= 0) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // The last boundary at or below maxUnits wins. For example, "e" plus a combining accent (2
    // units) cut to 1 ends at 0 and leaves nothing.
    for (qsizetype at = finder.toNextBoundary(); at >= 0 && at <= maxUnits; at = finder.toNextBoundary())
        end = at;
    return text.left(end);
}

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

QString ltr(const QString& text) {
    if (text.isEmpty()) return text;
    return QChar(0x2066) + text + QChar(0x2069);
}

}  // namespace BidiText
