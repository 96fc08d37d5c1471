/*
 * Tests for the module settings page, the module information page, the MQTT editor and the local
 * password flow. Each test drives the real pages against a scripted fake module M1 that the hub
 * has proved. It then reads back what was recorded: screens opened by name, dialog questions and
 * infos, notices, and the RPC requests the module received. The fixtures build on each other:
 * ModSettingsFixture installs the screens and the dialog recorder, MqttFixture opens the MQTT
 * editor through the settings row, and LocalPasswordFixture adds the local auth service and M1's
 * verified address.
 */
#include <QApplication>
#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <ostream>

#include "dialogs/dLocalPassword.h"
#include "link/LocalAuthService.h"
#include "models/ModuleType.h"
#include "modsettings/MQTTEV.h"
#include "modsettings/ModSettingsScreens.h"
#include "modsettings/ModuleIdentityCard.h"
#include "modsettings/ModuleInfoV.h"
#include "modsettings/ModuleSettingsV.h"
#include "schedules/DraftWatch.h"
#include "theme/AppTheme.h"
#include "ui/WidgetIdentity.h"
#include "ui/cards/CardsFixture.h"
#include "utils/Async.h"
#include "wids/FormFields.h"

using namespace module_settings;

namespace {

// The exact info text a local-only row shows when it refuses. It uses a non-breaking hyphen
// (U+2011), so comparisons must use this constant and not a typed "Wi-Fi".
const QString kLocalRequired =
    QStringLiteral("To change this setting, connect to the device local Wi\u2011Fi");

// The program's handlers over the fake module "M1" (proved by the hub), a shown window with the
// page stack, the settings screens registered, the screens of other areas recorded by name and the
// blocking dialogs answered by the recorder.
class ModSettingsFixture : public cards_test::CardsFixture {
protected:
    // One recorded request to open a screen of another area: the name it was registered under and
    // the arguments it was given.
    struct Opened {
        QString name;
        ScreenArgs args;
    };

    // The base setup must run first, since it creates the navigator, hub and module used below.
    // The dialog host is then pointed at the recorder, so blocking questions return
    // `dialogs.answer` and are logged.
    void SetUp() override {
        CardsFixture::SetUp();
        DialogHost::set(&dialogs);
        AppScreens& screens = AppScreens::install(nav);
        registerModSettingsScreens(screens);
        // These names are registered after the settings screens, so every request to open one of
        // them lands in `opened`.
        for (const char* name : {"ModbusSettingsV", "RFSensorsV", "CloudSettingsV", "ShareWithV",
                                 "ModuleUpdateV", "EventsV", "ModuleNetworkSettingsV"}) {
            // Copied into a QString here so that each lambda captures its own name by value.
            const QString n = QString::fromLatin1(name);
            screens.add(n, [this, n](const ScreenArgs& args) -> QWidget* {
                // Returns no widget, so the test only sees the request in `opened`.
                opened.push_back({n, args});
                return nullptr;
            });
        }
    }

    // A module the store does not hold, so the information page keeps the view model it is given.
    std::shared_ptr<ModuleVM> unlisted() const {
        // Starts from the fixture's M1 model; only the mid changes.
        auto m = vm();
        m->mid = QStringLiteral("M9");
        return m;
    }

    // A view model of M1 whose local socket is down (every local row locked).
    std::shared_ptr<ModuleVM> unlinked() const {
        // Only the socket status changes. The hub's proof for M1 still stands, which is what the
        // locked-row test relies on.
        auto m = vm();
        m->local_status = WSReconnectStatus::disconnected;
        return m;
    }

    // Publishes the list and opens the page `name` of M1 by name; the page on top of the stack.
    template <class Page>
    Page* openM1(const char* name) {
        // The list is published before the screen opens, so the page can find M1 by its mid.
        runTask(list->rebuild());
        openScreen(QString::fromLatin1(name),
                   ScreenArgs{QString(), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
        settle();
        // Yields null if the top page is not of type Page, so callers assert on the result.
        return qobject_cast<Page*>(nav->top());
    }

    // Uses isVisibleTo(root) and not isVisible(), so labels count on pages that were built but
    // never shown. Most tests here never show the page.
    static QStringList visibleTexts(const QWidget* root) {
        QStringList out;
        for (const QLabel* l : root->findChildren<QLabel*>())
            if (l->isVisibleTo(root)) out << l->text();
        return out;
    }

    // Filled in call order by the stub screens added in SetUp.
    std::vector<Opened> opened;
};

// A locked row still runs its flow when the hub holds a proved address for the module. The socket
// being down only changes how the row looks.
TEST_F(ModSettingsFixture, LockedRowOpensWhenTheHubHasAVerifiedAddress) {
    auto m = unlinked();
    // Only this flag is set, so the modbus row exists on this page.
    m->config_flags.bits = ConfigFlags::kModbusSlave;
    ModuleSettingsV page(m);
    ASSERT_NE(page.localBanner(), nullptr);
    SettingRowV* row = page.row(Row::modbus);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->locked());
    // Only local rows lock; general settings stays open.
    EXPECT_FALSE(page.row(Row::generalSettings)->locked());
    runTask(page.runRow(Row::modbus));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("ModbusSettingsV"));
    EXPECT_EQ(opened[0].args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M1"));
    // No refusal dialog was raised, even though the row was shown locked.
    EXPECT_TRUE(dialogs.infos.isEmpty());
}

TEST_F(ModSettingsFixture, UnlockedRowRefusesWithoutAVerifiedAddress) {
    // The view model says the socket is up, but the hub has proved no address for this module.
    auto m = vm();
    // The hub has proved no address for M2.
    m->mid = QStringLiteral("M2");
    // These flags and the type make every row in the loop below exist.
    m->config_flags.bits = ConfigFlags::kModbusSlave | ConfigFlags::kSecuritySystem;
    m->type = ModuleType::HM9;
    ModuleSettingsV page(m);
    EXPECT_EQ(page.localBanner(), nullptr);
    ASSERT_FALSE(page.row(Row::modbus)->locked());
    for (Row row : {Row::modbus, Row::zones, Row::update, Row::internetConnection, Row::networkSettings,
                    Row::setTime}) {
        // Cleared each round, so each row must raise exactly one refusal of its own.
        dialogs.infos.clear();
        runTask(page.runRow(row));
        // On failure, the row's numeric value is printed to say which one.
        EXPECT_EQ(dialogs.infos, QStringList{kLocalRequired}) << static_cast<int>(row);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // Holds if no RPC went out at all, or if none of them was time.set.
    EXPECT_TRUE(module->rpcRequests().empty() || received("time.set").empty());
}

TEST_F(ModSettingsFixture, RowClickRunsItsFlow) {
    auto m = vm();
    ModuleSettingsV page(m);
    // Sized and shown so the row has real geometry; a click on its centre then lands on the row.
    page.resize(480, 800);
    page.show();
    settle();
    SettingRowV* events = page.row(Row::events);
    ASSERT_NE(events, nullptr);
    QTest::mouseClick(events, Qt::LeftButton, {}, events->rect().center());
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("EventsV"));
}

TEST_F(ModSettingsFixture, SharingWithoutCloudAccessShowsItsDialog) {
    // The default model has no cloud path, so sharing refuses with the internet dialog and opens
    // nothing.
    auto m = vm();  // reachable locally, no cloud access
    ModuleSettingsV page(m);
    runTask(page.runRow(Row::sharing));
    EXPECT_EQ(
        dialogs.infos,
        QStringList{QStringLiteral(
            "This device is not connected to the internet. First go to Internet Connection settings.")});
    EXPECT_TRUE(opened.empty());
    m = vm();
    // With a remote path as well as the local one, sharing opens ShareWithV instead.
    m->network = NetworkConnection_t::Local_Remote;
    ModuleSettingsV shared(m);
    runTask(shared.runRow(Row::sharing));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("ShareWithV"));
}

TEST_F(ModSettingsFixture, InternetConnectionOpensForAModuleOnARouter) {
    // With the default model, the internet row opens the cloud settings screen.
    ModuleSettingsV page(vm());
    runTask(page.runRow(Row::internetConnection));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, QStringLiteral("CloudSettingsV"));
}

TEST_F(ModSettingsFixture, SetTimeSendsTheClockAndReportsTheOutcome) {
    // A fixed fake clock makes the expected unixtime, Clock::nowMs() / 1000 (integer division),
    // equal to what the page sends.
    Clock::setFake(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    auto m = vm();
    m->type = ModuleType::HM9;
    ModuleSettingsV page(m);
    runTask(page.runRow(Row::setTime));
    // The default answer accepts the question, so one time.set follows.
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Set device time using phone time?")});
    ASSERT_EQ(received("time.set").size(), 1u);
    EXPECT_EQ(lastParams("time.set"), (Json{{"unixtime", Clock::nowMs() / 1000}}));
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Device time set")));

    // A reply naming an error is a failure.
    module->script.handlers["time.set"] = [](const Json&) { return Json{{"error", {{"code", 1}}}}; };
    // Earlier notices are dropped, so the check below cannot match the first run's success.
    notices.shown.clear();
    runTask(page.runRow(Row::setTime));
    // The question is accepted again, so this run sends the second time.set, which the scripted
    // error then fails.
    EXPECT_EQ(dialogs.infos, QStringList{QStringLiteral("Failed to set time")});
    EXPECT_FALSE(notices.texts().contains(QStringLiteral("Device time set")));

    // A declined question sends nothing.
    dialogs.answer = false;
    // Declined: the count stays at 2 from the two earlier runs.
    runTask(page.runRow(Row::setTime));
    EXPECT_EQ(received("time.set").size(), 2u);
}

// The column count follows the width both ways: 480 gives one, 1100 gives two, and shrinking to
// 700 goes back to one.
TEST_F(ModSettingsFixture, SectionCardsUseOneColumnWhenNarrowAndTwoWhenWide) {
    ModuleSettingsV page(vm());
    page.resize(480, 800);
    page.show();
    settle();
    EXPECT_EQ(page.columns(), 1);
    page.resize(1100, 800);
    settle();
    EXPECT_EQ(page.columns(), 2);
    page.resize(700, 800);
    settle();
    EXPECT_EQ(page.columns(), 1);
}

// The page is found by mid in the published list, so M1's name "Garden" appears in the identity
// card.
TEST_F(ModSettingsFixture, OpensByNameFromTheList) {
    runTask(list->rebuild());
    openScreen(QStringLiteral("ModuleSettingsV"),
               ScreenArgs{QString(), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    settle();
    auto* page = qobject_cast<ModuleSettingsV*>(nav->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->identityCard()->title()->text(), QStringLiteral("Garden"));
    openScreen(QStringLiteral("ModuleInfoV"),
               ScreenArgs{QString(), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    settle();
    // The info page opens by name on top of the settings page.
    EXPECT_NE(qobject_cast<ModuleInfoV*>(nav->top()), nullptr);
}

TEST_F(ModSettingsFixture, InfoPageKeepsEveryWidgetWhenAnotherModuleChanges) {
    auto* page = openM1<ModuleInfoV>("ModuleInfoV");
    ASSERT_NE(page, nullptr);
    // Snapshots the page's widgets, so same() can tell whether any of them were replaced.
    const WidgetIdentity before(page);
    putOtherModule("M2", Json{{"douts", 1}});
    runTask(list->rebuildAndRefresh());
    settle();
    // Proves the refresh really published M2, so the identity check below is not vacuous.
    ASSERT_TRUE(list->findByMid(QStringLiteral("M2")));
    EXPECT_TRUE(before.same());
}

TEST_F(ModSettingsFixture, InfoPageShowsItsOwnModulesNewValuesInTheRowsItHas) {
    // A software reset reported, so the page has its hold-to-reboot row.
    putState(Json{{"s", int64_t{1} << 28}, {"uptime", 100}});
    auto* page = openM1<ModuleInfoV>("ModuleInfoV");
    ASSERT_NE(page, nullptr);
    // Finds the info row whose label property is "Uptime". Called again later to check it is the
    // same widget.
    const auto uptimeRow = [page]() -> QWidget* {
        for (QWidget* w : page->body()->findChildren<QWidget*>(QStringLiteral("info-row")))
            if (w->property("label").toString() == QStringLiteral("Uptime")) return w;
        return nullptr;
    };
    // QPointer turns null if the widget is deleted, so a rebuilt page shows up as a changed or
    // null pointer and not as a dangling one.
    const QPointer<QWidget> body = page->body();
    const QPointer<QWidget> row = uptimeRow();
    const QPointer<QWidget> reset = page->resetRow();
    ASSERT_TRUE(row && reset);
    const QString before = row->property("value").toString();
    // Starts the hold-to-reboot. The update below must not cancel it.
    QTest::mousePress(reset, Qt::LeftButton, {}, reset->rect().center());
    ASSERT_TRUE(page->holdActive());

    // A status reply of its own module: the same rows show the new uptime and the hold goes on.
    putState(Json{{"s", int64_t{1} << 28}, {"uptime", 7200}});
    runTask(list->rebuildAndRefresh());
    // Waits for the value to change in place on the same row. If the row is destroyed, the
    // QPointer goes null and the wait fails.
    ASSERT_TRUE(waitUntil([&] { return row && row->property("value").toString() != before; }));
    EXPECT_EQ(page->body(), body.data());
    EXPECT_EQ(uptimeRow(), row.data());
    EXPECT_EQ(page->resetRow(), reset.data());
    EXPECT_TRUE(page->holdActive());
    const QString now = row->property("value").toString();
    // The new value must reach a visible label, not only the row's property.
    EXPECT_TRUE(visibleTexts(row).contains(now));
    // The hold ends here, before the reset row is taken away.
    QTest::mouseRelease(reset, Qt::LeftButton, {}, reset->rect().center());

    // The reset gone: the system card takes its new shape, without the row.
    putState(Json{{"uptime", 7300}});
    runTask(list->rebuildAndRefresh());
    // The row must be gone from the page and also deleted (the QPointer is null), while the body
    // widget stays the same.
    ASSERT_TRUE(waitUntil([&] { return page->resetRow() == nullptr && !reset; }));
    EXPECT_EQ(page->body(), body.data());
}

TEST_F(ModSettingsFixture, IdentityChipReadsTheHub) {
    // The hub has proved M1's socket and has no backend: "connected" over the direct link.
    ModuleIdentityCard card(*vm(), LinkFacts::of(*vm()));
    EXPECT_EQ(card.chip()->text(), QStringLiteral("connected"));
    auto other = vm();
    other->mid = QStringLiteral("M2");
    ModuleIdentityCard none(*other, LinkFacts::of(*other));
    // The hub has proved nothing for M2, so the chip reads "Unreachable".
    EXPECT_EQ(none.chip()->text(), QStringLiteral("Unreachable"));
}

// --- information page ---

TEST_F(ModSettingsFixture, InfoPageListsAlertsAndHidesADuplicateWifiIp) {
    // An unlisted model, so the page keeps these hand-set fields instead of taking the store's.
    auto m = unlisted();
    m->status_flags = std::make_shared<StatusFlags>(0x1000000LL | 0x80000000LL);
    // When the Wi-Fi address equals the local one, the Wi-Fi IP row is hidden; the Ethernet
    // address set next still gets its row.
    m->wifi_ip = m->ip;
    m->eip = QStringLiteral("10.0.0.9");
    ModuleInfoV page(m);
    const QStringList texts = visibleTexts(page.body());
    const int fatal = texts.indexOf(QStringLiteral("Fatal error reported"));
    const int memory = texts.indexOf(QStringLiteral("Low memory"));
    ASSERT_GE(fatal, 0);
    // The alerts keep a fixed order: the fatal error comes before low memory.
    EXPECT_GT(memory, fatal);
    EXPECT_FALSE(texts.contains(QStringLiteral("Storage error")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Wi-Fi IP")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ethernet IP")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Local IP")));
}

// The information page speaks the language in use: alerts, the Wi-Fi state, the extra addresses and
// the uptime.
TEST_F(ModSettingsFixture, InfoPageTextsAreInTheLanguageInUse) {
    // The page is built under Persian. English is restored right after the texts are read and
    // before any check, so later tests run in English.
    applyLanguage(QStringLiteral("fa"));
    auto m = unlisted();
    m->status_flags = std::make_shared<StatusFlags>(0x1000000LL | 0x80000000LL);
    m->eip = QStringLiteral("10.0.0.9");
    // 90061 s = 86400 + 3600 + 60 + 1, so the expected uptime is 1 day, 1 hour and 1 minute; the
    // leftover second is not shown.
    m->uptime = 90061;
    ModuleInfoV page(m);
    const QStringList texts = visibleTexts(page.body());
    applyLanguage(QStringLiteral("en"));
    // On failure, the missing text and every visible text (joined by '|') are printed.
    for (const char* text : {"خطای جدی گزارش شده است", "حافظه کم است", "IP اترنت", "1 روز 1 ساعت 1 دقیقه"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << "\n"
                                                             << texts.join(u'|').toStdString();
    // None of the English forms may remain.
    for (const char* english : {"Fatal error reported", "Low memory", "Ethernet IP", "1d 1h 1m"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
}

TEST_F(ModSettingsFixture, InfoPageCellularCard) {
    auto m = unlisted();
    // SIM hardware with no SIM status gives the "Status unavailable" text.
    m->config_flags.bits = ConfigFlags::kSimHardware;
    {
        // Each page lives in its own scope, so it is destroyed before the next one is built from
        // the same model.
        ModuleInfoV page(m);
        EXPECT_TRUE(visibleTexts(page.body()).contains(QStringLiteral("Status unavailable")));
    }
    m->sim_status = SimStatusFlags(9 | 64 | 0x4000);
    // With this firmware string, no GPRS internet line is shown.
    m->v = QStringLiteral("4.66+200");
    {
        ModuleInfoV page(m);
        const QStringList texts = visibleTexts(page.body());
        EXPECT_TRUE(texts.contains(QStringLiteral("9/15 (60%)")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Network · Registered")));
        EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QStringLiteral("GPRS internet")));
    }
    // With this firmware string, the GPRS internet line appears.
    m->v = QStringLiteral("4.67+153");
    ModuleInfoV page(m);
    EXPECT_TRUE(visibleTexts(page.body()).join(QLatin1Char('|')).contains(QStringLiteral("GPRS internet")));
}

TEST_F(ModSettingsFixture, RebootNeedsTheFullHoldAndAConfirmation) {
    // Replies with an empty object, so the reboot counts as sent.
    module->script.handlers["reboot"] = [](const Json&) { return Json::object(); };
    // The page takes the module as the list publishes it: a software reset reported.
    putState(Json{{"s", int64_t{1} << 28}});
    // Rebuilt after the state change, so vm() carries the reported reset and the page offers the
    // reset row.
    runTask(list->rebuild());
    ModuleInfoV page(vm());
    page.resize(480, 900);
    page.show();
    settle();
    QWidget* row = page.resetRow();
    ASSERT_NE(row, nullptr);
    // Released before the hold ends: nothing opens.
    QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_TRUE(page.holdActive());
    QTest::mouseRelease(row, Qt::LeftButton, {}, row->rect().center());
    // Releasing early stops the hold and raises no question.
    EXPECT_FALSE(page.holdActive());
    settle();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // Held to the end: the confirmation, then the request.
    QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
    auto* hold = page.holdTimer();
    ASSERT_NE(hold, nullptr);
    // The hold lasts 3000 ms. The timeout is fired directly instead of waiting that long.
    EXPECT_EQ(hold->interval(), 3000);
    QMetaObject::invokeMethod(hold, "timeout");
    ASSERT_TRUE(waitUntil([&] { return !received("reboot").empty(); }));
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Reboot this device now?")});
    EXPECT_EQ(received("reboot").size(), 1u);
    // The reboot carries no parameters: either no params key, or an empty one.
    EXPECT_FALSE(received("reboot")[0].contains("params") && !lastParams("reboot").empty());
}

TEST_F(ModSettingsFixture, RebootDeclinedSendsNothing) {
    dialogs.answer = false;
    auto m = unlisted();
    m->status_flags = std::make_shared<StatusFlags>(int64_t{7} << 28);
    ModuleInfoV page(m);
    // Called directly, without the hold, to test the confirmation alone.
    runTask(page._confirmReboot());
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(received("reboot").empty());
    // Cause 6 has no row, so no hold is offered.
    m->status_flags = std::make_shared<StatusFlags>(int64_t{6} << 28);
    ModuleInfoV none(m);
    EXPECT_EQ(none.resetRow(), nullptr);
}

// A reboot whose sending fails on the module's local road, on either protocol: told while the session
// that sent it is current, told to nobody when the failure comes after a sign-out and the next
// sign-in.
struct RebootCase {
    // Passed to vm(): the protocol of the module's local link.
    int protocol;
    // The notice expected when sending over that protocol fails.
    const char* notice;
};

// Gives gtest a readable name for each case in failure output.
void PrintTo(const RebootCase& c, std::ostream* os) { *os << "protocol " << c.protocol; }

class RebootFailure : public ModSettingsFixture, public ::testing::WithParamInterface<RebootCase> {
protected:
    // Makes a user with this uid the current one in the Auth registry, which is what "the session"
    // means in this test.
    static void signInAs(const char* uid) {
        UserModel user;
        user.uid = QString::fromLatin1(uid);
        user.token = QStringLiteral("tok");
        Registry::I().get<Auth>().setCurrentUser(user);
    }
};

TEST_P(RebootFailure, IsToldOnlyToItsSession) {
    const RebootCase& c = GetParam();
    signInAs("u1");
    // The first half fails at once with HTTP 500 while u1 is signed in, and must be told.
    ModuleInfoV page(vm(c.protocol));
    module->script.rpcStatus = 500;
    runTask(page._confirmReboot());
    EXPECT_EQ(notices.texts(), QStringList{QString::fromLatin1(c.notice)});

    // Without this reset, the same notice repeated right away would be dropped.
    AppNotice::resetForTests();  // the same text again at once is not a repeat to drop
    notices.shown.clear();
    module->script.rpcStatus.reset();
    // The module holds reboot requests and does not answer them until releaseHeld().
    module->hold = [](const Json& r) { return r.value("method", std::string()) == "reboot"; };
    bool done = false;
    // The page and flag reach the coroutine as parameters, not as lambda captures. Parameters are
    // copied into the coroutine frame, while captures would die with the temporary lambda.
    spawn([](ModuleInfoV* p, bool* finished) -> QCoro::Task<void> {
        QCoro::Task<void> rebooting = p->_confirmReboot();
        co_await std::move(rebooting);
        *finished = true;
    }(&page, &done));
    // The request is now in flight, so the session change below happens before any reply.
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    runTask(Registry::I().get<Auth>().signOut());
    signInAs("u2");
    // Set before the release, so the held request fails once it is let go.
    module->script.rpcStatus = 500;
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The failure arrived after u2 signed in, so no notice is shown.
    EXPECT_EQ(notices.texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EitherProtocol, RebootFailure,
                         ::testing::Values(RebootCase{1, "Connection error"},
                                           RebootCase{0, "Error sending data"}),
                         [](const ::testing::TestParamInfo<RebootCase>& info) {
                             // Names the cases Protocol1 and Protocol0.
                             return "Protocol" + std::to_string(info.param.protocol);
                         });

TEST_F(ModSettingsFixture, LiveModeTogglesAndSkipsWhileARequestIsOutstanding) {
    ModuleInfoV page(vm());
    page._toggleLive();
    EXPECT_TRUE(page.isLive());
    EXPECT_FALSE(page.liveChip()->isHidden());
    page._toggleLive();
    EXPECT_FALSE(page.isLive());
    EXPECT_TRUE(page.liveChip()->isHidden());
    // Four toggles from off end off again.
    page._toggleLive();
    page._toggleLive();
    EXPECT_FALSE(page.isLive());

    // Two ticks in a row while the first request is outstanding send one request.
    const size_t before = received("status.get").size();
    page.sendStatus();
    page.sendStatus();
    ASSERT_TRUE(waitUntil([&] { return received("status.get").size() == before + 1; }));
    // After the first request lands, settling and checking again shows no late second request
    // followed.
    settle();
    EXPECT_EQ(received("status.get").size(), before + 1);
}

TEST_F(ModSettingsFixture, ShareCopiesTheSummary) {
    ModuleInfoV page(vm());
    // Copies a plain-text summary to the system clipboard and confirms with a notice.
    page._shareInfo();
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Serial number: M1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLocal connection: connected\n")));
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Device info copied")));
}

}  // namespace

namespace {

// The module's local settings as "lconfig.get" answers them: MQTT on, no server, a remote setting.
Json localSettings() {
    // Has no "mqs" key, so the editor reads no server.
    return Json{{"ssid", "Home"}, {"password", "wifi-pw"}, {"mqe", 1}, {"mqu", "u"}, {"mqp", "p"},
                {"mqo", 3}};
}

class MqttFixture : public ModSettingsFixture {
protected:
    MQTTEV* openEditor() {
        // Installed before the row runs, because the editor reads these settings as it opens.
        module->script.handlers["lconfig.get"] = [](const Json&) { return localSettings(); };
        auto m = vm();
        m->mqtt_enabled = 1;
        // Held by the fixture, so the settings page that opened the editor stays alive for the
        // whole test.
        _menu = std::make_unique<ModuleSettingsV>(m);
        runTask(_menu->runRow(Row::mqtt));
        settle();
        // Null if the row pushed anything else onto the stack.
        return qobject_cast<MQTTEV*>(nav->top());
    }
    std::unique_ptr<ModuleSettingsV> _menu;
};

// The green action button stays an elevated button 44 px high under the application's style sheet,
// also after a change of theme styles every widget again.
TEST_F(MqttFixture, TheSaveButtonIsAnElevatedButton44PxHigh) {
    MQTTEV* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Goes light, dark, light, so the button is checked again after returning to a theme already
    // applied.
    for (const bool dark : {false, true, false}) {
        // Labels each failure with the theme it occurred under.
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark);
        settle();
        const QPushButton* save = editor->saveButton();
        ASSERT_TRUE(save->isVisible());
        EXPECT_EQ(save->height(), 44);
        const auto* shadow = qobject_cast<const QGraphicsDropShadowEffect*>(save->graphicsEffect());
        ASSERT_TRUE(shadow);
        EXPECT_GT(shadow->color().alpha(), 0);
        EXPECT_GT(shadow->blurRadius(), 0);
    }
}

TEST_F(MqttFixture, DisablingSendsEveryKeyAsReadWithAReset) {
    module->script.handlers["lconfig.set"] = [](const Json&) { return Json{{"ok", 1}}; };
    MQTTEV* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Clicks the toggle inside the enabled field, turning MQTT from on (mqe 1) to off.
    editor->enabledField()->findChild<QAbstractButton*>()->click();
    // Recorded so the check below can see that the editor left the stack after saving.
    const int depth = nav->depth();
    runTask(editor->_on_submit());
    ASSERT_EQ(received("lconfig.set").size(), 1u);
    // Every key as read comes back, with mqe now 0, plus reset true to restart the module.
    const Json expected = {{"ssid", "Home"}, {"password", "wifi-pw"}, {"mqe", 0}, {"mqo", 3}, {"mqu", "u"},
                           {"mqp", "p"},     {"reset", true}};
    // The module reported no server and no remote setting, so none go back.
    EXPECT_EQ(lastParams("lconfig.set"), expected);
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Saved, restarting...")));
    settle();
    // A successful save pops the editor.
    EXPECT_EQ(nav->depth(), depth - 1);
}

TEST_F(MqttFixture, AnErrorReplyKeepsTheEditorOpen) {
    module->script.handlers["lconfig.set"] = [](const Json&) { return Json{{"error", {{"code", 5}}}}; };
    MQTTEV* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The spaces are deliberate: the server is sent exactly as typed, untrimmed.
    editor->serverField()->lineEdit()->setText(QStringLiteral(" broker.local "));
    runTask(editor->_on_submit());
    ASSERT_EQ(received("lconfig.set").size(), 1u);
    EXPECT_EQ(lastParams("lconfig.set").value("mqs", std::string()), " broker.local ");
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Error sending data")));
    EXPECT_FALSE(notices.texts().contains(QStringLiteral("Saved, restarting...")));
    settle();
    EXPECT_EQ(nav->top(), editor);
    // After the error reply, the editor is no longer busy and can be used again.
    EXPECT_FALSE(editor->busy());
}

// A save reads the settings again. When they cannot be read nothing is written: the whole
// configuration goes back, and the module may hold newer settings than the editor read; the read's
// notice is the one notice and the editor stays open. When the module answers with settings changed
// meanwhile, the save stops once at the bar; pressed again, the module's newest configuration goes
// back with the server the user typed, and only that from the editor.
TEST_F(MqttFixture, TheCheckReadDecidesWhatIsWritten) {
    module->script.handlers["lconfig.set"] = [](const Json&) { return Json{{"ok", 1}}; };
    MQTTEV* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->serverField()->lineEdit()->setText(QStringLiteral("broker.local"));
    // From here on, the check read fails.
    module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"error", {{"code", 500}}}}; };
    notices.shown.clear();
    runTask(editor->_on_submit());
    EXPECT_TRUE(received("lconfig.set").empty());
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Error fetching data")});
    // A failed read leaves the draft state at "same", so the next save starts afresh.
    EXPECT_EQ(editor->draftWatch()->state(), DraftWatch::State::same);
    settle();
    EXPECT_EQ(nav->top(), editor);
    EXPECT_FALSE(editor->busy());

    // Differs from what the editor first read: a changed user and a new key.
    Json newest = localSettings();
    newest["mqu"] = "v";
    newest["susers"] = Json::array({Json{{"ph", "111"}}});
    module->script.handlers["lconfig.get"] = [newest](const Json&) { return newest; };
    runTask(editor->_on_submit());
    EXPECT_TRUE(received("lconfig.set").empty());
    // The first save only notices the change and stops.
    ASSERT_EQ(editor->draftWatch()->state(), DraftWatch::State::changed);
    runTask(editor->_on_submit());
    // Pressed again, the save goes through with the newest read. mqu is "v" from the module; only
    // mqs comes from the editor.
    ASSERT_EQ(received("lconfig.set").size(), 1u);
    EXPECT_EQ(lastParams("lconfig.set"), (Json{{"ssid", "Home"},
                                               {"password", "wifi-pw"},
                                               {"mqe", 1},
                                               {"mqs", "broker.local"},
                                               {"mqo", 3},
                                               {"mqu", "v"},
                                               {"mqp", "p"},
                                               {"susers", Json::array({Json{{"ph", "111"}}})},
                                               {"reset", true}}));
}

}  // namespace

namespace {

class LocalPasswordFixture : public ModSettingsFixture {
protected:
    void SetUp() override {
        ModSettingsFixture::SetUp();
        // The registry's local auth service, which holds the token per address and mid.
        auth = &Registry::I().get<LocalAuthService>();
        // Assumes the hub has proved M1; the dereference relies on that.
        address = *hub->verifiedLocalIpFor(QStringLiteral("M1"));
    }

    // Runs the row and answers the dialog with the text (or cancels it when none).
    void answerDialog(ModuleSettingsV& page, std::optional<QString> text) {
        // The row waits on the dialog, so it runs as a spawned coroutine while this helper answers
        // it.
        bool done = false;
        // Same pattern as in the reboot test: parameters, not captures, because they outlive the
        // temporary lambda.
        spawn([](ModuleSettingsV* p, bool* d) -> QCoro::Task<void> {
            QCoro::Task<void> t = p->runRow(Row::localPassword);
            co_await std::move(t);
            *d = true;
        }(&page, &done));
        // On failure, the helper prints whether the flow already finished, any infos it raised and
        // which dialog is on top.
        ASSERT_TRUE(waitUntil([] {
            return qobject_cast<dSetLocalPassword*>(OverlayDialog::top()) != nullptr;
        })) << done
            << " " << dialogs.infos.join(QLatin1Char('|')).toStdString() << " top "
            << (OverlayDialog::top() ? OverlayDialog::top()->metaObject()->className() : "none");
        auto* dialog = qobject_cast<dSetLocalPassword*>(OverlayDialog::top());
        // The mid is wrapped in Unicode isolate marks (U+2066 and U+2069), so a typed "(M1)" would
        // not match.
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message"))->text(),
                  QStringLiteral("Set local password for Garden (\u2066M1\u2069)."));
        if (text) {
            dialog->field()->setText(*text);
            // Return submits the field's text.
            QTest::keyClick(dialog->field(), Qt::Key_Return);
        } else {
            dialog->cancelButton()->click();
        }
        // Waits until the row's flow has fully returned.
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    std::optional<QString> storedToken() {
        // The token the service keeps for M1 at the verified address; empty if none is stored.
        return runTask(auth->tokenForHost(address, QStringLiteral("M1")));
    }

    LocalAuthService* auth = nullptr;
    QString address;
};

// The password is sent untrimmed in both fields. The flow then logs in with it and reads the
// config again.
TEST_F(LocalPasswordFixture, SavesThePasswordAsTypedThenLogsInAndRereads) {
    module->script.handlers["local_auth.set_password"] = [](const Json&) { return Json::object(); };
    ModuleSettingsV page(vm());
    const size_t configReads = received("config.get").size();
    answerDialog(page, QStringLiteral(" pw "));
    ASSERT_EQ(received("local_auth.set_password").size(), 1u);
    EXPECT_EQ(
        received("local_auth.set_password")[0],
        (Json{{"method", "local_auth.set_password"}, {"params", {{"password", " pw "}, {"wp", " pw "}}}}));
    EXPECT_FALSE(received("local_auth.login").empty());
    // The count rises, which shows the config was read again after the login.
    EXPECT_GT(received("config.get").size(), configReads);
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Local password saved")));
    // The password itself never appears in any notice.
    for (const QString& t : notices.texts()) EXPECT_FALSE(t.contains(QStringLiteral(" pw ")));
}

TEST_F(LocalPasswordFixture, EmptyFieldAsksFirstThenClearsTheCredentials) {
    module->script.password = QStringLiteral("old");
    // Logging in first stores a token, so clearing can be seen to remove it.
    ASSERT_TRUE(runTask(auth->login(address, QStringLiteral("old"), QStringLiteral("M1"))));
    ASSERT_TRUE(storedToken().has_value());
    module->script.handlers["local_auth.set_password"] = [](const Json&) { return Json::object(); };
    ModuleSettingsV page(vm());

    // An empty field asks before clearing; declined, nothing is sent.
    dialogs.answer = false;
    answerDialog(page, QString());
    EXPECT_EQ(dialogs.questions,
              QStringList{QStringLiteral("Remove the local password of Garden (\u2066M1\u2069)?")});
    EXPECT_TRUE(received("local_auth.set_password").empty());

    dialogs.answer = true;
    answerDialog(page, QString());
    ASSERT_EQ(received("local_auth.set_password").size(), 1u);
    // Accepted: both fields are sent empty.
    EXPECT_EQ(lastParams("local_auth.set_password"), (Json{{"password", ""}, {"wp", ""}}));
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Local password cleared")));
    // Clearing also drops the stored token.
    EXPECT_FALSE(storedToken().has_value());
}

TEST_F(LocalPasswordFixture, AnErrorReplyKeepsTheCredentials) {
    module->script.password = QStringLiteral("old");
    ASSERT_TRUE(runTask(auth->login(address, QStringLiteral("old"), QStringLiteral("M1"))));
    const std::optional<QString> token = storedToken();
    module->script.handlers["local_auth.set_password"] = [](const Json&) {
        return Json{{"error", {{"code", 3}}}};
    };
    ModuleSettingsV page(vm());
    // An empty answer goes through the confirmation; the default answer accepts, so the request is
    // sent and the module rejects it.
    answerDialog(page, QString());
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Error configuring module")));
    EXPECT_FALSE(notices.texts().contains(QStringLiteral("Local password cleared")));
    // The rejected request leaves the stored token exactly as it was.
    EXPECT_EQ(storedToken(), token);
}

TEST_F(LocalPasswordFixture, CancelSendsNothingAndNoAddressRefuses) {
    ModuleSettingsV page(vm());
    // Cancelling sends nothing and shows no notice.
    answerDialog(page, std::nullopt);
    EXPECT_TRUE(received("local_auth.set_password").empty());
    EXPECT_TRUE(notices.texts().isEmpty());
    auto other = vm();
    other->mid = QStringLiteral("M2");
    other->v = QStringLiteral("4.41+124");
    // The hub has no proved address for M2, so the row refuses with the local-only info and opens
    // no dialog.
    ModuleSettingsV refused(other);
    runTask(refused.runRow(Row::localPassword));
    EXPECT_EQ(dialogs.infos, QStringList{kLocalRequired});
}

}  // namespace
