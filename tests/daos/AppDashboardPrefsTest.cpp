/*
 * Checks how the app-state and dashboard-preferences access objects read what is stored under
 * "app_state" and "dashboard_prefs". Nothing usable stored gives defaults, and lenient parsing
 * drops or defaults bad values one field at a time. A third test covers removing a device by
 * either form of its id. Each test writes through the fixture's prefs container, then reads back
 * through a DAO or parses directly with fromMap.
 */
#include <gtest/gtest.h>

#include "daos/AppStateDao.h"
#include "daos/DashboardPrefsDao.h"
#include "testkit/FreshState.h"
#include "utils/Json.h"

namespace {

using AppDashboardPrefsTest = DefaultPrefsTest;

TEST_F(AppDashboardPrefsTest, AppStateDefaultsAndWrittenKeys) {
    AppStateDao dao;
    const AppState s = runTask(dao.get());
    EXPECT_EQ(s.homeUiMode, HomeUiMode::classic);
    EXPECT_FALSE(s.moduleSectionRedesign);
    EXPECT_FALSE(s.disableRemote);
    // With nothing stored, toJson holds only the two display keys; after the write below, toMap
    // keeps the other stored keys and gives the index 1 as its name "dashboardPreview".
    EXPECT_EQ(s.toJson(), R"({"home_ui_mode":"classic","module_section_redesign":false})");

    prefs->write("app_state",
                 Json::parse(R"({"static_ip_devices":["A1"],"disable_local":true,"server_url":"u",
                                              "module_section_redesign":true,"home_ui_mode":1})"));
    EXPECT_EQ(runTask(dao.get()).toMap(),
              Json::parse(R"({"server_url":"u","disable_local":true,"home_ui_mode":"dashboardPreview",
                              "module_section_redesign":true,"static_ip_devices":["A1"]})"));
}

TEST_F(AppDashboardPrefsTest, HomeUiModeReadsIndexOrName) {
    // Only the integer 1 or the exact name gives dashboardPreview: 0, the out-of-range 2, the
    // float 1.0 and a name in another case all read as classic.
    const std::pair<Json, HomeUiMode> cases[] = {{1, HomeUiMode::dashboardPreview},
                                                 {"dashboardPreview", HomeUiMode::dashboardPreview},
                                                 {0, HomeUiMode::classic},
                                                 {2, HomeUiMode::classic},
                                                 {"classic", HomeUiMode::classic},
                                                 {1.0, HomeUiMode::classic},
                                                 {"DashboardPreview", HomeUiMode::classic}};
    for (const auto& [stored, want] : cases) EXPECT_EQ(homeUiModeFromStored(stored), want) << stored.dump();
}

TEST_F(AppDashboardPrefsTest, AppStateOfWrongTypesFallsBackToDefaults) {
    AppStateDao dao;
    // Each malformed value gives its default; the well-formed field beside it is kept.
    struct Case {
        const char* doc;
        const char* malformed;
    };
    // Each document spoils one field beside a good disable_local: text for a flag, text or a list
    // of numbers for the device list, a number for a flag or for the URL. A bare 5 spoils the
    // whole document, so disable_local is not read either and stays unset.
    const Case cases[] = {
        {R"(5)", "app_state"},
        {R"({"disable_remote":"yes","disable_local":true})", "disable_remote"},
        {R"({"static_ip_devices":"A1","disable_local":true})", "static_ip_devices"},
        {R"({"static_ip_devices":[1],"disable_local":true})", "static_ip_devices"},
        {R"({"module_section_redesign":1,"disable_local":true})", "module_section_redesign"},
        {R"({"server_url":3,"disable_local":true})", "server_url"}};
    for (const Case& c : cases) {
        prefs->write("app_state", Json::parse(c.doc));
        QStringList malformed;
        // The DAO's read must match fromMap on the same document, and fromMap must name exactly
        // the one spoiled field.
        const AppState parsed = AppState::fromMap(Json::parse(c.doc), &malformed);
        EXPECT_EQ(malformed, QStringList{QString::fromLatin1(c.malformed)}) << c.doc;
        const AppState s = runTask(dao.get());
        EXPECT_EQ(s.toMap(), parsed.toMap()) << c.doc;
        EXPECT_FALSE(s.disableRemote) << c.doc;
        EXPECT_FALSE(s.serverUrl) << c.doc;
        EXPECT_TRUE(s.staticIpDevices.isEmpty()) << c.doc;
        EXPECT_FALSE(s.moduleSectionRedesign) << c.doc;
        EXPECT_EQ(s.disableLocal,
                  c.malformed == std::string("app_state") ? std::nullopt : std::optional<bool>(true))
            << c.doc;
    }
}

TEST_F(AppDashboardPrefsTest, DashboardDefaultsWhenNothingUsableIsStored) {
    DashboardPrefsDao dao;
    // The empty string writes nothing, the array and the bare string are stored but are not
    // objects; every pass reads version 1 and the eight-section default order.
    for (const char* stored : {"", "[1]", "\"x\""}) {
        if (*stored) prefs->write("dashboard_prefs", Json::parse(stored));
        const DashboardPrefs p = runTask(dao.get());
        EXPECT_EQ(p.version, 1);
        EXPECT_TRUE(p.favorites.isEmpty());
        EXPECT_TRUE(p.rooms.isEmpty());
        EXPECT_TRUE(p.hiddenSections.isEmpty());
        EXPECT_EQ(p.sectionOrder, (QStringList{"alerts", "favorites", "rooms", "security", "water",
                                               "watering", "controls", "allModules"}));
    }
}

TEST_F(AppDashboardPrefsTest, DashboardParsesLeniently) {
    // Version "3" reads as 3. Two favorites survive: the one whose id is the text "3" is not kept
    // beside the one with 3, entries with no mid or an empty type and the bare 7 go, and the
    // sensor's numeric mid 42 becomes "42", its id 1.9 reads as 1 and its text id2 is left out.
    // Rooms need a non-empty name; r4's items, not a list, read as empty.
    const DashboardPrefs p = DashboardPrefs::fromMap(Json::parse(R"({
        "version": "3",
        "sectionOrder": ["rooms", "bogus", "alerts"],
        "favorites": [{"type":"output","mid":"A1","id":3}, {"type":"output","mid":"A1","id":"3"},
                      {"type":"output"}, {"type":"","mid":"A1"}, 7, {"type":"sensor","mid":42,"id":1.9,"id2":"x"}],
        "rooms": [{"id":"r1","name":"Kitchen","items":[{"type":"module","mid":"B2"}]}, {"id":"r2"},
                  {"id":"r3","name":""}, {"id":"r4","name":"Empty","items":"none"}],
        "hiddenSections": ["water"]
    })"));
    EXPECT_EQ(p.version, 3);
    // Known sections keep their stored order (rooms, alerts), the unknown "bogus" is dropped, and
    // the missing ones follow in default order.
    EXPECT_EQ(p.sectionOrder, (QStringList{"rooms", "alerts", "favorites", "security", "water", "watering",
                                           "controls", "allModules"}));
    ASSERT_EQ(p.favorites.size(), 2);
    EXPECT_EQ(p.favorites[0].key(), "output|A1|3|");
    EXPECT_EQ(p.favorites[1].key(), "sensor|42|1|");
    ASSERT_EQ(p.rooms.size(), 2);
    EXPECT_EQ(p.rooms[0].items.size(), 1);
    EXPECT_TRUE(p.rooms[1].items.isEmpty());
    EXPECT_EQ(p.hiddenSections, QStringList{"water"});
    EXPECT_EQ(DashboardPrefs::fromMap(p.toMap()).toMap(), p.toMap());
    EXPECT_EQ(p.favorites[0].toMap(), Json::parse(R"({"type":"output","mid":"A1","id":3})"));

    // A malformed list gives its default and is named; the rest of the document is kept.
    QStringList malformed;
    const DashboardPrefs order =
        DashboardPrefs::fromMap(Json::parse(R"({"sectionOrder":"alerts","version":2})"), &malformed);
    EXPECT_EQ(order.sectionOrder, DashboardPrefs::defaultSectionOrder());
    EXPECT_EQ(order.version, 2);
    EXPECT_EQ(malformed, QStringList{"sectionOrder"});
    const DashboardPrefs hidden =
        DashboardPrefs::fromMap(Json::parse(R"({"hiddenSections":[1]})"), &malformed);
    EXPECT_TRUE(hidden.hiddenSections.isEmpty());
    EXPECT_EQ(malformed, QStringList{"hiddenSections"});
}

TEST_F(AppDashboardPrefsTest, RemoveDeviceMatchesWithOrWithoutProductPrefix) {
    DashboardPrefsDao dao;
    const Json stored = Json::parse(R"({
        "favorites": [{"type":"module","mid":"A1"}, {"type":"output","mid":"tavik-A1","id":2},
                      {"type":"module","mid":"B2"}],
        "rooms": [{"id":"r1","name":"Hall","items":[{"type":"input","mid":"A1","id":1}]},
                  {"id":"r2","name":"Yard","items":[{"type":"input","mid":"tavik-A1","id":1},{"type":"module","mid":"B2"}]}]
    })");
    // The document is written again on each pass; removing by either id form drops the entries
    // under both "A1" and "tavik-A1", in favorites and room items alike.
    for (const QString& mid : {QStringLiteral("tavik-A1"), QStringLiteral("A1")}) {
        prefs->write("dashboard_prefs", stored);
        runTask(dao.removeDevice(mid));
        const DashboardPrefs p = runTask(dao.get());
        ASSERT_EQ(p.favorites.size(), 1) << mid.toStdString();
        EXPECT_EQ(p.favorites[0].mid, "B2");
        ASSERT_EQ(p.rooms.size(), 2);  // rooms stay, even when emptied
        EXPECT_TRUE(p.rooms[0].items.isEmpty());
        ASSERT_EQ(p.rooms[1].items.size(), 1);
        EXPECT_EQ(p.rooms[1].items[0].mid, "B2");
    }
}

}  // namespace
