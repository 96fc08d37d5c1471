// The alarm settings form against the fake module over the command path.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "SecurityFixture.h"
#include "account/DemoModeService.h"
#include "peers/FakeModuleState.h"
#include "security/SSSettingsV.h"
#include "security/SecurityScreens.h"
#include "testkit/TestJson.h"
#include "wids/AppScreens.h"
#include "wids/FormFields.h"

namespace {

class SSSettingsVTest : public SecurityFixture {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        AppNotice::resetForTests();
        startModule(J(R"({"nodeName":"Garden","cf":32,"ssc":{"is":3,"ad":30,"ae":1,"tc":60}})"));
        ASSERT_FALSE(HasFatalFailure());
        module->script.handlers["config.set"] = [](const Json&) { return Json::object(); };
    }
    void TearDown() override {
        page = nullptr;
        SecurityFixture::TearDown();
    }
    // Opens the form from the stored configuration.
    void open() {
        page = new SSSettingsV(m1());
        nav->push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    }
    // Presses Save and waits for the outcome; whether the form closed.
    bool saveAndWait() {
        QSignalSpy finished(page, &SSSettingsV::saveFinished);
        page->saveButton()->click();
        EXPECT_TRUE(waitUntil([&] { return finished.count() == 1; }, 8000));
        return finished.count() == 1 && finished.front().front().toBool();
    }
    Json sentSsc() const { return lastParams("config.set").value("ssc", Json()); }
    QStringList texts(AppNoticeType type) const {
        QStringList out;
        for (const auto& s : notices.shown)
            if (s.type == type) out << s.text;
        return out;
    }

    SSSettingsV* page = nullptr;
};

TEST_F(SSSettingsVTest, OpensWithTheStoredValuesAndSendsTheWholeConfiguration) {
    open();
    EXPECT_EQ(page->durationField()->text(), "30");
    EXPECT_EQ(page->timeoutField()->text(), "60");
    EXPECT_TRUE(page->alarmSwitch()->isChecked());
    page->durationField()->setText(QStringLiteral("45"));
    page->alarmSwitch()->click();
    EXPECT_TRUE(saveAndWait());
    const Json params = lastParams("config.set");
    // The module's own alarm output goes back with it.
    EXPECT_EQ(T(params["ssc"]), N(R"({"is":3,"ad":45,"ae":0,"tc":60})"));
    EXPECT_EQ(params["reset"], false);
    EXPECT_EQ(params["nodeName"], "Garden");
    EXPECT_EQ(params["cf"], 32);
    ASSERT_FALSE(texts(AppNoticeType::info).empty());
    EXPECT_EQ(texts(AppNoticeType::info).back(), "Saved");
    EXPECT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
}

// The form sends the whole stored configuration. A change that reached it while the form was open
// (the module pushed a second sensor, a new name and a new time-out) stops the first save with the one
// notice and sends nothing; the form keeps the user's value and shows the module's where the user
// changed none. The next save sends the module's newest configuration with only the user's change.
TEST_F(SSSettingsVTest, AChangeOnTheModuleStopsTheFirstSaveAndTheNextOneKeepsIt) {
    FakeModuleState live(*module);
    module->config = J(R"({"mid":"M1","type":20,"nodeName":"Garden","v":"4.41+124",
                           "sss":[{"c":4242,"n":"Front Door","z":2,"t":1}],
                           "ssc":{"is":3,"ad":30,"ae":1,"tc":60}})");
    live.setConfig(1, 32);
    live.pushState();
    ASSERT_TRUE(waitUntil([&] { return data("config") && data("config")->value("_c", 0) == 1; }));
    open();
    page->durationField()->setText(QStringLiteral("45"));

    module->config["sss"].push_back(J(R"({"c":77,"n":"Garage","z":1,"t":1})"));
    module->config["nodeName"] = "Orchard";
    module->config["ssc"]["tc"] = 90;
    live.setConfig(2, 32);
    live.pushState();
    ASSERT_TRUE(waitUntil([&] { return data("config")->value("_c", 0) == 2; }));

    EXPECT_FALSE(saveAndWait());
    EXPECT_EQ(module->rpcCount("config.set"), 0);
    EXPECT_EQ(texts(AppNoticeType::info), QStringList{QStringLiteral("Changed on the module")});
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(page->durationField()->text(), "45");
    EXPECT_EQ(page->timeoutField()->text(), "90");
    EXPECT_TRUE(page->alarmSwitch()->isChecked());

    EXPECT_TRUE(saveAndWait());
    const Json params = lastParams("config.set");
    EXPECT_EQ(params["nodeName"], "Orchard");
    EXPECT_EQ(T(params["sss"]),
              N(R"([{"c":4242,"n":"Front Door","z":2,"t":1},{"c":77,"n":"Garage","z":1,"t":1}])"));
    EXPECT_EQ(T(params["ssc"]), N(R"({"is":3,"ad":45,"ae":1,"tc":90})"));
}

TEST_F(SSSettingsVTest, BlanksAndWhatCannotBeTyped) {
    open();
    page->durationField()->clear();
    page->timeoutField()->clear();
    EXPECT_TRUE(saveAndWait());
    EXPECT_EQ(T(sentSsc()), N(R"({"is":3,"ad":0,"ae":1,"tc":120})"));

    // Opened again, the form shows what the save left on the module (its push has not come yet).
    open();
    EXPECT_EQ(page->timeoutField()->text(), "120");
    page->durationField()->clear();
    QTest::keyClicks(page->durationField(), QStringLiteral("12.5"));
    QTest::keyClicks(page->timeoutField(), QStringLiteral("-"));
    EXPECT_EQ(page->durationField()->text(), "125");
    EXPECT_EQ(page->timeoutField()->text(), "120");
}

TEST_F(SSSettingsVTest, WithoutAlarmSettingsTheFormStartsBlankWith120) {
    putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}});
    runTask(list->rebuild());
    open();
    EXPECT_EQ(page->durationField()->text(), "");
    EXPECT_EQ(page->timeoutField()->text(), "120");
    EXPECT_FALSE(page->alarmSwitch()->isChecked());
}

// A failed save is told once, by its cause, and the form stays open with what was typed.
TEST_F(SSSettingsVTest, AFailedSaveKeepsTheFormOpenWithItsValues) {
    struct Case {
        const char* name;
        std::function<void(SSSettingsVTest&)> arrange;
        const char* shown;
    };
    const Case cases[] = {
        {"module error",
         [](SSSettingsVTest& t) {
             t.module->script.handlers["config.set"] = [](const Json&) {
                 return Json{{"error", {{"msg", "no"}}}};
             };
         },
         "The module refused the command: no"},
        {"local time-out", [](SSSettingsVTest& t) { t.timeOutLocally("config.set"); }, "Request timed out."},
        {"a failure without a cause",
         [](SSSettingsVTest& t) {
             t.module->script.handlers["config.set"] = [](const Json&) { return Json{{"error", "denied"}}; };
         },
         "Error setting module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppNotice::resetForTests();
        notices.shown.clear();
        c.arrange(*this);
        open();
        page->durationField()->setText(QStringLiteral("99"));
        EXPECT_FALSE(saveAndWait());
        QCoreApplication::processEvents();
        EXPECT_EQ(texts(AppNoticeType::error), QStringList{QString::fromUtf8(c.shown)});
        EXPECT_TRUE(texts(AppNoticeType::info).isEmpty());
        EXPECT_EQ(nav->top(), page);
        EXPECT_EQ(page->durationField()->text(), "99");
        nav->pop();
        answerLocally();
    }
}

// After a failed save the keyboard is back on the control that had it, not on the back arrow: digits
// typed go into the field, and Escape or Alt+Left leave the page without a click first.
TEST_F(SSSettingsVTest, AfterAFailedSaveTheKeysWorkWithoutAClick) {
    module->script.handlers["config.set"] = [](const Json&) { return Json{{"error", {{"msg", "no"}}}}; };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case {
        const char* name;
        bool clickSave;  // Save clicked with the mouse (it takes the keyboard), else pressed for the field
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"saved from the field, Escape", false, Qt::Key_Escape, Qt::NoModifier},
        {"saved from the field, Alt+Left", false, Qt::Key_Left, Qt::AltModifier},
        {"Save clicked, Escape", true, Qt::Key_Escape, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        QLineEdit* field = page->durationField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
        QSignalSpy finished(page, &SSSettingsV::saveFinished);
        if (c.clickSave)
            QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        else
            page->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 8000));
        EXPECT_EQ(nav->top(), page);
        QWidget* had = c.clickSave ? static_cast<QWidget*>(page->saveButton()) : field;
        EXPECT_EQ(QApplication::focusWidget(), had);
        if (!c.clickSave) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6"));
            EXPECT_EQ(field->text(), QStringLiteral("456"));
        }
        QTest::keyClick(window->windowHandle(), c.key, c.mods);
        EXPECT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
        while (nav->depth() > 1) nav->pop();
    }
}

TEST_F(SSSettingsVTest, DemoModeClosesWithSaved) {
    Registry::I().get<DemoModeService>().setAppMode(AppMode::demo);
    open();
    EXPECT_TRUE(saveAndWait());
    EXPECT_EQ(module->rpcCount("config.set"), 0);
    ASSERT_FALSE(texts(AppNoticeType::info).empty());
    EXPECT_EQ(texts(AppNoticeType::info).back(), "Saved");
    Registry::I().get<DemoModeService>().setAppMode(AppMode::normal);
}

}  // namespace

namespace {

// The four screens open by name with the module id, as the module settings menu opens them.
TEST_F(SSSettingsVTest, TheScreensOpenByNameWithTheModuleId) {
    AppScreens& screens = AppScreens::install(nav);
    registerSecurityScreens(screens);
    const char* names[] = {"RFSensorsV", "IRRemotesV", "RFSignalsV", "SSSettingsV"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        openScreen(QString::fromLatin1(name),
                   ScreenArgs{{}, {{QStringLiteral("mid"), QStringLiteral("M1")}}});
        ASSERT_TRUE(waitUntil([&] { return nav->top()->objectName() == QLatin1String(name); }));
        nav->pop();
    }
    // Without a module in the list nothing opens.
    openScreen(QStringLiteral("RFSensorsV"), ScreenArgs{{}, {{QStringLiteral("mid"), QStringLiteral("Z9")}}});
    EXPECT_EQ(nav->depth(), 1);
    AppScreens::uninstall(nav);
}

}  // namespace
