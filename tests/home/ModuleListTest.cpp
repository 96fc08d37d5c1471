/*
 * Tests building the home page's module list from stored records, hub device entries and socket
 * facts, and publishing it through ModuleListModel. Using the gated fixture, each test writes
 * records, hides modules, sets sockets or holds and fails reads. It then checks order, content,
 * local status, logging and failure handling. It also checks that an older rebuild never
 * overwrites a newer one, the change notice between two lists and which module objects a rebuild
 * reuses. The last tests compare every published list with what a fresh ModuleRecordCache builds
 * from nothing.
 */
#include <QSignalSpy>
#include <functional>

#include "ModuleListFixture.h"
#include "automation/IFTTM.h"
#include "home/HomeModuleListService.h"
#include "home/ModuleListModel.h"
#include "home/ModuleRecordCache.h"
#include "shell/RefreshNotifier.h"
#include "testkit/TestLog.h"
#include "utils/LogA.h"

namespace {

QStringList midsOf(const ModuleVmList& list) {
    QStringList out;
    for (const auto& m : list) out << m->mid;
    return out;
}

// Returns nullptr when no module has that mid, so callers can tell absent from present.
ModuleVmPtr byMid(const ModuleVmList& list, const QString& mid) {
    for (const auto& m : list)
        if (m->mid == mid) return m;
    return nullptr;
}

using ModuleListTest = ModuleListFixture;

TEST_F(ModuleListTest, MergesBothProtocolsInStoreOrder) {
    // State "douts" 2 shows as output 1 on below, and 4 as output 2 of B2; rc and ic give the
    // counts of outputs and inputs.
    putModule0("A1", {{"type", 2}, {"rc", 2}}, {{"douts", 2}});
    putModule0("B2", {{"type", 2}, {"rc", 1}});
    // A configuration alone does not list a module, nor (D4) a state alone, nor (E5) a protocol-1
    // configuration without a state.
    put("configs", "X9", {{"mid", "X9"}, {"type", 2}});  // no state: not listed
    putModule1("B2", {{"type", 20}, {"rc", 3}, {"ic", 1}}, {{"t", "state"}, {"douts", 4}});
    putModule1("C3", {{"type", 20}});
    putState("D4", {{"douts", 1}});  // no configuration: not listed
    put("datas", "E5-config", {{"t", "config"}, {"mid", "E5"}, {"type", 20}});
    putData("A1", "ifts", {{"items", Json::array()}});
    // An online presence report gives A1 cloud_presence connected.
    putData("A1", "bstat",
            {{"online", true},
             {"observedAt", "2000-01-01T00:00:00Z"},
             {"_backendReceivedAt", "2000-01-01T00:00:01Z"}});

    const ModuleVmList list = runTask(HomeModuleListService::calcModuleVms());
    EXPECT_EQ(midsOf(list), (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(list[0]->api_version, 0);
    EXPECT_EQ((*list[0]->douts)[1].state, 1);
    ASSERT_TRUE(list[0]->ifts);
    EXPECT_EQ(list[0]->cloud_presence, CloudPresence::connected);
    // The protocol-1 view replaces the protocol-0 one in its place; without output and input
    // collections the counts of its configuration give the items.
    EXPECT_EQ(list[1]->api_version, 1);
    ASSERT_EQ(list[1]->douts->size(), 3u);
    EXPECT_EQ((*list[1]->douts)[2].state, 1);
    EXPECT_EQ(list[1]->dins.size(), 1u);

    // The protocol-1 build leaves A1 out, keeping B2 and C3 in the same order.
    EXPECT_EQ(midsOf(runTask(HomeModuleListService::calcModuleVmsV1())), (QStringList{"B2", "C3"}));

    // The same stores and hub give the same modules in the same order.
    const ModuleVmList again = runTask(HomeModuleListService::calcModuleVms());
    ASSERT_EQ(midsOf(again), midsOf(list));
    EXPECT_EQ(*again[1], *list[1]);
    EXPECT_EQ(*again[2], *list[2]);
}

TEST_F(ModuleListTest, HiddenModulesStayOutWhicheverTheirProtocol) {
    // The record is stored under the prefixed mid, yet the hub entry for "A1" still hides it.
    putModule0("tavik-A1", {{"type", 2}});
    putModule1("B2", {{"type", 20}});
    putModule1("C3", {{"type", 20}});
    putModule0("D4", {{"type", 2}});
    showInDeviceList("A1", false);         // hidden, listed under the hub's form of the id
    showInDeviceList("B2", false);         // hidden
    showInDeviceList("C3", std::nullopt);  // discovered, not yet decided: shown
    showInDeviceList("D4", true);
    // Protocol-0 modules come before protocol-1 ones, so D4 leads and C3 follows; showing B2 again
    // puts it back between them.
    EXPECT_EQ(midsOf(runTask(HomeModuleListService::calcModuleVms())), (QStringList{"D4", "C3"}));

    showInDeviceList("B2", true);
    EXPECT_EQ(midsOf(runTask(HomeModuleListService::calcModuleVms())), (QStringList{"D4", "B2", "C3"}));
}

TEST_F(ModuleListTest, LocalLinkCountsOnlyOnceTheModuleIsProved) {
    putModule0("A1", {{"type", 2}});
    putModule1("B2", {{"type", 20}});
    putModule1("C3", {{"type", 20}});
    putModule1("D4", {{"type", 20}});
    // A1's socket is connected but its identity is unproved, so it is reported as connecting.
    // tavik-B2 matches B2 and counts as connected. C3's closed status is passed through. D4 has no
    // socket and shows disconnected.
    _links->clients = {client("A1", WSReconnectStatus::connected, false),
                       client("tavik-B2", WSReconnectStatus::connected, true),
                       client("C3", WSReconnectStatus::closed, true)};
    const ModuleVmList list = runTask(HomeModuleListService::calcModuleVms());
    EXPECT_EQ(byMid(list, "A1")->local_status, WSReconnectStatus::connecting);
    EXPECT_EQ(byMid(list, "B2")->local_status, WSReconnectStatus::connected);
    EXPECT_EQ(byMid(list, "C3")->local_status, WSReconnectStatus::closed);
    EXPECT_EQ(byMid(list, "D4")->local_status, WSReconnectStatus::disconnected);
}

TEST_F(ModuleListTest, ARecordThatCannotBeBuiltLeavesOnlyItsModuleOut) {
    // Log history is cleared so `logged` sees only this build's messages.
    LogA::clearForTests();
    putModule0("A1", {{"rc", 1}});  // no type: cannot be built
    putModule0("B2", {{"type", 2}});
    putModule1("C3", {{"type", 20}});
    putData("C3", "douts",
            Json::parse(R"({"items":[{"i":"one"}]})"));  // an output collection that does not parse
    putModule1("D4", {{"type", "relay"}});               // a configuration that does not parse
    put("states", "E5", Json::parse(R"({"mid":"E5","douts":[1]})"));  // a state that does not parse
    put("configs", "E5", {{"mid", "E5"}, {"type", 2}});

    // Each faulty record drops only its own module (A1, D4, E5) instead of failing the whole
    // build.
    const ModuleVmList list = runTask(HomeModuleListService::calcModuleVms());
    EXPECT_EQ(midsOf(list), (QStringList{"B2", "C3"}));
    EXPECT_TRUE(logged("module A1 left out"));
    EXPECT_EQ(byMid(list, "C3")->douts->size(), 0u);  // its outputs fall back to the (absent) count
}

TEST_F(ModuleListTest, ClientSummaryIsLoggedWhenItChanges) {
    // The log threshold is raised to Debug for the summary line and restored at the end, so later
    // tests log as before.
    const LogLevel before = LogA::threshold();
    LogA::configure(LogLevel::Debug);
    LogA::clearForTests();
    putModule1("B2", {{"type", 20}});
    _links->clients = {client("tavik-B2", WSReconnectStatus::connected, true)};
    const auto count = [] {
        const QStringList messages = loggedMessages();
        return std::count_if(messages.begin(), messages.end(),
                             [](const QString& m) { return m.startsWith("clients.ws_status="); });
    };
    // Two builds with the same sockets log the summary once, so it is written only when the socket
    // facts change.
    runTask(HomeModuleListService::calcModuleVms());
    runTask(HomeModuleListService::calcModuleVms());
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(logged("clients.ws_status=B2,10.0.0.8=WSReconnectStatus.connected"));
    _links->clients[0].socketStatus = WSReconnectStatus::disconnected;
    runTask(HomeModuleListService::calcModuleVms());
    EXPECT_EQ(count(), 2);
    LogA::configure(before);
}

TEST_F(ModuleListTest, AFailingStoreQueryEndsTheBuild) {
    putModule0("A1", {{"type", 2}});
    gated().failNextQuery();
    // Unlike a faulty record, a failing read ends the whole build and the DbError reaches the
    // caller.
    EXPECT_THROW(runTask(HomeModuleListService::calcModuleVms()), DbError);
}

class AppModuleList : public ModuleListFixture {
protected:
    void SetUp() override {
        ModuleListFixture::SetUp();
        // registerHome adds the ModuleListModel that these tests rebuild and inspect.
        registerHome(Registry::I());
        _model = &Registry::I().get<ModuleListModel>();
    }
    ModuleListModel* _model = nullptr;
};

TEST_F(AppModuleList, StartsEmptyAndPublishesEachRebuildWhole) {
    QSignalSpy published(_model, &ModuleListModel::modulesChanged);
    EXPECT_TRUE(ModuleListModel::I().modules().empty());
    putModule0("A1", {{"type", 2}, {"rc", 1}});
    // rebuild returns true when it publishes, and each publish emits modulesChanged once.
    EXPECT_TRUE(runTask(_model->rebuild()));
    EXPECT_EQ(published.count(), 1);
    const ModuleVmPtr held = _model->findByMid("A1");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(_model->findByMid("Z"), nullptr);

    putState("A1", {{"douts", 1}});
    EXPECT_TRUE(runTask(_model->rebuild()));
    // A screen that held the module keeps its old object; the list has a new one.
    EXPECT_EQ((*held->douts)[0].state, 0);
    EXPECT_EQ((*_model->findByMid("A1")->douts)[0].state, 1);

    // A failing rebuild leaves the list as it was.
    const ModuleVmList before = _model->modules();
    gated().failNextQuery();
    // The failure propagates, the published list keeps its old objects and no signal is emitted.
    EXPECT_THROW(runTask(_model->rebuild()), DbError);
    EXPECT_EQ(_model->modules(), before);
    EXPECT_EQ(published.count(), 2);
}

TEST_F(AppModuleList, EachPublishSaysWhichModulesCameWentOrChanged) {
    // The type must be registered before QSignalSpy can store a ModuleListChange argument.
    qRegisterMetaType<ModuleListChange>();
    QSignalSpy notices(_model, &ModuleListModel::listChanged);
    const auto last = [&] { return notices.last().at(0).value<ModuleListChange>(); };
    putModule0("A1", {{"type", 2}, {"rc", 1}});
    putModule0("B2", {{"type", 2}, {"rc", 1}});
    ASSERT_TRUE(runTask(_model->rebuild()));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(last().added, (QStringList{"A1", "B2"}));

    putState("B2", {{"douts", 1}});
    ASSERT_TRUE(runTask(_model->rebuild()));
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(last().changed, QStringList{"B2"});
    EXPECT_TRUE(last().added.isEmpty());
    EXPECT_TRUE(last().removed.isEmpty());
    EXPECT_FALSE(last().reordered);

    // A rebuild that changes nothing publishes without a change notice.
    ASSERT_TRUE(runTask(_model->rebuild()));
    EXPECT_EQ(notices.count(), 2);

    // Hiding a module removes it from the next list, which the notice reports as removed, not
    // changed.
    showInDeviceList("A1", false);
    ASSERT_TRUE(runTask(_model->rebuild()));
    ASSERT_EQ(notices.count(), 3);
    EXPECT_EQ(last().removed, QStringList{"A1"});
    EXPECT_TRUE(last().changed.isEmpty());
}

TEST(ModuleListChangeTest, ComparesTwoListsByIdContentAndOrder) {
    const auto vm = [](const char* mid) {
        auto m = std::make_shared<ModuleVM>();
        m->mid = mid;
        return ModuleVmPtr(m);
    };
    const ModuleVmPtr a = vm("A"), b = vm("B"), c = vm("C");
    struct Case {
        const char* name;
        ModuleVmList before, after;
        QStringList added, removed, changed;
        bool reordered;
    };
    // "changed" is decided by object identity: vm("B") has the same content as b yet counts as
    // changed. "reordered" means the surviving modules keep their places in a different order. A
    // removal alone or an addition alone does not set it.
    const Case cases[] = {
        {"same objects", {a, b}, {a, b}, {}, {}, {}, false},
        {"another object", {a, b}, {a, vm("B")}, {}, {}, {"B"}, false},
        {"added and removed", {a, b}, {b, c}, {"C"}, {"A"}, {}, false},
        {"swapped", {a, b, c}, {c, b, a}, {}, {}, {}, true},
        {"removal alone keeps order", {a, b, c}, {a, c}, {}, {"B"}, {}, false},
        {"from empty", {}, {a}, {"A"}, {}, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const ModuleListChange got = ModuleListChange::between(k.before, k.after);
        EXPECT_EQ(got.added, k.added);
        EXPECT_EQ(got.removed, k.removed);
        EXPECT_EQ(got.changed, k.changed);
        EXPECT_EQ(got.reordered, k.reordered);
        EXPECT_EQ(got.isEmpty(),
                  k.added.isEmpty() && k.removed.isEmpty() && k.changed.isEmpty() && !k.reordered);
    }
}

TEST_F(AppModuleList, AnOlderRebuildNeverReplacesANewerList) {
    putModule0("A1", {{"type", 2}});
    QSignalSpy published(_model, &ModuleListModel::modulesChanged);

    gated().holdNextQuery();
    // The older rebuild is started, then parked at its first store read by the gate.
    QCoro::Task<bool> older = _model->rebuild();  // waits at its first store read
    ASSERT_TRUE(gated().holding());
    putModule0("B2", {{"type", 2}});
    EXPECT_TRUE(runTask(_model->rebuild()));
    const ModuleVmList newer = _model->modules();
    EXPECT_EQ(midsOf(newer), (QStringList{"A1", "B2"}));

    gated().release();
    // Released after a newer rebuild published, the older one returns false and publishes nothing,
    // so only one publish is counted.
    EXPECT_FALSE(runTask(std::move(older)));
    EXPECT_EQ(_model->modules(), newer);  // the very same list
    EXPECT_EQ(published.count(), 1);
}

TEST_F(AppModuleList, WritersFireTheRefreshSignalAfterPublishing) {
    putModule0("A1", {{"type", 2}});
    int refreshed = 0;
    size_t seen = 0;
    auto subscription = RefreshNotifier::listen([&](PageToRefresh) {
        ++refreshed;
        seen = _model->modules().size();
    });
    // rebuildAndRefresh publishes first, so a listener reading the model during the refresh sees
    // the new module.
    EXPECT_TRUE(runTask(_model->rebuildAndRefresh()));
    ASSERT_TRUE(waitUntil([&] { return refreshed == 1; }));
    EXPECT_EQ(seen, 1u);  // listeners read the published list

    // The first fill publishes silently; the next writer's signal is the only other one.
    putModule0("B2", {{"type", 2}});
    EXPECT_TRUE(runTask(_model->rebuild()));
    EXPECT_TRUE(runTask(_model->rebuildAndRefresh()));
    ASSERT_TRUE(waitUntil([&] { return refreshed >= 2; }));
    // Pending events are run before counting, so an extra refresh from the plain rebuild would
    // show up as a third.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(seen, 2u);
}

// The list keeps what it parsed and built: a rebuild builds again exactly the modules whose records
// or local link changed, shows their new content, and keeps the very same object for every other.
TEST_F(AppModuleList, ARebuildBuildsAgainOnlyTheModulesThatChanged) {
    putModule0("A1", {{"type", 2}, {"rc", 1}});
    putModule1("B2", {{"type", 20}});
    putData("B2", "douts", Json::parse(R"({"_c":1,"items":[{"i":0,"n":"Pump"}]})"));
    putModule1("C3", {{"type", 20}});
    // D4 is absent from the first list; it joins only once its configuration builds.
    putModule0("D4", {{"rc", 1}});  // no type: cannot be built
    ASSERT_TRUE(runTask(_model->rebuild()));
    ASSERT_EQ(midsOf(_model->modules()), (QStringList{"A1", "B2", "C3"}));
    const ModuleVmPtr a1 = _model->findByMid("A1"), b2 = _model->findByMid("B2"),
                      c3 = _model->findByMid("C3");

    struct Step {
        const char* name;
        std::function<void()> change;
        QStringList mids;     // the list after the rebuild
        QStringList rebuilt;  // the modules with a new object
    };
    const std::vector<Step> steps{
        {"nothing written", [] {}, {"A1", "B2", "C3"}, {}},
        {"a state",
         [&] {
             putState("A1", {{"douts", 1}});
         },
         {"A1", "B2", "C3"},
         {"A1"}},
        {"a collection",
         [&] { putData("B2", "douts", Json::parse(R"({"_c":2,"items":[{"i":0,"n":"Gate"}]})")); },
         {"A1", "B2", "C3"},
         {"B2"}},
        {"a local link",
         [&] { _links->clients = {client("C3", WSReconnectStatus::connected, true)}; },
         {"A1", "B2", "C3"},
         {"C3"}},
        {"a record that now builds",
         [&] {
             putModule0("D4", {{"type", 2}, {"rc", 1}});
         },
         {"A1", "D4", "B2", "C3"},
         {"D4"}},
        {"a hidden module", [&] { showInDeviceList("C3", false); }, {"A1", "D4", "B2"}, {}},
        {"deleted records",
         [&] {
             runTask(Registry::I().get<DataDao>().delete_by_mid("B2"));
             runTask(Registry::I().get<StateDao>().delete_by_id("B2"));
         },
         {"A1", "D4", "C3"},
         {}},
    };
    QStringList b2Names;
    for (const Step& step : steps) {
        // C3 is shown again before the last step, so it is back in that list and keeps the object
        // it had before it was hidden.
        if (std::string(step.name) == "deleted records") showInDeviceList("C3", true);
        const ModuleVmList before = _model->modules();
        step.change();
        ASSERT_TRUE(runTask(_model->rebuild())) << step.name;
        EXPECT_EQ(midsOf(_model->modules()), step.mids) << step.name;
        // Records B2's first output name after each step: Pump through the state step, Gate from
        // the collection step on. B2's records are deleted in the last step, so that step adds no
        // name and six names are collected for seven steps.
        if (const ModuleVmPtr b = _model->findByMid("B2"); b && b->douts && !b->douts->empty())
            b2Names << (*b->douts)[0].name.value_or(QString());
        for (const ModuleVmPtr& now : _model->modules()) {
            const ModuleVmPtr old = byMid(before, now->mid);
            // Modules new to the list (D4 when its record builds) have no old object to compare.
            if (!old) continue;
            // A module must get a new object exactly when its step lists it as rebuilt, and keep
            // the very same pointer otherwise.
            EXPECT_EQ(old != now, step.rebuilt.contains(now->mid))
                << step.name << " " << now->mid.toStdString();
        }
    }
    // What the rebuilt modules show is what was written.
    EXPECT_EQ((*_model->findByMid("A1")->douts)[0].state, 1);
    // a1 and c3 were captured before any step and still show their old state and link, so
    // rebuilding created new objects instead of editing these.
    EXPECT_EQ((*a1->douts)[0].state, 0);
    EXPECT_EQ(_model->findByMid("C3")->local_status, WSReconnectStatus::connected);
    EXPECT_EQ(c3->local_status, WSReconnectStatus::disconnected);
    ASSERT_EQ(b2->douts->size(), 1u);
    EXPECT_EQ((*b2->douts)[0].name.value_or(QString()), "Pump");
    EXPECT_EQ(b2Names, (QStringList{"Pump", "Pump", "Gate", "Gate", "Gate", "Gate"}));
}

// A rebuild after a write builds again only the written modules in their places in the last list;
// whatever it reuses, the list must be the one a build from nothing makes, with and without the
// protocol-0 modules, whatever was written.
TEST_F(AppModuleList, EveryRebuildListsWhatABuildFromNothingLists) {
    putModule0("A1", {{"type", 2}, {"rc", 1}});
    putModule1("B2", {{"type", 20}});
    putData("B2", "douts", Json::parse(R"({"_c":1,"items":[{"i":0,"n":"Pump"}]})"));
    // C3 has both protocols, yet it is listed at its protocol-0 place between A1 and D4.
    putModule0("C3", {{"type", 2}, {"rc", 1}});  // and a protocol-1 configuration: listed in A1's order
    putData("C3", "config", {{"type", 20}});
    putModule1("D4", {{"type", 20}});
    // E5 has only a presence report and no state, so it stays out of every list but can still be
    // written to.
    putData("E5", "bstat", {{"online", true}});  // a module without a state
    const auto expectSame = [](const ModuleVmList& list, bool withProtocol0, const std::string& label) {
        // A fresh cache has nothing parsed yet, so its build is the reference list built from
        // nothing, compared by value module by module.
        ModuleRecordCache fresh;
        const ModuleVmList expected = runTask(fresh.build(withProtocol0));
        ASSERT_EQ(midsOf(list), midsOf(expected)) << label;
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(*list[i], *expected[i]) << label << " " << list[i]->mid.toStdString();
    };
    // Each check runs the full build twice (the second finds nothing new), the protocol-1 build
    // once and a published model rebuild. All four must match a build from nothing.
    const auto check = [&](const std::string& step) {
        expectSame(runTask(HomeModuleListService::calcModuleVms()), true, step);
        // A build that finds nothing written since gives the same list again.
        expectSame(runTask(HomeModuleListService::calcModuleVms()), true, step + " (again)");
        expectSame(runTask(HomeModuleListService::calcModuleVmsV1()), false, step + " (protocol 1)");
        // Twice in a row with the same protocols, as the packet callback rebuilds.
        ASSERT_TRUE(runTask(_model->rebuild())) << step;
        expectSame(_model->modules(), true, step + " (published)");
    };
    check("first build");
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"a protocol-1 state",
         [&] {
             putState("B2", {{"douts", 1}});
         }},
        {"a state of a module of both protocols",
         [&] {
             putState("C3", {{"douts", 1}});
         }},
        {"a protocol-0 configuration",
         [&] {
             put("configs", "A1", {{"mid", "A1"}, {"type", 2}, {"rc", 2}});
         }},
        {"a protocol-1 configuration",
         [&] {
             putData("C3", "config", {{"type", 20}, {"nodeName", "Yard"}});
         }},
        {"a collection",
         [&] { putData("B2", "douts", Json::parse(R"({"_c":2,"items":[{"i":0,"n":"Gate"}]})")); }},
        {"a presence report of a module without a state",
         [&] {
             putData("E5", "bstat", {{"online", false}});
         }},
        {"a configuration that no longer builds",
         [&] {
             put("configs", "A1", {{"mid", "A1"}, {"rc", 2}});
         }},
        {"the configuration builds again",
         [&] {
             put("configs", "A1", {{"mid", "A1"}, {"type", 2}});
         }},
        {"a configuration that no longer parses",
         [&] {
             putData("D4", "config", {{"type", "relay"}});
         }},
        {"the configuration parses again",
         [&] {
             putData("D4", "config", {{"type", 20}});
         }},
        {"a state that no longer parses",
         [&] { put("states", "B2", Json::parse(R"({"mid":"B2","douts":[1]})")); }},
        {"the state parses again",
         [&] {
             putState("B2", {{"douts", 2}});
         }},
        {"a hidden module", [&] { showInDeviceList("D4", false); }},
        {"a local link", [&] { _links->clients = {client("B2", WSReconnectStatus::connected, true)}; }},
        {"a state after the link",
         [&] {
             putState("B2", {{"douts", 3}});
         }},
        {"a new module",
         [&] {
             putModule1("F6", {{"type", 20}});
         }},
        {"a deleted module", [&] { runTask(Registry::I().get<StateDao>().delete_by_id("A1")); }},
        {"a state of the deleted module's neighbour",
         [&] {
             putState("C3", {{"douts", 0}});
         }},
    };
    // The steps build on one another: each change is written over the state the previous steps
    // left, and the lists are checked again.
    for (const auto& [step, change] : steps) {
        change();
        check(step);
    }
}

}  // namespace
