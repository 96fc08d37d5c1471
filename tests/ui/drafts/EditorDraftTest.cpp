// The editors of schedules, rules, controllers, scenes and groups own their draft: packets for their
// module and for another one change nothing the user typed, a change or a delete of the item on the
// module is announced and never applied over the draft, and a failed save keeps the editor open with
// the draft. Everything runs over the program's path: fake modules push packets over their sockets,
// the router stores them and pulls changed collections, the module list is rebuilt, and saves go out
// through the handlers to the fake module.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "automation/ConditionWidgets.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFT_ifV.h"
#include "automation/IftCard.h"
#include "automation/ScheduleM.h"
#include "automation/ThenEditors.h"
#include "controllers/ACEditV.h"
#include "controllers/ACsV.h"
#include "controllers/ControllerScreens.h"
#include "controllers/CtlParts.h"
#include "controllers/GroupEditV.h"
#include "controllers/GroupsV.h"
#include "controllers/SceneEditV.h"
#include "controllers/ScenesV.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/HandlerPromptsUi.h"
#include "dialogs/OverlayDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "peers/FakeModuleState.h"
#include "schedules/DraftWatch.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "schedules/SchedOutputEditV.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleScreens.h"
#include "shell/AppNotice.h"
#include "startup/PacketCallback.h"
#include "theme/AppTheme.h"
#include "ui/ScreenWindow.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

constexpr int64_t kDay = 86400;

Json storedSchedule() {
    ScheduleM s{.id = 1,
                .name = QStringLiteral("Lawn"),
                .firstEpoch = Clock::nowMs() / 1000 + 3600,
                .period = 2 * kDay,
                .enabled = true,
                .type = SchedIntervalType::Periodic};
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 1, .duration = 300, .delay = 0, .cmd = 1}};
    return s.toMap();
}

// A rule with one condition group (the Internet connected for 5 s, a sensor above 21.375) and one
// switch action (output 1 on for 10 s after 2 s).
Json storedRule() {
    return Json::parse(R"({"i":1,"ifs":[[{"t":40,"i":0,"i2":null,"v":1.0,"to":5},
                                          {"t":30,"i":0,"i2":0,"v":21.375,"c":1}]],
                           "thens":[{"t":1,"i":1,"s":1,"dur":10,"del":2}],"n":"Lamp","e":1})");
}

// One editor: how it is reached, what it saves, and how its name is typed.
struct Editor {
    const char* screen;            // the screen registry's name
    const char* kind;              // the module's collection
    const char* method;            // the save request
    Json stored;                   // the item with id 1 as the module holds it
    bool nameInDialogWithConfirm;  // EditNameDialog (confirm button), else CtlNameDialog (save button)
    const char* nameRow;           // what opens the name dialog
    std::function<QString(QWidget*)> draftName;
    std::function<QWidget*(QWidget*)> saveControl;
};

std::vector<Editor> editors() {
    return {
        {"SchedEditV", "scheds", "sched.upsert", storedSchedule(), true, "nameCard",
         [](QWidget* w) { return qobject_cast<SchedEditV*>(w)->schedule().name.value_or(QString()); },
         [](QWidget* w) -> QWidget* { return qobject_cast<SchedEditV*>(w)->saveButton(); }},
        {"IFTTDetailsV", "ifts", "ift.upsert", storedRule(), true, "nameCard",
         [](QWidget* w) { return qobject_cast<IFTTDetailsV*>(w)->rule().name.value_or(QString()); },
         [](QWidget* w) -> QWidget* { return qobject_cast<IFTTDetailsV*>(w)->saveButton(); }},
        {"ACEditV", "acs", "acs.upsert",
         Json::parse(
             R"({"i":1,"n":"Greenhouse","e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})"),
         false, "nameRow",
         [](QWidget* w) { return qobject_cast<ACEditV*>(w)->controller().name.value_or(QString()); },
         [](QWidget* w) { return qobject_cast<ACEditV*>(w)->saveAction(); }},
        {"SceneEditV", "scenes", "scenes.upsert",
         Json::parse(R"({"i":1,"n":"Evening","e":1,"o":[{"i":1,"v":1}]})"), false, "nameRow",
         [](QWidget* w) { return qobject_cast<SceneEditV*>(w)->scene().name.value_or(QString()); },
         [](QWidget* w) { return qobject_cast<SceneEditV*>(w)->saveAction(); }},
        {"GroupEditV", "groups", "groups.upsert",
         Json::parse(R"({"i":1,"n":"Front","items":[{"i":0,"t":1}]})"), false, "nameRow",
         [](QWidget* w) { return qobject_cast<GroupEditV*>(w)->group().name; },
         [](QWidget* w) { return qobject_cast<GroupEditV*>(w)->saveAction(); }},
    };
}

class EditorDraftTest : public handlers_test::HandlersFixture, protected ScreenWindow {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({480, 900}, Stack::pagesAndRegistry);
        registerScheduleScreens(*screens);
        registerRuleListScreens(*screens);
        registerControllerScreens(*screens);
        HandlerPromptsUi::install();

        connectModule();
        if (HasFatalFailure()) return;
        // What the client already holds of M1, and the same on the module's side.
        Json outputs = Json::array();
        for (int i = 0; i < 4; ++i) outputs.push_back(Json{{"i", i}, {"n", i == 1 ? "Pump" : ""}});
        putModule1();
        putData("douts", Json{{"_c", 1}, {"items", outputs}});
        for (const Editor& e : editors())
            putData(e.kind, Json{{"_c", 1}, {"items", Json::array({e.stored})}});
        runTask(list->rebuild());
        module->config["v"] = "4.41+124";
        live = std::make_unique<FakeModuleState>(*module);
        live->setConfig(1, 4 | 64 | 128 | 256 | 8192);  // schedules, scenes, rules, controllers, groups
        live->changeCollection("douts", outputs);
        for (const Editor& e : editors()) live->changeCollection(e.kind, Json::array({e.stored}));
        ASSERT_TRUE(list->findByMid(QStringLiteral("M1")) && list->findByMid(QStringLiteral("M1"))->groups);
        // The link as start-up wires it: each handled packet ends in a rebuild and a refresh.
        runTask(startModuleLink());

        other = std::make_unique<FakeModule>(QStringLiteral("M2"));
        connectPeer(*other);
    }
    void TearDown() override {
        endPacketHandling();
        while (OverlayDialog* top = OverlayDialog::top()) top->close();
        closeWindow();
        other.reset();
        live.reset();
        HandlersFixture::TearDown();
    }

    QWidget* openEditor(const Editor& e) {
        AppScreens::install(nav).open(QString::fromLatin1(e.screen),
                                      ScreenArgs{{}, {{"mid", "M1"}, {"id", 1}}});
        QWidget* page = nullptr;
        waitUntil([&] {
            page = nav->top();
            return page && page->inherits(e.screen);
        });
        return page && page->inherits(e.screen) ? page : nullptr;
    }
    // A packet of another module and a packet of this module that leaves the item alone, each through
    // the router to a new module list.
    void packetsArrive() {
        const int before = rebuilds;
        otherOn = !otherOn;
        other->push(other->statePacket(Json{{"douts", otherOn ? 1 : 0}}));
        live->setOutput(0, otherOn);
        live->pushState();
        const bool arrived = waitUntil([&] {
            const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
            return rebuilds >= before + 2 && m && m->douts && !m->douts->empty() &&
                   (*m->douts)[0].state == (otherOn ? 1 : 0);
        });
        const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
        ASSERT_TRUE(arrived) << "rebuilds " << (rebuilds - before) << " douts "
                             << (m && m->douts && !m->douts->empty() ? (*m->douts)[0].state : -1);
    }
    // The item on the module changes (or goes, with no items) and the module says so.
    void changeOnModule(const Editor& e, Json items) {
        live->changeCollection(e.kind, std::move(items));
        live->pushState();
    }
    // The name field of the open name dialog, once it is open.
    static QLineEdit* nameField(const Editor& e) {
        QLineEdit* field = nullptr;
        waitUntil([&] {
            OverlayDialog* top = OverlayDialog::top();
            if (auto* d = qobject_cast<EditNameDialog*>(top)) field = d->field();
            if (auto* d = qobject_cast<CtlNameDialog*>(top)) field = d->field();
            return field != nullptr;
        });
        Q_UNUSED(e);
        return field;
    }
    static void confirmName(const Editor& e) {
        OverlayDialog* top = OverlayDialog::top();
        if (e.nameInDialogWithConfirm)
            click(qobject_cast<EditNameDialog*>(top)->confirmButton());
        else
            click(qobject_cast<CtlNameDialog*>(top)->saveButton());
    }
    static QWidget* child(QWidget* in, const char* name) {
        QWidget* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : in->findChildren<QWidget*>(QLatin1String(name)))
                if (w->isVisibleTo(in)) found = w;
            return found != nullptr;
        });
        return found;
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w);
        QPoint at = w->rect().center();
        QWidget* target = w;
        while (QWidget* inner = target->childAt(at)) {
            at = inner->mapFrom(target, at);
            target = inner;
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
    // Types a new name through the editor's name dialog.
    void rename(QWidget* editor, const Editor& e, const QString& name) {
        click(child(editor, e.nameRow));
        QLineEdit* field = nameField(e);
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, name);
        confirmName(e);
        ASSERT_TRUE(waitUntil([&] { return e.draftName(editor) == name; }));
    }
    static DraftWatch* watchOf(QWidget* editor) { return editor->findChild<DraftWatch*>(); }

    std::unique_ptr<FakeModuleState> live;
    std::unique_ptr<FakeModule> other;
    bool otherOn = false;
};

// Typing into a field while packets for this module and for another one arrive: the field, its text
// and its cursor stay, and the save sends what was typed.
TEST_F(EditorDraftTest, TypingSurvivesPacketsAndTheSaveSendsWhatWasTyped) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.screen);
        QWidget* editor = openEditor(e);
        ASSERT_TRUE(editor);
        click(child(editor, e.nameRow));
        QLineEdit* field = nameField(e);
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("Por"));
        field->setCursorPosition(1);
        packetsArrive();
        EXPECT_EQ(field->text(), QStringLiteral("Por"));
        EXPECT_EQ(field->cursorPosition(), 1);
        field->setCursorPosition(3);
        QTest::keyClicks(field, QStringLiteral("ch"));
        confirmName(e);
        ASSERT_TRUE(waitUntil([&] { return e.draftName(editor) == QStringLiteral("Porch"); }));
        packetsArrive();
        EXPECT_EQ(e.draftName(editor), QStringLiteral("Porch"));
        EXPECT_EQ(watchOf(editor)->state(), DraftWatch::State::same);
        EXPECT_FALSE(watchOf(editor)->isVisible());

        const int before = module->rpcCount(e.method);
        click(e.saveControl(editor));
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount(e.method) == before + 1; }));
        EXPECT_EQ(lastParams(e.method)["n"], "Porch");
        EXPECT_EQ(lastParams(e.method)["i"], 1);
        ASSERT_TRUE(waitUntil([&] { return !nav->top()->inherits(e.screen); }));
    }
}

// The schedule's period field: cleared, a packet arrives, "3" typed: three days are saved.
TEST_F(EditorDraftTest, APeriodFieldClearedWhilePacketsArriveKeepsWhatIsTypedNext) {
    const Editor e = editors().front();
    auto* editor = qobject_cast<SchedEditV*>(openEditor(e));
    ASSERT_TRUE(editor);
    QLineEdit* field = editor->periodField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    packetsArrive();
    EXPECT_EQ(editor->periodField(), field);  // the same field, not a rebuilt one
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("3"));
    packetsArrive();
    EXPECT_EQ(editor->periodField(), field);
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_EQ(editor->schedule().period, 3 * kDay);

    click(editor->saveButton());
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sched.upsert") == 1; }));
    EXPECT_EQ(lastParams("sched.upsert")["per"], 3 * kDay);
}

// The item changes on the module: the draft stays, the bar says so, and Reload takes the module's copy.
// Then it is deleted there: the bar says so, and a save creates it again only when the user confirms.
TEST_F(EditorDraftTest, AChangeOrADeleteOnTheModuleIsAnnouncedAndNeverAppliedOverTheDraft) {
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.screen);
        QWidget* editor = openEditor(e);
        ASSERT_TRUE(editor);
        DraftWatch* watch = watchOf(editor);
        ASSERT_TRUE(watch);
        rename(editor, e, QStringLiteral("Mine"));

        Json changed = e.stored;
        changed["n"] = "Theirs";
        changeOnModule(e, Json::array({changed}));
        ASSERT_TRUE(waitUntil([&] { return watch->state() == DraftWatch::State::changed; }))
            << "pulls " << module->rpcCount(FakeModuleState::methodOf(e.kind)) << " stored "
            << data(e.kind).value_or(Json()).dump();
        EXPECT_TRUE(watch->isVisible());
        EXPECT_EQ(watch->textLabel()->text(), QStringLiteral("Changed on the module"));
        EXPECT_EQ(e.draftName(editor), QStringLiteral("Mine"));
        ASSERT_TRUE(watch->reloadButton()->isVisible());
        click(watch->reloadButton());
        ASSERT_TRUE(waitUntil([&] { return e.draftName(editor) == QStringLiteral("Theirs"); }));
        EXPECT_EQ(watch->state(), DraftWatch::State::same);
        EXPECT_FALSE(watch->isVisible());

        rename(editor, e, QStringLiteral("Mine"));
        changeOnModule(e, Json::array());
        ASSERT_TRUE(waitUntil([&] { return watch->state() == DraftWatch::State::deleted; }));
        EXPECT_EQ(watch->textLabel()->text(),
                  QStringLiteral("Deleted on the module. Saving creates it again."));
        EXPECT_FALSE(watch->reloadButton()->isVisible());
        EXPECT_EQ(e.draftName(editor), QStringLiteral("Mine"));

        // Declined: nothing is sent and the editor stays.
        const int before = module->rpcCount(e.method);
        dialogs.questions.clear();
        dialogs.answer = false;
        click(e.saveControl(editor));
        ASSERT_TRUE(waitUntil([&] { return !dialogs.questions.isEmpty(); }));
        EXPECT_EQ(dialogs.questions.last(),
                  QStringLiteral("This item was deleted on the module. Create it again with your changes?"));
        settle();
        EXPECT_EQ(module->rpcCount(e.method), before);
        EXPECT_EQ(nav->top(), editor);
        // Confirmed: the draft goes out with its id and the editor closes; it is the only save sent.
        dialogs.answer = true;
        click(e.saveControl(editor));
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount(e.method) == before + 1; }));
        EXPECT_EQ(lastParams(e.method)["n"], "Mine");
        EXPECT_EQ(lastParams(e.method)["i"], 1);
        ASSERT_TRUE(waitUntil([&] { return !nav->top()->inherits(e.screen); }));
        EXPECT_EQ(module->rpcCount(e.method), before + 1);
    }
}

// A refused save keeps the editor open with its draft and says why; the next save goes out and closes.
TEST_F(EditorDraftTest, AFailedSendKeepsTheEditorAndItsDraft) {
    Clock::setFake(Clock::now());
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.screen);
        QWidget* editor = openEditor(e);
        ASSERT_TRUE(editor);
        rename(editor, e, QStringLiteral("Kept"));
        module->script.handlers[e.method] = [](const Json&) {
            return Json{{"error", {{"code", 5}, {"message", "busy"}}}};
        };
        notices.shown.clear();
        Clock::advanceMs(3000);  // past the repeat guard of notices
        const int before = module->rpcCount(e.method);
        click(e.saveControl(editor));
        ASSERT_TRUE(waitUntil([&] {
            return notices.texts().contains(QStringLiteral("The module refused the command: busy"));
        })) << notices.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(module->rpcCount(e.method), before + 1);
        settle();  // the refusal ends the save
        EXPECT_EQ(nav->top(), editor);
        EXPECT_EQ(e.draftName(editor), QStringLiteral("Kept"));
        EXPECT_FALSE(notices.texts().contains(QStringLiteral("Saved")));
        EXPECT_TRUE(e.saveControl(editor)->isEnabled());

        module->script.handlers.erase(e.method);
        click(e.saveControl(editor));
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount(e.method) == before + 2; }));
        EXPECT_EQ(lastParams(e.method)["n"], "Kept");
        ASSERT_TRUE(waitUntil([&] { return !nav->top()->inherits(e.screen); }));
    }
}

// Without a road to the module (its socket gone, no cloud access) the schedule and rule editors stay
// open with their draft and the command path says why.
TEST_F(EditorDraftTest, NoRoadToTheModuleKeepsTheEditorAndItsDraft) {
    const std::vector<Editor> all = editors();
    std::vector<QWidget*> open;
    for (int i = 0; i < 2; ++i) {
        QWidget* editor = openEditor(all[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(editor);
        rename(editor, all[static_cast<std::size_t>(i)], QStringLiteral("Offline"));
        open.push_back(editor);
    }
    live.reset();
    module.reset();
    ASSERT_TRUE(waitUntil([&] { return !hub->isLocalConnected(QStringLiteral("M1")); }));
    for (int i = 1; i >= 0; --i) {
        const Editor& e = all[static_cast<std::size_t>(i)];
        SCOPED_TRACE(e.screen);
        QWidget* editor = open[static_cast<std::size_t>(i)];
        ASSERT_EQ(nav->top(), editor);
        notices.shown.clear();
        AppNotice::resetForTests();  // the same notice just shown for the other editor is not held back
        click(e.saveControl(editor));
        // The notice names the cause: no socket, and this module's cloud access is off.
        ASSERT_TRUE(waitUntil([&] {
            return notices.texts().contains(
                QStringLiteral("No local connection to this module, and its cloud access is off"));
        })) << notices.texts().join(QLatin1Char('|')).toStdString();
        settle();  // the failure ends the save
        EXPECT_EQ(nav->top(), editor);
        EXPECT_EQ(e.draftName(editor), QStringLiteral("Offline"));
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// The list screens follow the module in place: packets leave every card the same object, a changed
// item updates its own card, and only a new item gets a new one.
TEST_F(EditorDraftTest, ListScreensUpdateTheirCardsInPlace) {
    struct List {
        const char* screen;
        const char* kind;
        std::function<std::vector<QWidget*>(QWidget*)> cards;
        std::function<QString(QWidget*)> title;  // of a card
    };
    const auto label = [](QWidget* card, const char* name) {
        auto* l = card->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QString();
    };
    const List lists[] = {
        {"SchedHomeV", "scheds",
         [](QWidget* p) {
             const auto c = qobject_cast<SchedHomeV*>(p)->cards();
             return std::vector<QWidget*>(c.begin(), c.end());
         },
         [](QWidget* c) { return qobject_cast<ScheduleCard*>(c)->titleText(); }},
        {"IFTTHomeV", "ifts",
         [](QWidget* p) {
             const auto c = qobject_cast<IFTTHomeV*>(p)->cards();
             return std::vector<QWidget*>(c.begin(), c.end());
         },
         [](QWidget* c) { return qobject_cast<IftCard*>(c)->texts().title; }},
        {"ACsV", "acs", [](QWidget* p) { return qobject_cast<ACsV*>(p)->cards(); },
         [label](QWidget* c) { return label(c, "acName"); }},
        {"GroupsV", "groups", [](QWidget* p) { return qobject_cast<GroupsV*>(p)->rows(); },
         [label](QWidget* c) { return label(c, "groupName"); }},
        {"ScenesV", "scenes",
         [](QWidget* p) {
             const auto c = qobject_cast<ScenesV*>(p)->cells();
             return std::vector<QWidget*>(c.begin(), c.end());
         },
         [](QWidget* c) { return qobject_cast<SceneCell*>(c)->scene().name.value_or(QString()); }},
    };
    const std::vector<Editor> all = editors();
    for (const List& l : lists) {
        SCOPED_TRACE(l.screen);
        AppScreens::install(nav).open(QString::fromLatin1(l.screen), ScreenArgs{{}, {{"mid", "M1"}}});
        QWidget* page = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (page = nav->top()) && page->inherits(l.screen); }));
        const std::vector<QWidget*> before = l.cards(page);
        ASSERT_EQ(before.size(), 1u);
        packetsArrive();
        EXPECT_EQ(l.cards(page), before);

        const Editor& e = *std::find_if(all.begin(), all.end(), [&](const Editor& x) {
            return QLatin1String(x.kind) == QLatin1String(l.kind);
        });
        Json changed = e.stored;
        changed["n"] = "Theirs";
        Json added = e.stored;
        added["i"] = 2;
        added["n"] = "New";
        changeOnModule(e, Json::array({changed, added}));
        ASSERT_TRUE(waitUntil([&] { return l.cards(page).size() == 2u; }));
        const std::vector<QWidget*> after = l.cards(page);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(l.title(after[0]), QStringLiteral("Theirs"));
        EXPECT_EQ(l.title(after[1]), QStringLiteral("New"));
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// The step editors: one output step of a schedule, one condition group and one action of a rule. Each
// is opened from its item's editor; what it holds survives packets; a change of its step on the module
// is announced on its own bar and never applied over the draft; Reload takes the module's step, and a
// delete of the item is announced too.
struct StepEditor {
    const char* screen;  // the step editor's class
    std::size_t parent;  // in editors()
    const char* row;     // what opens it in the parent editor
    // The step editor's field that is typed into (none: `edit` changes the draft another way).
    std::function<QLineEdit*(QWidget*)> field;
    std::function<void(QWidget*)> edit;      // changes the draft to what `draft` then shows as "edited"
    std::function<QString(QWidget*)> draft;  // the value the draft holds
    std::function<void(Json& item)> change;  // the same value changed in the stored item
    const char* reloaded;                    // what `draft` shows after Reload
};

QLineEdit* internetHold(QWidget* page) {
    auto* card = page->findChild<QWidget*>(QStringLiteral("internetCard"));
    auto* hold = card ? card->findChild<HoldTimeField*>() : nullptr;
    return hold ? hold->field() : nullptr;
}

std::vector<StepEditor> stepEditors() {
    const QString internet = IftIfState::key(IfType::IntertnetConnection_Trigger, 0);
    return {
        {"SchedOutputEditV", 0, "schedule-output-row-1", nullptr,
         [](QWidget* w) { qobject_cast<SchedOutputEditV*>(w)->setCommand(0); },
         [](QWidget* w) {
             const ZoneM& z = qobject_cast<SchedOutputEditV*>(w)->zone();
             return QStringLiteral("%1/%2").arg(z.cmd.value_or(1)).arg(z.duration);
         },
         [](Json& s) { s["zones"][0]["dur"] = 600; }, "1/600"},
        {"IFT_ifV",
         1,
         "groupCard",
         internetHold,
         {},
         [internet](QWidget* w) { return qobject_cast<IFT_ifV*>(w)->state().field(internet)->hold; },
         [](Json& r) { r["ifs"][0][0]["to"] = 8; },
         "8"},
        {"IFTT_thenSwitchV",
         1,
         "actionCard",
         [](QWidget* w) { return qobject_cast<IFTT_thenSwitchV*>(w)->durationField(); },
         {},
         [](QWidget* w) { return qobject_cast<IFTT_thenSwitchV*>(w)->durationField()->text(); },
         [](Json& r) { r["thens"][0]["dur"] = 20; },
         "20"},
    };
}

TEST_F(EditorDraftTest, StepEditorsKeepTheirDraftAndAnnounceAChangeOfTheirStep) {
    const std::vector<Editor> all = editors();
    for (const StepEditor& st : stepEditors()) {
        SCOPED_TRACE(st.screen);
        const Editor& e = all[st.parent];
        // The module holds the item as the fixture stored it (an earlier case may have deleted it).
        changeOnModule(e, Json::array({e.stored}));
        ASSERT_TRUE(waitUntil([&] {
            const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
            const bool rule = QLatin1String(e.kind) == QLatin1String("ifts");
            return m && (rule ? m->ifts && m->ifts->size() == 1 && (*m->ifts)[0].toMap() == e.stored
                              : m->scheds && m->scheds->size() == 1 && (*m->scheds)[0].toMap() == e.stored);
        }));
        QWidget* parent = openEditor(e);
        ASSERT_TRUE(parent);
        click(child(parent, st.row));
        QWidget* step = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (step = nav->top()) && step->inherits(st.screen); }));
        DraftWatch* watch = watchOf(step);
        ASSERT_TRUE(watch);
        EXPECT_EQ(watch->state(), DraftWatch::State::same);
        EXPECT_FALSE(watch->isVisible());

        QLineEdit* field = st.field ? st.field(step) : nullptr;
        if (st.field) {
            ASSERT_TRUE(field);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("45"));
            field->setCursorPosition(1);
        } else {
            st.edit(step);
        }
        const QString typed = st.draft(step);
        ASSERT_NE(typed, QString::fromLatin1(st.reloaded));
        packetsArrive();
        EXPECT_EQ(nav->top(), step);
        EXPECT_EQ(st.draft(step), typed);
        if (field) {
            EXPECT_EQ(st.field(step), field);  // the same field, not a rebuilt one
            EXPECT_EQ(field->text(), QStringLiteral("45"));
            EXPECT_EQ(field->cursorPosition(), 1);
        }
        EXPECT_EQ(watch->state(), DraftWatch::State::same);

        // The step changes on the module: announced, the draft stays.
        Json changed = e.stored;
        st.change(changed);
        changeOnModule(e, Json::array({changed}));
        ASSERT_TRUE(waitUntil([&] { return watch->state() == DraftWatch::State::changed; }));
        EXPECT_TRUE(watch->isVisible());
        EXPECT_EQ(watch->textLabel()->text(), QStringLiteral("Changed on the module"));
        EXPECT_EQ(st.draft(step), typed);
        // Reload: the module's step.
        click(watch->reloadButton());
        ASSERT_TRUE(waitUntil([&] { return st.draft(step) == QString::fromLatin1(st.reloaded); }));
        EXPECT_EQ(watch->state(), DraftWatch::State::same);
        EXPECT_FALSE(watch->isVisible());

        // The item goes: announced on the step editor too; its draft stays.
        if (QLineEdit* now = st.field ? st.field(step) : nullptr) QTest::keyClicks(now, QStringLiteral("7"));
        const QString kept = st.draft(step);
        changeOnModule(e, Json::array());
        ASSERT_TRUE(waitUntil([&] { return watch->state() == DraftWatch::State::deleted; }));
        EXPECT_EQ(watch->textLabel()->text(),
                  QStringLiteral("Deleted on the module. Saving creates it again."));
        EXPECT_EQ(st.draft(step), kept);
        nav->pop();
        QCoreApplication::processEvents();
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// A step editor opened after its step changed on the module says so at once: its draft started from
// what the item's editor holds, not from the module's newer copy.
TEST_F(EditorDraftTest, AStepChangedBeforeItsEditorOpensIsAnnouncedAtOnce) {
    const Editor e = editors()[1];
    QWidget* parent = openEditor(e);
    ASSERT_TRUE(parent);
    Json changed = e.stored;
    changed["thens"][0]["del"] = 9;
    changeOnModule(e, Json::array({changed}));
    ASSERT_TRUE(waitUntil([&] { return watchOf(parent)->state() == DraftWatch::State::changed; }));
    click(child(parent, "actionCard"));
    QWidget* step = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (step = nav->top()) && step->inherits("IFTT_thenSwitchV"); }));
    EXPECT_EQ(qobject_cast<IFTT_thenSwitchV*>(step)->delayField()->text(), QStringLiteral("2"));
    EXPECT_EQ(watchOf(step)->state(), DraftWatch::State::changed);
    EXPECT_TRUE(watchOf(step)->isVisibleTo(step));
}

// Saving a rule after one field of its action was typed and another cleared, and a condition's hold
// cleared: the typed value goes out, the cleared delay and hold are left out of the rule, and every
// untouched value leaves as the module sent it (all decimals included).
TEST_F(EditorDraftTest, ARuleSavedWithFieldsEditedAndClearedKeepsTheStoredValuesOfTheRest) {
    const Editor e = editors()[1];
    QWidget* parent = openEditor(e);
    ASSERT_TRUE(parent);
    click(child(parent, "actionCard"));
    QWidget* step = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (step = nav->top()) && step->inherits("IFTT_thenSwitchV"); }));
    auto* editor = qobject_cast<IFTT_thenSwitchV*>(step);
    editor->durationField()->selectAll();
    QTest::keyClicks(editor->durationField(), QStringLiteral("45"));
    editor->delayField()->selectAll();
    QTest::keyClick(editor->delayField(), Qt::Key_Backspace);
    // The step editor's result reaches the rule editor after the page is gone.
    const auto ruleNow = [parent] { return qobject_cast<IFTTDetailsV*>(parent)->rule().toMap(); };
    QPointer<QWidget> open(step);
    click(editor->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !open && ruleNow()["thens"][0].value("dur", 0) == 45; }));

    click(child(parent, "groupCard"));
    ASSERT_TRUE(waitUntil([&] { return (step = nav->top()) && step->inherits("IFT_ifV"); }));
    QLineEdit* hold = internetHold(step);
    ASSERT_TRUE(hold);
    hold->selectAll();
    QTest::keyClick(hold, Qt::Key_Backspace);
    open = step;
    click(qobject_cast<IFT_ifV*>(step)->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !open && !ruleNow()["ifs"][0][0].contains("to"); }));

    click(qobject_cast<IFTTDetailsV*>(parent)->saveButton());
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("ift.upsert") == 1; }));
    const Json sent = lastParams("ift.upsert");
    EXPECT_EQ(sent["thens"], Json::parse(R"([{"t":1,"i":1,"s":1,"dur":45}])"));
    Json ifs = e.stored["ifs"];
    ifs[0][0].erase("to");
    EXPECT_EQ(sent["ifs"], ifs) << sent["ifs"].dump();
}

}  // namespace
