#include <QUrl>
#include <QWebSocket>

#include "ModuleListFixture.h"
#include "home/ModuleListModel.h"
#include "models/StateM.h"
#include "peers/FakeModule.h"

namespace {

// A state pushed by a module travels: the module's socket, the packet router (which stores it with
// the state access object), the list rebuild and the screens. The router is not part of this test:
// the test stores the pushed state the way the router does.
class PushedState : public ModuleListFixture {
protected:
    void SetUp() override {
        ModuleListFixture::SetUp();
        registerHome(Registry::I());
        _model = &Registry::I().get<ModuleListModel>();
    }

    // Receives the next text the module pushes on a socket of our own.
    Json nextPush(FakeModule& module, const Json& packet) {
        QWebSocket socket;
        QStringList received;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& t) { received << t; });
        socket.open(QUrl(QStringLiteral("ws://%1/ws").arg(module.address())));
        EXPECT_TRUE(waitUntil([&] { return module.clientCount() == 1; }));
        module.push(packet);
        EXPECT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
        socket.close();
        return received.isEmpty() ? Json() : json::parse(received.front());
    }

    void storeAsTheRouterDoes(const Json& packet) {
        const StateM state = *StateM::fromMap(packet["payload"]["params"]);
        runTask(Registry::I().get<StateDao>().setSnapshot(state, true, false));
    }

    ModuleListModel* _model = nullptr;
};

TEST_F(PushedState, ReachesTheListAndHiddenModulesStayOut) {
    putModule1("B2", {{"type", 20}, {"rc", 2}}, {{"t", "state"}, {"douts", 0}, {"rssi", -70}});
    putData("B2", "douts", Json::parse(R"({"items":[{"i":0,"n":"Lamp"},{"i":1,"n":"Fan"}]})"));
    putModule1("H7", {{"type", 20}, {"rc", 1}}, {{"t", "state"}, {"douts", 0}});
    showInDeviceList("B2", true);
    showInDeviceList("H7", false);
    runTask(_model->rebuild());
    ASSERT_EQ(_model->modules().size(), 1u);
    EXPECT_EQ((*_model->findByMid("B2")->douts)[1].state, 0);

    FakeModule b2(QStringLiteral("B2"));
    storeAsTheRouterDoes(nextPush(b2, b2.statePacket({{"mid", "B2"}, {"douts", 2}})));
    FakeModule h7(QStringLiteral("H7"));
    storeAsTheRouterDoes(nextPush(h7, h7.statePacket({{"mid", "H7"}, {"douts", 1}})));
    EXPECT_TRUE(runTask(_model->rebuild()));

    ASSERT_EQ(_model->modules().size(), 1u);
    const ModuleVmPtr module = _model->findByMid("B2");
    EXPECT_EQ((*module->douts)[0].state, 0);
    EXPECT_EQ((*module->douts)[1].state, 1);
    EXPECT_EQ((*module->douts)[1].name, "Fan");
    EXPECT_EQ(module->rssi, -70);  // the stored fields the push did not carry stay
    EXPECT_EQ(_model->findByMid("H7"), nullptr);
}

}  // namespace
