// The desktop notification service as start-up wires it: the test runs the desktop's notification
// service on the session bus, the app posts one notification, the service reports it activated, and
// the tap opens its screen and marks its item read (at once when signed in, at sign-in otherwise).
#include <QDBusConnection>

#include "account/AccountFixture.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/NotificationService.h"
#include "inbox/NotificationTap.h"
#include "inbox/PushDiagnostics.h"
#include "peers/FakeNotificationService.h"
#include "platform/DesktopNotifications.h"
#include "ports/ScreenRegistry.h"

namespace {

class OpenedScreens final : public ScreenRegistry {
public:
    void open(const QString& name, const ScreenArgs& args) override {
        opened << name + QLatin1Char(':') + args.values.value(QStringLiteral("mid")).toString();
    }
    QStringList opened;
};

class NotificationServiceTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        desktopService = std::make_unique<FakeNotificationService>();
        ASSERT_TRUE(desktopService->isRegistered());
        auto& r = Registry::I();
        registerLink(r);
        registerPackets(r);
        registerInbox(r);
        registerNotifications(r);
        ScreenRegistry::set(&screens);
        backend.rpcHandlers["inbox.list"] = [](const Json&) {
            return Json{{"items", Json::array()}, {"unread", 1}};
        };
        backend.rpcHandlers["inbox.read"] = [](const Json&) { return Json{{"unread", 0}}; };
    }
    void TearDown() override {
        ScreenRegistry::set(nullptr);
        NotificationTap::clearHeldTarget();
        AccountFixture::TearDown();
        desktopService.reset();
    }
    // Posts a notification the way the app would and has the desktop report it activated.
    void tapPosted(const QString& payload) {
        auto& desktop = Registry::I().get<NotificationService>().desktop();
        const std::optional<uint> id =
            runTask(desktop.notify(QStringLiteral("Alarm"), QStringLiteral("Back door"), payload));
        ASSERT_TRUE(id);
        desktopService->emitActionInvoked(*id, QStringLiteral("default"));
    }
    std::vector<Json> reads() const {
        std::vector<Json> out;
        for (const Json& req : backend.rpcRequests())
            if (req.value("method", "") == "inbox.read") out.push_back(req["params"]);
        return out;
    }

    std::unique_ptr<FakeNotificationService> desktopService;
    OpenedScreens screens;
};

TEST_F(NotificationServiceTest, AnActivatedNotificationOpensItsTargetAndMarksItRead) {
    signIn();
    runTask(Registry::I().get<NotificationInboxService>().init());
    runTask(startNotifications(Registry::I()));
    tapPosted(QStringLiteral(R"({"nid":"n7","destination":{"kind":"device_events","mid":"A1"}})"));
    ASSERT_TRUE(waitUntil([&] { return !screens.opened.isEmpty(); }));
    EXPECT_EQ(screens.opened, QStringList{"EventsV:A1"});
    ASSERT_TRUE(waitUntil([&] { return !reads().empty(); }));
    EXPECT_EQ(reads()[0]["nids"], Json::array({"n7"}));
    // One push history record for the tap, nothing of its content in the clear.
    const Json history = runTask(Registry::I().get<PushDiagnostics>().snapshot());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["phase"], "localTap");
    EXPECT_EQ(history[0]["decision"], "opened");
    EXPECT_EQ(history[0].dump().find("n7"), std::string::npos);
}

TEST_F(NotificationServiceTest, ATapWhileSignedOutOpensAtTheNextSignIn) {
    runTask(Registry::I().get<NotificationInboxService>().init());
    runTask(startNotifications(Registry::I()));
    tapPosted(QStringLiteral(R"({"nid":"n8","mid":"B2"})"));
    ASSERT_TRUE(waitUntil([&] { return NotificationTap::heldTarget().has_value(); }));
    EXPECT_TRUE(screens.opened.isEmpty());

    signIn();
    ASSERT_TRUE(waitUntil([&] { return !screens.opened.isEmpty(); }));
    EXPECT_EQ(screens.opened, QStringList{"EventsV:B2"});
    EXPECT_FALSE(NotificationTap::heldTarget());
    ASSERT_TRUE(waitUntil([&] { return !reads().empty(); }));
    EXPECT_EQ(reads()[0]["nids"], Json::array({"n8"}));
}

}  // namespace
