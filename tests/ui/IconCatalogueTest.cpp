/*
 * Checks that every picture path in the icon catalogue names a bundled resource that Qt's SVG
 * renderer loads as valid. It covers all listed values plus the entries looked up by code, and
 * counts the pictures it checked.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSvgRenderer>

#include "utils/CIcon.h"

namespace {

TEST(IconCatalogue, EveryPictureIsABundledSvg) {
    std::vector<const CIcon*> all = CIcon::values();
    // Entries looked up by code are added to the listed values so their pictures are checked too.
    for (int code : {1, 2, 202}) all.push_back(CIcon::byCode(code));
    int pictures = 0;
    for (const CIcon* icon : all) {
        for (const auto& path : {icon->asset1, icon->asset2}) {
            // An absent path is skipped and not counted in the total.
            if (!path) continue;
            ++pictures;
            const QString res = QStringLiteral(":/") + *path;
            ASSERT_TRUE(QFile::exists(res)) << res.toStdString();
            QSvgRenderer svg(res);
            EXPECT_TRUE(svg.isValid()) << res.toStdString();
        }
    }
    EXPECT_EQ(pictures, 2 * 52);  // 52 entries with two picture paths each, 2 with glyphs
}

}  // namespace
