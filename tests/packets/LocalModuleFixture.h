#pragma once

#include <QDateTime>
#include <memory>

#include "PacketsFixture.h"
#include "peers/FakeModule.h"
#include "peers/FakeModuleState.h"

// One fake protocol-1 module on a proved local socket of the running hub, which was started with
// `callback` (the program's own packet callback in the end-to-end tests). The clock is fake from the
// moment the socket is proved, so states without a time stamp of their own get distinct ones only
// as a test moves it (nextMoment).
class LocalModuleFixture : public PacketsFixture {
protected:
    // The router as the hub's packet sink, counting the packets whose handling ended: the packet
    // callback may run before that (the list follows a state while its write waits for the disk).
    class EndCountingSink final : public PacketSink {
    public:
        explicit EndCountingSink(PacketSink& inner) : _inner(inner) {}
        QCoro::Task<void> handle(PeerFrame frame, bool fromLocal, QString source) override {
            QCoro::Task<void> handling = _inner.handle(std::move(frame), fromLocal, std::move(source));
            co_await std::move(handling);
            ++ended;
        }
        int ended = 0;

    private:
        PacketSink& _inner;
    };

    void startWithModule(const QString& mid, std::function<QCoro::Task<void>()> callback) {
        auto counting = std::make_unique<EndCountingSink>(*router);
        sink = counting.get();
        Registry::I().add<PacketSink>(std::move(counting));
        runTask(hub->init(std::move(callback)));
        module = std::make_unique<FakeModule>(mid);
        live = std::make_unique<FakeModuleState>(*module);
        WsListEntry e;
        e.mid = mid;
        e.ip = module->address();
        e.manualIp = module->address();
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = QDateTime::currentDateTimeUtc();
        hub->devices().put(std::move(e));
        runTask(hub->forRoads().reconcile());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(mid); }, 8000));
        // The module's answer that proved it is handled as a packet, which ends a moment later: a
        // test's first push must not take that end for its own.
        ASSERT_TRUE(waitUntil([&] { return router->packetsInHandling() == 0; }, 8000));
        Clock::setFake(QDateTime::currentDateTimeUtc());
    }

    // Moves the clock on (1 ms by default) so that the next stamped state is newer.
    static void nextMoment(int ms = 1) { Clock::advanceMs(ms); }

    // The module pushes its state; returns once the router has handled it (the callback ran and
    // the packet's handling ended).
    void pushAndWait(int* handled) {
        const int before = *handled;
        const int endedBefore = sink->ended;
        nextMoment();
        live->pushState();
        ASSERT_TRUE(waitUntil([&] { return *handled > before && sink->ended > endedBefore; }, 8000));
    }

    // The HTTP requests the module received, by method, in order.
    QStringList requestedMethods() const {
        QStringList out;
        for (const Json& r : module->rpcRequests()) out << json::toQString(r.value("method", std::string()));
        return out;
    }

    std::unique_ptr<FakeModule> module;
    std::unique_ptr<FakeModuleState> live;
    EndCountingSink* sink = nullptr;
};
