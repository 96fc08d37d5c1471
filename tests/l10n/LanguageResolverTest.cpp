#include <gtest/gtest.h>

#include <QCoreApplication>

#include "l10n/LanguageResolver.h"

// What a change of language does to a text already on a screen: a text a translation handed out
// takes the new language's text; the same words set from a name, a number and a text with values
// filled in are left to the screen that shows them.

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

// Texts a screen shows that the program did not hand out whole: a name that reads like a text with
// its value filled in, a number in any digits, and a filled text itself. None is guessed at; the
// screen that made a filled text makes it again from its data.
TEST_F(LanguageResolverTest, NoTextIsRewrittenForWhatItReads) {
    const auto output = [](int n) { return QCoreApplication::translate("DeviceCard", "Output %1").arg(n); };
    const auto more = [] { return QCoreApplication::translate("ScheduleCard", "+%1 more").arg(3); };
    for (const char* lang : {"fa", "ar", "de", "en"}) {
        SCOPED_TRACE(lang);
        // The program has shown its filled texts in the language before.
        const QString filled = output(9);
        const QString ago = more();
        applyLanguage(QString::fromLatin1(lang));
        ASSERT_NE(output(9), filled);
        for (const QString& shown :
             {filled, ago, QStringLiteral("Output 9"), QStringLiteral("خروجی 9"), QStringLiteral("۱۲"),
              QStringLiteral("١٢"), QStringLiteral("12"), QStringLiteral("۰۱:۲۳:۴۵"),
              QStringLiteral("اتاق ۲"), QStringLiteral("192.168.1.20"), QString()}) {
            EXPECT_EQ(retranslatedText(shown), std::nullopt) << shown.toStdString();
        }
    }
}

}  // namespace
