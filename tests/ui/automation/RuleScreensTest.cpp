// The condition editor as the rest of the program reaches it: by name through the root window's
// screen registry, and by the opener's awaited call on the page stack.
#include <QAbstractButton>
#include <QTimer>

#include "../UiFixture.h"
#include "account/Auth.h"
#include "app/MyApp.h"
#include "automation/ConditionModuleFixtures.h"
#include "automation/IFT_ifV.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "startup/Registration.h"
#include "wids/AppScreens.h"
#include "wids/PlaceholderPage.h"

using namespace conditionfixtures;

namespace {

class RuleScreensTest : public LanguagePrefsTest {
protected:
    void TearDown() override {
        app.reset();
        QCoreApplication::processEvents();
        LanguagePrefsTest::TearDown();
    }
    LifecycleSource lifecycle;
    std::unique_ptr<MyApp> app;
};

// The root registers the editor under its name: a module the list does not hold opens nothing (an
// unknown name would open a placeholder page).
TEST_F(RuleScreensTest, TheRootRegistersTheConditionEditor) {
    auto& r = Registry::I();
    registerL10n(r);
    r.add(std::make_unique<Auth>());
    app = std::make_unique<MyApp>(&lifecycle);
    app->resize(480, 800);
    app->show();
    QCoreApplication::processEvents();
    auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current());
    ASSERT_TRUE(screens);
    EXPECT_TRUE(screens->has(QStringLiteral("IFT_ifV")));
    const int depth = app->navigator()->depth();
    openScreen(QStringLiteral("IFT_ifV"), {.title = QStringLiteral("If Conditions"),
                                           .values = {{QStringLiteral("mid"), QStringLiteral("NOPE")}}});
    EXPECT_EQ(app->navigator()->depth(), depth);
    EXPECT_FALSE(qobject_cast<PlaceholderPage*>(app->navigator()->top()));
}

// The opener awaits the editor on the page stack and gets the saved list.
TEST_F(RuleScreensTest, EditReturnsTheSavedList) {
    QWidget window;
    auto* nav = new AppNavigator(&window);
    nav->setRoot(new QWidget);
    window.resize(480, 800);
    window.show();
    AppScreens::install(nav);
    QTimer::singleShot(0, nav, [nav] {
        auto* page = qobject_cast<IFT_ifV*>(nav->top());
        ASSERT_TRUE(page);
        page->saveButton()->click();
    });
    const IFT_ifV::Result result = runTask(
        IFT_ifV::edit(group(R"([{"t":2,"i":1,"v":1}])"), std::make_shared<const ModuleVM>(fullModule())));
    ASSERT_TRUE(result);
    EXPECT_EQ(T(written(*result)), N(R"([{"t":2,"i":1,"i2":null,"v":1.0}])"));
    EXPECT_EQ(nav->depth(), 1);
    AppScreens::uninstall(nav);
}

}  // namespace
