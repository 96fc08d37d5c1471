/*
 * Runs the output and input editors end to end on top of the cards fixture. Each test opens an
 * editor, either directly through EditorPages, by clicking an input card, or by screen name. It
 * then edits fields with simulated clicks and typing, presses save, and checks four things: the
 * parameters the scripted module received, the notices shown, whether the prompt closed, and the
 * cached item lists. SetUp makes both upsert methods answer successfully and seeds cached "douts"
 * and "dins", so a save succeeds unless a test swaps a handler. The helpers wait on the navigation
 * top and the editor's busy flag, so checks run only after the asynchronous work has finished.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "cards/DeviceCard.h"
#include "dialogs/EditIconDialog.h"
#include "dialogs/IconGrid.h"
#include "editors/EditorKit.h"
#include "editors/EditorPages.h"
#include "editors/ModuleDinsEV.h"
#include "editors/ModuleDoutsEV.h"
#include "home/ModuleListModel.h"
#include "models/DoutM1.h"
#include "ui/cards/CardsFixture.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/FormFields.h"

using namespace cards_test;

namespace {

// Successful scripted reply; the request parameters are ignored.
Json ok(const Json&) { return Json{{"ok", 1}}; }
// Scripted error reply; its message "busy" is what the failed-save test expects inside the refusal
// notice.
Json busy(const Json&) { return Json{{"error", {{"code", 5}, {"message", "busy"}}}}; }

class EditorsTest : public CardsFixture {
protected:
    void SetUp() override {
        CardsFixture::SetUp();
        // Both upsert methods succeed by default; the failure test swaps the output handler per
        // kind and puts ok back after each kind.
        module->script.handlers["config.dout_upsert"] = ok;
        module->script.handlers["config.din_upsert"] = ok;
        // Cached outputs hold ids 0 and 3, so saving output 3 later replaces the second entry
        // instead of adding a third.
        putData("douts", Json{{"_c", 1}, {"items", Json::array({Json{{"i", 0}}, Json{{"i", 3}}})}});
        putData("dins", Json{{"_c", 1}, {"items", Json::array({Json{{"i", 0}}})}});
    }
    void TearDown() override {
        // The card has window as its Qt parent but is owned by the unique_ptr, so it is destroyed
        // here, before the base fixture tears down.
        card.reset();
        CardsFixture::TearDown();
    }

    // Returns the editor once it is the navigation top, or null when the wait fails; the wait uses
    // EXPECT, so callers check for null themselves.
    ModuleDoutsEV* openOutput(DoutM1 output) {
        auto m = outputsModule();
        // Only the offline-refusal kind sets noLocalLink; the module's local link then reads as
        // disconnected.
        if (noLocalLink) m->local_status = WSReconnectStatus::disconnected;
        // The opening task is started and not awaited here, so the next line polls until the
        // editor reaches the top.
        spawn(EditorPages::openOutputEditor(m, std::move(output)));
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<ModuleDoutsEV*>(nav->top()) != nullptr; }));
        return qobject_cast<ModuleDoutsEV*>(nav->top());
    }

    // The input card of the module opened by a long press.
    ModuleDinsEV* openInput(const ModuleDIn& input, std::vector<ModuleDOut> outputs) {
        auto m = vm();
        // The module's outputs and its single input are replaced before the card is built, so the
        // editor shows exactly these.
        m->douts = std::move(outputs);
        m->dins = {input};
        card.reset(DeviceCard::input(m, input, true, window.get()));
        card->show();
        // A right-button click on the card is what opens the input editor.
        QTest::mouseClick(card.get(), Qt::RightButton);
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<ModuleDinsEV*>(nav->top()) != nullptr; }));
        return qobject_cast<ModuleDinsEV*>(nav->top());
    }

    // Saves and waits until the save ended.
    template <class Editor>
    void save(Editor* editor, const char* method, size_t sentBefore) {
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // sentBefore must be the count before the click, or the wait passes at once. For example,
        // the second input save passes 1 because one din_upsert has already arrived. The limit is
        // 8000 ms.
        ASSERT_TRUE(
            waitUntil([&] { return received(method).size() > sentBefore && !editor->isBusy(); }, 8000));
        // Lets queued events run, so notices, prompt closing and cache updates are visible to the
        // checks.
        settle();
    }

public:
    std::unique_ptr<DeviceCard> card;
    // Read by openOutput; only the offline kind sets it, and that kind runs last.
    bool noLocalLink = false;
};

TEST_F(EditorsTest, OutputEditorSendsTheNormalizedRecord) {
    struct Row {
        const char* name;
        DoutM1 output;
        Json params;
    };
    DoutM1 bare;
    bare.id = 3;
    DoutM1 full;
    full.id = 0;
    full.name = QStringLiteral("Pump");
    full.ss = 7;
    full.icon = 31;
    full.hd = 1;
    full.ul = 1;
    // Row one: an output with only an id sends just i, ss 1 and inv 0, with no name or icon keys.
    // Row two: ss 7 goes out as 1, while hd and ul pass through.
    const std::vector<Row> rows = {
        {"no name, ss, inv or icon", bare, Json{{"i", 3}, {"ss", 1}, {"inv", 0}}},
        {"ss 7, hidden and locked", full,
         Json{{"i", 0}, {"n", "Pump"}, {"ss", 1}, {"ic", 31}, {"inv", 0}, {"hd", 1}, {"ul", 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset so each row's successful save must close exactly one prompt.
        prompts.closed = 0;
        ModuleDoutsEV* editor = openOutput(row.output);
        ASSERT_NE(editor, nullptr);
        // Both rows open with the same startup text and inversion off, whatever ss the record had.
        EXPECT_EQ(editor->startupField()->box()->currentText(), QStringLiteral("Turn Off"));
        EXPECT_FALSE(editor->invertedField()->checked());
        save(editor, "config.dout_upsert", received("config.dout_upsert").size());
        EXPECT_EQ(lastParams("config.dout_upsert"), row.params);
        ASSERT_FALSE(notices.texts().empty());
        EXPECT_EQ(notices.texts().last(), QStringLiteral("Saved"));
        EXPECT_EQ(prompts.closed, 1);
        // Returns to the previous screen so the next row opens a fresh editor.
        nav->pop();
        settle();
    }
    // The cached outputs now hold the saved record in place of output 3.
    EXPECT_EQ(itemIds("douts"), (std::vector<int64_t>{0, 3}));
    EXPECT_EQ(data("douts").value()["items"][1], (Json{{"i", 3}, {"ss", 1}, {"inv", 0}}));
}

TEST_F(EditorsTest, OutputEditorEditsNameStartupInversionAndIcon) {
    DoutM1 output;
    output.id = 3;
    output.name = QStringLiteral("Pump");
    output.inverted = 1;
    ModuleDoutsEV* editor = openOutput(output);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->invertedField()->checked());
    // A cleared name is still sent, as "n": "" below, unlike an output that never had a name.
    editor->nameField()->lineEdit()->setText(QString());
    // Startup index 3 goes out as ss 3.
    editor->startupField()->box()->setCurrentIndex(3);
    // Output inverted is 1, so one click turns inversion off and inv is sent as 0.
    QTest::mouseClick(editor->invertedField()->switchButton(), Qt::LeftButton);
    // The icon dialog offers the 38 output icons; the seventh is taken.
    QTest::mouseClick(editor->iconRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditIconDialog*>(OverlayDialog::top()) != nullptr; }));
    auto* dialog = qobject_cast<EditIconDialog*>(OverlayDialog::top());
    ASSERT_EQ(dialog->grid()->icons().size(), 38u);
    // The expected code is read from the grid itself rather than written out.
    const CIcon* chosen = dialog->grid()->icons()[6];
    QTest::mouseClick(dialog->grid()->tile(6), Qt::LeftButton);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Saving waits until the dialog's choice has reached the editor's record.
    ASSERT_TRUE(waitUntil([&] { return editor->output().icon == chosen->code; }));
    save(editor, "config.dout_upsert", 0);
    EXPECT_EQ(lastParams("config.dout_upsert"),
              (Json{{"i", 3}, {"n", ""}, {"ss", 3}, {"ic", chosen->code}, {"inv", 0}}));
}

TEST_F(EditorsTest, InputEditorSendsTheOutputItShowsAndTheTypedInchingTime) {
    const std::vector<ModuleDOut> outputs{out(0), out(1, 0, QStringLiteral("Pump"))};
    ModuleDIn plain = in(0);
    plain.type = ISwitchType::TOGGLE;

    // Untouched: output 0 is shown, so it is the binding saved.
    ModuleDinsEV* editor = openInput(plain, outputs);
    ASSERT_NE(editor, nullptr);
    // Output 0 is labelled "Output 1", and input 0's type row reads "Input 1 type": labels count
    // from one.
    EXPECT_EQ(editor->outputField()->box()->currentText(), QStringLiteral("Output 1"));
    EXPECT_EQ(editor->typeField()->box()->currentText(), QStringLiteral("Toggle"));
    EXPECT_EQ(editor->typeField()->label()->text(), QStringLiteral("Input 1 type"));
    save(editor, "config.din_upsert", 0);
    // The untouched output box still sends "o" 0.
    EXPECT_EQ(lastParams("config.din_upsert"), (Json{{"i", 0}, {"ic", 2}, {"t", 3}, {"o", 0}}));
    EXPECT_EQ(prompts.closed, 1);
    nav->pop();
    settle();

    // Output 1 chosen and an inching time in Persian digits with blanks around it.
    editor = openInput(plain, outputs);
    editor->outputField()->box()->setCurrentIndex(1);
    // Persian digits with surrounding blanks parse to 15.
    editor->inchingField()->lineEdit()->setText(QStringLiteral(" ۱۵ "));
    save(editor, "config.din_upsert", 1);
    EXPECT_EQ(lastParams("config.din_upsert"), (Json{{"i", 0}, {"ic", 2}, {"t", 3}, {"o", 1}, {"it", 15}}));
    nav->pop();
    settle();

    // An input that had "o" keeps it; letters are refused with the field's message and nothing goes
    // out; a cleared field is no inching time.
    ModuleDIn bound = in(0, 0, QStringLiteral("Gate"), 1);
    bound.type = ISwitchType::EDGE;
    bound.inching_time_s = 5;
    editor = openInput(bound, outputs);
    EXPECT_EQ(editor->outputField()->box()->currentText(), QStringLiteral("Pump"));
    editor->inchingField()->lineEdit()->setText(QStringLiteral("abc"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor->inchingField()->errorText(), QStringLiteral("Enter the inching time in whole seconds"));
    // The count stays at 2, so the refused save sent nothing.
    EXPECT_EQ(module->rpcCount("config.din_upsert"), 2);
    // The cleared field drops "it" even though the input had 5.
    editor->inchingField()->lineEdit()->clear();
    save(editor, "config.din_upsert", 2);
    EXPECT_EQ(lastParams("config.din_upsert"),
              (Json{{"i", 0}, {"n", "Gate"}, {"ic", 2}, {"t", 1}, {"o", 1}}));
    nav->pop();
    settle();

    // Without outputs: the row says so and an "o" the input had is dropped.
    editor = openInput(bound, {});
    // With no outputs there is no output box at all, so outputField() is null.
    EXPECT_EQ(editor->outputField(), nullptr);
    EXPECT_NE(editor->findChild<QWidget*>(QStringLiteral("input-no-outputs")), nullptr);
    save(editor, "config.din_upsert", 3);
    EXPECT_EQ(lastParams("config.din_upsert"),
              (Json{{"i", 0}, {"n", "Gate"}, {"ic", 2}, {"t", 1}, {"it", 5}}));
}

TEST_F(EditorsTest, InputEditorNeedsASwitchType) {
    ModuleDinsEV* editor = openInput(in(3), {out(0), out(1)});
    // Input 3 has no output 3: the first output is shown.
    EXPECT_EQ(editor->outputField()->box()->currentText(), QStringLiteral("Output 1"));
    // No switch type means the type field's value is empty, and saving must be refused.
    EXPECT_EQ(editor->typeField()->value(), std::nullopt);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(editor->typeField()->errorLabel()->isVisible());
    EXPECT_EQ(editor->typeField()->errorLabel()->text(), QStringLiteral("Please select input type"));
    EXPECT_EQ(module->rpcCount("config.din_upsert"), 0);
    // Index 2 is sent as "t" 2.
    editor->typeField()->box()->setCurrentIndex(2);
    save(editor, "config.din_upsert", 0);
    EXPECT_EQ(lastParams("config.din_upsert"), (Json{{"i", 3}, {"ic", 2}, {"t", 2}, {"o", 0}}));
}

TEST_F(EditorsTest, FailedSavesLeaveTheEditorOpenWithItsEdits) {
    struct Kind {
        const char* name;
        // Changes the fixture before the editor opens.
        std::function<void(EditorsTest&)> arrange;
        const char* told;  // the one notice: the one that names the failure
    };
    const std::vector<Kind> kinds = {
        {"error reply", [](EditorsTest& t) { t.module->script.handlers["config.dout_upsert"] = busy; },
         "The module refused the command: busy"},
        {"local time-out", [](EditorsTest& t) { t.timeOutLocally("config.dout_upsert"); },
         "Request timed out."},
        {"offline refusal",
         [](EditorsTest& t) {
             // Offline mode is set app-wide and not undone; this kind is last in the table.
             Registry::I().get<DemoModeService>().setAppMode(AppMode::offline);
             t.noLocalLink = true;
         },
         "Offline Mode - Remote features disabled"},
    };
    DoutM1 output;
    output.id = 3;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.arrange(*this);
        notices.shown.clear();
        // Clears both the recorded notices and AppNotice's own state, so exactly one new notice is
        // counted.
        AppNotice::resetForTests();
        // Snapshot of the cache, which a failed save must leave unchanged.
        const auto before = data("douts");
        ModuleDoutsEV* editor = openOutput(output);
        editor->nameField()->lineEdit()->setText(QStringLiteral("Valve"));
        const size_t sent = received("config.dout_upsert").size();
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Waits for the notice rather than a received request, since the offline kind sends none.
        ASSERT_TRUE(waitUntil([&] { return !notices.shown.empty() && !editor->isBusy(); }, 8000));
        settle();
        // Every kind is told once, by the notice that names it, never "Saved".
        EXPECT_EQ(notices.texts(), QStringList{QString::fromUtf8(kind.told)});
        EXPECT_FALSE(notices.texts().contains(QStringLiteral("Saved")));
        EXPECT_EQ(prompts.closed, 0);
        EXPECT_EQ(nav->top(), editor);
        EXPECT_TRUE(editor->saveButton()->isEnabled());
        EXPECT_EQ(editor->nameField()->lineEdit()->text(), QStringLiteral("Valve"));
        EXPECT_EQ(data("douts"), before);
        // The offline refusal never sends the request, so only the other kinds check the count.
        if (std::string(kind.name) != "offline refusal")
            EXPECT_EQ(received("config.dout_upsert").size(), sent + 1);
        nav->pop();
        settle();
        // Restores the local answers and the ok handler before the next kind.
        answerLocally();
        module->script.handlers["config.dout_upsert"] = ok;
    }
}

TEST_F(EditorsTest, EditorsOpenByNameForAListedModule) {
    putData("douts", Json{{"_c", 1}, {"items", Json::array({Json{{"i", 0}, {"n", "Pump"}, {"ss", 2}}})}});
    putData("dins", Json{{"_c", 1}, {"items", Json::array({Json{{"i", 0}, {"t", 1}, {"o", 0}}})}});
    // The list is rebuilt so findByMid finds M1 and the screens below can resolve it.
    runTask(list->rebuild());
    ASSERT_NE(list->findByMid(QStringLiteral("M1")), nullptr);
    registerItemEditorScreens(AppScreens::install(nav));

    openScreen(QStringLiteral("ModuleDoutsEV"), ScreenArgs{{}, {{"mid", "M1"}, {"index", 0}}});
    auto* output = qobject_cast<ModuleDoutsEV*>(nav->top());
    ASSERT_NE(output, nullptr);
    // The editor's record equals the cached item exactly.
    EXPECT_EQ(output->output().toMap(), (Json{{"i", 0}, {"n", "Pump"}, {"ss", 2}}));
    nav->pop();
    settle();

    openScreen(QStringLiteral("ModuleDinsEV"), ScreenArgs{{}, {{"mid", "M1"}, {"index", 0}}});
    auto* input = qobject_cast<ModuleDinsEV*>(nav->top());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->typeField()->box()->currentText(), QStringLiteral("Edge"));
    save(input, "config.din_upsert", 0);
    // The cached "o" 0 survives the save.
    EXPECT_EQ(lastParams("config.din_upsert")["o"], 0);
    nav->pop();
    settle();

    // An item the list does not hold opens nothing.
    QWidget* before = nav->top();
    // Index 9 is not among the items, and X9 is not a listed module; neither call pushes a screen.
    openScreen(QStringLiteral("ModuleDoutsEV"), ScreenArgs{{}, {{"mid", "M1"}, {"index", 9}}});
    openScreen(QStringLiteral("ModuleDinsEV"), ScreenArgs{{}, {{"mid", "X9"}, {"index", 0}}});
    EXPECT_EQ(nav->top(), before);
}

}  // namespace
