/*
 * Drives the controller, scene and group screens end to end against CtlFixture's fake module. Each
 * test seeds stored collections with putItems or putState, opens a screen and waits for it with
 * waitPage, then clicks, types or picks like a user would. It then checks the requests the module
 * got (sent, received), the notices shown, the stored data and which page is on top of nav. The
 * table-driven tests pop nav empty before each case so every case starts from the root, and they
 * wait with waitUntil while the asynchronous handlers finish. HeldQuestions replaces the dialog
 * host so a delete question can stay open while its page closes.
 */
#include <QContextMenuEvent>
#include <QCoroSignal>
#include <QMenu>
#include <QScopeGuard>

#include "CtlFixture.h"
#include "controllers/ACEditV.h"
#include "controllers/ACsV.h"
#include "controllers/GroupEditV.h"
#include "controllers/GroupsV.h"
#include "controllers/SceneEditV.h"
#include "controllers/ScenesV.h"
#include "dialogs/EditNameDialog.h"
#include "module/WSceneCard.h"
#include "utils/Async.h"
#include "utils/SignalWait.h"
#include "wids/FormFields.h"
#include "wids/WSection.h"

namespace {

// A full controller record: "save controller" expects the upsert to carry exactly these fields, so
// the editor must send every field back unchanged when nothing is edited.
const char* kController =
    R"({"i":1,"n":"Greenhouse","e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})";
// A group with three items of different kinds; saved unedited it must go out with the same items
// in the same order.
const char* kGarden = R"({"i":1,"n":"Garden","items":[{"i":0,"t":1},{"i":3,"t":3,"i2":1},{"i":5,"t":4}]})";

class ControllerScreens : public CtlFixture {
public:
    // Opens the scenes page and returns it once it is the top page.
    ScenesV* scenes() {
        open("ScenesV");
        return waitPage<ScenesV>();
    }
    // Cells are found by object name, so id 2 looks for "sceneCell-2".
    SceneCell* cell(ScenesV* page, int64_t id) {
        return child<SceneCell>(page, QStringLiteral("sceneCell-%1").arg(id));
    }
    // Chooses an entry of the open scene menu.
    void menuEntry(ScenesV* page, const char* entry) {
        // The menu opens asynchronously after the context-menu event, so the entries are only read
        // once openMenu() is set.
        ASSERT_TRUE(waitUntil([&] { return page->openMenu() != nullptr; }));
        // Every action whose object name matches is triggered, and the menu is closed afterwards
        // so that it does not block the next step.
        for (QAction* a : page->openMenu()->actions())
            if (a->objectName() == QLatin1String(entry)) a->trigger();
        page->openMenu()->close();
    }
    void contextMenu(SceneCell* c) {
        // A mouse context-menu event at the cell's centre, with the matching global position,
        // opens the scene menu just as a right-click there would.
        QContextMenuEvent e(QContextMenuEvent::Mouse, c->rect().center(), c->mapToGlobal(c->rect().center()));
        QApplication::sendEvent(c, &e);
    }
};

// Every request the screens make, exactly as the module receives it.
TEST_F(ControllerScreens, RequestsArriveAsTheModuleExpectsThem) {
    // setup seeds the store, act drives the screens, and method and params name the one request
    // the case must produce.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void(ControllerScreens&)> act;
        std::string method;
        const char* params;
    };
    const std::vector<Case> cases = {
        {"save controller", [&] { putItems("acs", Json::array({Json::parse(kController)})); },
         [](ControllerScreens& t) {
             t.open("ACsV");
             auto* page = t.waitPage<ACsV>();
             t.click(t.child(page, QStringLiteral("acEdit")));
             auto* editor = t.waitPage<ACEditV>();
             t.click(editor->saveAction());
         },
         "acs.upsert", kController},
        {"delete controller", [&] { putItems("acs", Json::array({Json::parse(kController)})); },
         [](ControllerScreens& t) {
             t.open("ACsV");
             t.click(t.child(t.waitPage<ACsV>(), QStringLiteral("acDelete")));
         },
         "acs.del_by_id", R"({"i":1})"},
        {"save new unnamed scene",
         [&] { putItems("scenes", Json::parse(R"([{"i":1,"o":[]},{"i":3,"o":[]}])")); },
         [](ControllerScreens& t) {
             // With scenes 1 and 3 stored, the new scene takes id 2, the first free id. Outputs
             // are added as 3 then 1, yet the expected request lists output 1 first.
             auto* page = t.scenes();
             t.click(page->addAction());
             auto* editor = t.waitPage<SceneEditV>();
             t.click(t.child(editor, QStringLiteral("addOutputRow")));
             t.pick(3);  // output 3
             t.pick(1);  // Off
             // Each output row is waited for before the next one is added, so the second pick
             // cannot land in the first row's pickers.
             ASSERT_TRUE(waitUntil([&] { return editor->scene().outputs.size() == 1; }));
             t.click(t.child(editor, QStringLiteral("addOutputRow")));
             t.pick(1);  // output 1
             t.pick(0);  // On
             ASSERT_TRUE(waitUntil([&] { return editor->scene().outputs.size() == 2; }));
             t.click(editor->saveAction());
         },
         "scenes.upsert", R"({"i":2,"e":null,"o":[{"i":1,"v":1},{"i":3,"v":0}]})"},
        {"run scene", [&] { putItems("scenes", Json::parse(R"([{"i":2,"n":"Evening","o":[]}])")); },
         [](ControllerScreens& t) {
             auto* page = t.scenes();
             // Tapping a scene's card runs it; no menu and no editor take part.
             t.click(t.cell(page, 2)->card());
         },
         "scenes.run", R"({"i":2})"},
        {"delete scene", [&] { putItems("scenes", Json::parse(R"([{"i":2,"n":"Evening","o":[]}])")); },
         [](ControllerScreens& t) {
             auto* page = t.scenes();
             t.contextMenu(t.cell(page, 2));
             t.menuEntry(page, "delete");
         },
         "scenes.del_by_id", R"({"i":2})"},
        {"save group", [&] { putItems("groups", Json::array({Json::parse(kGarden)})); },
         [](ControllerScreens& t) {
             t.open("GroupsV");
             t.click(t.child(t.waitPage<GroupsV>(), QStringLiteral("groupRow")));
             t.click(t.waitPage<GroupEditV>()->saveAction());
         },
         "groups.upsert", kGarden},
        {"save empty group",
         [&] { putItems("groups", Json::parse(R"([{"i":1,"n":"A"},{"i":2,"n":"B"},{"i":3,"n":"C"}])")); },
         [](ControllerScreens& t) {
             t.open("GroupsV");
             // Groups 1 to 3 exist, so the new group takes id 4 and goes out with an empty item
             // list.
             t.click(t.waitPage<GroupsV>()->addAction());
             auto* editor = t.waitPage<GroupEditV>();
             t.click(t.child(editor, QStringLiteral("nameRow")));
             t.typeName(QStringLiteral("G"));
             ASSERT_TRUE(waitUntil([&] { return editor->group().name == QStringLiteral("G"); }));
             t.click(editor->saveAction());
         },
         "groups.upsert", R"({"i":4,"n":"G","items":[]})"},
        {"delete group", [&] { putItems("groups", Json::array({Json::parse(kGarden)})); },
         [](ControllerScreens& t) {
             t.open("GroupsV");
             t.click(t.child(t.waitPage<GroupsV>(), QStringLiteral("deleteGroup")));
         },
         "groups.del_by_id", R"({"i":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pops every page so that each case starts from the root.
        while (nav->pop()) {
        }
        // Lets an identical notice from an earlier case count as new, so the wait below sees this
        // case's notice.
        AppNotice::resetForTests();
        c.setup();
        // Earlier cases may already have sent this method, so the wait below needs exactly one
        // request more than this count.
        const std::size_t before = sent(c.method).size();
        c.act(*this);
        ASSERT_TRUE(waitUntil([&] { return sent(c.method).size() == before + 1; }));
        EXPECT_EQ(sent(c.method).back(), Json::parse(c.params));
        // A notice must appear, and it must not be the one for a failed send.
        ASSERT_TRUE(waitUntil([&] { return !notices.shown.empty(); }));
        EXPECT_NE(notices.texts().back(), QStringLiteral("Error sending data"));
        // The editors close after a good reply.
        EXPECT_TRUE(waitUntil([&] {
            return !qobject_cast<SceneEditV*>(nav->top()) && !qobject_cast<GroupEditV*>(nav->top()) &&
                   !qobject_cast<ACEditV*>(nav->top());
        }));
        // Cleared so that the next case waits for its own notice, not this one.
        notices.shown.clear();
    }
    // After its notice the last delete still writes the store and then refreshes the page: the test
    // ends once the page has followed, so that nothing of it runs on into the next test.
    auto* groups = qobject_cast<GroupsV*>(nav->top());
    ASSERT_TRUE(groups);
    EXPECT_TRUE(waitUntil([&] { return groups->rows().empty(); }));
}

// An error reply never counts: the notice says so, the store and the lists stay, the editor stays open.
TEST_F(ControllerScreens, AnErrorReplyChangesNothing) {
    putItems("acs", Json::array({Json::parse(kController)}));
    putItems("scenes", Json::parse(R"([{"i":2,"n":"Evening","o":[]}])"));
    putItems("groups", Json::array({Json::parse(kGarden)}));
    // From here on the fake module refuses every command; each case expects the notice "The module
    // refused the command: refused".
    failAll();
    struct Case {
        const char* name;
        std::function<void(ControllerScreens&)> act;
        std::string method;
        // True for editor saves: after the refusal the editor must still be the top page.
        bool editorStays;
    };
    const std::vector<Case> cases = {
        {"save controller",
         [](ControllerScreens& t) {
             t.open("ACsV");
             t.click(t.child(t.waitPage<ACsV>(), QStringLiteral("acEdit")));
             t.click(t.waitPage<ACEditV>()->saveAction());
         },
         "acs.upsert", true},
        {"switch controller",
         [](ControllerScreens& t) {
             t.open("ACsV");
             t.click(t.child(t.waitPage<ACsV>(), QStringLiteral("acSwitch")));
         },
         "acs.upsert", false},
        {"delete controller",
         [](ControllerScreens& t) {
             t.open("ACsV");
             t.click(t.child(t.waitPage<ACsV>(), QStringLiteral("acDelete")));
         },
         "acs.del_by_id", false},
        {"save scene",
         [](ControllerScreens& t) {
             auto* page = t.scenes();
             t.contextMenu(t.cell(page, 2));
             t.menuEntry(page, "settings");
             t.click(t.waitPage<SceneEditV>()->saveAction());
         },
         "scenes.upsert", true},
        {"run scene", [](ControllerScreens& t) { t.click(t.cell(t.scenes(), 2)->card()); }, "scenes.run",
         false},
        {"delete scene",
         [](ControllerScreens& t) {
             auto* page = t.scenes();
             t.contextMenu(t.cell(page, 2));
             t.menuEntry(page, "delete");
         },
         "scenes.del_by_id", false},
        {"save group",
         [](ControllerScreens& t) {
             t.open("GroupsV");
             t.click(t.child(t.waitPage<GroupsV>(), QStringLiteral("groupRow")));
             t.click(t.waitPage<GroupEditV>()->saveAction());
         },
         "groups.upsert", true},
        {"delete group",
         [](ControllerScreens& t) {
             t.open("GroupsV");
             t.click(t.child(t.waitPage<GroupsV>(), QStringLiteral("deleteGroup")));
         },
         "groups.del_by_id", false},
    };
    // Snapshot of the three stored collections; each case compares it with the snapshot taken
    // before any action, so a refused command may not write anything.
    const auto stored = [&] {
        return std::vector<std::optional<Json>>{data("acs"), data("scenes"), data("groups")};
    };
    const auto before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (nav->pop()) {
        }
        notices.shown.clear();
        AppNotice::resetForTests();  // the same notice again is not a repeat here
        // Counts what the module already got for this method, so the wait needs exactly one new
        // request.
        const std::size_t count = received(c.method).size();
        c.act(*this);
        ASSERT_TRUE(waitUntil([&] { return received(c.method).size() == count + 1; }));
        ASSERT_TRUE(waitUntil([&] {
            return notices.texts().contains(QStringLiteral("The module refused the command: refused"));
        }));
        // None of the success notices may appear alongside the refusal.
        for (const char* good : {"Saved", "Deleted", "Executed"})
            EXPECT_FALSE(notices.texts().contains(QString::fromLatin1(good)));
        EXPECT_EQ(stored(), before);
        if (c.editorStays)
            EXPECT_TRUE(nav->top()->inherits("SceneEditV") || nav->top()->inherits("GroupEditV") ||
                        nav->top()->inherits("ACEditV"));
    }
    // The controller card still shows the stored state.
    while (nav->pop()) {
    }
    open("ACsV");
    auto* page = waitPage<ACsV>();
    // Even after the refused switch the card shows the stored "e" of 1: the switch is still
    // checked and the state reads Enabled.
    EXPECT_TRUE(child<SwitchButton>(page, QStringLiteral("acSwitch"))->isChecked());
    EXPECT_EQ(child<QLabel>(page, QStringLiteral("acState"))->text(), QStringLiteral("Enabled"));
}

// The first item of a module without a cached collection appears after a good reply.
TEST_F(ControllerScreens, TheFirstItemStartsTheCollection) {
    const struct {
        const char* screen;
        const char* kind;
    } cases[] = {{"ScenesV", "scenes"}, {"GroupsV", "groups"}, {"ACsV", "acs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        while (nav->pop()) {
        }
        // Precondition: earlier cases must not have created this kind's collection.
        ASSERT_FALSE(data(c.kind));
        open(c.screen);
        QWidget* page = nav->top();
        if (auto* s = qobject_cast<ScenesV*>(page)) {
            EXPECT_TRUE(s->emptyState()->isVisibleTo(s));
            click(s->createFirstButton());
            click(waitPage<SceneEditV>()->saveAction());
        } else if (auto* g = qobject_cast<GroupsV*>(page)) {
            EXPECT_TRUE(g->rows().empty());
            click(g->addAction());
            auto* editor = waitPage<GroupEditV>();
            click(editor->saveAction());
            // Saving with an empty name is refused with a single error before the name is typed.
            EXPECT_EQ(editor->errors(), QStringList{QStringLiteral("Group name cannot be empty")});
            click(child(editor, QStringLiteral("nameRow")));
            typeName(QStringLiteral("Garden"));
            ASSERT_TRUE(waitUntil([&] { return editor->titleLabel()->text() == QStringLiteral("Garden"); }));
            click(editor->saveAction());
        } else if (auto* a = qobject_cast<ACsV*>(page)) {
            EXPECT_TRUE(a->cards().empty());
            click(a->addAction());
            auto* editor = waitPage<ACEditV>();
            EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("New Scenario"));
            // No sensor value on this module yet: Save refuses and the editor stays.
            click(editor->saveAction());
            EXPECT_EQ(editor->errors(), (QStringList{QStringLiteral("Controller name cannot be empty"),
                                                     QStringLiteral("Sensor not selected")}));
            EXPECT_EQ(nav->top(), editor);
            nav->pop();
            // With a sensor value the new controller watches it.
            putState(Json::parse(R"({"sensors":[{"i":2,"values":[21.3]}]})"));
            putItems("sensors", Json::parse(R"([{"i":2,"n":"Air","values":[{"n":"T","t":2}]}])"));
            a->refresh();
            click(a->addAction());
            editor = waitPage<ACEditV>();
            click(child(editor, QStringLiteral("nameRow")));
            typeName(QStringLiteral("Heater"));
            ASSERT_TRUE(waitUntil([&] { return editor->titleLabel()->text() == QStringLiteral("Heater"); }));
            click(editor->saveAction());
            EXPECT_EQ(editor->errors(), QStringList{});
        }
        // After a good save the editor closes and the list page is on top again.
        ASSERT_TRUE(waitUntil([&] { return nav->top() == page; }));
        // The first item of each collection takes id 1.
        EXPECT_EQ(itemIds(c.kind), std::vector<int64_t>{1});
        if (auto* s = qobject_cast<ScenesV*>(page)) {
            ASSERT_TRUE(waitUntil([&] { return s->cells().size() == 1; }));
            // A scene saved without a name is titled by its id.
            EXPECT_EQ(s->cells()[0]->card()->title(), QStringLiteral("Scene 1"));
        }
        if (auto* g = qobject_cast<GroupsV*>(page)) {
            ASSERT_TRUE(waitUntil([&] { return g->rows().size() == 1; }));
        }
        if (auto* a = qobject_cast<ACsV*>(page)) {
            ASSERT_TRUE(waitUntil([&] { return a->cards().size() == 1; }));
            // The sensor supplies "i1" 2 and "s" 21.3; the name is the one typed, and the
            // remaining fields carry the values the editor started with.
            EXPECT_EQ(
                data("acs")->at("items").at(0),
                Json::parse(
                    R"({"i":1,"n":"Heater","e":1,"t":1,"i1":2,"i2":0,"io":0,"oin":1,"s":21.3,"h":1.0,"st":0})"));
        }
    }
}

TEST_F(ControllerScreens, ModuleNamesReadAsPlainText) {
    // A name that contains markup must show literally, both in the row label and in the delete
    // question.
    putItems("groups", Json::parse(R"([{"i":1,"n":"<b>x</b>","items":[]}])"));
    open("GroupsV");
    auto* page = waitPage<GroupsV>();
    auto* name = child<QLabel>(page, QStringLiteral("groupName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>x</b>"));
    // The question is answered no; processEvents lets any pending handler run before the check
    // that nothing was sent.
    dialogs.answer = false;
    click(child(page, QStringLiteral("deleteGroup")));
    ASSERT_TRUE(waitUntil([&] { return !dialogs.questions.isEmpty(); }));
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Are you sure you want to delete group <b>x</b>?"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(received("groups.del_by_id").empty());  // refused: nothing sent
}

TEST_F(ControllerScreens, SwitchWritesTheRawKindBackAndShowsTheStoredStateUntilTheRefresh) {
    // Controller 1 has kind 7 and no "e". The switch must send "e" 1 with "t" 7 unchanged and add
    // no other fields.
    putItems("acs", Json::parse(R"([{"i":1,"n":"Odd","t":7},{"i":2,"n":"Off","e":0,"t":1}])"));
    open("ACsV");
    auto* page = waitPage<ACsV>();
    ASSERT_EQ(page->cards().size(), 2u);
    auto* first = page->cards()[0];
    click(child(first, QStringLiteral("acSwitch")));
    ASSERT_TRUE(waitUntil([&] { return sent("acs.upsert").size() == 1; }));
    EXPECT_EQ(sent("acs.upsert").back(), Json::parse(R"({"i":1,"n":"Odd","e":1,"t":7})"));
    // After the good reply and the refresh the card shows the new state; the editor never opened.
    ASSERT_TRUE(waitUntil([&] {
        auto cards = page->cards();
        auto* state = cards.empty() ? nullptr : child<QLabel>(cards[0], QStringLiteral("acState"));
        return state && state->text() == QStringLiteral("Enabled");
    }));
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(data("acs")->at("items").at(0), Json::parse(R"({"i":1,"n":"Odd","e":1,"t":7})"));
}

TEST_F(ControllerScreens, ControllerCardShowsThresholdsRuleAndStableTime) {
    // Card A: 25.0 − 1.5 = 23.5 lower and 25.0 + 1.5 = 26.5 upper. With "oin" 1 the rule reads ON
    // below / OFF above. Card B has no "h", "oin" or "st", so its thresholds show "-", its rule is
    // reversed and its stable time reads Disabled. The numbers in the rule are wrapped in Unicode
    // directional isolates.
    putItems(
        "acs",
        Json::parse(
            R"([{"i":1,"n":"A","e":1,"t":1,"oin":1,"s":25.0,"h":1.5,"st":45},{"i":2,"n":"B","t":1,"s":25.0}])"));
    open("ACsV");
    auto* page = waitPage<ACsV>();
    ASSERT_EQ(page->cards().size(), 2u);
    const struct {
        int card;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "acLower", "Lower: 23.5"},
        {0, "acUpper", "Upper: 26.5"},
        {0, "acRule", "ON below \u206623.5\u2069 / OFF above \u206626.5\u2069"},
        {0, "acStable", "Stable: 45 seconds"},
        {0, "acKind", "Controller "},
        {0, "acCurrent", "Current Value: "},
        {1, "acLower", "Lower: -"},
        {1, "acRule", "ON above \u2066-\u2069 / OFF below \u2066-\u2069"},
        {1, "acStable", "Stable: Disabled"},
        {1, "acState", "Disabled"},
    };
    for (const auto& c : cases) {
        auto* l = child<QLabel>(page->cards()[static_cast<std::size_t>(c.card)], QString::fromLatin1(c.name));
        ASSERT_TRUE(l) << c.name;
        EXPECT_EQ(l->text(), QString::fromUtf8(c.text)) << c.name;
    }
    // New controllers take the first free id.
    EXPECT_EQ(page->_first_available_ac_id(), 3);
}

TEST_F(ControllerScreens, ControllerEditorThresholdsRulesAndErrors) {
    // 21.3 − 1.0 = 20.3 lower and 21.3 + 1.0 = 22.3 upper. Kind 7 has no entry, so the type row is
    // empty, and the unknown sensor 9 leaves the placeholder title. "io" 2 shows as Output 3, and
    // "oin" 1 selects the below rule card.
    putItems("acs",
             Json::parse(R"([{"i":1,"n":"A","e":1,"t":7,"i1":9,"i2":0,"io":2,"oin":1,"s":21.3,"h":1.0}])"));
    open("ACsV");
    click(child(waitPage<ACsV>(), QStringLiteral("acEdit")));
    auto* editor = waitPage<ACEditV>();
    auto value = [&](const char* row) {
        return child<CtlRow>(editor, QString::fromLatin1(row))->valueLabel()->text();
    };
    EXPECT_EQ(value("lowerRow"), QStringLiteral("20.3"));
    EXPECT_EQ(value("upperRow"), QStringLiteral("22.3"));
    EXPECT_EQ(value("typeRow"), QString());  // a kind outside the table
    EXPECT_EQ(child<CtlRow>(editor, QStringLiteral("sensorRow"))->titleLabel()->text(),
              QStringLiteral("Select measured value"));
    EXPECT_EQ(value("outputRow"), QStringLiteral("Output 3"));
    EXPECT_EQ(child<WSection>(editor, QStringLiteral("ruleSection"))->titleLabel()->text(),
              QStringLiteral("Turn Output 3"));
    EXPECT_TRUE(child(editor, QStringLiteral("ruleCardBelow"))->property("selected").toBool());

    // The upper threshold typed below the lower one shows as typed; Save lists the error and hands nothing
    // on.
    click(child(editor, QStringLiteral("upperRow")));
    auto* d = waitTop<EditNameDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->field()->text(), QStringLiteral("22.3"));
    // The typed 10 shows as 10.0 and the lower threshold stays 20.3: editing one threshold does
    // not move the other.
    d->field()->setText(QStringLiteral("10"));
    click(d->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return value("upperRow") == QStringLiteral("10.0"); }));
    EXPECT_EQ(value("lowerRow"), QStringLiteral("20.3"));
    // Choosing the above rule card sets output_inverted to 0 in the edited copy only.
    click(child(editor, QStringLiteral("ruleCardAbove")));
    EXPECT_EQ(editor->controller().output_inverted, 0);
    click(editor->saveAction());
    EXPECT_EQ(editor->errors(),
              QStringList{QStringLiteral("Lower threshold must be less than upper threshold")});
    // processEvents gives a send every chance to run before the check that none reached the
    // module.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received("acs.upsert").empty());
    EXPECT_EQ(nav->top(), editor);

    // Rule cards side by side from 520 px.
    editor->resize(700, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->ruleCards()->sideBySide());
    editor->resize(400, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->ruleCards()->sideBySide());

    // Leaving without Save keeps the stored controller.
    nav->pop();
    EXPECT_EQ(data("acs")->at("items").at(0).at("oin"), 1);
}

// A threshold dialog confirmed as it was shown (its text cut to 15 digits) is no edit: the set-point
// and hysteresis go out exactly as the module sent them, not recomputed from the shown text.
TEST_F(ControllerScreens, AThresholdConfirmedUnchangedKeepsTheStoredValues) {
    putItems("acs",
             Json::parse(R"([{"i":1,"n":"A","e":1,"t":7,"i1":9,"i2":0,"io":2,"oin":1,"s":21.1,"h":0.35}])"));
    open("ACsV");
    click(child(waitPage<ACsV>(), QStringLiteral("acEdit")));
    auto* editor = waitPage<ACEditV>();
    for (const char* row : {"upperRow", "lowerRow"}) {
        SCOPED_TRACE(row);
        click(child(editor, QString::fromLatin1(row)));
        auto* d = waitTop<EditNameDialog>();
        ASSERT_TRUE(d);
        click(d->confirmButton());
        // Waits until the dialog has closed or finished, so the next row's click does not reach
        // it.
        ASSERT_TRUE(waitUntil([&] {
            auto* open = qobject_cast<EditNameDialog*>(OverlayDialog::top());
            return !open || open->isFinished();
        }));
    }
    click(editor->saveAction());
    ASSERT_TRUE(waitUntil([&] { return sent("acs.upsert").size() == 1; }));
    // Exact JSON numbers are compared, so any value recomputed from the shown text would differ
    // from the stored one.
    EXPECT_EQ(sent("acs.upsert").back()["s"], Json(21.1));
    EXPECT_EQ(sent("acs.upsert").back()["h"], Json(0.35));
}

TEST_F(ControllerScreens, SceneGridMenuAndKeyboard) {
    // The bitmask 0b0010 has bit 1 set, so output 1 is on. Scene 1 (output 1 on) is active, and
    // scene 3 (output 1 off) is not.
    putState(Json{{"douts", 0b0010}});
    putItems(
        "scenes",
        Json::parse(
            R"([{"i":1,"n":"Pump on","o":[{"i":1,"v":1}]},{"i":3,"o":[{"i":1,"v":0}]},{"i":4,"o":[]}])"));
    auto* page = scenes();
    ASSERT_EQ(page->cells().size(), 3u);
    EXPECT_TRUE(cell(page, 1)->active());
    EXPECT_FALSE(cell(page, 3)->active());
    EXPECT_EQ(cell(page, 3)->card()->title(), QStringLiteral("Scene 3"));
    // Ids 1, 3 and 4 are taken, so the first free scene id is 2.
    EXPECT_EQ(page->_firstAvailableSceneId(), 2);

    // Enter on a focused card runs it, even without outputs; Shift+F10 opens the menu at the card.
    SceneCell* empty = cell(page, 4);
    empty->setFocus();
    QTest::keyClick(empty, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sent("scenes.run").size() == 1; }));
    EXPECT_EQ(sent("scenes.run").back(), Json::parse(R"({"i":4})"));
    QTest::keyClick(empty, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return page->openMenu() != nullptr; }));
    // The keyboard menu offers two entries; closing it without a choice deletes nothing.
    EXPECT_EQ(page->openMenu()->actions().size(), 2);
    page->openMenu()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(received("scenes.del_by_id").empty());

    // Press-and-hold opens the menu where the card was pressed; the release runs nothing.
    QWidget* title = cell(page, 3)->card()->findChild<QWidget*>();
    while (QWidget* inner = title->childAt(title->rect().center())) title = inner;
    const QPoint pressedAt = title->mapToGlobal(title->rect().center());
    QTest::mousePress(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(waitUntil([&] { return page->openMenu() != nullptr; }));
    // The menu is anchored at the global point where the press happened.
    EXPECT_EQ(page->menuAnchor(), pressedAt);
    QTest::mouseRelease(title, Qt::LeftButton, {}, title->rect().center());
    page->openMenu()->close();
    QCoreApplication::processEvents();
    // The release after a press-and-hold runs nothing: the count stays at the single run from
    // Enter.
    EXPECT_EQ(sent("scenes.run").size(), 1u);

    // A refused delete sends nothing.
    dialogs.answer = false;
    contextMenu(cell(page, 3));
    menuEntry(page, "delete");
    ASSERT_TRUE(waitUntil([&] { return !dialogs.questions.isEmpty(); }));
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Are you sure you want to delete this scene?"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(received("scenes.del_by_id").empty());

    // A pushed state that changes an output updates the cards in place.
    WSceneCard* first = cell(page, 1)->card();
    // All outputs are now off, so scene 1 turns inactive and scene 3 turns active. The same card
    // object must be kept, with its title, while its state changes.
    putState(Json{{"douts", 0b0000}});
    runTask(list->rebuild());
    page->refresh();
    EXPECT_FALSE(cell(page, 1)->active());
    EXPECT_TRUE(cell(page, 3)->active());
    EXPECT_EQ(cell(page, 1)->card(), first);
    EXPECT_FALSE(first->sceneIsActive());
    EXPECT_EQ(first->title(), QStringLiteral("Pump on"));
}

TEST_F(ControllerScreens, SceneEditorListsOutputsAndOffersEachOnce) {
    Json outputs = Json::array();
    // Outputs 0 to 3, with output 2 marked hidden ("hd" 1).
    for (int i = 0; i < 4; ++i) outputs.push_back(Json{{"i", i}, {"hd", i == 2 ? 1 : 0}});
    putItems("douts", outputs);
    // Output 2 is hidden but in the scene; output 9 is gone from the module.
    putItems("scenes",
             Json::parse(R"([{"i":1,"n":"S","e":1,"o":[{"i":2,"t":1,"v":1},{"i":9,"v":0},{"i":3}]}])"));
    auto* page = scenes();
    contextMenu(cell(page, 1));
    menuEntry(page, "settings");
    auto* editor = waitPage<SceneEditV>();
    EXPECT_TRUE(child(editor, QStringLiteral("sceneOutput-2")));
    EXPECT_FALSE(editor->findChild<QWidget*>(QStringLiteral("sceneOutput-9")));
    EXPECT_EQ(
        child<QLabel>(child(editor, QStringLiteral("sceneOutput-3")), QStringLiteral("outputState"))->text(),
        QStringLiteral("On"));  // no value reads On
    // Offered: 0 and 1 (2 hidden, 3 in the scene).
    click(child(editor, QStringLiteral("addOutputRow")));
    auto* picker = waitTop<PickerDialog>();
    ASSERT_TRUE(picker);
    // Output 2 is hidden and output 3 is already in the scene, so only outputs 0 and 1 are
    // offered.
    EXPECT_EQ(picker->visibleRows().size(), 2u);
    picker->dismiss();
    QCoreApplication::processEvents();
    // An empty name leaves the name as it was.
    click(child(editor, QStringLiteral("nameRow")));
    // Confirming an empty name keeps "S".
    typeName(QString());
    EXPECT_EQ(editor->scene().name, QStringLiteral("S"));
    // While the save runs a second one is impossible.
    module->script.rpcDelayMs = 300;
    click(editor->saveAction());
    EXPECT_TRUE(editor->saving());
    EXPECT_FALSE(editor->saveAction()->isVisibleTo(editor));
    // A second save started directly while the first is in flight still results in a single
    // upsert.
    spawn(editor->_onSave());
    ASSERT_TRUE(waitUntil([&] { return sent("scenes.upsert").size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sent("scenes.upsert").size(), 1u);
    // The scene goes out exactly as stored, including the output unknown to the module and the
    // output with no value.
    EXPECT_EQ(sent("scenes.upsert").back(),
              Json::parse(R"({"i":1,"n":"S","e":1,"o":[{"i":2,"t":1,"v":1},{"i":9,"v":0},{"i":3}]})"));
}

TEST_F(ControllerScreens, GroupEditorMovesAndRemovesItems) {
    putItems("groups", Json::array({Json::parse(kGarden)}));
    open("GroupsV");
    click(child(waitPage<GroupsV>(), QStringLiteral("groupRow")));
    auto* editor = waitPage<GroupEditV>();
    ASSERT_EQ(editor->tiles().size(), 3u);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Garden"));
    // Alt+Left on the third tile moves it one place back; a drag of the (new) second tile onto the first
    // moves it to the front.
    editor->tiles()[2]->setFocus();
    QTest::keyClick(editor->tiles()[2], Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(editor->group().toMap()["items"],
              Json::parse(R"([{"i":0,"t":1},{"i":5,"t":4},{"i":3,"t":3,"i2":1}])"));
    // After the keyboard move, tile 1 holds item 5 and tile 0 holds item 0.
    GroupTile* from = editor->tiles()[1];
    GroupTile* to = editor->tiles()[0];
    // Waits for layout: before it, both tiles may still share one position and the drag would have
    // no target.
    ASSERT_TRUE(waitUntil([&] { return from->pos() != to->pos(); }));  // laid out
    QTest::mousePress(from, Qt::LeftButton, {}, QPoint(40, 40));
    // The move and the release carry the target tile's point, mapped into the dragged tile, so the
    // drop lands on the first tile and puts item 5 in front.
    QMouseEvent move(QEvent::MouseMove, QPointF(from->mapFromGlobal(to->mapToGlobal(QPoint(40, 40)))),
                     QPointF(to->mapToGlobal(QPoint(40, 40))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(from->mapFromGlobal(to->mapToGlobal(QPoint(40, 40)))),
        QPointF(to->mapToGlobal(QPoint(40, 40))), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(from, &release);
    EXPECT_EQ(editor->group().toMap()["items"],
              Json::parse(R"([{"i":5,"t":4},{"i":0,"t":1},{"i":3,"t":3,"i2":1}])"));
    // The minus circle removes its tile.
    click(editor->tiles()[0]->removeButton());
    // Removing the first tile leaves two items in the edited group.
    EXPECT_EQ(editor->group().items.size(), 2u);
    // Leaving with the back arrow keeps the stored group.
    nav->pop();
    // Leaving without Save keeps the stored group exactly as it was seeded, whatever the editor
    // did.
    EXPECT_EQ(data("groups")->at("items").at(0), Json::parse(kGarden));
}

TEST_F(ControllerScreens, GroupItemPickerOffersOnlyWhatTheModuleHas) {
    // No items are seeded, so the picker only offers what the fixture's module has by default.
    open("GroupsV");
    click(waitPage<GroupsV>()->addAction());
    auto* editor = waitPage<GroupEditV>();
    click(child(editor, QStringLiteral("addRow")));
    auto* kinds = waitTop<PickerDialog>();
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->visibleRows().size(), 1u);  // outputs only: no inputs, no sensor values
    click(kinds->rowWidget(0));
    pick(1);  // "Pump" (output 1)
    ASSERT_TRUE(waitUntil([&] { return editor->group().items.size() == 1; }));
    // The picked output becomes an item of type 1 with its id.
    EXPECT_EQ(editor->group().items[0].toMap(), Json::parse(R"({"i":1,"t":1})"));
    click(child(editor, QStringLiteral("addRow")));
    pick(0);
    auto* outputs = waitTop<PickerDialog>();
    // Output 1 is no longer offered once it is in the group.
    EXPECT_EQ(outputs->visibleRows().size(), 3u);  // output 1 is already in the group
    outputs->dismiss();
}

}  // namespace

namespace {

// Deletes show in the lists once the handler is done, also where it only fires the refresh signal.
TEST_F(ControllerScreens, DeletesLeaveTheLists) {
    putItems("scenes", Json::parse(R"([{"i":2,"n":"Evening","o":[]}])"));
    putItems("groups", Json::array({Json::parse(kGarden)}));
    putItems("acs", Json::array({Json::parse(kController)}));
    auto* scenesPage = scenes();
    contextMenu(cell(scenesPage, 2));
    menuEntry(scenesPage, "delete");
    // The scene list follows the delete and shows its empty state.
    EXPECT_TRUE(waitUntil([&] { return scenesPage->cells().empty(); }));
    EXPECT_TRUE(scenesPage->emptyState()->isVisibleTo(scenesPage));
    open("GroupsV");
    auto* groupsPage = waitPage<GroupsV>();
    click(child(groupsPage, QStringLiteral("deleteGroup")));
    EXPECT_TRUE(waitUntil([&] { return groupsPage->rows().empty(); }));
    open("ACsV");
    auto* acsPage = waitPage<ACsV>();
    click(child(acsPage, QStringLiteral("acDelete")));
    EXPECT_TRUE(waitUntil([&] { return acsPage->cards().empty(); }));
    // All three stored collections end up with no items.
    EXPECT_EQ(itemIds("scenes"), std::vector<int64_t>{});
    EXPECT_EQ(itemIds("groups"), std::vector<int64_t>{});
    EXPECT_EQ(itemIds("acs"), std::vector<int64_t>{});
}

}  // namespace

namespace {

// Questions that stay open until the test answers them.
class HeldQuestions final : public DialogHost {
public:
    // Counts confirmation calls, so the test knows when the question is pending.
    int asked = 0;
    // The answer is stored before the gate opens, because each waiting confirmation reads it as
    // soon as it resumes.
    void answer(bool yes) {
        _answer = yes;
        _answered.open();
    }
    // Counts the question, then suspends until answer() opens the gate, keeping the delete pending
    // for as long as the test likes.
    QCoro::Task<std::optional<bool>> confirmation(QString, ConfirmArgs) override {
        ++asked;
        co_await qCoro(&_answered, &OnceGate::opened);
        co_return _answer;
    }
    // Info messages finish at once and never hold up a flow.
    QCoro::Task<void> info(QString, std::optional<QString>) override { co_return; }

private:
    OnceGate _answered;
    bool _answer = false;
};

// The scenes page closes while its delete question is open: the delete the user then confirms still
// reaches the module, and nothing of the closed page is touched.
TEST_F(ControllerScreens, ADeleteConfirmedAfterItsPageClosedStillGoesOut) {
    putItems("scenes", Json::parse(R"([{"i":2,"n":"Evening","o":[]}])"));
    HeldQuestions questions;
    // The scope guard puts the fixture's dialog host back even if an assertion below ends the test
    // early.
    DialogHost::set(&questions);
    const auto restore = qScopeGuard([this] { DialogHost::set(&dialogs); });
    // QPointer turns null once the page is destroyed, which is what the wait after the pop checks.
    QPointer<ScenesV> page = scenes();
    contextMenu(cell(page, 2));
    menuEntry(page, "delete");
    ASSERT_TRUE(waitUntil([&] { return questions.asked == 1; }));
    ASSERT_TRUE(nav->pop());
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));

    // Answered only after the page is gone: the delete must still reach the module and empty the
    // stored scenes.
    questions.answer(true);
    ASSERT_TRUE(waitUntil([&] { return itemIds("scenes").empty(); }));
    EXPECT_EQ(sent("scenes.del_by_id").size(), 1u);
}

// Refusing or dismissing a delete question sends nothing.
TEST_F(ControllerScreens, RefusedDeletesSendNothing) {
    putItems("acs", Json::array({Json::parse(kController)}));
    putItems("groups", Json::array({Json::parse(kGarden)}));
    const struct {
        const char* screen;
        const char* button;
        std::optional<bool> answer;
        const char* question;
    } cases[] = {
        {"ACsV", "acDelete", false, "Are you sure you want to delete this controller?"},
        {"ACsV", "acDelete", std::nullopt, "Are you sure you want to delete this controller?"},
        {"GroupsV", "deleteGroup", false, "Are you sure you want to delete group Garden?"},
        {"GroupsV", "deleteGroup", std::nullopt, "Are you sure you want to delete group Garden?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        dialogs.answer = c.answer;
        dialogs.questions.clear();
        open(c.screen);
        click(child(nav->top(), QString::fromLatin1(c.button)));
        ASSERT_TRUE(waitUntil([&] { return !dialogs.questions.isEmpty(); }));
        EXPECT_EQ(dialogs.questions.back(), QString::fromUtf8(c.question));
        // Lets any handler still running finish before the next case, and before the final checks
        // that no delete reached the module.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(received("acs.del_by_id").empty());
    EXPECT_TRUE(received("groups.del_by_id").empty());
}

TEST_F(ControllerScreens, NewSceneEditorShowsItsPlaceholders) {
    auto* page = scenes();
    // No scenes are stored, so the new scene takes id 1.
    EXPECT_EQ(page->_firstAvailableSceneId(), 1);
    click(page->createFirstButton());
    auto* editor = waitPage<SceneEditV>();
    EXPECT_EQ(editor->scene().id, 1);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("New Scene"));
    EXPECT_EQ(child<CtlRow>(editor, QStringLiteral("nameRow"))->valueLabel()->text(),
              QStringLiteral("Unnamed"));
    EXPECT_TRUE(child(editor, QStringLiteral("noOutputs")));
    // A name typed in the dialog becomes the title.
    click(child(editor, QStringLiteral("nameRow")));
    // Markup typed as a name becomes the title literally, because the title label shows plain
    // text.
    typeName(QStringLiteral("<i>Night</i>"));
    ASSERT_TRUE(waitUntil([&] { return editor->titleLabel()->text() == QStringLiteral("<i>Night</i>"); }));
    EXPECT_EQ(editor->titleLabel()->textFormat(), Qt::PlainText);
}

}  // namespace
