/*
 * Runs mergePrivateConfigMaps over a table of cases, each an incoming map, an optional stored map
 * and a transport, and compares the whole result with an expected map. The cases fix how the
 * private lists "sss" and "rfs" are chosen by version and road, and how the markers
 * "__kvrPrivateVersion" and "__kvrPrivateLocal" are written.
 */
#include <gtest/gtest.h>

#include "daos/PrivateConfigMerge.h"
#include "utils/Json.h"

namespace {

struct Case {
    const char* name;
    const char* incoming;
    const char* stored;  // nullptr: nothing stored
    // The road the incoming map came by; in every case with a list, local gives
    // "__kvrPrivateLocal" true and remote gives false.
    ConfigTransport transport;
    // Compared whole, so a marker the merge should drop must be absent here too, as in the last
    // case, where an incoming map without "_c" loses the stored version.
    const char* want;
};

// Worked example, "remote newer": incoming "_c" 9 beats stored version 7, so entries keep their
// incoming fields and gain the stored "c" of their match (rid 4 gets 77). Stored rid 5, which has
// no incoming entry, goes, and the version becomes 9.
const Case kCases[] = {
    {"no stored record, no private lists", R"({"mid":"A","_c":3})", nullptr, ConfigTransport::remote,
     R"({"mid":"A","_c":3})"},
    {"no stored record, lists marked", R"({"mid":"A","v_c":"4","rfs":[]})", nullptr, ConfigTransport::local,
     R"({"mid":"A","v_c":"4","rfs":[],"__kvrPrivateVersion":4,"__kvrPrivateLocal":true})"},
    {"remote older than stored keeps stored list and markers", R"({"mid":"A","_c":5,"sss":[{"rid":1}]})",
     R"({"mid":"A","sss":[{"rid":2}],"__kvrPrivateVersion":7,"__kvrPrivateLocal":false})",
     ConfigTransport::remote,
     R"({"mid":"A","_c":5,"sss":[{"rid":2}],"__kvrPrivateVersion":7,"__kvrPrivateLocal":false})"},
    {"local road always takes the incoming list", R"({"mid":"A","_c":5,"sss":[{"rid":1}]})",
     R"({"mid":"A","sss":[{"rid":2}],"__kvrPrivateVersion":7,"__kvrPrivateLocal":false})",
     ConfigTransport::local,
     R"({"mid":"A","_c":5,"sss":[{"rid":1}],"__kvrPrivateVersion":5,"__kvrPrivateLocal":true})"},
    {"remote without version over lists that came locally without version",
     R"({"mid":"A","rfs":[{"rid":9}],"sss":[]})",
     R"({"mid":"A","rfs":[{"rid":3}],"sss":[{"rid":4}],"__kvrPrivateLocal":true})", ConfigTransport::remote,
     R"({"mid":"A","rfs":[{"rid":3}],"sss":[{"rid":4}],"__kvrPrivateLocal":true})"},
    {"remote newer merges RF codes by identity and drops entries it lacks",
     R"({"mid":"A","_c":9,"rfs":[{"rid":4},{"rid":0,"code":11},{"c":12},"odd",{"rid":"6","c":1}]})",
     R"({"rfs":[{"rid":4,"c":77},{"rid":5,"c":78},{"rid":0,"c":11,"n":"x"},{"c":12,"x":1},{"rid":6,"c":2}],
        "__kvrPrivateVersion":7})",
     ConfigTransport::remote,
     R"({"mid":"A","_c":9,"rfs":[{"rid":4,"c":77},{"rid":0,"code":11,"c":11},{"c":12},"odd",{"rid":"6","c":1}],
        "__kvrPrivateVersion":9,"__kvrPrivateLocal":false})"},
    {"security sensors match by type and code when they have no rid",
     R"({"_c":"8","sss":[{"t":1,"code":5},{"t":2,"code":5}]})",
     R"({"sss":[{"t":2,"c":5,"n":"x"},{"t":1,"code":5,"c":40}],"__kvrPrivateVersion":7.9})",
     ConfigTransport::remote,
     R"({"_c":"8","sss":[{"t":1,"code":5},{"t":2,"code":5,"c":5}],"__kvrPrivateVersion":8,"__kvrPrivateLocal":false})"},
    {"missing lists come from the stored record with its markers", R"({"mid":"A","_c":2})",
     R"({"mid":"A","_c":1,"sss":[1],"rfs":[2],"__kvrPrivateVersion":1,"__kvrPrivateLocal":true})",
     ConfigTransport::remote,
     R"({"mid":"A","_c":2,"sss":[1],"rfs":[2],"__kvrPrivateVersion":1,"__kvrPrivateLocal":true})"},
    {"remote list taken when the stored record has none", R"({"sss":[{"rid":1}]})",
     R"({"__kvrPrivateVersion":7})", ConfigTransport::remote,
     R"({"sss":[{"rid":1}],"__kvrPrivateLocal":false})"},
};

TEST(PrivateConfigMergeTest, MergesPrivateListsByVersionAndRoad) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A null stored text stands for no stored record and becomes an empty optional.
        const std::optional<Json> stored =
            c.stored ? std::optional<Json>(Json::parse(c.stored)) : std::nullopt;
        const Json got = mergePrivateConfigMaps(Json::parse(c.incoming), stored, c.transport);
        // The dump shows the whole merged map when it differs.
        EXPECT_EQ(got, Json::parse(c.want)) << got.dump();
    }
}

}  // namespace
