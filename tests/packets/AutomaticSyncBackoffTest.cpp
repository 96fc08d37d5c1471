// The back-off of the automatic pulls, and the small rules the sync decides by.
#include <gtest/gtest.h>

#include "models/BStatM.h"
#include "packets/AutomaticSyncBackoff.h"
#include "packets/CollectionSync.h"
#include "utils/Json.h"

namespace {

using namespace std::chrono;

const UtcTime t0 = UtcTime{seconds{1'800'000'000}};
// Keys join the module and the method, so another method or another module gets a separate key.
const QString kKey = QStringLiteral("A1:scenes.get_all");

TEST(AutomaticSyncBackoff, AFailingPullWaitsTwoFiveTenTwentyThenThirtySeconds) {
    AutomaticSyncBackoff b;
    UtcTime now = t0;
    const int expected[] = {2, 5, 10, 20, 30, 30};
    for (int wait : expected) {
        ASSERT_TRUE(b.tryStart(kKey, "r1", now));
        EXPECT_EQ(b.fail(kKey, "r1", now).count(), wait);
        // One millisecond before the wait ends, the key is still closed.
        EXPECT_FALSE(b.tryStart(kKey, "r1", now + seconds(wait) - milliseconds(1)));
        // Moving by exactly the wait makes the next tryStart fall on the deadline, where the key
        // is open again; the waits then stay at 30 s.
        now += seconds(wait);
    }
    // Success starts over: the next failure waits 2 s again.
    ASSERT_TRUE(b.tryStart(kKey, "r1", now));
    b.succeed(kKey);
    ASSERT_TRUE(b.tryStart(kKey, "r1", now));
    EXPECT_EQ(b.fail(kKey, "r1", now).count(), 2);
}

TEST(AutomaticSyncBackoff, OnePullInFlightPerKeyWhateverTheRevision) {
    AutomaticSyncBackoff b;
    ASSERT_TRUE(b.tryStart(kKey, "r1", t0));
    // A started pull blocks its key until fail or succeed, even for another revision.
    EXPECT_FALSE(b.tryStart(kKey, "r1", t0));
    EXPECT_FALSE(b.tryStart(kKey, "r2", t0));
    EXPECT_TRUE(b.tryStart(QStringLiteral("A1:groups.get_all"), "r1", t0));
    EXPECT_TRUE(b.tryStart(QStringLiteral("B2:scenes.get_all"), "r1", t0));
}

TEST(AutomaticSyncBackoff, ADisabledFeatureWaitsForANewRevisionNotForTime) {
    AutomaticSyncBackoff b;
    ASSERT_TRUE(b.tryStart(kKey, "4:7:68", t0));
    // A failure flagged as disabled returns no wait, and the key is closed by revision instead of
    // by time.
    EXPECT_EQ(b.fail(kKey, "4:7:68", t0, true).count(), 0);
    // An hour later, the same revision is still refused.
    EXPECT_FALSE(b.tryStart(kKey, "4:7:68", t0 + hours(1)));
    EXPECT_TRUE(b.tryStart(kKey, "5:7:68", t0));

    // A waiting failure is also forgotten by a new revision.
    EXPECT_EQ(b.fail(kKey, "5:7:68", t0).count(), 2);
    EXPECT_TRUE(b.tryStart(kKey, "5:8:68", t0));
    // A failure reported for a revision the key no longer has changes nothing.
    EXPECT_EQ(b.fail(kKey, "5:7:68", t0).count(), 0);
    EXPECT_FALSE(b.tryStart(kKey, "5:8:68", t0));  // still in flight
}

TEST(CollectionSyncRules, RevisionFeatureDisabledAndRemoteRoad) {
    // The revision joins the three parts with colons and writes unknown for each missing part.
    EXPECT_EQ(collectionSyncRevision(3, std::nullopt, 68), "3:unknown:68");
    EXPECT_EQ(collectionSyncRevision(std::nullopt, std::nullopt, std::nullopt), "unknown:unknown:unknown");

    struct Case {
        const char* error;
        bool disabled;
    };
    // The text may be in capitals; the code has to be the number 403, not the string; and a bare
    // string is not read as an error.
    const Case cases[] = {
        {R"({"code":403,"msg":"Scenes feature is DISABLED "})", true},
        {R"({"code":403,"message":"groups not enabled"})", true},
        {R"({"code":403,"msg":"forbidden","message":"disabled"})", false},  // "msg" wins
        {R"({"code":"403","msg":"disabled"})", false},
        {R"({"code":500,"msg":"disabled"})", false},
        {R"({"code":403})", false},
        {R"("disabled")", false},
    };
    for (const Case& c : cases) {
        const Json error = json::parse(QString::fromUtf8(c.error));
        EXPECT_EQ(isFeatureDisabledRpcError(&error), c.disabled) << c.error;
    }
    EXPECT_FALSE(isFeatureDisabledRpcError(nullptr));

    const UtcTime now = t0;
    BStatM fresh;
    fresh.online = true;
    fresh.observedAt = now - seconds(60);
    BStatM stale = fresh;
    stale.observedAt = now - seconds(600);
    BStatM offline = fresh;
    offline.online = false;
    // With no presence records, the result follows the local flag alone.
    EXPECT_TRUE(hasUsableRemoteConnectionForState({}, true, now));
    EXPECT_FALSE(hasUsableRemoteConnectionForState({}, false, now));
    // One fresh online record is enough whatever the flag, but a stale one and an offline one
    // together are not.
    EXPECT_TRUE(hasUsableRemoteConnectionForState({stale, fresh}, false, now));
    EXPECT_FALSE(hasUsableRemoteConnectionForState({stale, offline}, false, now));
}

}  // namespace
