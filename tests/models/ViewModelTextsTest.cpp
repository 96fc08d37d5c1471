/*
 * Checks that view-model labels are built from the catalogue that is current when they are asked
 * for, once per language.
 */
#include <gtest/gtest.h>

#include "ViewModelTestUtil.h"
#include "testkit/ScopedCatalogue.h"

namespace {

// Builds a protocol-0 view model whose configuration has ic 2 and no stored names, and reads the
// default name of the second input.
QString secondInputName() {
    return ModuleVM::from_config_state_v0(cfg(R"({"mid":"M","type":2,"ic":2})"), st(R"({"mid":"M"})"),
                                          WSReconnectStatus::disconnected)
        .dins[1]
        .name.value();
}

TEST(ViewModelTexts, FollowTheCurrentLanguage) {
    EXPECT_EQ(secondInputName(), "Input 2");
    const struct {
        const char* lang;
        const char* input;
        const char* na;
        const char* unknown;
        const char* alarm;
    } cases[] = {
        {"de", "Eingang 2", "Nicht verfügbar", "0/15 (Unbekannt)", "Alarm"},
        {"fa", "ورودی 2", "نامشخص", "0/15 (نامعلوم)", "هشدار"},
        {"ar", "المدخل 2", "غير متوفر", "0/15 (غير معروف)", "إنذار"},
    };
    for (const auto& c : cases) {
        // A new catalogue is made for each iteration, and it lives only until the end of that
        // iteration.
        ScopedCatalogue catalogue(QStringLiteral("viewmodel"), QString::fromLatin1(c.lang));
        ASSERT_TRUE(catalogue.ok()) << c.lang;
        EXPECT_EQ(secondInputName(), QString::fromUtf8(c.input));
        EXPECT_EQ(SimStatusFlags().csqLabel(), QString::fromUtf8(c.na));
        // No argument and a zero argument give different labels: not available, versus a 0/15
        // reading marked unknown.
        EXPECT_EQ(SimStatusFlags(0).csqLabel(), QString::fromUtf8(c.unknown));
        // The dashboard's security word follows the language too.
        EXPECT_EQ(v1(R"({"mid":"M","type":2})", R"({"mid":"M","ssr":7})").securityStatusLabel(),
                  QString::fromUtf8(c.alarm));
    }
}

}  // namespace
