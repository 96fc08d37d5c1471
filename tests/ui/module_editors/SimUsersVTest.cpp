#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ModuleEditorsFixture.h"
#include "editors/module/SimUsersV.h"
#include "link/LocalAuthService.h"
#include "models/LocalSettingsEdit.h"
#include "schedules/DraftWatch.h"
#include "testkit/TestLog.h"

using namespace module_editors_test;

namespace {

class SimUsersVTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        // The module keeps what it is sent: the next read answers it.
        module->script.handlers["lconfig.set"] = [this](const Json& req) {
            Json kept = req["params"];
            for (const char* key : {"reset", "_ac"}) kept.erase(key);
            readAnswers(kept);
            return Json::object();
        };
    }
    void TearDown() override {
        SimUsersV::readLimit() = std::chrono::milliseconds(5000);
        ModuleEditorsFixture::TearDown();
    }
    void readAnswers(const Json& settings) {
        module->script.handlers["lconfig.get"] = [settings](const Json&) { return settings; };
    }
    SimUsersV* open(const Json& settings) {
        readAnswers(settings);
        auto* page = show(new SimUsersV(vm(1)));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // The dialog opened by an action, filled and confirmed; false when it stayed open.
    bool confirmDialog(const QString& name, const QString& phone) {
        EXPECT_TRUE(waitUntil([] { return qobject_cast<SimUserDialog*>(OverlayDialog::top()) != nullptr; }));
        auto* d = qobject_cast<SimUserDialog*>(OverlayDialog::top());
        if (!d) return false;
        d->nameField()->setText(name);
        d->phoneField()->setText(phone);
        d->confirmButton()->click();
        QCoreApplication::processEvents();
        return OverlayDialog::top() != d;
    }
    // Adds an entry through the page and waits until the save ended; the params written, if any.
    std::optional<Json> add(SimUsersV* page, const QString& name, const QString& phone) {
        const int before = module->rpcCount("lconfig.set");
        QSignalSpy finished(page, &SimUsersV::saveFinished);
        page->addButton()->click();
        if (!confirmDialog(name, phone)) return std::nullopt;
        // A save ends with its signal, whether or not it wrote anything; the cap only guards a hang.
        EXPECT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 20000));
        if (module->rpcCount("lconfig.set") == before) return std::nullopt;
        return lastParams("lconfig.set");
    }
    std::optional<Json> removeFirst(SimUsersV* page) {
        const int before = module->rpcCount("lconfig.set");
        QSignalSpy finished(page, &SimUsersV::saveFinished);
        const auto asked = dialogs.questions.size();
        page->findChild<QAbstractButton*>(QStringLiteral("sim-user-delete"))->click();
        EXPECT_TRUE(waitUntil([&] { return dialogs.questions.size() > asked; }));
        if (dialogs.answer == true) {
            // A save ends with its signal, whether or not it wrote anything; the cap only guards a hang.
            EXPECT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 20000));
        } else {
            // A save the answer started anyway would be under way by now: it is let run to its end.
            runTask(pauseFor());
            if (page->isSaving()) EXPECT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 20000));
        }
        if (module->rpcCount("lconfig.set") == before) return std::nullopt;
        return lastParams("lconfig.set");
    }
    QStringList titles(SimUsersV* page) const {
        QStringList out;
        for (auto* l : page->findChildren<QLabel*>(QStringLiteral("sim-user-title")))
            if (l->isVisibleTo(page)) out << l->text();
        return out;
    }
    // Whether the page comes to show these rows: rows made again show on a later turn of the event
    // loop, not at once with the signal that ended a load or a save.
    testing::AssertionResult shows(SimUsersV* page, const QStringList& rows) const {
        if (waitUntil([&] { return titles(page) == rows; })) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the page shows " << titles(page).join(", ").toStdString();
    }
};

// A typed number goes out as its ASCII digits and is listed that way; a blank name is not written;
// every other key goes back as read, followed by "reset": false.
TEST_F(SimUsersVTest, AddedUserIsWrittenAsDigitsWithTheOtherKeysAsRead) {
    auto* page = open(Json{{"ssid", "Home"},
                           {"rc", 2},
                           {"msi", 3},
                           {"susers", Json::array({{{"ph", "111222333"}, {"n", "Ali"}}})}});
    const auto written = add(page, QStringLiteral("   "), QStringLiteral("+98 912-345 6789"));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written,
              (Json{{"ssid", "Home"},
                    {"rc", 2},
                    {"msi", 3},
                    {"susers", Json::array({{{"ph", "111222333"}, {"n", "Ali"}}, {{"ph", "989123456789"}}})},
                    {"reset", false}}));
    EXPECT_TRUE(shown().contains(QStringLiteral("Saved")));
    EXPECT_TRUE(shows(page, (QStringList{QStringLiteral("Ali"), QStringLiteral("989123456789")})));
}

// "rc" is not invented when the module reported none.
TEST_F(SimUsersVTest, MissingCloudSwitchIsNotWritten) {
    auto* page = open(Json{{"ssid", "Home"}});
    const auto written = add(page, QStringLiteral("Sara"), QStringLiteral("0912 000 1111"));
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->contains("rc"));
    EXPECT_EQ((*written)["susers"], Json::array({{{"ph", "09120001111"}, {"n", "Sara"}}}));
}

// Persian and Arabic-Indic digits, alone or mixed with ASCII ones, are the number's digits: every one
// of them goes out, in ASCII.
TEST_F(SimUsersVTest, NativeDigitsAreWrittenInAscii) {
    auto* page = open(Json{{"ssid", "Home"}});
    auto written = add(page, QStringLiteral("Reza"), QStringLiteral("۰۹۱۲ 345 ٦٧٨٩"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["susers"], Json::array({{{"ph", "09123456789"}, {"n", "Reza"}}}));
    written = add(page, QString(), QStringLiteral("۰۹۱۲۰۰۰۱۱۱۱"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["susers"][1], (Json{{"ph", "09120001111"}}));
}

TEST_F(SimUsersVTest, ANumberWithoutDigitsIsRefusedInTheDialog) {
    auto* page = open(Json{{"ssid", "Home"}});
    page->addButton()->click();
    EXPECT_FALSE(confirmDialog(QString(), QStringLiteral("+ ( ) -")));
    auto* d = qobject_cast<SimUserDialog*>(OverlayDialog::top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->phoneError()->text(), QStringLiteral("Please enter your phone number"));
    EXPECT_TRUE(d->phoneError()->isVisibleTo(d));
    d->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
}

TEST_F(SimUsersVTest, ListedNumberTypedWithSpacesIsADuplicate) {
    auto* page = open(Json{{"susers", Json::array({{{"ph", "989123456789"}}})}});
    page->addButton()->click();
    ASSERT_TRUE(confirmDialog(QString(), QStringLiteral("98 912 345 6789")));
    ASSERT_TRUE(
        waitUntil([&] { return shown().contains(QStringLiteral("This phone number is already added")); }));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
    EXPECT_EQ(page->users().size(), 1u);
}

// A read entry without a digit is listed, and left out of the next write.
TEST_F(SimUsersVTest, ReadEntryWithoutDigitsIsDroppedAtTheNextSave) {
    auto* page = open(Json{{"susers", Json::array({{{"ph", "none"}, {"n", "Broken"}}, {{"ph", "123"}}})}});
    EXPECT_TRUE(shows(page, (QStringList{QStringLiteral("Broken"), QStringLiteral("123")})));
    const auto written = add(page, QString(), QStringLiteral("456"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["susers"], Json::array({{{"ph", "123"}}, {{"ph", "456"}}}));
}

// Removing the last user writes an empty list, so the removal reaches the module.
TEST_F(SimUsersVTest, RemovingTheLastUserWritesAnEmptyList) {
    auto* page = open(Json{{"ssid", "Home"}, {"susers", Json::array({{{"ph", "123"}}})}});
    dialogs.answer = false;
    EXPECT_FALSE(removeFirst(page));
    EXPECT_EQ(dialogs.questions.value(0), QStringLiteral("Remove SIM user 123?"));
    dialogs.answer = true;
    const auto written = removeFirst(page);
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["susers"], Json::array());
    EXPECT_TRUE(page->users().empty());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("sim-users-empty")), nullptr);
}

// A module that answers the write with an error keeps the list as it was.
TEST_F(SimUsersVTest, ErrorAnswerToTheWriteKeepsTheList) {
    auto* page = open(Json{{"susers", Json::array({{{"ph", "123"}}})}});
    module->script.handlers["lconfig.set"] = [](const Json&) { return Json{{"error", {{"code", 500}}}}; };
    ASSERT_TRUE(add(page, QString(), QStringLiteral("456")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Error sending data")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Saved")));
    EXPECT_EQ(page->users().size(), 1u);
}

// Actions need the module's local socket; otherwise the user is told and nothing opens.
TEST_F(SimUsersVTest, ActionsWithoutLocalConnectionOnlyInform) {
    readAnswers(Json{{"susers", Json::array({{{"ph", "123"}}})}});
    auto m = vm(1);
    m->local_status = WSReconnectStatus::disconnected;
    auto* page = show(new SimUsersV(m));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    page->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.infos.isEmpty(); }));
    EXPECT_EQ(dialogs.infos.front(),
              QStringLiteral("To change this setting, connect to the device local Wi‑Fi"));
    EXPECT_EQ(qobject_cast<SimUserDialog*>(OverlayDialog::top()), nullptr);
}

// The read limit covers a password prompt left open.
TEST_F(SimUsersVTest, ReadLimitCoversAPasswordPrompt) {
    SimUsersV::readLimit() = std::chrono::milliseconds(400);
    OpenPasswordPrompt prompt;
    LocalPasswordPrompt::set(&prompt);
    module->script.requiredToken = QStringLiteral("secret-token");
    module->script.password = QStringLiteral("pw");
    readAnswers(Json{{"ssid", "Home"}});
    auto* page = show(new SimUsersV(vm(1)));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
    LocalPasswordPrompt::set(nullptr);
    EXPECT_TRUE(shown().contains(QStringLiteral("Error fetching data")));
    EXPECT_FALSE(page->settings().has_value());
    // Nothing is held, so a later save writes nothing.
    runTask(page->_saveUsers(
        LocalSettingsEdit::SimUserChange{std::nullopt, SimUserM{QStringLiteral("123"), std::nullopt}}));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
}

// Phone numbers of SIM users never reach the log, in a settings map or as a key of their own.
TEST_F(SimUsersVTest, PhonesAreRedactedInTheLog) {
    const ScopedLogThreshold info(LogLevel::Info);
    module->script.handlers["lconfig.set"] = [](const Json& req) { return req["params"]; };
    auto* page = open(Json{{"ssid", "Home"}});
    ASSERT_TRUE(add(page, QString(), QStringLiteral("+98 912 345 6789")));
    LogA::i(QStringLiteral("lconfig = ") +
            json::toLogText(Json{{"susers", Json::array({{{"ph", "989123456789"}}})}}));
    LogA::i(QStringLiteral("user ph=989123456789"));
    EXPECT_FALSE(logged(QStringLiteral("989123456789")));
    EXPECT_TRUE(logged(QStringLiteral("lconfig = ")));
}

// The settings are read again before a write. Changed on the module meanwhile, the first write stops:
// the bar says so, the list stays the page's own and the add dialog comes back with what was typed.
// Confirmed again, the module's newest settings go back with the added user joined to the module's
// newest list: the user the module gained meanwhile stays. Reload takes the module's list.
TEST_F(SimUsersVTest, SettingsChangedOnTheModuleStopTheFirstWrite) {
    auto* page = open(Json{{"ssid", "Home"}, {"susers", Json::array({{{"ph", "111"}}})}});
    DraftWatch* watch = page->draftWatch();
    EXPECT_FALSE(watch->isVisibleTo(page));
    readAnswers(Json{{"ssid", "Office"}, {"susers", Json::array({{{"ph", "111"}}, {{"ph", "222"}}})}});
    QSignalSpy finished(page, &SimUsersV::saveFinished);
    page->addButton()->click();
    ASSERT_TRUE(confirmDialog(QStringLiteral("Sara"), QStringLiteral("333")));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 20000));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
    EXPECT_EQ(watch->state(), DraftWatch::State::changed);
    EXPECT_TRUE(watch->isVisibleTo(page));
    EXPECT_EQ(watch->textLabel()->text(), QStringLiteral("Changed on the module"));
    EXPECT_TRUE(shows(page, QStringList{QStringLiteral("111")}));
    ASSERT_TRUE(waitUntil([] { return qobject_cast<SimUserDialog*>(OverlayDialog::top()) != nullptr; }));
    auto* again = qobject_cast<SimUserDialog*>(OverlayDialog::top());
    EXPECT_EQ(again->nameField()->text(), QStringLiteral("Sara"));
    EXPECT_EQ(again->phoneField()->text(), QStringLiteral("333"));

    again->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 20000));
    EXPECT_EQ(
        lastParams("lconfig.set"),
        (Json{{"ssid", "Office"},
              {"susers", Json::array({{{"ph", "111"}}, {{"ph", "222"}}, {{"ph", "333"}, {"n", "Sara"}}})},
              {"reset", false}}));
    EXPECT_EQ(watch->state(), DraftWatch::State::same);
    EXPECT_TRUE(
        shows(page, (QStringList{QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("Sara")})));

    // Changed again; the stopped dialog is cancelled and the module's list reloaded.
    readAnswers(Json{{"ssid", "Office"}, {"susers", Json::array({{{"ph", "444"}}})}});
    page->addButton()->click();
    ASSERT_TRUE(confirmDialog(QString(), QStringLiteral("555")));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 3; }, 20000));
    ASSERT_TRUE(waitUntil([] { return qobject_cast<SimUserDialog*>(OverlayDialog::top()) != nullptr; }));
    qobject_cast<SimUserDialog*>(OverlayDialog::top())->cancelButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(watch->state(), DraftWatch::State::changed);
    watch->reloadButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch->state(), DraftWatch::State::same);
    EXPECT_TRUE(shows(page, QStringList{QStringLiteral("444")}));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 1);
}

// The settings cannot be read again before a write: nothing is written, since the list going back
// would be the page's and the module may hold more; the read's notice is the one notice and the
// entry is not asked for again. Once the module answers again, the same add goes out.
TEST_F(SimUsersVTest, AFailedCheckReadWritesNothing) {
    auto* page = open(Json{{"ssid", "Home"}, {"susers", Json::array({{{"ph", "111"}}})}});
    module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"error", {{"code", 500}}}}; };
    clearNotices();
    EXPECT_FALSE(add(page, QStringLiteral("Sara"), QStringLiteral("333")));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Error fetching data")});
    EXPECT_EQ(OverlayDialog::top(), nullptr);
    EXPECT_EQ(page->draftWatch()->state(), DraftWatch::State::same);
    EXPECT_TRUE(shows(page, QStringList{QStringLiteral("111")}));

    readAnswers(Json{{"ssid", "Home"}, {"susers", Json::array({{{"ph", "111"}}})}});
    const auto written = add(page, QStringLiteral("Sara"), QStringLiteral("333"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["susers"], Json::array({{{"ph", "111"}}, {{"ph", "333"}, {"n", "Sara"}}}));
    EXPECT_TRUE(shows(page, QStringList{QStringLiteral("111"), QStringLiteral("Sara")}));
}

// The module holds [111, 222] while the page still shows [111]. An add, an edit and a removal each
// stop once at the bar; done again, each is made to the module's newest list, so 222 is never lost,
// and the page then shows what was written. Adding 222 itself then writes nothing and says why.
TEST_F(SimUsersVTest, AChangeAfterTheBarIsMadeToTheModulesNewestList) {
    struct Case {
        const char* name;
        // Starts the change (a second time when `again`); the dialog of an add or edit is confirmed.
        std::function<void(SimUsersV* page, bool again)> act;
        std::optional<Json> written;  // none: nothing is written
    };
    // The stopped dialog comes back by itself, with what was typed.
    const auto add = [this](const char* name, const char* phone) {
        return [this, name, phone](SimUsersV* page, bool again) {
            if (!again) page->addButton()->click();
            ASSERT_TRUE(confirmDialog(QString::fromUtf8(name), QString::fromUtf8(phone)));
        };
    };
    const std::vector<Case> cases = {
        {"add", add("Sara", "333"),
         Json::array({{{"ph", "111"}}, {{"ph", "222"}}, {{"ph", "333"}, {"n", "Sara"}}})},
        {"add of the number the module gained", add("", "222"), std::nullopt},
        {"edit",
         [this](SimUsersV* page, bool again) {
             if (!again)
                 QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("sim-user-card")), Qt::LeftButton,
                                   {}, QPoint(8, 8));
             ASSERT_TRUE(confirmDialog(QStringLiteral("Ali"), QStringLiteral("111")));
         },
         Json::array({{{"ph", "111"}, {"n", "Ali"}}, {{"ph", "222"}}})},
        {"delete",
         [](SimUsersV* page, bool) {
             page->findChild<QAbstractButton*>(QStringLiteral("sim-user-delete"))->click();
         },
         Json::array({{{"ph", "222"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in an account session of its own: the settings an earlier case sent are no newer
        // copy of this case's module, which starts again from its own.
        newAccountSession();
        auto* page = open(Json{{"ssid", "Home"}, {"susers", Json::array({{{"ph", "111"}}})}});
        const int writes = module->rpcCount("lconfig.set");
        readAnswers(Json{{"ssid", "Home"}, {"susers", Json::array({{{"ph", "111"}}, {{"ph", "222"}}})}});
        QSignalSpy finished(page, &SimUsersV::saveFinished);
        c.act(page, false);
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 20000));
        EXPECT_EQ(module->rpcCount("lconfig.set"), writes);
        ASSERT_EQ(page->draftWatch()->state(), DraftWatch::State::changed);
        EXPECT_TRUE(shows(page, QStringList{QStringLiteral("111")}));

        clearNotices();
        c.act(page, true);
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 20000));
        if (!c.written) {
            EXPECT_EQ(module->rpcCount("lconfig.set"), writes);
            EXPECT_EQ(shown(), QStringList{QStringLiteral("This phone number is already added")});
            EXPECT_TRUE(shows(page, QStringList{QStringLiteral("111")}));
            delete page;
            continue;
        }
        ASSERT_EQ(module->rpcCount("lconfig.set"), writes + 1);
        EXPECT_EQ(lastParams("lconfig.set")["susers"], *c.written);
        QStringList shownTitles;
        for (const Json& u : *c.written)
            shownTitles << QString::fromStdString(u.value("n", u.value("ph", std::string())));
        EXPECT_TRUE(shows(page, shownTitles));
        delete page;
    }
}

// A change made to a list: the entry it names is replaced or removed, else found by its digits; an
// addition, or an edit whose entry is gone, goes at the end; every other entry stays as it is.
TEST(SimUsersRules, ChangeTable) {
    const auto u = [](const char* ph, std::optional<const char*> n = std::nullopt) {
        return SimUserM{QString::fromUtf8(ph),
                        n ? std::optional<QString>(QString::fromUtf8(*n)) : std::nullopt};
    };
    struct Case {
        const char* name;
        std::vector<SimUserM> list;
        LocalSettingsEdit::SimUserChange change;
        std::vector<SimUserM> out;
    };
    const std::vector<Case> cases = {
        {"add", {u("111"), u("222")}, {std::nullopt, u("333")}, {u("111"), u("222"), u("333")}},
        {"edit in place", {u("111"), u("222")}, {u("111"), u("112", "Ali")}, {u("112", "Ali"), u("222")}},
        {"edit of an entry renamed on the module",
         {u("111", "Sara"), u("222")},
         {u("111"), u("111", "Ali")},
         {u("111", "Ali"), u("222")}},
        {"edit of an entry gone", {u("222")}, {u("111"), u("112")}, {u("222"), u("112")}},
        {"remove", {u("111"), u("222")}, {u("111"), std::nullopt}, {u("222")}},
        {"remove by digits", {u("+1 11"), u("222")}, {u("111"), std::nullopt}, {u("222")}},
        {"remove of an entry gone", {u("222")}, {u("111"), std::nullopt}, {u("222")}},
        {"an entry without digits matches only itself",
         {u("none"), u("--")},
         {u("x"), std::nullopt},
         {u("none"), u("--")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalSettingsEdit::applySimUserChange(c.list, c.change), c.out);
    }
}

TEST(SimUsersRules, NormalizationTable) {
    struct Case {
        std::vector<SimUserM> in;
        std::vector<SimUserM> out;
        bool duplicate;
    };
    const auto u = [](const char* ph, std::optional<const char*> n = std::nullopt) {
        return SimUserM{QString::fromUtf8(ph),
                        n ? std::optional<QString>(QString::fromUtf8(*n)) : std::nullopt};
    };
    const Case cases[] = {
        {{u("+1 (555) 010-99", "  Bob ")}, {u("155501099", "Bob")}, false},
        {{u("12", "  ")}, {u("12", "  ")}, false},  // a blank name stays as it was and is never written
        {{u("abc"), u("۱۲۳")}, {u("123")}, false},  // native digits are digits
        {{u("1 2"), u("12")}, {u("12"), u("12")}, true},
    };
    for (const Case& c : cases) {
        const auto r = LocalSettingsEdit::normalizeSimUsers(c.in);
        EXPECT_EQ(r.users, c.out);
        EXPECT_EQ(r.duplicate, c.duplicate);
    }
}

}  // namespace
