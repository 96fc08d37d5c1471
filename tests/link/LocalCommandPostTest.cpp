// A command posted to a module's local address goes to that address only: a redirect answer is
// never followed, so a module's local token never reaches another host or port.
#include <gtest/gtest.h>

#include <iterator>

#include "link/LocalCommandPost.h"
#include "peers/FakeBackend.h"
#include "testkit/TestUtil.h"

namespace {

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
    for (next = 0; next < std::size(statuses); ++next) {
        SCOPED_TRACE(statuses[next]);
        const std::optional<Json> answer = runTask(
            postLocalCommand(Json{{"method", "dout.set"}, {"params", Json::object()}}, module.address()));
        EXPECT_FALSE(answer.has_value());
        EXPECT_TRUE(elsewhere.restCalls().empty());
    }
    EXPECT_EQ(module.restCalls().size(), std::size(statuses));
}

}  // namespace
