// The reachability rule from the hub's facts: which roads reach a module, why none does, and what
// counts as its cloud access. A presence report of the backend counts for the whole backend session
// it arrived in, whatever its age; before the link has tried, a module no road reaches yet is shown
// as stored.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <chrono>

#include "link/ModuleReach.h"
#include "models/ModuleVM.h"
#include "platform/Clock.h"

namespace {

using namespace std::chrono_literals;

// What the backend reported of the module, and when.
enum class Report { none, onlineThisSession, onlineBeforeSession, offlineThisSession };

// The hub's facts of a row; the backend session began 20 minutes before the test's clock.
struct Facts {
    bool direct = false;
    bool backendUp = false;
    AppMode mode = AppMode::normal;
    bool tried = true;
};

struct ReachRow {
    const char* name;
    Facts facts;
    bool remoteFlag;  // the module's own status flags say its cloud access is on
    Report report;
    DeviceReachability reach;
    bool reachable;
    NoRoadCause cause;
    bool asStored;  // shown as stored: no road yet, and the link has not tried
};

class ModuleReachTest : public ::testing::TestWithParam<ReachRow> {
protected:
    void SetUp() override { Clock::setFake(QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc())); }
    void TearDown() override { Clock::useSystem(); }
};

// The session began 20 minutes ago; reports are observed when they arrive.
UtcTime minutesAgo(int m) { return utctime::now() - std::chrono::minutes(m); }

Facts facts(bool direct, bool backendUp, AppMode mode = AppMode::normal, bool tried = true) {
    return {direct, backendUp, mode, tried};
}

ModuleRoadFacts roadFacts(const Facts& given) {
    ModuleRoadFacts f;
    f.direct = given.direct;
    f.backendUp = given.backendUp;
    if (given.backendUp) f.sessionStart = minutesAgo(20);
    f.mode = given.mode;
    f.tried = given.tried;
    return f;
}

ModuleVM module(bool remoteFlag, Report report) {
    ModuleVM m;
    m.mid = QStringLiteral("M1");
    m.v = QStringLiteral("4.41+124");
    m.status_flags =
        std::make_shared<StatusFlags>(StatusFlags::kWifiStaConfigured | StatusFlags::kWifiStaConnected |
                                      (remoteFlag ? StatusFlags::kRemoteEnabled : 0));
    const auto reported = [&](CloudPresence presence, int minutes) {
        m.cloud_presence = presence;
        m.cloud_presence_at = m.backend_received_at = minutesAgo(minutes);
    };
    switch (report) {
        case Report::onlineThisSession:
            reported(CloudPresence::connected, 10);
            break;
        case Report::onlineBeforeSession:
            reported(CloudPresence::connected, 30);
            break;
        case Report::offlineThisSession:
            reported(CloudPresence::disconnected, 10);
            break;
        case Report::none:
            break;
    }
    return m;
}

TEST_P(ModuleReachTest, RoadsCauseAndCloudAccess) {
    const ReachRow r = GetParam();
    const ModuleVM m = module(r.remoteFlag, r.report);
    const ModuleRoadFacts f = roadFacts(r.facts);
    EXPECT_EQ(ModuleReach::of(m, f), r.reach);
    EXPECT_EQ(ModuleReach::isReachable(m, f), r.reachable);
    EXPECT_EQ(ModuleReach::causeOf(m, f), r.cause);
    EXPECT_EQ(ModuleReach::awaitsFirstTry(m, f), r.asStored);
    // A command takes the cloud road the screens show: while the cloud access counts as on (the
    // command path checks the backend and the mode).
    const CommandRoads roads = ModuleReach::commandRoads(m, f);
    if (f.mode == AppMode::normal && f.backendUp)
        EXPECT_EQ(roads.cloud,
                  r.reach == DeviceReachability::remote || r.reach == DeviceReachability::localAndRemote);
}

using D = DeviceReachability;
using C = NoRoadCause;
INSTANTIATE_TEST_SUITE_P(
    Facts, ModuleReachTest,
    ::testing::Values(
        ReachRow{"noRoad_flagOn", facts(false, false), true, Report::none, D::unreachable, false,
                 C::cloudDown, false},
        ReachRow{"noRoad_flagOff", facts(false, false), false, Report::none, D::unreachable, false,
                 C::cloudAccessOff, false},
        ReachRow{"local", facts(true, false), false, Report::none, D::local, true, C::none, false},
        ReachRow{"relay_flagOn", facts(false, true), true, Report::none, D::remote, true, C::none, false},
        ReachRow{"relay_flagOff", facts(false, true), false, Report::none, D::unreachable, false,
                 C::cloudAccessOff, false},
        // A report of this session counts, however long ago it came.
        ReachRow{"relay_flagOff_onlineThisSession", facts(false, true), false, Report::onlineThisSession,
                 D::remote, true, C::none, false},
        ReachRow{"both_flagOff_onlineThisSession", facts(true, true), false, Report::onlineThisSession,
                 D::localAndRemote, true, C::none, false},
        // One of an earlier session, no longer fresh, does not.
        ReachRow{"relay_flagOff_onlineBeforeSession", facts(false, true), false, Report::onlineBeforeSession,
                 D::unreachable, false, C::cloudAccessOff, false},
        // The backend's report of the module's own link does not close the road.
        ReachRow{"relay_flagOn_offlineThisSession", facts(false, true), true, Report::offlineThisSession,
                 D::remote, true, C::none, false},
        ReachRow{"offlineMode", facts(false, true, AppMode::offline), true, Report::none, D::unreachable,
                 false, C::offlineMode, false},
        ReachRow{"demo", facts(false, false, AppMode::demo), false, Report::none, D::local, true, C::none,
                 false},
        // Before the link has tried: shown as stored, unless a road reaches it already.
        ReachRow{"untried_noRoad", facts(false, false, AppMode::normal, false), true, Report::none,
                 D::unreachable, true, C::none, true},
        ReachRow{"untried_local", facts(true, false, AppMode::normal, false), false, Report::none, D::local,
                 true, C::none, false}),
    [](const ::testing::TestParamInfo<ReachRow>& info) { return std::string(info.param.name); });

}  // namespace
