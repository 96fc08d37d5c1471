#pragma once

#include <QString>

// Text shaped for any writing direction: cuts that never split what a user sees as one character,
// and left-to-right runs (module ids, phone numbers, versions, addresses) kept in order inside
// right-to-left text.
namespace BidiText {

// The longest start of the text that holds at most `maxUnits` UTF-16 code units and ends between two
// user-perceived characters (grapheme clusters): never half a surrogate pair, never inside an emoji
// sequence, a flag or a letter with its combining marks. A first character longer than `maxUnits`
// leaves nothing.
QString cutToUnits(const QString& text, int maxUnits);
// How many user-perceived characters the text holds.
int graphemeCount(const QString& text);

// The text inside a left-to-right isolate (U+2066 … U+2069): it keeps its own order and does not
// reorder the text around it. Empty text stays empty.
QString ltr(const QString& text);

}  // namespace BidiText
