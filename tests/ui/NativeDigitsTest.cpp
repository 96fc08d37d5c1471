/*
 * Each row names an editor field, the Persian text typed into it, the value the module must
 * receive and a driver method on this fixture. A driver pushes or opens the editor against the
 * fake module, retypes the field with key events, presses save and waits for that editor's own end
 * signal or condition. It then returns the relevant params of the newest request of the write
 * method. Request counts taken before each save make earlier requests invisible. SetUp registers
 * the screens, stubs the write methods and switches to Persian. Between rows the loop dismisses
 * overlays and pops back to the root page.
 */
#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <cmath>
#include <functional>

#include "automation/IFTTDetailsV.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFTTM.h"
#include "automation/IFT_ifV.h"
#include "automation/ThenEditors.h"
#include "controllers/ACEditV.h"
#include "controllers/ACsV.h"
#include "dialogs/EditNameDialog.h"
#include "editors/EditorPages.h"
#include "editors/ModuleDinsEV.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/SimUsersV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "firmware/ModuleNetworkSettingsV.h"
#include "models/LConfigM.h"
#include "schedules/SchedEditV.h"
#include "schedules/ScheduleTimePicker.h"
#include "security/SSSettingsV.h"
#include "shell/AppLifecycle.h"
#include "ui/TypeKeys.h"
#include "ui/controllers/CtlFixture.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

// Every number field of every editor, typed in Persian with Persian digits (and the Persian decimal
// separator), must send the same number as its ASCII form would: one row per field, each driving the
// editor as a user does and reading what reached the fake module.

namespace {

// Reply used for every write method the drivers trigger: an empty object.
Json ok(const Json&) { return Json::object(); }

class NativeDigits : public CtlFixture {
public:
    void SetUp() override {
        CtlFixture::SetUp();
        // Editors opened by screen name, such as the input editor, need their screens registered
        // on the navigator.
        registerItemEditorScreens(AppScreens::install(nav));
        registerRuleListScreens(AppScreens::install(nav));  // the rule list opens its editor by name
        for (const char* m :
             {"lconfig.set", "sensors.upsert", "sensors.test_set", "config.set", "config.din_upsert"})
            module->script.handlers[m] = ok;
        // Pages that read the module's settings get a full configuration. simPhone and
        // staticAddress replace this handler with their own.
        module->script.handlers["lconfig.get"] = [](const Json&) {
            return Json{{"ssid", "Home"}, {"password", "secret12"}, {"msi", 1}, {"msb", 19200}};
        };
        // Applied after the stubs, so every page built later by a driver is in Persian.
        applyLanguage(QStringLiteral("fa"));
    }

    // Empties a line and types into it.
    static void retype(QLineEdit* field, const QString& text) {
        // ASSERT in a void helper returns only from retype. The calling driver carries on, and its
        // row then fails on the sent value.
        ASSERT_TRUE(field);
        field->setFocus();
        // Select all and backspace empty the field through key events, as a user would, before the
        // Persian text is typed.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        typeKeys(field, text);
    }
    template <class P>
    P* push(P* page) {
        nav->push(page);
        // Lets the page run its queued start-up work before the driver touches it.
        QCoreApplication::processEvents();
        return page;
    }
    // Waits until a save's own end (its signal, or a condition), so that nothing of one row still runs
    // in the next.
    static void waitFor(QSignalSpy& finished) {
        // Waits up to 8 s. A timeout is recorded as a failure, but the driver still goes on to
        // read what was sent.
        EXPECT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 8000));
    }
    // The params of the last request of a method, once one more than `before` reached the module.
    Json sentAfter(const std::string& method, size_t before) {
        // Counting against before ignores requests left by earlier rows or by reads made while the
        // page opened.
        EXPECT_TRUE(waitUntil([&] { return received(method).size() > before; }, 8000)) << method;
        return lastParams(method);
    }
    void storeAndList(const char* kind, const Json& items) {
        // Stores the items under that kind in the fake data, then rebuilds the module list so the
        // page opened next sees them.
        putData(kind, Json{{"_c", 1}, {"items", items}});
        runTask(list->rebuild());
    }

    // --- one driver per editor: opens it, types into the field, saves, and returns what was sent

    Json modbus(const QString& typed, bool slaveId) {
        const size_t before = received("lconfig.set").size();
        auto* page = push(new ModbusSettingsV(vm(1)));
        QSignalSpy read(page, &ModbusSettingsV::readFinished);
        // The form may already be present. Otherwise this waits up to 3 s for the settings read to
        // finish.
        EXPECT_TRUE(page->hasForm() || read.wait(3000));
        retype(slaveId ? page->slaveIdField() : page->baudRateField(), typed);
        QSignalSpy done(page, &ModbusSettingsV::done);
        page->saveButton()->click();
        waitFor(done);
        // The key depends on the field typed: msi for the slave id, msb for the baud rate.
        return sentAfter("lconfig.set", before)[slaveId ? "msi" : "msb"];
    }

    Json tarno(const QString& typed, const char* field) {
        const size_t before = received("sensors.upsert").size();
        storeAndList("sensors",
                     Json::array({Json{{"i", 3},
                                       {"n", "Tank"},
                                       {"t", 4},
                                       {"tarno", {{"t", 2}, {"min", 0.3}, {"max", 1.8}, {"vol", 900}}}}}));
        auto* page = push(new TarnoSettingsV(vm(1), 3));
        EXPECT_TRUE(waitUntil([&] { return page->isReady(); }));
        QCoreApplication::processEvents();
        retype(page->findChild<QLineEdit*>(QString::fromLatin1(field)), typed);
        QSignalSpy done(page, &TarnoSettingsV::done);
        page->findChild<QAbstractButton*>(QStringLiteral("tarno-save"))->click();
        waitFor(done);
        // substr(6) drops the "tarno_" prefix of the object name: "tarno_min" becomes "min", its
        // key inside the sent tarno object.
        return sentAfter("sensors.upsert", before)["tarno"][std::string(field).substr(6)];
    }

    Json virtualValue(const QString& typed) {
        const size_t before = received("sensors.test_set").size();
        storeAndList(
            "sensors",
            Json::array({Json{{"i", 7},
                              {"n", "Rig"},
                              {"p", 50},
                              {"s", 1},
                              {"values", Json::array({Json{{"n", "a"}, {"v", 3}, {"t", 2}, {"m", 7}}})}}}));
        auto* page = push(new VirtualSensorSettingsV(vm(1), 7));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
        QCoreApplication::processEvents();
        QLineEdit* value = nullptr;
        // The last visible field of that name wins; hidden fields with the same name are skipped.
        for (auto* f : page->findChildren<QLineEdit*>(QStringLiteral("value-v")))
            if (f->isVisibleTo(page)) value = f;
        retype(value, typed);
        QSignalSpy finished(page, &VirtualSensorSettingsV::actionFinished);
        page->findChild<QAbstractButton*>(QStringLiteral("value-apply"))->click();
        waitFor(finished);
        return sentAfter("sensors.test_set", before)["v"];
    }

    Json simPhone(const QString& typed) {
        // Settings without users make the added user the first entry, which is read back as
        // susers[0].
        module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"ssid", "Home"}}; };
        const size_t before = received("lconfig.set").size();
        auto* page = push(new SimUsersV(vm(1)));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        page->addButton()->click();
        auto* d = waitTop<SimUserDialog>();
        // Without the dialog the driver returns null Json, which fails the row's comparison.
        if (!d) return Json();
        d->nameField()->setText(QStringLiteral("Reza"));
        retype(d->phoneField(), typed);
        QSignalSpy finished(page, &SimUsersV::saveFinished);
        d->confirmButton()->click();
        waitFor(finished);
        return sentAfter("lconfig.set", before)["susers"][0]["ph"];
    }

    Json security(const QString& typed, bool duration) {
        // The stored ad of 30 and tc of 60 differ from the typed 45 and 120, so a match shows the
        // typed value was sent.
        putData("config", Json{{"type", 20},
                               {"nodeName", "Garden"},
                               {"v", "4.41+124"},
                               {"cf", 32},
                               {"ssc", {{"is", 3}, {"ad", 30}, {"ae", 1}, {"tc", 60}}}});
        runTask(list->rebuild());
        const size_t before = received("config.set").size();
        // The page gets the module view found by mid after the rebuild, so it sees the stored
        // config.
        auto* page = push(new SSSettingsV(list->findByMid(QStringLiteral("M1"))));
        EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
        retype(duration ? page->durationField() : page->timeoutField(), typed);
        QSignalSpy finished(page, &SSSettingsV::saveFinished);
        page->saveButton()->click();
        waitFor(finished);
        return sentAfter("config.set", before)["ssc"][duration ? "ad" : "tc"];
    }

    Json inching(const QString& typed) {
        storeAndList("dins", Json::array({Json{{"i", 0}, {"t", 3}}}));
        const size_t before = received("config.din_upsert").size();
        AppScreens::install(nav).open(
            QStringLiteral("ModuleDinsEV"),
            ScreenArgs{{}, {{QStringLiteral("mid"), QStringLiteral("M1")}, {QStringLiteral("index"), 0}}});
        // Held as a QPointer because the editor can close and be deleted after the save; the later
        // wait checks for null.
        QPointer<ModuleDinsEV> editor = waitPage<ModuleDinsEV>();
        if (!editor) return Json();
        retype(editor->inchingField()->lineEdit(), typed);
        click(editor->saveButton());
        const Json sent = sentAfter("config.din_upsert", before);
        // Waits for the save to end so none of it still runs during the next row.
        EXPECT_TRUE(waitUntil([&] { return !editor || !editor->isBusy(); }));
        return sent["it"];
    }

    // The upper threshold as the controller sent it (setpoint plus hysteresis), to a thousandth.
    Json controllerUpper(const QString& typed) {
        putItems(
            "acs",
            Json::parse(R"([{"i":1,"n":"A","e":1,"t":7,"i1":9,"i2":0,"io":2,"oin":1,"s":21.3,"h":1.0}])"));
        const size_t before = received("acs.upsert").size();
        open("ACsV");
        click(child(waitPage<ACsV>(), QStringLiteral("acEdit")));
        QPointer<ACEditV> editor = waitPage<ACEditV>();
        if (!editor) return Json();
        click(child(editor, QStringLiteral("upperRow")));
        auto* d = waitTop<EditNameDialog>();
        if (!d) return Json();
        retype(d->field(), typed);
        click(d->confirmButton());
        QCoreApplication::processEvents();
        click(editor->saveAction());
        const Json sent = sentAfter("acs.upsert", before);
        // The editor closes once the module took the controller.
        EXPECT_TRUE(waitUntil([&] { return !editor || nav->top() != editor; }));
        // If either key is missing, the whole params are returned so the mismatch shows what was
        // sent.
        if (!sent.contains("s") || !sent.contains("h")) return sent;
        // Example: typing 24.5 with h still 1.0 should send s 23.5. The sum 24.5 is rounded to a
        // thousandth so floating error in the addition cannot break the equality.
        return std::round((sent["s"].get<double>() + sent["h"].get<double>()) * 1000) / 1000;
    }

    Json schedulePeriod(const QString& typed) {
        // The period is in seconds: 172800 is two days. Typing 3 in the days field must send 3 ×
        // 86400 = 259200. The first run is 600 s after now.
        ScheduleM s{.id = 1,
                    .name = QStringLiteral("P"),
                    .firstEpoch = Clock::nowMs() / 1000 + 600,
                    .period = 172800,
                    .enabled = true,
                    .type = SchedIntervalType::Periodic};
        s.zones = std::vector<ZoneM>{};
        return saveSchedule(s, [&](SchedEditV* editor) { retype(editor->periodField(), typed); })["per"];
    }

    Json scheduleStart(const QString& typed) {
        // Starts are minutes after midnight: 360 is 06:00. Typing 06:30 adds 390, so the module
        // must get [360, 390].
        ScheduleM s{.id = 1,
                    .name = QStringLiteral("W"),
                    .enabled = true,
                    .wd = 4,
                    .starts = {360},
                    .type = SchedIntervalType::Weekly};
        return saveSchedule(s, [&](SchedEditV* editor) {
            click(child(editor, QStringLiteral("addStartTime")));
            auto* picker = waitTop<ScheduleTimePicker>();
            ASSERT_TRUE(picker);
            retype(picker->editor()->field(), typed);
            click(picker->confirmButton());
            // The start is added only after the picker closes, so the driver waits for the
            // schedule to hold two starts.
            ASSERT_TRUE(waitUntil([&] { return editor->schedule().starts.size() == 2; }));
        })["ss"];
    }

    // A rule of M1 opened from the rule list; `edit` changes it on the rule's page; what the module got.
    Json saveRule(const char* stored, const std::function<void(IFTTDetailsV*)>& edit) {
        storeAndList("sensors",
                     Json::array({Json{{"i", 3},
                                       {"n", "Greenhouse"},
                                       {"values", Json::array({Json{{"n", "a"}, {"v", 21.5}, {"t", 2}}})}}}));
        // The rule is stored and then opened through the rule list's own edit handler, as a tap on
        // it would.
        storeAndList("ifts", Json::array({Json::parse(stored)}));
        const size_t sent = received("ift.upsert").size();
        auto* home = push(new IFTTHomeV(list->findByMid(QStringLiteral("M1"))));
        spawn(home->_onEdit(IFTTM::fromMap(Json::parse(stored))));
        QPointer<IFTTDetailsV> page = waitPage<IFTTDetailsV>();
        EXPECT_TRUE(page);
        if (!page) return Json();
        // A snapshot of the rule before the edit lets the wait below detect when the edited part
        // arrives.
        const Json before = page->rule().toMap();
        edit(page);
        // The rule takes the edited part once its editor closed.
        EXPECT_TRUE(waitUntil([&] { return page && page->rule().toMap() != before; }));
        if (!page) return Json();
        page->saveButton()->click();
        const Json rule = sentAfter("ift.upsert", sent);
        // The editor closes once the module took the rule.
        EXPECT_TRUE(waitUntil([&] { return !page || nav->top() != page; }));
        return rule;
    }

    Json switchDuration(const QString& typed) {
        return saveRule(
            R"({"i":3,"n":"P","e":1,"ifs":[[{"t":1,"i":0,"v":1}]],"thens":[{"t":1,"i":2,"s":1}]})",
            [&](IFTTDetailsV* page) {
                // Opens the editor of the rule's first action, which the stored rule makes a
                // switch action.
                spawn(page->_onThenTap(page->rule().thens[0]));
                auto* sw = waitPage<IFTT_thenSwitchV>();
                ASSERT_TRUE(sw);
                retype(sw->durationField(), typed);
                sw->saveButton()->click();
            })["thens"][0]["dur"];
    }

    // A field of the rule's first condition group, typed into and saved.
    Json conditionField(const char* stored, const char* field, const QString& typed) {
        return saveRule(stored, [&](IFTTDetailsV* page) {
            spawn(page->_onIfTap(0));
            auto* conditions = waitPage<IFT_ifV>();
            ASSERT_TRUE(conditions);
            QLineEdit* line = nullptr;
            // The last visible field of that name wins, as in virtualValue.
            for (auto* f : conditions->findChildren<QLineEdit*>(QString::fromLatin1(field)))
                if (f->isVisibleTo(conditions)) line = f;
            retype(line, typed);
            conditions->saveButton()->click();
        })["ifs"][0][0];
    }

    Json staticAddress(const QString& typed) {
        const size_t before = received("lconfig.set").size();
        // The page opens with the settings the module holds (it reads them again before the save).
        const Json settings{{"ssid", "Home"}, {"password", "secret12"}, {"msi", 1}, {"msb", 19200},
                            {"isAp", 0},      {"ips", "192.168.1.50"}};
        // The same settings are returned on every read, so the read before the save changes
        // nothing but the typed field.
        module->script.handlers["lconfig.get"] = [settings](const Json&) { return settings; };
        // Built from the same settings map the module returns, so the form starts with the stored
        // address.
        auto* page = push(new ModuleNetworkSettingsV(module->address(), LConfigM::fromMap(settings), true,
                                                     QStringLiteral("M1"), QStringLiteral("Garden")));
        retype(page->findChild<QLineEdit*>(QStringLiteral("network-static-ip-field")), typed);
        QSignalSpy done(page, &ModuleNetworkSettingsV::done);
        page->findChild<QAbstractButton*>(QStringLiteral("network-save-button"))->click();
        waitFor(done);
        return sentAfter("lconfig.set", before)["ips"];
    }

    // Passed to each schedule editor. As a fixture member it outlives every editor the rows
    // create.
    LifecycleSource lifecycle;

private:
    // Opens the schedule editor on a schedule of M1, edits it, saves it and sends what it returned the
    // way the schedule list does; the params that reached the module.
    Json saveSchedule(const ScheduleM& s, const std::function<void(SchedEditV*)>& edit) {
        const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
        auto* editor = push(new SchedEditV(s, m, &lifecycle));
        // Taken before the edit and the save; the wait below polls it until the editor has
        // produced a schedule.
        const auto result = editor->result();
        edit(editor);
        click(editor->saveButton());
        // If the editor never produces a schedule, null Json is returned and the row fails.
        if (!waitUntil([&] { return result->has_value(); })) return Json();
        const size_t before = received("sched.upsert").size();
        // runTask blocks until the send has finished, so the new request is already counted when
        // it is read.
        runTask(Handlers::sched_upsert(m, **result));
        return sentAfter("sched.upsert", before);
    }
};

TEST_F(NativeDigits, EveryNumberFieldSendsWhatPersianDigitsSay) {
    struct Row {
        const char* editor;
        const char* field;
        const char* typed;
        Json sent;
        std::function<Json(NativeDigits&, const QString&)> drive;
    };
    using T = NativeDigits;
    const Row rows[] = {
        {"Modbus", "slave id", "۲۴۷", 247, [](T& t, const QString& s) { return t.modbus(s, true); }},
        {"Modbus", "baud rate", "۹۶۰۰", 9600, [](T& t, const QString& s) { return t.modbus(s, false); }},
        {"water level", "minimum distance", "۰٫۲۵", 0.25,
         [](T& t, const QString& s) { return t.tarno(s, "tarno_min"); }},
        {"water level", "maximum distance", "۱٫۵", 1.5,
         [](T& t, const QString& s) { return t.tarno(s, "tarno_max"); }},
        {"water level", "volume", "۱۲۰۰", 1200,
         [](T& t, const QString& s) { return t.tarno(s, "tarno_vol"); }},
        {"virtual sensor", "runtime value", "-۱٫۲۵", -1.25,
         [](T& t, const QString& s) { return t.virtualValue(s); }},
        {"SIM users", "phone", "۰۹۱۲ ۳۴۵ ۶۷۸۹", "09123456789",
         [](T& t, const QString& s) { return t.simPhone(s); }},
        {"security", "alarm duration", "۴۵", 45, [](T& t, const QString& s) { return t.security(s, true); }},
        {"security", "timeout", "۱۲۰", 120, [](T& t, const QString& s) { return t.security(s, false); }},
        {"input", "inching time", "۱۵", 15, [](T& t, const QString& s) { return t.inching(s); }},
        {"controller", "upper threshold", "۲۴٫۵", 24.5,
         [](T& t, const QString& s) { return t.controllerUpper(s); }},
        {"schedule", "repeat every (days)", "۳", 259200,
         [](T& t, const QString& s) { return t.schedulePeriod(s); }},
        {"schedule", "start time", "۰۶:۳۰", Json::array({360, 390}),
         [](T& t, const QString& s) { return t.scheduleStart(s); }},
        {"rule output action", "duration", "۹۰", 90,
         [](T& t, const QString& s) { return t.switchDuration(s); }},
        {"network", "static address", "۱۹۲.۱۶۸.۱.۷۷", "192.168.1.77",
         [](T& t, const QString& s) { return t.staticAddress(s); }},
    };
    for (const Row& r : rows) {
        // The trace carries the editor, the field and the typed text, so a failure names its row.
        SCOPED_TRACE(std::string(r.editor) + ": " + r.field + " \"" + r.typed + "\"");
        // Each typed UTF-8 literal is converted to a QString before the driver types it.
        const Json sent = r.drive(*this, QString::fromUtf8(r.typed));
        EXPECT_EQ(sent, r.sent);
        while (OverlayDialog::top()) OverlayDialog::top()->dismiss();
        while (nav->depth() > 1) nav->pop();
        // Lets closed pages and dialogs finish their deferred work before the next row starts.
        QCoreApplication::processEvents();
    }
}

}  // namespace
