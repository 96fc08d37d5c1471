/*
 * Tests the virtual sensor settings page for sensor 7 against a fake module, a local document
 * store, the auth service and, in one test, a fake backend relay. The page takes the sensor from
 * the stored "sensors" document. When none is stored it asks the module with
 * sensors.config_get_all and keeps only a reply for this module's sensors. Save sends
 * sensors.upsert and rewrites the stored document, runtime apply sends sensors.test_set for each
 * channel, and delete sends sensors.del_by_id after a confirmation. Actions are awaited through
 * the page's actionFinished signal. The number helpers and the width-to-column rule are also
 * tested directly.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModuleEditorsFixture.h"
#include "editors/module/ModuleEditorKit.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "models/VirtualSensorEdit.h"

using namespace module_editors_test;

namespace {

Json channel(const char* name, double v) { return Json{{"n", name}, {"v", v}, {"t", 2}, {"m", 1}}; }

// Sensor 7 with every flag set; "values" is added only when passed, so the default call leaves the
// key out instead of storing null.
Json virtualSensor(Json values = nullptr) {
    Json s = {{"i", 7}, {"n", "Rig"}, {"p", 50}, {"s", 1}, {"cl", 5}, {"cr", 4}, {"pe", 1}};
    if (!values.is_null()) s["values"] = std::move(values);
    return s;
}

class VirtualSensorSettingsVTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        // All three write methods answer an empty object by default, which is a good reply; tests
        // that need failures or held answers override a handler.
        for (const char* m : {"sensors.upsert", "sensors.test_set", "sensors.del_by_id"})
            module->script.handlers[m] = [](const Json&) { return Json::object(); };
    }
    // Replaces the whole "sensors" document; the default counter 5 is what the save test checks is
    // kept.
    void storeSensors(const Json& items, Json counter = 5) {
        putData("sensors", Json{{"_c", counter}, {"items", items}});
    }
    // Opens on the given module, or module 1 by default, and waits up to five seconds for loading
    // to end. The width matters because the value grid picks its columns from it.
    VirtualSensorSettingsV* open(int width = 480, std::shared_ptr<ModuleVM> m = nullptr) {
        auto* page = show(new VirtualSensorSettingsV(m ? m : vm(1), 7), width);
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
        QCoreApplication::processEvents();
        return page;
    }
    // Runs a button of the page and waits until its action ended.
    void press(VirtualSensorSettingsV* page, const char* name, int index = 0) {
        // The spy exists before the click, so an action that finishes during the click is still
        // seen.
        QSignalSpy finished(page, &VirtualSensorSettingsV::actionFinished);
        auto buttons = page->findChildren<QAbstractButton*>(QString::fromLatin1(name));
        // ASSERT inside a void helper returns only from the helper; the calling test goes on.
        ASSERT_GT(buttons.size(), index) << name;
        buttons[index]->click();
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 5000)) << name;
    }
    QList<QWidget*> cards(VirtualSensorSettingsV* page) const {
        QList<QWidget*> out;
        // Only visible widgets that carry a "position" property count as cards.
        for (auto* w : page->findChildren<QWidget*>(QStringLiteral("vs-value-card")))
            if (!w->property("position").isNull() && w->isVisibleTo(page)) out << w;
        return out;
    }
    QWidget* card(VirtualSensorSettingsV* page, int position) const {
        // Matches on the position property rather than the list index, and gives null when no card
        // has that position.
        for (auto* w : cards(page))
            if (w->property("position").toInt() == position) return w;
        return nullptr;
    }
    QLineEdit* field(VirtualSensorSettingsV* page, int position, const char* name) const {
        QWidget* c = card(page, position);
        return c ? c->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    }
    QComboBox* combo(QWidget* in, const char* name) const {
        return in->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // Params of every received request for the method, with "_ac" removed so comparisons ignore
    // it; a request without params gives a null Json.
    std::vector<Json> sent(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& r : received(method)) {
            Json p = r.value("params", Json());
            if (p.is_object()) p.erase("_ac");
            out.push_back(p);
        }
        return out;
    }
};

// Six stored channels show, save and apply as four; flags the store lacks open and save as their
// defaults; a cleared name goes as "Virtual".
TEST_F(VirtualSensorSettingsVTest, StoredSensorIsNormalisedOnOpenAndSave) {
    Json values = Json::array();
    for (int i = 0; i < 6; ++i) values.push_back(channel("c", i));
    // The stored record has no name, status or level keys, so the page has to fill them in.
    storeSensors(Json::array({Json{{"i", 7}, {"p", 50}, {"values", values}}}));
    auto* page = open();
    EXPECT_EQ(cards(page).size(), 4);
    EXPECT_EQ(combo(page, "vs-status")->currentText(), QStringLiteral("OK"));
    EXPECT_EQ(combo(page, "vs-local")->currentText(), QStringLiteral("75%"));
    EXPECT_EQ(combo(page, "vs-remote")->currentText(), QStringLiteral("75%"));
    page->findChild<QLineEdit*>(QStringLiteral("vs-name"))->setText(QStringLiteral("   "));
    press(page, "vs-save");
    const auto saved = sent("sensors.upsert");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["values"].size(), 4u);
    EXPECT_EQ(saved[0]["n"], "Virtual");
    // What goes out: "s" 1, which shows as OK; "cl" and "cr" 6, which show as 75%; "pe" 0; and the
    // stored "p" 50.
    for (const auto& [key, value] : {std::pair{"p", 50}, {"s", 1}, {"cl", 6}, {"cr", 6}, {"pe", 0}})
        EXPECT_EQ(saved[0][key], value) << key;
    EXPECT_TRUE(shown().contains(QStringLiteral("Virtual sensor saved.")));
    // The stored collection holds the saved definition and keeps its counter.
    const auto stored = data("sensors");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["_c"], 5);
    EXPECT_EQ((*stored)["items"][0]["n"], "Virtual");
    // Waits until the fixture has counted at least one refresh after the save.
    EXPECT_TRUE(waitUntil([&] { return refreshes >= 1; }));
    // The next rebuild shows the name that will go out.
    combo(page, "vs-status")->activated(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("vs-name"))->text(), QStringLiteral("Virtual"));
}

TEST_F(VirtualSensorSettingsVTest, WithoutValuesOneChannelNamedValueOpens) {
    // Stored without "values", the sensor opens with one channel named "Value".
    storeSensors(Json::array({virtualSensor()}));
    auto* page = open();
    ASSERT_EQ(cards(page).size(), 1);
    EXPECT_EQ(field(page, 0, "value-name")->text(), QStringLiteral("Value"));
}

// A status code outside the table shows no selection and is saved unchanged.
TEST_F(VirtualSensorSettingsVTest, UnknownStatusIsKept) {
    Json s = virtualSensor();
    // Status 9 has no entry in the combo: the index is -1 and 9 is saved unchanged.
    s["s"] = 9;
    storeSensors(Json::array({s}));
    auto* page = open();
    EXPECT_EQ(combo(page, "vs-status")->currentIndex(), -1);
    press(page, "vs-save");
    EXPECT_EQ(sent("sensors.upsert").at(0)["s"], 9);
}

// With nothing stored the module is asked; only a map of this module's sensors is stored.
TEST_F(VirtualSensorSettingsVTest, ModuleReplyIsStoredOnlyAsThisModulesSensors) {
    // A reply for module M1 of type "sensors" is stored, and the page finds sensor 7 in it.
    module->script.handlers["sensors.config_get_all"] = [](const Json&) {
        return Json{{"mid", "M1"}, {"t", "sensors"}, {"_c", 2}, {"items", Json::array({virtualSensor()})}};
    };
    auto* page = open();
    EXPECT_FALSE(page->error());
    EXPECT_EQ(module->rpcCount("sensors.config_get_all"), 1);
    ASSERT_TRUE(data("sensors"));
    EXPECT_EQ((*data("sensors"))["items"][0]["i"], 7);

    // Two foreign replies, one for another module and one of another type, each come after the
    // stored document was deleted so the page asks again. Sensor 7 is then reported missing, and
    // neither this module's document nor an M2-sensors document appears.
    for (const Json& foreign :
         {Json{{"mid", "M2"}, {"t", "sensors"}, {"items", Json::array({virtualSensor()})}},
          Json{{"mid", "M1"}, {"t", "douts"}, {"items", Json::array({virtualSensor()})}}}) {
        SCOPED_TRACE(foreign.dump());
        runTask(Registry::I().get<IDb>().deleteDocs(QStringLiteral("datas"), FilterData{{"t", "sensors"}}));
        module->script.handlers["sensors.config_get_all"] = [foreign](const Json&) { return foreign; };
        auto* other = open();
        EXPECT_EQ(other->errorText(), QStringLiteral("Sensor 7 was not found."));
        EXPECT_FALSE(data("sensors"));
        EXPECT_FALSE(
            runTask(Registry::I().get<IDb>().doc(QStringLiteral("datas"), QStringLiteral("M2-sensors"))));
        delete other;
    }
}

// The module's answer comes after the drawer's sign-out and another account's sign-in: it belongs to
// the account that asked, and nothing of it is stored.
TEST_F(VirtualSensorSettingsVTest, AReplyAfterTheSignOutStoresNothing) {
    module->script.handlers["sensors.config_get_all"] = [](const Json&) {
        return Json{{"mid", "M1"}, {"t", "sensors"}, {"_c", 2}, {"items", Json::array({virtualSensor()})}};
    };
    // hold keeps config_get_all unanswered until releaseHeld, so the sign-out and the second
    // sign-in happen while the read is pending.
    module->hold = [](const Json& r) { return r.value("method", std::string()) == "sensors.config_get_all"; };
    auto& auth = Registry::I().get<Auth>();
    UserModel user;
    user.uid = QStringLiteral("u1");
    user.token = QStringLiteral("tok-1");
    auth.setCurrentUser(user);
    auto* page = show(new VirtualSensorSettingsV(vm(1), 7));
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    runTask(auth.signOut());
    user.uid = QStringLiteral("u2");
    user.token = QStringLiteral("tok-2");
    auth.setCurrentUser(user);

    // After the release the page finishes loading, yet it stores nothing and shows no notice.
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
    EXPECT_FALSE(data("sensors"));
    EXPECT_EQ(notices.texts(), QStringList());
}

// The page closes while the module has not answered its read: the answer is still stored, in this
// account's session, and nothing of the closed page is touched.
TEST_F(VirtualSensorSettingsVTest, APageClosedBeforeTheModuleAnswersStillStoresTheAnswer) {
    module->script.handlers["sensors.config_get_all"] = [](const Json&) {
        return Json{{"mid", "M1"}, {"t", "sensors"}, {"_c", 2}, {"items", Json::array({virtualSensor()})}};
    };
    module->hold = [](const Json& r) { return r.value("method", std::string()) == "sensors.config_get_all"; };
    auto* page = show(new VirtualSensorSettingsV(vm(1), 7));
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    // The page is deleted while its read is still held; the released answer must not reach it.
    delete page;

    module->releaseHeld();
    // Stored, and every writer told of its write: the read has run past its last wait.
    const auto& db = dynamic_cast<const DocumentDb&>(Registry::I().get<IDb>());
    ASSERT_TRUE(waitUntil([&] { return data("sensors").has_value() && !db.busy(); }, 5000));
    EXPECT_EQ((*data("sensors"))["items"][0]["n"], "Rig");
}

TEST_F(VirtualSensorSettingsVTest, NotVirtualSensorShowsItsErrorAndKeepsDelete) {
    // A stored record with "p" 3 instead of 50 is reported as not virtual, yet delete stays
    // enabled.
    storeSensors(Json::array({Json{{"i", 7}, {"p", 3}}}));
    auto* page = open();
    EXPECT_EQ(page->errorText(), QStringLiteral("Sensor 7 is not a virtual sensor."));
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("vs-delete"))->isEnabled());
}

// The reply rule: an error value fails with "Exception: " and the value; no reply stores nothing
// and shows no success; the demo answer counts as success.
TEST_F(VirtualSensorSettingsVTest, ReplyRule) {
    storeSensors(Json::array({virtualSensor()}));
    module->script.handlers["sensors.upsert"] = [](const Json&) { return Json{{"error", "timeout"}}; };
    auto* page = open();
    press(page, "vs-save");
    EXPECT_TRUE(shown().contains(QStringLiteral("Exception: timeout")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Virtual sensor saved.")));
    EXPECT_EQ((*data("sensors"))["items"][0]["n"], "Rig");
    delete page;

    auto unreachable = vm(1);
    // The local link is down and no cloud road is set: there is no reply, no success notice and no
    // change to the store.
    unreachable->local_status = WSReconnectStatus::disconnected;
    page = open(480, unreachable);
    page->findChild<QLineEdit*>(QStringLiteral("vs-name"))->setText(QStringLiteral("Other"));
    press(page, "vs-save");
    EXPECT_FALSE(shown().contains(QStringLiteral("Virtual sensor saved.")));
    EXPECT_EQ((*data("sensors"))["items"][0]["n"], "Rig");
    delete page;

    // Offline mode without the local road answers its own error, which the command path has told:
    // the offline notice alone.
    Registry::I().get<DemoModeService>().setAppMode(AppMode::offline);
    // The same unreachable module is reused, now in offline mode.
    page = open(480, unreachable);
    press(page, "vs-save");
    EXPECT_TRUE(shown().contains(QStringLiteral("Offline Mode - Remote features disabled")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Exception: Remote disabled in offline mode")));
    EXPECT_EQ((*data("sensors"))["items"][0]["n"], "Rig");
    delete page;

    Registry::I().get<DemoModeService>().setAppMode(AppMode::demo);
    page = open();
    page->findChild<QLineEdit*>(QStringLiteral("vs-name"))->setText(QStringLiteral("Demo"));
    press(page, "vs-save");
    EXPECT_TRUE(shown().contains(QStringLiteral("Virtual sensor saved.")));
    EXPECT_EQ((*data("sensors"))["items"][0]["n"], "Demo");
}

// Without the local road the definition goes through the backend relay when cloud access is on.
TEST_F(VirtualSensorSettingsVTest, SaveTakesTheCloudRoadWithoutALocalOne) {
    FakeBackend server;
    // The backend lists no modules. The relay records every payload and answers empty params,
    // which counts as a good reply.
    server.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
    std::vector<Json> relayed;
    server.relay = [&relayed](const QString&, const Json& payload) -> Json {
        relayed.push_back(payload);
        return Json{{"params", Json::object()}};
    };
    signIn(server);
    runTask(hub->ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return hub->isBackendConnected(); }));
    storeSensors(Json::array({virtualSensor()}));
    auto remote = vm(1);
    remote->local_status = WSReconnectStatus::disconnected;
    // Local_Remote with the local link down leaves only the cloud road; the assert checks that the
    // page may take it.
    remote->network = NetworkConnection_t::Local_Remote;
    ASSERT_TRUE(remote->isCloudAccessEnabled());
    auto* page = open(480, remote);
    page->findChild<QLineEdit*>(QStringLiteral("vs-name"))->setText(QStringLiteral("Remote rig"));
    press(page, "vs-save");
    std::vector<Json> saves;
    // Only upsert payloads are counted; any other relayed method is ignored.
    for (const Json& p : relayed)
        if (p.value("method", std::string()) == "sensors.upsert") saves.push_back(p);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["params"]["n"], "Remote rig");
    // The fake module saw no upsert, so the save did not go the local way.
    EXPECT_EQ(module->rpcCount("sensors.upsert"), 0);
    EXPECT_TRUE(shown().contains(QStringLiteral("Virtual sensor saved.")));
    EXPECT_EQ((*data("sensors"))["items"][0]["n"], "Remote rig");
}

TEST_F(VirtualSensorSettingsVTest, TwoQuickPressesSendOneSave) {
    storeSensors(Json::array({virtualSensor()}));
    // The module answers the save when the test says: the second press comes while it runs.
    module->hold = [](const Json& request) {
        return request.value("method", std::string()) == "sensors.upsert";
    };
    auto* page = open();
    QSignalSpy finished(page, &VirtualSensorSettingsV::actionFinished);
    auto* save = page->findChild<QPushButton*>(QStringLiteral("vs-save"));
    save->click();
    runTask(page->_savePersistent());  // a second press while the first runs
    // While the held upsert waits, no action has finished; after the release only one upsert was
    // ever sent.
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    EXPECT_TRUE(finished.isEmpty());
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 5000));
    EXPECT_EQ(module->rpcCount("sensors.upsert"), 1);
}

// Deletion asks first, sends the id, keeps the other items and the counter and closes the page.
TEST_F(VirtualSensorSettingsVTest, DeleteAsksSendsTheIdAndKeepsTheRest) {
    // Counter 11 and a second sensor 8 let the test check that delete keeps both.
    storeSensors(Json::array({virtualSensor(), Json{{"i", 8}, {"p", 1}, {"n", "Soil"}}}), 11);
    // A real navigator with a root page, so that closing the page pops it back to depth 1.
    auto* nav = new AppNavigator(window.get());
    nav->resize(480, 900);
    nav->setRoot(new QWidget);
    nav->show();
    auto* page = new VirtualSensorSettingsV(vm(1), 7);
    nav->push(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));

    // The dialog answers no: one question is asked and nothing is sent.
    dialogs.answer = false;
    runTask(page->_deleteSensor());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions.front(), QStringLiteral("Delete this virtual sensor?"));
    EXPECT_EQ(module->rpcCount("sensors.del_by_id"), 0);

    dialogs.answer = true;
    // Answered yes, the click sends only the id, closes the page and rewrites the store without
    // sensor 7.
    page->findChild<QAbstractButton*>(QStringLiteral("vs-delete"))->click();
    ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }, 5000));
    const auto request = received("sensors.del_by_id").at(0);
    EXPECT_EQ(request["method"], "sensors.del_by_id");
    Json params = request["params"];
    params.erase("_ac");
    EXPECT_EQ(params, (Json{{"i", 7}}));
    const auto stored = data("sensors");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["_c"], 11);
    ASSERT_EQ((*stored)["items"].size(), 1u);
    EXPECT_EQ((*stored)["items"][0]["i"], 8);
    EXPECT_TRUE(shown().contains(QStringLiteral("Virtual sensor deleted.")));
}

// --- channels ---

TEST_F(VirtualSensorSettingsVTest, AddAndRemoveStopAtTheirBounds) {
    storeSensors(Json::array({virtualSensor(Json::array({channel("a", 1), channel("b", 2)}))}));
    auto* page = open();
    auto add = [&] { return page->findChild<QPushButton*>(QStringLiteral("vs-add")); };
    // The add label reads the channel count over the limit of four.
    EXPECT_EQ(add()->text(), QStringLiteral("2/4"));
    add()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(cards(page).size(), 3);
    // A new third channel takes every default.
    EXPECT_EQ(field(page, 2, "value-name")->text(), QStringLiteral("Value 3"));
    EXPECT_EQ(combo(card(page, 2), "value-type")->currentText(), QStringLiteral("Test"));
    EXPECT_EQ(combo(card(page, 2), "value-pattern")->currentText(), QStringLiteral("Manual"));
    const std::pair<const char*, const char*> defaults[] = {{"value-v", "0"},    {"value-lo", "0"},
                                                            {"value-hi", "100"}, {"value-d", "1"},
                                                            {"value-p", "60"},   {"value-j", "0"}};
    for (const auto& [name, text] : defaults)
        EXPECT_EQ(field(page, 2, name)->text(), QString::fromLatin1(text)) << name;
    // A fourth channel reaches the limit, which disables add.
    add()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(add()->text(), QStringLiteral("4/4"));
    EXPECT_FALSE(add()->isEnabled());
    // Position 0 is removed three times, leaving the last-added channel, now at position 0. With
    // one channel left, remove is disabled.
    for (int i = 0; i < 3; ++i) {
        card(page, 0)->findChild<QAbstractButton*>(QStringLiteral("value-remove"))->click();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(cards(page).size(), 1);
    EXPECT_FALSE(card(page, 0)->findChild<QAbstractButton*>(QStringLiteral("value-remove"))->isEnabled());
    // The remaining channel keeps its name; the title follows its position.
    EXPECT_EQ(field(page, 0, "value-name")->text(), QStringLiteral("Value 4"));
}

// Emptied number fields take their defaults again before an apply or a save; numbers read in any
// digits; letters are refused with the field's message and nothing goes out.
TEST_F(VirtualSensorSettingsVTest, EmptyFieldsGoAsDefaultsAndUnreadableOnesAreRefused) {
    storeSensors(Json::array({virtualSensor(
        Json::array({Json{{"n", "a"}, {"v", 3}, {"t", 2}, {"m", 7}, {"lo", 5}, {"hi", 40}}}))}));
    auto* page = open();
    // Stored "m" 7 shows as Manual, yet the apply and save below still send 7, so the shown choice
    // does not overwrite it.
    EXPECT_EQ(combo(card(page, 0), "value-pattern")->currentText(), QStringLiteral("Manual"));
    field(page, 0, "value-hi")->clear();
    field(page, 0, "value-lo")->setText(QStringLiteral("abc"));
    // lo holds letters, so both the apply and the save are refused and neither request goes out.
    press(page, "value-apply");
    press(page, "vs-save");
    EXPECT_TRUE(sent("sensors.test_set").empty());
    EXPECT_TRUE(sent("sensors.upsert").empty());
    // The card's second "value-error" label carries the refusal message.
    const auto* error = card(page, 0)->findChildren<QLabel*>(QStringLiteral("value-error")).at(1);
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), QStringLiteral("Enter a number, such as 1.5"));
    EXPECT_EQ(field(page, 0, "value-lo")->text(), QStringLiteral("abc"));  // kept as typed

    // Digits of other scripts read as numbers; the cleared hi goes out as its default 100 and
    // shows 100 again after the apply.
    field(page, 0, "value-lo")->setText(QStringLiteral("۵"));
    field(page, 0, "value-v")->setText(QStringLiteral("-١٫٢٥"));
    press(page, "value-apply");
    const Json applied = sent("sensors.test_set").at(0);
    EXPECT_EQ(applied["hi"], 100);
    EXPECT_EQ(applied["lo"], 5);
    EXPECT_EQ(applied["v"], -1.25);
    EXPECT_EQ(applied["m"], 7);
    EXPECT_TRUE(shown().contains(QStringLiteral("Runtime value applied.")));
    QCoreApplication::processEvents();
    EXPECT_EQ(field(page, 0, "value-hi")->text(), QStringLiteral("100"));
    press(page, "vs-save");
    EXPECT_EQ(sent("sensors.upsert").at(0)["values"][0]["lo"], 5);
    EXPECT_EQ(sent("sensors.upsert").at(0)["values"][0]["m"], 7);
}

// "Apply runtime" sends one request per channel in order, each with the same 15 keys in the same
// order, and one notice at the end, none when an apply failed.
TEST_F(VirtualSensorSettingsVTest, ApplyRuntimeSendsEveryChannelInOrder) {
    storeSensors(
        Json::array({virtualSensor(Json::array({channel("a", 1), channel("b", 2), channel("c", 3)}))}));
    auto* page = open();
    // Channel 1's name is left blank, to compare the runtime and saved forms below.
    field(page, 1, "value-name")->setText(QStringLiteral("  "));
    runTask(page->_applyAllRuntime());
    const auto applied = sent("sensors.test_set");
    ASSERT_EQ(applied.size(), 3u);
    const std::vector<std::string> keys = {"i", "i2", "n", "t", "v",  "m",  "lo", "hi",
                                           "d", "p",  "j", "s", "cl", "cr", "pe"};
    // Each request must carry exactly these keys in this order, read through the Json iterator.
    // "i2" follows the channel's position 0 to 2, while "i" stays 7 and "pe" stays 1.
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> order;
        for (auto it = applied[i].begin(); it != applied[i].end(); ++it) order.push_back(it.key());
        EXPECT_EQ(order, keys);
        EXPECT_EQ(applied[i]["i2"], i);
        EXPECT_EQ(applied[i]["i"], 7);
        EXPECT_EQ(applied[i]["pe"], 1);
    }
    EXPECT_EQ(applied[1]["n"], "");  // an emptied name goes as empty text at runtime...
    EXPECT_EQ(shown().count(QStringLiteral("Runtime values applied.")), 1);
    EXPECT_FALSE(shown().contains(QStringLiteral("Runtime value applied.")));
    press(page, "vs-save");
    EXPECT_FALSE(sent("sensors.upsert").at(0)["values"][1].contains("n"));  // ...and is left out when saved

    clearNotices();
    int calls = 0;
    // The second of three applies fails: all three are still sent, the error is shown and the
    // summary notice is held back.
    module->script.handlers["sensors.test_set"] = [&calls](const Json&) {
        return ++calls == 2 ? Json{{"error", "busy"}} : Json::object();
    };
    runTask(page->_applyAllRuntime());
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(shown().contains(QStringLiteral("Exception: busy")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Runtime values applied.")));
}

TEST_F(VirtualSensorSettingsVTest, GridColumnsFollowTheWidth) {
    // Below 620 there are two columns, from 620 to 899 three, and at 900 six; the pairs 619/620
    // and 899/900 pin the edges.
    for (const auto& [width, columns] : {std::pair{500, 2}, {700, 3}, {900, 6}, {619, 2}, {620, 3}, {899, 3}})
        EXPECT_EQ(VirtualSensorEdit::gridColumns(width), columns) << width;
    std::vector<QWidget*> fields;
    for (int i = 0; i < 6; ++i) fields.push_back(new QLineEdit);
    // A standalone grid of six fields checks that the layout follows the same rule after each
    // resize.
    NumberGrid grid(fields, window.get());
    grid.show();
    for (const auto& [width, columns] : {std::pair{500, 2}, {700, 3}, {900, 6}}) {
        grid.resize(width, 200);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.columns(), columns) << width;
        // Every field of a row stands at the same height, the next row below it.
        EXPECT_EQ(fields[columns - 1]->y(), fields[0]->y()) << width;
        if (columns < 6) EXPECT_GT(fields[columns]->y(), fields[0]->y()) << width;
    }
    // On a narrow page the channel's grid shows two fields per row.
    storeSensors(Json::array({virtualSensor()}));
    // At width 480 the page's own value grid uses two columns.
    auto* page = open(480);
    auto* shownGrid = page->findChild<NumberGrid*>(QStringLiteral("value-grid"));
    ASSERT_NE(shownGrid, nullptr);
    EXPECT_EQ(shownGrid->columns(), 2);
}

TEST(VirtualSensorNumbers, FormatAndParse) {
    // formatNumber gives empty text for no value and drops trailing zeros. parseDouble trims
    // spaces and rejects empty or blank text, letters, a comma and a second point.
    EXPECT_EQ(VirtualSensorEdit::formatNumber(std::nullopt), QString());
    EXPECT_EQ(VirtualSensorEdit::formatNumber(60.0), QStringLiteral("60"));
    EXPECT_EQ(VirtualSensorEdit::formatNumber(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(VirtualSensorEdit::formatNumber(-2.25), QStringLiteral("-2.25"));
    EXPECT_EQ(VirtualSensorEdit::parseDouble(QStringLiteral(" 1.5 ")), 1.5);
    EXPECT_EQ(VirtualSensorEdit::parseDouble(QStringLiteral("-3")), -3.0);
    for (const char* bad : {"", "  ", "abc", "1,5", "1.2.3"})
        EXPECT_FALSE(VirtualSensorEdit::parseDouble(QString::fromLatin1(bad))) << bad;
}

}  // namespace
