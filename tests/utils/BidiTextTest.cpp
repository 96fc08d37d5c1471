#include <gtest/gtest.h>

#include "utils/BidiText.h"

namespace {

// A cut keeps at most the given UTF-16 code units and ends between two user-perceived characters: an
// emoji, a flag, a joined family or a letter with its marks is kept whole or left out whole.
TEST(BidiText, CutsToUnitsNeverSplitACharacter) {
    struct Case {
        const char* text;
        int max;
        const char* expected;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", 16, "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOPQ", 16, "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNO🌱", 16, "ABCDEFGHIJKLMNO"},  // the emoji's second half would be unit 17
        {"Garden light 🌱🌱", 16, "Garden light 🌱"},    // 15 characters, 17 units
        {"Pump 🇮🇷🇩🇪🇫🇷", 16, "Pump 🇮🇷🇩🇪"},             // a flag is four units
        {"👨‍👩‍👧‍👦👨‍👩‍👧‍👦", 16,
         "👨‍👩‍👧‍👦"},                      // a joined family is eleven units
        {"👨‍👩‍👧‍👦", 10, ""},              // a first character over the bound leaves nothing
        {"abcdefghijklmnoe\u0301", 16, "abcdefghijklmno"},  // the accent stays with its letter
        {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", 16,
         "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"},
        {"باغ من", 3, "باغ"},
        {" sixteen  chars ", 16, " sixteen  chars "},
        {"", 16, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString cut = BidiText::cutToUnits(QString::fromUtf8(c.text), c.max);
        EXPECT_EQ(cut, QString::fromUtf8(c.expected));
        EXPECT_LE(cut.size(), c.max);
    }
    EXPECT_EQ(BidiText::graphemeCount(QString::fromUtf8("Garden light 🌱🌱")), 15);
}

TEST(BidiText, LeftToRightIsolates) {
    EXPECT_EQ(BidiText::ltr(QStringLiteral("+98912")), QStringLiteral("\u2066+98912\u2069"));
    EXPECT_EQ(BidiText::ltr(QString()), QString());
}

}  // namespace
