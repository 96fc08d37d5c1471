// The older notification form against the fake backend: what the cloud record shows, the entries a
// save sends (other users' first) and the bound on the save.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "NotifFixture.h"
#include "notifications/NotificationSettingsV.h"
#include "wids/FormFields.h"

namespace {

const QStringList kTypes{"SS_ALARM", "SS_CHANGE"};
const QStringList kMethods{"push", "sms", "call"};

class NotificationSettingsVTest : public NotifFixture {
protected:
    void SetUp() override {
        NotifFixture::SetUp();
        // The handler returns whatever `record` holds when the call arrives, so each case sets
        // `record` before `open()` and the form loads that reply.
        backend.rpcHandlers["module.get"] = [this](const Json&) { return record; };
        // The save call answers with an empty object and no error, which the save test expects to
        // count as a successful save.
        backend.rpcHandlers["module.notif_user_set"] = [](const Json&) { return Json::object(); };
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->show();
        // A plain root page sits under the form, so a pushed form makes the depth 2 and closing it
        // brings the depth back to 1.
        nav->setRoot(new QWidget);
    }
    // Opens the form on the navigator and waits for the record.
    NotificationSettingsV* open() {
        auto* page = new NotificationSettingsV(QStringLiteral("M1"));
        // The spy is attached before the push, so a `loaded` emitted during the push is still
        // recorded.
        QSignalSpy loaded(page, &NotificationSettingsV::loaded);
        nav->push(page);
        // This is EXPECT and not ASSERT because gtest allows ASSERT only in functions returning
        // void, and this one returns the page.
        EXPECT_TRUE(loaded.wait(5000));
        return page;
    }
    // The switches that are on, as "type:method".
    static QStringList on(const NotificationSettingsV* page) {
        QStringList out;
        for (const QString& t : kTypes)
            for (const QString& m : kMethods)
                if (WToggle* sw = page->toggle(t, m); sw && sw->checked()) out << t + ":" + m;
        return out;
    }

    Json record;
    AppNavigator* nav = nullptr;
};

TEST_F(NotificationSettingsVTest, WhatTheRecordShows) {
    struct Case {
        const char* name;
        Json record;
        bool form;  // the six switches and Save, else "Error getting information"
        QStringList on;
    };
    // In the second case only u1's entries turn switches on, and u9's push alarm is ignored. Its
    // record lists SS_CHANGE first, but `on()` reports kTypes order. The last three cases show
    // that a record without u1 exactly once in "users" gets the error text, not a form.
    const Case cases[] = {
        {"no notif", Json::parse(R"({"users":[{"id":"u1"}]})"), true, {}},
        {"own and others' entries",
         Json::parse(
             R"({"users":[{"id":"u9"},{"id":"u1"}],"notif":[{"uid":"u1","type":"SS_CHANGE","ntype":"call"},
            {"uid":"u9","type":"SS_ALARM","ntype":"push"},{"uid":"u1","type":"SS_ALARM","ntype":"sms"}]})"),
         true,
         {"SS_ALARM:sms", "SS_CHANGE:call"}},
        {"user missing", Json::parse(R"({"users":[{"id":"u9"}],"notif":[]})"), false, {}},
        {"user twice", Json::parse(R"({"users":[{"id":"u1"},{"id":"u1"}]})"), false, {}},
        {"no users", Json::parse(R"({"notif":[]})"), false, {}},
    };
    // One sign-in serves every case, because each case only opens and pops a page.
    signIn();
    for (const Case& c : cases) {
        record = c.record;
        NotificationSettingsV* page = open();
        EXPECT_FALSE(page->isLoading()) << c.name;
        if (c.form) {
            EXPECT_FALSE(page->errorLabel()) << c.name;
            EXPECT_TRUE(page->saveButton()) << c.name;
            for (const QString& t : kTypes)
                for (const QString& m : kMethods) EXPECT_TRUE(page->toggle(t, m)) << c.name;
            EXPECT_EQ(on(page), c.on) << c.name;
        } else {
            ASSERT_TRUE(page->errorLabel()) << c.name;
            EXPECT_EQ(page->errorLabel()->text(), QStringLiteral("Error getting information"));
            EXPECT_FALSE(page->saveButton()) << c.name;
            EXPECT_FALSE(page->toggle("SS_ALARM", "push")) << c.name;
        }
        // Popping here means the next case opens a fresh form over the root, not a stack of
        // earlier forms.
        nav->pop();
    }
}

TEST_F(NotificationSettingsVTest, ALoadFailureShowsTheErrorAndNoForm) {
    // With a failing load, the page shows no error label and no Save button. The failure reaches
    // the user only as an error notice whose text carries the backend message.
    backend.rpcErrors["module.get"] = Json{{"message", "Module not found"}};
    signIn();
    NotificationSettingsV* page = open();
    EXPECT_FALSE(page->errorLabel());
    EXPECT_FALSE(page->saveButton());
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().first,
              QStringLiteral("Something went wrong.\nException: Module not found"));
    EXPECT_EQ(notices.shown.back().second, AppNoticeType::error);
}

TEST_F(NotificationSettingsVTest, SavingSendsOtherUsersFirstThenTheSwitchesThatAreOn) {
    record = Json::parse(R"({"users":[{"id":"u1"},{"id":7}],"notif":[
        {"uid":7,"type":"SS_ALARM","ntype":"sms"},{"uid":"u1","type":"SS_CHANGE","ntype":"call"},
        {"uid":"u3","type":"SS_CHANGE","ntype":"push","extra":true}]})");
    signIn();
    NotificationSettingsV* page = open();
    // Starting from u1's single entry (SS_CHANGE call), these clicks leave exactly SS_ALARM call
    // and SS_CHANGE push on.
    page->toggle("SS_CHANGE", "call")->switchButton()->click();  // off
    page->toggle("SS_CHANGE", "push")->switchButton()->click();
    page->toggle("SS_ALARM", "call")->switchButton()->click();
    QSignalSpy finished(page, &NotificationSettingsV::saveFinished);
    page->saveButton()->click();
    ASSERT_TRUE(finished.wait(5000));
    // The first argument of `saveFinished` is the success flag.
    EXPECT_TRUE(finished[0][0].toBool());

    const std::vector<Json> sent = requests("module.notif_user_set");
    ASSERT_EQ(sent.size(), 1u);
    // Trace: the other users' entries come first, in record order and unchanged, including uid 7
    // as a number and u3's "extra" field, although u3 is not in "users". Then come u1's switches
    // that are on, in kTypes then kMethods order: SS_ALARM call, then SS_CHANGE push. u1's old
    // SS_CHANGE call entry is gone.
    EXPECT_EQ(sent[0], Json::parse(R"({"method":"module.notif_user_set","params":{"mid":"M1","values":[
        {"uid":7,"type":"SS_ALARM","ntype":"sms"},{"uid":"u3","type":"SS_CHANGE","ntype":"push","extra":true},
        {"uid":"u1","type":"SS_ALARM","ntype":"call"},{"uid":"u1","type":"SS_CHANGE","ntype":"push"}]}})"));
    EXPECT_EQ(nav->depth(), 1);  // closed
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().first, QStringLiteral("Saved"));
}

TEST_F(NotificationSettingsVTest, ASaveWithoutAnAnswerFailsAfterFiveSecondsAndKeepsTheForm) {
    // With a fake clock, the save's limit only passes when the test calls `advanceMs`, so the
    // five-second wait takes no real time.
    Clock::setFake(Clock::now());  // the save's limit runs on the test clock
    record = Json::parse(R"({"users":[{"id":"u1"}]})");
    // The fake backend takes the save request and never replies to it, so only the form's own
    // limit can end the save.
    backend.rpcSilent = [](const Json& req) { return req.value("method", "") == "module.notif_user_set"; };
    signIn();
    NotificationSettingsV* page = open();
    page->toggle("SS_ALARM", "push")->switchButton()->click();
    QSignalSpy finished(page, &NotificationSettingsV::saveFinished);
    page->saveButton()->click();
    EXPECT_TRUE(page->isLoading());
    // The backend has the save and never answers; just short of the limit the form still waits.
    ASSERT_TRUE(waitUntil([&] { return !requests("module.notif_user_set").empty(); }));
    // At kSaveLimitMs - 1 the limit is not yet reached, so the form must still be loading with no
    // `saveFinished`.
    Clock::advanceMs(NotificationSettingsV::kSaveLimitMs - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isLoading());
    EXPECT_TRUE(finished.isEmpty());
    // This last millisecond reaches the limit exactly.
    Clock::advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(nav->top(), page);
    EXPECT_FALSE(page->isLoading());
    // A failed save leaves the form open with the user's switches as they were, so nothing set
    // before the save is lost.
    EXPECT_EQ(on(page), QStringList{"SS_ALARM:push"});
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().second, AppNoticeType::error);
    // The time-out is told in the user's language, not as the wait's own English text.
    EXPECT_EQ(notices.shown.back().first, QStringLiteral("The request did not finish in time."));
}

}  // namespace
