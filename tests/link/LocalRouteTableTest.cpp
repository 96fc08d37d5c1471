// Address leases and route resolution, on the test clock.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "link/LocalRouteTable.h"
#include "platform/Clock.h"

namespace {

class LocalRouteTableTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFake(t0); }
    void TearDown() override { Clock::useSystem(); }

    QDateTime at(int secondsFromStart) const { return t0.addSecs(secondsFromStart); }
    RouteEntryFacts facts(const QString& mid, const QString& ip = {}, std::optional<QDateTime> seen = {},
                          std::optional<QString> manual = {}) {
        return {mid, ip, seen, manual};
    }

    const QDateTime t0 = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    std::map<QString, QString> verified;  // module → address of its proved, connected socket
    LocalRouteTable table{[this](const QString& mid) -> std::optional<QString> {
        const auto it = verified.find(mid);
        if (it == verified.end()) return std::nullopt;
        return it->second;
    }};
};

TEST_F(LocalRouteTableTest, RouteOrderFollowsTheFreshestEvidence) {
    // Seen 21 s ago, no socket, no manual address: the last known address.
    Clock::setFake(at(21));
    auto r = table._resolveLocalRoute(facts("A", "10.0.0.5", at(0)), Clock::now());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->source, LocalRouteSource::lastKnown);

    // A manual address comes before the last known one; a fresh sighting before both.
    r = table._resolveLocalRoute(facts("A", "10.0.0.5", at(0), QStringLiteral("10.0.0.9")), Clock::now());
    EXPECT_EQ(r->ip, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(r->source, LocalRouteSource::manual);
    r = table._resolveLocalRoute(facts("A", "10.0.0.5", at(20), QStringLiteral("10.0.0.9")), Clock::now());
    EXPECT_EQ(r->ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(r->source, LocalRouteSource::mdns);

    // The module's mDNS lease and its own sighting at the same time: the sighting's address wins.
    table._recordLocalIpLease("10.0.0.7", "A", LocalIpLeaseSource::mdns, at(20));
    r = table._resolveLocalRoute(facts("A", "10.0.0.5", at(20)), Clock::now());
    EXPECT_EQ(r->ip, QStringLiteral("10.0.0.5"));

    // An identity lease at the same moment as an announcement keeps the identity candidate.
    table._recordLocalIpLease("10.0.0.8", "A", LocalIpLeaseSource::identity, at(20));
    r = table._resolveLocalRoute(facts("A", "10.0.0.5", at(20)), Clock::now());
    EXPECT_EQ(r->ip, QStringLiteral("10.0.0.8"));
    EXPECT_EQ(r->source, LocalRouteSource::identity);

    // A proved, connected socket beats everything.
    verified["A"] = QStringLiteral("10.0.0.3");
    r = table._resolveLocalRoute(facts("A", "10.0.0.5", at(21)), Clock::now());
    EXPECT_EQ(r->ip, QStringLiteral("10.0.0.3"));
    EXPECT_FALSE(r->evidenceAt.has_value());

    EXPECT_FALSE(table._resolveLocalRoute(facts("B"), Clock::now()).has_value());
}

TEST_F(LocalRouteTableTest, OwnershipFollowsEvidenceAndIdentityHoldsWhileItsSocketIsUp) {
    // Two announcements at one address: the later owns it, the other is in conflict.
    table._recordLocalIpLease("10.0.0.5", "A", LocalIpLeaseSource::mdns, at(0));
    Clock::setFake(at(2));
    table._recordLocalIpLease("10.0.0.5", "B", LocalIpLeaseSource::mdns);
    auto owner = table._conflictingRouteOwner("A", {"10.0.0.5", LocalRouteSource::mdns, at(0)});
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->mid, QStringLiteral("B"));
    EXPECT_FALSE(table._conflictingRouteOwner("B", {"10.0.0.5", LocalRouteSource::mdns, at(2)}));

    // An identity proof displaces the announcement; while the proved socket stays up no announcement
    // of another module takes the address, however old the proof.
    table._recordLocalIpLease("10.0.0.5", "A", LocalIpLeaseSource::identity);
    verified["A"] = QStringLiteral("10.0.0.5");
    Clock::setFake(at(100));
    table._recordLocalIpLease("10.0.0.5", "B", LocalIpLeaseSource::mdns);
    EXPECT_EQ(table._actionableLeaseForIp("10.0.0.5")->mid, QStringLiteral("A"));
    EXPECT_EQ(table.expiryDelayMs(), -1);  // a live identity lease never expires

    // The socket drops: the claim lasts 20 s from the drop, then expires.
    verified.erase("A");
    table.markIdentityLeaseDisconnected("10.0.0.5", "A");
    EXPECT_EQ(table.expiryDelayMs(), 20001);
    Clock::setFake(at(119));
    table._recordLocalIpLease("10.0.0.5", "B", LocalIpLeaseSource::mdns);
    EXPECT_EQ(table._actionableLeaseForIp("10.0.0.5")->mid, QStringLiteral("A"));
    Clock::setFake(at(121));
    EXPECT_TRUE(table._pruneExpiredLocalIpLeases());
    EXPECT_FALSE(table._actionableLeaseForIp("10.0.0.5"));
}

TEST_F(LocalRouteTableTest, ExpiryTimerFiresOneMillisecondAfterTheWindow) {
    table._recordLocalIpLease("10.0.0.5", "A", LocalIpLeaseSource::mdns, at(-5));
    EXPECT_EQ(table.expiryDelayMs(), 15001);
    table._recordLocalIpLease("", "A", LocalIpLeaseSource::mdns);  // nothing recorded, nothing re-armed
    table._recordLocalIpLease("10.0.0.6", "", LocalIpLeaseSource::mdns);
    EXPECT_EQ(table.leases().size(), 1u);
    Clock::setFake(at(16));
    EXPECT_TRUE(table._pruneExpiredLocalIpLeases());
    EXPECT_TRUE(table.leases().empty());
    EXPECT_FALSE(table.expiryArmed());
    EXPECT_FALSE(table._pruneExpiredLocalIpLeases());
}

TEST_F(LocalRouteTableTest, SuppressionsAreAnnouncedOnlyWhenTheyChange) {
    QSignalSpy changed(&table, &LocalRouteTable::suppressionChanged);
    const LocalIpLease owner{"10.0.0.5", "B", LocalIpLeaseSource::mdns, at(0)};
    EXPECT_TRUE(table._setLocalRouteSuppression("A", {"10.0.0.5", LocalRouteSource::mdns, {}}, owner));
    EXPECT_FALSE(table._setLocalRouteSuppression("A", {"10.0.0.5", LocalRouteSource::manual, {}}, owner));
    EXPECT_EQ(table.suppressionFor("A")->ownerMid, QStringLiteral("B"));
    EXPECT_TRUE(table._clearLocalRouteSuppression("A"));
    EXPECT_FALSE(table._clearLocalRouteSuppression("A"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(Ipv4Subnet, ParsesDottedAddressesOnly) {
    EXPECT_EQ(Ipv4Subnet::_tryParseIpv4("10.0.0.1"), 0x0A000001u);
    for (const char* bad : {"10.0.1", "10.0.0.256", "10.0.x.1", "", "1.2.3.4.5"})
        EXPECT_FALSE(Ipv4Subnet::_tryParseIpv4(QString::fromLatin1(bad)).has_value()) << bad;
    const Ipv4Subnet lan{0xC0A80100u, 24};
    EXPECT_TRUE(lan.contains("192.168.1.77"));
    EXPECT_FALSE(lan.contains("192.168.2.1"));
    EXPECT_FALSE(lan.contains("not an address"));
    EXPECT_FALSE(LocalNetworkTopologyService::current().contains("192.168.1.77"));
}

}  // namespace
