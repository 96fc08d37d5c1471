/*
 * Builds module view models from configuration and state records and checks the result field by
 * field. Protocol 0 builds take a configuration, a state, a connection status and optional shared
 * rule lists. Protocol 1 builds also take per-kind collections (outputs, inputs, sensors, groups,
 * scenes, schedules, rules), and a non-empty outputs collection replaces the configured count. The
 * cfg, st and coll helpers parse JSON text into those records. with_state_v1 lays a later state
 * over a built model, and the automation view answers lookups over a built model.
 */
#include <gtest/gtest.h>

#include "ViewModelTestUtil.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/ModuleVMAutomationView.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "models/security/SSSensor.h"
#include "utils/CIcon.h"

namespace {

// Collects output ids in list order, so a whole list can be compared in one expectation.
std::vector<int64_t> ids(const std::vector<ModuleDOut>& douts) {
    std::vector<int64_t> out;
    for (const auto& d : douts) out.push_back(d.id);
    return out;
}

// Input states are bits of the state's dins value, bit n for input n + 1. 5 is binary 101, so
// inputs 1 and 3 read on and input 2 reads off. The configured count of 3 sets how many inputs
// exist. Only the first has settings; the rest get a numbered name and the generic input icon.
TEST(ModuleVMProtocol0, InputsWithoutSettingsAreNamedByTheirNumberWithTheInputIcon) {
    const ModuleVM vm = ModuleVM::from_config_state_v0(
        cfg(R"({"mid":"A1","type":2,"ic":3,"inputs":[{"n":"Door","ic":40,"t":2,"o":1,"inv":1,"it":5}]})"),
        st(R"({"mid":"A1","dins":5})"), WSReconnectStatus::connected);
    ASSERT_EQ(vm.dins.size(), 3u);
    EXPECT_EQ(vm.dins[0].name, "Door");
    EXPECT_EQ(vm.dins[0].icon, 40);
    EXPECT_EQ(vm.dins[0].type, ISwitchType::MOMENTARY);
    EXPECT_EQ(vm.dins[0].boundOutputId, 1);
    EXPECT_EQ(vm.dins[0].inching_time_s, 5);
    EXPECT_EQ(vm.dins[1].name, "Input 2");
    EXPECT_EQ(vm.dins[2].name, "Input 3");
    for (int i : {1, 2}) {
        EXPECT_EQ(vm.dins[i].icon, CIcon::input().code);
        EXPECT_FALSE(vm.dins[i].type);
        EXPECT_FALSE(vm.dins[i].boundOutputId);
    }
    EXPECT_EQ((std::vector<int>{vm.dins[0].state, vm.dins[1].state, vm.dins[2].state}),
              (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(vm.api_version, 0);
    EXPECT_EQ(vm.local_status, WSReconnectStatus::connected);
}

TEST(ModuleVMProtocol0, OutputsFollowTheCountAndTheRelayList) {
    // No outputs counted: the list is absent, not empty.
    const ModuleVM none =
        ModuleVM::from_config_state_v0(cfg(R"({"mid":"A1","type":2,"rc":0})"),
                                       st(R"({"mid":"A1","douts":3})"), WSReconnectStatus::disconnected);
    // rc 0 leaves douts unset, and both the visible list and the id lookup treat that as no
    // outputs.
    EXPECT_FALSE(none.douts);
    EXPECT_TRUE(none.visible_douts().empty());
    EXPECT_EQ(none.getSwichById(0), nullptr);

    // A relay list shorter than the count: the missing output has no settings.
    const ModuleVM vm = ModuleVM::from_config_state_v0(
        cfg(R"({"mid":"A1","type":2,"rc":3,"relays":[{"n":"Pump","ic":31,"inv":1},{"n":""}]})"),
        st(R"({"mid":"A1","douts":6,"offline":true})"), WSReconnectStatus::disconnected);
    ASSERT_TRUE(vm.douts);
    // The count rc sets the number of outputs, not the relay list length. States come from douts 6
    // (binary 110), so output 0 is off and outputs 1 and 2 are on.
    ASSERT_EQ(vm.douts->size(), 3u);
    EXPECT_EQ((*vm.douts)[0].name, "Pump");
    EXPECT_EQ((*vm.douts)[0].icon, 31);
    EXPECT_EQ((*vm.douts)[0].inverted, 1);
    EXPECT_EQ((*vm.douts)[0].state, 0);
    EXPECT_EQ((*vm.douts)[1].state, 1);
    EXPECT_EQ((*vm.douts)[1].to_string_for_ui(), "2");  // empty name: its number counted from 1
    EXPECT_FALSE((*vm.douts)[2].name);
    EXPECT_EQ((*vm.douts)[2].to_string_for_ui(), "3");
    // Lookup by id returns a pointer into the douts list itself. It stays valid only while that
    // list is unchanged.
    EXPECT_EQ(vm.getSwichById(2), &(*vm.douts)[2]);
    EXPECT_EQ(vm.offline, true);
    EXPECT_FALSE(vm.sensors_v1);
    EXPECT_FALSE(vm.scenes);
}

// The level reading sensor0 becomes a single protocol 0 sensor with id 1, taking its bounds and
// shape from the tarno_ configuration fields. In the state, eip fills the module ip and ip fills
// wifi_ip, and sss 2 maps to away.
TEST(ModuleVMProtocol0, LevelSensorAndCopiedFields) {
    auto ifts = coll<IFTTM>(R"({"t":"ifts","mid":"A1","items":[{"i":1,"ifs":[]}]})");
    const ModuleVM vm = ModuleVM::from_config_state_v0(
        cfg(R"({"mid":"A1","type":5,"nodeName":"Tank","pn":"T-1","tarno_min":10,"tarno_max":200,"tarno_type":2,
               "v":"4.41+124","hv":3,"cf":4,"dp":2,"tz_off":12600,"sc":1,"mac":"AA"})"),
        st(R"({"mid":"A1","sensor0":57.5,"sensor0_flag":5,"rssi":-60,"tmpr":21.5,"hmdt":40,"time":1700000000,
               "s":2048,"ip":"10.0.0.5","eip":"10.0.0.6","uptime":99,"sss":2,"ssr":0,"sim_status":9})"),
        WSReconnectStatus::disconnected, nullptr, ifts);
    ASSERT_TRUE(vm.sensors_v0);
    const ModuleSensorV0& level = vm.sensors_v0->front();
    EXPECT_EQ(level.id, 1);
    EXPECT_EQ(level.value, 57.5);
    EXPECT_EQ(level.min, 10.0);
    EXPECT_EQ(level.max, 200.0);
    EXPECT_EQ(level.type, TarnoType::CYL_VER);
    EXPECT_EQ(level.flag, TarnoDataFlag_t::fromInt(5));
    EXPECT_EQ(vm.name, "Tank");
    EXPECT_EQ(vm.part_number, "T-1");
    EXPECT_EQ(vm.ip, "10.0.0.6");
    EXPECT_EQ(vm.wifi_ip, "10.0.0.5");
    EXPECT_EQ(vm.sim_status->csq(), 9);
    EXPECT_EQ(vm.security_state, SSState::away);
    EXPECT_EQ(vm.ifts.get(), &ifts->items);  // shared with the collection, not copied
    EXPECT_FALSE(vm.scheds);
    // The state's time is read as seconds since the epoch.
    EXPECT_EQ(vm.moduleTime(), QDateTime::fromSecsSinceEpoch(1700000000));
}

// Both mid and type are required; missing either throws invalid_argument instead of building a
// model.
TEST(ModuleVMProtocol0, ConfigurationWithoutIdOrTypeCannotBeBuilt) {
    EXPECT_THROW(ModuleVM::from_config_state_v0(cfg(R"({"type":2})"), st(R"({"mid":"A1"})"),
                                                WSReconnectStatus::disconnected),
                 std::invalid_argument);
    EXPECT_THROW(ModuleVM::from_config_state_v0(cfg(R"({"mid":"A1"})"), st(R"({"mid":"A1"})"),
                                                WSReconnectStatus::disconnected),
                 std::invalid_argument);
}

// An empty outputs collection falls back to the count rc 4, giving ids 0 to 3. Their states come
// from douts 9 (binary 1001), so outputs 0 and 3 are on. Inputs likewise follow ic 2 and dins 2
// (binary 10), so only input 1 is on.
TEST(ModuleVMProtocol1, OutputsAndInputsComeFromCollectionsElseFromCounts) {
    ModuleVM::Collections c;
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[]})");
    const ModuleVM counted = ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20,"rc":4,"ic":2})"),
                                                            st(R"({"mid":"B2","douts":9,"dins":2})"),
                                                            WSReconnectStatus::disconnected, nullptr, c);
    ASSERT_TRUE(counted.douts);
    EXPECT_EQ(ids(*counted.douts), (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ((*counted.douts)[0].state, 1);
    EXPECT_EQ((*counted.douts)[3].state, 1);
    EXPECT_FALSE((*counted.douts)[0].name);
    EXPECT_FALSE((*counted.douts)[0].hd);
    ASSERT_EQ(counted.dins.size(), 2u);
    EXPECT_EQ(counted.dins[1].state, 1);
    EXPECT_EQ(counted.dins[0].icon, CIcon::input().code);
    EXPECT_FALSE(counted.dins[0].name);

    // Once the collection has items it replaces the count: entries without an id are dropped and
    // the rest keep list order. Each state reads the bit at its own id, so douts 32 turns on id 5
    // and dins 128 turns on input 7.
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[
        {"i":5,"n":"Gate","ss":2,"hd":1,"ul":0,"ic":12},{"n":"no id"},{"i":2,"n":"Light","ul":1}]})");
    c.dins = coll<DinM1>(R"({"t":"dins","mid":"B2","items":[{"i":7,"n":"Bell","t":1},{"i":1,"ic":44}]})");
    const ModuleVM listed = ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20,"rc":4,"ic":2})"),
                                                           st(R"({"mid":"B2","douts":32,"dins":128})"),
                                                           WSReconnectStatus::disconnected, nullptr, c);
    EXPECT_EQ(ids(*listed.douts), (std::vector<int64_t>{5, 2}));
    EXPECT_EQ((*listed.douts)[0].name, "Gate");
    EXPECT_EQ((*listed.douts)[0].state, 1);
    EXPECT_EQ((*listed.douts)[0].ss, 2);
    EXPECT_EQ((*listed.douts)[0].hd, 1);
    EXPECT_EQ((*listed.douts)[1].ul, 1);
    // Output 5 is left out of the visible list; it is the one marked hd 1.
    EXPECT_EQ(ids(listed.visible_douts()), (std::vector<int64_t>{2}));
    ASSERT_EQ(listed.dins.size(), 2u);
    EXPECT_EQ(listed.dins[0].id, 7);
    EXPECT_EQ(listed.dins[0].state, 1);
    EXPECT_EQ(listed.dins[0].icon, CIcon::input().code);  // no icon of its own
    EXPECT_EQ(listed.dins[0].type, ISwitchType::EDGE);
    EXPECT_EQ(listed.dins[1].icon, 44);
    EXPECT_EQ(listed.api_version, 1);
}

// The state mask is a signed 64-bit value, and ids past bit 63 read the sign bit. With only bit 63
// set, ids 63 and 70 read on and id -1 reads off. With every bit but the sign set, id 70 reads
// off.
TEST(ModuleVMProtocol1, OutputBitsBeyondTheMaskRepeatItsSign) {
    ModuleVM::Collections c;
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[{"i":63},{"i":70},{"i":-1}]})");
    const auto negative = ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20})"),
                                                         st(R"({"mid":"B2","douts":-9223372036854775808})"),
                                                         WSReconnectStatus::disconnected, nullptr, c);
    EXPECT_EQ((*negative.douts)[0].state, 1);
    EXPECT_EQ((*negative.douts)[1].state, 1);
    EXPECT_EQ((*negative.douts)[2].state, 0);
    const auto positive = ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20})"),
                                                         st(R"({"mid":"B2","douts":9223372036854775807})"),
                                                         WSReconnectStatus::disconnected, nullptr, c);
    EXPECT_EQ((*positive.douts)[1].state, 0);
}

// Each sensor takes the shorter of its configured value list and its reported value list. Climate
// has three configured and two reported, so it gets two values. A sensor with no state entry keeps
// its configuration with no values and a false state.
TEST(ModuleVMProtocol1, SensorsTakeAsManyValuesAsTheStateCarries) {
    ModuleVM::Collections c;
    c.sensors = coll<SensorCM1>(R"({"t":"sensors","mid":"B2","items":[
        {"i":1,"n":"Climate","p":3,"values":[{"n":"T","t":2},{"n":"H","t":3},{"n":"X","t":8}]},
        {"i":2,"n":"Tank","values":[{"t":5}]},
        {"n":"no id","values":[{"t":2}]},
        {"i":3,"n":"Short","values":[{"t":2}]}]})");
    const auto vm =
        ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20})"), st(R"({"mid":"B2","sensors":[
        {"i":1,"values":[21.5,40],"s":1},{"i":3,"values":[1,2,3]}]})"),
                                       WSReconnectStatus::disconnected, nullptr, c);
    ASSERT_TRUE(vm.sensors_v1);
    ASSERT_EQ(vm.sensors_v1->size(), 3u);  // the sensor without an id is left out
    const SensorVM1& climate = (*vm.sensors_v1)[0];
    EXPECT_EQ(climate.p, 3);
    ASSERT_EQ(climate.values.size(), 2u);
    EXPECT_EQ(climate.values[0].value, 21.5);
    EXPECT_EQ(climate.values[1].name, "H");
    EXPECT_TRUE(climate.state);
    EXPECT_TRUE((*vm.sensors_v1)[1].values.empty());  // no state entry
    EXPECT_FALSE((*vm.sensors_v1)[1].state);
    EXPECT_EQ((*vm.sensors_v1)[2].values.size(), 1u);  // positions the configuration lacks are skipped

    // The flat list has one entry per value, in sensor order and then value order, each named
    // after its sensor. Tank has no values, so it contributes nothing.
    const auto flat = vm.sensors_value_vms();
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[1].sensorId, 1);
    EXPECT_EQ(flat[1].valueIndex, 1);
    EXPECT_EQ(flat[1].value, 40);
    EXPECT_EQ(flat[1].name, "Climate");
    EXPECT_EQ(flat[2].sensorId, 3);
    // getSensorById takes a sensor id and a value index, and gives nothing for an index past that
    // sensor's values.
    EXPECT_EQ(vm.getSensorById(3, 0)->value, 1);
    EXPECT_FALSE(vm.getSensorById(3, 1));
}

// A new state taken over a built view model gives what a build from every record gives: each pair
// moves from the first state to the second, so that every state-derived field is set, changed and
// cleared (also when the new state lacks it).
TEST(ModuleVMProtocol1, NewStateOverABuiltModelEqualsAFullBuild) {
    // One configuration and one set of collections serve all three moves, so only the state
    // differs between the builds compared.
    ModuleVM::Collections c;
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[{"i":0,"n":"Pump"},{"i":5},{"i":70}]})");
    c.dins = coll<DinM1>(R"({"t":"dins","mid":"B2","items":[{"i":1,"n":"Rain"},{"i":3}]})");
    c.sensors = coll<SensorCM1>(
        R"({"t":"sensors","mid":"B2","items":[{"i":1,"n":"Air","values":[{"n":"T","t":2},{"n":"H","t":3}]}]})");
    c.groups = coll<GroupM>(R"({"t":"groups","mid":"B2","items":[{"i":1,"n":"G","items":[{"t":1,"i":5}]}]})");
    const ConfigM config = cfg(R"({"mid":"B2","type":20,"rc":3,"ic":2,"tarno_min":2,"tarno_max":90})");
    // douts 33 sets bits 0 and 5, turning on Pump and output 5. -1 sets every bit, so output 70
    // also reads on through the sign bit.
    const std::pair<const char*, const char*> moves[] = {
        {R"({"mid":"B2"})",
         R"({"mid":"B2","douts":33,"dins":8,"rssi":-60,"s":5,"sim_status":3,"timedOut":true,"tmpr":21.5,
             "hmdt":40,"ip":"192.168.1.20","eip":"10.0.0.2","sensor0":12.5,"sensor0_flag":5,
             "uat":"2024-05-01T10:00:00.000Z","uptime":99,"sss":1,"ssr":2,"time":1714557600,
             "sensors":[{"i":1,"values":[20.5,41],"s":1}]})"},
        {R"({"mid":"B2","douts":33,"dins":8,"rssi":-60,"s":5,"sim_status":3,"tmpr":21.5,"sensor0":12.5,
             "ip":"192.168.1.20","sensors":[{"i":1,"values":[20.5,41],"s":1}]})",
         R"({"mid":"B2","douts":-1,"dins":2})"},
        {R"({"mid":"B2","douts":1})", R"({"mid":"B2","douts":1,"sensors":[{"i":1,"values":[19]}]})"},
    };
    for (const auto& [from, to] : moves) {
        SCOPED_TRACE(to);
        const ModuleVM built =
            ModuleVM::from_config_state_v1(config, st(from), WSReconnectStatus::connected, nullptr, c);
        // with_state_v1 gets the same configuration and collections as the full build; only the
        // state is laid over the built model.
        const ModuleVM taken = ModuleVM::with_state_v1(built, config, st(to), c);
        const ModuleVM full =
            ModuleVM::from_config_state_v1(config, st(to), WSReconnectStatus::connected, nullptr, c);
        EXPECT_EQ(taken, full);
        // Flag bits are compared directly besides model equality. The flags object must be a new
        // one, not the built model's.
        EXPECT_EQ(taken.status_flags->bits, full.status_flags->bits);
        EXPECT_NE(taken.status_flags, built.status_flags);  // flags switched on the old model stay there
        ASSERT_TRUE(taken.douts);
        // Each output's state and group pointer are compared one by one against the full build.
        for (size_t i = 0; i < taken.douts->size(); ++i) {
            EXPECT_EQ((*taken.douts)[i].state, (*full.douts)[i].state);
            EXPECT_EQ((*taken.douts)[i].group, (*full.douts)[i].group);
        }
        EXPECT_EQ(taken.rssi, full.rssi);
        EXPECT_EQ(taken.security_state, full.security_state);
        EXPECT_EQ(taken.sensors_v0, full.sensors_v0);
    }
}

// Kind 1 group items name outputs by id, and kind 3 names a sensor value by sensor id i and value
// index i2. Only kind 1 items tie an output to a group.
TEST(ModuleVMProtocol1, GroupsCountOnlyTheirOwnKindOfMember) {
    ModuleVM::Collections c;
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[{"i":0},{"i":1},{"i":2},{"i":3,"hd":1}]})");
    c.sensors = coll<SensorCM1>(R"({"t":"sensors","mid":"B2","items":[{"i":1,"values":[{"t":2},{"t":3}]}]})");
    c.groups = coll<GroupM>(R"({"t":"groups","mid":"B2","items":[
        {"i":1,"n":"Inputs","items":[{"i":0,"t":2},{"i":1,"t":3,"i2":0}]},
        {"i":2,"n":"Lights","items":[{"i":1,"t":1},{"i":2,"t":1}]},
        {"i":3,"n":"Again","items":[{"i":2,"t":1}]}]})");
    const auto vm = ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20})"),
                                                   st(R"({"mid":"B2","sensors":[{"i":1,"values":[1,2]}]})"),
                                                   WSReconnectStatus::disconnected, nullptr, c);
    const auto& douts = *vm.douts;
    // Output 0 is listed only as an input of the first group: it has no group and stays ungrouped.
    EXPECT_EQ(douts[0].group, nullptr);
    ASSERT_NE(douts[1].group, nullptr);
    EXPECT_EQ(douts[1].group->name, "Lights");
    EXPECT_EQ(douts[2].group.get(), &(*vm.groups)[1]);                // the first group that lists it
    EXPECT_EQ(ids(vm.douts_ungrouped()), (std::vector<int64_t>{0}));  // hidden output 3 is not shown
    // Value 0 of sensor 1 is claimed by the kind 3 item in the first group, so only value index 1
    // stays ungrouped.
    const auto loose = vm.sensors_ungrouped();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].valueIndex, 1);
}

// ssc.is names the siren output by id. 2 matches the output named Siren, while 255 matches no
// listed output, so no siren is returned.
TEST(ModuleVMProtocol1, SirenOutputNeedsAnAlarmPin) {
    ModuleVM::Collections c;
    c.douts = coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[{"i":0},{"i":2,"n":"Siren"}]})");
    const auto with =
        ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20,"ssc":{"is":2}})"), st(R"({"mid":"B2"})"),
                                       WSReconnectStatus::disconnected, nullptr, c);
    ASSERT_NE(with.securitySirenOutput(), nullptr);
    EXPECT_EQ(with.securitySirenOutput()->name, "Siren");
    const auto without =
        ModuleVM::from_config_state_v1(cfg(R"({"mid":"B2","type":20,"ssc":{"is":255}})"),
                                       st(R"({"mid":"B2"})"), WSReconnectStatus::disconnected, nullptr, c);
    EXPECT_EQ(without.securitySirenOutput(), nullptr);
    // With no time in the state, the module clock is absent.
    EXPECT_FALSE(without.moduleTime());
}

// Equality and hashCode cover what the screens show and leave out rssi, while a change in output
// state makes models unequal. Rule lists compare as instances, and security sensor entries come
// from the parsed configuration.
TEST(ModuleVMEquality, ComparesWhatTheScreensShow) {
    ModuleVM::Collections c;
    c.ifts = coll<IFTTM>(R"({"t":"ifts","mid":"B2","items":[]})");
    c.scenes = coll<SceneM>(R"({"t":"scenes","mid":"B2","items":[{"i":1,"n":"Night","o":[]}]})");
    const char* config = R"({"mid":"B2","type":20,"rc":2,"sss":[{"t":1,"c":5}]})";
    const auto build = [&](const char* state, const ModuleVM::Collections& cs) {
        return ModuleVM::from_config_state_v1(cfg(config), st(state), WSReconnectStatus::disconnected,
                                              nullptr, cs);
    };
    // The configuration is parsed once and shared by a, b and switched, so their security entries
    // are the same instances.
    const ConfigM shared = cfg(config);
    const auto a = ModuleVM::from_config_state_v1(shared, st(R"({"mid":"B2","douts":1,"rssi":-50})"),
                                                  WSReconnectStatus::disconnected, nullptr, c);
    const auto b = ModuleVM::from_config_state_v1(shared, st(R"({"mid":"B2","douts":1,"rssi":-70})"),
                                                  WSReconnectStatus::disconnected, nullptr, c);
    EXPECT_EQ(a, b);  // the signal strength takes no part
    EXPECT_EQ(a.hashCode(), b.hashCode());
    const auto switched = ModuleVM::from_config_state_v1(shared, st(R"({"mid":"B2","douts":2})"),
                                                         WSReconnectStatus::disconnected, nullptr, c);
    EXPECT_NE(a, switched);
    // The same rules read again are another list; security entries compare as the same instances.
    ModuleVM::Collections reread = c;
    reread.ifts = coll<IFTTM>(R"({"t":"ifts","mid":"B2","items":[]})");
    EXPECT_NE(a, ModuleVM::from_config_state_v1(shared, st(R"({"mid":"B2","douts":1})"),
                                                WSReconnectStatus::disconnected, nullptr, reread));
    EXPECT_NE(a, build(R"({"mid":"B2","douts":1})", c));  // a new parse has other security entries
}

// The view looks items up by id over everything in the model, hidden outputs included, and gives
// nothing for unknown ids. RF codes resolve by rid or by code, giving the n name or the dev name.
// Security sensors resolve by code, mode 2 labels as away, and runtime value 5 has no label.
TEST(ModuleVMAutomationView, AnswersTheDisplayTextLookups) {
    ModuleVM::Collections c;
    c.douts =
        coll<DoutM1>(R"({"t":"douts","mid":"B2","items":[{"i":0,"n":"Pump"},{"i":1,"hd":1,"n":"Hidden"}]})");
    c.dins = coll<DinM1>(R"({"t":"dins","mid":"B2","items":[{"i":4,"n":"Door"}]})");
    c.scenes = coll<SceneM>(R"({"t":"scenes","mid":"B2","items":[{"i":3,"n":"Evening","o":[]}]})");
    c.scheds = coll<ScheduleM>(R"({"t":"scheds","mid":"B2","items":[{"i":6,"n":"Lawn"}]})");
    c.sensors =
        coll<SensorCM1>(R"({"t":"sensors","mid":"B2","items":[{"i":1,"n":"Climate","values":[{"t":3}]}]})");
    const auto vm = ModuleVM::from_config_state_v1(
        cfg(R"({"mid":"B2","type":20,"rfs":[{"c":111,"rid":9,"n":"Remote"},{"c":222,"dev":"Fob"}],
                "sss":[{"t":1,"c":333,"n":"Window"}]})"),
        st(R"({"mid":"B2","sensors":[{"i":1,"values":[40]}]})"), WSReconnectStatus::disconnected, nullptr, c);
    const ModuleVMAutomationView view(vm);
    EXPECT_EQ(view.output(1)->name, "Hidden");  // hidden outputs included
    EXPECT_FALSE(view.output(7));
    EXPECT_EQ(view.input(4)->name, "Door");
    EXPECT_EQ(view.scene(3)->name, "Evening");
    ASSERT_NE(view.schedule(6), nullptr);
    EXPECT_EQ(view.schedule(6)->name, "Lawn");
    EXPECT_EQ(view.sensorValue(1, 0)->sensorName, "Climate");
    EXPECT_EQ(view.sensorValue(1, 0)->kindName, "Humidity");
    // Climate configures a single value, so index 1 has no entry.
    EXPECT_FALSE(view.sensorValue(1, 1));
    EXPECT_EQ(view.rfCodeNameById(9), "Remote");
    EXPECT_EQ(view.rfCodeNameByCode(222), "Fob");
    EXPECT_FALSE(view.rfCodeNameByCode(999));
    EXPECT_EQ(view.securitySensorByCode(333)->name, "Window");
    EXPECT_EQ(view.securityModeLabel(2), SSState::away.localizedLabel());
    EXPECT_FALSE(view.securityRuntimeLabel(5));
}

}  // namespace
