/*
 * Checks the dialog-based prompts that handlers await, using a real AppNavigator on the fixture
 * window. SetUp registers both module detail screen names to build a NamedPage, then installs
 * HandlerPromptsUi; TearDown clears the prompts before uninstalling the screens. Each test starts
 * a handler coroutine and then acts on what appears. It closes the page or fills the dialog, then
 * checks that the coroutine ends and what it produced.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/EditIconDialog.h"
#include "dialogs/HandlerPromptsUi.h"
#include "handlers/Handlers.h"
#include "models/ModuleVM.h"
#include "shell/RefreshNotifier.h"
#include "testkit/TestUtil.h"
#include "ui/UiFixture.h"
#include "utils/CIcon.h"
#include "wids/AppScreens.h"

namespace {

// A page that remembers which screen name opened it.
class NamedPage final : public QLabel {
public:
    explicit NamedPage(QString name) : QLabel(name), name(std::move(name)) {}
    QString name;
};

class HandlerPromptsUiTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The root widget stays under every pushed page, so depth 1 means all pages opened by a
        // test are closed again.
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->setRoot(new QWidget);
        nav->show();
        screens = &AppScreens::install(nav);
        // Each name is copied into its own factory, so each screen builds a page carrying its own
        // name.
        for (const QString name : {QStringLiteral("ModuleDetailsV"), QStringLiteral("ModuleDetailsV2")})
            screens->add(name, [name](const ScreenArgs&) { return new NamedPage(name); });
        HandlerPromptsUi::install();
    }
    void TearDown() override {
        // Removes the prompts installed in SetUp before the navigator and window are torn down.
        HandlerPrompts::set(nullptr);
        AppScreens::uninstall(nav);
        UiFixture::TearDown();
    }
    AppNavigator* nav = nullptr;
    AppScreens* screens = nullptr;
};

// Opening a module shows its page by protocol and fires the refresh signal only once the page closes.
TEST_F(HandlerPromptsUiTest, OpeningAModuleWaitsForItsPageToClose) {
    int refreshes = 0;
    auto subscription = RefreshNotifier::listen([&](PageToRefresh) { ++refreshes; });
    // Protocol 0 must open ModuleDetailsV, protocol 1 ModuleDetailsV2.
    for (const auto& [protocol, page] : {std::pair{0, "ModuleDetailsV"}, std::pair{1, "ModuleDetailsV2"}}) {
        SCOPED_TRACE(page);
        refreshes = 0;
        auto module = std::make_shared<ModuleVM>();
        module->mid = QStringLiteral("M1");
        module->api_version = protocol;
        bool done = false;
        // The coroutine lambda takes its inputs as parameters, not captures, because parameters
        // are copied into the coroutine frame while captures would live in the temporary lambda
        // that dies after this statement.
        auto opening = [](Handlers::Module m, bool* finished) -> QCoro::Task<void> {
            co_await Handlers::onModuleTap(std::move(m));
            *finished = true;
        }(module, &done);
        // Lets the handler push its page before the checks below.
        QCoreApplication::processEvents();
        auto* shown = dynamic_cast<NamedPage*>(nav->top());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->name, QString::fromLatin1(page));
        // While the page is open the handler has not returned and no refresh has fired.
        EXPECT_FALSE(done);
        EXPECT_EQ(refreshes, 0);

        HandlerPrompts::current()->closePage(shown);  // as an editor's save closes its page
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(nav->depth(), 1);
        // Waited for separately, since the refresh may arrive after the handler returns; exactly
        // one is expected.
        ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
    }
}

// The edited name comes back with the icon code: a catalogue entry as picked, and a code the
// catalogue does not know unchanged (never replaced by the fallback picture's code).
TEST_F(HandlerPromptsUiTest, NameAndIconDialogAnswersTheEditedNameAndKeepsTheIconCode) {
    // The two cases use the first catalogue code and 9999, which is asserted absent from the
    // catalogue, so the second case covers an unknown code.
    const int known = CIcon::values().front()->code;
    ASSERT_EQ(CIcon::byCode(9999), nullptr);
    for (const int code : {known, 9999}) {
        SCOPED_TRACE(code);
        std::optional<NameAndIcon> answer;
        bool done = false;
        auto asking = [](int icon, std::optional<NameAndIcon>* out, bool* finished) -> QCoro::Task<void> {
            *out = co_await HandlerPrompts::current()->nameAndIcon(icon, QStringLiteral("Pump"));
            *finished = true;
        }(code, &answer, &done);
        ASSERT_TRUE(waitUntil([&] { return top<EditIconDialog>() != nullptr; }));
        auto* dialog = top<EditIconDialog>();
        EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Pump"));
        dialog->nameField()->setText(QStringLiteral("Valve"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->name, QStringLiteral("Valve"));
        // The code comes back as it went in, whether or not the catalogue knows it.
        EXPECT_EQ(answer->icon, code);
        // The dialog must close before the next case looks for a new one.
        ASSERT_TRUE(waitUntil([&] { return top<EditIconDialog>() == nullptr; }));
    }
}

}  // namespace
