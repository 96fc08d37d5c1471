/*
 * Checks the per-device support observations read from the hub: each device-list entry becomes a
 * JSON record holding its local connection, its backend connection and its sanitized
 * configuration, and clearing the module cache empties three stores. The fixture fakes the clock
 * at `_now` in `SetUp` and restores the system clock in `TearDown`, so every age and expiry time
 * in the output is an exact offset from `_now`. Tests fill the device list, fake link clients and
 * route leases through inherited helpers and `_hub->routes()`, then call `observations()`.
 */
#include <QTimeZone>

#include "home/ModuleListFixture.h"
#include "models/ConfigM.h"
#include "platform/Clock.h"
#include "support/SupportObservations.h"

namespace {

class SupportObservationsTest : public ModuleListFixture {
protected:
    void SetUp() override {
        ModuleListFixture::SetUp();
        // The fake clock is set after the base setup and before any test body runs, so every age
        // the builder computes is measured from `_now`.
        Clock::setFake(_now);
    }
    void TearDown() override {
        // The real clock goes back before the base teardown, so tests that follow do not see the
        // frozen instant.
        Clock::useSystem();
        ModuleListFixture::TearDown();
    }

    // Each call builds a new array from the hub's current state, so a test can change that state
    // and call this again.
    Json observations() { return SupportObservations::supportDeviceObservations(*_hub); }
    // Timestamps in the observations are compared as UTC ISO text with milliseconds, so expected
    // values go through the same conversion.
    static std::string iso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

    // A fixed UTC instant. For example, a lease seen at `_now` minus 60 s must show exactly that
    // time as its `observedAt`.
    const QDateTime _now{QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()};
};

// A1 has no link client, so its local connection is disconnected, its identity fields are null and
// its candidate comes from the entry's last known address, with source `lastKnown`.
TEST_F(SupportObservationsTest, EntryWithoutASocket) {
    showInDeviceList("A1", true);
    showInDeviceList("H7", false);
    const Json list = observations();
    ASSERT_EQ(list.size(), 2u);
    const Json& a = list[0];
    EXPECT_EQ(a["mid"], "A1");
    const Json& local = a["localConnection"];
    // This order is not alphabetical, so the comparison below passes only if `Json` keeps
    // insertion order and the builder inserts the keys in exactly this sequence.
    const std::vector<std::string> keys = {"connected",
                                           "status",
                                           "ip",
                                           "identityVerified",
                                           "identityVerificationAgeMs",
                                           "identityVerificationDurationMs",
                                           "identityVerificationSource",
                                           "eligible",
                                           "networkTopologyKnown",
                                           "candidate",
                                           "leases",
                                           "suppression"};
    std::vector<std::string> actual;
    for (auto it = local.begin(); it != local.end(); ++it) actual.push_back(it.key());
    EXPECT_EQ(actual, keys);
    EXPECT_EQ(local["connected"], false);
    EXPECT_EQ(local["status"], "disconnected");
    EXPECT_EQ(local["ip"], "10.0.0.9");
    EXPECT_EQ(local["identityVerified"], false);
    EXPECT_TRUE(local["identityVerificationAgeMs"].is_null());
    EXPECT_TRUE(local["identityVerificationDurationMs"].is_null());
    EXPECT_TRUE(local["identityVerificationSource"].is_null());
    EXPECT_EQ(local["eligible"], true);
    EXPECT_EQ(local["candidate"], Json::parse(R"({"ip":"10.0.0.9","source":"lastKnown"})"));
    EXPECT_EQ(local["leases"], Json::array());
    EXPECT_TRUE(local["suppression"].is_null());
    EXPECT_EQ(a["backendConnection"], Json::parse(R"({"connected":false,"status":"disconnected"})"));
    // H7 was shown second, with the flag false, and it is the second record.
    EXPECT_EQ(list[1]["localConnection"]["eligible"], false);  // hidden
}

TEST_F(SupportObservationsTest, SocketsProofsAndLeases) {
    showInDeviceList("A1", true);
    showInDeviceList("B2", true);
    // A1's client is registered under a prefixed name, yet its facts still appear in A1's record
    // below.
    LocalClientFacts proved = client("tavik-A1", WSReconnectStatus::connected, true);
    proved.address = "10.0.0.21";
    proved.identityVerificationDurationMs = 340;
    proved.identityVerificationSource = "config.get";
    proved.identityProbeSentAt = _now.addSecs(-9);  // answered: no probe waits any more
    LocalClientFacts waiting = client("B2", WSReconnectStatus::connected, false);
    // B2 sent a probe 1500 ms before `_now` and its identity is not yet proved, so it reports an
    // identity verification age of 1500.
    waiting.identityProbeSentAt = _now.addMSecs(-1500);
    _links->clients = {proved, waiting};
    _links->backend = WSReconnectStatus::connected;
    auto& routes = _hub->routes();
    routes._recordLocalIpLease("10.0.0.21", "A1", LocalIpLeaseSource::identity, _now.addSecs(-60));
    routes._recordLocalIpLease("10.0.0.30", "A1", LocalIpLeaseSource::mdns, _now.addSecs(-5));
    routes._recordLocalIpLease("10.0.0.40", "B2", LocalIpLeaseSource::mdns, _now.addSecs(-1));
    routes._setLocalRouteSuppression("B2", LocalRouteCandidate{"10.0.0.40", LocalRouteSource::mdns, _now},
                                     LocalIpLease{"10.0.0.40", "C3", LocalIpLeaseSource::identity, _now});

    const Json list = observations();
    const Json& a = list[0]["localConnection"];
    EXPECT_EQ(a["connected"], true);
    EXPECT_EQ(a["status"], "connected");
    EXPECT_EQ(a["ip"], "10.0.0.21");
    // The age is null for the proved client even though a probe send time is set.
    EXPECT_TRUE(a["identityVerificationAgeMs"].is_null());
    EXPECT_EQ(a["identityVerificationDurationMs"], 340);
    EXPECT_EQ(a["identityVerificationSource"], "config.get");
    // Only A1's two leases are listed under A1. B2's lease stays with B2.
    ASSERT_EQ(a["leases"].size(), 2u);
    const Json& identity = a["leases"][0];
    EXPECT_EQ(identity["liveVerified"], true);
    EXPECT_TRUE(identity["expiresAt"].is_null());
    EXPECT_EQ(identity["observedAt"], iso(_now.addSecs(-60)));
    const Json& mdns = a["leases"][1];
    EXPECT_EQ(mdns["source"], "mdns");
    EXPECT_EQ(mdns["liveVerified"], false);
    // The mDNS lease seen 5 s ago expires 15 s from now, which is 20 s after it was observed.
    EXPECT_EQ(mdns["expiresAt"], iso(_now.addSecs(15)));
    EXPECT_EQ(mdns["actionable"], true);

    const Json& b = list[1]["localConnection"];
    EXPECT_EQ(b["connected"], false);
    EXPECT_EQ(b["status"], "connecting");  // connected but not yet proved
    EXPECT_EQ(b["identityVerificationAgeMs"], 1500);
    EXPECT_TRUE(b["identityVerificationDurationMs"].is_null());
    // The suppression reports only the address and the owning mid. The candidate's source and the
    // lease times are left out.
    EXPECT_EQ(b["suppression"], Json::parse(R"({"ip":"10.0.0.40","ownerMid":"C3"})"));
    // The backend status reflects `_links->backend`, which was set to connected above.
    EXPECT_EQ(list[1]["backendConnection"], Json::parse(R"({"connected":true,"status":"connected"})"));
}

// The entry and its configuration are built by hand, with raw codes in both the `rfs` and the
// `sss` records.
TEST_F(SupportObservationsTest, RfAndSecuritySensorCodesAreRedacted) {
    WsListEntry e;
    e.mid = "A1";
    e.ip = "10.0.0.9";
    e.firstSeen = e.lastUpdated = _now;
    e.config = std::make_shared<const ConfigM>(*ConfigM::fromMap2(Json::parse(R"({"mid":"A1","type":20,
        "rfs":[{"c":5592405,"rid":3,"n":"Gate"}],"sss":[{"t":1,"c":1234567,"rid":9,"n":"Door","z":2}]})")));
    _hub->devices().put(e);
    const Json config = observations()[0]["config"];
    // Only the code values become the placeholder. Names and rids survive.
    EXPECT_EQ(config["rfs"][0]["c"], "<RF_CODE>");
    EXPECT_EQ(config["rfs"][0]["n"], "Gate");
    EXPECT_EQ(config["sss"][0]["c"], "<RF_CODE>");
    EXPECT_EQ(config["sss"][0]["rid"], 9);
    // Searching the whole dump shows that no other field of the record carries the raw codes.
    const std::string text = observations().dump();
    EXPECT_EQ(text.find("5592405"), std::string::npos);
    EXPECT_EQ(text.find("1234567"), std::string::npos);
}

// Clearing the module cache empties the configs, states and datas stores and leaves unrelated
// stores alone.
TEST_F(SupportObservationsTest, ClearingTheModuleCacheEmptiesTheModuleStores) {
    putModule0("A1", {{"type", 2}});
    putModule1("B2", {{"type", 20}});
    put("other", "k", {{"kept", true}});
    runTask(SupportObservations::clearModuleCache());
    for (const char* store : {"configs", "states", "datas"})
        EXPECT_TRUE(runTask(_real->query(QString::fromLatin1(store))).empty()) << store;
    EXPECT_EQ(runTask(_real->query(QStringLiteral("other"))).size(), 1u);

    // With the registry cleared there is no database, and the second clear must still complete
    // without failing.
    Registry::I().clearForTests();
    runTask(SupportObservations::clearModuleCache());  // without a database: nothing to do
}

}  // namespace
