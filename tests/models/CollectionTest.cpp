/*
 * Tests the Collection wrapper, which holds a header under the keys t, _v, _c and mid plus a list
 * of records, together with the record types read through it. read hands each item to the record
 * type's own fromMap. An item that fails is set aside with its position instead of failing the
 * collection, while a header value of the wrong JSON kind fails the whole read. Writing a
 * collection back must reproduce the stored map, unreadable items included.
 */
#include <gtest/gtest.h>

#include "models/Collection.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "testkit/TestJson.h"

namespace {

template <class T>
Collection<T> read(const char* text) {
    // Each item is read by the record type's own fromMap, passed in as a function.
    return Collection<T>::fromMap(J(text), &T::fromMap);
}

TEST(Collection, StoredOutputsRoundTrip) {
    // A stored "douts" collection; icon 45 is not in the catalogue and is kept as read.
    const char* stored = R"({"t":"douts","_v":null,"_c":1,"mid":"DEMO-HM9-001","items":[
        {"i":0,"n":"Living Room Lamp","ss":1,"ic":30},{"i":2,"n":"Water Pump","ss":1,"ic":45,"inv":0,"hd":1,"ul":0},
        {"i":3,"ic":50}]})";
    const auto c = read<DoutM1>(stored);
    EXPECT_EQ(c.cnt(), 1);
    EXPECT_EQ(c.items.size(), 3u);
    EXPECT_EQ(c[1].icon, 45);
    // The written map equals the stored one, so an icon outside the catalogue and flags such as hd
    // and ul pass through unchanged.
    EXPECT_EQ(T(c.toMap()), N(stored));
    // toString shows only id, name and icon of each item, printing null for a missing name.
    EXPECT_EQ(c.toString(),
              "{mid:DEMO-HM9-001, t:douts, _c:1, items=({i:0, n:Living Room Lamp, icon:30}, "
              "{i:2, n:Water Pump, icon:45}, {i:3, n:null, icon:50})}");
}

TEST(Collection, HeaderDefaultsAndVersionKey) {
    const auto empty = read<DoutM1>(R"({"t":"douts","mid":"M"})");
    EXPECT_EQ(empty.cnt(), 0);
    // Missing header keys are written as null and a missing items list as an empty array.
    EXPECT_EQ(T(empty.toMap()), N(R"({"t":"douts","_v":null,"_c":null,"mid":"M","items":[]})"));
    // A stored _v of 9 is still written back as null, and items given as null become an empty
    // array.
    const auto versioned = read<DoutM1>(R"({"_v":9,"_c":4,"items":null})");
    EXPECT_EQ(versioned.cnt(), 4);
    EXPECT_EQ(T(versioned.toMap()), N(R"({"t":null,"_v":null,"_c":4,"mid":null,"items":[]})"));
    EXPECT_EQ(T(Collection<DinM1>().toMap()), N(R"({"t":null,"_v":null,"_c":null,"mid":null,"items":[]})"));
}

TEST(Collection, WrongKindsInTheRecordFailTheCollection) {
    const char* cases[] = {
        R"({"_c":"4"})", R"({"_c":4.0})", R"({"t":5})", R"({"mid":1})", R"({"items":{}})",
    };
    // Each header value must have its exact kind: _c an integer (a string or 4.0 fails), t and mid
    // strings, items an array.
    for (const char* map : cases) EXPECT_THROW(read<DoutM1>(map), JsonTypeError) << map;
}

// An item that cannot be read hides nothing else: it is kept as it came, in its place, counted with
// the id it holds, and written back unchanged.
TEST(Collection, UnreadableItemsAreKeptInTheirPlaces) {
    struct Case {
        const char* items;
        std::vector<int64_t> readIds;
        std::vector<size_t> unreadAt;
        std::vector<int64_t> heldIds;
    };
    // Each case lists the ids of items read, the positions of failed items, and the ids those
    // failed items still hold: {"i":"1"} fails with no usable id, {"i":5,"ss":1.0} fails but still
    // reports 5, a bare number has no id, and 7.0 or the long key id still count.
    const Case cases[] = {
        {R"([{"i":0,"n":"A"},{"i":1,"n":2},{"i":2}])", {0, 2}, {1}, {1}},
        {R"([1,{"i":3}])", {3}, {0}, {}},
        {R"([{"i":"1"},{"i":5,"ss":1.0},{"i":6}])", {6}, {0, 1}, {5}},
        {R"([{"i":4,"ic":"30"}])", {}, {0}, {4}},
        {R"([{"i":7.0,"n":[]},{"id":8,"n":false}])", {}, {0, 1}, {7, 8}},
    };
    for (const Case& c : cases) {
        const std::string stored =
            std::string(R"({"t":"douts","_v":null,"_c":3,"mid":"M","items":)") + c.items + "}";
        const auto parsed = read<DoutM1>(stored.c_str());
        std::vector<int64_t> readIds;
        for (const DoutM1& d : parsed.items) readIds.push_back(d.id.value_or(-1));
        EXPECT_EQ(readIds, c.readIds) << c.items;
        std::vector<size_t> at;
        for (const UnreadableItem& u : parsed.unreadable) at.push_back(u.at);
        EXPECT_EQ(at, c.unreadAt) << c.items;
        EXPECT_EQ(parsed.unreadableItems().count, static_cast<int>(c.unreadAt.size())) << c.items;
        EXPECT_EQ(parsed.unreadableItems().ids, c.heldIds) << c.items;
        // Written back, the record is the stored one, byte for byte.
        EXPECT_EQ(parsed.toMap().dump(), Json::parse(stored).dump()) << c.items;
    }
    // For inputs, a type outside the enum or a bound output given as a string makes that item
    // unreadable.
    EXPECT_EQ(read<DinM1>(R"({"items":[{"i":1,"t":7},{"i":2}]})").unreadableItems().ids,
              std::vector<int64_t>{1});
    EXPECT_EQ(read<DinM1>(R"({"items":[{"i":1,"o":"2"}]})").unreadableItems().count, 1);
}

TEST(DoutM1, WritesOnlyWhatIsSet) {
    // Only keys present in the source are written, except i, which is written as null when
    // missing.
    EXPECT_EQ(T(DoutM1::fromMap(J(R"({"hd":1,"i":2})")).toMap()), N(R"({"i":2,"hd":1})"));
    EXPECT_EQ(T(DoutM1::fromMap(J(R"({"n":"x"})")).toMap()), N(R"({"i":null,"n":"x"})"));
    // fromInt maps 3 to LST and returns empty for 4.
    EXPECT_EQ(RelayStartupState::fromInt(3), RelayStartupState::LST);
    EXPECT_FALSE(RelayStartupState::fromInt(4));
}

TEST(DinM1, KindDefaultsIconsAndEquality) {
    // A missing type defaults to DETACHED and is written back as 0.
    const DinM1 plain = DinM1::fromMap(J(R"({"i":0,"n":"Door"})"));
    EXPECT_EQ(plain.type, ISwitchType::DETACHED);
    EXPECT_EQ(T(plain.toMap()), N(R"({"i":0,"n":"Door","t":0})"));
    const char* full = R"({"i":3,"n":"Switch","ic":999,"t":2,"o":1,"inv":1,"it":5})";
    EXPECT_EQ(T(DinM1::fromMap(J(full)).toMap()), N(full));

    // a and b differ only in id, yet compare and hash equal, while a different type makes them
    // unequal.
    const DinM1 a = DinM1::fromMap(J(R"({"i":1,"n":"S","t":1,"o":2})"));
    const DinM1 b = DinM1::fromMap(J(R"({"i":7,"n":"S","t":1,"o":2})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    EXPECT_FALSE(a == DinM1::fromMap(J(R"({"i":1,"n":"S","t":3,"o":2})")));
    EXPECT_EQ(
        a.toString(),
        "{id: 1, name: S, icon: null, type: 1, boundOutputId: 2, inverted: null, inching_time_s: null}");
}

TEST(SceneM, ReadsAndWritesScenes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"i":1,"n":"","e":1})", R"({"i":1,"e":1,"o":[]})"},
        {R"({"n":"All On","o":[{"i":0,"t":1,"v":1},{"v":0,"i":1}]})",
         R"({"i":null,"n":"All On","e":null,"o":[{"i":0,"t":1,"v":1},{"i":1,"v":0}]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(T(SceneM::fromMap(J(c.in)).toMap()), N(c.out)) << c.in;
    // A string id, a numeric name, a boolean enabled, a string output value or outputs given as an
    // object each fail the whole scene.
    for (const char* bad :
         {R"({"i":"1"})", R"({"n":1})", R"({"e":true})", R"({"o":[{"v":"1"}]})", R"({"o":{}})"})
        EXPECT_THROW(SceneM::fromMap(J(bad)), JsonTypeError) << bad;

    const SceneM s = SceneM::fromMap(J(R"({"i":2,"n":"Off","e":1,"o":[{"i":0,"v":0}]})"));
    // Changing the copy's output value leaves the original at 0, so copyWith does not share the
    // outputs list with its source.
    SceneM copy = s.copyWith(QStringLiteral("Night"));
    copy.outputs[0].v = 1;
    EXPECT_EQ(s.name, "Off");
    EXPECT_EQ(s.outputs[0].v, 0);
    EXPECT_FALSE(s == copy);
    // A copy made without arguments is equal to the original and hashes the same.
    EXPECT_EQ(s, s.copyWith());
    EXPECT_EQ(s.hashCode(), s.copyWith().hashCode());
    EXPECT_EQ(s.toString(),
              "SceneM{id: 2, name: Off, enabled: 1, outputs: [O{id: 0, type: null, value: 0}]}");
}

TEST(GroupM, ReadsAndWritesGroups) {
    const char* full = R"({"i":1,"n":"Garden","items":[{"i":2,"t":3,"i2":1},{"i":4,"t":1}]})";
    const GroupM g = GroupM::fromMap(J(full));
    EXPECT_EQ(T(g.toMap()), N(full));
    EXPECT_EQ(g.toString(), "{id: 1, name: Garden, items: [{id: 2, type: 3, id2: 1}, {id: 4, type: 1}]}");
    EXPECT_EQ(T(GroupM::fromMap(J(R"({"n":"Empty"})")).toMap()), N(R"({"i":null,"n":"Empty","items":[]})"));
    // A group without a name, a name that is not a string, an item without type, a string type or
    // a fractional i2 each throw JsonTypeError.
    for (const char* bad : {R"({"i":1})", R"({"n":5})", R"({"n":"g","items":[{"i":1}]})",
                            R"({"n":"g","items":[{"t":"1"}]})", R"({"n":"g","items":[{"t":1,"i2":0.5}]})"})
        EXPECT_THROW(GroupM::fromMap(J(bad)), JsonTypeError) << bad;
    EXPECT_EQ(g.copyWith(QStringLiteral("Roof")).name, "Roof");
    EXPECT_EQ(g.copyWith().items.size(), 2u);
}

TEST(Collection, OtherItemKindsThroughTheBase) {
    // Scenes and sensors go through the same Collection code; a sensor type of 2 reads as
    // Temperature.
    const auto scenes =
        read<SceneM>(R"({"t":"scenes","_c":2,"mid":"M","items":[{"i":1,"n":"All On","e":1,"o":[]}]})");
    EXPECT_EQ(T(scenes.toMap().at("items")), N(R"([{"i":1,"n":"All On","e":1,"o":[]}])"));
    const auto sensors = read<SensorCM1>(R"({"t":"sensors","items":[{"i":1,"t":2}]})");
    EXPECT_EQ(sensors[0].type, SensorType_t::Temperature);
}

}  // namespace
