// The IR remotes screen against the fake module over the local road of the command path.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "SecurityFixture.h"
#include "SettledChecks.h"
#include "security/IRRemotesV.h"
#include "testkit/TestJson.h"
#include "wids/Glyph.h"

namespace {

// Four list elements: two codes with an id, one code with only a hash, and a string. The string is
// no map and is dropped, which leaves three codes, the last of them without an id.
const char* const kCodes = R"([{"id":1,"n":"TV","dev":"Lounge","p":"NEC","bits":32,"hash":77},
                               {"id":2,"hash":88,"rl":99},"junk",{"hash":99}])";

class IRRemotesVTest : public SecurityFixture {
protected:
    // Notices are reset so that each test counts only its own. Every changing method answers with
    // an empty object, which the screen takes as success.
    void SetUp() override {
        SecurityFixture::SetUp();
        AppNotice::resetForTests();
        connectModule();
        module->script.handlers["ir.codes_get_all"] = [](const Json&) { return J(kCodes); };
        module->script.handlers["ir.last_get"] = [](const Json&) { return J(R"({"hash":88,"p":"SONY"})"); };
        for (const char* m : {"ir.learn_start", "ir.learn_cancel", "ir.code_send", "ir.last_send",
                              "ir.code_rename", "ir.code_delete", "ir.code_save_last"})
            module->script.handlers[m] = [](const Json&) { return Json::object(); };
    }
    // Clears the pointer before the base teardown; the screen was handed to the navigator when it
    // was pushed.
    void TearDown() override {
        screen = nullptr;
        SecurityFixture::TearDown();
    }

    // Builds the module view with the given capability flags; with `connected` false the local
    // link is marked disconnected, which cuts the screen off from the module.
    ModuleVmPtr view(int flags, bool connected = true) {
        auto m = vm();
        m->config_flags = ConfigFlags(flags);
        if (!connected) m->local_status = WSReconnectStatus::disconnected;
        return m;
    }
    // Opens the screen and waits for its first load.
    void open(ModuleVmPtr m) {
        // The first load starts when the screen opens; waiting for isBusy to clear gives it up to
        // 8 s.
        screen = new IRRemotesV(std::move(m));
        nav->push(screen);
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }, 8000));
    }
    // Runs a control and waits until its request ended.
    void act(const std::function<void()>& control) {
        // The spy is created before the control runs, so a finish signalled during the call is
        // still counted.
        QSignalSpy done(screen, &IRRemotesV::actionFinished);
        control();
        ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }, 8000));
    }
    // Info notices only, in the order they were shown.
    std::vector<QString> infos() const {
        std::vector<QString> out;
        for (const auto& s : notices.shown)
            if (s.type == AppNoticeType::info) out.push_back(s.text);
        return out;
    }
    QStringList errorTexts() const {
        QStringList out;
        for (const auto& s : notices.shown)
            if (s.type == AppNoticeType::error) out << s.text;
        return out;
    }
    // There is one send button per code, and only when sending is allowed.
    int sendButtons() const {
        return screen->content()->findChildren<GlyphButton*>(QStringLiteral("ir-code-send")).size();
    }

    IRRemotesV* screen = nullptr;
};

TEST_F(IRRemotesVTest, CapabilityBitsGateLoadingLearningAndSending) {
    struct Case {
        int flags;
        bool learn;
        bool lastAsked;
        bool send;
        bool loads;
    };
    // Each row gives the flags, then whether learning is enabled, the last code is asked for, send
    // buttons show and the list loads.
    const Case cases[] = {
        {1024, true, true, false, true},          // receive without transmit
        {1024 | 4096, false, false, true, true},  // transmit only: no last code, no learning
        {1024 | 2048 | 4096, true, true, true, true},
        {2048, false, false, false, false},  // no IR at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The module's counters keep growing across cases, so each check uses the difference from
        // these values.
        const int lists = module->rpcCount("ir.codes_get_all");
        const int lasts = module->rpcCount("ir.last_get");
        // The previous case's screen is popped before the next one is opened.
        if (screen) nav->pop();
        open(view(c.flags));
        EXPECT_EQ(module->rpcCount("ir.codes_get_all") - lists, c.loads ? 1 : 0);
        EXPECT_EQ(module->rpcCount("ir.last_get") - lasts, c.lastAsked ? 1 : 0);
        EXPECT_EQ(screen->learnButton()->isEnabled(), c.learn);
        if (!c.loads) {
            // When the flags do not allow loading, nothing is requested and the screen shows this
            // text instead.
            EXPECT_EQ(screen->errorText(), "IR receiver is not configured on this module.");
            continue;
        }
        EXPECT_EQ(screen->codes().size(), 3u);  // the list element that is no map is left out
        EXPECT_EQ(screen->lastCode().has_value(), c.lastAsked);
        EXPECT_EQ(sendButtons(), c.send ? 3 : 0);
    }
}

TEST_F(IRRemotesVTest, WithoutTheLocalLinkNothingIsSentAndTheLocalOnlyTextShows) {
    // These flags would allow loading, but the local link is down.
    open(view(1024 | 2048, false));
    EXPECT_EQ(screen->errorText(), "To change this setting, connect to the device local Wi‑Fi");
    EXPECT_EQ(screen->content()->findChild<QLabel*>(QStringLiteral("ir-empty-text"))->text(),
              "To change this setting, connect to the device local Wi‑Fi");
    // No list request is made at all, so the text is the only result.
    EXPECT_EQ(module->rpcCount("ir.codes_get_all"), 0);
    EXPECT_FALSE(screen->learnButton()->isEnabled());
}

TEST_F(IRRemotesVTest, LoadFailuresAndAListThatIsNoList) {
    struct Case {
        const char* name;
        std::function<void(IRRemotesVTest&)> arrange;
        std::optional<QString> error;
    };
    // Each case replaces the list handler before opening. The error text is empty when the answer
    // is a map rather than a list, the module's message when it sends an error, and "timeout" when
    // the local request times out.
    const Case cases[] = {
        {"params not a list",
         [](IRRemotesVTest& t) {
             t.module->script.handlers["ir.codes_get_all"] = [](const Json&) { return Json::object(); };
         },
         std::nullopt},
        {"module error",
         [](IRRemotesVTest& t) {
             t.module->script.handlers["ir.codes_get_all"] = [](const Json&) {
                 return Json{{"error", {{"message", "IR busy"}}}};
             };
         },
         QStringLiteral("IR busy")},
        {"local time-out", [](IRRemotesVTest& t) { t.timeOutLocally("ir.codes_get_all"); },
         QStringLiteral("timeout")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        if (screen) nav->pop();
        open(view(1024 | 4096));
        EXPECT_EQ(screen->errorText(), c.error);
        EXPECT_TRUE(screen->codes().empty());
        answerLocally();
    }
}

TEST_F(IRRemotesVTest, LearningStartsWithOnlyAutoAndEndsWithThePushedCode) {
    open(view(1024 | 2048 | 4096));
    screen->learn();  // the name dialog opens; both fields stay blank
    auto* dialog = waitForTop<IRNameDialog>();
    ASSERT_TRUE(dialog);
    QSignalSpy done(screen, &IRRemotesV::actionFinished);
    // Confirming with both fields blank sends only the auto flag; a name is added only when one
    // was typed.
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("ir.learn_start") == 1; }));
    EXPECT_EQ(T(lastParams("ir.learn_start")), N(R"({"auto":1})"));
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    // Learning starts only after the start request succeeded; the learn button is hidden and a 45
    // s timer runs.
    EXPECT_TRUE(screen->isLearning());
    EXPECT_FALSE(screen->learnButton()->isVisible());
    EXPECT_TRUE(screen->learnTimer().isActive());
    EXPECT_EQ(screen->learnTimer().interval(), 45000);
    auto* banner = screen->content()->findChild<QWidget*>(QStringLiteral("ir-learning-banner"));
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->styleSheet().isEmpty());  // drawn by the application's rules

    const int lists = module->rpcCount("ir.codes_get_all");
    // A code pushed by the module while learning ends it: the timer stops, "IR code learned" is
    // shown and the list is read again.
    module->push(Json{{"method", "NotifyIRCode"}, {"params", {{"hash", 77}, {"p", "NEC"}}}});
    ASSERT_TRUE(waitUntil([&] { return !screen->isLearning(); }));
    EXPECT_FALSE(screen->learnTimer().isActive());
    ASSERT_FALSE(infos().empty());
    EXPECT_EQ(infos().back(), "IR code learned");
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("ir.codes_get_all") == lists + 1; }));
    EXPECT_EQ(module->rpcCount("ir.code_save_last"), 0);  // the module keeps the learned code itself
    EXPECT_EQ(module->rpcCount("ir.learn_cancel"), 0);
}

TEST_F(IRRemotesVTest, LearningEndsByItsTimerWithACancelAndNoNotice) {
    open(view(1024 | 2048));
    screen->learn();
    auto* dialog = waitForTop<IRNameDialog>();
    ASSERT_TRUE(dialog);
    // The surrounding spaces are trimmed, so the request carries "TV".
    QTest::keyClicks(dialog->nameField(), QStringLiteral(" TV "));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->learnTimer().isActive(); }));
    EXPECT_EQ(T(lastParams("ir.learn_start")), N(R"({"n":"TV","auto":1})"));
    const size_t shown = notices.shown.size();
    // Restarting the timer with 1 ms makes it fire now instead of after 45 s.
    screen->learnTimer().start(1);  // the 45 s are over
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("ir.learn_cancel") == 1; }));
    EXPECT_FALSE(screen->isLearning());
    // Ending by the timer sends a cancel but shows no notice.
    EXPECT_EQ(notices.shown.size(), shown);
}

TEST_F(IRRemotesVTest, LeavingWhileLearningTellsTheModuleToStop) {
    struct Case {
        const char* name;
        bool learning;
        int cancels;
    };
    const Case cases[] = {{"left while learning", true, 1}, {"left without learning", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = module->rpcCount("ir.learn_cancel");
        open(view(1024 | 2048));
        if (c.learning) {
            screen->learn();
            auto* dialog = waitForTop<IRNameDialog>();
            ASSERT_TRUE(dialog);
            dialog->confirmButton()->click();
            ASSERT_TRUE(waitUntil([&] { return screen->learnTimer().isActive(); }));
        }
        const size_t shown = notices.shown.size();
        // The QPointer becomes null once the popped screen is deleted, which is what the wait
        // below checks.
        QPointer<IRRemotesV> gone(screen);
        ASSERT_TRUE(nav->pop());
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
        screen = nullptr;
        if (c.cancels > 0)
            ASSERT_TRUE(waitUntil([&] { return module->rpcCount("ir.learn_cancel") == before + c.cancels; }));
        // The screen's last request leaves while it goes; it has been answered once the client is idle.
        ASSERT_TRUE(waitUntil(httpClientIdle));
        // Counted again once the client is idle, so an extra cancel sent late would still show up
        // here.
        EXPECT_EQ(module->rpcCount("ir.learn_cancel"), before + c.cancels);
        EXPECT_EQ(notices.shown.size(), shown);  // the screen is gone: nothing to tell
    }
}

TEST_F(IRRemotesVTest, AFailedLearnStartNeverShowsLearning) {
    open(view(1024 | 2048));
    // An error carrying its text under "msg" is enough for the screen to show that text.
    module->script.handlers["ir.learn_start"] = [](const Json&) {
        return Json{{"error", {{"msg", "No receiver"}}}};
    };
    screen->learn();
    auto* dialog = waitForTop<IRNameDialog>();
    ASSERT_TRUE(dialog);
    QSignalSpy done(screen, &IRRemotesV::actionFinished);
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    // The failed start leaves learning off and the timer stopped.
    EXPECT_FALSE(screen->isLearning());
    EXPECT_FALSE(screen->learnTimer().isActive());
    ASSERT_FALSE(errorTexts().empty());
    EXPECT_EQ(errorTexts().back(), "No receiver");
}

TEST_F(IRRemotesVTest, APushWhileNotLearningUpdatesTheLastCodeAndLightsItsCardOnly) {
    open(view(1024 | 2048 | 4096));
    const int lists = module->rpcCount("ir.codes_get_all");
    const size_t shown = notices.shown.size();
    // While not learning, the push updates the last code and lights the card with hash 77, without
    // reloading the list or showing a notice.
    module->push(Json{{"method", "NotifyIRCode"}, {"params", {{"hash", 77}, {"n", "Pushed"}}}});
    ASSERT_TRUE(waitUntil([&] { return screen->highlightedHash() == 77; }));
    EXPECT_EQ(screen->lastCode()->displayName(), "Pushed");
    const auto cards = screen->content()->findChildren<QWidget*>(QStringLiteral("ir-code-card"));
    int lit = 0;
    for (QWidget* c : cards) lit += c->property("highlighted").toBool() ? 1 : 0;
    EXPECT_EQ(lit, 1);
    // The highlight goes away by itself within 4 s.
    ASSERT_TRUE(waitUntil([&] { return !screen->highlightedHash(); }, 4000));
    EXPECT_EQ(module->rpcCount("ir.codes_get_all"), lists);
    EXPECT_EQ(notices.shown.size(), shown);
    // A push that is no map changes nothing, once the screen has seen it.
    PublishedPackets pushed(*hub, QStringLiteral("NotifyIRCode"));
    module->push(Json{{"method", "NotifyIRCode"}, {"params", Json::array({1})}});
    ASSERT_TRUE(waitUntil([&] { return pushed.count() == 1; }));
    EXPECT_EQ(screen->lastCode()->displayName(), "Pushed");
}

TEST_F(IRRemotesVTest, ChangesSendTheirRequestsAndShowTheirTexts) {
    open(view(1024 | 2048 | 4096));
    ASSERT_FALSE(screen->codes().empty());
    // The first code has id 1; the last is the one with only a hash.
    const IRCodeM tv = screen->codes().front();
    const IRCodeM noId = screen->codes().back();

    act([&] { screen->sendCode(tv); });
    // Each send asks for one repetition.
    EXPECT_EQ(T(lastParams("ir.code_send")), N(R"({"id":1,"rep":1})"));
    ASSERT_FALSE(infos().empty());
    EXPECT_EQ(infos().back(), "IR code sent");

    act([&] { screen->sendLast(); });
    EXPECT_EQ(T(lastParams("ir.last_send")), N(R"({"rep":1})"));

    const int lists = module->rpcCount("ir.codes_get_all");
    screen->rename(tv);
    auto* dialog = waitForTop<IRNameDialog>();
    ASSERT_TRUE(dialog);
    // The rename dialog starts with the code's current name.
    EXPECT_EQ(dialog->nameField()->text(), "TV");
    dialog->deviceField()->clear();
    // The cleared device field is left out, so the request carries only id and name; a successful
    // rename reads the list again once.
    act([&] { dialog->confirmButton()->click(); });
    EXPECT_EQ(T(lastParams("ir.code_rename")), N(R"({"id":1,"n":"TV"})"));
    ASSERT_FALSE(infos().empty());
    EXPECT_EQ(infos().back(), "Saved");
    EXPECT_EQ(module->rpcCount("ir.codes_get_all"), lists + 1);

    act([&] { screen->remove(tv); });
    // Deleting asks a question first, which the fixture's dialogs record and answer.
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions.back(), "Delete IR code?");
    EXPECT_EQ(T(lastParams("ir.code_delete")), N(R"({"id":1})"));
    ASSERT_FALSE(infos().empty());
    EXPECT_EQ(infos().back(), "IR code deleted");

    screen->saveLast();
    dialog = waitForTop<IRNameDialog>();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Fan"));
    act([&] { dialog->confirmButton()->click(); });
    // Saving the last code sends only the typed name.
    EXPECT_EQ(T(lastParams("ir.code_save_last")), N(R"({"n":"Fan"})"));

    // A code without an id can be neither sent nor deleted.
    screen->sendCode(noId);
    screen->remove(noId);
    // A request either had sent would hold the screen busy until the module answered it.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy() && httpClientIdle(); }));
    // Both counts stay at one: neither call for the code without an id sent a request.
    EXPECT_EQ(module->rpcCount("ir.code_send"), 1);
    EXPECT_EQ(module->rpcCount("ir.code_delete"), 1);

    // A failed change shows the module's text.
    module->script.handlers["ir.code_send"] = [](const Json&) { return Json{{"error", {{"code", 409}}}}; };
    act([&] { screen->sendCode(tv); });
    ASSERT_FALSE(errorTexts().empty());
    EXPECT_EQ(errorTexts().back(), "409");
}

TEST_F(IRRemotesVTest, DetailsShowTheModulesFieldsWithTheirDefaults) {
    module->script.handlers["ir.code_get"] = [](const Json&) {
        // The answer has no frequency and no bits and a blank name, so the sheet shows its
        // defaults: 38 kHz, 0 bits and N/A.
        return J(R"({"id":2,"n":" ","hash":88,"raw":[1,2,3,4,5]})");
    };
    open(view(1024 | 2048));
    ASSERT_GT(screen->codes().size(), 1);
    act([&] { screen->details(screen->codes()[1]); });
    auto* sheet = waitForTop<IRDetailsSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(T(lastParams("ir.code_get")), N(R"({"id":2})"));
    EXPECT_EQ(sheet->valueOf(QStringLiteral("Frequency")), "38 kHz");
    EXPECT_EQ(sheet->valueOf(QStringLiteral("Raw samples")), "5");
    EXPECT_EQ(sheet->valueOf(QStringLiteral("Name")), "N/A");
    // Hash 88 is shown as eight hex digits, 0x00000058.
    EXPECT_EQ(sheet->valueOf(QStringLiteral("Hash")), "0x00000058");
    EXPECT_EQ(sheet->valueOf(QStringLiteral("Bits")), "0");
    EXPECT_EQ(sheet->samplesText(), "1, 2, 3, 4, 5");
    // The screen stays busy while the sheet is open and is free again once the sheet is dismissed.
    EXPECT_TRUE(screen->isBusy());
    sheet->dismiss();
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));

    // A failed read opens nothing.
    module->script.handlers["ir.code_get"] = [](const Json&) { return Json{{"error", "gone"}}; };
    act([&] { screen->details(screen->codes()[1]); });
    runTask(pauseFor());  // a sheet opens in the step that ends the read, or the one after
    EXPECT_FALSE(top<IRDetailsSheet>());
    ASSERT_FALSE(errorTexts().empty());
    EXPECT_EQ(errorTexts().back(), "gone");
    EXPECT_FALSE(screen->isBusy());
}

}  // namespace
