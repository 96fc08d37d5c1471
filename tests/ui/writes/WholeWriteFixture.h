#pragma once

// The pages that write to a module, driven against the fake module "M1" (protocol 1) over the
// program's own path: the hub, the command path, the packet router, the store and the module list.
// Three tables use it: pairs of whole writes within one reply time, a save pressed while another
// write holds the module's turn and then left with Back, and replies that come after the drawer's
// sign-out and the next sign-in.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "account/Auth.h"
#include "api/HttpClient.h"
#include "commands/ModuleWriteQueue.h"
#include "db/IDb.h"
#include "handlers/Handlers.h"
#include "handlers/HandlersFixture.h"
#include "link/Completer.h"
#include "peers/FakeModuleState.h"
#include "startup/PacketCallback.h"
#include "testkit/TestLog.h"
#include "ui/ScreenWindow.h"
#include "utils/Async.h"

namespace whole_writes {

// Whether the module pushes its state after it took a write (later, when the test says so) or never.
enum class Push { later, never };

class WholeWriteFixture;

// A whole writer of the table: `open` opens its page on the module as the store holds it and makes
// the user's change, `press` presses Save, `landed` tells whether the module holds the change.
struct PairWriter {
    std::string name;
    std::function<void(WholeWriteFixture&)> open;
    std::function<void(WholeWriteFixture&)> press;
    std::function<bool(const WholeWriteFixture&)> landed;
};

// A whole-writer page: `open` opens it and makes the user's change; `press` presses Save;
// `landed` tells whether the module holds the change and everything else it held.
struct SavedWriter {
    std::string name;
    std::function<QPointer<QWidget>(WholeWriteFixture&)> open;
    std::function<void(QWidget* page)> press;
    std::function<bool(const WholeWriteFixture&)> landed;
    std::string write = "config.set";
    QString notice = QStringLiteral("Saved");
};

// ---- the page-owned writer table: a reply after the drawer's sign-out and the next sign-in

// A page that writes after a reply: `start` opens it under the first account and starts its write,
// whose reply the module holds (holdMethods).
struct LateWriter {
    std::string name;
    std::function<void(WholeWriteFixture&)> start;
};

// A test name of letters, digits and underscores.
inline std::string testName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

class WholeWriteFixture : public handlers_test::HandlersFixture, protected ScreenWindow {
public:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({480, 800}, Stack::pages);
        AppNotice::resetForTests();
    }
    void TearDown() override {
        freeTurn();
        if (module) {
            module->hold = nullptr;
            module->releaseHeld();
        }
        closeWindow();
        endPacketHandling();
        live.reset();
        HandlersFixture::TearDown();
    }

    // M1 connected and in the module list, its configuration `config` (over a name and a type) stored
    // as the module last pushed it. The module keeps that configuration: "config.get" answers it,
    // "config.set" changes the keys it sends and answers the whole configuration, and the version
    // "v_c" its state pushes counts the changes.
    void startModule(const Json& config) {
        connectModule();
        // The module link as the home screen starts it: every packet is followed by the module list.
        runTask(startModuleLink());
        live = std::make_unique<FakeModuleState>(*module);
        module->config = Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}};
        for (auto& [k, v] : config.items()) module->config[k] = v;
        live->setConfig(1, 0);
        module->script.handlers["config.set"] = [this](const Json& request) {
            const Json params = request.value("params", Json::object());
            for (auto& [k, v] : params.items())
                if (k != "reset" && k != "_ac") module->config[k] = v;
            live->setConfig(module->config.value("_c", 0) + 1, 0);
            return module->config;
        };
        Json stored = module->config;
        stored.erase("mid");
        putData("config", stored);
        putState(Json{{"v_c", 1}});
        runTask(list->rebuild());
    }
    // The module pushes its state: the program pulls the configuration it holds now.
    void pushState() { live->pushState(); }
    // The stored configuration is the one the module holds (without its version and id fields).
    bool storeFollowsModule() {
        const auto stored = data("config");
        if (!stored) return false;
        for (auto& [k, v] : module->config.items())
            if (k != "_c" && k != "cf" && k != "mid" && stored->value(k, Json()) != v) return false;
        return true;
    }

    // Holds the module's answers to the requests of these methods until releaseHeld().
    void holdMethods(std::vector<std::string> methods) {
        module->hold = [methods = std::move(methods)](const Json& request) {
            const std::string method = request.value("method", std::string());
            return std::find(methods.begin(), methods.end(), method) != methods.end();
        };
    }

    // Another write takes the module's turn and keeps it until freeTurn().
    void holdTurn() {
        _turnFree = std::make_shared<Completer<bool>>();
        _turnHeld = false;
        spawn([](std::shared_ptr<Completer<bool>> free, bool* held) -> QCoro::Task<void> {
            const ModuleWriteQueue::Turn turn =
                co_await Registry::I().get<ModuleWriteQueue>().turn(QStringLiteral("M1"));
            *held = true;
            co_await *free;
        }(_turnFree, &_turnHeld));
        ASSERT_TRUE(waitUntil([&] { return _turnHeld; }));
    }
    void freeTurn() {
        if (_turnFree) _turnFree->complete(true);
    }

    // A user of the fake backend's kind signed in directly (a new account session).
    void signInAs(const char* uid) {
        UserModel user;
        user.uid = QString::fromLatin1(uid);
        user.token = QStringLiteral("tok-") + QString::fromLatin1(uid);
        Registry::I().get<Auth>().setCurrentUser(user);
    }
    // The drawer's sign-out: the account service's, which clears the cached module records itself.
    void drawerSignOut() { runTask(Registry::I().get<Auth>().signOut()); }

    // Pushes a page on the navigator.
    template <class P>
    P* push(P* page) {
        nav->push(page);
        return page;
    }
    ModuleVmPtr m1() const { return list->findByMid(QStringLiteral("M1")); }
    // How many times a notice with this text was shown.
    int shownCount(const QString& text) const { return static_cast<int>(notices.texts().count(text)); }

    AppNavigator* navigator() const { return nav; }
    using HandlersFixture::putData;
    using HandlersFixture::vm;
    std::string shownTexts() const { return notices.texts().join(QStringLiteral(" | ")).toStdString(); }

    // ---- the pair table: two whole writes of one module within one reply time

    // The first write is pressed and its reply held; the second page opens meanwhile (from the same
    // stored copy) and is pressed; then the replies come one by one. The module ends with both
    // changes, neither save is stopped with "Changed on the module", and each save shows its notice
    // ("Saved") once. With Push::later the module then pushes and the store follows it, still without
    // a change notice; with Push::never the module never pushes. `writes` names the methods of the
    // writes.
    void runPair(const PairWriter& first, const PairWriter& second, Push push,
                 std::vector<std::string> writes = {"config.set", "lconfig.set"}) {
        // The test holds the clock: a held write waits as long as the test holds it, never for its
        // limit.
        Clock::setFake(QDateTime::currentDateTimeUtc());
        holdMethods(std::move(writes));
        first.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        first.press(*this);
        ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000));
        second.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        second.press(*this);
        module->releaseHeld();
        // The second write goes out in its turn, after the first one's reply.
        const QString saved = QStringLiteral("Saved");
        EXPECT_TRUE(waitUntil([&] { return module->heldCount() == 1 && shownCount(saved) == 1; }, 8000))
            << shownTexts();
        // The notice service drops a repeat of the same text: the second save's notice is no repeat.
        AppNotice::resetForTests();
        module->releaseHeld();
        EXPECT_TRUE(waitUntil([&] { return shownCount(saved) >= 2; }, 8000)) << shownTexts();
        if (push == Push::later) {
            pushState();
            EXPECT_TRUE(waitUntil([&] { return storeFollowsModule(); }, 8000));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(first.landed(*this)) << first.name;
        EXPECT_TRUE(second.landed(*this)) << second.name;
        EXPECT_EQ(shownCount(QStringLiteral("Changed on the module")), 0) << shownTexts();
        EXPECT_EQ(shownCount(saved), 2) << shownTexts();
    }

    // ---- a save pressed while another write holds the module's turn, then Back

    // The page is left before its turn comes; the save still reaches the module once the turn is
    // free, and its outcome is the one notice.
    void runSaveThenBack(const SavedWriter& w) {
        holdTurn();
        ASSERT_FALSE(HasFatalFailure());
        const QPointer<QWidget> page = w.open(*this);
        ASSERT_TRUE(page);
        ASSERT_FALSE(HasFatalFailure());
        const int before = module->rpcCount(w.write);
        w.press(page);
        nav->pop();
        ASSERT_TRUE(waitUntil([&] { return !page; }));
        EXPECT_EQ(module->rpcCount(w.write), before);  // still waiting for the turn
        freeTurn();
        EXPECT_TRUE(waitUntil(
            [&] { return module->rpcCount(w.write) == before + 1 && !notices.shown.empty(); }, 8000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.landed(*this)) << w.name;
        EXPECT_EQ(notices.texts(), QStringList{w.notice}) << w.name;
    }

    // ---- a save pressed while another write holds the module's turn, then Back, then the module
    // forgotten

    // The module is removed from the home screen ("Remove", confirmed) before the save's turn comes:
    // the save sends nothing, stores nothing, and tells the user it was not saved.
    void runSaveThenBackThenForget(const SavedWriter& w) {
        holdTurn();
        ASSERT_FALSE(HasFatalFailure());
        const QPointer<QWidget> page = w.open(*this);
        ASSERT_TRUE(page);
        ASSERT_FALSE(HasFatalFailure());
        const int requests = static_cast<int>(module->rpcRequests().size());
        w.press(page);
        nav->pop();
        ASSERT_TRUE(waitUntil([&] { return !page; }));
        runTask(Handlers::onForgetModuleLocal(m1()));
        ASSERT_EQ(m1(), nullptr);
        ASSERT_EQ(recordsOf("M1"), QStringList());
        notices.shown.clear();
        freeTurn();
        const QString notSaved = QStringLiteral("Not saved: the module was removed from this app");
        EXPECT_TRUE(waitUntil([&] { return shownCount(notSaved) == 1; }, 8000)) << shownTexts();
        ASSERT_TRUE(waitUntil([&] { return httpClientIdle(); }, 8000));
        QCoreApplication::processEvents();
        EXPECT_EQ(static_cast<int>(module->rpcRequests().size()), requests) << w.name;
        EXPECT_EQ(recordsOf("M1"), QStringList());
        EXPECT_EQ(m1(), nullptr);
        EXPECT_EQ(notices.texts(), QStringList{notSaved}) << w.name;
    }

    // ---- a reply after the drawer's sign-out and the next sign-in

    // The write starts under the first account; its reply comes once the drawer signed that account
    // out and the next one signed in. It reaches its session check, and then nothing of the first
    // account is stored, published or shown. The module starts with `config` (startModule).
    void runAfterSignOut(const LateWriter& w, const Json& config) {
        const ScopedLogThreshold info(LogLevel::Info);
        signInAs("uA");
        startModule(config);
        ASSERT_FALSE(HasFatalFailure());
        w.start(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000));

        drawerSignOut();
        signInAs("uB");
        notices.shown.clear();
        const int published = rebuilds;
        const qsizetype dropped = droppedWork();
        module->hold = nullptr;
        module->releaseHeld();
        // The reply has reached the check of the session it was asked in.
        EXPECT_TRUE(waitUntil([&] { return droppedWork() > dropped; }, 8000));
        ASSERT_TRUE(waitUntil([&] { return httpClientIdle(); }, 8000));
        QCoreApplication::processEvents();

        EXPECT_EQ(recordsOf("M1"), QStringList());
        EXPECT_EQ(list->findByMid(QStringLiteral("M1")), nullptr);
        EXPECT_EQ(rebuilds, published);
        EXPECT_EQ(notices.texts(), QStringList());
    }
    // Work dropped at its session check so far.
    static qsizetype droppedWork() {
        return loggedContaining(QStringLiteral("belongs to an earlier account session")).size();
    }
    static bool httpClientIdle() {
        return Registry::I().get<HttpClient>().nam().findChildren<QNetworkReply*>().isEmpty();
    }

    std::unique_ptr<FakeModuleState> live;

private:
    std::shared_ptr<Completer<bool>> _turnFree;
    bool _turnHeld = false;
};

}  // namespace whole_writes
