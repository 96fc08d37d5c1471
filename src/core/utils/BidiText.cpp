#include "utils/BidiText.h"

#include <QTextBoundaryFinder>

namespace BidiText {

QString cutGraphemes(const QString& text, int maxCharacters) {
    if (maxCharacters <= 0) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == maxCharacters) return text.left(finder.position());
    }
    return text;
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
