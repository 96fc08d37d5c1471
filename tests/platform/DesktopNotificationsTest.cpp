// The desktop notification layer against a notification service that the test runs on the session
// bus: what is posted, which activations come back as taps and which are ignored.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QSignalSpy>

#include "peers/FakeNotificationService.h"
#include "platform/DesktopNotifications.h"
#include "testkit/TestUtil.h"

namespace {

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        service = std::make_unique<FakeNotificationService>();
        ASSERT_TRUE(service->isRegistered()) << "the notification service name stayed taken";
        layer = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
        ASSERT_TRUE(runTask(layer->init()));
        taps = std::make_unique<QSignalSpy>(layer.get(), &DesktopNotifications::tapped);
    }
    void TearDown() override {
        taps.reset();
        layer.reset();
        service.reset();
    }
    uint post(const QString& payload) {
        const std::optional<uint> id =
            runTask(layer->notify(QStringLiteral("Valve"), QStringLiteral("Zone 2"), payload));
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // Waits for the next tap and returns its payload.
    QString nextTap() {
        const auto before = taps->size();
        if (!waitUntil([&] { return taps->size() > before; })) return QStringLiteral("<no tap>");
        return taps->at(before).at(0).toString();
    }

    std::unique_ptr<FakeNotificationService> service;
    std::unique_ptr<DesktopNotifications> layer;
    std::unique_ptr<QSignalSpy> taps;
};

TEST_F(DesktopNotificationsTest, PostsAsTheAppAndRoutesItsOwnActivation) {
    EXPECT_EQ(layer->owner(), service->uniqueName());
    const uint id = post(QStringLiteral(R"({"nid":"n1","mid":"A1"})"));
    ASSERT_EQ(service->posted().size(), 1u);
    const auto& posted = service->posted()[0];
    EXPECT_EQ(posted.id, id);
    EXPECT_EQ(posted.appName, QStringLiteral("TAVIK"));
    EXPECT_EQ(posted.summary, QStringLiteral("Valve"));
    EXPECT_EQ(posted.actions.value(0), QStringLiteral("default"));

    service->emitActionInvoked(id, QStringLiteral("default"));
    EXPECT_EQ(nextTap(), QStringLiteral(R"({"nid":"n1","mid":"A1"})"));
    EXPECT_EQ(taps->size(), 1);
}

TEST_F(DesktopNotificationsTest, IgnoresOtherSendersUnknownIdsAndClosedNotifications) {
    const uint first = post(QStringLiteral("first"));
    const uint second = post(QStringLiteral("second"));

    // Each ignored signal is followed by one the layer routes, from the same owner connection or after
    // the spoofed one was routed, so the single tap shows that the earlier one did nothing.
    FakeNotificationService::spoofActionInvoked(first, QStringLiteral("default"));
    service->emitActionInvoked(first + 100, QStringLiteral("default"));  // not this app's
    service->emitActionInvoked(first, QStringLiteral("snooze"));         // no such action was offered
    service->emitActionInvoked(first, QStringLiteral("default"));
    EXPECT_EQ(nextTap(), QStringLiteral("first"));
    EXPECT_EQ(taps->size(), 1);

    service->emitNotificationClosed(first, 2);
    service->emitActionInvoked(first, QStringLiteral("default"));  // closed: forgotten
    service->emitActionInvoked(second, QStringLiteral("default"));
    EXPECT_EQ(nextTap(), QStringLiteral("second"));
    EXPECT_EQ(taps->size(), 2);
    EXPECT_EQ(layer->openCount(), 1);
}

TEST(DesktopNotificationsNoBus, NoBusIsNoFailure) {
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tavik-bus"),
                                                         QStringLiteral("tavik-no-bus"));
    ASSERT_FALSE(none.isConnected());
    DesktopNotifications layer(none);
    EXPECT_FALSE(runTask(layer.init()));
    EXPECT_FALSE(runTask(layer.notify(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("{}"))));
    EXPECT_FALSE(layer.isSubscribed());
    QDBusConnection::disconnectFromBus(QStringLiteral("tavik-no-bus"));
}

}  // namespace
