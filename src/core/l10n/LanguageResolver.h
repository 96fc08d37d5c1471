#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "models/UserModel.h"
#include "utils/JsonFwd.h"

// The four languages of the interface.
const QStringList& supportedLanguages();  // "ar", "de", "en", "fa"

// The account-language rule (services/UserModel.h) applied to a stored value: a value that is not a
// text gives none.
std::optional<QString> normalizeAccountLocale(const Json& value);

// Installs the translations of a language ("en" removes them), sets the default locale of date and
// number formatting and the layout direction of the whole application. Every ":/i18n/*_<code>.qm"
// is loaded, so each area's translation file joins in.
void applyLanguage(const QString& code);

// The language most recently applied ("en" before any).
QString appliedLanguage();

// Starts noting the texts translations hand out, so that texts set before the first change of
// language follow it too (applyLanguage does this as well; later calls do nothing).
void noteTranslatedTexts();

// The applied language's form of a text shown in an earlier language, or none when it has none or
// reads the same now. Only a text a translation handed out is known (same context, source and
// disambiguation), and only by the very string given: an equal text that came from a name or a
// record, a text with values filled in and a number are never rewritten; their screen shows them
// again from its data.
std::optional<QString> retranslatedText(const QString& shown);
