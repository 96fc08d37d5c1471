#pragma once

#include <QString>

// Text shaped for any writing direction: cuts that never split what a user sees as one character,
// and left-to-right runs (module ids, phone numbers, versions, addresses) kept in order inside
// right-to-left text.
namespace BidiText {

// The first `maxCharacters` user-perceived characters (grapheme clusters) of the text: never inside
// an emoji, a flag or a letter with its combining marks.
QString cutGraphemes(const QString& text, int maxCharacters);
// How many user-perceived characters the text holds.
int graphemeCount(const QString& text);

// The text inside a left-to-right isolate (U+2066 … U+2069): it keeps its own order and does not
// reorder the text around it. Empty text stays empty.
QString ltr(const QString& text);

}  // namespace BidiText
