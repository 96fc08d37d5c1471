/*
 * Checks that a module view built by ModuleVM::from_config_state_v1 or from_config_state_v0 leaves
 * out each stored item it cannot read, counts it and keeps its id in the kind's *_unreadable
 * field. Each KindCase pairs a template for a readable item with one unreadable item. itemsOf
 * builds the list, put stores it in Collections, and shown, unreadable and freshId read the view
 * back. The new-id helpers get the kept ids, so a new item never takes an id an unread item holds.
 * Outputs stay listed even when one of their fields has the wrong type.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../models/ViewModelTestUtil.h"
#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/RuleEditorLogic.h"
#include "automation/ScheduleEditorLogic.h"
#include "automation/ScheduleM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "rules/ControllerRules.h"
#include "rules/GroupRules.h"
#include "rules/SceneRules.h"

namespace {

// One collection kind: two readable items (ids 2 and 3) around one this app cannot read, which holds
// the lowest id 1.
struct KindCase {
    const char* name;
    std::function<void(ModuleVM::Collections&, const std::string&)> put;
    // The template must contain "%d": with holds no check, so find would give npos and replace
    // would throw std::out_of_range.
    const char* good;  // with "%d" for the id
    const char* bad;
    std::function<size_t(const ModuleVM&)> shown;
    // A pointer to member, so one loop can read scheds_unreadable, ifts_unreadable and the rest
    // through vm.*unreadable.
    UnreadableItems ModuleVM::*unreadable;
    std::function<int64_t(const ModuleVM&)> freshId;
};

// Builds a list in the order readable, unreadable, readable. For example, good
// {"i":%d,"n":"G","items":[]} gives items with "i":2, then the bad item with "i":1, then "i":3, so
// the unread item holds the lowest id.
std::string itemsOf(const char* kind, const char* good, const char* bad) {
    const auto with = [&](int id) {
        std::string g = good;
        // Only the first "%d" is replaced, because find returns the first match.
        g.replace(g.find("%d"), 2, std::to_string(id));
        return g;
    };
    return std::string(R"({"t":")") + kind + R"(","mid":"M","items":[)" + with(2) + "," + bad + "," +
           with(3) + "]}";
}

template <class T>
size_t sizeOf(const SharedList<T>& list) {
    // An absent list counts as zero items instead of being dereferenced.
    return list ? list->size() : 0;
}

TEST(UnreadableItems, EveryCollectionKindShowsTheRestCountsTheUnreadAndKeepsItsId) {
    const std::vector<KindCase> cases = {
        {"schedules with a step missing its delay",
         [](ModuleVM::Collections& c, const std::string& t) { c.scheds = coll<ScheduleM>(t.c_str()); },
         R"({"i":%d,"n":"Lawn","e":true,"t":1,"wd":3,"ss":[360]})",
         R"({"i":1,"n":"Bad","e":true,"t":1,"wd":3,"ss":[360],"zones":[{"o":1}]})",
         [](const ModuleVM& m) { return sizeOf(m.scheds); }, &ModuleVM::scheds_unreadable,
         [](const ModuleVM& m) {
             return schedule_edit::firstAvailableScheduleId(*m.scheds, false, m.scheds_unreadable.ids);
         }},
        {"rules with an action of an unknown kind",
         [](ModuleVM::Collections& c, const std::string& t) { c.ifts = coll<IFTTM>(t.c_str()); },
         R"({"i":%d,"n":"R","e":1,"ifs":[],"thens":[]})",
         R"({"i":1,"n":"New","e":1,"ifs":[],"thens":[{"t":99}]})",
         [](const ModuleVM& m) { return sizeOf(m.ifts); }, &ModuleVM::ifts_unreadable,
         [](const ModuleVM& m) { return rule_edit::firstAvailableRuleId(*m.ifts, m.ifts_unreadable.ids); }},
        {"scenes", [](ModuleVM::Collections& c, const std::string& t) { c.scenes = coll<SceneM>(t.c_str()); },
         R"({"i":%d,"n":"All","e":1,"o":[]})", R"({"i":1,"n":"Bad","o":[{"v":"1"}]})",
         [](const ModuleVM& m) { return sizeOf(m.scenes); }, &ModuleVM::scenes_unreadable,
         [](const ModuleVM& m) { return *scene_rules::newScene(m).id; }},
        {"groups", [](ModuleVM::Collections& c, const std::string& t) { c.groups = coll<GroupM>(t.c_str()); },
         R"({"i":%d,"n":"G","items":[]})", R"({"i":1,"n":"Bad","items":[{"i":1}]})",
         [](const ModuleVM& m) { return sizeOf(m.groups); }, &ModuleVM::groups_unreadable,
         [](const ModuleVM& m) { return *group_rules::newGroup(m).id; }},
        {"controllers",
         [](ModuleVM::Collections& c, const std::string& t) { c.acs = coll<AutomaticControlM>(t.c_str()); },
         R"({"i":%d,"n":"Heat","e":1,"t":1})", R"({"i":1,"n":"Bad","e":1,"t":1,"s":"warm"})",
         [](const ModuleVM& m) { return sizeOf(m.acs); }, &ModuleVM::acs_unreadable,
         [](const ModuleVM& m) { return *ctl_rules::newController(m).id; }},
    };
    // Indexed by the same k as cases, so this order must follow the order of cases: each entry is
    // the "t" tag of its case's list.
    const char* kinds[] = {"scheds", "ifts", "scenes", "groups", "acs"};
    for (size_t k = 0; k < cases.size(); ++k) {
        const KindCase& c = cases[k];
        SCOPED_TRACE(c.name);
        ModuleVM::Collections collections;
        c.put(collections, itemsOf(kinds[k], c.good, c.bad));
        const ModuleVM vm =
            ModuleVM::from_config_state_v1(cfg(R"({"mid":"M","type":2,"cf":4})"), st(R"({"mid":"M"})"),
                                           WSReconnectStatus::disconnected, nullptr, collections);
        // Of the three items only ids 2 and 3 are shown.
        EXPECT_EQ(c.shown(vm), 2u);
        EXPECT_EQ((vm.*c.unreadable).count, 1);
        EXPECT_EQ((vm.*c.unreadable).ids, std::vector<int64_t>{1});
        // Never the id the unread item holds, nor those of the others.
        EXPECT_EQ(c.freshId(vm), 4);
        // A list without unreadable items counts none.
        ModuleVM::Collections clean;
        // An empty items array, and a config without "cf", still yield a valid view whose
        // unreadable count is zero.
        c.put(clean, std::string(R"({"t":")") + kinds[k] + R"(","mid":"M","items":[]})");
        const ModuleVM empty =
            ModuleVM::from_config_state_v1(cfg(R"({"mid":"M","type":2})"), st(R"({"mid":"M"})"),
                                           WSReconnectStatus::disconnected, nullptr, clean);
        EXPECT_EQ((empty.*c.unreadable).count, 0);
    }
}

TEST(UnreadableItems, ProtocolZeroListsAndOutputsKeepTheirUnreadItems) {
    // A legacy module's cached rules and schedules.
    const auto rules = coll<IFTTM>(
        R"({"t":"ifts","mid":"M","items":[{"i":0,"n":"Bad","e":1,"ifs":[],"thens":[{"t":99}]}]})");
    // Schedule 0 carries zones like the unreadable schedule of the first test, and schedule 2 is
    // readable.
    const auto scheds = coll<ScheduleM>(
        R"({"t":"scheds","mid":"M","items":[{"i":0,"e":true,"t":1,"zones":[{"o":1}]},{"i":2,"e":true,"t":1}]})");
    const ModuleVM legacy =
        ModuleVM::from_config_state_v0(cfg(R"({"mid":"M","type":2})"), st(R"({"mid":"M"})"),
                                       WSReconnectStatus::disconnected, nullptr, rules, scheds);
    EXPECT_EQ(legacy.ifts_unreadable.count, 1);
    // Id 0 counts as a kept id here, so a zero id is not treated as absent.
    EXPECT_EQ(legacy.scheds_unreadable.ids, std::vector<int64_t>{0});
    ASSERT_TRUE(legacy.scheds);
    EXPECT_EQ(legacy.scheds->size(), 1u);
    // Id 0 is held by the unread schedule and id 2 by the readable one, so with the flag true the
    // first free id is 1.
    EXPECT_EQ(schedule_edit::firstAvailableScheduleId(*legacy.scheds, true, legacy.scheds_unreadable.ids), 1);

    // An output whose settings cannot be read is still listed, in its place, by its number.
    ModuleVM::Collections c;
    // Output 1 has a number where the name is a string, and output 2 has no name at all.
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"M","items":[{"i":0,"n":"Lamp"},{"i":1,"n":5},{"i":2}]})");
    const ModuleVM vm = ModuleVM::from_config_state_v1(cfg(R"({"mid":"M","type":2})"), st(R"({"mid":"M"})"),
                                                       WSReconnectStatus::disconnected, nullptr, c);
    ASSERT_TRUE(vm.douts);
    std::vector<int64_t> ids;
    for (const ModuleDOut& d : *vm.douts) ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 1, 2}));
    // The output with the numeric name is kept at position 1, with its name left unset.
    EXPECT_FALSE((*vm.douts)[1].name);
}

}  // namespace
