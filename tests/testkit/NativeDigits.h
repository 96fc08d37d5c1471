#pragma once

#include <QString>

// Texts with their ASCII digits written in another script, as users type them with a Persian or
// Arabic keyboard.
namespace native_digits {

constexpr char16_t kPersian = 0x06F0;  // the Persian zero; its digits follow it
constexpr char16_t kArabic = 0x0660;   // the Arabic-Indic zero

inline QString inDigits(const QString& ascii, char16_t zero) {
    QString out = ascii;
    for (QChar& c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = QChar(char16_t(zero + (c.unicode() - u'0')));
    return out;
}

}  // namespace native_digits
