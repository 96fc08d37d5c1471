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

// The applied language's text for a text that an earlier language's translation (or the English
// source) produced: same context, source and disambiguation. None for a text no translation handed
// out, or one that reads the same now. Counted texts (%n) are not known.
std::optional<QString> retranslatedText(const QString& shown);
