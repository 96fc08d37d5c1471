// The update gate's surfaces with the backend's texts and choices, the lock gate and the app lock row.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../UiFixture.h"
#include "account/AppLockGate.h"
#include "account/AppLockSettingsSection.h"
#include "account/AppUpdateGate.h"
#include "account/AppUpdatePolicyService.h"
#include "dialogs/SpecialModeDialog.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "shell/ShellUtils.h"
#include "signin/LanguageInitV.h"
#include "signin/SignInLinks.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

namespace {

// A policy service whose backend answers with the decision the test sets.
struct Policy {
    // The JSON the fake backend returns on every refresh. decide replaces it before each refresh.
    Json answer;
    // The request callback ignores its arguments and returns answer as it is at call time, read
    // through this. The service therefore depends on this Policy object staying where it is.
    AppUpdatePolicyService service{[this](Json, int) -> QCoro::Task<Json> { co_return answer; },
                                   PackageInfo{}};
    // Builds a decision that is valid for three days from the fake clock, then forces a refresh
    // with runTask, so the gate has reacted by the time decide returns. For example, extra
    // {"latestVersion":"9.0.1"} adds one key to the defaults.
    void decide(const std::string& mode, int revision = 1, Json extra = Json::object()) {
        const QDateTime now = Clock::now();
        answer = Json{{"mode", mode},
                      {"policyRevision", revision},
                      {"latestBuild", 9},
                      {"updateUrl", "https://example.com/update"},
                      {"message", {{"title", "Version 9 is out"}, {"body", "Please install it."}}},
                      {"checkedAt", json::toStd(now.toString(Qt::ISODate))},
                      {"validUntil", json::toStd(now.addSecs(3 * 86400).toString(Qt::ISODate))}};
        // Keys from extra are added one by one, so a key that is already present overrides the
        // default value.
        for (auto it = extra.begin(); it != extra.end(); ++it) answer[it.key()] = it.value();
        runTask(service.refresh(true));
    }
};

// The gates are nested as an update gate around a lock gate around a plain label. The label's
// visibility and enabled state then show whether the app underneath can be reached.
class GatesTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A fixed fake time keeps checkedAt, validUntil and the reminder intervals deterministic
        // across runs.
        Clock::setFake(QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC));
        // runTask blocks until the default preference container is open, before any gate reads
        // from it.
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
        // Opened addresses are recorded instead of launched. Returning true reports to the caller
        // that the open succeeded.
        Utils::setUrlOpenerForTests([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
        child = new QLabel(QStringLiteral("app"));
        // The update gate is a child of the fixture's window, and Qt deletes it together with that
        // window.
        gate = new AppUpdateGate(&policy.service, new AppLockGate(child), window.get());
        gate->setGeometry(window->rect());
        gate->show();
    }
    // The URL opener and the clock are restored before the base teardown, so later tests get the
    // real ones back.
    void TearDown() override {
        Utils::setUrlOpenerForTests({});
        Clock::useSystem();
        UiFixture::TearDown();
    }
    QPushButton* button(const char* name) const {
        return gate->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Only visible labels count, so text left behind in a hidden panel cannot make a check pass.
    bool visibleText(const QString& text) const {
        for (QLabel* l : gate->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == text) return true;
        return false;
    }

    Policy policy;
    QLabel* child = nullptr;
    AppUpdateGate* gate = nullptr;
    std::vector<QUrl> opened;
};

// A required decision hides the app, blocks back, shows the backend's title and body, and opens
// the update page and the support page from its buttons.
TEST_F(GatesTest, RequiredUpdateReplacesTheAppWithTheBackendsTexts) {
    policy.decide("required", 1, Json{{"latestVersion", "9.0.1"}});
    ASSERT_TRUE(gate->showsRequired());
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(gate->blocksBack());
    EXPECT_TRUE(visibleText(QStringLiteral("Version 9 is out")));
    EXPECT_TRUE(visibleText(QStringLiteral("Please install it.")));
    auto* versions = gate->findChild<QLabel*>(QStringLiteral("versions"));
    EXPECT_TRUE(versions->isVisible());
    EXPECT_TRUE(versions->text().startsWith(QStringLiteral("Installed ")));
    // The version sits between the Unicode left-to-right isolate and pop-directional-isolate
    // marks, which keep its digits in order inside right-to-left text.
    EXPECT_TRUE(versions->text().endsWith(QStringLiteral(" · Latest \u20669.0.1\u2069")));
    QTest::mouseClick(button("requiredUpdateNow"), Qt::LeftButton);
    QTest::mouseClick(button("contactSupport"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/update")));
    EXPECT_EQ(opened[1], SignInLinks::supportPage());
    // Without a latest version there is no pill; it goes away only when the decision changes.
    policy.decide("required", 2);
    EXPECT_FALSE(versions->isVisible());
    policy.decide("none", 3);
    EXPECT_FALSE(gate->showsRequired());
    EXPECT_TRUE(child->isVisible());
}

TEST_F(GatesTest, PersistentUpdateBlocksTheAppUntilContinuedForThisRun) {
    // Unlike required, the persistent mode leaves the app visible but disables it, and
    // enforcementStartsAt adds the date line.
    policy.decide("persistent", 1, Json{{"enforcementStartsAt", "2026-06-01T00:00:00Z"}});
    ASSERT_TRUE(gate->showsPersistent());
    EXPECT_TRUE(gate->blocksBack());
    EXPECT_FALSE(child->isEnabled());  // no keyboard or mouse input reaches the app
    auto* line = gate->findChild<QLabel*>(QStringLiteral("enforcement"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("This update becomes required after ")));
    // Only the year is checked, so the test does not depend on how the date is formatted.
    EXPECT_TRUE(line->text().contains(QStringLiteral("2026")));
    QTest::mouseClick(button("persistentUpdateNow"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(gate->showsPersistent());  // opening the page closes nothing

    // Continuing lifts the block for this run only, and handleResumed brings it back.
    QTest::mouseClick(button("continueForNow"), Qt::LeftButton);
    EXPECT_FALSE(gate->showsPersistent());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_FALSE(gate->blocksBack());
    // Back from the background: asked again.
    runTask(policy.service.handleResumed());
    EXPECT_TRUE(gate->showsPersistent());
    // Without an enforcement time there is no date line.
    policy.decide("persistent", 2);
    EXPECT_FALSE(line->isVisible());
}

// With remindAfterHours 1 at revision 4, the banner stays hidden 30 minutes after "remind later"
// and returns after 61. A new revision, 5, shows it again at once, even though the reminder was
// just taken.
TEST_F(GatesTest, RemindMeLaterLastsTheDecisionsHoursOrANewRevision) {
    policy.decide("recommended", 4, Json{{"remindAfterHours", 1}});
    ASSERT_TRUE(gate->showsRecommended());
    EXPECT_FALSE(gate->blocksBack());
    EXPECT_TRUE(child->isEnabled());
    QTest::mouseClick(gate->findChild<GlyphButton*>(QStringLiteral("remindLater")), Qt::LeftButton);
    EXPECT_FALSE(gate->showsRecommended());
    // 30 minutes, under the one hour the decision asks for.
    Clock::advanceMs(30 * 60 * 1000);
    policy.decide("recommended", 4, Json{{"remindAfterHours", 1}});
    EXPECT_FALSE(gate->showsRecommended());
    // 30 + 31 = 61 minutes, past the hour, so the same revision shows again.
    Clock::advanceMs(31 * 60 * 1000);
    policy.decide("recommended", 4, Json{{"remindAfterHours", 1}});
    EXPECT_TRUE(gate->showsRecommended());
    QTest::mouseClick(gate->findChild<GlyphButton*>(QStringLiteral("remindLater")), Qt::LeftButton);
    // Going from revision 4 to 5 overrides the reminder taken on the previous line.
    policy.decide("recommended", 5, Json{{"remindAfterHours", 1}});
    EXPECT_TRUE(gate->showsRecommended());
}

// The links are checked through the fixture's recording opener, so no browser is launched.
TEST_F(GatesTest, LegalLinksOpenTheirWebPages) {
    LoginLegalLinks links(window.get());
    links.show();
    QTest::mouseClick(links.findChild<QPushButton*>(QStringLiteral("login-terms-link")), Qt::LeftButton);
    QTest::mouseClick(links.findChild<QPushButton*>(QStringLiteral("login-privacy-link")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(LegalUrls::terms()));
    EXPECT_EQ(opened[1], QUrl(LegalUrls::privacy()));
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
}

// The static open records nothing for no address, a file address or a mail address. A plain http
// address is accepted as well as https.
TEST_F(GatesTest, UpdateAddressesOtherThanWebPagesAreNotOpened) {
    AppUpdateGate::open(std::nullopt);
    AppUpdateGate::open(QUrl(QStringLiteral("file:///etc/passwd")));
    AppUpdateGate::open(QUrl(QStringLiteral("mailto:someone@example.com")));
    EXPECT_TRUE(opened.empty());
    AppUpdateGate::open(QUrl(QStringLiteral("http://example.com/x")));
    EXPECT_EQ(opened.size(), 1u);
}

using AppLockRowTest = UiFixture;

// The row needs only the base fixture. The switch stays disabled and unchecked whether its switch
// or the row itself is clicked.
TEST_F(AppLockRowTest, TheLockRowIsOffAndCannotBeChanged) {
    AppLockSettingsSection row(window.get());
    row.show();
    EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("App lock"));
    EXPECT_EQ(row.subtitleLabel()->text(),
              QStringLiteral("App lock is not available on the desktop. It is offered by the Android and iOS "
                             "apps."));
    EXPECT_FALSE(row.switchButton()->isEnabled());
    QTest::mouseClick(row.switchButton(), Qt::LeftButton);
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_FALSE(row.switchButton()->isChecked());
    // The lock gate hands its child through unchanged.
    auto* page = new QLabel(QStringLiteral("page"));
    AppLockGate lock(page);
    EXPECT_EQ(lock.child(), page);
}

// For each language, the dialog's title and stay button must carry the mode word in that language.
// Stay closes each dialog before the next case opens one.
TEST_F(AppLockRowTest, SpecialModeTextsPutTheModeWordIntoEachLanguage) {
    struct Case {
        const char* lang;
        bool demo;
        const char* title;
        const char* stay;
    };
    const Case cases[] = {
        {"en", true, "Demo mode active", "Stay in Demo"},
        {"de", true, "Demo-Modus aktiv", "Im Demo-Modus bleiben"},
        {"de", false, "Offline-Modus aktiv", "Im Offline-Modus bleiben"},
        {"fa", true, "حالت نمایشی فعال است", "ماندن در حالت نمایشی"},
        {"ar", false, "وضع دون اتصال نشط", "البقاء في وضع دون اتصال"},
    };
    for (const Case& c : cases) {
        applyLanguage(QString::fromLatin1(c.lang));
        showSpecialModeDialog(c.demo);
        auto* d = top<SpecialModeDialog>();
        ASSERT_TRUE(d) << c.lang;
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("title"))->text(), QString::fromUtf8(c.title))
            << c.lang;
        EXPECT_EQ(d->stayButton()->text(), QString::fromUtf8(c.stay)) << c.lang;
        QTest::mouseClick(d->stayButton(), Qt::LeftButton);
        // Processing events lets the close take effect before top is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(top<SpecialModeDialog>());
    }
}

// A plain test with no fixture. preselect maps the language part of a platform locale, in any case
// and with either separator, to de, fa, ar or en, and to en otherwise: "de-AT" gives de, "AR"
// gives ar, "pt_BR", "C" and "" give en.
TEST(LanguageChoice, PreselectsThePlatformLanguageOrEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "de"}, {"de-AT", "de"}, {"fa_IR", "fa"}, {"ar_EG", "ar"}, {"AR", "ar"},
        {"en_US", "en"}, {"pt_BR", "en"}, {"C", "en"},     {"", "en"},
    };
    for (const auto& [platform, expected] : cases)
        EXPECT_EQ(LanguageInitV::preselect(QString::fromLatin1(platform)), QString::fromLatin1(expected))
            << platform;
}

}  // namespace
