// Reconcile planning and link state without sockets: which modules are prepared and in which order,
// what blocks planning, suppressed routes, revisions and the preparation back-off.
#include "LinkRoadsFixture.h"
#include "link/LocalSocketPlanner.h"

namespace {

using namespace std::chrono_literals;

// Fixture for planning tests. The clock is pinned to a fixed instant, so sighting ages and
// preparation timings computed from Clock::now come out the same on every run.
class PlanningTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC));
    }

    // Inserts one device-list entry. With freshSighting, its mDNS sighting is stamped five seconds
    // before now; otherwise it has no sighting at all. With manual, it is marked as entered by
    // address and its ip is copied into manualIp. Both first-seen and last-updated are set to now.
    void put(const QString& mid, const QString& ip, std::optional<bool> show, bool freshSighting,
             bool manual = false) {
        WsListEntry e;
        e.mid = mid;
        e.ip = ip;
        e.show = show;
        e.detection = manual ? Detection::manualIp : Detection::mdns;
        if (manual) e.manualIp = ip;
        if (freshSighting) e.lastMdnsSeen = Clock::now().toUTC().addSecs(-5);
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(std::move(e));
    }

    // Runs one planning pass and returns the mids it planned, in plan order. The pass also changes
    // link state, such as pending preparations and connection states, so calling it is never
    // neutral.
    QStringList planned() {
        QStringList mids;
        for (const auto& p : local->planner().planReconcileLocked()) mids << p->mid;
        return mids;
    }
};

// M3 is added first yet planned last. Freshly sighted shown modules come first, sorted by id (B1
// then C2), and manual ones follow. H4 (show false) and U5 (show undecided) get no plan even
// though both were sighted.
TEST_F(PlanningTest, AnnouncedModulesComeFirstInIdOrderThenManualOnes) {
    put("M3", "10.0.0.3", true, false, true);
    put("C2", "10.0.0.2", true, true);
    put("B1", "10.0.0.1", true, true);
    put("H4", "10.0.0.4", false, true);         // hidden
    put("U5", "10.0.0.5", std::nullopt, true);  // undecided
    EXPECT_EQ(planned(), (QStringList{"B1", "C2", "M3"}));
    for (const QString& mid : {"B1", "C2", "M3"}) {
        EXPECT_TRUE(local->hasPendingPreparation(mid));
        EXPECT_EQ(hub->phoneDirectConnectionStateFor(mid), PhoneDirectConnectionState::reconnecting);
    }
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("H4"), PhoneDirectConnectionState::unavailable);
    // Planned modules are not planned twice.
    EXPECT_TRUE(planned().isEmpty());
    // A module that leaves the list loses its preparation.
    hub->devices().remove("C2");
    // The pass runs only for its side effect: it drops the preparation of C2, which has left the
    // list.
    planned();
    EXPECT_FALSE(local->hasPendingPreparation("C2"));
}

TEST_F(PlanningTest, NothingIsPlannedWhileLocalConnectionsAreOffOrForAStaleScan) {
    put("B1", "10.0.0.1", true, true);
    // With local connections closed, a reconcile without a scan generation plans nothing. After
    // re-enabling, a generation one ahead of the hub's current scan still plans nothing.
    runTask(hub->closeLocal());
    runTask(local->reconcile(std::nullopt));
    EXPECT_FALSE(local->hasPendingPreparation("B1"));
    hub->forRoads().enableLocalConnections();
    runTask(local->reconcile(hub->scanGeneration() + 1));
    EXPECT_FALSE(local->hasPendingPreparation("B1"));
}

TEST_F(PlanningTest, AnAddressOwnedByAnotherModuleSuppressesTheRouteUntilTheLeaseEnds) {
    put("A1", "10.0.0.9", true, false, true);
    // Leasing the same address to Z9 through mDNS makes A1's manual route point at an address
    // owned by another module.
    hub->routes()._recordLocalIpLease("10.0.0.9", "Z9", LocalIpLeaseSource::mdns);
    ConnectivityRevision* revision = hub->localConnectivityRevisionFor("A1");
    // The revision is shared by the bare mid and its "tavik-" form, so a bump seen through either
    // lookup is the same one.
    EXPECT_EQ(hub->localConnectivityRevisionFor("tavik-A1"), revision);
    const int before = revision->value();
    EXPECT_TRUE(planned().isEmpty());
    ASSERT_TRUE(hub->routes().suppressionFor("A1"));
    EXPECT_EQ(hub->routes().suppressionFor("A1")->ownerMid, "Z9");
    EXPECT_EQ(hub->phoneDirectConnectionStateFor("A1"), PhoneDirectConnectionState::reconnecting);
    EXPECT_GT(revision->value(), before);

    Clock::advanceMs(21000);  // the owner's sighting is no longer fresh
    EXPECT_EQ(planned(), QStringList{"A1"});
    EXPECT_FALSE(hub->routes().suppressionFor("A1"));
}

TEST_F(PlanningTest, FailedPreparationsBackOff) {
    // Delays are sampled at offsets from the back-off's start. Samples at 0, 30000 and 59000 ms
    // each give 5 s. From 60000 ms on, each take doubles the previous delay (10, 20, 40 s) until
    // it stops at 60 s.
    LocalSocketPlanner::LocalPreparationBackoff backoff{Clock::nowMs(), 10s};
    std::vector<int64_t> delays;
    for (const int64_t at : {0, 30000, 59000, 60000, 70000, 90000, 130000, 190000, 250000})
        delays.push_back(backoff.takeDelay(Clock::nowMs() + at).count());
    EXPECT_EQ(delays, (std::vector<int64_t>{5000, 5000, 5000, 10000, 20000, 40000, 60000, 60000, 60000}));
}

}  // namespace
