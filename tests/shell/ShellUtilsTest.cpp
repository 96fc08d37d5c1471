/*
 * Checks Utils::launchExternalUrl, with a test opener in place of the platform, and
 * RefreshNotifier's deferred delivery. The fixture is itself the notice messenger, so a failed
 * launch's notice text and duration land in its fields.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrl>
#include <stdexcept>
#include <vector>

#include "shell/AppNotice.h"
#include "shell/RefreshNotifier.h"
#include "shell/ShellUtils.h"
#include "testkit/GlobalState.h"

namespace {

class LaunchTest : public ::testing::Test, public NoticeMessenger {
protected:
    void SetUp() override {
        resetGlobalState();
        AppNotice::setMessenger(this);
    }
    // Clearing the opener sends later tests back to the platform's own way of opening URLs.
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        Utils::setUrlOpenerForTests({});
    }
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int ms) override {
        notices << text;
        lastMs = ms;
    }
    QStringList notices;
    int lastMs = 0;
};

TEST_F(LaunchTest, OpensOrTellsTheUser) {
    int calls = 0;
    // The opener succeeds only on its second call. The launch therefore tries a first way, falls
    // back to a second, and succeeds without a notice.
    Utils::setUrlOpenerForTests([&](const QUrl&) { return ++calls == 2; });
    // The first way fails, the default way opens it.
    EXPECT_TRUE(Utils::launchExternalUrl(QUrl(QStringLiteral("https://tavik.app/terms"))));
    EXPECT_TRUE(notices.isEmpty());

    Utils::setUrlOpenerForTests([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    // With false as the second argument, a failed launch only returns false; notices stays empty
    // until the call at the end.
    EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QStringLiteral("https://tavik.app")), false));
    EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QStringLiteral("no scheme")), false));
    // Local files and custom handlers are never handed over, even when the platform would open them.
    int opened = 0;
    Utils::setUrlOpenerForTests([&](const QUrl&) { return ++opened > 0; });
    // These schemes are refused before the opener is ever called, so opened stays 0.
    for (const char* url : {"file:///etc/passwd", "smb://host/share", "javascript:alert(1)"})
        EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QString::fromLatin1(url)), false)) << url;
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Utils::launchExternalUrl(QUrl(QStringLiteral("mailto:help@tavik.app")), false));
    Utils::setUrlOpenerForTests([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_TRUE(notices.isEmpty());
    // With the default second argument, the failure shows "Connection error" for 2000 ms.
    EXPECT_FALSE(Utils::launchExternalUrl(QUrl(QStringLiteral("https://tavik.app"))));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("Connection error"));
    EXPECT_EQ(lastMs, 2000);
}

// notify() only queues a delivery. When the event loop runs it, every listener registered at that
// time receives PageToRefresh::All in registration order, including "late", which was added after
// notify.
TEST(RefreshNotifier, DeliversAfterTheCurrentStepToCurrentListenersInOrder) {
    std::vector<int> got;
    auto a = RefreshNotifier::listen([&](PageToRefresh p) {
        EXPECT_EQ(p, PageToRefresh::All);
        got.push_back(1);
    });
    auto b = RefreshNotifier::listen([&](PageToRefresh) { got.push_back(2); });
    RefreshNotifier::notify();
    auto late = RefreshNotifier::listen([&](PageToRefresh) { got.push_back(3); });
    EXPECT_TRUE(got.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));

    // A cancelled listener and one bound to a destroyed context receive nothing.
    got.clear();
    // Expected result: a and late still receive. b was cancelled, and the context-bound listener
    // went away with its context.
    b.cancel();
    auto* context = new QObject;
    RefreshNotifier::listen(context, [&](PageToRefresh) { got.push_back(4); });
    delete context;
    RefreshNotifier::notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 3}));

    // A listener that notifies causes one more delivery to everyone.
    got.clear();
    bool again = true;
    // c notifies again from inside a delivery. That second delivery needs another event-loop turn,
    // and c itself records nothing.
    auto c = RefreshNotifier::listen([&](PageToRefresh) {
        if (again) {
            again = false;
            RefreshNotifier::notify();
        }
    });
    RefreshNotifier::notify();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 3, 1, 3}));

    // Signals sent in one step reach each listener once, a listener added between them included.
    got.clear();
    c.cancel();
    // Two notifies in one step merge into a single delivery. "added" joins it even though it
    // registered between them.
    RefreshNotifier::notify();
    auto added = RefreshNotifier::listen([&](PageToRefresh) { got.push_back(5); });
    RefreshNotifier::notify();
    EXPECT_TRUE(got.empty());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (std::vector<int>{1, 3, 5}));
}

}  // namespace
