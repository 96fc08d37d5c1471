#pragma once

#include <Qt>
#include <functional>

class QLabel;
class QString;
class QWidget;

// Keeps every open screen in the applied language. On a language change each widget's texts that
// were set whole from a translation (labels, buttons, window titles, tool tips, placeholders, the
// items of choice boxes and tabs, its actions) take the new language's text; a text set from a name
// or a record stays as it is, whatever it reads like. A text the program puts together (values
// filled into a translation, a number, an upper-cased word, a caption joined to a value) is never
// guessed at from what it reads: its screen makes it again from its data, in one place, with
// followLanguage or onLanguageChange.
namespace LanguageFollower {

// Watches the application's language changes (once; later calls do nothing).
void install();
// Brings this widget's own texts (not its children's) to the applied language.
void retranslate(QWidget* widget);

}  // namespace LanguageFollower

// Calls `apply` now and again after every change of the language or of the layout direction that
// reaches `owner`, for as long as `owner` lives.
void followLanguage(QWidget* owner, std::function<void()> apply);
// Calls `apply` after every change of the language that reaches `owner` (not now), for as long as
// `owner` lives: a screen shows its data again in the new language.
void onLanguageChange(QWidget* owner, std::function<void()> apply);

// Shows `text` through `show` now and, after every change of the language that reaches `owner`, the
// new language's form of it (a name stays as it is). For a text a helper receives translated and
// changes before it shows it: a heading in capitals, a caption joined to a value.
void followTranslatedText(QWidget* owner, const QString& text, std::function<void(const QString&)> show);

// Shows a translated heading in capitals through changes of language, its letters spaced `spacing`
// apart except in a right-to-left script (spacing would break joined letters).
void followCapitalHeading(QLabel* label, const QString& text, double spacing = 0);

// Keeps a label's text at the start side of the layout direction, also for a text in another script
// (a Latin name in a right-to-left window), through changes of direction.
void keepAtStartSide(QLabel* label, Qt::Alignment vertical = Qt::AlignVCenter);
