// The rules screen and the rule editor over the program's wiring: the fake module receives exactly the
// requests the handlers build from what the screens hand them, and the screens show what the store
// holds afterwards.
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

#include "../schedules/SchedScreensFixture.h"
#include "automation/ActionList.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFTT_thenSelectTypeV.h"
#include "automation/IFT_ifV.h"
#include "automation/IftCard.h"
#include "automation/RuleActionPickers.h"
#include "automation/ScheduleM.h"
#include "automation/ThenEditors.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditNameDialog.h"
#include "handlers/Handlers.h"
#include "models/security/SSState.h"
#include "rules/RuleCodeLists.h"
#include "testkit/TestJson.h"
#include "testkit/TestLog.h"
#include "utils/Async.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// A protocol-1 shaped rule (ids under "i") with a repeat period, one condition group and three
// actions. Both save tests use it as a new rule with id 3: protocol 1 expects it sent with its
// condition normalised ("i2":null, v as 1.0), and protocol 0 expects the same rule with "id" keys,
// appended to the whole list.
const char* const kPorch =
    R"({"i":3,"n":"Porch","e":1,"rp":300,"ifs":[[{"t":1,"i":0,"v":1}]],
        "thens":[{"t":1,"i":2,"s":1},{"t":20,"del":60},{"t":1,"i":2,"s":0}]})";

// The rule goes through IFTTM::fromMap, so tests compare against the model's reading of the text
// rather than the text itself.
IFTTM rule(const char* json) { return IFTTM::fromMap(Json::parse(json)); }

// Builds a store record whose counter "_c" is 1. Each rule is round-tripped through IFTTM and
// written back with toMap, or with toMap_v0 when `legacy` is set. That is the form a protocol-0
// module is sent, as the protocol-0 test checks against lastParams. A test comparing the store
// with stored({porch}) therefore compares normalised forms.
Json stored(std::initializer_list<const char*> rules, bool legacy = false) {
    Json items = Json::array();
    for (const char* r : rules) items.push_back(legacy ? rule(r).toMap_v0() : rule(r).toMap());
    return Json{{"_c", 1}, {"items", items}};
}

// Works on the module M1 of SchedScreensFixture. Each test picks the protocol with protocol1 or
// protocol0 before open().
class RulesScreenTest : public SchedScreensFixture {
protected:
    // The base setup runs first because the registration below dereferences its `screens`.
    void SetUp() override {
        SchedScreensFixture::SetUp();
        // The list opens its editor by name, as in the program.
        registerRuleScreens(*screens);
    }
    void TearDown() override {
        // `screen` is a page pushed onto the navigator and never deleted here. It is cleared
        // before the base teardown so no helper of this fixture reaches it afterwards.
        screen = nullptr;
        SchedScreensFixture::TearDown();
    }

    // A protocol-1 module (firmware 4.41+124) with four outputs and these rules, as the program stores it.
    void protocol1(std::initializer_list<const char*> rules) {
        // The rules are written before putProtocol1. Unlike protocol0, this helper calls no
        // rebuild of its own.
        connectModule();
        putData("ifts", stored(rules));
        putProtocol1();
    }
    // A protocol-0 module with the repeat period's firmware and these rules in the legacy form.
    void protocol0(std::initializer_list<const char*> rules) {
        connectModule();
        // The config record is written straight to the database under the key M1. It carries the
        // same version string as the protocol-1 helper's comment names, so the repeat period "rp"
        // appears in both protocols' save tests.
        runTask(Registry::I().get<IDb>().setData(
            QStringLiteral("configs"),
            Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"rc", 4}, {"v", "4.41+124"}},
            QStringLiteral("M1")));
        // An empty state record, written so the module has a state entry when the list is rebuilt.
        putState(Json::object());
        putData("ifts", stored(rules, true));
        // The rebuild comes after all three writes so the list reads config, state and rules
        // together. Without it, listed() in open() would not reflect them.
        runTask(list->rebuild());
    }
    // The screen is built from listed() as it is at this moment. Later store changes reach it only
    // through a rebuild plus RefreshNotifier::notify, as the limit and summary tests do.
    void open() {
        screen = new IFTTHomeV(listed());
        nav->push(screen);
    }
    // A linear search by rule id that returns nullptr when no card carries it. Tests wait on that
    // null to see a deletion land. Cards can be replaced when the screen rebuilds, so tests call
    // this again each time instead of keeping the pointer.
    IftCard* card(int64_t id) const {
        for (IftCard* c : screen->cards())
            if (c->rule().i == id) return c;
        return nullptr;
    }
    // The card's menu entry with that data, triggered as a click on it does.
    static void menu(IftCard* c, const char* entry) {
        ASSERT_TRUE(c);
        QMenu* m = c->buildMenu();
        for (QAction* a : m->actions())
            if (a->data().toString() == QLatin1String(entry)) a->trigger();
        delete m;
    }
    // Opens the editor on the rule over the screen, saving through the handler as the list's editor
    // does, and saves it unchanged.
    void editAndSave(const char* json) {
        // The coroutine lambda captures nothing and takes its inputs as parameters. The parameters
        // are moved into the coroutine frame and outlive this function, whereas captures would
        // live in the lambda temporary that dies at the end of the statement. The save callback
        // goes through Handlers::ift_upsert, which the tests show sending ift.upsert on protocol 1
        // and the whole list as iftt.set on protocol 0.
        spawn([](QWidget* opener, IFTTM r, ModuleVmPtr m) -> QCoro::Task<void> {
            QCoro::Task<IFTTDetailsV::Result> editing = IFTTDetailsV::edit(
                opener, std::move(r), std::move(m),
                [](ModuleVmPtr shown, IFTTM saved, Handlers::Opened opened) {
                    return Handlers::ift_upsert(std::move(shown), std::move(saved), std::move(opened));
                });
            // The editor's result is awaited and dropped; the tests check what reached the module
            // instead.
            co_await std::move(editing);
        }(screen, rule(json), listed()));
        // Saved with no edit, so what is sent is exactly the rule as given after the model round
        // trip.
        auto* page = waitPage<IFTTDetailsV>();
        ASSERT_TRUE(page);
        page->saveButton()->click();
    }
    // Counts all requests of the method so far, not only new ones. For example, sent("iftt.set",
    // 2) after a save and a delete is met once both lists have gone out.
    bool sent(const std::string& method, std::size_t n = 1) {
        return waitUntil([&] { return received(method).size() >= n; });
    }

    IFTTHomeV* screen = nullptr;
};

// Saving, running and deleting each send one request naming just the rule, and the store and cards
// follow.
TEST_F(RulesScreenTest, Protocol1SaveRunAndDeleteSendExactlyTheRule) {
    protocol1({R"({"i":1,"n":"A","e":1,"ifs":[]})"});
    open();
    editAndSave(kPorch);
    ASSERT_TRUE(sent("ift.upsert"));
    // T and N put both sides in one comparable form. The sent condition shows the model's
    // normalisation, while the actions go out as written.
    EXPECT_EQ(T(Json{{"method", "ift.upsert"}, {"params", lastParams("ift.upsert")}}),
              N(R"({"method":"ift.upsert","params":{"i":3,"ifs":[[{"t":1,"i":0,"i2":null,"v":1.0}]],
                   "thens":[{"t":1,"i":2,"s":1},{"t":20,"del":60},{"t":1,"i":2,"s":0}],"n":"Porch","e":1,"rp":300}})"));
    // The store and the screen follow.
    ASSERT_TRUE(waitUntil([&] { return card(3) != nullptr; }));
    EXPECT_EQ(card(3)->texts().title, QStringLiteral("Porch"));
    // Three actions: the card shows the first, and the other two are counted here.
    EXPECT_EQ(card(3)->texts().moreThens, 2);

    menu(card(3), "run");
    ASSERT_TRUE(sent("ift.run"));
    EXPECT_EQ(T(lastParams("ift.run")), N(R"({"i":3})"));
    // Running asks first; the fixture's dialogs answer it, and the request carries only the id.
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Run this automation now?"));

    menu(card(3), "delete");
    ASSERT_TRUE(sent("ift.del_by_id"));
    EXPECT_EQ(T(lastParams("ift.del_by_id")), N(R"({"i":3})"));
    ASSERT_TRUE(waitUntil([&] { return card(3) == nullptr; }));
    // Only rule 1, the one put in by protocol1, is left in the store.
    EXPECT_EQ(itemIds("ifts"), (std::vector<int64_t>{1}));
}

// Protocol 0 has no per-rule commands: a save and a delete each send the whole list, and running
// is refused locally.
TEST_F(RulesScreenTest, Protocol0SendsTheWholeListAndCannotRun) {
    const char* one = R"({"i":1,"n":"A","e":1,"ifs":[[{"t":2,"i":0,"v":1}]],"thens":[]})";
    const char* two = R"({"i":2,"n":"B","e":0,"ifs":[],"thens":[{"t":20,"del":5}]})";
    protocol0({one, two});
    open();
    editAndSave(kPorch);
    ASSERT_TRUE(sent("iftt.set"));
    // The expected list holds the two stored rules in the legacy form, with the new rule appended
    // after them. Its ids are under "id", and its condition has no "i2".
    Json expected = Json::array({rule(one).toMap_v0(), rule(two).toMap_v0()});
    expected.push_back(
        J(R"({"id":3,"ifs":[[{"t":1,"id":0,"v":1.0}]],"thens":[{"t":1,"id":2,"s":1},{"t":20,"del":60},
                             {"t":1,"id":2,"s":0}],"n":"Porch","e":1,"rp":300})"));
    EXPECT_EQ(T(lastParams("iftt.set")), T(Json{{"iftts", expected}}));
    ASSERT_TRUE(waitUntil([&] { return card(3) != nullptr; }));

    menu(card(3), "run");
    // Refused with an information dialog; no ift.run reaches the module.
    ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
    EXPECT_EQ(dialogs.infos.back(), QStringLiteral("Not implemented"));
    EXPECT_TRUE(received("ift.run").empty());

    menu(card(3), "delete");
    // The delete is the second iftt.set. Its list is the one before the save, with rule 3 gone.
    ASSERT_TRUE(sent("iftt.set", 2));
    EXPECT_EQ(T(lastParams("iftt.set")),
              T(Json{{"iftts", Json::array({rule(one).toMap_v0(), rule(two).toMap_v0()})}}));
}

// Clicking the switch shows the new value at once and disables the switch while saving. A failed
// save rolls back to the stored value and names the failure.
TEST_F(RulesScreenTest, SwitchShowsTheNewValueWhileSavingAndTheStoredOneAfterAFailure) {
    const char* porch = R"({"i":3,"n":"Porch","e":1,"ifs":[],"thens":[]})";
    protocol1({porch});
    open();
    const struct {
        const char* name;
        std::function<void(FakeModule&)> arrange;
        const char* told;  // the notice that names the failure
    } cases[] = {
        {"error reply",
         [](FakeModule& m) {
             // The delay keeps the save in flight long enough for the checks right after the click
             // to see the in-between state.
             m.script.rpcDelayMs = 300;
             m.script.handlers["ift.upsert"] = [](const Json&) {
                 return J(R"({"error":{"code":1,"message":"busy"}})");
             };
         },
         "The module refused the command: busy"},
        {"silence", [this](FakeModule&) { timeOutLocally("ift.upsert"); }, "Request timed out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppNotice::resetForTests();  // the same notice twice in a row is shown again
        notices.shown.clear();
        c.arrange(*module);
        const std::size_t before = received("ift.upsert").size();
        // The click sends e=0 for a rule stored with e=1.
        card(3)->enabledSwitch()->click();
        EXPECT_FALSE(card(3)->shownEnabled());  // the new value while the save is in flight
        EXPECT_FALSE(card(3)->enabledSwitch()->isEnabled());
        // Only the card shows the change; the model list shared through the module list keeps e=1
        // until a save succeeds.
        EXPECT_EQ(list->findByMid(QStringLiteral("M1"))->ifts->at(0).e, 1);  // the shared list is untouched
        // The long wait covers the timeout case, where the switch comes back only when the request
        // times out.
        ASSERT_TRUE(waitUntil([&] { return card(3) && card(3)->enabledSwitch()->isEnabled(); }, 30000));
        EXPECT_TRUE(card(3)->shownEnabled());
        EXPECT_TRUE(card(3)->enabledSwitch()->isChecked());
        EXPECT_TRUE(notices.texts().contains(QString::fromUtf8(c.told)));
        // After either failure the store still holds the rule as it was put in.
        EXPECT_EQ(T(data("ifts").value()["items"]), T(stored({porch})["items"]));
        ASSERT_GT(received("ift.upsert").size(), before);
        EXPECT_EQ(lastParams("ift.upsert").value("e", -1), 0);
        // The script is reset and local answering restored, so the next case starts from a module
        // that answers normally.
        module->script = FakeModule::Script{.mid = QStringLiteral("M1")};
        answerLocally();
    }
}

// Toggling the switch after leaving an editor by back sends the stored rule, not the abandoned
// edit.
TEST_F(RulesScreenTest, SwitchSavesTheStoredRuleAfterAnAbandonedEdit) {
    const char* porch = R"({"i":3,"n":"Porch","e":0,"ifs":[],"thens":[{"t":20,"del":5}]})";
    protocol1({porch});
    open();
    // 0.55 is the dimmed opacity of a rule stored with e=0; after the enabled save it returns to
    // 1.0.
    EXPECT_DOUBLE_EQ(card(3)->opacity(), 0.55);  // a disabled rule is dimmed
    spawn(screen->_onEdit(card(3)->rule()));
    auto* page = waitPage<IFTTDetailsV>();
    ASSERT_TRUE(page);
    spawn(page->_onEditName());
    auto* dialog = waitTop<EditNameDialog>();
    ASSERT_TRUE(dialog);
    dialog->field()->setText(QStringLiteral("Changed"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->rule().name == QStringLiteral("Changed"); }));
    nav->pop();  // back: nothing is sent
    QCoreApplication::processEvents();
    EXPECT_TRUE(received("ift.upsert").empty());

    // The sent rule keeps the stored name "Porch", not "Changed", and flips e from 0 to 1.
    card(3)->enabledSwitch()->click();
    ASSERT_TRUE(sent("ift.upsert"));
    EXPECT_EQ(T(lastParams("ift.upsert")),
              N(R"({"i":3,"ifs":[],"thens":[{"t":20,"del":5}],"n":"Porch","e":1})"));
    ASSERT_TRUE(waitUntil([&] { return card(3) && card(3)->enabledSwitch()->isEnabled(); }));
    EXPECT_TRUE(card(3)->shownEnabled());
    EXPECT_DOUBLE_EQ(card(3)->opacity(), 1.0);
}

// A rule without an id can be neither run nor deleted. Neither menu entry asks a question or sends
// anything, and both cards stay.
TEST_F(RulesScreenTest, RuleWithoutIdIsNeitherRunNorDeleted) {
    protocol1({R"({"n":"Loose","e":1,"ifs":[]})", R"({"i":2,"n":"B","ifs":[]})"});
    open();
    ASSERT_EQ(screen->cards().size(), 2u);
    // The rule without an id is first in the stored list, and its card is taken as the first card.
    IftCard* loose = screen->cards().front();
    menu(loose, "delete");
    menu(loose, "run");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(received("ift.del_by_id").empty());
    EXPECT_TRUE(received("ift.run").empty());
    EXPECT_EQ(screen->cards().size(), 2u);
}

// Twelve rules is the limit. With eleven, the next id is 12 and New is enabled; with twelve, New
// is disabled, and calling the add handler directly shows a notice without opening an editor.
TEST_F(RulesScreenTest, NewButtonAndTheLimitOfTwelve) {
    // Builds a minimal rule with the given id, named "R", with no conditions or actions.
    const auto numbered = [](int i) {
        return J((R"({"i":)" + std::to_string(i) + R"(,"n":"R","ifs":[],"thens":[]})").c_str());
    };
    connectModule();
    Json items = Json::array();
    for (int i = 1; i <= 11; ++i) items.push_back(numbered(i));
    putData("ifts", Json{{"_c", 1}, {"items", items}});
    putProtocol1();
    open();
    EXPECT_TRUE(screen->newButton()->isEnabled());
    EXPECT_EQ(screen->_firstAvailableId(), 12);

    items.push_back(numbered(12));
    // The counter goes from 1 to 2 along with the twelfth rule. The rebuild updates the list, and
    // notify makes the open screen reload from it.
    putData("ifts", Json{{"_c", 2}, {"items", items}});
    runTask(list->rebuild());
    RefreshNotifier::notify();
    ASSERT_TRUE(waitUntil([&] { return !screen->newButton()->isEnabled(); }));
    // Called directly, bypassing the disabled button, to reach the handler's own check.
    runTask(screen->_onAdd());
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Maximum 12 automations can be created")));
    EXPECT_EQ(nav->top(), screen);  // no editor opened
}

// A module with no rules shows the empty state. Once two rules arrive, it gives way to the cards.
TEST_F(RulesScreenTest, EmptyModuleAndCardSummaries) {
    protocol1({});
    open();
    ASSERT_TRUE(screen->emptyState());
    EXPECT_TRUE(screen->cards().empty());
    putData(
        "ifts",
        stored({R"({"i":1,"n":"  ","ifs":[[],[{"t":50,"st":3600,"et":7200}]],"thens":[]})",
                R"({"i":2,"n":"G","ifs":[[{"t":1,"i":0,"v":1},{"t":1,"i":1,"v":1}],[{"t":40,"i":0,"v":0}]],
                                "thens":[{"t":20,"del":5}]})"}));
    runTask(list->rebuild());
    RefreshNotifier::notify();
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 2; }));
    EXPECT_FALSE(screen->emptyState());
    EXPECT_EQ(card(1)->texts().title, QStringLiteral("Unnamed Automation"));
    EXPECT_TRUE(card(1)->ifBadge()->isHidden());
    EXPECT_EQ(card(1)->texts().firstThen, QStringLiteral("No actions"));
    EXPECT_FALSE(card(2)->ifBadge()->isHidden());
    EXPECT_EQ(card(2)->ifBadge()->text(), QStringLiteral("+2 more"));
    EXPECT_TRUE(card(2)->thenBadge()->isHidden());
}

// Both screens open by name with the module id, and the editor also with the rule id. Saving the
// editor unchanged sends rule B.
TEST_F(RulesScreenTest, TheModulePagesOpenTheScreenAndTheEditorByName) {
    protocol1({R"({"i":2,"n":"B","e":1,"ifs":[],"thens":[]})"});
    openScreen(QStringLiteral("IFTTHomeV"),
               {.title = {}, .values = {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    auto* opened = waitPage<IFTTHomeV>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->cards().size(), 1u);
    openScreen(
        QStringLiteral("IFTTDetailsV"),
        {.title = {}, .values = {{QStringLiteral("mid"), QStringLiteral("M1")}, {QStringLiteral("id"), 2}}});
    auto* editor = waitPage<IFTTDetailsV>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->rule().name, QStringLiteral("B"));
    editor->saveButton()->click();
    ASSERT_TRUE(sent("ift.upsert"));
    // The unchanged rule is sent with its empty lists and e=1, in the normalised form.
    EXPECT_EQ(T(lastParams("ift.upsert")), N(R"({"i":2,"ifs":[],"thens":[],"n":"B","e":1})"));
}

// The list opens its editor through the screen registry by name: a card's "Edit" with its rule's id,
// "New" with the id the new rule will take.
TEST_F(RulesScreenTest, TheListOpensItsEditorByName) {
    protocol1({R"({"i":1,"n":"B","e":1,"ifs":[],"thens":[]})"});
    open();
    std::vector<QVariantMap> asked;
    // Registered after open(), this replaces the editor's factory with one that records the
    // arguments and returns a blank page.
    screens->add(QStringLiteral("IFTTDetailsV"), [&asked](const ScreenArgs& args) -> QWidget* {
        asked.push_back(args.values);
        return new QWidget;
    });
    menu(card(1), "edit");
    ASSERT_TRUE(waitUntil([&] { return nav->top() != screen; }));
    // The blank page is popped so New is pressed on the rules screen.
    nav->pop();
    ASSERT_TRUE(waitUntil([&] { return nav->top() == screen; }));
    click(screen->newButton());
    ASSERT_TRUE(waitUntil([&] { return nav->top() != screen; }));
    ASSERT_EQ(asked.size(), 2u);
    for (const QVariantMap& a : asked)
        EXPECT_EQ(a.value(QStringLiteral("mid")).toString(), QStringLiteral("M1"));
    EXPECT_EQ(asked[0].value(QStringLiteral("id")).toLongLong(), 1);
    // With only rule 1 stored, New asks for id 2, the id the new rule will take.
    EXPECT_EQ(asked[1].value(QStringLiteral("id")).toLongLong(), 2);
}

TEST_F(RulesScreenTest, SavingLogsNoNumberOrMessage) {
    protocol1({});
    open();
    // These three actions carry phone numbers and message texts. The loop below checks that the
    // save's log lines hold none of them.
    editAndSave(
        R"({"i":1,"n":"Alarm","e":1,"ifs":[],"thens":[{"t":3,"ph":"+98 912 0000 111","message":"Door open"},
                    {"t":4,"ph":"+98 912 0000 222","dur":0},{"t":2,"message":"Window left open"}]})");
    ASSERT_TRUE(sent("ift.upsert"));
    ASSERT_TRUE(waitUntil([&] { return card(1) != nullptr; }));
    for (const char* secret : {"0000 111", "0000 222", "Door open", "Window left open"})
        EXPECT_FALSE(logged(QString::fromLatin1(secret))) << secret;
}

// ---- the rule editor ----------------------------------------------------------------------------

class RuleEditorTest : public RulesScreenTest {
protected:
    // Pushes the editor directly, without the handler path, so tests read results from the page
    // alone. processEvents lets the page lay out before use.
    IFTTDetailsV* edit(const char* json, ModuleVmPtr m) {
        auto* page = new IFTTDetailsV(rule(json), std::move(m));
        nav->push(page);
        QCoreApplication::processEvents();
        return page;
    }
    // The editor's current actions in comparable text form; the page's copy, not the module's.
    static std::string actions(const IFTTDetailsV* page) {
        Json out = Json::array();
        for (const ThenPtr& a : page->rule().thens) out.push_back(a->toMap());
        return T(out);
    }
    // A protocol-1 module, as in protocol1 but with no rules stored.
    ModuleVmPtr module1() {
        connectModule();
        putProtocol1();
        return listed();
    }
};

// The threshold lets the editor's information line reach the log that the check after the save
// reads.
TEST_F(RuleEditorTest, AddingAnActionThroughTheChooserAndItsEditor) {
    const ScopedLogThreshold info(LogLevel::Info);  // the editor's line is an information line
    IFTTDetailsV* page = edit(R"({"i":3,"n":"P","ifs":[],"thens":[{"t":20,"del":5}]})", module1());
    spawn(page->_onAddThen());
    auto* chooser = waitPage<IFTT_thenSelectTypeV>();
    ASSERT_TRUE(chooser);
    click(chooser->optionRow(ThenType::SWITCH));
    auto* sw = waitPage<IFTT_thenSwitchV>();
    ASSERT_TRUE(sw);
    // The module of module1 has four outputs; chip index 2 is labelled "Output 3" and saves as
    // "i":2.
    ASSERT_EQ(sw->outputChips().size(), 4u);
    EXPECT_EQ(sw->outputChips()[2]->text(), QStringLiteral("Output 3"));
    EXPECT_EQ(sw->headline()->text(), QStringLiteral("Output → ..."));
    sw->saveButton()->click();
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Select an output")));
    sw->outputChips()[2]->click();
    sw->statePill(2)->click();
    // The letter is not taken: "1x0" typed into the duration field leaves 10, which saves as
    // "dur":10.
    QTest::keyClicks(sw->durationField(), QStringLiteral("1x0"));
    QTest::keyClicks(sw->delayField(), QStringLiteral("5"));
    EXPECT_EQ(sw->headline()->text(), QStringLiteral("Toggle output Output 3"));
    EXPECT_EQ(sw->details()->text(), QStringLiteral("for 10 seconds · after 5 seconds delay"));
    sw->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->rule().thens.size() == 2; }));
    // The new action is appended after the existing one. State pill 2 saves as "s":2, which the
    // headline reads as a toggle.
    EXPECT_EQ(actions(page), N(R"([{"t":20,"del":5},{"t":1,"i":2,"s":2,"dur":10,"del":5}])"));
    EXPECT_TRUE(logged(QStringLiteral("then = SWITCH output 2")));

    // A new action left with the back arrow, and the chooser left with it: nothing is added.
    spawn(page->_onAddThen());
    chooser = waitPage<IFTT_thenSelectTypeV>();
    click(chooser->optionRow(ThenType::NOTIFY));
    ASSERT_TRUE(waitPage<IFTT_thenNotifyV>());
    // Back from a new action's editor, then back from the chooser itself: each path adds nothing.
    nav->pop();
    spawn(page->_onAddThen());
    ASSERT_TRUE(waitPage<IFTT_thenSelectTypeV>());
    nav->pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(page->rule().thens.size(), 2u);
}

// Back from an action's editor after edits leaves the action as it was. A save replaces it in its
// own place.
TEST_F(RuleEditorTest, EditedActionKeepsItsPlaceAndBackLeavesItUnchanged) {
    IFTTDetailsV* page = edit(
        R"({"i":3,"n":"P","ifs":[],"thens":[{"t":3,"ph":"1","message":"a"},{"t":20,"del":5}]})", module1());
    spawn(page->_onThenTap(page->rule().thens[0]));
    auto* sms = waitPage<IFTT_thenSmsV>();
    ASSERT_TRUE(sms);
    sms->phoneField()->clear();
    // Persian digits, typed, are the number's digits, kept in ASCII.
    QKeyEvent persian(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("۰۹۱۲"));
    QApplication::sendEvent(sms->phoneField(), &persian);
    // The typed Persian digits are stored as their ASCII counterparts.
    EXPECT_EQ(sms->phoneField()->text(), QStringLiteral("0912"));
    sms->phoneField()->clear();
    sms->saveButton()->click();
    EXPECT_EQ(sms->phoneError()->text(), QStringLiteral("Please enter your phone number"));
    QTest::keyClicks(sms->phoneField(), QStringLiteral("0912 345 6789"));
    EXPECT_TRUE(sms->phoneError()->isHidden());
    nav->pop();  // back after edits
    QCoreApplication::processEvents();
    // The cleared and retyped phone number never reached the rule, because the editor was left
    // with back.
    EXPECT_EQ(actions(page), N(R"([{"t":3,"ph":"1","message":"a"},{"t":20,"del":5}])"));

    spawn(page->_onThenTap(page->rule().thens[0]));
    sms = waitPage<IFTT_thenSmsV>();
    sms->phoneField()->setText(QStringLiteral("0912 345 6789"));
    sms->messageField()->setPlainText(QStringLiteral("Hi there"));
    sms->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        // The edited action stays first, before the existing one.
        return actions(page) == N(R"([{"t":3,"ph":"0912 345 6789","message":"Hi there"},{"t":20,"del":5}])");
    }));
    EXPECT_FALSE(logged(QStringLiteral("0912")));
    EXPECT_FALSE(logged(QStringLiteral("Hi there")));
}

TEST_F(RuleEditorTest, DragAndKeysReorderActions) {
    IFTTDetailsV* page =
        edit(R"({"i":3,"n":"P","ifs":[],"thens":[{"t":10,"i":0},{"t":10,"i":1},{"t":10,"i":2}]})", module1());
    // The taller window gives the three cards room, so their geometries are real for the pointer
    // positions below.
    window->resize(480, 1200);
    QCoreApplication::processEvents();
    ActionList* list = page->actionList();
    ASSERT_TRUE(list && list->reorderable());
    QWidget* first = list->item(0);
    QWidget* second = list->item(1);
    // The pointer in the list's coordinates; the card under it follows it while dragged.
    const QPoint from = first->geometry().center();
    // The drop point is a quarter of the second card's height below its centre, so the first card
    // lands after the second.
    const QPoint to = second->geometry().center() + QPoint(0, second->height() / 4);
    const auto send = [&](QEvent::Type type, QPoint inList, Qt::MouseButtons buttons) {
        // Every event goes to the first card, with its position mapped from the list's
        // coordinates. That is how the dragged card receives moves that are outside itself.
        const QPoint at = first->mapFrom(list, inList);
        QMouseEvent e(type, at, first->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(first, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A 20-pixel move with the button held starts the drag, which the next check confirms.
    send(QEvent::MouseMove, from + QPoint(0, 20), Qt::LeftButton);
    EXPECT_TRUE(list->isDragging());
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_TRUE(
        waitUntil([&] { return actions(page) == N(R"([{"t":10,"i":1},{"t":10,"i":0},{"t":10,"i":2}])"); }));
    EXPECT_EQ(nav->top(), page);  // the drop opened no editor

    // Alt+Down on the focused last-but-one card, then Alt+Up on the first.
    QTest::keyClick(page->actionList()->item(1), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(
        waitUntil([&] { return actions(page) == N(R"([{"t":10,"i":1},{"t":10,"i":2},{"t":10,"i":0}])"); }));
    // Alt+Up on the first card has nowhere to go, so the order stays.
    QTest::keyClick(page->actionList()->item(0), Qt::Key_Up, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(actions(page), N(R"([{"t":10,"i":1},{"t":10,"i":2},{"t":10,"i":0}])"));

    // One action: no reordering.
    IFTTDetailsV* single = edit(R"({"i":4,"n":"P","ifs":[],"thens":[{"t":10,"i":0}]})", listed());
    // A single action leaves the list not reorderable.
    EXPECT_FALSE(single->actionList()->reorderable());
}

// On firmware 4.33+117 the editor has no advanced card. A missing name is refused with a dialog; a
// blank one is accepted.
TEST_F(RuleEditorTest, SaveChecksTheNameAndRepeatPeriod) {
    connectModule();
    putModule1();
    putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.33+117"}});
    runTask(list->rebuild());
    IFTTDetailsV* page = edit(R"({"i":3,"ifs":[],"rp":120})", listed());
    EXPECT_FALSE(page->advancedCard());
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
    EXPECT_EQ(dialogs.infos.back(), QStringLiteral("If-Then name cannot be empty"));
    // The result stays empty, and the editor stays on top after the refusal.
    EXPECT_FALSE(*page->result());
    EXPECT_EQ(nav->top(), page);

    IFTTDetailsV* blank = edit(R"({"i":3,"n":" ","ifs":[],"rp":120})", listed());
    std::shared_ptr<IFTTDetailsV::Result> result = blank->result();
    blank->saveButton()->click();
    ASSERT_TRUE(*result);
    EXPECT_EQ(T((*result)->toMap()), N(R"({"i":3,"ifs":[],"thens":[],"n":" "})"));  // no "rp" below 4.34+118
}

// A repeat period and two condition groups: the repeat pill clears to "Disabled", and removing a
// group asks first.
TEST_F(RuleEditorTest, RepeatPeriodAndGroups) {
    IFTTDetailsV* page =
        edit(R"({"i":3,"n":"P","rp":120,"ifs":[[{"t":1,"i":0,"v":1}],[{"t":2,"i":1,"v":1}]]})", module1());
    ASSERT_TRUE(page->advancedCard());
    EXPECT_EQ(page->repeatPill()->text(), ScheduleM::duration_to_readable(120));
    // Two groups give one separator between them.
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("orSeparator")).size(), 1);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("sectionHint"))->property("fullText").toString(),
              QStringLiteral("(any of these happen)"));

    spawn(page->_onRepeatPeriodTap());
    auto* sheet = waitTop<DurationSheet>();
    ASSERT_TRUE(sheet);
    sheet->zeroButton()->click();
    // The zero button clears the repeat period entirely rather than setting it to 0.
    ASSERT_TRUE(waitUntil([&] { return !page->rule().rp; }));
    EXPECT_EQ(page->repeatPill()->text(), QStringLiteral("Disabled"));

    // Removing a group asks first; a declined answer keeps it.
    dialogs.answer = false;
    runTask(page->_onIfRemoveTap(0));
    EXPECT_EQ(page->rule().ifs.size(), 2u);
    dialogs.answer = true;
    runTask(page->_onIfRemoveTap(0));
    ASSERT_EQ(page->rule().ifs.size(), 1u);
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Are you sure you want to delete this condition?"));
    // The page made again shows its one group, on a later turn of the event loop, and no separator.
    const auto shown = [page](const char* name) {
        int n = 0;
        for (QWidget* w : page->findChildren<QWidget*>(QLatin1String(name))) n += w->isVisible() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return shown("groupCard") == 1; }));
    EXPECT_EQ(shown("orSeparator"), 0);

    // An existing delay set to 0 s stays as it was.
    IFTTDetailsV* delays = edit(R"({"i":3,"n":"P","ifs":[],"thens":[{"t":20,"del":30}]})", listed());
    spawn(delays->_onThenTap(delays->rule().thens[0]));
    sheet = waitTop<DurationSheet>();
    ASSERT_TRUE(sheet);
    sheet->zeroButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(actions(delays), N(R"([{"t":20,"del":30}])"));
}

// On this module view, cloud SMS is shown greyed with the reason and cannot be picked, and plain
// SMS is not offered at all.
TEST_F(RuleEditorTest, ChooserGreysCloudSmsWithoutTheWebSocketTransport) {
    auto m = std::make_shared<ModuleVM>();
    m->v = QStringLiteral("4.98+192");
    m->remote_transport = 1;
    auto* chooser = new IFTT_thenSelectTypeV(m);
    nav->push(chooser);
    QCoreApplication::processEvents();
    // No outputs and no security system: the page starts with "Automations".
    const QList<QLabel*> headers = chooser->findChildren<QLabel*>(QStringLiteral("groupHeader"));
    // Only two group headers appear, since the module view has no outputs and no security system.
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0]->text(), QStringLiteral("AUTOMATIONS"));
    QWidget* cloud = chooser->optionRow(ThenType::CLOUD_SMS);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->findChild<QLabel*>(QStringLiteral("optionDescription"))->text(),
              QStringLiteral("Requires WebSocket as the configured remote transport."));
    EXPECT_EQ(cloud->findChild<Glyph*>(QStringLiteral("trailingGlyph"))->name(),
              QStringLiteral("info_outline"));
    click(cloud);
    QCoreApplication::processEvents();
    // A tap on the greyed row neither opens an editor nor sets a result.
    EXPECT_EQ(nav->top(), chooser);  // a tap does nothing
    EXPECT_FALSE(chooser->result());
    EXPECT_FALSE(chooser->optionRow(ThenType::SMS));
    click(chooser->optionRow(ThenType::NOTIFY));
    ASSERT_TRUE(chooser->result());
    // Picking notify yields an action with no message yet.
    EXPECT_EQ(T(chooser->result()->toMap()), N(R"({"t":2,"message":null})"));
}

// ---- pickers ------------------------------------------------------------------------------------

TEST_F(RuleEditorTest, ListPickers) {
    // A copy of module1's view, so its schedules can be set without touching the one the list
    // holds.
    auto m = std::make_shared<ModuleVM>(*module1());
    std::vector<ScheduleM> scheds(2);
    scheds[0].id = 0;
    scheds[1].id = 1;
    // Schedule 0 has no name and is listed as "Schedule 1" (its id plus one); schedule 1 shows its
    // name "Lawn".
    scheds[1].name = QStringLiteral("Lawn");
    m->scheds = std::make_shared<const std::vector<ScheduleM>>(scheds);
    IFTTDetailsV* page =
        edit(R"({"i":3,"n":"P","ifs":[],"thens":[{"t":10,"i":1},{"t":11,"i":0},{"t":12,"s":3}]})", m);
    const auto rows = [](RuleListPicker* p) {
        QStringList out;
        for (int i = 0; i < p->list()->count(); ++i) out << p->list()->item(i)->text();
        return out;
    };

    // The stored schedules in order, none marked; Enter picks.
    spawn(page->_onThenTap(page->rule().thens[0]));
    auto* picker = waitTop<RuleListPicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(rows(picker), (QStringList{QStringLiteral("Schedule 1"), QStringLiteral("Lawn")}));
    EXPECT_TRUE(picker->list()->selectedItems().isEmpty());
    // Row 0 with Return picks schedule id 0, replacing the stored id 1.
    picker->list()->setCurrentRow(0);
    QTest::keyClick(picker->list(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return T(page->rule().thens[0]->toMap()) == N(R"({"t":10,"i":0})"); }));

    // No scenes: only "Cancel" closes it.
    spawn(page->_onThenTap(page->rule().thens[1]));
    picker = waitTop<RuleListPicker>();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->emptyLabel()->isHidden());
    EXPECT_EQ(picker->emptyLabel()->text(), QStringLiteral("Nothing available."));
    picker->cancelButton()->click();
    QCoreApplication::processEvents();
    // Cancel leaves the scene action's id 0 as it was.
    EXPECT_EQ(T(page->rule().thens[1]->toMap()), N(R"({"t":11,"i":0})"));

    // The security modes without "undefined", the current one selected.
    spawn(page->_onThenTap(page->rule().thens[2]));
    picker = waitTop<RuleListPicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(rows(picker), (QStringList{SSState::off.localizedLabel(), SSState::away.localizedLabel(),
                                         SSState::stay.localizedLabel(), SSState::night.localizedLabel()}));
    // Row = mode value minus one, so "s":3 selects row 2, and a click on row 3 saves "s":4.
    EXPECT_EQ(picker->list()->currentRow(), 2);
    Q_EMIT picker->list()->itemClicked(picker->list()->item(3));
    ASSERT_TRUE(waitUntil([&] { return T(page->rule().thens[2]->toMap()) == N(R"({"t":12,"s":4})"); }));
}

// Codes are fetched from the module while the picker shows a loading row. Entries with no usable
// id are dropped or disabled. An error shows in the picker. A picker closed before the reply is
// not changed by the late answer.
TEST_F(RuleEditorTest, IrCodePickerFetchesFromTheModule) {
    const ModuleVmPtr m = module1();
    IFTTDetailsV* page = edit(R"({"i":3,"n":"P","ifs":[],"thens":[{"t":13,"irid":5}]})", m);
    // While `holding`, the module answers the list when the test says: the picker shows it loading
    // meanwhile.
    bool holding = true;
    // The hold reads `holding` at each request, so clearing the flag lets later fetches through
    // unheld.
    module->hold = [&holding](const Json& request) {
        return holding && request.value("method", std::string()) == "ir.codes_get_all";
    };
    module->script.handlers["ir.codes_get_all"] = [](const Json&) {
        // Three entries: a full code, a bare number and a code without an id. The picker lists two
        // rows, and the second is disabled.
        return J(R"([{"id":4,"hash":77,"n":"TV"},7,{"hash":5,"n":"No id"}])");
    };
    spawn(page->_onThenTap(page->rule().thens[0]));
    auto* picker = waitTop<RuleListPicker>();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->loadingRow()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    holding = false;
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return picker->list()->count() == 2; }));
    EXPECT_TRUE(picker->list()->item(0)->text().startsWith(QStringLiteral("TV")));
    EXPECT_FALSE(picker->list()->item(1)->flags() & Qt::ItemIsEnabled);  // a code without id cannot be picked
    // A click on the disabled row finishes nothing; activating row 0 picks id 4.
    Q_EMIT picker->list()->itemClicked(picker->list()->item(1));
    EXPECT_FALSE(picker->isFinished());
    Q_EMIT picker->list()->itemActivated(picker->list()->item(0));
    ASSERT_TRUE(waitUntil([&] { return T(page->rule().thens[0]->toMap()) == N(R"({"t":13,"irid":4})"); }));

    // A module error shows in the dialog.
    module->script.handlers["ir.codes_get_all"] = [](const Json&) {
        return J(R"({"error":{"message":"busy"}})");
    };
    spawn(page->_onThenTap(page->rule().thens[0]));
    picker = waitTop<RuleListPicker>();
    ASSERT_TRUE(waitUntil([&] { return !picker->failureLabel()->isHidden(); }));
    EXPECT_EQ(picker->failureLabel()->text(), QStringLiteral("busy"));
    picker->cancelButton()->click();

    // Closed before the reply: the late reply touches nothing. Once the module has answered the
    // closed picker, a second fetch over the same command path is sent; the program takes its
    // answer in only after the first one.
    int answered = 0;
    module->script.handlers["ir.codes_get_all"] = [&answered](const Json&) {
        ++answered;
        return J(R"([{"id":6,"hash":78,"n":"Fan"}])");
    };
    const std::size_t before = received("ir.codes_get_all").size();
    holding = true;
    spawn(page->_onThenTap(page->rule().thens[0]));
    picker = waitTop<RuleListPicker>();
    // Dismissed while its request is still held.
    picker->dismiss();
    ASSERT_TRUE(waitUntil([&] { return received("ir.codes_get_all").size() > before; }));
    holding = false;
    module->releaseHeld();
    // The held request is answered once; the picker's result is gone.
    ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
    // A direct fetch on the same module sends a second request. Its answer is taken in, so
    // `answered` reaches 2, while the rule keeps id 4 from before.
    const CodeListReply<IRCodeM> after = runTask(RuleCodeLists::fetchIrCodes(m));
    ASSERT_TRUE(after.codes);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(T(page->rule().thens[0]->toMap()), N(R"({"t":13,"irid":4})"));
}

// ---- editors ------------------------------------------------------------------------------------

TEST_F(RuleEditorTest, CallEditorModes) {
    // The call editor starts in keep-connected mode with no ring row. Missed-call mode adds a ring
    // time defaulting to 15 seconds. Saving in keep-connected mode stores "dur":0 regardless of
    // the ring field.
    auto call = std::make_shared<ThenCall>();
    auto* page = new IFTT_thenCallV(call);
    nav->push(page);
    EXPECT_FALSE(page->missedCall());
    EXPECT_TRUE(page->ringRow()->isHidden());
    EXPECT_EQ(page->modeLine()->text(), QStringLiteral("Keep connected"));
    EXPECT_EQ(page->phonePreview()->text(), QStringLiteral("—"));
    click(page->findChild<QWidget*>(QStringLiteral("missedCall")));
    EXPECT_TRUE(page->missedCall());
    EXPECT_EQ(page->ringField()->text(), QStringLiteral("15"));
    EXPECT_EQ(page->modeLine()->text(), QStringLiteral("Missed call alert · for 15 seconds"));
    // 3601 is refused with a message on the ring field, while the phone number passes.
    page->ringField()->setText(QStringLiteral("3601"));
    page->phoneField()->setText(QStringLiteral("+49 30 1234"));
    page->saveButton()->click();
    EXPECT_EQ(page->ringError()->text(), QStringLiteral("Enter a number"));
    EXPECT_TRUE(page->phoneError()->isHidden());
    click(page->findChild<QWidget*>(QStringLiteral("keepConnected")));
    page->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(T(call->toMap()), N(R"({"t":4,"ph":"+49 30 1234","dur":0})"));
    // The saved number's digits do not appear in the log.
    EXPECT_FALSE(logged(QStringLiteral("30 1234")));
}

// The notify editor needs a message unless the device generates one. Switching that option back
// keeps the typed text, and switching it on saves "dyn":1 with no message.
TEST_F(RuleEditorTest, NotifyAndCloudSmsEditors) {
    auto notify = std::make_shared<ThenNotify>();
    auto* page = new IFTT_thenNotifyV(notify);
    nav->push(page);
    EXPECT_EQ(page->messagePreview()->text(), QStringLiteral("(no message)"));
    page->saveButton()->click();
    EXPECT_EQ(page->messageError()->text(), QStringLiteral("Please fill in the required fields"));
    QTest::keyClicks(page->messageField(), QStringLiteral("x"));
    EXPECT_TRUE(page->messageError()->isHidden());
    click(page->autoMessage());
    EXPECT_FALSE(page->messageField()->isVisible());
    EXPECT_EQ(page->messagePreview()->text(),
              QStringLiteral("Device generates the message based on the trigger"));
    click(page->autoMessage());
    EXPECT_EQ(page->messageField()->toPlainText(), QStringLiteral("x"));
    click(page->autoMessage());
    page->saveButton()->click();
    QCoreApplication::processEvents();
    // The typed "x" is not saved, because the message is generated on the device.
    EXPECT_EQ(T(notify->toMap()), N(R"({"t":2,"dyn":1})"));

    auto cloud = std::make_shared<ThenCloudSms>();
    auto* sms = new IFTT_thenSmsV(cloud);
    nav->push(sms);
    // Cloud SMS has no message field; its message is always generated on the device.
    EXPECT_FALSE(sms->messageField());  // no message section
    EXPECT_EQ(sms->messagePreview()->text(),
              QStringLiteral("Device generates the message based on the trigger"));
    sms->phoneField()->setText(QStringLiteral("+0123"));
    sms->saveButton()->click();
    EXPECT_EQ(sms->phoneError()->text(), QStringLiteral("Invalid phone number"));
    sms->phoneField()->setText(QStringLiteral("+1 (555) 123-4567"));
    sms->saveButton()->click();
    QCoreApplication::processEvents();
    // The number is stored as typed, with spaces and punctuation kept.
    EXPECT_EQ(T(cloud->toMap()), N(R"({"t":5,"ph":"+1 (555) 123-4567","dyn":1})"));
}

// An open action editor's preview follows a change of language as a page opened afresh shows it,
// and the change does not count as an edit, whether the action's output is among the module's or not.
TEST_F(RuleEditorTest, SwitchPreviewFollowsAChangeOfLanguage) {
    // The follower makes open pages react to applyLanguage.
    LanguageFollower::install();
    const ModuleVmPtr module = module1();
    // Output 9 is not among the module's four outputs; output 1 is.
    for (const int64_t output : {9, 1}) {
        SCOPED_TRACE(output);
        const auto make = [module, output] {
            auto action = std::make_shared<ThenSwitch>();
            action->i = output;
            action->s = 1;
            return new IFTT_thenSwitchV(action, module);
        };
        auto* page = make();
        nav->push(page);
        QCoreApplication::processEvents();
        for (const char* lang : {"fa", "de", "en"}) {
            SCOPED_TRACE(lang);
            applyLanguage(QString::fromLatin1(lang));
            QCoreApplication::processEvents();
            // Built for comparison only and never pushed; the unique_ptr deletes it at the end of
            // each round.
            std::unique_ptr<IFTT_thenSwitchV> fresh(make());
            EXPECT_EQ(page->headline()->text(), fresh->headline()->text());
            // The language change must not mark the open editor as holding unsaved edits.
            EXPECT_FALSE(page->findChild<CScaffold*>()->holdsUnsavedEdits());
        }
        nav->pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(RuleEditorTest, SwitchPreviewReadsRightToLeftInPersian) {
    applyLanguage(QStringLiteral("fa"));
    auto action = std::make_shared<ThenSwitch>();
    // The headline uses the right-to-left arrow even without a shown output.
    action->i = 9;  // not among the module's outputs
    action->s = 1;
    auto* page = new IFTT_thenSwitchV(action, module1());
    nav->push(page);
    EXPECT_FALSE(page->shownOutput());
    EXPECT_TRUE(page->headline()->text().contains(QStringLiteral(" ← ")));
    // Saving without picking an output keeps output 9 and state 1.
    page->saveButton()->click();  // the old output stays
    QCoreApplication::processEvents();
    EXPECT_EQ(T(action->toMap()), N(R"({"t":1,"i":9,"s":1})"));
}

}  // namespace

// ---- the cloud road ------------------------------------------------------------------------------

class RulesCloudTest : public RulesScreenTest {
protected:
    // Signs in to a fake backend that lists no modules. Each relayed payload is recorded and
    // answered with empty params, except the local actor token request, which gets an empty object
    // and is not recorded.
    void connectRelay() {
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        server.relay = [this](const QString&, const Json& payload) -> Json {
            if (payload.value("method", std::string()) == "auth.local_actor_token_get") return Json::object();
            relayed.push_back(payload);
            return {{"params", Json::object()}};
        };
        signIn(server);
        runTask(hub->ensureBackendConnected());
        // Waits up to 8000 ms for the hub's backend connection before any test relays a command.
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 8000));
    }
    // M1 reachable only through the cloud, with these rules; the list does not hold it, so the screen
    // keeps this view.
    ModuleVmPtr cloudOnly(std::initializer_list<const char*> rules) {
        // Local connection down, no address and not offline: the only road to M1 is the relay. The
        // rules go straight into this view's list.
        auto m = vm(1);
        m->local_status = WSReconnectStatus::disconnected;
        m->ip.reset();
        m->offline = false;
        m->network = NetworkConnection_t::Local_Remote;
        std::vector<IFTTM> list;
        for (const char* r : rules) list.push_back(rule(r));
        m->ifts = std::make_shared<const std::vector<IFTTM>>(list);
        return m;
    }
    // True when any recorded relayed payload has this method.
    bool relayedMethod(const char* method) const {
        for (const Json& p : relayed)
            if (p.value("method", std::string()) == method) return true;
        return false;
    }

    FakeBackend server;
    std::vector<Json> relayed;
};

// A rule with a raw RF code is never sent through the relay: its switch rolls back and nothing
// relayed contains the code. A rule without a raw code goes through the same relay.
TEST_F(RulesCloudTest, RuleWithARawRfCodeNeverTravelsThroughTheCloud) {
    connectRelay();
    screen =
        new IFTTHomeV(cloudOnly({R"({"i":1,"n":"Raw","e":1,"ifs":[[{"t":60,"code":123}]],"thens":[]})",
                                 R"({"i":2,"n":"Plain","e":1,"ifs":[[{"t":2,"i":0,"v":1}]],"thens":[]})"}));
    nav->push(screen);
    card(1)->enabledSwitch()->click();
    // The long wait covers the switch returning after the refused save.
    ASSERT_TRUE(waitUntil([&] { return card(1) && card(1)->enabledSwitch()->isEnabled(); }, 12000));
    EXPECT_TRUE(card(1)->shownEnabled());  // rolled back
    EXPECT_FALSE(relayedMethod("ift.upsert"));
    // The code's digits must not appear anywhere in any relayed payload.
    for (const Json& p : relayed) EXPECT_EQ(p.dump().find("123"), std::string::npos) << p.dump();

    // The same road carries a rule without a raw code.
    card(2)->enabledSwitch()->click();
    // The second rule's save reaches the relay as ift.upsert.
    ASSERT_TRUE(waitUntil([&] { return relayedMethod("ift.upsert"); }, 12000));
}
