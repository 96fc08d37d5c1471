#include <gtest/gtest.h>

#include "models/SensorCM1.h"
#include "models/StoredForm.h"
#include "utils/Json.h"

namespace {

// A record parsed and written again loses how its numbers were written; keep() gives back the stored
// form of every value that did not change, and only of those.
TEST(StoredFormTest, KeepsTheStoredFormOfWhatDidNotChange) {
    struct Case {
        const char* name;
        Json stored;
        Json edited;
        Json sent;
    };
    const Case cases[] = {
        {"integer kept", Json{{"vol", 1000}}, Json{{"vol", 1000.0}}, Json{{"vol", 1000}}},
        {"all decimals kept", Json{{"min", 0.125}}, Json{{"min", 0.125}}, Json{{"min", 0.125}}},
        {"changed whole number of an integer", Json{{"vol", 1000}}, Json{{"vol", 750.0}}, Json{{"vol", 750}}},
        {"changed real", Json{{"vol", 1000}}, Json{{"vol", 7.5}}, Json{{"vol", 7.5}}},
        {"changed real of a real", Json{{"min", 0.125}}, Json{{"min", 2.0}}, Json{{"min", 2.0}}},
        {"new key as built", Json::object(), Json{{"hi", 100.0}}, Json{{"hi", 100.0}}},
        {"dropped key stays out", Json{{"o", 1}, {"n", "a"}}, Json{{"n", "b"}}, Json{{"n", "b"}}},
        {"edited order", Json{{"b", 2}, {"a", 1}}, Json{{"a", 1.0}, {"b", 2.0}}, Json{{"a", 1}, {"b", 2}}},
        {"nested list by position", Json{{"v", {{{"v", 3}}, {{"v", 4}}}}},
         Json{{"v", {{{"v", 3.0}}, {{"v", 5.0}}, {{"v", 6.0}}}}},
         Json{{"v", {{{"v", 3}}, {{"v", 5}}, {{"v", 6.0}}}}}},
        {"text replaced", Json{{"n", "a"}}, Json{{"n", "b"}}, Json{{"n", "b"}}},
        {"number for null", Json{{"v", nullptr}}, Json{{"v", 1.0}}, Json{{"v", 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored_form::keep(c.stored, c.edited).dump(), c.sent.dump());
    }
}

// The round trip of a sensor item through its record, as the editors make it, comes back as stored.
TEST(StoredFormTest, SensorRoundTripComesBackAsStored) {
    const Json stored = Json::parse(R"({"i":3,"n":"Tank","t":4,"cd":{"imx":10,"imn":0,"omx":100,"omn":0},
        "values":[{"n":"a","v":3,"t":4,"lo":0.125,"hi":100}],"lut":{"x":[1,2.5],"y":[10,20]},
        "tarno":{"t":2,"max":1.8375,"min":0.125,"vol":1000,"ts":12,"te":0.5}})");
    const Json sent = stored_form::keep(stored, SensorCM1::fromMap(stored).toMap());
    EXPECT_EQ(sent.dump(), stored.dump());
}

TEST(StoredFormTest, ItemById) {
    const Json collection{{"items", {{{"i", 1}, {"n", "a"}}, {{"n", "no id"}}, {{"i", 2}, {"n", "b"}}}}};
    EXPECT_EQ(stored_form::itemById(collection, 2), (Json{{"i", 2}, {"n", "b"}}));
    EXPECT_FALSE(stored_form::itemById(collection, 3));
    EXPECT_FALSE(stored_form::itemById(Json::array(), 1));
}

}  // namespace
