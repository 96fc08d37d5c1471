// The notification inbox as start-up registers it, against the fake backend: cache, pages, read
// marks, the realtime count from the packet router and the marketing preference.
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "account/AccountFixture.h"
#include "account/DemoModeService.h"
#include "daos/NotificationInboxDao.h"
#include "inbox/NotificationInboxService.h"
#include "link/PacketSink.h"
#include "link/PeerFrame.h"
#include "models/InboxNotification.h"

namespace {

// The backend's form of one item; a read item carries a fixed readAt, an unread one an explicit
// null.
Json wireItem(const std::string& nid, const std::string& createdAt, bool read = false) {
    return Json{{"nid", nid},
                {"sourceKind", "support"},
                {"category", "support"},
                {"title", "T " + nid},
                {"body", "B"},
                {"createdAt", createdAt},
                {"readAt", read ? Json("2024-05-01T00:00:00Z") : Json(nullptr)}};
}

class InboxServiceTest : public AccountFixture {
protected:
    // Registers link, packets and inbox, then installs backend handlers. The handlers read the
    // fixture's fields at call time, so a test can change pages, readAnswer, prefStatus or
    // storedMarketing before the call it affects.
    void SetUp() override {
        AccountFixture::SetUp();
        auto& r = Registry::I();
        registerLink(r);
        registerPackets(r);
        registerInbox(r);
        inbox = &r.get<NotificationInboxService>();
        dao = &r.get<NotificationInboxDao>();
        backend.rpcHandlers["inbox.list"] = [this](const Json& req) {
            // std::exchange clears duringList before running it, so the hook fires once, inside
            // the first list call, while the service still waits for the reply. Any later list
            // skips it.
            if (duringList) std::exchange(duringList, nullptr)();
            const auto& params = req["params"];
            // A request with a cursor gets nextPage; one without gets firstPage.
            if (params.contains("cursor")) return nextPage;
            return firstPage;
        };
        backend.rpcHandlers["inbox.read"] = [this](const Json&) { return Json{{"unread", readAnswer}}; };
        backend.rpcHandlers["inbox.read_all"] = [](const Json&) { return Json{{"unread", 0}}; };
        backend.onRestCall("/user/settings/notifications", [this](const FakeBackend::RestCall& call) {
            // A PUT is answered with prefStatus and echoes its body as the settings with revision
            // 3. Every other method returns storedMarketing with status 200.
            if (call.method == "PUT")
                return FakeBackend::RestReply{prefStatus, Json{{"settings", call.body}, {"revision", 3}}, {}};
            return FakeBackend::RestReply{
                200, Json{{"settings", {{"marketingEnabled", storedMarketing}}}}, {}};
        });
    }
    void TearDown() override {
        // Waits for every service call to end before the backend and account go away, so no reply
        // lands in a torn-down fixture.
        EXPECT_TRUE(waitUntil([this] { return inbox->callsRunning() == 0; }));
        AccountFixture::TearDown();
    }

    std::vector<Json> requests(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& r : backend.rpcRequests())
            if (r.value("method", "") == method) out.push_back(r);
        return out;
    }
    // Waits for both the list refresh and the preference read that init starts, so tests begin
    // with the inbox settled.
    void startAs(const QString& user) {
        signIn(user);
        runTask(inbox->init());
        ASSERT_TRUE(waitUntil([&] { return !inbox->isRefreshing() && !inbox->isSavingPreferences(); }));
    }
    QStringList nids() const {
        QStringList out;
        for (const auto& n : inbox->items()) out << n.nid;
        return out;
    }

    NotificationInboxService* inbox = nullptr;
    NotificationInboxDao* dao = nullptr;
    // Two items, newest first, 2 unread and cursor "c2", so loadMore has a further page to ask
    // for.
    Json firstPage{{"items", Json::array({wireItem("b", "2024-05-02T00:00:00Z"),
                                          wireItem("a", "2024-05-01T00:00:00Z")})},
                   {"unread", 2},
                   {"nextCursor", "c2"}};
    Json nextPage{{"items", Json::array()}, {"unread", 2}};
    int readAnswer = 0;
    int prefStatus = 200;
    bool storedMarketing = false;
    std::function<void()> duringList;
};

TEST_F(InboxServiceTest, SignInLoadsTheFirstPageAndThePreference) {
    startAs("acc1");
    EXPECT_EQ(nids(), (QStringList{"b", "a"}));
    EXPECT_EQ(inbox->unreadCount(), 2);
    EXPECT_EQ(inbox->nextCursor(), std::optional<QString>("c2"));
    EXPECT_FALSE(inbox->marketingEnabled());
    ASSERT_EQ(requests("inbox.list").size(), 1u);
    // The first list asks for 30 items and sends no cursor.
    EXPECT_EQ(requests("inbox.list")[0], Json::parse(R"({"method":"inbox.list","params":{"limit":30}})"));
    EXPECT_EQ(runTask(dao->load("acc1")).size(), 2u);
}

TEST_F(InboxServiceTest, CachedItemsShowFirstAndCountUnread) {
    std::vector<InboxNotification> cached = {
        InboxNotification::fromMap(wireItem("old", "2024-01-01T00:00:00Z")),
        InboxNotification::fromMap(wireItem("seen", "2024-01-02T00:00:00Z", true))};
    runTask(dao->replace("acc1", cached));
    // Writes a record that fromMap rejects straight into the account's store, beside the two valid
    // cached items.
    runTask(dao->db().setData(NotificationInboxDao::storeName("acc1"), Json{{"nid", "broken"}},
                              QStringLiteral("broken")));
    firstPage = Json{{"items", Json::array()}, {"unread", 0}};
    // Runs while the list call is pending, so it sees only the cache. "seen" (Jan 2) comes before
    // "old" (Jan 1), the broken record is skipped, and only "old" counts as unread, giving 1.
    duringList = [&] {
        EXPECT_EQ(nids(), (QStringList{"seen", "old"}));  // newest first, the broken record skipped
        EXPECT_EQ(inbox->unreadCount(), 1);
    };
    startAs("acc1");
    // The backend's empty first page replaces the cached items both in memory and in the store.
    EXPECT_TRUE(inbox->items().empty());  // the backend's empty first page replaced them
    EXPECT_TRUE(runTask(dao->load("acc1")).empty());
}

TEST_F(InboxServiceTest, SignOutDuringTheListDropsTheReply) {
    // Signing out while the list is in flight must leave no items, count or active account from
    // its reply.
    duringList = [&] { auth->setCurrentUser(std::nullopt); };
    signIn("acc1");
    runTask(inbox->init());
    ASSERT_TRUE(waitUntil([&] { return !requests("inbox.list").empty(); }));
    // The list's call ends once its reply was taken in or dropped.
    ASSERT_TRUE(waitUntil([&] { return inbox->callsRunning() == 0; }));
    EXPECT_TRUE(inbox->items().empty());
    EXPECT_EQ(inbox->unreadCount(), 0);
    EXPECT_FALSE(inbox->activeAccount().has_value());
    EXPECT_TRUE(runTask(dao->load("acc1")).empty());  // the cache of the signed-out account is untouched
}

TEST_F(InboxServiceTest, SameUserOutAndInDropsTheEarlierReply) {
    int lists = 0;
    // The first list signs out and back in as the same account before it answers. Its reply,
    // "stale" with 9 unread, must be dropped, and the second list's page wins.
    backend.rpcHandlers["inbox.list"] = [&](const Json&) {
        if (++lists == 1) {
            auth->setCurrentUser(std::nullopt);
            signIn("acc1");
            return Json{{"items", Json::array({wireItem("stale", "2024-05-03T00:00:00Z")})}, {"unread", 9}};
        }
        return firstPage;
    };
    signIn("acc1");
    runTask(inbox->init());
    ASSERT_TRUE(waitUntil([&] { return lists == 2 && !inbox->isRefreshing(); }));
    // Both lists' calls ended: the earlier reply was taken in or dropped too.
    ASSERT_TRUE(waitUntil([&] { return inbox->callsRunning() == 0; }));
    EXPECT_EQ(nids(), (QStringList{"b", "a"}));
    EXPECT_EQ(inbox->unreadCount(), 2);
}

TEST_F(InboxServiceTest, OneRefreshPerGeneration) {
    startAs("acc1");
    const size_t before = requests("inbox.list").size();
    // The second refresh, started while the first is in flight, returns at once without a request.
    // Only one inbox.list goes out for both.
    QCoro::Task<void> first = inbox->refresh();
    QCoro::Task<void> second = inbox->refresh();
    runTask(std::move(second));
    EXPECT_TRUE(inbox->isRefreshing());  // the second returned at once
    runTask(std::move(first));
    EXPECT_EQ(requests("inbox.list").size(), before + 1);
}

TEST_F(InboxServiceTest, LoadMoreMergesInPlaceNewestFirst) {
    startAs("acc1");
    Json replaced = wireItem("a", "2024-05-01T00:00:00Z");
    replaced["title"] = "A again";
    // The next page brings a newer "c", a changed "a" and an older "z". The merge puts "c" first,
    // updates "a" where it stands, and appends "z". The reply's unread (5) replaces the count, and
    // its null cursor clears nextCursor.
    nextPage = Json{{"items", Json::array({wireItem("c", "2024-05-03T00:00:00Z"), replaced,
                                           wireItem("z", "2024-04-01T00:00:00Z")})},
                    {"unread", 5},
                    {"nextCursor", nullptr}};
    runTask(inbox->loadMore());
    ASSERT_EQ(nids(), (QStringList{"c", "b", "a", "z"}));
    EXPECT_EQ(inbox->items()[2].title, QStringLiteral("A again"));
    EXPECT_EQ(inbox->unreadCount(), 5);
    EXPECT_FALSE(inbox->nextCursor());
    ASSERT_FALSE(requests("inbox.list").empty());
    EXPECT_EQ(requests("inbox.list").back(),
              Json::parse(R"({"method":"inbox.list","params":{"limit":30,"cursor":"c2"}})"));
    EXPECT_EQ(runTask(dao->load("acc1")).size(), 4u);
    const size_t before = requests("inbox.list").size();
    // With no cursor left, loadMore sends nothing.
    runTask(inbox->loadMore());  // no cursor: nothing
    EXPECT_EQ(requests("inbox.list").size(), before);
}

TEST_F(InboxServiceTest, ReadMarksAreLocalFirst) {
    startAs("acc1");
    // The backend reports 7 unread after the mark, and the service takes that over its own count.
    readAnswer = 7;
    runTask(inbox->markRead("a"));
    ASSERT_GT(inbox->items().size(), 1);
    EXPECT_TRUE(inbox->items()[1].isRead());
    EXPECT_EQ(inbox->unreadCount(), 7);  // the backend's count wins
    ASSERT_FALSE(requests("inbox.read").empty());
    EXPECT_EQ(requests("inbox.read").back(),
              Json::parse(R"({"method":"inbox.read","params":{"nids":["a"]}})"));
    for (const auto& n : runTask(dao->load("acc1")))
        if (n.nid == "a") EXPECT_TRUE(n.isRead());

    // An unknown nid is still sent, since only the backend knows every item.
    runTask(inbox->markRead("unknown"));  // still sent
    EXPECT_EQ(requests("inbox.read").back()["params"]["nids"][0], "unknown");

    // A failing backend keeps the local mark and asks for a fresh page.
    backend.rpcErrors["inbox.read"] = Json{{"code", 500}, {"message", "down"}};
    const size_t lists = requests("inbox.list").size();
    // Marking "b" is applied to the list before the call to the backend. When that call fails, a
    // warning is logged, the local mark stays, and one fresh list is requested.
    QCoro::Task<void> marking = inbox->markRead("b");
    EXPECT_TRUE(inbox->items()[0].isRead());  // marked before the backend was asked
    runTask(std::move(marking));
    EXPECT_TRUE(loggedAt(LogLevel::Warning, "[Inbox] mark read failed: "));
    ASSERT_TRUE(
        waitUntil([&] { return requests("inbox.list").size() == lists + 1 && !inbox->isRefreshing(); }));

    // markAllRead sends empty params, sets the count to 0 and marks every cached item read.
    runTask(inbox->markAllRead());
    ASSERT_FALSE(requests("inbox.read_all").empty());
    EXPECT_EQ(requests("inbox.read_all").back(), Json::parse(R"({"method":"inbox.read_all","params":{}})"));
    EXPECT_EQ(inbox->unreadCount(), 0);
    for (const auto& n : runTask(dao->load("acc1"))) EXPECT_TRUE(n.isRead());
}

// A service that goes while a read mark waits for its cache write: the mark ends with the write, and
// nothing of it reaches the backend or the service that went.
TEST_F(InboxServiceTest, AReadMarkOfAServiceThatWentEndsWithItsCacheWrite) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(NotificationInboxService&)> start;
        const char* method;
    };
    const Case cases[] = {
        {"one item", [](NotificationInboxService& s) { return s.markRead(QStringLiteral("a")); },
         "inbox.read"},
        {"every item", [](NotificationInboxService& s) { return s.markAllRead(); }, "inbox.read_all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test builds its own instance rather than the registry's, so it can destroy the
        // service while a mark is pending.
        auto own = std::make_unique<NotificationInboxService>(*auth, *rest, dao, *rpc);
        signIn("acc1");
        runTask(own->init());
        ASSERT_TRUE(waitUntil([&] { return !own->isRefreshing() && !own->isSavingPreferences(); }));
        ASSERT_EQ(own->unreadCount(), 2);
        QCoro::Task<void> marking = c.start(*own);
        // The mark is suspended on its cache write; destroying the service now must not leave that
        // write or a backend call touching the freed service.
        ASSERT_FALSE(marking.isReady());  // waiting for the cache write
        own.reset();
        runTask(std::move(marking));
        // No read request reaches the backend, but the cache write itself still completed.
        EXPECT_TRUE(requests(c.method).empty());
        for (const auto& n : runTask(dao->load("acc1")))
            if (n.nid == "a") EXPECT_TRUE(n.isRead());  // the local mark was written
        // Signs out between cases so the next signIn starts from a new session.
        auth->setCurrentUser(std::nullopt);
    }
}

TEST_F(InboxServiceTest, RealtimeUnreadFromTheRouter) {
    startAs("acc1");
    const size_t lists = requests("inbox.list").size();
    auto& router = Registry::I().get<PacketSink>();
    // A pushed negative unread is shown as 0, and the push also triggers one fresh list.
    runTask(router.handle(PeerFrame::fromValue(Json{{"method", "NotifyInbox"}, {"params", {{"unread", -5}}}}),
                          false, QStringLiteral("backend")));
    EXPECT_EQ(inbox->unreadCount(), 0);
    ASSERT_TRUE(
        waitUntil([&] { return requests("inbox.list").size() == lists + 1 && !inbox->isRefreshing(); }));

    auth->setCurrentUser(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !inbox->activeAccount() && inbox->callsRunning() == 0; }));
    // After sign-out a push is ignored, so the count stays 0.
    runTask(router.handle(PeerFrame::fromValue(Json{{"method", "NotifyInbox"}, {"params", {{"unread", 4}}}}),
                          false, QStringLiteral("backend")));
    EXPECT_EQ(inbox->unreadCount(), 0);
}

TEST_F(InboxServiceTest, DemoAndOfflineStaySilent) {
    // In demo and offline modes, init and refresh send no requests at all and leave the list
    // empty.
    for (AppMode mode : {AppMode::demo, AppMode::offline}) {
        Registry::I().get<DemoModeService>().setAppMode(mode);
        const size_t before = backend.rpcRequests().size();
        signIn(mode == AppMode::demo ? "demo" : "offline");
        runTask(inbox->init());
        runTask(inbox->refresh());
        // Every call ended: a request any of them had sent was answered and counted by now.
        ASSERT_TRUE(waitUntil([&] { return inbox->callsRunning() == 0; }));
        EXPECT_TRUE(inbox->items().empty());
        EXPECT_EQ(backend.rpcRequests().size(), before);
    }
    // Goes back to normal mode so later tests don't inherit offline.
    Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
}

TEST_F(InboxServiceTest, PreferenceWriteAndRestore) {
    storedMarketing = true;
    startAs("acc1");
    EXPECT_TRUE(inbox->marketingEnabled());
    runTask(inbox->setMarketingEnabled(false));
    EXPECT_FALSE(inbox->marketingEnabled());
    const auto puts = callsTo("/user/settings/notifications");
    ASSERT_EQ(puts.back().method, "PUT");
    // The PUT body carries version 1 beside the flag.
    EXPECT_EQ(puts.back().body, Json::parse(R"({"version":1,"marketingEnabled":false})"));

    prefStatus = 500;
    // A 500 makes setMarketingEnabled throw, puts the previous value back and clears the saving
    // state.
    EXPECT_ANY_THROW(runTask(inbox->setMarketingEnabled(true)));
    EXPECT_FALSE(inbox->marketingEnabled());  // restored
    EXPECT_FALSE(inbox->isSavingPreferences());
}

TEST_F(InboxServiceTest, PreferenceWriteWhileReadingDoesNothing) {
    storedMarketing = true;
    signIn("acc1");
    runTask(inbox->init());
    // The preference read started by init is still in flight. A write during it is ignored: the
    // value stays true and only GET requests are sent.
    ASSERT_TRUE(inbox->isSavingPreferences());  // the read after sign-in is on its way
    runTask(inbox->setMarketingEnabled(false));
    EXPECT_TRUE(inbox->marketingEnabled());
    ASSERT_TRUE(waitUntil([&] { return !inbox->isSavingPreferences(); }));
    for (const auto& c : callsTo("/user/settings/notifications")) EXPECT_EQ(c.method, "GET");
}

}  // namespace
