#include <gtest/gtest.h>

#include <QApplication>

#include "l10n/LanguageResolver.h"
#include "l10n/ThemeController.h"
#include "platform/PrefContainer.h"
#include "testkit/TestUtil.h"

namespace {

// The chosen language mirrors the whole window: right to left for Persian and Arabic.
TEST(LayoutDirection, FollowsTheChosenLanguage) {
    PrefContainer::resetForTests();
    ScopedDataDir dir;
    runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    ThemeController tc;
    tc.onRegistered();
    const struct {
        const char* lang;
        Qt::LayoutDirection want;
    } cases[] = {{"fa", Qt::RightToLeft}, {"de", Qt::LeftToRight}, {"ar", Qt::RightToLeft}, {"en", Qt::LeftToRight}};
    for (const auto& c : cases) {
        runTask(tc.setLocale(QString::fromLatin1(c.lang)));
        EXPECT_EQ(QApplication::layoutDirection(), c.want) << c.lang;
    }
    PrefContainer::resetForTests();
    applyLanguage(QStringLiteral("en"));
}

}  // namespace
