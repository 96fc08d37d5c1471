/*
 * Tests of the screen registry AppScreens, installed on an AppNavigator whose root is an empty
 * page. openScreen() looks a name up and calls its factory with the title and values. The page it
 * returns is pushed on the stack, while a dialog shows over the window and the stack is left
 * alone. A name with no factory opens a placeholder page showing the title and a translated note.
 * The last test checks that MyApp installs the registry on its own stack.
 */
#include <QLabel>
#include <QTest>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "account/Auth.h"
#include "app/MyApp.h"
#include "dialogs/OverlayDialog.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "startup/Registration.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/PlaceholderPage.h"

namespace {

// A page that shows the module it was opened for.
class ModulePage final : public QLabel {
public:
    // kind records which registration built the page; the label text is the module id it was
    // opened with.
    ModulePage(QString kind, QString mid) : QLabel(mid), kind(std::move(kind)) {}
    QString kind;
};

// Empty when the page has no label named appBarTitle.
QString appBarTitle(QWidget* page) {
    auto* title = page->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    return title ? title->text() : QString();
}

class ScreenRegistryTest : public UiFixture {
protected:
    // With the empty root page, the first pushed screen makes depth 2; uninstalling in TearDown
    // precedes the base fixture destroying the window that owns the navigator.
    void SetUp() override {
        UiFixture::SetUp();
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->setRoot(new QWidget);
        nav->show();
        screens = &AppScreens::install(nav);
    }
    void TearDown() override {
        AppScreens::uninstall(nav);
        UiFixture::TearDown();
    }
    AppNavigator* nav = nullptr;
    AppScreens* screens = nullptr;
};

TEST_F(ScreenRegistryTest, ANameOpensItsScreenWithItsArguments) {
    std::vector<std::pair<QString, QString>> asked;  // screen, module id
    // kind is copied each round and captured by value, so each factory keeps its own name after
    // the loop; asked is captured by reference to record every call.
    for (const QString kind : {QStringLiteral("module"), QStringLiteral("module-settings")}) {
        screens->add(kind, [kind, &asked](const ScreenArgs& args) {
            const QString mid = args.values.value(QStringLiteral("mid")).toString();
            asked.emplace_back(kind, mid);
            return new ModulePage(kind, mid);
        });
    }
    struct Case {
        const char* name;
        const char* mid;
    };
    // One name opens twice with different ids, so its factory must run on each open, not once.
    const Case cases[] = {{"module-settings", "A1B2C3"}, {"module", "D4E5F6"}, {"module-settings", "0A0B0C"}};
    int depth = nav->depth();
    for (const Case& c : cases) {
        openScreen(QString::fromLatin1(c.name),
                   {.title = QStringLiteral("Module"),
                    .values = {{QStringLiteral("mid"), QString::fromLatin1(c.mid)}}});
        // Every open pushes exactly one page, and the newest call record matches the case.
        ASSERT_EQ(nav->depth(), ++depth) << c.name;
        auto* page = dynamic_cast<ModulePage*>(nav->top());
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_EQ(page->kind, QString::fromLatin1(c.name));
        EXPECT_EQ(page->text(), QString::fromLatin1(c.mid));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), std::make_pair(QString::fromLatin1(c.name), QString::fromLatin1(c.mid)));
    }
    // One factory call per open: three cases, three records.
    EXPECT_EQ(asked.size(), std::size(cases));
}

TEST_F(ScreenRegistryTest, AnUnknownNameOpensAPlaceholderWithTheTitle) {
    struct Case {
        const char* lang;
        const char* note;
    };
    // The note follows the language applied before each open.
    const Case cases[] = {{"en", "This page is not available yet."}, {"fa", "این صفحه هنوز در دسترس نیست."}};
    for (const Case& c : cases) {
        applyLanguage(QString::fromLatin1(c.lang));
        openScreen(QStringLiteral("schedules"), {.title = QStringLiteral("Schedules")});
        auto* page = qobject_cast<PlaceholderPage*>(nav->top());
        ASSERT_NE(page, nullptr) << c.lang;
        EXPECT_EQ(appBarTitle(page), QStringLiteral("Schedules"));
        auto* note = page->findChild<QLabel*>(QStringLiteral("placeholder-note"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
        EXPECT_TRUE(page->isVisible());
    }
    // Once a screen registers the name, it opens instead of the placeholder.
    screens->add(QStringLiteral("schedules"), [](const ScreenArgs&) { return new ModulePage({}, {}); });
    openScreen(QStringLiteral("schedules"), {.title = QStringLiteral("Schedules")});
    EXPECT_NE(dynamic_cast<ModulePage*>(nav->top()), nullptr);
}

// The factory returns a dialog parented to the navigation host, not a page: it shows over the
// window and the depth stays the same.
TEST_F(ScreenRegistryTest, ADialogOpensOverTheWindowAndLeavesThePagesAlone) {
    screens->add(QStringLiteral("pick-icon"),
                 [](const ScreenArgs&) { return new OverlayDialog(NavContext::host()); });
    const int depth = nav->depth();
    openScreen(QStringLiteral("pick-icon"));
    ASSERT_NE(OverlayDialog::top(), nullptr);
    EXPECT_EQ(nav->depth(), depth);
    // Dismissed so no dialog stays on top for the next test.
    OverlayDialog::top()->dismiss();
}

// The root window installs the registry on its own page stack, beside its other ports.
class RootScreensTest : public LanguagePrefsTest {
protected:
    // The window goes first and its queued deletions run before the base fixture tears down.
    void TearDown() override {
        app.reset();
        QCoreApplication::processEvents();
        LanguagePrefsTest::TearDown();
    }
    LifecycleSource lifecycle;
    std::unique_ptr<MyApp> app;
};

// No screen is registered as devices here, so the test expects a placeholder titled Devices, one
// page deeper on the window's own stack.
TEST_F(RootScreensTest, TheRootOpensScreensOnItsPageStack) {
    auto& r = Registry::I();
    registerL10n(r);
    r.add(std::make_unique<Auth>());
    app = std::make_unique<MyApp>(&lifecycle);
    app->resize(480, 800);
    app->show();
    QCoreApplication::processEvents();
    const int depth = app->navigator()->depth();
    openScreen(QStringLiteral("devices"), {.title = QStringLiteral("Devices")});
    ASSERT_EQ(app->navigator()->depth(), depth + 1);
    auto* page = qobject_cast<PlaceholderPage*>(app->navigator()->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Devices"));
}

}  // namespace
