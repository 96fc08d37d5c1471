/*
 * Checks that schedules, automatic controls and rules use the shared Collection envelope: fromMap
 * takes the envelope and a reader for one item, and toMap writes each item through that item's own
 * toMap.
 */
#include <gtest/gtest.h>

#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "models/Collection.h"
#include "utils/Json.h"

namespace {

// Schedules, rules and controllers travel in the same collection envelope as the other item kinds.
TEST(CollectionKinds, AutomationItemsRoundTrip) {
    const Json scheds = Json::parse(
        R"({"t":"scheds","_v":null,"_c":4,"mid":"M1","items":[{"i":1,"n":"Lawn","e":true,"t":1,"wd":3,"ss":[360]}]})");
    auto c = Collection<ScheduleM>::fromMap(scheds, [](const Json& j) { return ScheduleM::fromMap(j); });
    ASSERT_EQ(c.items.size(), 1u);
    EXPECT_EQ(c.items[0].name, QString("Lawn"));
    EXPECT_EQ(c.toMap()["items"][0], c.items[0].toMap());
    // cnt() gives the envelope's _c value, 4 here, not the single item in the list.
    EXPECT_EQ(c.cnt(), 4);

    const Json acs = Json::parse(R"({"t":"acs","_c":2,"mid":"M1","items":[{"i":3,"n":"Tank","e":1,"t":1}]})");
    auto a = Collection<AutomaticControlM>::fromMap(
        acs, [](const Json& j) { return AutomaticControlM::fromMap(j); });
    EXPECT_EQ(a.toMap()["items"][0]["n"], "Tank");
    EXPECT_TRUE(a.toString().contains("Tank"));

    const Json ifts =
        Json::parse(R"({"t":"ifts","_c":1,"mid":"M1","items":[{"i":2,"n":"R","e":1,"ifs":[],"thens":[]}]})");
    auto r = Collection<IFTTM>::fromMap(ifts, [](const Json& j) { return IFTTM::fromMap(j); });
    // A rule with empty ifs and thens lists still counts as one item.
    EXPECT_EQ(r.toMap()["items"].size(), 1u);
}

}  // namespace
