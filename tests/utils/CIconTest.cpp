/*
 * Pins the icon catalogue: the exact code order of the full list and of the douts and dins lists,
 * the size and exclusions of the choices list, and how a lookup by code resolves. fromInt hands
 * back references into one shared set of entries, so asking twice for a code gives the same
 * address, and codes outside the catalogue give the unknown() entry. The unknown and input entries
 * must carry both glyphs, and they and toggle1 are marked internal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "utils/CIcon.h"

namespace {

// Reduces each icon pointer to its code, so a whole list compares in one EXPECT_EQ and a mismatch
// prints as numbers.
std::vector<int> codes(const std::vector<const CIcon*>& icons) {
    std::vector<int> out;
    for (const CIcon* i : icons) out.push_back(i->code);
    return out;
}

TEST(IconCatalogue, EntriesInCatalogueOrder) {
    // The catalogue order is not numeric: 201, 89 and 37 to 41 come after 131. Any reordering of
    // values() fails here.
    const std::vector<int> expected = {0,   30,  31,  32,  33,  34,  35, 36,  50,  51,  52,  53,  54,
                                       55,  56,  57,  58,  62,  63,  64, 65,  66,  80,  81,  82,  83,
                                       84,  85,  86,  87,  88,  90,  91, 120, 121, 122, 123, 124, 125,
                                       126, 127, 128, 129, 131, 201, 89, 37,  38,  39,  40,  41};
    EXPECT_EQ(codes(CIcon::values()), expected);
    // douts follows its own order, with 41, 38, 37, 39, 40 and 89 mixed in among 30 to 36.
    EXPECT_EQ(codes(CIcon::douts()),
              (std::vector<int>{30, 31,  41,  32,  38,  33,  34,  35,  37,  39,  40,  89, 36,
                                50, 51,  52,  53,  54,  55,  56,  57,  58,  62,  63,  64, 65,
                                66, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 131}));
    EXPECT_EQ(codes(CIcon::dins()), (std::vector<int>{82, 83, 84, 86, 87, 88}));
    const auto choices = codes(CIcon::choices());
    // 49 is the 51 catalogue codes less 0 and 201, the two excluded codes that appear in the
    // catalogue. The test pins the count and the exclusions, not which codes make up the rest.
    EXPECT_EQ(choices.size(), 49u);
    for (int internal : {0, 1, 2, 201, 202})
        EXPECT_EQ(std::count(choices.begin(), choices.end(), internal), 0) << internal;
    // Together with the equality above, this shows values() lists no code twice.
    std::set<int> unique(expected.begin(), expected.end());
    EXPECT_EQ(unique.size(), expected.size());
}

TEST(IconCatalogue, LooksUpByCodeWithTheFallback) {
    const CIcon& lamp = CIcon::fromInt(36);
    EXPECT_EQ(lamp.name, QStringLiteral("dlamp"));
    EXPECT_EQ(lamp.asset1, QStringLiteral("assets/icon/36_lamp_1.svg"));
    EXPECT_EQ(lamp.asset2, QStringLiteral("assets/icon/36_lamp_2.svg"));
    // The same address on a second lookup means entries are shared, not built per call.
    EXPECT_EQ(&CIcon::fromInt(36), &lamp);
    // 1, 2 and 202 are left out of the catalogue list, and -1 and 130 fall outside it; all of them
    // resolve to the single unknown() entry.
    for (int code : {1, 2, 202, -1, 130}) EXPECT_EQ(&CIcon::fromInt(code), &CIcon::unknown()) << code;
    EXPECT_EQ(CIcon::fromInt(121).code, 121);
    EXPECT_EQ(CIcon::fromInt(41).name, QStringLiteral("chandelier"));
    EXPECT_EQ(CIcon::fromInt(40).asset1, QStringLiteral("assets/icon/40_clamp_1.svg"));
    EXPECT_EQ(CIcon::fromInt(88).asset2, QStringLiteral("assets/icon/88_switch_2.svg"));
    EXPECT_EQ(CIcon::fromInt(91).asset2, QStringLiteral("assets/icon/91_motion_1.svg"));
    EXPECT_EQ(CIcon::fromInt(0).asset2, QStringLiteral("assets/icon/0_toggle.svg"));
    EXPECT_EQ(CIcon::fromInt(30).asset2, QStringLiteral("assets/icon/30_lamp_2.svg"));
    EXPECT_FALSE(CIcon::unknown().asset1);
    EXPECT_TRUE(CIcon::unknown().glyph1 && CIcon::unknown().glyph2);
    EXPECT_TRUE(CIcon::input().glyph1 && CIcon::input().glyph2);
    EXPECT_TRUE(CIcon::unknown().internal && CIcon::input().internal && CIcon::toggle1().internal);
}

}  // namespace
