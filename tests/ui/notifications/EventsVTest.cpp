// The event history screen against the fake backend: loading, failures, pills, the filter sheet and
// the demo and offline modes.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "NotifFixture.h"
#include "account/DemoModeService.h"
#include "notifications/EventsV.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

class EventsVTest : public NotifFixture {
protected:
    void SetUp() override {
        NotifFixture::SetUp();
        signIn();
        backend.rpcHandlers["module.get_events"] = [this](const Json&) { return Json{{"items", items}}; };
    }
    EventsV* open() {
        auto* v = host(new EventsV(QStringLiteral("A1B2")));
        EXPECT_TRUE(waitUntil([v] { return !v->isLoading(); }));
        return v;
    }
    static void reloadAndWait(EventsV* v) {
        QSignalSpy loaded(v, &EventsV::loaded);
        v->reload();
        ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    }
    static QStringList sentences(EventsV* v) {
        QStringList out;
        for (auto* l : v->content()->findChildren<QLabel*>(QStringLiteral("events-sentence")))
            out << l->text();
        return out;
    }

    Json items = Json::array({
        Json{{"type", "SS_ARM"}, {"a", "app"}, {"an", "Sara"}, {"ts", 1700000000}},
        Json{{"type", "ESP_BOOT"}, {"ts", 1700000100}},
        Json{{"type", "ESP_ONLINE"}, {"a", "sms"}, {"an", "Ali"}, {"ts", 1700000200}},
    });
};

TEST_F(EventsVTest, LoadsTheModulesHistoryNewestFirst) {
    EventsV* v = open();
    const auto sent = requests("module.get_events");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"mid", "A1B2"}}));
    EXPECT_EQ(sentences(v), (QStringList{"Device online", "Device booted", "Alarm armed"}));
    EXPECT_TRUE(v->pill(EventFilter::system)->text().endsWith(QStringLiteral("1")));
    EXPECT_TRUE(v->pill(EventFilter::all)->text().endsWith(QStringLiteral("3")));
    EXPECT_FALSE(v->findChild<CScaffold*>()->isLoading());

    // "System" shows online and offline only; a boot is found under "All" alone
    QTest::mouseClick(v->pill(EventFilter::system), Qt::LeftButton);
    EXPECT_EQ(sentences(v), QStringList{"Device online"});
}

TEST_F(EventsVTest, AFailedLoadKeepsWhatWasLoaded) {
    EventsV* v = open();
    backend.rpcErrors["module.get_events"] = Json{{"code", 500}, {"message", "boom"}};
    notices.shown.clear();
    reloadAndWait(v);
    EXPECT_EQ(sentences(v).size(), 3);
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].second, AppNoticeType::error);
    EXPECT_FALSE(v->isLoading());

    // a reply whose items are not maps fails the same way
    backend.rpcErrors.clear();
    items = Json::array({1});
    reloadAndWait(v);
    EXPECT_EQ(sentences(v).size(), 3);
    EXPECT_EQ(notices.shown.size(), 2u);
}

TEST_F(EventsVTest, ShowsNoDataWithTheRightIcon) {
    items = Json::array();
    EventsV* v = open();
    auto* icon = v->content()->findChild<CircleBadge*>(QStringLiteral("events-empty-icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->glyph()->name(), QStringLiteral("history"));

    items = Json::array({Json{{"type", "ESP_BOOT"}}});
    QSignalSpy loaded(v, &EventsV::loaded);
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_TRUE(loaded.wait(5000));
    v->selectPill(EventFilter::security);
    icon = v->content()->findChild<CircleBadge*>(QStringLiteral("events-empty-icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->glyph()->name(), QStringLiteral("filter_alt_off"));
}

TEST_F(EventsVTest, FilterSheetClearsConfirmsAndDiscards) {
    EventsV* v = open();
    QSignalSpy closed(v, &EventsV::filterSheetClosed);
    v->openFilterSheet();
    auto* sheet = top<EventFilterSheet>();
    ASSERT_TRUE(sheet);
    QComboBox* user = sheet->userBox();
    EXPECT_EQ(user->itemText(0), QStringLiteral("All"));
    const int ali = user->findText(QStringLiteral("Ali"));
    ASSERT_GT(ali, 0);
    user->setCurrentIndex(ali);
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(sentences(v), QStringList{"Device online"});
    EXPECT_EQ(v->filterButton()->glyph(), QStringLiteral("filter_alt"));

    // dismissing keeps the applied filter although the sheet's choice changed
    v->openFilterSheet();
    sheet = top<EventFilterSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->userBox()->currentText(), QStringLiteral("Ali"));
    sheet->userBox()->setCurrentIndex(0);
    QTest::keyClick(sheet->panel(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 2; }));
    EXPECT_EQ(v->selection().actor, QStringLiteral("Ali"));

    // "Clear" resets the choosers inside the sheet only; "Confirm" then applies them
    v->openFilterSheet();
    sheet = top<EventFilterSheet>();
    ASSERT_TRUE(sheet);
    sheet->clearButton()->click();
    EXPECT_EQ(sheet->userBox()->currentIndex(), 0);
    EXPECT_EQ(v->selection().actor, QStringLiteral("Ali"));
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 3; }));
    EXPECT_FALSE(v->selection().actor);
    EXPECT_EQ(sentences(v).size(), 3);
}

TEST_F(EventsVTest, AVanishedUserFilterIsClearedOnRefresh) {
    EventsV* v = open();
    v->applyFilters({QStringLiteral("Sara"), std::nullopt, std::nullopt});
    EXPECT_EQ(sentences(v), QStringList{"Alarm armed"});
    items.erase(0);
    reloadAndWait(v);
    EXPECT_FALSE(v->selection().actor);
    EXPECT_EQ(sentences(v).size(), 2);
}

TEST_F(EventsVTest, DemoShowsTheDemoEventsAndOfflineAsksNothing) {
    auto& demo = Registry::I().get<DemoModeService>();
    demo.setAppMode(AppMode::demo);
    EventsV* v = open();
    EXPECT_TRUE(requests("module.get_events").empty());
    EXPECT_EQ(v->events().size(), DemoModeService::getDemoEvents().size());
    // the demo's short codes count under their categories
    EXPECT_TRUE(v->pill(EventFilter::system)->text().endsWith(QStringLiteral("3")));
    EXPECT_TRUE(v->pill(EventFilter::security)->text().endsWith(QStringLiteral("2")));

    demo.setAppMode(AppMode::offline);
    reloadAndWait(v);
    EXPECT_TRUE(requests("module.get_events").empty());
    EXPECT_TRUE(v->events().empty());
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().first, QStringLiteral("Offline Mode - Remote features disabled"));
}

}  // namespace
