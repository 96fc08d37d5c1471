/*
 * Tests that the settings page's home layout and section choices are written to the stored app
 * state, read back through AppStateDao, and applied to a home page that is already open. stored
 * and setStored read and write the app_state entry of the default preference container directly,
 * so a test can seed raw values, wrong types included, and inspect exactly what the page wrote.
 * choose clicks a row, picks an option on its two-option sheet and waits until the sheet is gone.
 */
#include <QRadioButton>

#include "account/AccountWidgets.h"
#include "account/ChoiceSheet.h"
#include "account/SettingsV.h"
#include "daos/AppStateDao.h"
#include "dashboard/HomeDashboardV.h"
#include "platform/PrefContainer.h"
#include "ui/home/HomeFixture.h"

namespace home_test {
namespace {

// The home layout and section form chosen in the settings: stored in their stored forms, read back,
// and followed by an open home page at once.
class SettingsHomeChoicesTest : public HomeFixture {
protected:
    Json stored() {
        // Empty Json when there is no app_state entry.
        return runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->read(QStringLiteral("app_state"))
            .value_or(Json());
    }
    void setStored(const Json& state) {
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(QStringLiteral("app_state"), state);
    }
    static QString subtitle(const SettingsV* page, const char* row) {
        auto* tile = page->findChild<AccountTile*>(QString::fromLatin1(row));
        return tile && tile->subtitleLabel() ? tile->subtitleLabel()->text() : QString();
    }
    // Opens the row's sheet and picks the option.
    static void choose(SettingsV* page, const char* row, ChoiceSheet* (SettingsV::*sheetOf)() const,
                       int option) {
        QTest::mouseClick(page->findChild<AccountTile*>(QString::fromLatin1(row)), Qt::LeftButton);
        ChoiceSheet* sheet = (page->*sheetOf)();
        ASSERT_NE(sheet, nullptr) << row;
        // Each sheet here has two options: 0 is Classic and 1 the other form.
        ASSERT_EQ(sheet->count(), 2);
        sheet->option(option)->click();
        ASSERT_TRUE(waitUntil([&] { return (page->*sheetOf)() == nullptr; }));
    }
};

TEST_F(SettingsHomeChoicesTest, ChoicesAreStoredInTheirFormsAndTheHomeFollowsAtOnce) {
    // A field the settings do not touch stays as it is.
    setStored(Json{{"static_ip_devices", Json::array({"M9"})}});
    // One module with one item gives the classic home a single section.
    putModule(QStringLiteral("A1"), QStringLiteral("Alpha"), Json::array({Json{{"i", 0}, {"n", "Pump"}}}));
    openHome(800);
    ASSERT_EQ(home->dashboard(), nullptr);
    ASSERT_EQ(home->sections().size(), 1);
    EXPECT_FALSE(home->sections()[0]->redesigned());

    auto settings = std::make_unique<SettingsV>();
    settings->resize(800, 800);
    settings->show();
    // Waited for, since the subtitle may be filled only after the page reads the stored state.
    ASSERT_TRUE(waitUntil([&] { return subtitle(settings.get(), "settings-home-layout") == "Classic"; }));
    EXPECT_EQ(subtitle(settings.get(), "settings-module-sections"), "Classic");

    choose(settings.get(), "settings-home-layout", &SettingsV::homeLayoutSheet, 1);
    // Layout option 1 is stored as the string dashboardPreview, and the open home switches to its
    // dashboard.
    EXPECT_EQ(stored().value("home_ui_mode", Json()), Json("dashboardPreview"));
    ASSERT_TRUE(waitUntil([&] { return home->dashboard() && home->dashboard()->isVisibleTo(home); }));
    EXPECT_TRUE(waitUntil([&] { return subtitle(settings.get(), "settings-home-layout") == "Dashboard"; }));

    choose(settings.get(), "settings-module-sections", &SettingsV::sectionSheet, 1);
    // The section choice is stored as a boolean.
    EXPECT_EQ(stored().value("module_section_redesign", Json()), Json(true));
    choose(settings.get(), "settings-home-layout", &SettingsV::homeLayoutSheet, 0);
    EXPECT_EQ(stored().value("home_ui_mode", Json()), Json("classic"));
    // Back to classic: the dashboard goes away, and the single section now uses the redesigned
    // form chosen before.
    ASSERT_TRUE(waitUntil([&] {
        return home->dashboard() == nullptr && home->sections().size() == 1 &&
               home->sections()[0]->redesigned();
    }));
    EXPECT_EQ(subtitle(settings.get(), "settings-module-sections"), "Redesigned");

    // Read back through the access object, with the untouched field kept.
    const AppState state = runTask(Registry::I().get<AppStateDao>().get());
    EXPECT_EQ(state.homeUiMode, HomeUiMode::classic);
    EXPECT_TRUE(state.moduleSectionRedesign);
    EXPECT_EQ(state.staticIpDevices, QStringList{"M9"});
    // A sheet opened again shows the stored choice.
    QTest::mouseClick(settings->findChild<AccountTile*>(QStringLiteral("settings-module-sections")),
                      Qt::LeftButton);
    ASSERT_NE(settings->sectionSheet(), nullptr);
    // Index 1, the redesigned form, is preselected.
    EXPECT_EQ(settings->sectionSheet()->selected(), 1);
    settings->sectionSheet()->dismiss();
}

TEST_F(SettingsHomeChoicesTest, AChoiceOverAStoredValueOfTheWrongTypeStoresTheRightForm) {
    // Wrong types: a string where a boolean belongs and a number where a mode belongs.
    setStored(Json{{"module_section_redesign", "yes"}, {"home_ui_mode", 7}});
    auto settings = std::make_unique<SettingsV>();
    settings->show();
    QCoreApplication::processEvents();
    // What cannot be read shows as the default.
    EXPECT_EQ(subtitle(settings.get(), "settings-module-sections"), "Classic");
    choose(settings.get(), "settings-module-sections", &SettingsV::sectionSheet, 1);
    // Choosing writes a real boolean over the unreadable string.
    EXPECT_EQ(stored().value("module_section_redesign", Json()), Json(true));
    const AppState state = runTask(Registry::I().get<AppStateDao>().get());
    EXPECT_TRUE(state.moduleSectionRedesign);
    // The unreadable mode reads back as classic.
    EXPECT_EQ(state.homeUiMode, HomeUiMode::classic);
}

}  // namespace
}  // namespace home_test
