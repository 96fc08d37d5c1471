// The desktop notification service as start-up wires it: the test runs the desktop's notification
// service on the session bus, the app posts one notification, the service reports it activated, and
// the tap opens its screen and marks its item read (at once when signed in, at sign-in otherwise).
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <memory>
#include <ostream>
#include <string>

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

// The bus's own service ("org.freedesktop.DBus") on a private peer connection, answering GetNameOwner.
// Calls to it are handled on the test's thread, so an answer is never there before the test's event
// loop turns: a caller that asked waits, with or without a session bus.
class PeerBus final : public QDBusVirtualObject {
public:
    PeerBus() {
        connect(&_server, &QDBusServer::newConnection, this, [this](const QDBusConnection& peer) {
            QDBusConnection(peer).registerVirtualObject(QStringLiteral("/org/freedesktop/DBus"), this);
            _accepted = true;
        });
    }
    ~PeerBus() override { QDBusConnection::disconnectFromPeer(kName); }

    // The program's end of the connection; invalid when the peer did not take it.
    QDBusConnection dial() {
        QDBusConnection bus = QDBusConnection::connectToPeer(_server.address(), kName);
        if (!bus.isConnected() || !waitUntil([this] { return _accepted; })) return QDBusConnection(kName);
        return bus;
    }
    int answered() const { return _answered; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("GetNameOwner")) return false;
        ++_answered;
        return QDBusConnection(connection).send(message.createReply(QStringLiteral(":1.7")));
    }
    QString introspect(const QString&) const override { return {}; }

private:
    static inline const QString kName = QStringLiteral("peer-bus");
    QDBusServer _server;
    bool _accepted = false;
    int _answered = 0;
};

// The start waits on the bus for the owner of the desktop's notification service. When the registry
// drops its services during that wait (the program ends), the start ends there and touches nothing of
// the dropped service: its messaging step never runs. Kept, the service goes on to that step.
struct StartCase {
    const char* name;
    bool droppedDuringTheWait;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class NotificationServiceStart : public FreshStateTest, public ::testing::WithParamInterface<StartCase> {
protected:
    ScopedLogThreshold infoKept{LogLevel::Info};
    PeerBus bus;
};

TEST_P(NotificationServiceStart, GoesOnOnlyWhileItsServiceExists) {
    const StartCase c = GetParam();
    const QDBusConnection connection = bus.dial();
    ASSERT_TRUE(connection.isConnected());
    Registry::I().add(
        std::make_unique<NotificationService>(std::make_unique<DesktopNotifications>(connection)));
    QCoro::Task<void> starting = startNotifications(Registry::I());
    ASSERT_FALSE(starting.isReady()) << "the start waits for the bus's answer";
    if (c.droppedDuringTheWait) Registry::I().clearForTests();

    runTask(std::move(starting));

    EXPECT_EQ(bus.answered(), 1);
    EXPECT_EQ(logged(QStringLiteral("[FCM] Skipping Firebase Messaging")), !c.droppedDuringTheWait);
    EXPECT_FALSE(logged(QStringLiteral("init messaging failed")));
}

INSTANTIATE_TEST_SUITE_P(Services, NotificationServiceStart,
                         ::testing::Values(StartCase{"kept", false}, StartCase{"droppedDuringTheWait", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
