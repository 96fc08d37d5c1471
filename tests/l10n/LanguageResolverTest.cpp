#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include "l10n/LanguageResolver.h"

// What a change of language does to a text already on a screen: a text a translation handed out
// takes the new language's text, the same words set from a name do not, and a number written in
// Persian or Arabic-Indic digits takes the new language's form.

namespace {

class LanguageResolverTest : public ::testing::Test {
protected:
    void SetUp() override { applyLanguage(QStringLiteral("en")); }
    void TearDown() override { applyLanguage(QStringLiteral("en")); }
};

QString phrase() { return QCoreApplication::translate("RelativeTime", "a moment ago"); }

// A name a user gave that reads exactly like the given text: the same characters, its own string.
QString nameLike(const QString& text) { return QString::fromUtf8(text.toUtf8()); }

TEST_F(LanguageResolverTest, ATranslatedTextFollowsEveryChangeAndAnEqualNameNever) {
    QString shown = phrase();
    ASSERT_EQ(shown, QStringLiteral("a moment ago"));
    for (const char* lang : {"fa", "ar", "de", "en"}) {
        SCOPED_TRACE(lang);
        const QString name = nameLike(shown);
        ASSERT_EQ(name, shown);
        applyLanguage(QString::fromLatin1(lang));
        const QString expected = phrase();
        ASSERT_NE(expected, shown);
        const auto now = retranslatedText(shown);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(*now, expected);
        EXPECT_EQ(retranslatedText(name), std::nullopt) << name.toStdString();
        shown = *now;
    }
}

TEST_F(LanguageResolverTest, ANumberTakesTheDigitsAndMarksOfTheNewLanguage) {
    // Each number as the language before wrote it and as the new one writes it.
    const auto decimal = [](const QLocale& l) { return l.toString(-1234.5, 'f', 1); };
    const auto percent = [](const QLocale& l) { return l.toString(50) + l.percent(); };
    const auto time = [](const QLocale& l) { return l.toString(QTime(9, 5), QStringLiteral("hh:mm")); };
    const struct {
        const char* from;
        const char* to;
    } steps[] = {{"fa", "ar"}, {"ar", "fa"}, {"fa", "en"}, {"ar", "de"}, {"fa", "de"}};
    for (const auto& step : steps) {
        for (const auto& form : {+decimal, +percent, +time}) {
            const QLocale from(QString::fromLatin1(step.from));
            const QLocale to(QString::fromLatin1(step.to));
            const QString before = form(from);
            SCOPED_TRACE(std::string(step.from) + " -> " + step.to + ": " + before.toStdString());
            applyLanguage(QString::fromLatin1(step.to));
            const auto now = retranslatedText(before);
            ASSERT_TRUE(now.has_value());
            EXPECT_EQ(*now, form(to));
        }
    }
    // The Persian and Arabic-Indic digits themselves.
    applyLanguage(QStringLiteral("ar"));
    EXPECT_EQ(relocalizedNumber(QStringLiteral("۰۱۲۳۴۵۶۷۸۹")), QStringLiteral("٠١٢٣٤٥٦٧٨٩"));
    applyLanguage(QStringLiteral("en"));
    EXPECT_EQ(relocalizedNumber(QStringLiteral("٠١٢٣٤٥٦٧٨٩")), QStringLiteral("0123456789"));
}

TEST_F(LanguageResolverTest, TextsThatAreNotANumberKeepTheirDigits) {
    const struct {
        const char* lang;
        const char* text;
    } kept[] = {
        {"ar", "اتاق ۲"},                          // a name with a digit in it
        {"en", "اتاق ۲"}, {"fa", "192.168.1.20"},  // an address, in Latin digits in every language
        {"ar", "12"},     {"en", "۱۴۰۳/۰۵/۰۱"},    // a date of the Persian calendar
        {"fa", "۱۲"},                              // already the language's own digits
        {"en", ""},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(std::string(c.lang) + ": " + c.text);
        applyLanguage(QString::fromLatin1(c.lang));
        EXPECT_EQ(retranslatedText(QString::fromUtf8(c.text)), std::nullopt);
    }
}

}  // namespace
