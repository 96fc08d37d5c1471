/*
 * Tests the collection handlers for schedules, rules, controllers, scenes and groups against a
 * fake module "M1" reached over its local socket. For each handler, the tests check the one
 * request it sends, the notice it shows, the cached collection it leaves, and how often the module
 * list is rebuilt, a page is refreshed or the editor is closed. A good reply updates the cache. A
 * failed reply of any kind leaves everything as it was and shows one notice. Protocol-0 rules
 * travel as a whole list, and demo mode saves only into the cache.
 */
#include <QCoreApplication>
#include <functional>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "handlers/HandlersFixture.h"
#include "models/GroupM.h"
#include "models/SceneM.h"

using namespace handlers_test;

namespace {

using Module = Handlers::Module;

// Only the id varies, so a table can build schedule(2) once for the action and again for the
// expected params, and the two compare equal.
ScheduleM schedule(int64_t id, const QString& name = QStringLiteral("Lawn")) {
    ScheduleM s;
    s.id = id;
    s.name = name;
    s.enabled = true;
    s.type = SchedIntervalType::Weekly;
    s.wd = 127;
    s.starts = {360};
    return s;
}

// Same idea as schedule(): equal ids give equal rules, so rule(5).toMap() can stand for what
// ift_upsert(m, rule(5)) sends.
IFTTM rule(int64_t id, const QString& name = QStringLiteral("Rule")) {
    IFTTM r;
    r.i = id;
    r.name = name;
    r.e = 1;
    return r;
}

SceneM scene(int64_t id, const QString& name) {
    SceneM s;
    s.id = id;
    s.name = name;
    s.enabled = 1;
    return s;
}

GroupM group(int64_t id, const QString& name) {
    GroupM g;
    g.id = id;
    g.name = name;
    return g;
}

// Name and type are fixed, so controller(3) built twice gives the same params on the wire and in
// the expectation.
AutomaticControlM controller(int64_t id) {
    AutomaticControlM c;
    c.id = id;
    c.name = QStringLiteral("Heat");
    c.type = AC_t::BANG_BANG;
    return c;
}

// "_c" is always 4 and does not follow the item count. For example, collection({1, 2}) gives items
// {i:1, n:"item 1"} and {i:2, n:"item 2"} with "_c" 4. itemIds() reads the ids back through "i".
Json collection(std::vector<int64_t> ids) {
    Json items = Json::array();
    for (int64_t id : ids) items.push_back(Json{{"i", id}, {"n", "item " + std::to_string(id)}});
    return Json{{"_c", 4}, {"items", items}};
}

// A fixed five turns of the event loop lets queued work run before counters are read, such as a
// module-list rebuild or a refresh signal. It does not wait on a condition.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class CollectionHandlersTest : public HandlersFixture {
protected:
    // Every method a handler here may call answers {"ok": 1}. A method left out, such as
    // "ift.get_all", gets the fake module's own answer, and the legacy test at the end of the file
    // relies on that answer being a refusal.
    void SetUp() override {
        HandlersFixture::SetUp();
        connectModule();
        putModule1();
        for (const char* m : {"sched.upsert", "sched.del_by_id", "sched.run", "ift.upsert", "ift.del_by_id",
                              "ift.run", "acs.upsert", "acs.del_by_id", "scenes.upsert", "scenes.del_by_id",
                              "scenes.run", "groups.upsert", "groups.del_by_id", "sched.del", "iftt.set"})
            module->script.handlers[m] = [](const Json&) { return Json{{"ok", 1}}; };
    }
};

// What a good reply leads to, handler by handler.
struct SuccessRow {
    const char* name;
    const char* kind;            // the collection the row looks at
    std::optional<Json> stored;  // the cached collection before
    // Runs the handler against the module view the loop passes in; the row's other fields describe
    // what this call must cause.
    std::function<QCoro::Task<void>(Module)> act;
    std::string method;
    // The params the single new request must carry, compared after "_ac" is removed.
    Json params;
    QString notice;
    std::optional<std::vector<int64_t>> idsAfter;  // none: no collection afterwards
    // Expected counts of module-list rebuilds, page refreshes and editor closes caused by the
    // handler alone.
    int rebuilds;
    int refreshes;
    int closed;
};

// Row "schedule deleted" as an example: the cache holds {1, 2}, and sched_del(m, 1) must send one
// "sched.del_by_id" with {i: 1}, show "Deleted", and leave ids {2}, with one rebuild, one refresh
// and no close.
TEST_F(CollectionHandlersTest, GoodRepliesShowTheNoticeAndKeepTheCacheInStep) {
    const std::vector<SuccessRow> rows = {
        {"schedule saved into an existing list", "scheds", collection({1}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::sched_upsert(m, schedule(2)); },
         "sched.upsert", schedule(2).toMap(), "Saved", std::vector<int64_t>{1, 2}, 1, 1, 0},
        {"schedule deleted", "scheds", collection({1, 2}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::sched_del(m, 1); }, "sched.del_by_id",
         Json{{"i", 1}}, "Deleted", std::vector<int64_t>{2}, 1, 1, 0},
        {"schedule delete without a cached list still publishes", "scheds", std::nullopt,
         [](Module m) -> QCoro::Task<void> { co_await Handlers::sched_del(m, 1); }, "sched.del_by_id",
         Json{{"i", 1}}, "Deleted", std::nullopt, 1, 1, 0},
        {"schedule run", "scheds", collection({1}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::sched_run(m, 1); }, "sched.run",
         Json{{"i", 1}}, "Executed", std::vector<int64_t>{1}, 0, 0, 0},
        {"first rule creates the rule list", "ifts", std::nullopt,
         [](Module m) -> QCoro::Task<void> { co_await Handlers::ift_upsert(m, rule(5)); }, "ift.upsert",
         rule(5).toMap(), "Saved", std::vector<int64_t>{5}, 1, 1, 0},
        {"rule deleted", "ifts", collection({5, 6}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::ift_del(m, 6); }, "ift.del_by_id",
         Json{{"i", 6}}, "Deleted", std::vector<int64_t>{5}, 1, 1, 0},
        {"first controller creates the list and closes the editor", "acs", std::nullopt,
         [](Module m) -> QCoro::Task<void> { co_await Handlers::acs_upsert(m, controller(3)); }, "acs.upsert",
         controller(3).toMap(), "Saved", std::vector<int64_t>{3}, 1, 1, 1},
        {"controller switched from the list keeps the list open", "acs", collection({3}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::acs_upsert(m, controller(3), false); },
         "acs.upsert", controller(3).toMap(), "Saved", std::vector<int64_t>{3}, 1, 1, 0},
        {"scene saved in place of the same id", "scenes", collection({1, 2, 3}),
         [](Module m) -> QCoro::Task<void> {
             co_await Handlers::scene_upsert(m, scene(2, QStringLiteral("Night")));
         },
         "scenes.upsert", scene(2, QStringLiteral("Night")).toMap(), "Saved", std::vector<int64_t>{1, 2, 3},
         1, 1, 1},
        {"scene deleted refreshes without a rebuild", "scenes", collection({1, 2}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::scene_del(m, 1); }, "scenes.del_by_id",
         Json{{"i", 1}}, "Deleted", std::vector<int64_t>{2}, 0, 1, 0},
        {"scene run", "scenes", collection({1}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::scene_run(m, 1); }, "scenes.run",
         Json{{"i", 1}}, "Executed", std::vector<int64_t>{1}, 0, 0, 0},
        {"first group creates the list, refreshes and closes", "groups", std::nullopt,
         [](Module m) -> QCoro::Task<void> {
             co_await Handlers::group_upsert(m, group(4, QStringLiteral("Pumps")));
         },
         "groups.upsert", group(4, QStringLiteral("Pumps")).toMap(), "Saved", std::vector<int64_t>{4}, 0, 1,
         1},
        {"group deleted", "groups", collection({4, 7}),
         [](Module m) -> QCoro::Task<void> { co_await Handlers::group_del(m, 7); }, "groups.del_by_id",
         Json{{"i", 7}}, "Deleted", std::vector<int64_t>{4}, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Deleting M1's data also removes its config record, so putModule1 puts config and state
        // back before the row's own collection. No row sees a cache left by the previous one.
        runTask(Registry::I().get<DataDao>().delete_by_mid(QStringLiteral("M1")));
        putModule1();
        if (row.stored) putData(row.kind, *row.stored);
        // Settling here lets the rebuilds caused by these writes run now, so the zeroing below
        // keeps them out of the row's counts.
        settle();
        notices.shown.clear();
        AppNotice::resetForTests();  // the same notice again within 2 s would be dropped
        rebuilds = refreshes = prompts.closed = 0;
        // The fake module keeps every request across rows, so only the count past this mark
        // belongs to the row.
        const size_t before = received(row.method).size();

        runTask(row.act(vm()));
        settle();

        const auto sent = received(row.method);
        ASSERT_EQ(sent.size(), before + 1);
        Json params = sent.back().value("params", Json::object());
        params.erase("_ac");  // the local road's actor context
        EXPECT_EQ(params, row.params);
        EXPECT_EQ(notices.texts(), QStringList{row.notice});
        // A row without idsAfter expects no record at all, not an empty list.
        if (row.idsAfter) {
            EXPECT_EQ(itemIds(row.kind), *row.idsAfter);
        } else {
            EXPECT_FALSE(data(row.kind).has_value());
        }
        EXPECT_EQ(rebuilds, row.rebuilds);
        EXPECT_EQ(refreshes, row.refreshes);
        EXPECT_EQ(prompts.closed, row.closed);
    }
}

// The cache has "_c" 9 but two items, so a handler that recounted "_c" from the items would fail
// here.
TEST_F(CollectionHandlersTest, SavedItemReplacesTheCachedItemWithItsIdAndKeepsTheCounter) {
    putData("scenes", Json{{"_c", 9}, {"items", {{{"i", 2}, {"n", "Old"}}, {{"i", 1}, {"n", "One"}}}}});
    runTask(Handlers::scene_upsert(vm(), scene(2, QStringLiteral("New"))));
    const auto stored = data("scenes");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["_c"], 9);
    ASSERT_EQ((*stored)["items"].size(), 2u);
    EXPECT_EQ((*stored)["items"][0]["n"], "New");  // in the place of id 2, not by position
    EXPECT_EQ((*stored)["items"][1]["n"], "One");
}

// Every kind of failed reply: one notice naming the failure, and nothing else changes.
TEST_F(CollectionHandlersTest, FailedRepliesShowTheFailureAndLeaveEverythingAsItWas) {
    // arrange runs after a fresh SetUp and installs one failure for every action in the table
    // below.
    struct Kind {
        const char* name;
        std::function<void(CollectionHandlersTest&)> arrange;
        const char* told;  // the notice that names the failure
    };
    const std::vector<Kind> kinds = {
        {"device error",
         [](CollectionHandlersTest& t) {
             // Every scripted method now answers error code 5 with message "busy", and the
             // expected notice repeats that message.
             for (auto& [method, handler] : t.module->script.handlers)
                 handler = [](const Json&) { return Json{{"error", {{"code", 5}, {"message", "busy"}}}}; };
         },
         "The module refused the command: busy"},
        {"offline refusal",
         [](CollectionHandlersTest&) { Registry::I().get<DemoModeService>().setAppMode(AppMode::offline); },
         "Offline Mode - Remote features disabled"},
        {"local time-out",
         [](CollectionHandlersTest& t) { t.timeOutLocally([](const Json&) { return true; }); },
         "Request timed out."},
    };
    struct Action {
        const char* name;
        const char* kind;
        std::function<QCoro::Task<void>(Module)> act;
    };
    const std::vector<Action> actions = {
        {"schedule save", "scheds",
         [](Module m) -> QCoro::Task<void> {
             // Upserts return false when the reply failed; the deletes and the run return nothing
             // this test checks.
             EXPECT_FALSE(co_await Handlers::sched_upsert(m, schedule(2)));
         }},
        {"schedule delete", "scheds",
         [](Module m) -> QCoro::Task<void> { co_await Handlers::sched_del(m, 1); }},
        {"rule save", "ifts",
         [](Module m) -> QCoro::Task<void> { EXPECT_FALSE(co_await Handlers::ift_upsert(m, rule(1))); }},
        {"controller delete", "acs", [](Module m) -> QCoro::Task<void> { co_await Handlers::acs_del(m, 1); }},
        {"scene delete", "scenes", [](Module m) -> QCoro::Task<void> { co_await Handlers::scene_del(m, 1); }},
        {"scene run", "scenes", [](Module m) -> QCoro::Task<void> { co_await Handlers::scene_run(m, 1); }},
        {"group save", "groups",
         [](Module m) -> QCoro::Task<void> {
             co_await Handlers::group_upsert(m, group(1, QStringLiteral("G")));
         }},
    };
    for (const auto& kind : kinds) {
        for (const auto& action : actions) {
            SCOPED_TRACE(std::string(kind.name) + ": " + action.name);
            // Each kind and action pair gets its own fixture, ended by the TearDown below. Offline
            // mode, the fake clock and held requests then do not carry into the next pair.
            SetUp();
            kind.arrange(*this);
            auto m = vm();
            // For the offline case, the view model also reports its local socket as disconnected,
            // so the handler does not take the local road.
            if (std::string(kind.name) == "offline refusal")
                m->local_status = WSReconnectStatus::disconnected;
            putData(action.kind, collection({1, 2}));
            // Snapshot after the put; the failed call must leave the stored record equal to it.
            const auto before = data(action.kind);
            settle();
            notices.shown.clear();
            rebuilds = refreshes = prompts.closed = 0;

            runTask(action.act(m));
            settle();

            // Told once, by the notice that names the failure.
            EXPECT_EQ(notices.texts(), QStringList{QString::fromUtf8(kind.told)});
            // Checks that no success notice appears alongside the failure notice.
            for (const char* success : {"Saved", "Deleted", "Executed"})
                EXPECT_FALSE(notices.texts().contains(QString::fromLatin1(success)));
            EXPECT_EQ(data(action.kind), before);
            EXPECT_EQ(rebuilds, 0);
            EXPECT_EQ(refreshes, 0);
            EXPECT_EQ(prompts.closed, 0);
            TearDown();
        }
    }
    // The framework calls TearDown after the test body, so the fixture is set up once more for it
    // to end.
    SetUp();  // the fixture's own tear-down follows
}

// The table fixes the rules for a reply. No reply fails. An empty object passes. Any "error" key
// fails, even a null one next to "success" true. "success" false or "status" "error" fails, at the
// top or inside "payload". A demo success passes.
TEST_F(CollectionHandlersTest, ReplyCheckTable) {
    struct Row {
        std::optional<Json> reply;
        bool ok;
    };
    const std::vector<Row> rows = {
        {std::nullopt, false},
        {Json::object(), true},
        {Json{{"params", {{"a", 1}}}}, true},
        {Json{{"success", true}, {"error", nullptr}}, false},
        {Json{{"success", false}}, false},
        {Json{{"status", "error"}}, false},
        {Json{{"status", "ok"}}, true},
        {Json{{"payload", {{"status", "error"}}}}, false},
        {Json{{"payload", {{"error", {{"code", 1}}}}}}, false},
        {Json{{"payload", {{"ok", 1}}}}, true},
        {Json{{"error", "timeout"}, {"ip", "127.0.0.1"}, {"__kvrTransport", "local"}}, false},
        {Json{{"success", false}, {"offline", true}, {"error", "Remote disabled in offline mode"}}, false},
        {Json{{"success", true}, {"demo", true}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply ? row.reply->dump() : std::string("none"));
        EXPECT_EQ(Handlers::_rpc_result_ok(row.reply), row.ok);
    }
}

// ---- protocol-0 rules: the whole list travels in every change

TEST_F(CollectionHandlersTest, LegacyRuleSaveSendsTheWholeListAndCachesItsLegacyForm) {
    // Two rules are cached in legacy form with "_c" 2. Renaming rule 2 must change only its entry.
    putData("ifts", Json{{"_c", 2}, {"items", {rule(1).toMap_v0(), rule(2).toMap_v0()}}});
    EXPECT_TRUE(runTask(Handlers::ift_upsert(vm(0), rule(2, QStringLiteral("Renamed")))));

    const auto sent = received("iftt.set");
    ASSERT_EQ(sent.size(), 1u);
    // The whole list goes in "iftts", with rule 2 replaced at its own index 1 rather than
    // appended.
    const Json list = sent[0]["params"]["iftts"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], rule(1).toMap_v0());
    EXPECT_EQ(list[1], rule(2, QStringLiteral("Renamed")).toMap_v0());
    const auto stored = data("ifts");
    ASSERT_TRUE(stored);
    // The cache holds exactly the list that was sent, and "_c" stays 2.
    EXPECT_EQ((*stored)["items"], list);
    EXPECT_EQ((*stored)["_c"], 2);
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Saved")});
}

// Nothing is cached, so the handler first asks "ift.get_all". The module's rule 1 "Kept" plus the
// new rule 4 gives the list [1, 4], and "_c" is 2, the length of that list.
TEST_F(CollectionHandlersTest, LegacyRuleSaveWithoutCachedRulesFirstReadsTheModulesRules) {
    module->script.handlers["ift.get_all"] = [](const Json&) {
        return Json{{"iftts", {rule(1, QStringLiteral("Kept")).toMap_v0()}}};
    };
    EXPECT_TRUE(runTask(Handlers::ift_upsert(vm(0), rule(4))));
    const auto sent = received("iftt.set");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["iftts"],
              Json::array({rule(1, QStringLiteral("Kept")).toMap_v0(), rule(4).toMap_v0()}));
    EXPECT_EQ(itemIds("ifts"), (std::vector<int64_t>{1, 4}));
    EXPECT_EQ(data("ifts").value()["_c"], 2);
}

// With the current rules unreadable, the handler must stop before "iftt.set", cache nothing and
// return false.
TEST_F(CollectionHandlersTest, LegacyRuleSaveNeverSendsAPartialListWhenTheRulesCannotBeRead) {
    // The module does not answer "ift.get_all": it answers "Method not found".
    EXPECT_FALSE(runTask(Handlers::ift_upsert(vm(0), rule(4))));
    EXPECT_TRUE(received("iftt.set").empty());
    EXPECT_FALSE(data("ifts").has_value());
    EXPECT_EQ(notices.texts(),
              QStringList{QStringLiteral("The module refused the command: Method not found")});
}

// Deleting the only rule sends an empty list. The cached record is kept with "_c" 0 and empty
// items rather than removed.
TEST_F(CollectionHandlersTest, LegacyLastRuleDeletedSendsAnEmptyListAndCachesCountZero) {
    putData("ifts", Json{{"_c", 1}, {"items", {rule(3).toMap_v0()}}});
    runTask(Handlers::ift_del(vm(0), 3));
    const auto sent = received("iftt.set");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["iftts"], Json::array());
    EXPECT_EQ(data("ifts").value()["_c"], 0);
    EXPECT_EQ(data("ifts").value()["items"], Json::array());
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Deleted")});
}

TEST_F(CollectionHandlersTest, LegacyScheduleUsesTheLegacyFormOnTheWireAndInTheCache) {
    runTask(Handlers::sched_upsert(vm(0), schedule(1)));
    const auto sent = received("sched.upsert");
    ASSERT_EQ(sent.size(), 1u);
    Json params = sent[0]["params"];
    params.erase("_ac");
    EXPECT_EQ(params, schedule(1).toMap_v0());
    EXPECT_EQ(data("scheds").value()["items"], Json::array({schedule(1).toMap_v0()}));

    // On protocol 0, run carries the id under "id", where protocol 1 sends "i".
    runTask(Handlers::sched_run(vm(0), 1));
    ASSERT_FALSE(received("sched.run").empty());
    EXPECT_EQ(received("sched.run").back()["params"]["id"], 1);
}

// Protocol-0 rules have no run command: the handler shows an info dialog and sends no request at
// all.
TEST_F(CollectionHandlersTest, LegacyRuleRunOpensNotImplementedAndSendsNothing) {
    const size_t before = module->rpcRequests().size();
    runTask(Handlers::ift_run(vm(0), 1));
    EXPECT_EQ(dialogs.infos, QStringList{QStringLiteral("Not implemented")});
    EXPECT_EQ(module->rpcRequests().size(), before);
}

// In demo mode, no request reaches the module, yet the scene lands in the cache and "Saved" is
// shown.
TEST_F(CollectionHandlersTest, DemoModeSendsNothingAndSavesIntoTheCache) {
    Registry::I().get<DemoModeService>().setAppMode(AppMode::demo);
    const size_t before = module->rpcRequests().size();
    runTask(Handlers::scene_upsert(vm(), scene(1, QStringLiteral("Demo"))));
    EXPECT_EQ(module->rpcRequests().size(), before);
    EXPECT_EQ(itemIds("scenes"), (std::vector<int64_t>{1}));
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Saved")));
}

}  // namespace
