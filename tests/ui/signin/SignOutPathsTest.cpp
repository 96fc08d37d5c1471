// Every way out of an account, taken while a page is open over the home page, leaves the sign-in page
// alone on the page stack: none of the account's pages stays over it, or over the next account's
// home.
#include <QPointer>
#include <functional>

#include "LeavingSteps.h"
#include "SignInFixture.h"
#include "dialogs/SpecialModeDialog.h"
#include "ports/ScreenRegistry.h"
#include "signin/LoginGetPhoneV.h"

namespace {

const QString kPhone = QStringLiteral("09121234567");

class SignOutPathsTest : public SignInFixture {
protected:
    void signIn() {
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.token = QStringLiteral("tok");
        user.displayName = QStringLiteral("Sam");
        user.phone = kPhone;
        auth->setCurrentUser(user);
    }
    // The pages of the stack, bottom first.
    QList<QPointer<QWidget>> pages() const {
        QList<QPointer<QWidget>> out;
        for (int i = 0; i < nav()->depth(); ++i) out << nav()->pageAt(i);
        return out;
    }
};

struct Path {
    const char* name;
    // Signs in as this path needs.
    void (*signIn)(SignOutPathsTest&);
    // The page open when the user leaves (over the home page).
    const char* page;
    // Leaves the account as the path does.
    void (*leave)(SignOutPathsTest&);
};

class Paths : public SignOutPathsTest, public ::testing::WithParamInterface<Path> {
public:
    static void account(SignOutPathsTest& t) { static_cast<Paths&>(t).signIn(); }
    static void demo(SignOutPathsTest& t) {
        runTask(static_cast<Paths&>(t).auth->signinWithSmsCode(QStringLiteral("+1 (909) 887-0062"), 0));
    }
    static void drawer(SignOutPathsTest& t) { leaveByTheDrawer(static_cast<Paths&>(t).nav()); }
    static void accountDeletion(SignOutPathsTest& t) {
        leaveByDeletingTheAccount(static_cast<Paths&>(t).nav(), kPhone);
    }
    static void specialModeDialog(SignOutPathsTest&) {
        showSpecialModeDialog(true);
        clickInDialog<SpecialModeDialog>([](SpecialModeDialog* d) { return d->signInButton(); });
    }
};

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

TEST_P(Paths, LeaveOnlyTheSignInPage) {
    const Path& path = GetParam();
    backend.rpcHandlers["user.delete_account"] = [](const Json&) { return Json{{"deleted", true}}; };
    startApp();
    path.signIn(*this);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeView*>(nav()->root()) != nullptr; }));
    openScreen(QStringLiteral("SettingsV"), {QStringLiteral("Settings"), {}});
    openScreen(QString::fromLatin1(path.page), {QStringLiteral("Page"), {}});
    ASSERT_EQ(nav()->depth(), 3);
    const QList<QPointer<QWidget>> before = pages();

    path.leave(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return !auth->currentUser(); }));
    ASSERT_TRUE(waitUntil([&] { return !OverlayDialog::top(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_TRUE(qobject_cast<LoginGetPhoneV*>(nav()->root()));
    EXPECT_EQ(nav()->top(), nav()->root());
    EXPECT_TRUE(nav()->top()->isVisible());
    // The account's pages are gone, not only hidden.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(before.begin(), before.end(),
                           [](const QPointer<QWidget>& p) { return p.isNull(); });
    }));
}

INSTANTIATE_TEST_SUITE_P(
    EverySignOut, Paths,
    ::testing::Values(Path{"Drawer", &Paths::account, "SettingsV", &Paths::drawer},
                      Path{"AccountDeletion", &Paths::account, "AccountSettingsV", &Paths::accountDeletion},
                      Path{"SpecialModeDialog", &Paths::demo, "SettingsV", &Paths::specialModeDialog}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

}  // namespace
