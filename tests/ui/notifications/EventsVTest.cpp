// The event history screen against the fake backend: loading, failures, pills, the filter sheet and
// the demo and offline modes.
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "NotifFixture.h"
#include "account/DemoModeService.h"
#include "notifications/EventsV.h"
#include "notifications/NotifWidgets.h"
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
    // Hosts the view for module "A1B2" in the fixture's window and waits for the first load to
    // end; EXPECT rather than ASSERT lets the view still be returned after a timeout.
    EventsV* open() {
        auto* v = host(new EventsV(QStringLiteral("A1B2")));
        EXPECT_TRUE(waitUntil([v] { return !v->isLoading(); }));
        return v;
    }
    // The spy exists before reload() so an early emit of loaded is still counted; callers wrap
    // this in ASSERT_NO_FATAL_FAILURE because the ASSERT here only leaves this helper.
    static void reloadAndWait(EventsV* v) {
        QSignalSpy loaded(v, &EventsV::loaded);
        v->reload();
        ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    }
    // Reads each event row's sentence label in child order under content(), so the result follows
    // the list's display order.
    static QStringList sentences(EventsV* v) {
        QStringList out;
        for (auto* l : v->content()->findChildren<QLabel*>(QStringLiteral("events-sentence")))
            out << l->text();
        return out;
    }

    // Three events 100 s apart, oldest first; only SS_ARM and ESP_ONLINE carry an actor name
    // ("an"), which the user filter chooses among, and the handler reads this member on each call,
    // so editing it changes the next load.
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
    // Newest first: ts 1700000200 (online), then 1700000100 (boot), then 1700000000 (armed).
    EXPECT_EQ(sentences(v), (QStringList{"Device online", "Device booted", "Alarm armed"}));
    // A pill's text ends with its count: "System" counts only the online event, "All" counts all
    // three.
    EXPECT_TRUE(v->pill(EventFilter::system)->text().endsWith(QStringLiteral("1")));
    EXPECT_TRUE(v->pill(EventFilter::all)->text().endsWith(QStringLiteral("3")));
    EXPECT_FALSE(v->findChild<CScaffold*>()->isLoading());

    // "System" shows online and offline only; a boot is found under "All" alone
    QTest::mouseClick(v->pill(EventFilter::system), Qt::LeftButton);
    EXPECT_EQ(sentences(v), QStringList{"Device online"});
}

TEST_F(EventsVTest, AFailedLoadKeepsWhatWasLoaded) {
    EventsV* v = open();
    // The error is set after the first load, so the reload fails with three rows already shown.
    backend.rpcErrors["module.get_events"] = Json{{"code", 500}, {"message", "boom"}};
    // Cleared so the single notice checked below comes from this reload alone.
    notices.shown.clear();
    ASSERT_NO_FATAL_FAILURE(reloadAndWait(v));
    EXPECT_EQ(sentences(v).size(), 3);
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].second, AppNoticeType::error);
    EXPECT_FALSE(v->isLoading());

    // a reply whose items are not maps fails the same way
    backend.rpcErrors.clear();
    // The call now succeeds but its one item is a number, not a map; the shown rows stay and a
    // second error notice is added.
    items = Json::array({1});
    ASSERT_NO_FATAL_FAILURE(reloadAndWait(v));
    EXPECT_EQ(sentences(v).size(), 3);
    EXPECT_EQ(notices.shown.size(), 2u);
}

// A new selection shows a new list; the rows on their way out were built from the lines shown
// before. A change of language reaching them before they are gone builds nothing from the new lines.
TEST_F(EventsVTest, RowsOnTheirWayOutBuildNothingOnAChangeOfLanguage) {
    EventsV* v = open();
    ASSERT_TRUE(v->list());
    // QPointer becomes null if the old rows are deleted, which the check after selectPill relies
    // on to prove they still exist.
    QPointer<LazyRows> old = v->list()->rows();
    ASSERT_GT(old->builtCount(), 0);
    const QWidget* firstRow = old->row(0);
    v->selectPill(EventFilter::security);
    ASSERT_TRUE(old);
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the change at once and only to the old rows; the same first-row widget
    // afterwards shows nothing was rebuilt.
    QCoreApplication::sendEvent(old.data(), &change);
    EXPECT_EQ(old->row(0), firstRow);
}

TEST_F(EventsVTest, ShowsNoDataWithTheRightIcon) {
    // With no events at all, the empty state uses the "history" glyph.
    items = Json::array();
    EventsV* v = open();
    auto* icon = v->content()->findChild<CircleBadge*>(QStringLiteral("events-empty-icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->glyph()->name(), QStringLiteral("history"));

    // One boot event with no timestamp; the security pill then matches nothing, so the empty state
    // switches to "filter_alt_off", meaning empty because of the filter.
    items = Json::array({Json{{"type", "ESP_BOOT"}}});
    QSignalSpy loaded(v, &EventsV::loaded);
    // F5 on the view starts a reload; the spy waits up to 5 s for it.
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
    // Index 0 is always "All", so a found user has an index above 0.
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
    // Escape dismisses the sheet without applying its changed chooser; filterSheetClosed still
    // fires, taking the count to 2.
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
    // After Clear and Confirm the actor is an empty optional and all three events show again.
    EXPECT_FALSE(v->selection().actor);
    EXPECT_EQ(sentences(v).size(), 3);
}

TEST_F(EventsVTest, AVanishedUserFilterIsClearedOnRefresh) {
    EventsV* v = open();
    // The selection is given as actor, then two more choosers left unset.
    v->applyFilters({QStringLiteral("Sara"), std::nullopt, std::nullopt});
    EXPECT_EQ(sentences(v), QStringList{"Alarm armed"});
    // Removing Sara's only event leaves her filter matching nothing; the reload drops that actor
    // and shows the remaining two events.
    items.erase(0);
    ASSERT_NO_FATAL_FAILURE(reloadAndWait(v));
    EXPECT_FALSE(v->selection().actor);
    EXPECT_EQ(sentences(v).size(), 2);
}

// The list's built lines in order: "day <label> <count>" for a heading, the sentence for an event.
QStringList lines(EventsV* v, std::vector<QWidget*>* widgets = nullptr) {
    QStringList out;
    LazyRows* rows = v->list()->rows();
    for (int i = 0; i < rows->builtCount(); ++i) {
        QWidget* w = rows->row(i);
        if (widgets) widgets->push_back(w);
        if (auto* sentence = w->findChild<QLabel*>(QStringLiteral("events-sentence")))
            out << sentence->text();
        else
            out << QStringLiteral("day ") + w->findChild<QLabel*>(QStringLiteral("events-day"))->text() +
                       QLatin1Char(' ') + w->findChildren<QLabel*>().last()->text();
    }
    return out;
}

TEST_F(EventsVTest, ARefreshAddsNewEventsInPlace) {
    EventsV* v = open();
    std::vector<QWidget*> before;
    // The test expects the three timestamps under one heading labelled from the first.
    const QString day = eventhistory::dayLabel(QDateTime::fromSecsSinceEpoch(1700000000));
    ASSERT_EQ(lines(v, &before),
              (QStringList{"day " + day + " 3", "Device online", "Device booted", "Alarm armed"}));

    // a newer event: the day's heading counts it and the day's first row gives up its top, the rest stay
    items.push_back(Json{{"type", "ESP_OFFLINE"}, {"ts", 1700000300}});
    ASSERT_NO_FATAL_FAILURE(reloadAndWait(v));
    std::vector<QWidget*> after;
    ASSERT_EQ(lines(v, &after), (QStringList{"day " + day + " 4", "Device offline", "Device online",
                                             "Device booted", "Alarm armed"}));
    // After the insert each older row moves down one place; boot and armed keep the same widgets,
    // and the online row, which lost its top, is not compared.
    EXPECT_EQ(after[3], before[2]);
    EXPECT_EQ(after[4], before[3]);

    // a refresh with nothing new keeps every widget
    ASSERT_NO_FATAL_FAILURE(reloadAndWait(v));
    std::vector<QWidget*> again;
    lines(v, &again);
    // Widget pointers are compared, so an unchanged reply must reuse every built row.
    EXPECT_EQ(again, after);

    // a new selection shows its list from the top
    v->selectPill(EventFilter::system);
    // Switching to "System" rebuilds from the first row: offline and online under one heading
    // counting 2.
    EXPECT_EQ(lines(v), (QStringList{"day " + day + " 2", "Device offline", "Device online"}));
}

TEST_F(EventsVTest, ALongHistoryBuildsRowsAsItScrolls) {
    items = Json::array();
    // 300 events over 5 local days, 60 a day
    const int64_t start = QDateTime(QDate(2024, 5, 1), QTime(0, 10)).toSecsSinceEpoch();
    for (int i = 0; i < 300; ++i)
        items.push_back(Json{{"type", "SCHED_RUN"}, {"v1", i}, {"ts", start + i * 1440}});
    EventsV* v = open();
    LazyRows* rows = v->list()->rows();
    // 300 event rows plus 5 day headings gives 305.
    EXPECT_EQ(rows->count(), 305);
    // Only the first chunk is built until the list is scrolled.
    EXPECT_EQ(rows->builtCount(), LazyRows::kChunk);
    const QStringList first = lines(v);
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(first[0].section(QLatin1Char(' '), -1), QStringLiteral("60"));
    // v1 carries the loop index, so the newest event (i = 299) comes first.
    EXPECT_EQ(first[1], QStringLiteral("Schedule 299 executed"));
    // Up to 30 rounds: processEvents lays out the rows just built, then scrolling to the new
    // maximum asks for the next chunk.
    for (int i = 0; i < 30 && rows->builtCount() < rows->count(); ++i) {
        QCoreApplication::processEvents();
        v->list()->verticalScrollBar()->setValue(v->list()->verticalScrollBar()->maximum());
    }
    ASSERT_EQ(rows->builtCount(), 305);
    const QStringList all = lines(v);
    EXPECT_EQ(all.filter(QStringLiteral("day ")).size(), 5);
    EXPECT_EQ(all.last(), QStringLiteral("Schedule 0 executed"));
}

TEST_F(EventsVTest, DemoShowsTheDemoEventsAndOfflineAsksNothing) {
    // In demo mode the view sends no request and shows the demo service's events.
    auto& demo = Registry::I().get<DemoModeService>();
    demo.setAppMode(AppMode::demo);
    EventsV* v = open();
    EXPECT_TRUE(requests("module.get_events").empty());
    EXPECT_EQ(v->events().size(), DemoModeService::getDemoEvents().size());
    // the demo's short codes count under their categories
    EXPECT_TRUE(v->pill(EventFilter::system)->text().endsWith(QStringLiteral("3")));
    EXPECT_TRUE(v->pill(EventFilter::security)->text().endsWith(QStringLiteral("2")));

    // Offline mode: the reload asks nothing, empties the list and shows the offline notice.
    demo.setAppMode(AppMode::offline);
    ASSERT_NO_FATAL_FAILURE(reloadAndWait(v));
    EXPECT_TRUE(requests("module.get_events").empty());
    EXPECT_TRUE(v->events().empty());
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().first, QStringLiteral("Offline Mode - Remote features disabled"));
}

}  // namespace
