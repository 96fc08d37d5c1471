// The local settings' editors: a save pressed while another write holds the module's turn, then Back.
// The page is gone before its turn comes; the save still reaches the module with only the user's
// change, and its outcome is the one notice. When the module is removed from this app before the turn
// comes, the save sends and stores nothing, and says it was not saved.
#include <ostream>

#include "ConfigWriters.h"
#include "LocalSettingsWriters.h"

namespace whole_writes {
namespace {

void PrintTo(const SavedWriter& w, std::ostream* os) { *os << w.name; }

class LocalSettingsSaveThenBackTest : public LocalWriteFixture,
                                      public ::testing::WithParamInterface<SavedWriter> {};

TEST_P(LocalSettingsSaveThenBackTest, TheSaveReachesTheModuleWithOneNotice) {
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    keepLocalSettings(startingLocalSettings());
    runSaveThenBack(GetParam());
}

TEST_P(LocalSettingsSaveThenBackTest, ASaveForAModuleForgottenMeanwhileSendsAndStoresNothing) {
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    keepLocalSettings(startingLocalSettings());
    runSaveThenBackThenForget(GetParam());
}

INSTANTIATE_TEST_SUITE_P(LocalSettingsPages, LocalSettingsSaveThenBackTest,
                         ::testing::Values(mqttSaved(), modbusSaved(), simUsersSaved(), networkSaved()),
                         [](const ::testing::TestParamInfo<SavedWriter>& info) {
                             return testName(info.param.name);
                         });

}  // namespace
}  // namespace whole_writes
