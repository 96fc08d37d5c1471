// The support hub against the fake backend: its load cases, counts, list and the screens it opens.
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "SupportFixture.h"
#include "notifications/NotifWidgets.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportHubV.h"
#include "support/SupportScreens.h"
#include "support/SupportTicketV.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/AppScreens.h"

namespace {

// Adds helpers that open the hub, wait for its loads and read its counts and cards.
class SupportHubVTest : public SupportFixture {
protected:
    // EXPECT rather than ASSERT, so a load that never ends is recorded as a failure but the hub is
    // still returned to the caller.
    SupportHubV* open() {
        auto* hub = push(new SupportHubV);
        EXPECT_TRUE(waitUntil([hub] { return !hub->isLoading(); }));
        return hub;
    }
    static void reloadAndWait(SupportHubV* hub) {
        // The spy exists before reload is called, so a loaded signal sent during the call is still
        // counted.
        QSignalSpy loaded(hub, &SupportHubV::loaded);
        hub->reload();
        ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    }
    // Returns the active count's text, then the waiting count's text. Both metrics are
    // dereferenced unchecked, so they must exist on every hub state that calls this.
    static QStringList metrics(SupportHubV* hub) {
        return {find<SupportMetric>(hub->content(), QStringLiteral("support-metric-active"))
                    ->valueLabel()
                    ->text(),
                find<SupportMetric>(hub->content(), QStringLiteral("support-metric-waiting"))
                    ->valueLabel()
                    ->text()};
    }
    static void tapActionCard(SupportHubV* hub) {
        auto* card = find<AppCard>(hub->content(), QStringLiteral("support-action-card"));
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton);
    }
};

TEST_F(SupportHubVTest, AFailedFirstLoadOffersRetryAndNoNewRequest) {
    // either call failing fails the load, and a partial result is not used
    for (const char* failing : {"support.configuration", "support.tickets.list"}) {
        SCOPED_TRACE(failing);
        // A successful list would show card t1, so that card's absence proves a partial result
        // from the other call is thrown away.
        tickets = Json::array({ticket("t1", "open", "none")});
        // Cleared on each pass so only the method under test fails.
        backend.rpcErrors.clear();
        backend.rpcErrors[failing] = Json{{"code", 500}, {"message", "down"}};
        SupportHubV* hub = open();
        EXPECT_TRUE(find(hub->content(), QStringLiteral("support-unavailable")));
        EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-empty-title")),
                  QStringList{QStringLiteral("Support is unavailable")});
        EXPECT_EQ(metrics(hub), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
        EXPECT_FALSE(find(hub->content(), QStringLiteral("support-ticket-card-t1")));
        const int depth = nav->depth();
        tapActionCard(hub);
        QCoreApplication::processEvents();
        // While support is unavailable the action card pushes no page and shows no notice.
        EXPECT_EQ(nav->depth(), depth);
        EXPECT_TRUE(notices.shown.empty());

        // "Retry" loads again; then "Ask for help" opens the form
        backend.rpcErrors.clear();
        QSignalSpy loaded(hub, &SupportHubV::loaded);
        QTest::mouseClick(find<QAbstractButton>(hub->content(), QStringLiteral("support-retry")),
                          Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
        EXPECT_TRUE(find(hub->content(), QStringLiteral("support-ticket-card-t1")));
        tapActionCard(hub);
        EXPECT_TRUE(qobject_cast<NewSupportTicketV*>(nav->top()));
        // Two pops remove the form and then the hub, so the next pass opens a fresh hub on the
        // root.
        nav->pop();
        nav->pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(SupportHubVTest, CountsTheLoadedPageAndKeepsItThroughAFailedReload) {
    tickets = Json::array({ticket("t1", "open", "none"), ticket("t2", "new", "waiting_for_customer"),
                           ticket("t3", "resolved", "waiting_for_customer"), ticket("t4", "closed", "none")});
    SupportHubV* hub = open();
    // active: t1 and t2; waiting: t2 and the resolved t3
    EXPECT_EQ(metrics(hub), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-ticket-subject")),
              (QStringList{"Subject t1", "Subject t2", "Subject t3", "Subject t4"}));
    // The first list request asks for page 1 with a limit of 50.
    EXPECT_EQ(requests("support.tickets.list").at(0)["params"], (Json{{"page", 1}, {"limit", 50}}));

    backend.rpcErrors["support.tickets.list"] = Json{{"code", 500}, {"message", "down"}};
    reloadAndWait(hub);
    // A failed reload keeps the four cards already shown and only flags the error, with no
    // unavailable screen and no notice.
    EXPECT_TRUE(hub->hasLoadError());
    EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-ticket-subject")).size(), 4);
    EXPECT_FALSE(find(hub->content(), QStringLiteral("support-unavailable")));
    EXPECT_TRUE(notices.shown.empty());

    // an account without requests
    backend.rpcErrors.clear();
    tickets = Json::array();
    reloadAndWait(hub);
    EXPECT_FALSE(hub->hasLoadError());
    // An empty list that loaded without error reads as no requests and offers no retry, unlike the
    // failed first load.
    EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-empty-title")),
              QStringList{QStringLiteral("No requests yet")});
    EXPECT_FALSE(find(hub->content(), QStringLiteral("support-retry")));
}

TEST_F(SupportHubVTest, AConversationOpensFromTheListAndItsEndReloads) {
    tickets = Json::array({ticket("t1", "open", "none")});
    detail = Json{{"ticket", ticket("t1", "open", "none")}};
    SupportHubV* hub = open();
    // Taken after the first load so the check below proves that opening a conversation does not
    // reload the list.
    const size_t listed = requests("support.tickets.list").size();
    QTest::mouseClick(find<AppCard>(hub->content(), QStringLiteral("support-ticket-card-t1")),
                      Qt::LeftButton);
    auto* conversation = qobject_cast<SupportTicketV*>(nav->top());
    ASSERT_TRUE(conversation);
    ASSERT_TRUE(waitUntil([conversation] { return !conversation->isLoading(); }));
    EXPECT_EQ(requests("support.tickets.get").back()["params"], (Json{{"ticketId", "t1"}}));
    EXPECT_FALSE(find(conversation->content(), QStringLiteral("support-created-banner")));
    EXPECT_EQ(requests("support.tickets.list").size(), listed);

    // Set before the pop so the reload that follows the conversation's end brings card t2.
    tickets = Json::array({ticket("t1", "open", "none"), ticket("t2", "open", "none")});
    nav->pop();
    // Posted deferred deletions run now, so the popped conversation is destroyed and the hub's
    // reload can follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil(
        [&] { return requests("support.tickets.list").size() == listed + 1 && !hub->isLoading(); }));
    EXPECT_TRUE(find(hub->content(), QStringLiteral("support-ticket-card-t2")));
}

}  // namespace

namespace {

// The request cards built, in the order shown.
std::vector<QWidget*> cards(SupportHubV* hub) {
    std::vector<QWidget*> out;
    // Only the rows built so far are returned, in list order; rows the list has not built yet are
    // left out.
    for (int i = 0; i < hub->requestList()->builtCount(); ++i) out.push_back(hub->requestList()->row(i));
    return out;
}

TEST_F(SupportHubVTest, AReloadChangesOnlyTheRequestsThatChanged) {
    tickets = Json::array({ticket("t1", "open", "none"), ticket("t2", "open", "none")});
    SupportHubV* hub = open();
    const std::vector<QWidget*> before = cards(hub);
    ASSERT_EQ(before.size(), 2u);
    auto* intro = hub->content()->findChild<QWidget*>(QStringLiteral("support-metric-active"));

    // a new request on top; support answered t1 and waits for the user
    tickets = Json::array({ticket("t0", "new", "none"), ticket("t1", "open", "waiting_for_customer", 4),
                           ticket("t2", "open", "none")});
    reloadAndWait(hub);
    const std::vector<QWidget*> after = cards(hub);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(after[0]->findChild<QWidget*>(QStringLiteral("support-ticket-card-t0")));
    // t1 changed response state and went from revision 3 to 4, so its row is a new widget; t2 is
    // unchanged and keeps its widget although it moved from index 1 to index 2.
    EXPECT_NE(after[1], before[0]);
    EXPECT_EQ(after[1]->findChild<QWidget*>(QStringLiteral("support-ticket-accent"))->property("accent"),
              AppTheme::color(AppTheme::scheme().tertiary).name());
    EXPECT_EQ(after[2], before[1]);
    // t0, t1 and t2 are all active, and only t1 waits for the user.
    EXPECT_EQ(metrics(hub), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    // the page around the list is the same
    EXPECT_EQ(hub->content()->findChild<QWidget*>(QStringLiteral("support-metric-active")), intro);
}

TEST_F(SupportHubVTest, ALongListBuildsCardsAsThePageScrolls) {
    // The hub is built from the preview's data without any request, with 100 open tickets.
    SupportHubV::Preview p;
    p.configuration = SupportConfiguration{};
    for (int i = 0; i < 100; ++i)
        p.tickets.data.push_back(
            SupportTicket::fromJson(ticket(("t" + std::to_string(i)).c_str(), "open", "none")));
    auto* hub = push(new SupportHubV(p));
    LazyRows* list = hub->requestList();
    EXPECT_EQ(list->count(), 100);
    EXPECT_EQ(list->builtCount(), LazyRows::kChunk);
    // The counts cover all 100 tickets, not only the first chunk of built cards.
    EXPECT_EQ(metrics(hub), (QStringList{QStringLiteral("100"), QStringLiteral("0")}));
    QScrollArea* scroll = nullptr;
    // The page's own scroll area is the one whose widget is the hub's content; other scroll areas
    // inside the hub are skipped.
    for (auto* area : hub->findChildren<QScrollArea*>())
        if (area->widget() == hub->content()) scroll = area;
    ASSERT_TRUE(scroll);
    // Each pass lets the list react, then scrolls to the bottom so it builds the next chunk; ten
    // passes bound the loop if the list stops growing.
    for (int i = 0; i < 10 && list->builtCount() < 100; ++i) {
        QCoreApplication::processEvents();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
    ASSERT_EQ(list->builtCount(), 100);
    // The last subject is t99, so chunks are appended in list order.
    EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-ticket-subject")).last(),
              QStringLiteral("Subject t99"));
}

TEST_F(SupportHubVTest, RequestDatesStayGregorianInPersian) {
    // Applied before the hub opens, so it is built in this language from the start.
    applyLanguage(QStringLiteral("fa"));
    tickets = Json::array({ticket("t1", "open", "none")});  // last activity 4 March 2026
    SupportHubV* hub = open();
    const QStringList dates = labelTexts(hub->content(), QStringLiteral("support-ticket-date"));
    ASSERT_EQ(dates.size(), 1);
    // The digits follow the language, but the date must still be the Gregorian one from
    // lastActivityAt.
    EXPECT_TRUE(dates[0].contains(QStringLiteral("۲۰۲۶"))) << dates[0].toStdString();
    EXPECT_FALSE(dates[0].contains(QStringLiteral("۱۴۰۴"))) << dates[0].toStdString();
    EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-ticket-subject")),
              QStringList{"Subject t1"});
}

}  // namespace

namespace {

// The names the drawer, the cloud settings page and notification taps open.
// Open through changes of language, the counts and the requests' dates read as on a hub opened
// afresh in each language.
TEST_F(SupportHubVTest, CountsAndDatesFollowEachChangeOfLanguage) {
    tickets = Json::array({ticket("t1", "open", "waiting_for_customer"), ticket("t2", "open", "none")});
    SupportHubV* hub = open();
    for (const char* lang : {"fa", "ar", "de", "en"}) {
        SCOPED_TRACE(lang);
        applyLanguage(QString::fromLatin1(lang));
        QCoreApplication::processEvents();
        // A fresh hub opens on top for each language; the older hub under it has to render the
        // same counts and dates as that fresh one.
        SupportHubV* fresh = open();
        EXPECT_EQ(metrics(hub), metrics(fresh));
        EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-ticket-date")),
                  labelTexts(fresh->content(), QStringLiteral("support-ticket-date")));
        EXPECT_EQ(labelTexts(hub->content(), QStringLiteral("support-ticket-subject")),
                  (QStringList{QStringLiteral("Subject t1"), QStringLiteral("Subject t2")}));
    }
    // The digits changed with the language on the way.
    applyLanguage(QStringLiteral("fa"));
    QCoreApplication::processEvents();
    // Both tickets are open and only t1 waits for the user, so the counts are 2 and 1, now written
    // in Persian digits.
    EXPECT_EQ(metrics(hub), (QStringList{QStringLiteral("۲"), QStringLiteral("۱")}));
}

TEST_F(SupportHubVTest, TheRegisteredNamesOpenTheSupportScreens) {
    // The screen names are registered on this navigator; uninstall at the end removes them before
    // TearDown destroys the window.
    registerSupportScreens(AppScreens::install(nav));
    detail = Json{{"ticket", ticket("5d0c2f6e-1a1b-4c3d-8e9f-001122334455", "open", "none")}};
    // The screen name alone selects the page; the ticketId argument reaches the conversation's get
    // request.
    openScreen(
        QStringLiteral("SupportRequestV"),
        ScreenArgs{QStringLiteral("Support"),
                   {{QStringLiteral("ticketId"), QStringLiteral("5d0c2f6e-1a1b-4c3d-8e9f-001122334455")}}});
    auto* conversation = qobject_cast<SupportTicketV*>(nav->top());
    ASSERT_TRUE(conversation);
    ASSERT_TRUE(waitUntil([conversation] { return !conversation->isLoading(); }));
    EXPECT_EQ(requests("support.tickets.get").back()["params"]["ticketId"],
              "5d0c2f6e-1a1b-4c3d-8e9f-001122334455");

    // Opening the hub by name needs no arguments besides its title.
    openScreen(QStringLiteral("SupportHubV"), ScreenArgs{QStringLiteral("Contact support"), {}});
    EXPECT_TRUE(qobject_cast<SupportHubV*>(nav->top()));
    AppScreens::uninstall(nav);
}

}  // namespace
