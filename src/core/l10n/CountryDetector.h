#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Guesses the user's country for the phone number field from two weighted votes: the preferred
// locales (weight 1.0) and the current UTC offset (weight 1.3). No network, no state.
namespace CountryDetectorService {

// The guess for this computer: its preferred UI languages, its locale and its current UTC offset.
std::optional<QString> detectCountryCode();

// The same as a pure function. `preferredLocales` are locale names in order ("en_US", "fa-IR",
// "es_419"); `primaryLocale` is consulted only when none of them has a region.
std::optional<QString> detectCountryCode(const QStringList& preferredLocales, const QString& primaryLocale,
                                         int utcOffsetMinutes);

// The region of a locale name (withdrawn codes replaced by their successors), normalised.
std::optional<QString> regionOfLocale(const QString& localeName);
// The region of a UTC offset in whole minutes, or none for an offset outside the table.
std::optional<QString> regionOfUtcOffset(int utcOffsetMinutes);
// Trimmed, upper case, exactly two letters A to Z; none otherwise.
std::optional<QString> normalizeCountryCode(const QString& code);

}  // namespace CountryDetectorService
