#include <gtest/gtest.h>

#include "utils/BidiText.h"

namespace {

// Cuts count what a user sees as one character: an emoji, a flag, a letter with its marks.
TEST(BidiText, CutsNeverSplitACharacter) {
    struct Case {
        const char* text;
        int max;
        const char* expected;
    };
    const Case cases[] = {
        {"Garden light 🌱🌱", 16, "Garden light 🌱🌱"},  // 15 characters, 17 UTF-16 units
        {"Garden light 🌱🌱🌱🌱", 14, "Garden light 🌱"},
        {"Pump 🇮🇷🇩🇪", 6, "Pump 🇮🇷"},                             // a flag is two code points
        {"👩‍👩‍👧 family", 1, "👩‍👩‍👧"},  // one joined family
        {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},          // a letter with its combining accent
        {"باغ من", 3, "باغ"},
        {"short", 16, "short"},
        {"", 16, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BidiText::cutGraphemes(QString::fromUtf8(c.text), c.max), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(BidiText::graphemeCount(QString::fromUtf8("Garden light 🌱🌱")), 15);
}

TEST(BidiText, LeftToRightIsolates) {
    EXPECT_EQ(BidiText::ltr(QStringLiteral("+98912")), QStringLiteral("\u2066+98912\u2069"));
    EXPECT_EQ(BidiText::ltr(QString()), QString());
}

}  // namespace
