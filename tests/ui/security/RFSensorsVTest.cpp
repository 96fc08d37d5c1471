// The RF sensors screen against the program's own path: the fake module's socket and HTTP endpoint,
// the hub, the packet router, the command path, the store and the module list.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <functional>

#include "SecurityFixture.h"
#include "SettledChecks.h"
#include "account/DemoModeService.h"
#include "db/IDb.h"
#include "security/RFSensorEditV.h"
#include "security/RFSensorsV.h"
#include "security/SecuritySheets.h"
#include "security/SecurityWidgets.h"
#include "startup/PacketCallback.h"
#include "testkit/TestJson.h"
#include "ui/OwnStyleSheets.h"
#include "wids/Glyph.h"

namespace {

using handlers_test::HandlersFixture;

class RFSensorsVTest : public SecurityFixture {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        AppNotice::resetForTests();
    }
    void TearDown() override {
        screen = nullptr;
        SecurityFixture::TearDown();
    }

    // The module answers "config.set" like a module that keeps the list: the whole configuration.
    void answerConfigSet() {
        module->script.handlers["config.set"] = [this](const Json& request) {
            Json stored =
                Json{{"mid", "M1"}, {"t", "config"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}};
            stored["sss"] = request["params"].value("sss", Json::array());
            return stored;
        };
    }

    void open() {
        screen = new RFSensorsV(m1());
        nav->push(screen);
    }

    // Chooses a kind on the type sheet.
    void chooseKind(int row) {
        auto* sheet = waitForTop<SensorTypeDialog>();
        ASSERT_TRUE(sheet);
        QTest::keyClick(sheet->rows()[static_cast<size_t>(row)], Qt::Key_Return);
    }

    void push(const Json& params) { module->push(Json{{"method", "NotifyRFCode"}, {"params", params}}); }

    // Names the entry in the open editor, picks a zone card (or command card) and saves.
    void fillEditor(const QString& name, int card) {
        auto* editor = waitForPage<RFSensorEditV>();
        ASSERT_TRUE(editor);
        editor->nameField()->clear();
        QTest::keyClicks(editor->nameField(), name);
        auto& cards = editor->zoneCards().empty() ? editor->actionCards() : editor->zoneCards();
        QTest::keyClick(cards[static_cast<size_t>(card)], Qt::Key_Space);
        editor->saveButton()->click();
    }

    // The "sss" of the last "config.set" the module received, with its "reset".
    Json lastSent() const { return lastParams("config.set"); }

    QStringList cardNames() const {
        QStringList out;
        for (RFSensorCard* c : screen->cards()) out << c->nameText();
        return out;
    }
    QStringList errors() const {
        QStringList out;
        for (const auto& s : notices.shown)
            if (s.type == AppNoticeType::error) out << s.text;
        return out;
    }

    RFSensorsV* screen = nullptr;
};

TEST_F(RFSensorsVTest, LearningARfSensorSendsTheWholeListAndShowsItWhenTheModuleAnswers) {
    startModule();
    ASSERT_FALSE(HasFatalFailure());
    answerConfigSet();
    open();
    EXPECT_FALSE(screen->floatingAddButton()->isVisible());
    EXPECT_TRUE(screen->findChild<RFSensorsEmptyState*>());
    screen->findChild<RFSensorsEmptyState*>()->addButton()->click();
    chooseKind(1);
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    EXPECT_TRUE(screen->findChild<RFCodeWaitingBanner*>());

    push({{"c", 4242}});
    fillEditor(QStringLiteral("Front Door"), 1);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("config.set") == 1; }, 8000));
    const auto sent = received("config.set");
    EXPECT_EQ(sent.back()["method"], "config.set");
    EXPECT_EQ(T(lastSent()), N(R"({"sss":[{"c":4242,"n":"Front Door","z":2,"t":1}],"reset":false})"));
    ASSERT_TRUE(waitUntil([&] { return cardNames() == QStringList{QStringLiteral("Front Door")}; }, 8000));
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(screen->floatingAddButton()->isVisible());
    EXPECT_EQ(screen->cards().front()->codeText(), "Code: 4242");
}

TEST_F(RFSensorsVTest, AWiredEntryTakesTheChosenInputPosition) {
    startModule(Json{{"ic", 3}});
    ASSERT_FALSE(HasFatalFailure());
    answerConfigSet();
    open();
    screen->startAdding();
    chooseKind(0);
    auto* inputs = waitForTop<SelectWiredInputDialog>();
    ASSERT_TRUE(inputs);
    QTest::keyClick(inputs->rows().at(2), Qt::Key_Return);
    inputs->selectButton()->click();
    auto* editor = waitForPage<RFSensorEditV>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Edit Sensor");
    EXPECT_EQ(editor->headerCodeLine()->text(), "Input 3");
    fillEditor(QStringLiteral("Shed"), 0);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("config.set") == 1; }, 8000));
    EXPECT_EQ(T(lastSent()), N(R"({"sss":[{"c":2,"n":"Shed","z":1,"t":0}],"reset":false})"));
    // The save ends once the module's answer is shown.
    ASSERT_TRUE(waitUntil([&] { return cardNames() == QStringList{QStringLiteral("Shed")}; }, 8000));
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(RFSensorsVTest, EditAndDeleteFindTheEntryByItsIdentity) {
    startModule(
        Json{{"sss", J(R"([{"rid":7,"c":5,"n":"Hall","z":4,"t":1},{"rid":8,"c":5,"n":"Twin","z":2,"t":1},
                                     {"c":9,"n":"Fob","a":5,"t":10}])")}});
    ASSERT_FALSE(HasFatalFailure());
    answerConfigSet();
    open();
    ASSERT_EQ(screen->cards().size(), 3u);
    for (auto* card : screen->cards()) EXPECT_EQ(ownStyleSheets(card->deleteButton()), QStringList());

    // The second card shares its code with the first but has its own "rid".
    screen->cards()[1]->activated();
    fillEditor(QStringLiteral("Twin door"), 0);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("config.set") == 1; }, 8000));
    EXPECT_EQ(T(lastSent()), N(R"({"sss":[{"rid":7,"c":5,"n":"Hall","z":4,"t":1},
        {"rid":8,"c":5,"n":"Twin door","z":1,"t":1},{"c":9,"n":"Fob","a":5,"t":10}],"reset":false})"));
    ASSERT_TRUE(waitUntil([&] { return cardNames().contains(QStringLiteral("Twin door")); }, 8000));

    // The remote has no "rid": it is found by its code.
    RFSensorCard* fob = screen->cards().back();
    EXPECT_EQ(fob->detailText(), "Command: Arm Away");
    fob->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("config.set") == 2; }, 8000));
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.back(), "Delete sensor?");
    EXPECT_EQ(T(lastSent()), N(R"({"sss":[{"rid":7,"c":5,"n":"Hall","z":4,"t":1},
        {"rid":8,"c":5,"n":"Twin door","z":1,"t":1}],"reset":false})"));
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 2u; }, 8000));

    // A "no" deletes nothing.
    dialogs.answer = false;
    screen->cards().front()->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialogs.questions.size() == 2; }));
    // A save would hold the screen busy until the module answered it.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy() && httpClientIdle(); }));
    EXPECT_EQ(module->rpcCount("config.set"), 2);
}

TEST_F(RFSensorsVTest, DeletingTheLastEntrySendsAnEmptyList) {
    startModule(Json{{"sss", J(R"([{"c":9,"n":"Fob","a":5,"t":10}])")}});
    ASSERT_FALSE(HasFatalFailure());
    answerConfigSet();
    open();
    screen->cards().front()->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("config.set") == 1; }, 8000));
    EXPECT_EQ(T(lastSent()), N(R"({"sss":[],"reset":false})"));
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<RFSensorsEmptyState*>() != nullptr; }, 8000));
}

TEST_F(RFSensorsVTest, AnEntryGoneWhileEditingIsNotFoundAndNothingIsSent) {
    startModule(Json{{"sss", J(R"([{"rid":7,"c":5,"n":"Hall","z":4,"t":1}])")}});
    ASSERT_FALSE(HasFatalFailure());
    open();
    screen->cards().front()->activated();
    auto* editor = waitForPage<RFSensorEditV>();
    ASSERT_TRUE(editor);
    // Meanwhile the module's list loses the entry.
    putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}, {"sss", Json::array()}});
    runTask(list->rebuildAndRefresh());
    ASSERT_TRUE(waitUntil([&] { return screen->entries().empty(); }));
    fillEditor(QStringLiteral("Hall"), 1);
    ASSERT_TRUE(waitUntil([&] { return errors().contains(QStringLiteral("Sensor not found")); }));
    EXPECT_EQ(module->rpcCount("config.set"), 0);
}

TEST_F(RFSensorsVTest, ALearnedCodeThatIsAlreadyUsedOpensTheDuplicateDialog) {
    // Codes are compared within their kind: the radio code 900 is taken; the wired entry on input
    // position 5 does not block learning the radio code 5.
    startModule(
        Json{{"sss", J(R"([{"c":5,"n":"Gate","z":2,"t":0},{"rid":3,"c":900,"n":"Hall","z":2,"t":1}])")}});
    ASSERT_FALSE(HasFatalFailure());
    open();
    screen->startAdding();
    chooseKind(2);
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    push({{"c", "900"}});
    ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
    EXPECT_EQ(dialogs.infos.back(), "This sensor was previously added with the name Hall");
    EXPECT_FALSE(screen->isWaiting());
    // The add ends in the step that told of the duplicate; an editor or a save would come from it.
    runTask(pauseFor());
    ASSERT_TRUE(waitUntil(httpClientIdle));
    EXPECT_FALSE(qobject_cast<RFSensorEditV*>(nav->top()));
    EXPECT_EQ(module->rpcCount("config.set"), 0);

    screen->startAdding();
    chooseKind(2);
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    push({{"c", "5"}});
    ASSERT_TRUE(waitForPage<RFSensorEditV>());
    EXPECT_EQ(dialogs.infos.size(), 1);
}

TEST_F(RFSensorsVTest, CancellingTheWaitOrDismissingTheSheetAddsNothing) {
    startModule(Json{{"sss", J(R"([{"c":4242,"n":"Front Door","z":2,"t":1}])")}});
    ASSERT_FALSE(HasFatalFailure());
    open();
    // The type sheet dismissed by Escape.
    screen->startAdding();
    auto* sheet = waitForTop<SensorTypeDialog>();
    ASSERT_TRUE(sheet);
    QTest::keyClick(sheet->panel(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return top<SensorTypeDialog>() == nullptr; }));
    EXPECT_FALSE(screen->isWaiting());

    screen->startAdding();
    chooseKind(1);
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    screen->findChild<RFCodeWaitingBanner*>()->cancelButton()->click();
    EXPECT_FALSE(screen->isWaiting());
    // The button pressed afterwards only lights the card with that code.
    push({{"c", 4242}});
    ASSERT_TRUE(
        waitUntil([&] { return !screen->cards().empty() && screen->cards().front()->isHighlighted(); }));
    // A wait the code still ended would go on in the next step: to the editor, or to the dialog that
    // tells the code is already taken.
    runTask(pauseFor());
    EXPECT_FALSE(qobject_cast<RFSensorEditV*>(nav->top()));
    EXPECT_TRUE(dialogs.infos.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !screen->cards().front()->isHighlighted(); }, 4000));
    EXPECT_EQ(module->rpcCount("config.set"), 0);
}

TEST_F(RFSensorsVTest, ASecondAddTakesTheWaitOver) {
    startModule();
    ASSERT_FALSE(HasFatalFailure());
    answerConfigSet();
    open();
    screen->startAdding();
    chooseKind(1);
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    screen->startAdding();
    chooseKind(2);
    ASSERT_TRUE(waitUntil([&] { return top<SensorTypeDialog>() == nullptr; }));
    EXPECT_TRUE(screen->isWaiting());
    push({{"c", 77}});
    auto* editor = waitForPage<RFSensorEditV>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Edit Command");  // the second add's kind
    QSignalSpy saved(screen, &RFSensorsV::saveFinished);
    fillEditor(QStringLiteral("Fob"), 0);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("config.set") == 1; }, 8000));
    EXPECT_EQ(T(lastSent()), N(R"({"sss":[{"c":77,"n":"Fob","a":5,"t":10}],"reset":false})"));
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 8000));
    EXPECT_EQ(nav->depth(), 2);  // no second editor from the first add
}

// A failed save leaves the list as it was. A reply without a list (the module's refusal, the local
// time-out answer) is not told; a save without any reply is told once, by its cause.
TEST_F(RFSensorsVTest, AFailedSaveLeavesTheListAsItWasAndOnlyALostCommandIsTold) {
    struct Case {
        const char* name;
        std::function<void(RFSensorsVTest&)> arrange;
        QStringList shown;
    };
    const Case cases[] = {
        {"module error",
         [](RFSensorsVTest& t) {
             t.module->script.handlers["config.set"] = [](const Json&) {
                 return Json{{"error", {{"code", 5}, {"msg", "Flash full"}}}};
             };
         },
         {}},
        {"error without a message",
         [](RFSensorsVTest& t) {
             t.module->script.handlers["config.set"] = [](const Json&) {
                 return Json{{"error", {{"code", 5}}}};
             };
         },
         {}},
        {"local time-out", [](RFSensorsVTest& t) { t.timeOutLocally("config.set"); }, {}},
        {"offline mode",
         [](RFSensorsVTest& t) {
             t.timeOutLocally("config.set");
             Registry::I().get<DemoModeService>().setAppMode(AppMode::offline);
         },
         {}},
        {"no road",
         [](RFSensorsVTest& t) { t.module->script.rpcStatus = 500; },
         {QStringLiteral("Module unreachable on the local network and through the cloud")}},
    };
    startModule(Json{{"sss", J(R"([{"rid":7,"c":5,"n":"Hall","z":4,"t":1}])")}});
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.shown.clear();
        AppNotice::resetForTests();
        module->script = FakeModule::Script{};
        module->script.mid = QStringLiteral("M1");
        answerLocally();
        Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
        c.arrange(*this);
        nav->pop();
        open();
        QSignalSpy finished(screen, &RFSensorsV::saveFinished);
        screen->cards().front()->deleteButton()->click();
        ASSERT_TRUE(finished.wait(8000));
        QCoreApplication::processEvents();
        EXPECT_EQ(notices.texts(), c.shown);
        EXPECT_EQ(cardNames(), QStringList{QStringLiteral("Hall")});
        EXPECT_EQ(data("config")->value("sss", Json()).size(), 1u);
    }
    Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
}

TEST_F(RFSensorsVTest, WithoutTheLocalLinkAListWithALearnedEntryIsNotSent) {
    // The module is in the store but its socket is not up: only the relay is left.
    putData("config",
            Json{{"type", 20},
                 {"nodeName", "Garden"},
                 {"v", "4.41+124"},
                 {"sss", J(R"([{"rid":7,"c":5,"n":"Hall","z":4,"t":1},{"c":9,"n":"Fob","a":5,"t":10}])")}});
    putState(Json::object());
    runTask(list->rebuild());
    ASSERT_TRUE(m1());
    ASSERT_NE(m1()->local_status, WSReconnectStatus::connected);
    screen = new RFSensorsV(m1());
    nav->push(screen);
    QSignalSpy finished(screen, &RFSensorsV::saveFinished);
    screen->cards().front()->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(errors().contains(QStringLiteral(
        "Module connection error. Make sure you're connected to the same WiFi network as the module.")));
    EXPECT_EQ(screen->cards().size(), 2u);
}

TEST_F(RFSensorsVTest, AModuleMissingFromTheListShowsTheErrorBannerUntilRetryFindsIt) {
    auto gone = std::make_shared<ModuleVM>();
    gone->mid = QStringLiteral("M1");
    screen = new RFSensorsV(gone);
    nav->push(screen);
    EXPECT_TRUE(screen->hasLoadError());
    auto* banner = screen->findChild<RFConnectionErrorBanner*>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->styleSheet().isEmpty());
    EXPECT_EQ(ownStyleSheets(banner->retryButton()), QStringList());
    EXPECT_FALSE(screen->floatingAddButton()->isVisible());
    startModule(Json{{"sss", J(R"([{"c":5,"n":"Hall","z":4,"t":1}])")}});
    ASSERT_FALSE(HasFatalFailure());
    banner->retryButton()->click();
    EXPECT_FALSE(screen->hasLoadError());
    EXPECT_EQ(screen->cards().size(), 1u);
}

}  // namespace

namespace {

// Another module's proved socket cannot make this screen learn its code, also while this module's
// view model has no address (where the address rule alone would take every code).
TEST_F(RFSensorsVTest, AnotherModulesSocketIsNotLearnedFrom) {
    startModule();
    ASSERT_FALSE(HasFatalFailure());
    FakeModule other(QStringLiteral("M2"));
    connectPeer(other, 8000);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m1()->ip.has_value() && !m1()->ip->isEmpty());

    open();
    screen->startAdding();
    chooseKind(1);
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    PublishedPackets pushed(*hub, QStringLiteral("NotifyRFCode"));
    other.push(Json{{"method", "NotifyRFCode"}, {"params", {{"c", 5151}}}});
    // The screen has seen the code once it is published; a wait it ended would go on a step later.
    ASSERT_TRUE(waitUntil([&] { return pushed.count() == 1; }));
    runTask(pauseFor());
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_FALSE(qobject_cast<RFSensorEditV*>(nav->top()));
    // This module's own push is taken.
    push({{"c", 6161}});
    auto* editor = waitForPage<RFSensorEditV>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->headerCodeLine()->text(), "Code: 6161");
}

}  // namespace

namespace {

// Thirty entries scrolled to the end: packets for this module (a new state, an RF code) and for
// another module reach the screen through the program's path, and the screen keeps its cards and
// its scroll place; only the card an RF code lights is made again.
TEST_F(RFSensorsVTest, PacketsKeepTheCardsAndTheScrollPlace) {
    Json sss = Json::array();
    for (int i = 0; i < 30; ++i)
        sss.push_back(Json{{"c", 1000 + i}, {"n", "Sensor " + std::to_string(i)}, {"z", 1}, {"t", 1}});
    startModule(Json{{"sss", sss}});
    ASSERT_FALSE(HasFatalFailure());
    FakeModule other(QStringLiteral("M2"));
    runTask(Registry::I().get<IDb>().setData(
        QStringLiteral("datas"), Json{{"t", "config"}, {"mid", "M2"}, {"type", 20}, {"nodeName", "Shed"}},
        QStringLiteral("M2-config")));
    runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "M2"}},
                                             QStringLiteral("M2")));
    connectPeer(other, 8000);
    ASSERT_FALSE(HasFatalFailure());
    // The link as start-up wires it: each handled packet ends in a rebuild and a refresh.
    runTask(startModuleLink());
    runTask(list->rebuild());
    ASSERT_TRUE(list->findByMid(QStringLiteral("M2")));

    open();
    settle();
    ASSERT_EQ(screen->cards().size(), 30u);
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("rf-sensors-scroll"));
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const int end = bar->value();
    QApplication::setActiveWindow(window.get());
    screen->cards().back()->setFocus();
    ASSERT_TRUE(screen->cards().back()->hasFocus());
    const std::vector<RFSensorCard*> before = screen->cards();

    struct Packet {
        const char* what;
        std::function<void()> send;
        QString mid;
    };
    const std::vector<Packet> packets{
        {"a new state of this module",
         [&] {
             module->push(module->statePacket(Json{{"rssi", -41}}));
         },
         QStringLiteral("M1")},
        {"a new state of another module",
         [&] {
             other.push(other.statePacket(Json{{"rssi", -42}}));
         },
         QStringLiteral("M2")},
    };
    for (const Packet& p : packets) {
        SCOPED_TRACE(p.what);
        const ModuleVmPtr was = list->findByMid(p.mid);
        p.send();
        ASSERT_TRUE(waitUntil([&] { return list->findByMid(p.mid) != was; }, 8000));
        settle();
        EXPECT_EQ(screen->cards(), before);
        EXPECT_EQ(bar->value(), end);
        EXPECT_TRUE(before.back()->hasFocus());
    }
    EXPECT_EQ(screen->module(), list->findByMid(QStringLiteral("M1")));

    // An RF code lights its card: that card is made again lit, every other one stays.
    push({{"c", 1029}});
    ASSERT_TRUE(waitUntil([&] { return screen->cards().back()->isHighlighted(); }));
    const std::vector<RFSensorCard*> lit = screen->cards();
    EXPECT_TRUE(std::equal(lit.begin(), lit.end() - 1, before.begin()));
    EXPECT_EQ(bar->value(), end);
    EXPECT_TRUE(lit.back()->hasFocus());
}

}  // namespace
