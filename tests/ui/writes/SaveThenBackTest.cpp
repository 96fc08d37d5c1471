// A save pressed while another write holds the module's turn, then Back: the page is gone before its
// turn comes, and the save still reaches the module with only the user's change and shows one notice.
// When the module is removed from this app before the turn comes, the save sends and stores nothing,
// and says it was not saved.
// Another writer's rows join with their own SavedWriter (WholeWriteFixture.h).
#include <ostream>

#include "ConfigWriters.h"
#include "WholeWriteFixture.h"

namespace whole_writes {
namespace {

void PrintTo(const SavedWriter& w, std::ostream* os) { *os << w.name; }

class SaveThenBackTest : public WholeWriteFixture, public ::testing::WithParamInterface<SavedWriter> {};

TEST_P(SaveThenBackTest, TheSaveReachesTheModuleWithOneNotice) {
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    runSaveThenBack(GetParam());
}

TEST_P(SaveThenBackTest, ASaveForAModuleForgottenMeanwhileSendsAndStoresNothing) {
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    runSaveThenBackThenForget(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ConfigurationPages, SaveThenBackTest,
                         ::testing::Values(alarmSaved(), nameSaved(), rfSensorsSaved()),
                         [](const ::testing::TestParamInfo<SavedWriter>& info) {
                             return testName(info.param.name);
                         });

}  // namespace
}  // namespace whole_writes
