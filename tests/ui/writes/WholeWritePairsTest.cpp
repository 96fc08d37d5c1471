// Two whole writes of one module pressed within one reply time, the module applying each and pushing
// its state later or never: the module ends with both changes, neither save is stopped with "Changed
// on the module", and each shows its own notice once. Another writer's rows join with their own
// PairWriter (WholeWriteFixture.h).
#include <ostream>

#include "ConfigWriters.h"
#include "WholeWriteFixture.h"
#include "schedules/DraftWatch.h"

namespace whole_writes {
namespace {

struct PairCase {
    PairWriter first;
    PairWriter second;
    Push push;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.first.name << " + " << c.second.name
        << (c.push == Push::later ? ", push later" : ", push never");
}

class WholeWritePairsTest : public WholeWriteFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(WholeWritePairsTest, BothChangesReachTheModuleAndEachSaveIsToldOnce) {
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    runPair(GetParam().first, GetParam().second, GetParam().push);
}

std::vector<PairCase> configurationPairs() {
    std::vector<PairCase> out;
    for (const Push push : {Push::later, Push::never}) {
        out.push_back({alarmPair("ad", "45"), namePair("Pump"), push});
        out.push_back({namePair("Pump"), alarmPair("ad", "45"), push});
        out.push_back({alarmPair("ad", "45"), alarmPair("tc", "90"), push});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Configuration, WholeWritePairsTest, ::testing::ValuesIn(configurationPairs()),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return testName(info.param.first.name + "_then_" + info.param.second.name +
                                             (info.param.push == Push::later ? "_pushLater" : "_pushNever"));
                         });

// The module-name page open while an alarm save of this program goes through and the module pushes
// it: the page's draft started before that write, yet it shows no bar, and its own save then goes out
// with both changes.
using OwnWriteTest = WholeWriteFixture;

TEST_F(OwnWriteTest, AnOwnWritesPushIsNoChangeOnTheModuleForAnOpenPage) {
    Clock::setFake(QDateTime::currentDateTimeUtc());
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    auto* page = qobject_cast<DeviceSettingsV*>(openName(*this, "Pump").data());
    ASSERT_TRUE(page);
    pressAlarm(openAlarm(*this, "ad", "45"));
    ASSERT_TRUE(
        waitUntil([&] { return shownCount(QStringLiteral("Saved")) == 1 && navigator()->top() == page; }));
    pushState();
    ASSERT_TRUE(waitUntil([&] { return storeFollowsModule(); }));
    // The page has read the pushed copy.
    ASSERT_TRUE(waitUntil(
        [&] { return page->lastRead() && page->lastRead()->ssc && page->lastRead()->ssc->ad == 45; }));
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::same);
    EXPECT_FALSE(page->draftWatch()->isVisible());

    Clock::advanceMs(AppNotice::kRepeatWindowMs);  // the second "Saved" is no repeat of the first
    pressName(page);
    ASSERT_TRUE(waitUntil([&] { return shownCount(QStringLiteral("Saved")) == 2; }));
    EXPECT_TRUE(moduleHolds(*this, "/nodeName", "Pump"));
    EXPECT_TRUE(moduleHolds(*this, "/ssc/ad", 45));
    EXPECT_EQ(shownCount(QStringLiteral("Changed on the module")), 0);
}

}  // namespace
}  // namespace whole_writes
