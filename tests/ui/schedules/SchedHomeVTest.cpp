/*
 * Tests for the schedule list screen, run against a fake module through the shared fixture: each
 * test connects the module (or builds an unreachable one), seeds protocol 0 or 1 state and cached
 * schedules, opens the screen on the navigation stack, then clicks widgets and waits on the RPC
 * counts and params the module records. The module, navigator, dialog answers, notices and the
 * fake clock are shared fixture state, so a looping test clears the module and pops its screens
 * before the next case. Coverage runs from creating a schedule through the editor, through
 * run/delete confirmations and refusals, discarded edits, in-place refreshes, the count limit and
 * the unset-clock strip, to clock refresh spacing and opening screens by name.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "SchedScreensFixture.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/PickerDialog.h"
#include "schedules/SchedEditParts.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "schedules/SchedOutputEditV.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleClockStrip.h"
#include "schedules/ScheduleTimePicker.h"
#include "wids/FormFields.h"
#include "wids/WheelPicker.h"

namespace {

using handlers_test::HandlersFixture;

class SchedHomeVTest : public SchedScreensFixture {
protected:
    // Builds the screen over the listed module and the fixture's lifecycle, pushes it, and
    // processes events so its first layout and startup work have run before the caller inspects
    // cards.
    SchedHomeV* openHome() {
        auto* home = new SchedHomeV(listed(), &lifecycle);
        nav->push(home);
        QCoreApplication::processEvents();
        return home;
    }
    // Builds the card's menu afresh on each call and returns the action whose data string matches,
    // or nullptr when no action carries that value.
    static QAction* menuEntry(ScheduleCard* card, const char* value) {
        QMenu* menu = card->buildMenu();
        for (QAction* a : menu->actions())
            if (a->data().toString() == QLatin1String(value)) return a;
        return nullptr;
    }
    // A stored schedule in the module's cache, in the form of the protocol.
    void storeSchedule(const ScheduleM& s, int protocol) {
        // Writes a one-item cache ("_c" 1) in the form protocol 0 uses when the protocol is 0 and
        // in the current form for any other value, then rebuilds the list so the screen can read
        // it.
        putData("scheds", Json{{"_c", 1}, {"items", {protocol == 0 ? s.toMap_v0() : s.toMap()}}});
        runTask(list->rebuild());
    }
    // A weekly schedule with one start at minute 360 (06:00) and one 300-second zone on sub-node 1
    // with command 1; the id is the caller's so each protocol can use its own first id.
    static ScheduleM stored(int64_t id) {
        ScheduleM s{.id = id,
                    .name = QStringLiteral("Lawn"),
                    .enabled = true,
                    .wd = 4,
                    .starts = {360},
                    .type = SchedIntervalType::Weekly};
        s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 1, .duration = 300, .delay = 0, .cmd = 1}};
        return s;
    }
    // A fresh clock reading in the state, so that no clock refresh runs.
    static Json freshState() {
        // Both "time" (seconds) and "uat" come from the same clock, so the reading is current at
        // the moment it is stored.
        return Json{{"time", Clock::nowMs() / 1000},
                    {"uat", json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs))}};
    }
};

// Walks the whole editor flow once per protocol and compares the params of the single resulting
// sched.upsert with the expected JSON, then checks the cache and the card.
TEST_F(SchedHomeVTest, ANewWeeklyScheduleReachesTheModuleExactlyInItsProtocolsForm) {
    struct Case {
        int protocol;
        const char* params;
    };
    // Protocol 1 uses short keys ("n", "i", "ss", zone "cmd") and starts the new id at 1; protocol
    // 0 uses "name" and "id" from 0, splits the start minute 360 into h 6, m 0, s 0, and names the
    // zone command "state".
    const Case cases[] = {
        {1,
         R"({"n":"A","i":1,"e":true,"esa":false,"wd":4,"ss":[360],"t":1,"zones":[{"sid":0,"dur":600,"del":0,"cmd":1}]})"},
        {0,
         R"({"name":"A","id":0,"e":true,"esa":false,"wd":4,"h":6,"m":0,"s":0,"t":1,"zones":[{"sid":0,"dur":600,"del":0,"state":1}]})"},
    };
    connectModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        // Clearing per case keeps the previous case's cache and protocol from leaking into this
        // one.
        clearModule();
        if (c.protocol == 1)
            putProtocol1(freshState());
        else
            putProtocol0(freshState());
        ASSERT_EQ(listed()->api_version, c.protocol);
        // The module's counters keep running across cases, so the check below compares against
        // this count plus one.
        const int before = module->rpcCount("sched.upsert");
        SchedHomeV* home = openHome();
        click(home->newButton());
        auto* editor = waitPage<SchedEditV>();
        ASSERT_TRUE(editor);

        click(child(editor, QStringLiteral("nameCard")));
        auto* name = waitTop<EditNameDialog>();
        ASSERT_TRUE(name);
        name->field()->setText(QStringLiteral("A"));
        click(name->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return editor->schedule().name == QStringLiteral("A"); }));

        click(child(editor, QStringLiteral("dayChip2")));  // Monday
        ASSERT_TRUE(waitUntil([&] { return editor->schedule().wd == 4; }));

        click(child(editor, QStringLiteral("addStartTime")));
        auto* time = waitTop<ScheduleTimePicker>();
        ASSERT_TRUE(time);
        EXPECT_EQ(time->editor()->minuteOfDay(), 360);  // opens at 06:00
        click(time->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return editor->schedule().starts == std::vector<int64_t>{360}; }));

        click(child(editor, QStringLiteral("addOutput")));
        auto* picker = waitTop<PickerDialog>();
        ASSERT_TRUE(picker);
        // Choosing the first output opens its step page, whose duration row leads to the duration
        // sheet.
        click(picker->rowWidget(0));
        auto* step = waitPage<SchedOutputEditV>();
        ASSERT_TRUE(step);
        click(child(step, QStringLiteral("durationRow")));
        auto* sheet = waitTop<DurationSheet>();
        ASSERT_TRUE(sheet);
        // Ten minutes on the wheel becomes the 600 seconds seen as "dur":600 in both expected
        // forms.
        sheet->minutesWheel()->setValue(10);
        click(sheet->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return step->zone().duration == 600; }));
        click(step->saveButton());
        // Saving the step pops it, so the editor is back on top holding one zone.
        ASSERT_TRUE(
            waitUntil([&] { return nav->top() == editor && editor->schedule().zones->size() == 1u; }));

        click(editor->saveButton());
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sched.upsert") == before + 1; }));
        const Json sent = lastParams("sched.upsert");
        // Whole-object equality: any extra, missing or renamed key fails the case.
        EXPECT_EQ(sent, Json::parse(c.params));
        // The cache holds what was sent, and the screen shows it.
        ASSERT_TRUE(waitUntil([&] { return data("scheds").has_value(); }));
        // The cache's items must be exactly the one object that was sent.
        EXPECT_EQ(data("scheds").value()["items"], Json::array({sent}));
        ASSERT_TRUE(waitUntil([&] { return home->cards().size() == 1u; }));
        EXPECT_EQ(home->cards()[0]->titleText(), QStringLiteral("A"));
        // Pops the list so the next case's openHome starts from the same stack.
        nav->pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(SchedHomeVTest, DeleteAndRunNameTheScheduleInTheProtocolsForm) {
    struct Case {
        int protocol;
        int64_t id;
        const char* deleteMethod;
        const char* deleteParams;
        const char* runParams;
    };
    // Protocol 1 deletes through "sched.del_by_id" keyed "i"; protocol 0 through "sched.del" keyed
    // "id"; run uses the same key as delete.
    const Case cases[] = {
        {1, 1, "sched.del_by_id", R"({"i":1})", R"({"i":1})"},
        {0, 0, "sched.del", R"({"id":0})", R"({"id":0})"},
    };
    connectModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        clearModule();
        if (c.protocol == 1)
            putProtocol1(freshState());
        else
            putProtocol0(freshState());
        ASSERT_EQ(listed()->api_version, c.protocol);
        storeSchedule(stored(c.id), c.protocol);
        SchedHomeV* home = openHome();
        ASSERT_TRUE(home->card(c.id));
        const int runs = module->rpcCount("sched.run");
        const int deletes = module->rpcCount(c.deleteMethod);

        // A declined or dismissed confirmation sends nothing: the confirmed run and delete below are
        // the only ones the module gets.
        for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
            dialogs.answer = answer;
            menuEntry(home->card(c.id), "run")->trigger();
            menuEntry(home->card(c.id), "delete")->trigger();
        }
        // Lets any pending command coroutines finish before the counters are read.
        settle();
        EXPECT_EQ(module->rpcCount("sched.run"), runs);
        EXPECT_EQ(module->rpcCount(c.deleteMethod), deletes);

        dialogs.answer = true;
        menuEntry(home->card(c.id), "run")->trigger();
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sched.run") == runs + 1; }));
        EXPECT_EQ(lastParams("sched.run"), Json::parse(c.runParams));
        // The dialog stub records each question asked, so the last one shows which prompt guarded
        // the command.
        ASSERT_FALSE(dialogs.questions.empty());
        EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Run this schedule now?"));

        menuEntry(home->card(c.id), "delete")->trigger();
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount(c.deleteMethod) == deletes + 1; }));
        EXPECT_EQ(lastParams(c.deleteMethod), Json::parse(c.deleteParams));
        ASSERT_FALSE(dialogs.questions.empty());
        EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Are you sure you want to delete this schedule?"));
        // The deleted schedule was the only one, so its card goes and the empty state takes its
        // place.
        ASSERT_TRUE(waitUntil([&] { return home->card(c.id) == nullptr; }));
        EXPECT_TRUE(home->emptyState());
        EXPECT_EQ(module->rpcCount("sched.run"), runs + 1);
        EXPECT_EQ(module->rpcCount(c.deleteMethod), deletes + 1);
        nav->pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(SchedHomeVTest, AnErrorReplyToDeleteOrRunKeepsTheCardAndSaysSo) {
    connectModule();
    putProtocol1(freshState());
    storeSchedule(stored(1), 1);
    // An error reply with code -1 and message "busy"; the notice checked below quotes that
    // message.
    const auto refuse = [](const Json&) { return Json{{"error", {{"code", -1}, {"message", "busy"}}}}; };
    module->script.handlers["sched.del_by_id"] = refuse;
    module->script.handlers["sched.run"] = refuse;
    SchedHomeV* home = openHome();
    ScheduleCard* card = home->card(1);
    ASSERT_TRUE(card);
    // Freezing the clock makes the 3000 ms steps below the only time that passes between the two
    // refusals.
    Clock::setFake(Clock::now());
    for (const char* entry : {"delete", "run"}) {
        SCOPED_TRACE(entry);
        notices.shown.clear();
        Clock::advanceMs(3000);  // past the repeat guard of notices
        menuEntry(home->card(1), entry)->trigger();
        ASSERT_TRUE(waitUntil([&] {
            return notices.texts().contains(QStringLiteral("The module refused the command: busy"));
        })) << notices.texts().join(QLatin1Char('|')).toStdString();
        settle();                        // the refusal ends the command
        EXPECT_EQ(home->card(1), card);  // the same card, still shown
        EXPECT_FALSE(notices.texts().contains(QStringLiteral("Deleted")));
    }
    // After both refusals the cache still holds the schedule with id 1.
    EXPECT_EQ(itemIds("scheds"), (std::vector<int64_t>{1}));
}

TEST_F(SchedHomeVTest, LeavingTheEditorDiscardsItsChangesAndTheSwitchSendsTheStoredSchedule) {
    connectModule();
    putProtocol1(freshState());
    storeSchedule(stored(1), 1);
    SchedHomeV* home = openHome();
    click(home->card(1));
    auto* editor = waitPage<SchedEditV>();
    ASSERT_TRUE(editor);
    // Both edits change only the editor's copy; waiting for Periodic confirms they took effect
    // before leaving.
    click(child(editor, QStringLiteral("dayChip0")));
    click(child(editor, QStringLiteral("typePeriodic")));
    ASSERT_TRUE(waitUntil([&] { return editor->schedule().type == SchedIntervalType::Periodic; }));
    nav->pop();  // the back arrow
    ASSERT_TRUE(waitUntil([&] { return nav->top() == home; }));
    settle();
    EXPECT_EQ(module->rpcCount("sched.upsert"), 0);  // leaving sends nothing

    // The switch's save is then the only one the module gets.
    click(home->card(1)->enabledSwitch());
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("sched.upsert") == 1; }));
    // The expected body is the stored schedule with only enabled flipped, so neither discarded
    // edit (day or type) may appear.
    ScheduleM expected = stored(1);
    expected.enabled = false;
    EXPECT_EQ(lastParams("sched.upsert"), expected.toMap());
    // After the save the card shows the stored value, in the same card.
    ASSERT_TRUE(waitUntil([&] { return !home->card(1)->enabledSwitch()->isChecked(); }));
}

TEST_F(SchedHomeVTest, CardsAreUpdatedInPlaceAcrossRefreshes) {
    connectModule();
    putProtocol1(freshState());
    storeSchedule(stored(1), 1);
    SchedHomeV* home = openHome();
    ScheduleCard* card = home->card(1);
    ASSERT_TRUE(card);
    // Focus is given to the card; the refresh must update this same widget rather than build a new
    // one.
    card->setFocus();
    ScheduleM renamed = stored(1);
    renamed.name = QStringLiteral("Roses");
    storeSchedule(renamed, 1);
    // Announces the refresh that makes the screen reread the rebuilt list.
    RefreshNotifier::notify();
    ASSERT_TRUE(waitUntil([&] { return home->card(1)->titleText() == QStringLiteral("Roses"); }));
    EXPECT_EQ(home->card(1), card);
    // Exactly one key shows no second card was added beside the renamed one.
    EXPECT_EQ(home->cardKeys(), std::vector<QString>{QStringLiteral("M1:1")});
}

TEST_F(SchedHomeVTest, NewIsDisabledAtTheLimitAndTheLimitNoticeNamesIt) {
    connectModule();
    putProtocol0(freshState());
    Json items = Json::array();
    // Four protocol 0 schedules with ids 0 to 3, so the first free id is 4 and New stays enabled.
    for (int64_t id : {0, 1, 2, 3}) items.push_back(stored(id).toMap_v0());
    putData("scheds", Json{{"items", items}});
    runTask(list->rebuild());
    SchedHomeV* home = openHome();
    EXPECT_TRUE(home->newButton()->isEnabled());
    EXPECT_EQ(home->_firstAvailableIdV0(), 4);
    // A fifth schedule reaches the limit of five that the notice names.
    items.push_back(stored(4).toMap_v0());
    putData("scheds", Json{{"items", items}});
    runTask(list->rebuild());
    RefreshNotifier::notify();
    ASSERT_TRUE(waitUntil([&] { return !home->newButton()->isEnabled(); }));
    // Calling the handler directly reaches its own guard even though the button is disabled.
    runTask(home->_onAdd());
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("At most 5 schedules can be created")));
    // No editor was pushed.
    EXPECT_EQ(nav->top(), home);
}

TEST_F(SchedHomeVTest, AnUnsetClockShowsTheStripAboveTheEmptyStateWhoseButtonCreates) {
    connectModule();
    struct Case {
        int protocol;
        int64_t id;
    };
    // The id a new schedule takes: 1 under protocol 1, 0 under protocol 0.
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.protocol);
        clearModule();
        // "time" 0 marks the device clock unset even though "uat" is current.
        const Json unset{{"time", 0}, {"uat", json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs))}};
        if (c.protocol == 1)
            putProtocol1(unset);
        else
            putProtocol0(unset);
        SchedHomeV* home = openHome();
        ASSERT_TRUE(home->clockStrip());
        EXPECT_EQ(home->clockStrip()->titleLabel()->text(), QStringLiteral("Device time is not set"));
        ASSERT_TRUE(home->emptyState());
        click(child(home->emptyState(), QStringLiteral("createFirstButton")));
        auto* editor = waitPage<SchedEditV>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->schedule().id, c.id);
        EXPECT_EQ(editor->schedule().type, SchedIntervalType::Weekly);
        EXPECT_EQ(editor->schedule().enabled, true);
        nav->pop();  // left without saving: nothing is sent
        settle();
        EXPECT_EQ(module->rpcCount("sched.upsert"), 0);
        // Pops the list itself before the next case.
        nav->pop();
        QCoreApplication::processEvents();
    }
}

// --- clock upkeep

TEST_F(SchedHomeVTest, OpeningWithoutAReadingAsksOnceWhenReachableAndNeverOtherwise) {
    // Not reachable: no socket, no cloud access.
    module = std::make_unique<FakeModule>(QStringLiteral("M1"));
    // State without a clock reading; the module replaced above was never connected.
    putProtocol1();
    SchedHomeV* away = openHome();
    settle();
    // Unreachable, so no status request is sent.
    EXPECT_EQ(module->rpcCount("status.get"), 0);
    ASSERT_TRUE(away->clockStrip());
    EXPECT_FALSE(away->clockStrip()->actionButton());  // no "Check again" either
    nav->pop();

    // A connected module makes the same screen reachable.
    module.reset();
    connectModule();
    putProtocol1();
    SchedHomeV* home = openHome();
    // Exactly one status request is sent on opening.
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("status.get") == 1; }));
    EXPECT_TRUE(lastParams("status.get").empty());  // nothing but the local road's own context
    // The reply is stored and announced; the new reading asks for nothing more.
    ASSERT_TRUE(waitUntil([&] { return listed()->uat.has_value(); }));
    settle();
    EXPECT_EQ(module->rpcCount("status.get"), 1);
    EXPECT_TRUE(notices.shown.empty());  // silent
    // Only opening the screen matters; the pointer is not used.
    Q_UNUSED(home);
}

TEST_F(SchedHomeVTest, AutomaticRefreshesKeepTheirSpacingAndCheckAgainSkipsOnlyThat) {
    connectModule();
    // Current time truncated to whole seconds, then frozen so only advanceMs moves it.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(Clock::nowMs() / 1000, Qt::UTC);
    Clock::setFake(start);
    // A reading 700 s old, which the module never renews: its answers carry no state. Each answer
    // moves the clock on by a millisecond, so the end of a refresh shows: the screen's reference time
    // becomes the clock's time.
    module->script.handlers["status.get"] = [](const Json&) {
        Clock::advanceMs(1);
        return Json{{"error", {{"code", -1}, {"message", "busy"}}}};
    };
    putProtocol1(Json{{"time", start.toSecsSinceEpoch() - 700},
                      {"uat", json::toStd(start.addSecs(-700).toString(Qt::ISODateWithMs))}});
    SchedHomeV* home = openHome();
    // A refresh counts as finished when the request count matches and the screen's reference time
    // equals the clock, which each answer moved on by 1 ms.
    const auto refreshed = [&](int requests) {
        return waitUntil(
            [&] { return module->rpcCount("status.get") == requests && home->reference() == Clock::now(); });
    };
    ASSERT_TRUE(refreshed(1));
    // Advances the fake clock and fires the tick timer's timeout directly instead of waiting for
    // it.
    const auto tick = [&](int seconds) {
        Clock::advanceMs(seconds * 1000LL);
        QMetaObject::invokeMethod(home->tickTimer(), "timeout");
        settle();
    };
    // 60 s then 59 s (119 s in all) send nothing; one more second reaches the 120 s spacing and
    // the second request.
    tick(60);
    EXPECT_EQ(module->rpcCount("status.get"), 1);  // 60 s after the first
    tick(59);
    EXPECT_EQ(module->rpcCount("status.get"), 1);  // 119 s
    tick(1);
    ASSERT_TRUE(refreshed(2));  // 120 s

    // "Check again" right after an automatic refresh still asks.
    ASSERT_TRUE(home->clockStrip());
    ASSERT_TRUE(home->clockStrip()->actionButton());
    EXPECT_EQ(home->clockStrip()->titleLabel()->text(), QStringLiteral("Device time needs checking"));
    click(home->clockStrip()->actionButton());
    // The click sends the third request even though the last refresh just ended.
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("status.get") == 3; }));

    // ... but not while one is in flight: clicks while the module holds the request, its answer not yet
    // sent, send nothing; the next request leaves only after that answer.
    const auto checkAgain = [&] {
        if (home->clockStrip() && home->clockStrip()->actionButton())
            click(home->clockStrip()->actionButton());
    };
    bool clickedInFlight = false;
    // On its first call the handler clicks twice while that request is still held; those clicks
    // must send nothing.
    module->script.handlers["status.get"] = [&](const Json&) {
        if (!clickedInFlight) {
            clickedInFlight = true;
            checkAgain();
            checkAgain();
        }
        return Json{{"error", {{"code", -1}, {"message", "busy"}}}};
    };
    // Clicked until the answer to the last one is in and a request leaves again.
    ASSERT_TRUE(waitUntil([&] {
        checkAgain();
        return clickedInFlight;
    }));
    // Once the fourth answer is in, a click sends the fifth; an exact count of five shows the
    // in-flight clicks added none.
    ASSERT_TRUE(waitUntil([&] {
        checkAgain();
        return module->rpcCount("status.get") >= 5;
    }));
    EXPECT_EQ(module->rpcCount("status.get"), 5);
    // A return of the app renews the reference time.
    Clock::advanceMs(5000);
    // The resumed report renews the reference at once, since it is checked without waiting.
    lifecycle.report(AppLifecycleState::resumed);
    EXPECT_EQ(home->reference(), Clock::now());
    module->script.handlers.erase("status.get");  // it refers to this test's locals
}

// The list opens its editor through the screen registry by name: a card with its schedule's id, "New"
// with the id the new schedule will take.
TEST_F(SchedHomeVTest, TheListOpensItsEditorByName) {
    connectModule();
    putProtocol1(freshState());
    storeSchedule(stored(1), 1);
    SchedHomeV* home = openHome();
    std::vector<QVariantMap> asked;
    // Replaces the editor's registry entry with one that records its arguments and returns a plain
    // widget, so no real editor runs.
    screens->add(QStringLiteral("SchedEditV"), [&asked](const ScreenArgs& args) -> QWidget* {
        asked.push_back(args.values);
        return new QWidget;
    });
    click(home->card(1));
    ASSERT_TRUE(waitUntil([&] { return nav->top() != home; }));
    nav->pop();
    ASSERT_TRUE(waitUntil([&] { return nav->top() == home; }));
    // Read before clicking New, which must open the editor with this same id.
    const int64_t fresh = home->_firstAvailableId();
    click(home->newButton());
    ASSERT_TRUE(waitUntil([&] { return nav->top() != home; }));
    ASSERT_EQ(asked.size(), 2u);
    for (const QVariantMap& a : asked)
        EXPECT_EQ(a.value(QStringLiteral("mid")).toString(), QStringLiteral("M1"));
    EXPECT_EQ(asked[0].value(QStringLiteral("id")).toLongLong(), 1);
    EXPECT_EQ(asked[1].value(QStringLiteral("id")).toLongLong(), fresh);
    // The fresh id must differ from the stored schedule's id 1.
    EXPECT_NE(fresh, 1);
}

TEST_F(SchedHomeVTest, TheScreenRegistryOpensTheScheduleScreensByName) {
    connectModule();
    putProtocol1(freshState());
    // Opening by name with only "mid" resolves the module from that value.
    openScreen(QStringLiteral("SchedHomeV"), ScreenArgs{QStringLiteral("Schedules"), {{"mid", "M1"}}});
    ASSERT_TRUE(waitPage<SchedHomeV>());
    EXPECT_EQ(waitPage<SchedHomeV>()->module().mid, QStringLiteral("M1"));
    openScreen(QStringLiteral("SchedEditV"), ScreenArgs{QStringLiteral("Schedule"), {{"mid", "M1"}}});
    auto* editor = waitPage<SchedEditV>();
    ASSERT_TRUE(editor);
    // Opened without an id, the editor takes 1, the first id under protocol 1 with no stored
    // schedules.
    EXPECT_EQ(editor->schedule().id, 1);
}

}  // namespace
