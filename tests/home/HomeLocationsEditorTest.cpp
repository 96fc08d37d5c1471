#include <gtest/gtest.h>

#include "daos/HomeLocationsPrefsDao.h"
#include "home/HomeLocationsEditor.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "testkit/FreshState.h"

namespace {

class HomeLocationsEditorTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        dao = Registry::I().add(std::make_unique<HomeLocationsPrefsDao>([] { return QStringLiteral("u1"); }));
        _sub = RefreshNotifier::listen([this](PageToRefresh) { ++refreshes; });
    }
    void TearDown() override {
        _sub.cancel();
        FreshStateTest::TearDown();
    }
    HomeLocationsPrefsDao* dao = nullptr;
    int refreshes = 0;

private:
    RefreshNotifier::Subscription _sub;
};

TEST_F(HomeLocationsEditorTest, LocationsMadeInOneMillisecondGetDistinctIds) {
    HomeLocationsPrefs p;
    p = HomeLocationsEditor::addLocation(p, QStringLiteral(" Garden "), 1000);
    p = HomeLocationsEditor::addLocation(p, QStringLiteral("House"), 1000);
    p = HomeLocationsEditor::addLocation(p, QStringLiteral("Shed"), 1000);
    QStringList ids, names;
    for (const HomeLocation& l : p.orderedLocations()) {
        ids << l.id;
        names << l.name;
    }
    EXPECT_EQ(ids, (QStringList{"loc-1000", "loc-1001", "loc-1002"}));
    EXPECT_EQ(names, (QStringList{"Garden", "House", "Shed"}));
}

TEST_F(HomeLocationsEditorTest, AnEditKeepsWhatArrivedWhileThePageWasOpen) {
    // The page opened with one location.
    runTask(dao->set(HomeLocationsEditor::addLocation({}, QStringLiteral("Garden"), 1000)));
    const HomeLocationsPrefs seenByPage = runTask(dao->get());
    // Meanwhile the account's copy brought a second one.
    runTask(dao->set(HomeLocationsEditor::addLocation(seenByPage, QStringLiteral("From phone"), 2000)));

    // The page renames its location: the other stays.
    const HomeLocationsPrefs stored = runTask(HomeLocationsEditor::apply([](const HomeLocationsPrefs& p) {
        HomeLocation l = p.locations.first();
        return p.upsertLocation(l.copyWith(QStringLiteral("Back garden")), 3000);
    }));
    const HomeLocationsPrefs read = runTask(dao->get());
    QStringList names;
    for (const HomeLocation& l : read.orderedLocations()) names << l.name;
    EXPECT_EQ(names, (QStringList{"Back garden", "From phone"}));
    EXPECT_EQ(stored.locations.size(), 2);
    EXPECT_TRUE(waitUntil([&] { return refreshes == 1; }));
}

}  // namespace
