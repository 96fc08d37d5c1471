#include <gtest/gtest.h>

#include "home/HomeLayout.h"
#include "models/ModuleType.h"

namespace {

TEST(HomeLayoutTest, BodyPerWidthClass) {
    struct Case {
        double width;
        double page;
        int gutter;
        bool two;
    };
    const Case cases[] = {{360, 360, 8, false},   {719, 719, 8, false},   {720, 960, 16, true},
                          {1099, 960, 16, true},  {1100, 1120, 24, true}, {1499, 1120, 24, true},
                          {1500, 1280, 32, true}, {2400, 1280, 32, true}};
    for (const Case& c : cases) {
        const HomeBodyLayout b = HomeLayout::bodyFor(c.width);
        EXPECT_EQ(b.pageWidth, c.page) << c.width;
        EXPECT_EQ(b.gutter, c.gutter) << c.width;
        EXPECT_EQ(b.twoColumns, c.two) << c.width;
    }
}

TEST(HomeLayoutTest, OutputColumnsAndSensorWidths) {
    const std::pair<double, int> cols[] = {{100, 2},  {419, 2},  {420, 2}, {630, 3},
                                           {1259, 5}, {1300, 6}, {5000, 6}};
    for (const auto& [w, n] : cols) EXPECT_EQ(HomeLayout::outputColumns(w), n) << w;
    EXPECT_EQ(HomeLayout::sensorCardWidth(859), 859);
    EXPECT_EQ(HomeLayout::sensorCardWidth(860), 424);
}

TEST(HomeLayoutTest, CountBadge) {
    const std::pair<int64_t, const char*> cases[] = {{-1, ""},   {0, ""},      {1, "1"},    {7, "7"},
                                                     {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(HomeLayout::countBadgeText(n), QString::fromLatin1(text)) << n;
}

TEST(HomeLayoutTest, DisplayNameFallsBackToShortenedMid) {
    const QString mid19 = QStringLiteral("tavik-ABCDEF1234567");
    ASSERT_EQ(mid19.size(), 19);
    EXPECT_EQ(HomeLayout::moduleDisplayName(std::nullopt, mid19), mid19.left(16));
    EXPECT_EQ(HomeLayout::moduleDisplayName(QStringLiteral("   "), mid19), mid19.left(16));
    EXPECT_EQ(HomeLayout::moduleDisplayName(std::nullopt, QStringLiteral("SHORT-MID")),
              QStringLiteral("SHORT-MID"));
    EXPECT_EQ(HomeLayout::moduleDisplayName(QStringLiteral("  Garden "), mid19), QStringLiteral("Garden"));
}

ModuleVmPtr module(const QString& mid, const QString& name, bool local = false) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = mid;
    m->name = name;
    m->type = ModuleType::HM9;
    m->local_status = local ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
    return m;
}

QStringList mids(const ModuleVmList& list) {
    QStringList out;
    for (const auto& m : list) out << m->mid;
    return out;
}

TEST(HomeLayoutTest, ScopeFilterAndSortModes) {
    HomeLocationsPrefs prefs;
    prefs = prefs.upsertLocation({QStringLiteral("loc-1"), QStringLiteral("Garden"), 0, 1, 1}, 1);
    prefs = prefs.setModuleLocationIds(QStringLiteral("tavik-B"), {QStringLiteral("loc-1")});
    prefs = prefs.setModuleLocationIds(QStringLiteral("C"), {QStringLiteral("loc-1")});
    const ModuleVmList all = {module(QStringLiteral("A"), QStringLiteral("zeta")),
                              module(QStringLiteral("tavik-B"), QStringLiteral("Beta"), true),
                              module(QStringLiteral("C"), QStringLiteral("alpha"))};
    const auto reachable = [](const ModuleVM& m) { return m.local_status == WSReconnectStatus::connected; };

    struct Case {
        QString scope;
        std::optional<HomeLocationSortMode> mode;
        QStringList manual;
        QStringList expected;
    };
    const Case cases[] = {
        {HomeLocationScope::all, std::nullopt, {}, {"A", "tavik-B", "C"}},
        {HomeLocationScope::all, HomeLocationSortMode::name, {}, {"C", "tavik-B", "A"}},
        {QStringLiteral("loc-1"), std::nullopt, {}, {"tavik-B", "C"}},
        {QStringLiteral("loc-1"), HomeLocationSortMode::manual, {"C", "B"}, {"C", "tavik-B"}},
        {QStringLiteral("loc-1"), HomeLocationSortMode::status, {}, {"tavik-B", "C"}},
        {HomeLocationScope::unassigned, std::nullopt, {}, {"A"}},
    };
    for (const Case& c : cases) {
        HomeLocationsPrefs p = prefs;
        if (c.mode) p = p.withSortMode(c.scope, *c.mode);
        if (!c.manual.isEmpty()) p = p.withManualOrder(c.scope, c.manual);
        EXPECT_EQ(mids(homeModulesInScope(all, p, c.scope, reachable)), c.expected) << c.scope.toStdString();
    }
    EXPECT_EQ(homeLocationScopeLabel(prefs, QStringLiteral("loc-1")), QStringLiteral("Garden"));
    EXPECT_EQ(homeLocationScopeLabel(prefs, HomeLocationScope::unassigned), QStringLiteral("Unassigned"));
    EXPECT_EQ(homeLocationScopeLabel(prefs, QStringLiteral("loc-gone")), QStringLiteral("All"));
}

}  // namespace
