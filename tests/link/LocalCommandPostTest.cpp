// A command posted to a module's local address goes to that address only: a redirect answer is
// never followed, so a module's local token never reaches another host or port. The posts end with
// the network they go out on, and so does the thread Qt runs their HTTP on.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "link/LocalNetworkAccess.h"
#include "peers/FakeBackend.h"
#include "peers/FakeModule.h"
#include "shell/AppNotice.h"
#include "testkit/NoticeRecorder.h"
#include "testkit/TestClock.h"
#include "testkit/TestUtil.h"
#include "testkit/ThreadsAtExit.h"

namespace {

Json statusGet() { return Json{{"method", "status.get"}, {"params", Json::object()}}; }

// Whether a thread of a network manager runs in this process.
bool networkThreadRuns() {
    const std::vector<std::string> threads = threads_at_exit::otherThreads();
    return std::any_of(threads.begin(), threads.end(),
                       [](const std::string& name) { return name.rfind("QNetworkAccessM", 0) == 0; });
}

TEST(LocalCommandPost, ARedirectAnswerIsNeverFollowed) {
    FakeBackend module;
    FakeBackend elsewhere;
    const int statuses[] = {301, 302, 307, 308};
    size_t next = 0;
    module.onRestCall(QStringLiteral("/api/rpc"), [&](const FakeBackend::RestCall&) {
        FakeBackend::RestReply reply;
        reply.status = statuses[next % std::size(statuses)];
        reply.headers = {{"Location", (elsewhere.baseUrl() + QStringLiteral("/api/rpc")).toUtf8()}};
        return reply;
    });
    LocalNetworkAccess network;
    for (next = 0; next < std::size(statuses); ++next) {
        SCOPED_TRACE(statuses[next]);
        const std::optional<Json> answer = runTask(network.sendLocalCommand(
            Json{{"method", "dout.set"}, {"params", Json::object()}}, module.address()));
        EXPECT_FALSE(answer.has_value());
        EXPECT_TRUE(elsewhere.restCalls().empty());
    }
    EXPECT_EQ(module.restCalls().size(), std::size(statuses));
}

// At shutdown a post the module has not answered yet ends at once as a failure, without a notice (the
// program is closing), and no post goes out afterwards. Once the network's owner is gone, no thread
// of its network manager runs on.
TEST(LocalCommandPost, ThePostsAndTheirThreadEndWithTheirNetwork) {
    const HeldClock clock;  // the held answer never meets the post's limit
    NoticeRecorder notices;
    AppNotice::setMessenger(&notices);
    FakeModule module(QStringLiteral("M1"));
    module.hold = [](const Json&) { return true; };
    auto network = std::make_unique<LocalNetworkAccess>();
    std::optional<std::optional<Json>> answer;
    auto posting = [](LocalNetworkAccess& n, QString address,
                      std::optional<std::optional<Json>>& out) -> QCoro::Task<void> {
        QCoro::Task<std::optional<Json>> sending = n.sendLocalCommand(statusGet(), std::move(address));
        out = co_await std::move(sending);
    }(*network, module.address(), answer);
    ASSERT_TRUE(waitUntil([&] { return module.heldCount() == 1; }));
    EXPECT_TRUE(networkThreadRuns());

    network->onShutdown();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    EXPECT_EQ(runTask(network->sendLocalCommand(statusGet(), module.address())), std::nullopt);
    EXPECT_EQ(module.rpcCount("status.get"), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices.shown.empty());

    network.reset();
    // The manager waited for its thread; the system lists it a moment longer.
    EXPECT_TRUE(waitUntil([] { return !networkThreadRuns(); }));
    AppNotice::setMessenger(nullptr);
    module.hold = nullptr;
    module.releaseHeld();
}

}  // namespace
