// A module's pushes travel the program's own path: the module's socket, the hub, the packet router
// with its guard and collection sync, the store, the module list rebuilt by the hub's packet callback
// and the refresh signal the screens follow.
#include "LocalModuleFixture.h"
#include "home/ModuleListModel.h"
#include "shell/RefreshNotifier.h"
#include "startup/PacketCallback.h"

namespace {

class PushedStateEndToEnd : public LocalModuleFixture {
protected:
    void SetUp() override {
        LocalModuleFixture::SetUp();
        list = &Registry::I().get<ModuleListModel>();
        refreshes = RefreshNotifier::listen([this](PageToRefresh) { ++refreshed; });
        startWithModule(QStringLiteral("B2"), moduleListPacketCallback());
        if (HasFatalFailure()) return;
        live->setConfig(1, 0);
        live->items["douts"] = {{{"i", 0}, {"n", "Lamp"}}, {{"i", 1}, {"n", "Fan"}}};
        live->state["v_douts"] = 1;
        live->state["rssi"] = -70;
    }

    ModuleVmPtr b2() const { return list->findByMid(QStringLiteral("B2")); }
    // The name of output `id` as the list shows it; none while the list has no such output yet (the
    // list follows a stored state before the outputs it asks for arrive).
    std::optional<QString> outputName(int id) const {
        const ModuleVmPtr m = b2();
        if (!m || !m->douts || m->douts->size() <= id) return std::nullopt;
        return (*m->douts)[id].name;
    }
    // The state of output `id` as the current module list shows it (-1 when it shows none).
    int outputShown(size_t id) const {
        const ModuleVmPtr m = b2();
        if (!m || !m->douts || m->douts->size() <= id) return -1;
        return (*m->douts)[id].state;
    }

    ModuleListModel* list = nullptr;
    RefreshNotifier::Subscription refreshes;
    int refreshed = 0;
};

TEST_F(PushedStateEndToEnd, AnOutputTheModuleSwitchesItselfShowsInTheListAfterItsPush) {
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return outputShown(1) == 0; }, 8000));
    EXPECT_EQ((*b2()->douts)[1].name, "Fan");
    EXPECT_EQ(b2()->rssi, -70);

    const int refreshesBefore = refreshed;
    nextMoment();
    live->setOutput(1, true);
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return outputShown(1) == 1; }, 8000));
    EXPECT_EQ(outputShown(0), 0);
    EXPECT_TRUE(waitUntil([&] { return refreshed > refreshesBefore; }));
}

TEST_F(PushedStateEndToEnd, ABumpedOutputsCounterPullsTheOutputsOnce) {
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return outputName(1) == "Fan"; }, 8000));
    EXPECT_EQ(module->rpcCount("config.dout_get_all"), 1);

    nextMoment();
    live->changeCollection("douts", {{{"i", 0}, {"n", "Lamp"}}, {{"i", 1}, {"n", "Heater"}}});
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return outputName(1) == "Heater"; }, 8000));
    EXPECT_EQ(module->rpcCount("config.dout_get_all"), 2);

    // The same counters again: nothing more is pulled.
    nextMoment();
    const int refreshesBefore = refreshed;
    live->pushState();
    ASSERT_TRUE(waitUntil([&] { return refreshed > refreshesBefore; }, 8000));
    EXPECT_EQ(module->rpcCount("config.dout_get_all"), 2);
    EXPECT_EQ(module->rpcCount("config.get"), 1);
}

}  // namespace
