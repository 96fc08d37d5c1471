#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "api/AccountSession.h"
#include "commands/CommunicationService.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "daos/StateDao.h"
#include "db/DocumentDb.h"
#include "handlers/HandlerPrompts.h"
#include "handlers/Handlers.h"
#include "handlers/ModuleListPublisher.h"
#include "home/ModuleListModel.h"
#include "link/LocalNetworkAccess.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "models/ModuleVM.h"
#include "models/StateM.h"
#include "packets/PacketRouter.h"
#include "peers/FakeBackend.h"
#include "peers/FakeModule.h"
#include "platform/Clock.h"
#include "platform/MDNS_Service.h"
#include "platform/PrefContainer.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/RefreshNotifier.h"
#include "startup/Registration.h"
#include "testkit/GlobalState.h"
#include "testkit/TestBackendUrl.h"
#include "testkit/TestClock.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace handlers_test {

// Discovery that finds nothing; modules enter the device list by address.
class SilentDiscovery final : public LocalNetworkAccess {
public:
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds) override {
        co_return std::vector<MDNSClient>{};
    }
};

// Every notice the user would see.
struct Notices final : NoticeMessenger {
    struct Shown {
        QString text;
        AppNoticeType type;
        int ms;
    };
    std::vector<Shown> shown;
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType type, int ms) override {
        shown.push_back({text, type, ms});
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& s : shown) out << s.text;
        return out;
    }
};

// The blocking dialogs: information texts are recorded, confirmations answered as set.
struct Dialogs final : DialogHost {
    QStringList infos;
    QStringList questions;
    QStringList titles;  // each question's title, empty when it has none
    std::optional<bool> answer = true;
    // What happens meanwhile, while a confirmation is open.
    std::function<void()> whileAsking;
    QCoro::Task<std::optional<bool>> confirmation(QString text, ConfirmArgs args) override {
        questions << text;
        titles << args.title.value_or(QString());
        if (whileAsking) whileAsking();
        co_return answer;
    }
    QCoro::Task<void> info(QString text, std::optional<QString>) override {
        infos << text;
        co_return;
    }
};

// The interface's side of the handlers: answers as set, counts closed pages. `top` is the page on top
// (none unless a test sets one); a close counts only for the page on top.
struct Prompts final : HandlerPrompts {
    std::optional<std::chrono::milliseconds> durationAnswer;
    std::optional<NameAndIcon> nameAnswer;
    QPointer<QObject> top;
    int closed = 0;
    int pagesOpened = 0;
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration(std::chrono::milliseconds) override {
        co_return durationAnswer;
    }
    QCoro::Task<std::optional<NameAndIcon>> nameAndIcon(std::optional<int64_t>, QString) override {
        co_return nameAnswer;
    }
    QCoro::Task<void> modulePage(std::shared_ptr<const ModuleVM>) override {
        ++pagesOpened;
        co_return;
    }
    QCoro::Task<std::optional<QString>> deviceSettings(std::shared_ptr<const ConfigM>,
                                                       std::shared_ptr<const ModuleVM>) override {
        ++pagesOpened;
        co_return std::nullopt;
    }
    QPointer<QObject> topPage() override { return top; }
    void closePage(const QPointer<QObject>& page) override {
        if (page == top) ++closed;
    }
};

// The program's wiring (the start-up's register functions) over a fresh data folder, one fake module
// "M1" on 127.0.0.1 that the hub has proved by its identity, and the interface's ports replaced by
// recorders. The app-wide module list is the program's own; its rebuilds are counted.
class HandlersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        auto& r = Registry::I();
        for (const char* name : {PrefContainer::kDefault, "dev", "ws_hub", "demo_mode"})
            runTask(PrefContainer::open(QString::fromLatin1(name)));
        // Until a test signs in against a fake backend, the backend's address refuses.
        refuseBackendUnlessNamed();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        registerStore(r, std::move(db));
        registerShell(r);
        registerLink(r);
        registerPackets(r);
        registerSupport(r);
        registerApi(r);
        registerAccount(r);
        registerCommands(r);
        registerEnroll(r);
        registerHome(r);
        registerHandlers(r);
        r.add<LocalNetworkAccess>(std::make_unique<SilentDiscovery>());
        hub = &r.get<WsHub>();
        r.get<WsLocalRoad>().timings().identityWindow = std::chrono::milliseconds(600);
        r.get<WsLocalRoad>().timings().identityRetry = std::chrono::milliseconds(200);
        list = &r.get<ModuleListModel>();
        QObject::connect(list, &ModuleListModel::modulesChanged, [this] { ++rebuilds; });
        _refreshes = RefreshNotifier::listen([this](PageToRefresh) { ++refreshes; });
        AppNotice::setMessenger(&notices);
        DialogHost::set(&dialogs);
        HandlerPrompts::set(&prompts);
    }

    void TearDown() override {
        endPacketHandling();
        HandlerPrompts::set(nullptr);
        AppNotice::setMessenger(nullptr);
        _refreshes.cancel();
        resetGlobalState();
        Clock::useSystem();
    }

    // A packet's handling may still pull collections after the list followed it: it ends here, while
    // the fake modules and what answers for them still exist, not in the next test.
    void endPacketHandling() {
        if (auto* router = Registry::I().tryGet<PacketRouter>())
            waitUntil([router] { return router->packetsInHandling() == 0; });
    }

    // Starts the fake module and waits until the hub has proved its local socket.
    void connectModule() {
        module = std::make_unique<FakeModule>(QStringLiteral("M1"));
        connectPeer(*module);
    }
    // Enters a started fake module in the device list by its address and waits until the hub has
    // proved its local socket.
    void connectPeer(const FakeModule& peer, int timeoutMs = 5000) {
        WsListEntry e;
        e.mid = peer.script.mid;
        e.ip = peer.address();
        e.manualIp = peer.address();
        e.detection = Detection::manualIp;
        e.show = true;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(std::move(e));
        runTask(hub->forRoads().reconcile());
        ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(peer.script.mid); }, timeoutMs));
    }

    // A view model of M1 as the list builder gives it for a reachable module.
    std::shared_ptr<ModuleVM> vm(int protocol = 1) const {
        auto m = std::make_shared<ModuleVM>();
        m->mid = QStringLiteral("M1");
        m->name = QStringLiteral("Garden");
        m->api_version = protocol;
        m->local_status = WSReconnectStatus::connected;
        m->ip = module ? std::optional<QString>(module->address()) : std::nullopt;
        if (protocol == 1) m->offline = true;
        return m;
    }

    // Signs a user in against the fake backend.
    void signIn(const FakeBackend& server) {
        useBackendAt(server.baseUrl());
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.token = QStringLiteral("acc-token");
        user.phone = QStringLiteral("+100");
        Registry::I().get<Auth>().setCurrentUser(user);
    }

    // A new account session of the same user: what the program keeps for a session (the copies its
    // own whole writes sent, ModuleWriteQueue) is not this one's. Cases of a table that each start
    // from the same stored list use it, so that a list a case sent is no newer copy of the next one's.
    void newAccountSession() {
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.token = QStringLiteral("acc-token");
        Registry::I().get<AccountSession>().setCurrentUser(user);
    }

    // --- the store, written and read as the program's records ---
    void putState(const Json& state) {
        Json s = state;
        s["mid"] = "M1";
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), s, QStringLiteral("M1")));
    }
    std::optional<StateM> storedState() {
        return runTask(Registry::I().get<StateDao>().get(QStringLiteral("M1")));
    }
    void putData(const char* kind, const Json& record) { runTask(startPutData(kind, record)); }
    // Stores the record as putData does, without turning the event loop: reads see it at once, and
    // nothing that waits for a turn (a rebuild of the module list) has run when this returns. The
    // write itself ends when the returned task does.
    QCoro::Task<QString> startPutData(const char* kind, const Json& record) {
        Json c = record;
        c["t"] = kind;
        c["mid"] = "M1";
        return Registry::I().get<IDb>().setData(QStringLiteral("datas"), c,
                                                QStringLiteral("M1-") + QLatin1String(kind));
    }
    std::optional<Json> data(const char* kind) {
        return runTask(Registry::I().get<IDb>().doc(QStringLiteral("datas"),
                                                    QStringLiteral("M1-") + QLatin1String(kind)));
    }
    // A protocol-1 module that the list builder shows.
    void putModule1(const Json& state = Json::object()) {
        putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}});
        putState(state);
    }

    // The stores that hold a record naming the module.
    QStringList recordsOf(const char* mid) {
        QStringList out;
        for (const char* store : {"configs", "states", "datas"})
            for (const Json& record : runTask(Registry::I().get<IDb>().query(QString::fromLatin1(store))))
                if (record.value("mid", std::string()) == mid) out << QString::fromLatin1(store);
        return out;
    }

    // The item ids of a stored collection, in order.
    std::vector<int64_t> itemIds(const char* kind) {
        std::vector<int64_t> out;
        const auto record = data(kind);
        if (!record) return out;
        for (const auto& item : record->value("items", Json::array()))
            out.push_back(item.contains("i") ? item["i"].get<int64_t>() : item["id"].get<int64_t>());
        return out;
    }

    // The requests of a method that reached the fake module.
    std::vector<Json> received(const std::string& method) const {
        std::vector<Json> out;
        for (const auto& r : module->rpcRequests())
            if (r.value("method", std::string()) == method) out.push_back(r);
        return out;
    }
    // The params of the last request of a method, without the local road's actor context.
    Json lastParams(const std::string& method) const {
        const auto sent = received(method);
        if (sent.empty()) return Json();
        Json p = sent.back().value("params", Json::object());
        p.erase("_ac");
        return p;
    }

public:
    // M1 leaves `method` unanswered; once it has the command, the command path's local limit passes on
    // the test clock, which the test holds from here on. Other requests are answered at once.
    void timeOutLocally(const std::string& method) {
        timeOutLocally(
            [method](const Json& request) { return request.value("method", std::string()) == method; });
    }
    // The same for every request `which` takes.
    void timeOutLocally(const std::function<bool(const Json&)>& which) {
        if (!Clock::isFake()) Clock::setFake(Clock::now());
        module->hold = which;
        _localLimits = std::make_unique<QObject>();
        passWhenReceived(module.get(), &FakeModule::rpcReceived, _localLimits.get(), which,
                         CommunicationService::kLocalLimit);
    }
    // M1 answers everything at once again; what it left unanswered is answered now, too late.
    void answerLocally() {
        _localLimits.reset();
        module->hold = nullptr;
        module->releaseHeld();
    }

    WsHub* hub = nullptr;
    ModuleListModel* list = nullptr;
    std::unique_ptr<FakeModule> module;
    Notices notices;
    Dialogs dialogs;
    Prompts prompts;
    int rebuilds = 0;
    int refreshes = 0;
    ScopedDataDir dir;

private:
    RefreshNotifier::Subscription _refreshes;
    std::unique_ptr<QObject> _localLimits;  // what timeOutLocally passes, while it lives
};

}  // namespace handlers_test
