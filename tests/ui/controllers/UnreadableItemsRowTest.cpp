#include <QApplication>
#include <functional>

#include "CtlFixture.h"
#include "automation/IFTTHomeV.h"
#include "controllers/ACsV.h"
#include "controllers/GroupsV.h"
#include "controllers/ScenesV.h"
#include "schedules/SchedHomeV.h"
#include "wids/UnreadableItemsRow.h"

namespace {

using UnreadableItemsRows = CtlFixture;

// Every list screen shows one quiet row for the items of its collection that this app cannot read,
// counts them in the plural where there are more, follows the module list and hides the row when
// none are left; the readable items stay on the screen.
TEST_F(UnreadableItemsRows, EveryListScreenCountsWhatItCannotShowAndFollowsTheList) {
    struct Row {
        const char* name;
        const char* kind;
        Json good;
        Json bad;
        std::function<QWidget*(ModuleVmPtr)> make;
    };
    const std::vector<Row> rows = {
        {"schedules", "scheds", Json::parse(R"({"i":2,"n":"Lawn","e":true,"t":1,"wd":3,"ss":[360]})"),
         Json::parse(R"({"i":1,"n":"Newer","e":true,"t":1,"zones":[{"o":1}]})"),
         [](ModuleVmPtr m) { return new SchedHomeV(std::move(m)); }},
        {"rules", "ifts", Json::parse(R"({"i":2,"n":"R","e":1,"ifs":[],"thens":[]})"),
         Json::parse(R"({"i":1,"n":"Newer","e":1,"ifs":[],"thens":[{"t":99}]})"),
         [](ModuleVmPtr m) { return new IFTTHomeV(std::move(m)); }},
        {"scenes", "scenes", Json::parse(R"({"i":2,"n":"All","e":1,"o":[]})"),
         Json::parse(R"({"i":1,"n":"Newer","o":[{"v":"dim"}]})"),
         [](ModuleVmPtr m) { return new ScenesV(std::move(m)); }},
        {"groups", "groups", Json::parse(R"({"i":2,"n":"Pumps","items":[]})"),
         Json::parse(R"({"i":1,"n":"Newer","items":[{"i":1}]})"),
         [](ModuleVmPtr m) { return new GroupsV(std::move(m)); }},
        {"controllers", "acs", Json::parse(R"({"i":2,"n":"Heat","e":1,"t":1})"),
         Json::parse(R"({"i":1,"n":"Newer","e":1,"t":1,"s":"warm"})"),
         [](ModuleVmPtr m) { return new ACsV(std::move(m)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        putItems(row.kind, Json::array({row.good}));
        std::unique_ptr<QWidget> screen(row.make(list->findByMid(QStringLiteral("M1"))));
        screen->resize(480, 800);
        screen->show();
        auto* quiet = screen->findChild<UnreadableItemsRow*>();
        ASSERT_TRUE(quiet);
        EXPECT_FALSE(quiet->isVisible());

        putItems(row.kind, Json::array({row.good, row.bad}));
        EXPECT_TRUE(quiet->isVisible());
        EXPECT_EQ(quiet->text(), QStringLiteral("1 item this app can't show"));
        // One quiet line: the list keeps the screen's height.
        QApplication::processEvents();
        EXPECT_LT(quiet->height(), 80);

        Json second = row.bad;
        second["i"] = 5;
        putItems(row.kind, Json::array({row.bad, row.good, second}));
        EXPECT_EQ(quiet->count(), 2);
        EXPECT_EQ(quiet->text(), QStringLiteral("2 items this app can't show"));

        putItems(row.kind, Json::array({row.good}));
        EXPECT_FALSE(quiet->isVisible());
    }
}

TEST_F(UnreadableItemsRows, TheRowSpeaksEachLanguageWithItsPluralForms) {
    struct Case {
        const char* lang;
        int count;
        const char* text;
    };
    const Case cases[] = {
        {"en", 1, "1 item this app can't show"},
        {"en", 3, "3 items this app can't show"},
        {"de", 1, "1 Eintrag, den diese App nicht anzeigen kann"},
        {"de", 4, "4 Einträge, die diese App nicht anzeigen kann"},
        {"fa", 1, "یک مورد که این برنامه نمی‌تواند نشان دهد"},
        {"fa", 2, "2 مورد که این برنامه نمی‌تواند نشان دهد"},
        {"ar", 1, "عنصر واحد لا يستطيع هذا التطبيق عرضه"},
        {"ar", 2, "عنصران لا يستطيع هذا التطبيق عرضهما"},
        {"ar", 5, "5 عناصر لا يستطيع هذا التطبيق عرضها"},
        {"ar", 12, "12 عنصرًا لا يستطيع هذا التطبيق عرضها"},
    };
    for (const Case& c : cases) {
        applyLanguage(QString::fromLatin1(c.lang));
        EXPECT_EQ(UnreadableItemsRow::textFor(c.count), QString::fromUtf8(c.text))
            << c.lang << " " << c.count;
    }
    applyLanguage(QStringLiteral("en"));
}

}  // namespace
