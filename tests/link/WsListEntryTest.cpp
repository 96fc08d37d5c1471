// Device-list entries: copies, the manual address rule and the module address check.
#include <gtest/gtest.h>

#include "link/LocalAddress.h"
#include "link/WsHub.h"
#include "link/WsListEntry.h"
#include "models/ConfigM.h"
#include "utils/Json.h"

namespace {

// Builds one entry with every field set, including a manual address that differs from the
// discovered one and a coredump warning read from JSON, so each test can see which fields a copy
// keeps or drops.
WsListEntry sample() {
    WsListEntry e;
    e.mid = QStringLiteral("M7");
    e.ip = QStringLiteral("10.0.0.5");
    e.manualIp = QStringLiteral("10.0.0.9");
    e.detection = Detection::mdns;
    e.show = true;
    e.firstSeen = e.lastUpdated = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    // The size arrives as a string and is still read as the number 512, while "valid" is given as
    // the number 1 rather than a JSON true.
    e.coredumpWarning =
        CoredumpWarning::fromJson({{"crashAt", "2024-04-30T08:00:00Z"}, {"imageSize", "512"}, {"valid", 1}});
    return e;
}

TEST(WsListEntry, CopyReplacesSetValuesAndClearsOnlyManualAddressAndShowOnRequest) {
    const auto e = sample();
    const QDateTime later = e.lastUpdated.addSecs(60);
    ASSERT_TRUE(e.coredumpWarning);
    EXPECT_EQ(e.coredumpWarning->imageSize, 512);
    EXPECT_FALSE(e.coredumpWarning->valid);  // only exactly true counts

    // With no overrides, copyWith moves only lastUpdated; every other field, firstSeen and the
    // coredump warning included, comes across unchanged.
    auto kept = e.copyWith(later);
    EXPECT_EQ(kept.lastUpdated, later);
    EXPECT_EQ(kept.manualIp, e.manualIp);
    EXPECT_EQ(kept.show, true);
    EXPECT_EQ(kept.firstSeen, e.firstSeen);
    EXPECT_TRUE(kept.coredumpWarning.has_value());

    // Passing an empty optional for manualIp or show clears that field rather than meaning leave
    // it as is, while a field left out of the override, such as detection, keeps its value.
    auto cleared = e.copyWith(later, {.ip = QStringLiteral("10.0.0.6"),
                                      .manualIp = std::optional<QString>(),
                                      .show = std::optional<bool>()});
    EXPECT_EQ(cleared.ip, QStringLiteral("10.0.0.6"));
    EXPECT_FALSE(cleared.manualIp.has_value());
    EXPECT_FALSE(cleared.show.has_value());
    EXPECT_EQ(cleared.detection, Detection::mdns);
}

// configuredManualIp trims the stored manual address and treats a blank one as none, but once
// detection is manualIp the entry's own ip is returned instead.
TEST(WsListEntry, ConfiguredManualAddress) {
    auto e = sample();
    e.manualIp = QStringLiteral("  10.0.0.9 ");
    EXPECT_EQ(e.configuredManualIp(), QStringLiteral("10.0.0.9"));
    e.manualIp = QStringLiteral(" ");
    EXPECT_FALSE(e.configuredManualIp().has_value());  // found by discovery: its address is not manual
    e.detection = Detection::manualIp;
    EXPECT_EQ(e.configuredManualIp(), QStringLiteral("10.0.0.5"));
}

TEST(WsListEntry, ModuleIdsAndAddresses) {
    // Only the first "tavik-" found is removed, wherever it stands, and matching is
    // case-sensitive, so the upper-case form is returned untouched.
    EXPECT_EQ(WsHub::normalizeHubMid(QStringLiteral("tavik-A1")), QStringLiteral("A1"));
    EXPECT_EQ(WsHub::normalizeHubMid(QStringLiteral("x-tavik-A1-tavik-")), QStringLiteral("x-A1-tavik-"));
    EXPECT_EQ(WsHub::normalizeHubMid(QStringLiteral(" TAVIK-a1")), QStringLiteral(" TAVIK-a1"));

    // Accepted are four dotted octets from 0 to 255, optionally padded with spaces and followed by
    // a decimal port; hosts ending in .0 or .255 are still allowed.
    for (const char* ok : {"192.168.1.20", "127.0.0.1:8080", " 10.0.0.2 ", "10.1.0.0", "10.1.4.255:80"})
        EXPECT_TRUE(isValidLocalAddress(QString::fromLatin1(ok))) << ok;
    // Rejected are missing or out-of-range octets, host names, a port of 0 or above 65535, a
    // signed port, anything after the address, multicast, the all-zero address and bracketed IPv6.
    for (const char* bad :
         {"", "192.168.1", "192.168.1.256", "host.local", "10.0.0.2:0", "10.0.0.2:70000", "224.0.0.5",
          "0.0.0.0", "10.0.0.2:+80", "10.0.0.2/x", "10.0.0.2:80/../y", "[::1]:80"})
        EXPECT_FALSE(isValidLocalAddress(QString::fromLatin1(bad))) << bad;
    // localAddressUrl joins scheme, address with port, and path; its result is dereferenced, so it
    // comes back wrapped and may be empty.
    EXPECT_EQ(
        localAddressUrl(QStringLiteral("http"), QStringLiteral("10.0.0.2:8080"), QStringLiteral("/api/rpc"))
            ->toString(),
        QStringLiteral("http://10.0.0.2:8080/api/rpc"));
}

}  // namespace
