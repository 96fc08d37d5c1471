#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QLocale;

// Reads the numbers users type into number fields. Digits may be ASCII, Persian (U+06F0..U+06F9) or
// Arabic-Indic (U+0660..U+0669), mixed freely; the decimal separator may be "." or the one of the
// language in use (the default QLocale: "," in German, "٫" in Persian and Arabic). Blanks around the
// number and direction marks are ignored. Everything else, group separators included, makes the text
// unreadable: callers then show the field's own message. What is read goes out as plain numbers, so
// modules and the backend keep seeing ASCII.
namespace NumberReader {

// The text with every Persian and Arabic-Indic digit replaced by its ASCII digit; nothing else changes.
QString asciiDigits(const QString& text);
// Only the digits of a text, each as ASCII (every other character dropped).
QString digitsOnly(const QString& text);
// Whether the text holds a digit of any of the three kinds.
bool hasDigit(const QString& text);

enum class Sign { none, allowed };

// A whole number: optional sign (when allowed) and digits. None when empty, unreadable or beyond int64.
std::optional<int64_t> readInteger(const QString& text, Sign sign = Sign::none);
// A decimal number: optional sign (when allowed), digits with at most one separator ("1.5", "1,5" in
// German, ".5", "2.") and an optional exponent ("1e3"). No "inf", "nan" or hexadecimal forms. The separator
// of `locale` is accepted beside ".".
std::optional<double> readDecimal(const QString& text, Sign sign = Sign::none);
std::optional<double> readDecimal(const QString& text, Sign sign, const QLocale& locale);

// A plain ASCII text of the number as it was read ("-1.5", "12"), or none when unreadable; for
// fields whose value travels as text (addresses are read part by part with asciiDigits).
std::optional<QString> normalizedDecimal(const QString& text, Sign sign = Sign::none);

}  // namespace NumberReader
