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
    void startWithModule(const QString& mid, std::function<QCoro::Task<void>()> callback) {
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
        Clock::setFake(QDateTime::currentDateTimeUtc());
    }

    // Moves the clock on (1 ms by default) so that the next stamped state is newer.
    static void nextMoment(int ms = 1) { Clock::advanceMs(ms); }

    // The module pushes its state; returns once the router has handled it (the callback ran).
    void pushAndWait(int* handled) {
        const int before = *handled;
        nextMoment();
        live->pushState();
        ASSERT_TRUE(waitUntil([&] { return *handled > before; }, 8000));
    }

    // The HTTP requests the module received, by method, in order.
    QStringList requestedMethods() const {
        QStringList out;
        for (const Json& r : module->rpcRequests()) out << json::toQString(r.value("method", std::string()));
        return out;
    }

    std::unique_ptr<FakeModule> module;
    std::unique_ptr<FakeModuleState> live;
};
