// The RF signals screen against the fake module (local road) and the fake backend's relay.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "SecurityFixture.h"
#include "SettledChecks.h"
#include "security/RFSignalsV.h"
#include "testkit/TestJson.h"
#include "ui/OwnStyleSheets.h"

namespace {

// The library the module returns on each read. Gate has a code and a rid, Hidden is marked "rh":1
// and is dropped, Door has only a code, Garage has only a rid, and the last item is not a map. The
// screen lists Gate, Door and Garage, so an entry without "n" is shown by its "dev".
const char* const kLibrary =
    R"([{"c":5592405,"rid":11,"n":"Gate","dev":"Fob A"},{"c":1234,"n":"Hidden","rh":1},
                                 {"c":99,"dev":"Door","rh":0},{"rid":12,"dev":"Garage"},"junk"])";

// Runs the RF signals screen against the scripted module, with each write command succeeding, and
// can also route commands through the fake backend's relay.
class RFSignalsVTest : public SecurityFixture {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        // Notices from an earlier test must not be counted by texts().
        AppNotice::resetForTests();
        connectModule();
        // Every read returns the full library. A reload after an edit therefore brings back
        // entries the screen had removed (see the relay test).
        module->script.handlers["rf.codes_get_all"] = [](const Json&) { return J(kLibrary); };
        // An empty object is a success reply, so each write command succeeds unless a test
        // replaces its handler.
        for (const char* m : {"rf.code_upsert", "rf.code_rename", "rf.code_delete"})
            module->script.handlers[m] = [](const Json&) { return Json::object(); };
    }
    void TearDown() override {
        screen = nullptr;
        // TheReceivedTimeFollowsTheClock installs a fake clock, and it must not carry over to the
        // next test.
        Clock::useSystem();
        SecurityFixture::TearDown();
    }

    // With flags 0 the screen reports itself unsupported and reads nothing. local=false marks the
    // local socket as disconnected, so commands go through the backend relay.
    ModuleVmPtr view(int flags = 0x4000, bool local = true) {
        auto m = vm();
        m->config_flags = ConfigFlags(flags);
        if (!local) m->local_status = WSReconnectStatus::disconnected;
        return m;
    }
    // Waits up to 8 s for the first load to finish. An ASSERT in a helper only leaves the helper,
    // so the test body continues after a failure.
    void open(ModuleVmPtr m) {
        screen = new RFSignalsV(std::move(m));
        nav->push(screen);
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }, 8000));
    }
    // The spy exists before control() runs, so an action that finishes at once is still counted.
    // The wait allows 12 s for a relayed round trip.
    void act(const std::function<void()>& control) {
        QSignalSpy done(screen, &RFSignalsV::actionFinished);
        control();
        ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }, 12000));
    }
    // Display names in the screen's order, after hidden and non-map items are dropped.
    QStringList names() const {
        QStringList out;
        for (const RFCodeM& e : screen->entries()) out << e.displayName();
        return out;
    }
    // Notice texts of one type, in the order they were shown.
    QStringList texts(AppNoticeType type) const {
        QStringList out;
        for (const auto& s : notices.shown)
            if (s.type == type) out << s.text;
        return out;
    }
    // Simulates the module pushing a received RF code with the given params.
    void push(const Json& params) { module->push(Json{{"method", "NotifyRFCode"}, {"params", params}}); }

    // The backend's relay answers every command; what it was asked is kept.
    void connectRelay() {
        // An empty module list, so the backend adds no modules of its own.
        server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        // Token requests are answered but not recorded, so relayed holds only the commands meant
        // for the module.
        server.relay = [this](const QString&, const Json& payload) -> Json {
            if (payload.value("method", std::string()) == "auth.local_actor_token_get") return Json::object();
            relayed.push_back(payload);
            return {{"params", Json::object()}};
        };
        // Signs in and waits up to 8 s for the backend connection, which the relay needs.
        signIn(server);
        runTask(hub->ensureBackendConnected());
        ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }, 8000));
    }

    RFSignalsV* screen = nullptr;
    FakeBackend server;
    // Every relayed payload, oldest first.
    std::vector<Json> relayed;
};

// With flags 0 the screen shows the "not configured" text and never asks for the library.
TEST_F(RFSignalsVTest, WithoutTheLibraryNothingIsSent) {
    open(view(0));
    EXPECT_TRUE(screen->isUnsupported());
    EXPECT_EQ(screen->content()->findChild<QLabel*>(QStringLiteral("rf-signals-message"))->text(),
              "RF receiver is not configured");
    EXPECT_EQ(module->rpcCount("rf.codes_get_all"), 0);
}

TEST_F(RFSignalsVTest, HiddenEntriesAreDroppedAndAPushedSavedCodeShowsSavedAs) {
    open(view());
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Gate"), QStringLiteral("Door"), QStringLiteral("Garage")}));
    EXPECT_EQ(screen->receivedText(), "No RF code received yet");
    EXPECT_FALSE(screen->saveLastButton()->isEnabled());

    // Sent under the long key and as text; the rules accept both, so lastCode becomes the number
    // 5592405.
    push({{"code", "5592405"}});
    ASSERT_TRUE(waitUntil([&] { return screen->lastCode() == 5592405; }));
    // The pushed code equals Gate's code, so the screen names the saved entry and saving again is
    // refused.
    EXPECT_EQ(screen->content()->findChild<QLabel*>(QStringLiteral("rf-last-saved-as"))->text(),
              "Saved as Gate");
    EXPECT_EQ(screen->saveLastButton()->text(), "Saved");
    EXPECT_FALSE(screen->saveLastButton()->isEnabled());
    EXPECT_EQ(screen->highlightedCode(), 5592405);
    // Highlighting does not set a style sheet on any card itself.
    for (QWidget* card : screen->content()->findChildren<QWidget*>(QStringLiteral("rf-signal-card")))
        EXPECT_EQ(ownStyleSheets(card), QStringList());
    // The highlight clears by itself within 4 s.
    ASSERT_TRUE(waitUntil([&] { return !screen->highlightedCode(); }, 4000));

    // Codes that are no codes change nothing, once the screen has seen them.
    PublishedPackets pushed(*hub, QStringLiteral("NotifyRFCode"));
    push({{"c", 0}});
    push({{"c", -5}});
    ASSERT_TRUE(waitUntil([&] { return pushed.count() == 2; }));
    EXPECT_EQ(screen->lastCode(), 5592405);
}

TEST_F(RFSignalsVTest, SavingTheLastCodeUpsertsItLocallyAndReloads) {
    open(view());
    // 777 is in no entry, so Save is enabled.
    push({{"c", 777}});
    ASSERT_TRUE(waitUntil([&] { return screen->lastCode() == 777; }));
    ASSERT_TRUE(screen->saveLastButton()->isEnabled());
    screen->saveLastButton()->click();
    auto* dialog = waitForTop<RFCodeDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->codeField()->isReadOnly());
    EXPECT_EQ(dialog->codeField()->text(), "777");
    // The typed name has spaces at both ends. The upsert sends it trimmed, with an empty dev.
    QTest::keyClicks(dialog->nameField(), QStringLiteral(" Bell "));
    const int lists = module->rpcCount("rf.codes_get_all");
    act([&] { dialog->saveButton()->click(); });
    EXPECT_EQ(T(lastParams("rf.code_upsert")), N(R"({"c":777,"n":"Bell","dev":""})"));
    // Exactly one reload follows a successful save.
    EXPECT_EQ(module->rpcCount("rf.codes_get_all"), lists + 1);
    ASSERT_FALSE(texts(AppNoticeType::info).empty());
    EXPECT_EQ(texts(AppNoticeType::info).back(), "RF code saved");
}

TEST_F(RFSignalsVTest, RenameAndDeleteUseTheEntrysOwnIdentity) {
    open(view());
    // Locally, an entry without "rid" is named by its code.
    ASSERT_GT(screen->entries().size(), 2);
    // entries()[1] is Door (c 99, no rid), so the rename names it by its code and keeps its dev.
    screen->rename(screen->entries()[1]);
    auto* dialog = waitForTop<RFCodeDialog>();
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Front"));
    act([&] { dialog->saveButton()->click(); });
    EXPECT_EQ(T(lastParams("rf.code_rename")), N(R"({"c":99,"n":"Front","dev":"Door"})"));

    // An entry with an opaque id but no code shows no code field.
    screen->rename(screen->entries()[2]);
    dialog = waitForTop<RFCodeDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->codeField());
    act([&] { dialog->saveButton()->click(); });
    EXPECT_EQ(T(lastParams("rf.code_rename")), N(R"({"rid":12,"n":"","dev":"Garage"})"));

    // Deleting by code removes every listed entry with that code; nothing is read again.
    const int lists = module->rpcCount("rf.codes_get_all");
    // The fixture answers the confirmation. Door is removed from the list directly, which the
    // unchanged read count proves.
    act([&] { screen->remove(screen->entries()[1]); });
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.back(), "Delete Door?");
    EXPECT_EQ(T(lastParams("rf.code_delete")), N(R"({"c":99})"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Gate"), QStringLiteral("Garage")}));
    EXPECT_EQ(module->rpcCount("rf.codes_get_all"), lists);
    ASSERT_FALSE(texts(AppNoticeType::info).empty());
    EXPECT_EQ(texts(AppNoticeType::info).back(), "RF code deleted");
}

// Over the relay, an entry is addressed only by its rid. An entry with only a code cannot be
// deleted that way, and a raw code cannot be saved.
TEST_F(RFSignalsVTest, OverTheRelayOnlyRequestsByOpaqueIdPass) {
    connectRelay();
    ASSERT_FALSE(HasFatalFailure());
    // Local requests get no answer, so only the relay can reply.
    module->script.rpcSilent = true;  // the module is out of reach locally
    // The same relay as connectRelay(), except that library reads return kLibrary.
    server.relay = [this](const QString&, const Json& payload) -> Json {
        if (payload.value("method", std::string()) == "auth.local_actor_token_get") return Json::object();
        relayed.push_back(payload);
        if (payload.value("method", std::string()) == "rf.codes_get_all") return {{"params", J(kLibrary)}};
        return {{"params", Json::object()}};
    };
    open(view(0x4000, false));
    ASSERT_EQ(names().size(), 3);

    // Gate has both rid 11 and a code, but the relayed delete sends only the rid.
    act([&] { screen->remove(screen->entries()[0]); });
    ASSERT_FALSE(relayed.empty());
    EXPECT_EQ(relayed.back()["method"], "rf.code_delete");
    EXPECT_EQ(T(relayed.back()["params"]), N(R"({"rid":11})"));
    EXPECT_EQ(names().size(), 2);

    // After Gate is removed, entries()[1] is Garage (rid 12).
    screen->rename(screen->entries()[1]);
    auto* dialog = waitForTop<RFCodeDialog>();
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Carport"));
    act([&] { dialog->saveButton()->click(); });
    ASSERT_GE(relayed.size(), 2u);
    // The rename is second to last because a library read follows it.
    const Json renamed = relayed[relayed.size() - 2];  // then the library is read again
    EXPECT_EQ(renamed["method"], "rf.code_rename");
    EXPECT_EQ(T(renamed["params"]), N(R"({"rid":12,"n":"Carport","dev":"Garage"})"));
    EXPECT_EQ(relayed.back()["method"], "rf.codes_get_all");
    // The reload returned all three entries, so Door is back at index 1.
    ASSERT_EQ(names()[1], "Door");

    // A raw code never goes through the cloud: saving it and deleting by code fail, told once by
    // the command path.
    const size_t before = relayed.size();
    notices.shown.clear();
    // The failed delete leaves one info notice, no error notice and all three entries. The later
    // size check shows it relayed nothing.
    act([&] { screen->remove(screen->entries()[1]); });  // "Door": no opaque id
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(AppNoticeType::info), QStringList{QStringLiteral("Connection error")});
    EXPECT_TRUE(texts(AppNoticeType::error).isEmpty());
    EXPECT_EQ(names().size(), 3);
    // Pushes still arrive on the local socket even though local requests go unanswered.
    push({{"c", 777}});  // the module's socket is still proved
    ASSERT_TRUE(waitUntil([&] { return screen->lastCode() == 777; }));
    screen->saveLast();
    dialog = waitForTop<RFCodeDialog>();
    ASSERT_TRUE(dialog);
    act([&] { dialog->saveButton()->click(); });
    // The save sent nothing over the relay and nothing to the module.
    EXPECT_EQ(relayed.size(), before);
    EXPECT_EQ(module->rpcCount("rf.code_upsert"), 0);
}

// The entry has neither code nor rid. Both actions stop before a dialog or question, and the two
// attempts leave one error text in all.
TEST_F(RFSignalsVTest, AnEntryWithoutIdentityCannotBeRenamedOrDeleted) {
    module->script.handlers["rf.codes_get_all"] = [](const Json&) { return J(R"([{"n":"Ghost"}])"); };
    open(view());
    ASSERT_EQ(names(), QStringList{QStringLiteral("Ghost")});
    act([&] { screen->rename(screen->entries()[0]); });
    act([&] { screen->remove(screen->entries()[0]); });
    EXPECT_EQ(texts(AppNoticeType::error), (QStringList{QStringLiteral("RF code is required")}));
    EXPECT_FALSE(top<RFCodeDialog>());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(module->rpcCount("rf.code_rename") + module->rpcCount("rf.code_delete"), 0);
}

TEST_F(RFSignalsVTest, TheReceivedTimeFollowsTheClock) {
    open(view());
    // From here the clock moves only when the test advances it.
    Clock::setFake(QDateTime::currentDateTimeUtc());
    push({{"c", 42}});
    ASSERT_TRUE(waitUntil([&] { return screen->lastCode() == 42; }));
    // Each advance adds to the last: 9 s, then 10 s, then 75 s, then 25 × 3600 − 75 + 75 = 90000
    // s, which is 25 hours and shows as 1d.
    const std::pair<int64_t, const char*> steps[] = {{9, "Received just now"},
                                                     {1, "Received 10s ago"},
                                                     {65, "Received 1m ago"},
                                                     {25 * 3600 - 75, "Received 1d ago"}};
    for (const auto& [advance, text] : steps) {
        Clock::advanceMs(advance * 1000);
        EXPECT_EQ(screen->receivedText(), text);
    }
}

// The module's "msg" replaces the whole screen by that text.
TEST_F(RFSignalsVTest, ALoadFailureReplacesTheScreenByItsText) {
    module->script.handlers["rf.codes_get_all"] = [](const Json&) {
        return Json{{"error", {{"msg", "No RF"}}}};
    };
    open(view());
    EXPECT_EQ(screen->errorText(), "No RF");
    EXPECT_EQ(screen->content()->findChild<QLabel*>(QStringLiteral("rf-signals-message"))->text(), "No RF");
}

}  // namespace
