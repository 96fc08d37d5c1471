/*
 * Registers the localisation services, then sets each locale in the table through the theme
 * controller. After each one it checks that the application-wide layout direction matches the
 * expected direction.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "l10n/ThemeController.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"

namespace {

// The chosen language mirrors the whole window: right to left for Persian and Arabic.
using LayoutDirection = LanguagePrefsTest;

TEST_F(LayoutDirection, FollowsTheChosenLanguage) {
    // Fills the registry that the next line reads the theme controller from.
    registerL10n(Registry::I());
    auto& tc = Registry::I().get<ThemeController>();
    const struct {
        const char* lang;
        Qt::LayoutDirection want;
    } cases[] = {
        {"fa", Qt::RightToLeft}, {"de", Qt::LeftToRight}, {"ar", Qt::RightToLeft}, {"en", Qt::LeftToRight}};
    // The cases alternate direction, so a locale change that left the direction as it was fails on
    // the next case.
    for (const auto& c : cases) {
        runTask(tc.setLocale(QString::fromLatin1(c.lang)));
        EXPECT_EQ(QApplication::layoutDirection(), c.want) << c.lang;
    }
}

}  // namespace
