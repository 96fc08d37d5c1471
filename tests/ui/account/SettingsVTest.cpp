/*
 * Exercises the settings page against a fake backend. The fixture takes the theme controller,
 * notification inbox and demo-mode service from the registry. It answers the inbox list RPC with
 * an empty list and serves the notification-settings and profile REST routes from its own fields,
 * so a test can make a save fail by setting putStatus or profileStatus before acting. Tests open
 * the page, tap rows found by object name, then wait for the asynchronous saves before checking
 * the controller, stored preferences, recorded calls and shown notices.
 */
#include <QMessageBox>
#include <QRadioButton>

#include "account/AccountWidgets.h"
#include "account/ChoiceSheet.h"
#include "account/DemoModeService.h"
#include "account/SettingsV.h"
#include "inbox/NotificationInboxService.h"
#include "l10n/ThemeController.h"
#include "ui/account/AccountUiFixture.h"
#include "wids/FormFields.h"

namespace {

class SettingsVTest : public AccountUiFixture {
protected:
    // The base SetUp runs first so the registry and backend exist before the services are looked
    // up and the routes are replaced.
    void SetUp() override {
        AccountUiFixture::SetUp();
        auto& r = Registry::I();
        theme = &r.get<ThemeController>();
        inbox = &r.get<NotificationInboxService>();
        mode = &r.get<DemoModeService>();
        // An empty item list with zero unread gives the inbox's init task a well-formed answer to
        // finish on.
        backend.rpcHandlers["inbox.list"] = [](const Json&) {
            return Json{{"items", Json::array()}, {"unread", 0}};
        };
        // The route keeps storedMarketing as the server's value. A PUT with putStatus other than
        // 200 gets that status and an empty object, leaving the value unchanged. A successful PUT
        // stores the body's marketingEnabled, or true when the field is absent. Any other method
        // only reports the value. Example: stored false, PUT {"marketingEnabled":true} stores true
        // and replies settings.marketingEnabled true.
        backend.onRestCall("/user/settings/notifications", [this](const FakeBackend::RestCall& call) {
            if (call.method == "PUT") {
                if (putStatus != 200) return FakeBackend::RestReply{putStatus, Json::object(), {}};
                storedMarketing = call.body.value("marketingEnabled", true);
            }
            return FakeBackend::RestReply{
                200, Json{{"settings", {{"marketingEnabled", storedMarketing}}}}, {}};
        });
        backend.onRestCall("/user/profile", [this](const FakeBackend::RestCall& call) {
            // The method is ignored here. A profileStatus other than 200 fails every profile call,
            // and a success echoes the body's locale (default "en") for user u1.
            if (profileStatus != 200) return FakeBackend::RestReply{profileStatus, Json::object(), {}};
            return FakeBackend::RestReply{
                200, Json{{"user", {{"_id", "u1"}, {"locale", call.body.value("locale", "en")}}}}, {}};
        });
    }
    // Signs in and runs the inbox's init to completion; tests that touch the profile or the news
    // switch call this before open().
    void signInWithInbox() {
        signIn();
        runTask(inbox->init());
    }
    // One pass of the event loop lets work queued while the page was built run before rows are
    // looked up.
    SettingsV* open() {
        auto* page = host(new SettingsV);
        QCoreApplication::processEvents();
        return page;
    }
    // Returns the row's subtitle with isolate marks removed, or an empty string when the row or
    // its label is missing.
    static QString subtitle(const SettingsV* page, const char* row) {
        auto* tile = page->findChild<AccountTile*>(QString::fromLatin1(row));
        return tile && tile->subtitleLabel() ? withoutIsolates(tile->subtitleLabel()->text()) : QString();
    }
    // Keeps the isolate marks, for checks on the exact text around the version.
    static QString tileSubtitle(const SettingsV* page, const char* row) {
        auto* tile = page->findChild<AccountTile*>(QString::fromLatin1(row));
        return tile && tile->subtitleLabel() ? tile->subtitleLabel()->text() : QString();
    }
    static void tapRow(const SettingsV* page, const char* row) {
        auto* tile = page->findChild<AccountTile*>(QString::fromLatin1(row));
        // A fatal assertion here only returns from this helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_NE(tile, nullptr) << row;
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    // Every call to the profile route, whatever its method; tests check the method themselves.
    std::vector<FakeBackend::RestCall> profilePatches() const {
        return callsTo(QStringLiteral("/user/profile"));
    }

    ThemeController* theme = nullptr;
    NotificationInboxService* inbox = nullptr;
    DemoModeService* mode = nullptr;
    // The notification route's stored value; each test sets it before the inbox reads it.
    bool storedMarketing = false;
    // Status for notification PUTs; only 200 lets the save through.
    int putStatus = 200;
    // Status for every profile call; only 200 lets it through.
    int profileStatus = 200;
};

// No stored language means English is shown and selected. The sheet offers four languages in a
// fixed order, with index 0 chosen.
TEST_F(SettingsVTest, WithNoLanguageStoredTheLanguageRowAndSheetSayEnglish) {
    ASSERT_FALSE(theme->language().has_value());
    auto* page = open();
    EXPECT_EQ(subtitle(page, "settings-language"), QStringLiteral("English"));
    EXPECT_EQ(subtitle(page, "settings-theme"), QStringLiteral("System"));
    tapRow(page, "settings-language");
    ChoiceSheet* sheet = page->languageSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->count(), 4);
    EXPECT_EQ(sheet->selected(), 0);
    const QStringList names{QStringLiteral("English"), QStringLiteral("فارسی"), QStringLiteral("Deutsch"),
                            QStringLiteral("العربية")};
    // Option texts are compared with isolate marks stripped, as the native names may be wrapped in
    // them.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(withoutIsolates(sheet->option(i)->text()), names[i]);
}

TEST_F(SettingsVTest, TheThemeSheetStoresTheChoiceAndFollowsTheController) {
    auto* page = open();
    tapRow(page, "settings-theme");
    ChoiceSheet* sheet = page->themeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->option(0)->text(), QStringLiteral("System"));
    EXPECT_EQ(sheet->option(1)->text(), QStringLiteral("Light mode"));
    EXPECT_EQ(sheet->option(2)->text(), QStringLiteral("Dark mode"));
    EXPECT_EQ(sheet->selected(), 0);
    // A change made elsewhere while the sheet is open moves its selection.
    runTask(theme->setThemeMode(ThemeMode::light));
    // Light is option 1, so the setThemeMode call above moves the open sheet's selection from 0 to
    // 1.
    EXPECT_EQ(sheet->selected(), 1);

    sheet->option(2)->click();
    // Choosing an option closes the sheet asynchronously, so the test waits before reading the
    // controller.
    ASSERT_TRUE(waitUntil([&] { return page->themeSheet() == nullptr; }));
    EXPECT_EQ(theme->themeMode(), ThemeMode::dark);
    // The choice is persisted as the string "dark" under theme_mode.
    EXPECT_EQ(prefs->read(QStringLiteral("theme_mode")), Json("dark"));
    ASSERT_TRUE(waitUntil([&] { return subtitle(page, "settings-theme") == QStringLiteral("Dark mode"); }));
}

// Signed in, choosing option 2 (German) sets "de", sends exactly one PATCH with only the locale,
// closes the sheet and shows no notice.
TEST_F(SettingsVTest, ALanguageChoiceIsStoredInTheProfileAndClosesTheSheet) {
    signInWithInbox();
    auto* page = open();
    tapRow(page, "settings-language");
    ChoiceSheet* sheet = page->languageSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->option(2)->click();
    ASSERT_TRUE(waitUntil([&] { return page->languageSheet() == nullptr; }));
    EXPECT_EQ(theme->language(), QStringLiteral("de"));
    ASSERT_EQ(profilePatches().size(), 1u);
    EXPECT_EQ(profilePatches()[0].method, QByteArray("PATCH"));
    EXPECT_EQ(profilePatches()[0].body, (Json{{"locale", "de"}}));
    ASSERT_TRUE(waitUntil([&] { return subtitle(page, "settings-language") == QStringLiteral("Deutsch"); }));
    EXPECT_TRUE(notices.shown.empty());
}

TEST_F(SettingsVTest, ARefusedLanguageKeepsTheSheetOpenAndThePreviousLanguage) {
    // An explicit "en" is set first, so the unchanged language can be compared after the failure.
    runTask(theme->setLocale(QStringLiteral("en")));
    signInWithInbox();
    // Every profile call now fails with 500.
    profileStatus = 500;
    auto* page = open();
    tapRow(page, "settings-language");
    ChoiceSheet* sheet = page->languageSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->option(1)->click();
    ASSERT_TRUE(waitUntil([&] { return noticed(QStringLiteral("Error saving changes")); }));
    EXPECT_EQ(profilePatches().size(), 1u);
    EXPECT_EQ(theme->language(), QStringLiteral("en"));
    // The same sheet object is still open, unfinished, with its selection back on English at index
    // 0.
    ASSERT_EQ(page->languageSheet(), sheet);
    EXPECT_FALSE(sheet->isFinished());
    EXPECT_EQ(sheet->selected(), 0);
    EXPECT_EQ(appliedLanguage(), QStringLiteral("en"));
}

// In demo and offline modes, picking Arabic (option 3) changes the language locally and sends no
// profile call.
TEST_F(SettingsVTest, InASpecialModeOnlyTheAppLanguageChanges) {
    for (AppMode special : {AppMode::demo, AppMode::offline}) {
        SCOPED_TRACE(appModeText(special).toStdString());
        signIn();
        mode->setAppMode(special);
        auto* page = open();
        tapRow(page, "settings-language");
        ASSERT_NE(page->languageSheet(), nullptr);
        page->languageSheet()->option(3)->click();
        ASSERT_TRUE(waitUntil([&] { return page->languageSheet() == nullptr; }));
        EXPECT_EQ(theme->language(), QStringLiteral("ar"));
        EXPECT_TRUE(profilePatches().empty());
        // Resetting to English and deleting the page lets the next mode start from the same state.
        runTask(theme->setLocale(QStringLiteral("en")));
        delete page;
    }
}

TEST_F(SettingsVTest, TheNewsSwitchIsDisabledWhileReadingAndFollowsTheService) {
    storedMarketing = false;
    signInWithInbox();
    auto* page = open();
    SwitchButton* news = page->newsSwitch();
    ASSERT_NE(news, nullptr);
    // Asserting that the read is still in flight makes the disabled check below meaningful.
    ASSERT_TRUE(inbox->isSavingPreferences());  // the read after sign-in is on its way
    EXPECT_FALSE(news->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !inbox->isSavingPreferences(); }));
    EXPECT_TRUE(news->isEnabled());
    // storedMarketing was false, so the switch starts unchecked once the read finishes.
    EXPECT_FALSE(news->isChecked());

    QTest::mouseClick(news, Qt::LeftButton);
    // Both conditions are awaited: the save has ended and the fake server holds true.
    ASSERT_TRUE(waitUntil([&] { return !inbox->isSavingPreferences() && storedMarketing; }));
    EXPECT_TRUE(news->isChecked());
    const auto calls = callsTo(QStringLiteral("/user/settings/notifications"));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, QByteArray("PUT"));
    // The PUT body carries version 1 alongside the new value.
    EXPECT_EQ(calls.back().body, Json::parse(R"({"version":1,"marketingEnabled":true})"));
}

TEST_F(SettingsVTest, AFailedNewsSaveRestoresTheSwitchAndSaysSo) {
    storedMarketing = true;
    signInWithInbox();
    // Waiting for the read lets the page open with the switch already reflecting the stored true.
    ASSERT_TRUE(waitUntil([&] { return !inbox->isSavingPreferences(); }));
    putStatus = 500;
    auto* page = open();
    SwitchButton* news = page->newsSwitch();
    ASSERT_TRUE(news->isChecked());
    QTest::mouseClick(news, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return noticed(QStringLiteral("Couldn't save notification preference.")); }));
    // After the failed PUT the switch is back on, usable again, and the service still reports
    // true.
    EXPECT_TRUE(news->isChecked());
    EXPECT_TRUE(news->isEnabled());
    EXPECT_TRUE(inbox->marketingEnabled());
}

// Rows for locations and account push named screens in tap order; the locations screen gets no
// arguments.
TEST_F(SettingsVTest, RowsOpenTheirPagesAndTheAboutBox) {
    auto* page = open();
    tapRow(page, "settings-locations");
    tapRow(page, "settings-account");
    ASSERT_EQ(screens.opened.size(), 2u);
    EXPECT_EQ(screens.opened[0].name, QStringLiteral("HomeLocationsV"));
    EXPECT_TRUE(screens.opened[0].args.values.isEmpty());
    EXPECT_EQ(screens.opened[1].name, QStringLiteral("AccountSettingsV"));

    runTask(theme->setLocale(QStringLiteral("en")));
    // The page is deleted and opened again after the version is registered, so the new page is
    // built with it.
    Registry::I().addValue(QStringLiteral("2.4.0+51"), QStringLiteral("version"));
    delete page;
    page = open();
    // The version is kept left to right in both places it shows.
    EXPECT_EQ(tileSubtitle(page, "settings-about"), QStringLiteral("Version: \u20662.4.0+51\u2069"));
    tapRow(page, "settings-about");
    // The about dialog is found under the host window by object name; it shows the product name
    // and the version, with no details.
    auto* box = window->findChild<QMessageBox*>(QStringLiteral("about-dialog"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("TAVIK"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Version: \u20662.4.0+51\u2069"));
    EXPECT_TRUE(box->detailedText().isEmpty());
    // Closing the box keeps it from lingering over the rest of the fixture.
    box->close();
}

}  // namespace

namespace {

// Every choice sheet says what is being chosen, in the row's own words and in the language in use.
TEST_F(SettingsVTest, EveryChoiceSheetCarriesItsRowsTitle) {
    // Each entry pairs a row with the SettingsV getter for its sheet and the untranslated title.
    const struct {
        const char* row;
        ChoiceSheet* (SettingsV::*sheet)() const;
        const char* title;
    } rows[] = {{"settings-theme", &SettingsV::themeSheet, "Theme"},
                {"settings-language", &SettingsV::languageSheet, "Language"},
                {"settings-home-layout", &SettingsV::homeLayoutSheet, "Home layout"},
                {"settings-module-sections", &SettingsV::sectionSheet, "Module sections"}};
    for (const char* lang : {"en", "fa"}) {
        applyLanguage(QString::fromLatin1(lang));
        SettingsV* page = open();
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(lang) + " " + r.row);
            tapRow(page, r.row);
            ChoiceSheet* sheet = (page->*r.sheet)();
            ASSERT_NE(sheet, nullptr);
            ASSERT_NE(sheet->titleLabel(), nullptr);
            EXPECT_TRUE(sheet->titleLabel()->isVisible());
            // The title must equal the row title passed through SettingsV::tr in the current
            // language.
            EXPECT_EQ(sheet->titleLabel()->text(), SettingsV::tr(r.title));
            // Under Persian the title must also differ from the English source, showing a
            // translation was actually loaded.
            if (QLatin1String(lang) == QLatin1String("fa"))
                EXPECT_NE(sheet->titleLabel()->text(), QString::fromLatin1(r.title));
            // Dismissing the sheet and processing events lets it close before the next row is
            // tapped.
            sheet->dismiss();
            QCoreApplication::processEvents();
        }
        delete page;
    }
}

}  // namespace
