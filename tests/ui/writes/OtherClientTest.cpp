// Another client (a phone) changes the module after this program's own writes: back to the copy before
// them (row 1), or to a copy this program sent earlier (row 2). The module shows each own write before
// the write's reply comes (its push, or a read, while the answer waits) or after it. Either way what the
// module holds wins from then on: the next save here sends the other client's value for every field
// the user did not touch, a page opened afterwards shows it, and a page that was open meanwhile says
// "Changed on the module" instead of saving over it. One row per whole writer of the configuration and
// of the local settings.
//
// The second table is the one users meet with the local settings: the page closes after its save and
// no page reads the settings again. The program reads them back by itself, at once and, for a module
// that applies them when it restarts, once the module's link comes back; the other client's change
// made after that wins when the user next opens the page. That read may fail or answer the settings
// from before the write: the program, left alone, reads again until the module shows the write.
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QSignalSpy>
#include <array>
#include <ostream>

#include "ConfigWriters.h"
#include "LocalSettingsWriters.h"
#include "commands/LocalSettingsFollow.h"
#include "handlers/Handlers.h"
#include "link/WsHub.h"
#include "link/WsLocalRoad.h"
#include "schedules/DraftWatch.h"
#include "testkit/Reconnects.h"
#include "utils/ClockTimer.h"

namespace whole_writes {
namespace {

// How the module shows an own write: while its answer waits, or after the answer.
enum class Shown { beforeReply, afterReply };
// What the other client sets: the copy before the own writes, or the one the first own write sent.
enum class Back { toStart, toEarlierOwn };

// A whole writer and the one field of the module's copy its rows change.
struct OtherClientWriter {
    std::string name;
    bool local = false;  // the local settings (else the configuration)
    // Where the field is in the module's copy and in what a write sends.
    std::string pointer;
    // The field at the start, after the first own write and after the second.
    std::array<Json, 3> values;
    // Opens the writer's page as the program opens it.
    std::function<QPointer<QWidget>(WholeWriteFixture&)> open;
    // On an open page: the user makes the field values[step] and saves.
    std::function<void(QWidget* page, int step)> write;
    // What the page shows of the field.
    std::function<Json(QWidget* page)> shown;
    // The user changes another field of the page and saves (the next save).
    std::function<void(QWidget* page)> saveOther;
    // Of a value of the field, what the next save did not change (all of it, unless it changes the
    // field itself).
    std::function<Json(const Json& value)> untouched = nullptr;
    // Opens the page of the next save when it is not the writer's own (a page with no other field).
    std::function<QPointer<QWidget>(WholeWriteFixture&)> openNext = nullptr;
};

struct OtherClientCase {
    OtherClientWriter writer;
    Shown shown;
    Back back;
};

void PrintTo(const OtherClientCase& c, std::ostream* os) {
    *os << c.writer.name << (c.shown == Shown::beforeReply ? ", shown before the reply" : ", shown after it")
        << (c.back == Back::toStart ? ", put back to the start" : ", set to an earlier own copy");
}

const QString kChanged = QStringLiteral("Changed on the module");

// What the tables share: M1 with its configuration and local settings, one writer and its field.
class OtherClientFixture : public LocalWriteFixture {
protected:
    void SetUp() override {
        LocalWriteFixture::SetUp();
        startModule(startingConfig());
        ASSERT_FALSE(HasFatalFailure());
        keepLocalSettings(startingLocalSettings(), restartApplies());
        // The notice service drops a repeat within its window: each save steps past it.
        Clock::setFake(QDateTime::currentDateTimeUtc());
    }

    virtual const OtherClientWriter& writer() const = 0;
    // M1 applies a write of its local settings with "reset": true only when it restarts.
    virtual bool restartApplies() const { return false; }

    const char* method() const { return writer().local ? "lconfig.set" : "config.set"; }
    Json::json_pointer at() const { return Json::json_pointer(writer().pointer); }

    // The field as the module holds it.
    Json onModule() const {
        const Json& copy = writer().local ? local->running : module->config;
        return copy.contains(at()) ? copy.at(at()) : Json();
    }
    // Another client sets the field on the module; a configuration change is pushed.
    void otherClientSets(const Json& value) {
        if (writer().local) {
            local->running[at()] = value;
            local->stored[at()] = value;
            return;
        }
        module->config[at()] = value;
        live->setConfig(module->config.value("_c", 0) + 1, 0);
        pushState();
        ASSERT_TRUE(waitUntil([&] { return storeFollowsModule(); }, 8000));
    }
    // What the last write of the writer's method carried. A pull the module's push started may come
    // after it.
    Json lastSent() const {
        const Json request = module->lastRpc(method());
        return request.is_object() ? request.value("params", Json::object()) : Json();
    }
    // The save of an open page ended: it told its outcome or closed the page.
    bool saveEnded(const QPointer<QWidget>& page, std::size_t noticesBefore) const {
        return notices.shown.size() > noticesBefore || !page || topPage() != page;
    }
    // Of a value of the field, what the next save did not change.
    Json untouched(const Json& value) const { return writer().untouched ? writer().untouched(value) : value; }
    void backToRoot() {
        while (navigator()->depth() > 1) navigator()->pop();
    }

    static LocalSettingsFollow& follow() { return Registry::I().get<LocalSettingsFollow>(); }

    // The program is left alone for `seconds`: the test clock moves on a second at a time, and a read
    // the program makes meanwhile ends before it moves again.
    void leftAlone(int seconds = 60) {
        for (int second = 0; second < seconds; ++second) {
            Clock::advanceMs(1000);
            QCoreApplication::processEvents();
            ASSERT_TRUE(waitUntil([] { return httpClientIdle(); }, 8000));
        }
    }

    // M1's socket drops until the program connects again: the module restarts and runs what it
    // stored, or (not `restart`) the network drops for a moment.
    void linkDropsAndReturns(bool restart) {
        const LostSocket road([] {
            const auto client = Registry::I().get<WsLocalRoad>().localClientFor(QStringLiteral("M1"));
            return client ? client->socket : nullptr;
        });
        ASSERT_TRUE(road.lost);
        if (restart) local->restart();
        module->abortClients();
        ASSERT_TRUE(passReconnects({road}));
    }
    void restartModule() { linkDropsAndReturns(true); }
};

class OtherClientTest : public OtherClientFixture, public ::testing::WithParamInterface<OtherClientCase> {
protected:
    const OtherClientWriter& writer() const override { return GetParam().writer; }

    // The module shows what it holds: it pushes its state (the program pulls the configuration and
    // stores it), or the program reads the local settings as a page's opener does.
    void moduleShows() {
        if (writer().local) {
            const LConfigM read = programRead();
            EXPECT_EQ(read.toMap().value(at(), Json()), onModule());
            return;
        }
        pushState();
        ASSERT_TRUE(waitUntil([&] { return storeFollowsModule(); }, 8000));
    }

    // One own write: the field becomes values[step], shown as the column says.
    void ownWrite(int step) {
        Clock::advanceMs(AppNotice::kRepeatWindowMs);
        const QPointer<QWidget> page = writer().open(*this);
        ASSERT_TRUE(page);
        ASSERT_FALSE(HasFatalFailure());
        const std::size_t before = notices.shown.size();
        const int sent = module->rpcCount(method());
        if (GetParam().shown == Shown::beforeReply) {
            module->applyHeldAtOnce = true;
            holdMethods({method()});
        }
        writer().write(page, step);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount(method()) == sent + 1; }, 8000));
        ASSERT_EQ(onModule(), writer().values[step]);
        if (GetParam().shown == Shown::beforeReply) {
            ASSERT_EQ(module->heldCount(), 1);
            moduleShows();
            ASSERT_FALSE(HasFatalFailure());
            module->hold = nullptr;
            module->releaseHeld();
        }
        ASSERT_TRUE(waitUntil([&] { return saveEnded(page, before); }, 8000)) << shownTexts();
        ASSERT_EQ(shownCount(kChanged), 0) << shownTexts();
        if (GetParam().shown == Shown::afterReply) moduleShows();
        ASSERT_FALSE(HasFatalFailure());
        while (navigator()->depth() > 1) navigator()->pop();
    }
};

TEST_P(OtherClientTest, WhatTheModuleHoldsWinsOverTheKeptCopy) {
    const OtherClientWriter& w = writer();
    const Json& start = w.values[0];
    ASSERT_EQ(onModule(), start);
    ownWrite(1);
    ASSERT_FALSE(HasFatalFailure());
    if (GetParam().back == Back::toEarlierOwn) {
        ownWrite(2);
        ASSERT_FALSE(HasFatalFailure());
    }
    const Json ownLast = onModule();
    const Json other = GetParam().back == Back::toStart ? start : w.values[1];
    ASSERT_NE(ownLast, other);

    // A page open while the other client changes the module.
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> during = w.open(*this);
    ASSERT_TRUE(during);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(w.shown(during), ownLast);
    otherClientSets(other);
    ASSERT_FALSE(HasFatalFailure());
    const int sentBefore = module->rpcCount(method());
    auto* bar = during->findChild<DraftWatch*>();
    if (bar && !w.local) {
        // The page follows the stored copy: its bar tells at once.
        EXPECT_TRUE(waitUntil([&] { return bar->state() == DraftWatch::State::changed; }, 8000));
    } else {
        // The page learns it when its save reads the module again: nothing is sent.
        w.saveOther(during);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(waitUntil(
            [&] { return bar ? bar->state() == DraftWatch::State::changed : shownCount(kChanged) == 1; },
            8000))
            << shownTexts();
        QCoreApplication::processEvents();
        EXPECT_EQ(module->rpcCount(method()), sentBefore);
    }
    if (bar) EXPECT_EQ(bar->textLabel()->text(), kChanged);
    EXPECT_EQ(onModule(), other);
    while (navigator()->depth() > 1) navigator()->pop();

    // A page opened now shows what the module holds.
    const QPointer<QWidget> after = w.open(*this);
    ASSERT_TRUE(after);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(w.shown(after), other);

    // The next save sends the other client's value of the field the user did not touch.
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    QPointer<QWidget> next = after;
    if (w.openNext) {
        navigator()->pop();
        next = w.openNext(*this);
        ASSERT_TRUE(next);
    }
    const std::size_t before = notices.shown.size();
    w.saveOther(next);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount(method()) == sentBefore + 1; }, 8000))
        << shownTexts();
    ASSERT_TRUE(waitUntil([&] { return saveEnded(next, before); }, 8000)) << shownTexts();
    const Json params = lastSent();
    const auto untouched = [&w](const Json& value) { return w.untouched ? w.untouched(value) : value; };
    EXPECT_EQ(untouched(params.value(at(), Json())), other) << json::dumpText(params).toStdString();
    EXPECT_EQ(untouched(onModule()), other);
    // The pages with a bar say it there; the alarm settings, which have none, with a notice.
    EXPECT_EQ(shownCount(kChanged), bar ? 0 : 1) << shownTexts();
}

// ---- the writers

QLineEdit* networkField(QWidget* page, const char* name) {
    return page->findChild<QLineEdit*>(QString::fromLatin1(name));
}

OtherClientWriter alarmWriter() {
    OtherClientWriter w;
    w.name = "alarm settings";
    w.pointer = "/ssc/ad";
    w.values[0] = 30;
    w.values[1] = 45;
    w.values[2] = 30;
    w.open = [](WholeWriteFixture& f) -> QPointer<QWidget> {
        auto* page = f.push(new SSSettingsV(f.m1()));
        EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
        return page;
    };
    w.write = [v = w.values](QWidget* page, int step) {
        qobject_cast<SSSettingsV*>(page)->durationField()->setText(QString::number(v[step].get<int>()));
        pressAlarm(page);
    };
    w.shown = [](QWidget* page) {
        return Json(qobject_cast<SSSettingsV*>(page)->durationField()->text().toInt());
    };
    w.saveOther = [](QWidget* page) {
        qobject_cast<SSSettingsV*>(page)->timeoutField()->setText(QStringLiteral("95"));
        pressAlarm(page);
    };
    return w;
}

OtherClientWriter nameWriter() {
    OtherClientWriter w;
    w.name = "module name";
    w.pointer = "/nodeName";
    w.values[0] = "Garden";
    w.values[1] = "Pump";
    w.values[2] = "Garden";
    w.open = [](WholeWriteFixture& f) -> QPointer<QWidget> {
        auto* page = f.push(new DeviceSettingsV(f.m1(), std::nullopt));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    };
    w.write = [v = w.values](QWidget* page, int step) {
        qobject_cast<DeviceSettingsV*>(page)->nameField()->setText(
            json::toQString(v[step].get<std::string>()));
        pressName(page);
    };
    w.shown = [](QWidget* page) {
        return Json(json::toStd(qobject_cast<DeviceSettingsV*>(page)->nameField()->text()));
    };
    // The name is the page's one field: the next save is the alarm settings' (the whole configuration).
    w.openNext = [](WholeWriteFixture& f) -> QPointer<QWidget> { return alarmWriter().open(f); };
    w.saveOther = [](QWidget* page) {
        if (qobject_cast<SSSettingsV*>(page)) return alarmWriter().saveOther(page);
        // The page open meanwhile: a name typed and saved.
        qobject_cast<DeviceSettingsV*>(page)->nameField()->setText(QStringLiteral("Typed"));
        pressName(page);
    };
    return w;
}

OtherClientWriter modbusWriter() {
    OtherClientWriter w;
    w.name = "Modbus";
    w.local = true;
    w.pointer = "/msi";
    w.values[0] = 3;
    w.values[1] = 5;
    w.values[2] = 3;
    w.open = [](WholeWriteFixture& f) -> QPointer<QWidget> {
        auto* page = f.push(new ModbusSettingsV(f.m1()));
        EXPECT_TRUE(waitUntil([&] { return page->hasForm(); }));
        return page;
    };
    w.write = [v = w.values](QWidget* page, int step) {
        qobject_cast<ModbusSettingsV*>(page)->slaveIdField()->setText(QString::number(v[step].get<int>()));
        pressModbus(page);
    };
    w.shown = [](QWidget* page) {
        return Json(qobject_cast<ModbusSettingsV*>(page)->slaveIdField()->text().toInt());
    };
    w.saveOther = [](QWidget* page) {
        qobject_cast<ModbusSettingsV*>(page)->baudRateField()->setText(QStringLiteral("19200"));
        pressModbus(page);
    };
    return w;
}

Json simUser(const char* name, const char* phone) { return Json{{"ph", phone}, {"n", name}}; }

OtherClientWriter simUsersWriter() {
    OtherClientWriter w;
    w.name = "SIM users";
    w.local = true;
    w.pointer = "/susers";
    const Json sara = simUser("Sara", "989121112233");
    const Json reza = simUser("Reza", "989125556677");
    const Json ali = simUser("Ali", "989127778899");
    w.values[0] = Json::array({sara});
    w.values[1] = Json::array({sara, reza});
    w.values[2] = Json::array({sara, reza, ali});
    w.open = [](WholeWriteFixture& f) { return openSimUsers(f); };
    w.write = [](QWidget* page, int step) {
        if (step == 1) addSimUser(page, "Reza", "989125556677");
        if (step == 2) addSimUser(page, "Ali", "989127778899");
    };
    w.shown = [](QWidget* page) {
        Json out = Json::array();
        for (const SimUserM& u : qobject_cast<SimUsersV*>(page)->users())
            if (const std::optional<Json> user = u.toMap()) out.push_back(*user);
        return out;
    };
    w.saveOther = [](QWidget* page) {
        auto* users = qobject_cast<SimUsersV*>(page);
        QSignalSpy ended(users, &SimUsersV::saveFinished);
        users->addButton()->click();
        ASSERT_TRUE(waitUntil([] { return qobject_cast<SimUserDialog*>(OverlayDialog::top()) != nullptr; }));
        auto* dialog = qobject_cast<SimUserDialog*>(OverlayDialog::top());
        dialog->nameField()->setText(QStringLiteral("Omid"));
        dialog->phoneField()->setText(QStringLiteral("989120001122"));
        dialog->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        // Stopped by a change on the module, the dialog comes back for the user to confirm again; the
        // user leaves it.
        ASSERT_TRUE(waitUntil([&] {
            return users->draftWatch()->state() != DraftWatch::State::changed ||
                   OverlayDialog::top() != nullptr;
        }));
        if (auto* again = qobject_cast<SimUserDialog*>(OverlayDialog::top())) again->cancelButton()->click();
        ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() == nullptr; }));
    };
    // The users the next save kept besides the one it added.
    w.untouched = [](const Json& value) {
        Json users = value;
        if (users.is_array() && !users.empty() && users.back() == simUser("Omid", "989120001122"))
            users.erase(users.size() - 1);
        return users;
    };
    return w;
}

OtherClientWriter mqttWriter() {
    OtherClientWriter w;
    w.name = "MQTT";
    w.local = true;
    w.pointer = "/mqs";
    w.values[0] = "broker.old";
    w.values[1] = "broker.new";
    w.values[2] = "broker.old";
    w.open = [](WholeWriteFixture& f) { return openMqttPage(f); };
    w.write = [v = w.values](QWidget* page, int step) {
        qobject_cast<MQTTEV*>(page)->serverField()->lineEdit()->setText(
            json::toQString(v[step].get<std::string>()));
        pressMqtt(page);
    };
    w.shown = [](QWidget* page) {
        return Json(json::toStd(qobject_cast<MQTTEV*>(page)->serverField()->lineEdit()->text()));
    };
    w.saveOther = [](QWidget* page) {
        qobject_cast<MQTTEV*>(page)->userField()->lineEdit()->setText(QStringLiteral("pump2"));
        pressMqtt(page);
    };
    return w;
}

OtherClientWriter networkWriter() {
    OtherClientWriter w;
    w.name = "network setup";
    w.local = true;
    w.pointer = "/ssid";
    w.values[0] = "Home";
    w.values[1] = "Office";
    w.values[2] = "Home";
    w.open = [](WholeWriteFixture& f) -> QPointer<QWidget> {
        return f.push(new ModuleNetworkSettingsV(f.module->address(), LocalWriteFixture::programRead(), false,
                                                 QStringLiteral("M1"), QStringLiteral("Garden")));
    };
    w.write = [v = w.values](QWidget* page, int step) {
        networkField(page, "network-ssid-field")->setText(json::toQString(v[step].get<std::string>()));
        pressNetwork(page);
    };
    w.shown = [](QWidget* page) {
        return Json(json::toStd(networkField(page, "network-ssid-field")->text()));
    };
    w.saveOther = [](QWidget* page) {
        networkField(page, "network-password-field")->setText(QStringLiteral("newpass12"));
        pressNetwork(page);
    };
    return w;
}

std::vector<OtherClientCase> otherClientCases() {
    std::vector<OtherClientCase> out;
    for (const auto& make :
         {&alarmWriter, &nameWriter, &modbusWriter, &simUsersWriter, &mqttWriter, &networkWriter})
        for (const Back back : {Back::toStart, Back::toEarlierOwn})
            for (const Shown shown : {Shown::beforeReply, Shown::afterReply})
                out.push_back({make(), shown, back});
    return out;
}

INSTANTIATE_TEST_SUITE_P(WholeWriters, OtherClientTest, ::testing::ValuesIn(otherClientCases()),
                         [](const ::testing::TestParamInfo<OtherClientCase>& info) {
                             const OtherClientCase& c = info.param;
                             return testName(
                                 c.writer.name + (c.back == Back::toStart ? "_putBack" : "_earlierOwnCopy") +
                                 (c.shown == Shown::beforeReply ? "_shownBeforeReply" : "_shownAfterReply"));
                         });

// ---- the page closes after each own write, and no page reads the settings again

// How the module takes a write of its local settings with "reset": true: at once, or when it restarts.
enum class Applies { atOnce, atRestart };
// How the program's first read that can show a write goes: the one right after the write for a module
// that applies it at once, the first one after the link's return for one that applies it when it
// restarts. It answers the settings as they are, fails, or answers the settings from before.
using FirstRead = ModuleLocalSettings::Read;

struct LeftCase {
    OtherClientWriter writer;
    Applies applies;
    Back back;
    FirstRead firstRead = FirstRead::answers;
};

const char* firstReadName(FirstRead read) {
    switch (read) {
        case FirstRead::fails:
            return "_firstReadFails";
        case FirstRead::lags:
            return "_firstReadLags";
        case FirstRead::answers:
            break;
    }
    return "";
}

void PrintTo(const LeftCase& c, std::ostream* os) {
    *os << c.writer.name << (c.applies == Applies::atOnce ? ", applied at once" : ", applied at restart")
        << (c.back == Back::toStart ? ", put back to the start" : ", set to an earlier own copy")
        << firstReadName(c.firstRead);
}

class OtherClientAfterLeavingTest : public OtherClientFixture,
                                    public ::testing::WithParamInterface<LeftCase> {
protected:
    void SetUp() override {
        OtherClientFixture::SetUp();
        if (HasFatalFailure()) return;
        local->firstRead = GetParam().firstRead;
    }
    const OtherClientWriter& writer() const override { return GetParam().writer; }
    bool restartApplies() const override { return GetParam().applies == Applies::atRestart; }

    // One own write: the field becomes values[step]; the page closes, and the module applies it.
    void ownWrite(int step) {
        Clock::advanceMs(AppNotice::kRepeatWindowMs);
        const QPointer<QWidget> page = writer().open(*this);
        ASSERT_TRUE(page);
        ASSERT_FALSE(HasFatalFailure());
        const std::size_t before = notices.shown.size();
        const int sent = module->rpcCount(method());
        const int reads = module->rpcCount("lconfig.get");
        writer().write(page, step);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return module->rpcCount(method()) == sent + 1; }, 8000));
        ASSERT_TRUE(waitUntil([&] { return saveEnded(page, before); }, 8000)) << shownTexts();
        backToRoot();
        // The program reads the settings back by itself.
        ASSERT_TRUE(
            waitUntil([&] { return module->rpcCount("lconfig.get") > reads && httpClientIdle(); }, 8000));
        if (local->running != local->stored) {
            // Not applied yet: the read showed the settings from before the write, and the program
            // waits for the module to come back from its restart.
            ASSERT_EQ(GetParam().applies, Applies::atRestart);
            EXPECT_TRUE(follow().following(QStringLiteral("M1")));
            const int readsBefore = module->rpcCount("lconfig.get");
            restartModule();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(waitUntil(
                [&] { return module->rpcCount("lconfig.get") > readsBefore && httpClientIdle(); }, 8000));
        }
        if (GetParam().firstRead != FirstRead::answers) {
            // That read failed or did not show the write; the link stays up.
            EXPECT_TRUE(follow().following(QStringLiteral("M1")));
            leftAlone();
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_EQ(onModule(), writer().values[step]);
        EXPECT_TRUE(waitUntil([&] { return !follow().following(QStringLiteral("M1")); }, 8000));
        ASSERT_EQ(shownCount(kChanged), 0) << shownTexts();
    }
};

TEST_P(OtherClientAfterLeavingTest, TheOtherClientsChangeWinsWithNoPageBetween) {
    const OtherClientWriter& w = writer();
    ownWrite(1);
    ASSERT_FALSE(HasFatalFailure());
    if (GetParam().back == Back::toEarlierOwn) {
        ownWrite(2);
        ASSERT_FALSE(HasFatalFailure());
    }
    const Json other = GetParam().back == Back::toStart ? w.values[0] : w.values[1];
    ASSERT_NE(onModule(), other);
    otherClientSets(other);
    ASSERT_FALSE(HasFatalFailure());

    // The user opens the page: it shows the other client's value, and a change of another field sends
    // it.
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> page = w.open(*this);
    ASSERT_TRUE(page);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(w.shown(page), other);
    const int sent = module->rpcCount(method());
    const std::size_t before = notices.shown.size();
    w.saveOther(page);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount(method()) == sent + 1; }, 8000)) << shownTexts();
    ASSERT_TRUE(waitUntil([&] { return saveEnded(page, before); }, 8000)) << shownTexts();
    const Json params = lastSent();
    EXPECT_EQ(untouched(params.value(at(), Json())), other) << json::dumpText(params).toStdString();
    if (local->running != local->stored) restartModule();
    EXPECT_EQ(untouched(onModule()), other);
    EXPECT_EQ(shownCount(kChanged), 0) << shownTexts();
}

std::vector<LeftCase> leftCases() {
    std::vector<LeftCase> out;
    for (const auto& make : {&modbusWriter, &simUsersWriter, &mqttWriter, &networkWriter})
        for (const Back back : {Back::toStart, Back::toEarlierOwn})
            for (const Applies applies : {Applies::atOnce, Applies::atRestart})
                for (const FirstRead firstRead : {FirstRead::answers, FirstRead::fails, FirstRead::lags})
                    out.push_back({make(), applies, back, firstRead});
    return out;
}

INSTANTIATE_TEST_SUITE_P(LocalSettingsWriters, OtherClientAfterLeavingTest, ::testing::ValuesIn(leftCases()),
                         [](const ::testing::TestParamInfo<LeftCase>& info) {
                             const LeftCase& c = info.param;
                             return testName(
                                 c.writer.name + (c.back == Back::toStart ? "_putBack" : "_earlierOwnCopy") +
                                 (c.applies == Applies::atOnce ? "_appliedAtOnce" : "_appliedAtRestart") +
                                 firstReadName(c.firstRead));
                         });

// A module that applies its settings when it restarts and has not restarted yet still answers the
// settings from before the write. A page opened meanwhile shows what its save sends: the last own
// write's values, not the lagging read's.
class LaggingModuleTest : public OtherClientAfterLeavingTest {};

TEST_P(LaggingModuleTest, APageOpenedBeforeTheRestartShowsWhatItsSaveSends) {
    const OtherClientWriter& w = writer();
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> first = w.open(*this);
    ASSERT_TRUE(first);
    const int reads = module->rpcCount("lconfig.get");
    std::size_t before = notices.shown.size();
    w.write(first, 1);
    ASSERT_TRUE(waitUntil([&] { return saveEnded(first, before); }, 8000)) << shownTexts();
    backToRoot();
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount("lconfig.get") > reads && httpClientIdle(); }, 8000));
    ASSERT_EQ(onModule(), w.values[0]);  // not applied until the module restarts
    ASSERT_TRUE(follow().following(QStringLiteral("M1")));

    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> page = w.open(*this);
    ASSERT_TRUE(page);
    EXPECT_EQ(w.shown(page), w.values[1]);
    const int sent = module->rpcCount(method());
    before = notices.shown.size();
    w.saveOther(page);
    ASSERT_TRUE(waitUntil([&] { return module->rpcCount(method()) == sent + 1; }, 8000)) << shownTexts();
    ASSERT_TRUE(waitUntil([&] { return saveEnded(page, before); }, 8000)) << shownTexts();
    EXPECT_EQ(untouched(lastSent().value(at(), Json())), w.values[1]);
    EXPECT_EQ(shownCount(kChanged), 0) << shownTexts();
    restartModule();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(untouched(onModule()), w.values[1]);
    EXPECT_TRUE(waitUntil([&] { return !follow().following(QStringLiteral("M1")); }, 8000));
}

INSTANTIATE_TEST_SUITE_P(RestartWriters, LaggingModuleTest,
                         ::testing::Values(LeftCase{mqttWriter(), Applies::atRestart, Back::toStart},
                                           LeftCase{networkWriter(), Applies::atRestart, Back::toStart}),
                         [](const ::testing::TestParamInfo<LeftCase>& info) {
                             return testName(info.param.writer.name);
                         });

// The program's read after a write is on its way (the module answered it at once, and the answer is
// slow to come) when the module's link drops and comes back. One read is on its way at a time: the
// return of the link waits for that read, and then reads only if the module has still to show the
// write: the module that restarted to apply it answered that read before its restart.
class OneReadAtATimeTest : public OtherClientAfterLeavingTest {
protected:
    // The program's requests on their way to M1.
    int requestsOnTheirWay() const {
        int n = 0;
        for (const QNetworkReply* reply :
             Registry::I().get<HttpClient>().nam().findChildren<QNetworkReply*>())
            if (reply->url().port() == module->port()) ++n;
        return n;
    }
};

TEST_P(OneReadAtATimeTest, AReturnOfTheLinkWaitsForTheReadOnItsWay) {
    const OtherClientWriter& w = writer();
    // The module answers the reads after the write when they come; the answers wait.
    const int writes = module->rpcCount(method());
    module->applyHeldAtOnce = true;
    module->hold = [this, writes](const Json& request) {
        return request.value("method", std::string()) == "lconfig.get" && module->rpcCount(method()) > writes;
    };
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> page = w.open(*this);
    ASSERT_TRUE(page);
    const std::size_t before = notices.shown.size();
    w.write(page, 1);
    ASSERT_TRUE(waitUntil([&] { return saveEnded(page, before); }, 8000)) << shownTexts();
    backToRoot();
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000));
    const int reads = module->rpcCount("lconfig.get");

    linkDropsAndReturns(restartApplies());
    ASSERT_FALSE(HasFatalFailure());
    auto& hub = Registry::I().get<WsHub>();
    ASSERT_TRUE(waitUntil([&] { return hub.isLocalConnected(QStringLiteral("M1")); }, 8000));
    // The other requests the link's return started have ended: what is on its way is held.
    ASSERT_TRUE(waitUntil([&] { return requestsOnTheirWay() == module->heldCount(); }, 8000));
    EXPECT_EQ(module->heldCount(), 1);

    module->hold = nullptr;
    module->releaseHeld();
    ASSERT_TRUE(
        waitUntil([&] { return !follow().following(QStringLiteral("M1")) && httpClientIdle(); }, 8000));
    // The module that applies the write at once showed it in that read: nothing more is read.
    EXPECT_EQ(module->rpcCount("lconfig.get"), reads + (restartApplies() ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(LinkReturns, OneReadAtATimeTest,
                         ::testing::Values(LeftCase{mqttWriter(), Applies::atRestart, Back::toStart},
                                           LeftCase{modbusWriter(), Applies::atOnce, Back::toStart}),
                         [](const ::testing::TestParamInfo<LeftCase>& info) {
                             return testName(info.param.writer.name);
                         });

// A module whose every read fails after a write, while its link stays up (a busy module): the program
// reads again by itself, the first time within a minute, then at growing intervals, never closer than
// a few seconds and at least every five minutes, and tells the user nothing. While the link is down
// nothing is read, and its return reads at once. The reads stop once the module shows the write, the
// account session ends or the module is forgotten here.
enum class Ends { shown, signedOut, forgotten };

std::string endsName(Ends ends) {
    switch (ends) {
        case Ends::shown:
            return "theModuleShowsTheWrite";
        case Ends::signedOut:
            return "theAccountSignsOut";
        case Ends::forgotten:
            return "theModuleIsForgotten";
    }
    return {};
}

void PrintTo(Ends ends, std::ostream* os) { *os << endsName(ends); }

class ReadsAgainTest : public OtherClientFixture, public ::testing::WithParamInterface<Ends> {
protected:
    const OtherClientWriter& writer() const override { return _writer; }

private:
    OtherClientWriter _writer = modbusWriter();
};

TEST_P(ReadsAgainTest, WhileTheLinkIsUpTheProgramReadsAgainAtGrowingIntervals) {
    auto& hub = Registry::I().get<WsHub>();
    const QString m1 = QStringLiteral("M1");
    // The program's reads after the write, each at its moment on the test clock; the module is busy
    // from the write on.
    std::vector<int64_t> reads;
    QObject context;
    QObject::connect(module.get(), &FakeModule::rpcReceived, &context, [&](const Json& request) {
        const std::string method = request.value("method", std::string());
        if (method == "lconfig.set") local->busy = true;
        if (method == "lconfig.get" && local->busy) reads.push_back(ClockTimer::elapsedMs());
    });
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> page = writer().open(*this);
    ASSERT_TRUE(page);
    const std::size_t before = notices.shown.size();
    writer().write(page, 1);
    ASSERT_TRUE(waitUntil([&] { return saveEnded(page, before); }, 8000)) << shownTexts();
    backToRoot();
    ASSERT_TRUE(waitUntil([&] { return reads.size() == 1 && httpClientIdle(); }, 8000));
    const std::size_t told = notices.shown.size();

    leftAlone(30 * 60);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(reads.size(), 7u);
    EXPECT_LE(reads[1] - reads[0], 60'000);
    for (std::size_t i = 1; i < reads.size(); ++i) {
        const int64_t gap = reads[i] - reads[i - 1];
        EXPECT_GE(gap, 5'000) << "read " << i;
        EXPECT_LE(gap, 300'000) << "read " << i;
        if (i > 1) EXPECT_GE(gap, reads[i - 1] - reads[i - 2]) << "read " << i;
    }
    EXPECT_GT(reads.back() - reads[reads.size() - 2], reads[1] - reads[0]);
    EXPECT_LE(ClockTimer::elapsedMs() - reads.back(), 300'000);
    EXPECT_EQ(notices.shown.size(), told) << shownTexts();

    // The link drops and stays down for ten minutes: nothing is read. Its return reads at once.
    module->script.answerIdentity = false;
    module->abortClients();
    ASSERT_TRUE(waitUntil([&] { return !hub.isLocalConnected(m1); }, 8000));
    const std::size_t readsBefore = reads.size();
    leftAlone(10 * 60);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(reads.size(), readsBefore);
    module->script.answerIdentity = true;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (hub.isLocalConnected(m1)) return true;
            Clock::advanceMs(100);
            return false;
        },
        8000));
    const int64_t back = ClockTimer::elapsedMs();
    ASSERT_TRUE(waitUntil([&] { return reads.size() == readsBefore + 1 && httpClientIdle(); }, 8000));
    EXPECT_EQ(reads.back(), back);
    EXPECT_TRUE(follow().following(m1));

    switch (GetParam()) {
        case Ends::shown:
            local->busy = false;
            leftAlone();
            ASSERT_FALSE(HasFatalFailure());
            break;
        case Ends::signedOut:
            drawerSignOut();
            break;
        case Ends::forgotten:
            runTask(Handlers::deleteModuleLocalCacheByMid(module->address(), false, m1, nullptr));
            break;
    }
    EXPECT_FALSE(follow().following(m1));
    // Nothing more is read.
    const std::size_t readsAtEnd = module->rpcCount("lconfig.get");
    leftAlone(10 * 60);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(module->rpcCount("lconfig.get"), readsAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Ends, ReadsAgainTest,
                         ::testing::Values(Ends::shown, Ends::signedOut, Ends::forgotten),
                         [](const ::testing::TestParamInfo<Ends>& info) { return endsName(info.param); });

// A page stays open while this program saves the same settings from another page over it. When the
// user then saves the page below, its draft takes the own save in (no change made on the module), and
// each field the user left shows, before anything goes out, the value its save sends.
class OwnSaveUnderAnOpenPageTest : public OtherClientAfterLeavingTest {};

TEST_P(OwnSaveUnderAnOpenPageTest, TheFieldsTheUserLeftShowWhatTheSaveSends) {
    const OtherClientWriter& w = writer();
    const QPointer<QWidget> below = w.open(*this);
    ASSERT_TRUE(below);
    ASSERT_EQ(w.shown(below), w.values[0]);
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    const QPointer<QWidget> over = w.open(*this);
    ASSERT_TRUE(over);
    std::size_t before = notices.shown.size();
    w.write(over, 1);
    ASSERT_TRUE(waitUntil([&] { return saveEnded(over, before); }, 8000)) << shownTexts();
    ASSERT_EQ(topPage(), below.data());
    ASSERT_TRUE(
        waitUntil([&] { return !follow().following(QStringLiteral("M1")) && httpClientIdle(); }, 8000));

    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    holdMethods({method()});
    const int sent = module->rpcCount(method());
    before = notices.shown.size();
    w.saveOther(below);
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000)) << shownTexts();
    ASSERT_TRUE(below);
    EXPECT_EQ(w.shown(below), w.values[1]);
    EXPECT_EQ(lastSent().value(at(), Json()), w.values[1]);
    module->hold = nullptr;
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return saveEnded(below, before); }, 8000)) << shownTexts();
    EXPECT_EQ(module->rpcCount(method()), sent + 1);
    EXPECT_EQ(shownCount(kChanged), 0) << shownTexts();
}

INSTANTIATE_TEST_SUITE_P(PagesThatClose, OwnSaveUnderAnOpenPageTest,
                         ::testing::Values(LeftCase{modbusWriter(), Applies::atOnce, Back::toStart},
                                           LeftCase{mqttWriter(), Applies::atOnce, Back::toStart},
                                           LeftCase{networkWriter(), Applies::atOnce, Back::toStart}),
                         [](const ::testing::TestParamInfo<LeftCase>& info) {
                             return testName(info.param.writer.name);
                         });

}  // namespace
}  // namespace whole_writes
