/*
 * Checks StorageService and get_server_url. Before box() opens, writes go to the "app_storage"
 * container and keysOf() is empty. After it opens, keys are listed in write order, and the JSON
 * readers parse stored values by shape.
 */
#include <gtest/gtest.h>

#include "platform/PrefContainer.h"
#include "shell/StorageService.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

using StorageServiceTest = FreshStateTest;

TEST_F(StorageServiceTest, StorageServiceUsesAppStorageUntilBoxOpens) {
    StorageService s;
    runTask(s.init());
    s.write("early", 1);
    EXPECT_EQ(*PrefContainer::opened("app_storage")->read("early"), 1);
    EXPECT_TRUE(s.keysOf().isEmpty());
    runTask(s.box());
    s.writeList("ws_devices_v1", Json::parse(R"([{"mid":"A"}])"));
    s.write("txt", R"({"a":1})");
    s.write("txtlist", R"([{"a":1},{"b":2}])");
    EXPECT_EQ(s.keysOf(), (QStringList{"ws_devices_v1", "txt", "txtlist"}));
    EXPECT_EQ(s.readJsonList("ws_devices_v1")->size(), 1u);
    EXPECT_EQ(s.readJsonList("txtlist")->at(1)["b"], 2);
    EXPECT_EQ((*s.readJson("txt"))["a"], 1);
    // readJson yields only objects and readJsonList only arrays, whether the value was stored as
    // JSON or as a string.
    EXPECT_FALSE(s.readJson("txtlist"));
    EXPECT_FALSE(s.readJsonList("txt"));
    // An absent key returns the given default.
    EXPECT_EQ(s.readOr("mdns_enabled", true), true);
}

TEST_F(StorageServiceTest, ServerUrlFallsBackToDefault) {
    auto* dev = runTask(PrefContainer::open(QStringLiteral("dev")));
    EXPECT_EQ(get_server_url(), kDefaultServerUrl);
    // A whitespace-only URL counts as unset.
    dev->write("state.server_url", "  ");
    EXPECT_EQ(get_server_url(), kDefaultServerUrl);
    dev->write("state.server_url", "https://example.test");
    EXPECT_EQ(get_server_url(), "https://example.test");
}

}  // namespace
