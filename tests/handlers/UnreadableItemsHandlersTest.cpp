#include <QCoreApplication>
#include <functional>
#include <map>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/RuleEditorLogic.h"
#include "automation/ScheduleEditorLogic.h"
#include "automation/ScheduleM.h"
#include "handlers/HandlersFixture.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "rules/ControllerRules.h"
#include "rules/GroupRules.h"
#include "rules/SceneRules.h"

using namespace handlers_test;

namespace {

using Module = Handlers::Module;

class UnreadableItemsHandlersTest : public HandlersFixture {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        connectModule();
        putModule1();
        for (const char* m : {"sched.upsert", "ift.upsert", "acs.upsert", "scenes.upsert", "groups.upsert",
                              "scenes.del_by_id", "iftt.set"})
            module->script.handlers[m] = [](const Json&) { return Json{{"ok", 1}}; };
    }

    // The module as the program's own list shows it after the store changed.
    ModuleVmPtr listed() {
        runTask(list->rebuild());
        return list->findByMid(QStringLiteral("M1"));
    }
};

// One collection kind: the stored list holds an item this app cannot read (a kind a newer firmware
// added) between two it can; the list shows the two and counts the third, "New" takes an id no stored
// item holds, and the save writes the unread item back exactly as it was.
struct Row {
    const char* name;
    const char* kind;
    const char* bad;
    std::string method;
    std::function<size_t(const ModuleVM&)> shown;
    UnreadableItems ModuleVM::*unreadable;
    // Builds the new item with the id the program chooses and saves it through the handler; returns
    // the id.
    std::function<int64_t(Module)> saveNew;
};

template <class T>
size_t sizeOf(const SharedList<T>& list) {
    return list ? list->size() : 0;
}

TEST_F(UnreadableItemsHandlersTest, EveryKindKeepsItsUnreadItemsThroughTheListAndTheSave) {
    const std::vector<Row> rows = {
        {"schedules", "scheds",
         R"({"i":1,"n":"Newer","e":true,"t":1,"wd":3,"ss":[360],"zones":[{"o":1,"x":[]}]})", "sched.upsert",
         [](const ModuleVM& m) { return sizeOf(m.scheds); }, &ModuleVM::scheds_unreadable,
         [](Module m) {
             const int64_t id =
                 schedule_edit::firstAvailableScheduleId(*m->scheds, false, m->scheds_unreadable.ids);
             ScheduleM s{.id = id, .enabled = true, .wd = 0, .type = SchedIntervalType::Weekly};
             s.zones = std::vector<ZoneM>{};
             runTask(Handlers::sched_upsert(m, s));
             return id;
         }},
        {"rules", "ifts", R"({"i":1,"n":"Newer","e":1,"ifs":[],"thens":[{"t":99,"x":{"deep":[1,2.5]}}]})",
         "ift.upsert", [](const ModuleVM& m) { return sizeOf(m.ifts); }, &ModuleVM::ifts_unreadable,
         [](Module m) {
             IFTTM r;
             r.i = rule_edit::firstAvailableRuleId(*m->ifts, m->ifts_unreadable.ids);
             r.e = 1;
             runTask(Handlers::ift_upsert(m, r));
             return *r.i;
         }},
        {"scenes", "scenes", R"({"i":1,"n":"Newer","o":[{"i":0,"v":"dim"}]})", "scenes.upsert",
         [](const ModuleVM& m) { return sizeOf(m.scenes); }, &ModuleVM::scenes_unreadable,
         [](Module m) {
             const SceneM s = scene_rules::newScene(*m);
             runTask(Handlers::scene_upsert(m, s));
             return *s.id;
         }},
        {"groups", "groups", R"({"i":1,"n":"Newer","items":[{"i":2,"k":9}]})", "groups.upsert",
         [](const ModuleVM& m) { return sizeOf(m.groups); }, &ModuleVM::groups_unreadable,
         [](Module m) {
             GroupM g = group_rules::newGroup(*m);
             g.name = QStringLiteral("Pumps");
             runTask(Handlers::group_upsert(m, g));
             return *g.id;
         }},
        {"controllers", "acs", R"({"i":1,"n":"Newer","e":1,"t":1,"s":"warm"})", "acs.upsert",
         [](const ModuleVM& m) { return sizeOf(m.acs); }, &ModuleVM::acs_unreadable,
         [](Module m) {
             const AutomaticControlM c = ctl_rules::newController(*m);
             runTask(Handlers::acs_upsert(m, c));
             return *c.id;
         }},
    };
    const std::map<std::string, Json> good = {
        {"scheds", Json::parse(R"({"i":2,"n":"Lawn","e":true,"t":1,"wd":3,"ss":[360]})")},
        {"ifts", Json::parse(R"({"i":2,"n":"R","e":1,"ifs":[],"thens":[]})")},
        {"scenes", Json::parse(R"({"i":2,"n":"All","e":1,"o":[]})")},
        {"groups", Json::parse(R"({"i":2,"n":"G","items":[]})")},
        {"acs", Json::parse(R"({"i":2,"n":"Heat","e":1,"t":1})")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Json bad = Json::parse(row.bad);
        Json third = good.at(row.kind);
        third["i"] = 3;
        putData(row.kind, Json{{"_c", 7}, {"items", {good.at(row.kind), bad, third}}});
        const std::string before = data(row.kind).value()["items"][1].dump();

        const ModuleVmPtr shown = listed();
        ASSERT_TRUE(shown);
        EXPECT_EQ(row.shown(*shown), 2u);
        EXPECT_EQ((*shown.*row.unreadable).count, 1);

        const auto vm = std::make_shared<ModuleVM>(*shown);
        vm->local_status = WSReconnectStatus::connected;
        vm->ip = module->address();
        const int64_t id = row.saveNew(vm);
        EXPECT_EQ(id, 4);  // not 1, which the unread item holds
        EXPECT_EQ(lastParams(row.method).value("i", Json()), Json(id));

        const auto stored = data(row.kind);
        ASSERT_TRUE(stored);
        EXPECT_EQ(itemIds(row.kind), (std::vector<int64_t>{2, 1, 3, 4}));
        EXPECT_EQ((*stored)["items"][1].dump(), before);  // byte for byte
        EXPECT_EQ((*listed().*row.unreadable).count, 1);
    }
}

TEST_F(UnreadableItemsHandlersTest, AnUnreadItemSurvivesADeleteOfAnother) {
    const Json bad = Json::parse(R"({"i":1,"n":"Newer","o":[{"i":0,"v":"dim"}]})");
    putData("scenes", Json{{"items", {bad, Json{{"i", 2}, {"n", "All"}, {"o", Json::array()}}}}});
    runTask(Handlers::scene_del(vm(), 2));
    EXPECT_EQ(data("scenes").value()["items"], Json::array({bad}));
}

// On protocol 0 every change sends the whole rule list: an unread rule goes back as it came, and
// the save no longer fails.
TEST_F(UnreadableItemsHandlersTest, LegacyRuleListsSendUnreadRulesBackUnchanged) {
    IFTTM known;
    known.i = 2;
    known.name = QStringLiteral("Known");
    known.e = 1;
    const Json bad =
        Json::parse(R"({"id":0,"name":"Newer","enabled":1,"ifs":[],"thens":[{"type":99,"p":[1]}]})");
    struct Case {
        const char* name;
        std::function<bool(Module)> act;
        Json expected;
        QString notice;
    };
    IFTTM fresh = known;
    fresh.i = 4;
    fresh.name = QStringLiteral("Fresh");
    const std::vector<Case> cases = {
        {"save", [&](Module m) { return runTask(Handlers::ift_upsert(m, fresh)); },
         Json::array({bad, known.toMap_v0(), fresh.toMap_v0()}), QStringLiteral("Saved")},
        {"delete",
         [&](Module m) {
             runTask(Handlers::ift_del(m, 2));
             return true;
         },
         Json::array({bad}), QStringLiteral("Deleted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newAccountSession();
        putData("ifts", Json{{"_c", 2}, {"items", {bad, known.toMap_v0()}}});
        notices.shown.clear();
        AppNotice::resetForTests();
        EXPECT_TRUE(c.act(vm(0)));
        const auto sent = received("iftt.set");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back()["params"]["iftts"], c.expected);
        EXPECT_EQ(sent.back()["params"]["iftts"][0].dump(), bad.dump());
        EXPECT_EQ(data("ifts").value()["items"], c.expected);
        EXPECT_EQ(notices.texts(), QStringList{c.notice});
    }
}

}  // namespace
