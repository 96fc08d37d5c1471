/*
 * Checks the number parsing for input fields. It reads ASCII, Persian and Arabic-Indic digits,
 * even mixed in one field. It skips blanks and direction marks around the number, and it accepts
 * the language's decimal separator, the Arabic separator or ".". By default a field takes no sign,
 * and a sign is read only when the field passes Sign::allowed. Integer fields reject fractions,
 * and the digit helpers turn digits in phones and addresses into ASCII while leaving other
 * characters.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <optional>

#include "utils/NumberReader.h"

namespace {

using NumberReader::Sign;

// Digit kinds × separators × field kinds, read under each language's own separator.
TEST(NumberReader, ReadsEveryDigitKindAndTheLanguagesSeparator) {
    struct Case {
        const char* language;
        const char* text;
        std::optional<int64_t> integer;  // a whole-number field without a sign
        std::optional<double> decimal;   // a decimal field with a sign allowed
    };
    const Case cases[] = {
        {"en", "15", 15, 15.0},
        {"fa", "۱۵", 15, 15.0},
        {"ar", "١٥", 15, 15.0},
        {"fa", "۱5", 15, 15.0},                   // mixed kinds
        {"ar", "١۵5", 155, 155.0},                // all three
        {"fa", " \u200e۱۲۳\u200f ", 123, 123.0},  // blanks and direction marks around
        {"en", "1.5", std::nullopt, 1.5},
        {"en", "1,5", std::nullopt, std::nullopt},  // a comma is no separator in English
        {"de", "1,5", std::nullopt, 1.5},
        {"de", "1.5", std::nullopt, 1.5},               // "." is read in every language
        {"de", "1.000,5", std::nullopt, std::nullopt},  // no group separators
        {"fa", "۱٫۵", std::nullopt, 1.5},
        {"fa", "۱.۵", std::nullopt, 1.5},
        {"ar", "١٫٥", std::nullopt, 1.5},
        {"en", "٫5", std::nullopt, 0.5},  // the Arabic separator means nothing else
        {"en", ".5", std::nullopt, 0.5},
        {"en", "7.", std::nullopt, 7.0},
        {"en", "-3", std::nullopt, -3.0},
        {"fa", "-۳", std::nullopt, -3.0},
        {"en", "+2", std::nullopt, 2.0},
        {"en", "1e3", std::nullopt, 1000.0},
        {"en", "1.5.2", std::nullopt, std::nullopt},
        {"en", "", std::nullopt, std::nullopt},
        {"en", "  ", std::nullopt, std::nullopt},
        {"en", "-", std::nullopt, std::nullopt},
        {"en", ".", std::nullopt, std::nullopt},
        {"en", "abc", std::nullopt, std::nullopt},
        {"fa", "۱a", std::nullopt, std::nullopt},
        {"en", "1 2", std::nullopt, std::nullopt},
        {"en", "nan", std::nullopt, std::nullopt},
        {"en", "inf", std::nullopt, std::nullopt},
        {"en", "0x10", std::nullopt, std::nullopt},
        {"en", "1e999", std::nullopt, std::nullopt},
        {"en", "99999999999999999999", std::nullopt, 1e20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " \"" + c.text + "\"");
        // The separator depends on the default locale, so each case sets it first.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(NumberReader::readInteger(text), c.integer);
        // Overflow and text are told apart: 20 nines exceed int64's about 9.22e18, so the integer
        // reading fails, while the decimal reading gives 1e20. "1e999" is beyond any double and
        // gives nullopt.
        EXPECT_EQ(NumberReader::readDecimal(text, Sign::allowed), c.decimal);
    }
    // Puts the default back so later tests do not inherit the language of the last case.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

TEST(NumberReader, SignsOnlyWhereTheFieldTakesThem) {
    EXPECT_EQ(NumberReader::readInteger(QStringLiteral("-5"), Sign::allowed), -5);
    EXPECT_EQ(NumberReader::readInteger(QStringLiteral("-5")), std::nullopt);
    // U+2212, the minus sign, counts like "-" and works with a Persian five.
    EXPECT_EQ(NumberReader::readInteger(QStringLiteral("\u2212۵"), Sign::allowed), -5);
    // readDecimal without Sign::allowed refuses a sign, as readInteger does.
    EXPECT_EQ(NumberReader::readDecimal(QStringLiteral("-1.5")), std::nullopt);
    // An integer field refuses even a zero fraction.
    EXPECT_EQ(NumberReader::readInteger(QStringLiteral("1.0")), std::nullopt);
}

// Phones and addresses keep their other characters; every digit comes out ASCII.
TEST(NumberReader, DigitsForPhonesAndAddresses) {
    EXPECT_EQ(NumberReader::asciiDigits(QStringLiteral("+۹۸ ٩١٢-345")), QStringLiteral("+98 912-345"));
    EXPECT_EQ(NumberReader::asciiDigits(QStringLiteral("۱۹۲.۱۶۸.۱.۱۰")), QStringLiteral("192.168.1.10"));
    // digitsOnly also drops the blank, where asciiDigits would keep it.
    EXPECT_EQ(NumberReader::digitsOnly(QStringLiteral("۰۹۱۲ 345")), QStringLiteral("0912345"));
    // A single Persian zero counts as a digit.
    EXPECT_TRUE(NumberReader::hasDigit(QStringLiteral("تلفن ۰")));
    EXPECT_FALSE(NumberReader::hasDigit(QStringLiteral("phone")));
}

}  // namespace
