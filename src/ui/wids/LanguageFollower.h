#pragma once

#include <Qt>
#include <functional>

class QLabel;
class QWidget;

// Keeps every open screen in the applied language. On a language change each widget's texts that
// were set once from a translation (labels, buttons, window titles, tool tips, placeholders, the
// items of choice boxes and tabs, its actions) take the new language's text. A widget whose text is
// put together from parts (a caption with a number, an upper-cased word, a value in the language's
// digits) makes it again in one place: followLanguage.
namespace LanguageFollower {

// Watches the application's language changes (once; later calls do nothing).
void install();
// Brings this widget's own texts (not its children's) to the applied language.
void retranslate(QWidget* widget);

}  // namespace LanguageFollower

// Calls `apply` now and again after every change of the language or of the layout direction that
// reaches `owner`, for as long as `owner` lives.
void followLanguage(QWidget* owner, std::function<void()> apply);

// Keeps a label's text at the start side of the layout direction, also for a text in another script
// (a Latin name in a right-to-left window), through changes of direction.
void keepAtStartSide(QLabel* label, Qt::Alignment vertical = Qt::AlignVCenter);
