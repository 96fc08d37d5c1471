// The notifications page over the inbox service against the fake backend: empty, loading, list, "Load
// more", "Mark all read" and taps on cards.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <chrono>

#include "NotifFixture.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/NotificationTap.h"
#include "notifications/NotifWidgets.h"
#include "notifications/NotificationsV.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

// Builds an item shaped like the server's list reply. An unread item has a null readAt, and
// "destination" is added only when one is given.
Json wireItem(const std::string& nid, const std::string& createdAt, bool read, Json destination = nullptr) {
    Json j{{"nid", nid},
           {"sourceKind", "device_event"},
           {"category", "device"},
           {"title", "T " + nid},
           {"body", "B " + nid},
           {"createdAt", createdAt},
           {"readAt", read ? Json("2024-05-03T00:00:00Z") : Json(nullptr)}};
    if (!destination.is_null()) j["destination"] = destination;
    return j;
}

class NotificationsVTest : public NotifFixture {
protected:
    void SetUp() override {
        NotifFixture::SetUp();
        inbox = &Registry::I().get<NotificationInboxService>();
        // Requests that carry a cursor get `nextPage`, and all others get `firstPage`, so every
        // refresh starts from the first page again.
        backend.rpcHandlers["inbox.list"] = [this](const Json& req) {
            return req["params"].contains("cursor") ? nextPage : firstPage;
        };
        backend.rpcHandlers["inbox.read"] = [](const Json&) { return Json{{"unread", 0}}; };
        backend.rpcHandlers["inbox.read_all"] = [](const Json&) { return Json{{"unread", 0}}; };
        backend.onRestCall("/user/settings/notifications", [](const FakeBackend::RestCall&) {
            return FakeBackend::RestReply{200, Json{{"settings", {{"marketingEnabled", true}}}}, {}};
        });
    }
    // Signs in, initialises the inbox and waits for its first refresh, so a page hosted after
    // `start()` shows the loaded items.
    void start() {
        signIn();
        runTask(inbox->init());
        ASSERT_TRUE(waitUntil([&] { return !inbox->isRefreshing(); }));
    }
    QStringList titles(NotificationsV* v) {
        QStringList out;
        for (auto* l : v->content()->findChildren<QLabel*>(QStringLiteral("notif-title"))) out << l->text();
        return out;
    }
    AppCard* card(NotificationsV* v, const char* nid) {
        return v->content()->findChild<AppCard*>(QStringLiteral("notif-card-") + QLatin1String(nid));
    }

    NotificationInboxService* inbox = nullptr;
    // `firstPage` has "b" (newer, unread, opening events M7) and "a" (older, read, no
    // destination), and its "nextCursor" offers another page. `nextPage` has no cursor, so it is
    // the last page, and its one item "c" has the mid "bad/mid".
    Json firstPage{{"items", Json::array({wireItem("b", "2024-05-02T00:00:00Z", false,
                                                   Json{{"kind", "device_events"}, {"mid", "M7"}}),
                                          wireItem("a", "2024-05-01T00:00:00Z", true)})},
                   {"unread", 1},
                   {"nextCursor", "c2"}};
    Json nextPage{{"items", Json::array({wireItem("c", "2024-04-01T00:00:00Z", false,
                                                  Json{{"kind", "device_events"}, {"mid", "bad/mid"}})})},
                  {"unread", 2}};
};

TEST_F(NotificationsVTest, EmptyInboxShowsTheEmptyStateAndRefreshes) {
    firstPage = Json{{"items", Json::array()}, {"unread", 0}};
    start();
    auto* v = host(new NotificationsV(*inbox));
    EXPECT_TRUE(v->content()->findChild<QWidget*>(QStringLiteral("notif-empty")));
    // With no unread items, "Mark all read" is disabled, and with no cursor there is no "Load
    // more" button at all.
    EXPECT_FALSE(v->markAllButton()->isEnabled());
    EXPECT_FALSE(v->loadMoreButton());

    // The count taken before F5 lets the refresh show up as a new list request.
    const size_t before = requests("inbox.list").size();
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return requests("inbox.list").size() > before && !inbox->isRefreshing(); }));
    EXPECT_TRUE(waitUntil([&] { return v->content()->findChild<QWidget*>(QStringLiteral("notif-empty")); }));
}

TEST_F(NotificationsVTest, ShowsProgressWhileTheFirstPageLoads) {
    // A Preview builds the page from fixed state without the service. While refreshing with no
    // items, the page shows progress, not the empty state.
    NotificationsV::Preview p;
    p.refreshing = true;
    NotificationsV loading(p);
    EXPECT_TRUE(loading.content()->findChild<CircularProgress*>(QStringLiteral("notif-progress")));
    EXPECT_FALSE(loading.content()->findChild<QWidget*>(QStringLiteral("notif-empty")));
}

TEST_F(NotificationsVTest, ListsCardsAndLoadsMoreUntilTheLastPage) {
    start();
    auto* v = host(new NotificationsV(*inbox));
    EXPECT_EQ(titles(v), (QStringList{"T b", "T a"}));
    EXPECT_TRUE(v->markAllButton()->isEnabled());
    // the unread card has its dot, the read one none
    EXPECT_TRUE(card(v, "b")->findChild<Glyph*>(QStringLiteral("notif-unread-dot")));
    EXPECT_FALSE(card(v, "a")->findChild<Glyph*>(QStringLiteral("notif-unread-dot")));
    ASSERT_TRUE(v->loadMoreButton());
    // QPointer turns null if a card is deleted, so the later comparisons would catch a rebuilt
    // card instead of following a dangling pointer.
    const QPointer<AppCard> first = card(v, "b"), second = card(v, "a");
    QTest::mouseClick(v->loadMoreButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return titles(v).size() == 3 && !inbox->isLoadingMore(); }));
    // `nextPage` has no cursor, so once it is loaded the button goes away.
    EXPECT_FALSE(v->loadMoreButton());
    // the further page is added below; the cards shown stay the same widgets
    EXPECT_EQ(card(v, "b"), first.data());
    EXPECT_EQ(card(v, "a"), second.data());
    EXPECT_EQ(v->list()->rows()->row(2), card(v, "c"));
}

TEST_F(NotificationsVTest, MarkAllReadIsEnabledOnlyWithUnreadItems) {
    firstPage["unread"] = 0;
    firstPage["items"][0]["readAt"] = "2024-05-03T00:00:00Z";
    start();
    auto* v = host(new NotificationsV(*inbox));
    EXPECT_EQ(titles(v).size(), 2);
    EXPECT_FALSE(v->markAllButton()->isEnabled());

    // The realtime count enables the button even though every listed item is read, so the button
    // follows the unread count, not the cards.
    inbox->handleRealtimeUnread(4);
    EXPECT_TRUE(v->markAllButton()->isEnabled());
    QTest::mouseClick(v->markAllButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !requests("inbox.read_all").empty(); }));
    // "inbox.read_all" replies with an unread count of 0, which disables the button again.
    EXPECT_TRUE(waitUntil([&] { return !v->markAllButton()->isEnabled(); }));
}

TEST_F(NotificationsVTest, ATapMarksReadAndOpensTheDestination) {
    // Each read mark's answer has a count of its own, so the end of each tap shows in the count.
    int reads = 0;
    // The first tap's mark answers 11 and the second's answers 12.
    backend.rpcHandlers["inbox.read"] = [&](const Json&) { return Json{{"unread", 10 + ++reads}}; };
    start();
    auto* v = host(new NotificationsV(*inbox));
    QTest::mouseClick(card(v, "b"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screens.opened.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !requests("inbox.read").empty(); }));
    EXPECT_EQ(requests("inbox.read")[0]["params"]["nids"], Json::array({"b"}));
    EXPECT_EQ(screens.opened[0].name, QLatin1String(NotificationTap::kEventsScreen));
    EXPECT_EQ(screens.opened[0].args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M7"));

    // a card without a destination (or with one the record rules dropped) is only marked read: once
    // its read mark is answered, the tap has ended without opening anything
    QTest::mouseClick(card(v, "a"), Qt::LeftButton);
    // A count of 12 means the second tap's read mark has been answered.
    ASSERT_TRUE(waitUntil([&] { return inbox->unreadCount() == 12; }));
    ASSERT_GE(requests("inbox.read").size(), 2u);
    EXPECT_EQ(requests("inbox.read")[1]["params"]["nids"], Json::array({"a"}));
    QCoreApplication::processEvents();  // a screen would open on the turn after the tap's end
    EXPECT_EQ(screens.opened.size(), 1u);
}

TEST_F(NotificationsVTest, AFailedReadMarkStillOpensTheDestination) {
    start();
    // The error is set after `start()`, so the first load succeeds and only the read mark fails.
    backend.rpcErrors["inbox.read"] = Json{{"code", 500}, {"message", "down"}};
    auto* v = host(new NotificationsV(*inbox));
    QTest::mouseClick(card(v, "b"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screens.opened.size() == 1; }));
    EXPECT_EQ(screens.opened[0].args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M7"));
    ASSERT_TRUE(waitUntil([&] { return !requests("inbox.read").empty(); }));
    // the failed mark asks for a fresh first page; the test ends once it is in
    ASSERT_TRUE(waitUntil([&] { return requests("inbox.list").size() == 2 && !inbox->isRefreshing(); }));
}

}  // namespace

namespace {

// `createdAt` lies `minutesAgo` before now, so a smaller value is newer. A read item's readAt
// equals its creation time.
InboxNotification item(const char* nid, int minutesAgo, bool read) {
    InboxNotification n;
    n.nid = QLatin1String(nid);
    n.sourceKind = QStringLiteral("device_event");
    n.category = QStringLiteral("device");
    n.title = QStringLiteral("T ") + QLatin1String(nid);
    n.body = QStringLiteral("B");
    n.createdAt = utctime::now() - std::chrono::minutes(minutesAgo);
    if (read) n.readAt = n.createdAt;
    return n;
}

// The titles of the built cards in the order shown, and the cards themselves.
QStringList shownTitles(NotificationsV* v, std::vector<QWidget*>* cards = nullptr) {
    QStringList out;
    LazyRows* rows = v->list()->rows();
    for (int i = 0; i < rows->builtCount(); ++i) {
        out << rows->row(i)->findChild<QLabel*>(QStringLiteral("notif-title"))->text();
        if (cards) cards->push_back(rows->row(i));
    }
    return out;
}

TEST_F(NotificationsVTest, APushedItemAndAReadMarkChangeOnlyTheirCards) {
    NotificationsV::Preview p;
    p.items = {item("c", 1, true), item("b", 2, false), item("a", 3, true)};
    p.unread = 1;
    auto* v = host(new NotificationsV(p));
    std::vector<QWidget*> before;
    ASSERT_EQ(shownTitles(v, &before), (QStringList{"T c", "T b", "T a"}));
    const QPointer<QWidget> unreadCard = before[1];
    ASSERT_TRUE(unreadCard->findChild<Glyph*>(QStringLiteral("notif-unread-dot")));

    // a new item arrives on top and "b" is read
    p.items.insert(p.items.begin(), item("d", 0, false));
    p.items[2].readAt = utctime::now();
    v->setPreview(p);
    std::vector<QWidget*> after;
    EXPECT_EQ(shownTitles(v, &after), (QStringList{"T d", "T c", "T b", "T a"}));
    // "c" and "a" keep their widgets. "b" gets a new card without the dot, and its old card is
    // only scheduled for deletion.
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[3], before[2]);
    EXPECT_NE(after[2], unreadCard.data());
    EXPECT_FALSE(after[2]->findChild<Glyph*>(QStringLiteral("notif-unread-dot")));
    EXPECT_TRUE(after[0]->findChild<Glyph*>(QStringLiteral("notif-unread-dot")));
    // Posted deferred deletions run now, so the old "b" card is deleted and its QPointer reads
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(unreadCard);

    // an item that goes takes only its card
    p.items.erase(p.items.begin() + 1);
    v->setPreview(p);
    std::vector<QWidget*> last;
    EXPECT_EQ(shownTitles(v, &last), (QStringList{"T d", "T b", "T a"}));
    EXPECT_EQ(last, (std::vector<QWidget*>{after[0], after[2], after[3]}));
}

TEST_F(NotificationsVTest, ALongInboxBuildsCardsAsItScrolls) {
    NotificationsV::Preview p;
    for (int i = 0; i < 100; ++i) {
        InboxNotification n;
        n.nid = QStringLiteral("n%1").arg(i);
        n.sourceKind = QStringLiteral("support");
        n.category = QStringLiteral("support");
        n.title = QStringLiteral("T%1").arg(i);
        n.body = QStringLiteral("B");
        n.createdAt = utctime::now();
        p.items.push_back(n);
    }
    auto* v = host(new NotificationsV(p));
    auto* column = v->content()->findChild<LazyColumn*>();
    ASSERT_TRUE(column);
    // At first only the first LazyColumn::kChunk rows are built.
    EXPECT_EQ(titles(v).size(), LazyColumn::kChunk);
    EXPECT_EQ(titles(v).first(), QStringLiteral("T0"));
    // Each turn lets the column build rows for the last scroll and then scrolls to the bottom
    // again. At most ten turns are taken, stopping once all 100 rows exist.
    for (int i = 0; i < 10 && column->builtCount() < 100; ++i) {
        QCoreApplication::processEvents();
        column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
    }
    EXPECT_EQ(column->builtCount(), 100);
    EXPECT_EQ(titles(v).last(), QStringLiteral("T99"));
}

}  // namespace
