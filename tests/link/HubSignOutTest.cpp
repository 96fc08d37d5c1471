// Sign-out through the account service as start-up wires it, with the module list built while the
// hub's reset waits: the device list leaves memory and its store together, and the next account
// starts without the last one's modules.
#include <memory>

#include "db/DocumentDb.h"
#include "home/ModuleListModel.h"
#include "link/Completer.h"
#include "link/HubRoads.h"
#include "link/LinkRoadsFixture.h"

namespace {

class HubSignOutTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        registerStore(r, std::move(db));
        registerEnroll(r);
        registerHome(r);
    }

    // The module ids of the stored device list, in its order.
    QStringList storedMids() {
        const auto list =
            runTask(PrefContainer::open(QStringLiteral("ws_hub")))->read(QStringLiteral("ws_devices_v1"));
        QStringList mids;
        if (list && list->is_array())
            for (const Json& e : *list) mids << json::toQString(e.at("mid").get<std::string>());
        return mids;
    }

    void signInAs(const QString& id) {
        signIn(server);
        UserModel user = *account->currentUser();
        user.uid = id;
        account->setCurrentUser(user);
    }

    FakeBackend server;
};

TEST_F(HubSignOutTest, AListBuiltDuringSignOutBringsNoModuleBackForTheNextAccount) {
    signInAs(QStringLiteral("u1"));
    FakeModule old(QStringLiteral("OLD1"));
    ASSERT_EQ(runTask(hub->addManualByIp(old.address())), ManualAddResult::added);
    ASSERT_EQ(storedMids(), QStringList{"OLD1"});

    // A local mutation is under way: the reset's reconcile waits for its turn on the chain.
    auto turn = std::make_shared<Completer<bool>>();
    auto busy = hub->forRoads().serializeLocalMutation(
        std::function<QCoro::Task<void>()>([turn]() -> QCoro::Task<void> { co_await *turn; }));
    auto signingOut = account->signOut();
    ASSERT_TRUE(waitUntil([&] { return hub->devices().size() == 0; }));

    // The home list is built meanwhile; it reads the hub's stored list once it finds it unread.
    auto building = Registry::I().get<ModuleListModel>().rebuild();
    turn->complete(true);
    runTask(std::move(busy));
    runTask(std::move(signingOut));
    runTask(std::move(building));
    EXPECT_FALSE(account->currentUser());
    EXPECT_EQ(hub->devices().size(), 0);
    EXPECT_EQ(storedMids(), QStringList());

    // The next account's first change of the list stores its own module alone.
    signInAs(QStringLiteral("u2"));
    FakeModule next(QStringLiteral("NEW1"));
    ASSERT_EQ(runTask(hub->addManualByIp(next.address())), ManualAddResult::added);
    EXPECT_EQ(storedMids(), QStringList{"NEW1"});
    EXPECT_EQ(hub->devices().mids(), QStringList{"NEW1"});
}

}  // namespace
