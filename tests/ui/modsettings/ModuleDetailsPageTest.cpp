/*
 * Tests the legacy-module settings page in two layers. The first tests call the pure
 * module_classic functions directly on a hand-built ModuleVM: which tiles and rows a type gets,
 * which rows need the link, value formatting and the reservoir prompt. ClassicPageFixture then
 * runs the real ModuleDetailsV screen over the program's store and module list. putClassic writes
 * M1's configuration and state and rebuilds the list, and openClassic pushes the page and returns
 * it. The page tests check rows, the connection badge, output switching, title updates, and that
 * the page keeps its widgets when packets arrive.
 */
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <set>

#include "dialogs/SpecialModeDialog.h"
#include "models/ModuleClassicLogic.h"
#include "models/ModuleType.h"
#include "modsettings/ModSettingsScreens.h"
#include "modsettings/ModuleDetailsV.h"
#include "modsettings/SubModuleRows.h"
#include "ui/WidgetIdentity.h"
#include "ui/cards/CardsFixture.h"
#include "utils/Async.h"
#include "wids/Glyph.h"

// Its own namespace: the classic page's rows share their names with the settings page's.
namespace module_details_test {
using namespace module_classic;
namespace {

// Only the id and type are set and every other field keeps its default, so a result can depend
// only on the type unless a test fills in more.
ModuleVM classic(ModuleType type) {
    ModuleVM m;
    m.mid = QStringLiteral("M1");
    m.type = type;
    return m;
}

TEST(ModuleClassicLogic, TilesAndSetTimeByType) {
    struct Case {
        ModuleType type;
        bool ifThen;
        bool setTime;
    };
    // Every type listed shows the if-then tile except SIM and TARNO, and only ZT9 and HM9 get a
    // "Set time" row.
    const Case cases[] = {{ModuleType::ZT9, true, true},    {ModuleType::HM9, true, true},
                          {ModuleType::QNTRA, true, false}, {ModuleType::PL5X, true, false},
                          {ModuleType::SIM, false, false},  {ModuleType::TARNO, false, false}};
    for (const Case& c : cases) {
        const ModuleVM m = classic(c.type);
        EXPECT_EQ(showsIfThen(m), c.ifThen) << c.type.name().toStdString();
        bool setTime = false;
        // "Set time" is found by scanning every row spec, because settingsRows returns an ordered
        // list rather than a lookup.
        for (const RowSpec& r : settingsRows(m)) setTime = setTime || r.row == Row::setTime;
        EXPECT_EQ(setTime, c.setTime) << c.type.name().toStdString();
    }
}

TEST(ModuleClassicLogic, LinkBoundRows) {
    ModuleVM m = classic(ModuleType::HM9);
    // These three flags add the rows that otherwise stay hidden (RF signals, zones, security
    // settings and Modbus), so one module covers every row that needs the link.
    m.config_flags.bits =
        ConfigFlags::kSecuritySystem | ConfigFlags::kModbusSlave | ConfigFlags::kRfCodeLibrary;
    const std::set<Row> linked = {Row::generalSettings, Row::networkSettings, Row::internetConnection,
                                  Row::setTime,         Row::rfSignals,       Row::zones,
                                  Row::modbus};
    std::vector<Row> order;
    for (const RowSpec& r : settingsRows(m)) {
        // needsLink must be exactly membership in the set: a linked row missing the flag fails,
        // and so does an unlinked row that has it.
        EXPECT_EQ(r.needsLink, linked.count(r.row) == 1) << static_cast<int>(r.row);
        order.push_back(r.row);
    }
    // The whole order is compared, so inserting a row or moving one between sections changes this
    // list.
    const std::vector<Row> expected = {Row::generalSettings,  Row::networkSettings, Row::internetConnection,
                                       Row::setTime,          Row::rfSignals,       Row::zones,
                                       Row::securitySettings, Row::notifications,   Row::sharing,
                                       Row::modbus,           Row::deviceInfo};
    EXPECT_EQ(order, expected);
}

TEST(ModuleClassicLogic, ValueTexts) {
    // A value is rounded to one decimal and a trailing ".0" is dropped, so 23.46 gives "23.5" and
    // 23.0 gives "23".
    EXPECT_EQ(temperatureText(23.46), QStringLiteral("23.5"));
    EXPECT_EQ(temperatureText(23.0), QStringLiteral("23"));
    EXPECT_EQ(temperatureText(-100), QStringLiteral("-100"));
    // -127 means no reading and gives an empty string, while -100 is still a real value.
    EXPECT_EQ(temperatureText(-127), QString());
    EXPECT_EQ(humidityText(55), QStringLiteral("55\u066A"));
    // Humidity is rounded to a whole number before the suffix is added, so 54.6 shows as 55.
    EXPECT_EQ(humidityText(54.6), QStringLiteral("55\u066A"));
    EXPECT_EQ(humidityText(-127), QString());
}

// With no sensors there is no prompt at all.
TEST(ModuleClassicLogic, ReservoirPromptOnlyWithoutAFillLevel) {
    ModuleVM m = classic(ModuleType::TARNO);
    EXPECT_EQ(reservoirPrompt(m), std::nullopt);
    ModuleSensorV0 s;
    s.value = 123.46;
    s.min = 20;
    s.max = 20;
    s.type = TarnoType::CUBIC;
    m.sensors_v0 = std::vector<ModuleSensorV0>{s};
    // When min equals max (20 and 20) no fill level can be derived, so the raw value is offered,
    // rounded to one decimal: 123.46 gives "123.5 cm".
    EXPECT_EQ(reservoirPrompt(m), QStringLiteral("123.5 cm"));
    s.max = 200;
    m.sensors_v0 = std::vector<ModuleSensorV0>{s};
    // Once max (200) differs from min there is a fill range and the prompt disappears.
    EXPECT_EQ(reservoirPrompt(m), std::nullopt);
}

// The classic page over the program's store, list and handlers, with the fake module "M1".
class ClassicPageFixture : public cards_test::CardsFixture {
protected:
    // The dialog host is set before screens are registered. Five target screens are then replaced
    // with stubs that record their name in opened and build no widget, so taps on the page's links
    // can be seen without opening those pages.
    void SetUp() override {
        CardsFixture::SetUp();
        DialogHost::set(&dialogs);
        AppScreens& screens = AppScreens::install(nav);
        registerModSettingsScreens(screens);
        for (const char* name :
             {"ModuleInfoV2", "CloudSettingsV", "IFTTHomeV", "SchedHomeV", "ModuleNetworkSettingsV"}) {
            const QString n = QString::fromLatin1(name);
            screens.add(n, [this, n](const ScreenArgs& args) -> QWidget* {
                opened << n;
                (void)args;
                return nullptr;
            });
        }
    }

    // The given config is merged over a base of id M1, type 20 and name "Garden", so a caller only
    // passes what differs. The store writes happen before the list rebuild, so the list publishes
    // the new view before settle lets the page react.
    void putClassic(const Json& config, const Json& state) {
        Json c = Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}};
        c.update(config);
        // A legacy module only: no protocol-1 configuration beside it.
        runTask(Registry::I().get<IDb>().deleteDocs(QStringLiteral("datas"), FilterData{{"mid", "M1"}}));
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("configs"), c, QStringLiteral("M1")));
        putState(state);
        runTask(list->rebuild());
        settle();
    }

    // Settle runs after the push, then the top of the stack is read and settle runs again for the
    // page's own startup. The result is null when the top is not a ModuleDetailsV.
    ModuleDetailsV* openClassic() {
        openScreen(QStringLiteral("ModuleDetailsV"),
                   ScreenArgs{QString(), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
        settle();
        auto* page = qobject_cast<ModuleDetailsV*>(nav->top());
        settle();
        return page;
    }

    // Names of the stub screens the page asked to open, in the order they were asked.
    QStringList opened;
};

TEST_F(ClassicPageFixture, RowsByTypeAndLink) {
    // rc and ic give two output rows and one input row. douts is a bit mask over outputs, so 2
    // (binary 10) turns on output index 1 and leaves index 0 off.
    putClassic(Json{{"rc", 2}, {"ic", 1}}, Json{{"douts", 2}, {"dins", 1}, {"tmpr", 23.46}, {"hmdt", 55}});
    ModuleDetailsV* page = openClassic();
    ASSERT_NE(page, nullptr);
    const auto outputs = page->body()->findChildren<SubModuleSwitchV*>();
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[0]->titleText(), QStringLiteral("Output 1"));
    EXPECT_EQ(outputs[0]->subtitleText(), QStringLiteral("Off"));
    EXPECT_EQ(outputs[1]->subtitleText(), QStringLiteral("On"));
    const auto inputs = page->body()->findChildren<SubModuleInputV*>();
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0]->subtitleText(), QStringLiteral("Active"));
    auto valueOf = [page](const char* row) {
        QWidget* w = page->body()->findChild<QWidget*>(QString::fromLatin1(row));
        return w ? w->findChild<QLabel*>(QStringLiteral("row-value"))->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(valueOf("temperature-row"), QStringLiteral("23.5"));
    EXPECT_EQ(valueOf("humidity-row"), QStringLiteral("55\u066A"));
    // HM9: "Set time" exists; with the hub's proved socket the link rows are enabled.
    ASSERT_NE(page->settingsRow(Row::setTime), nullptr);
    EXPECT_TRUE(page->settingsRow(Row::networkSettings)->isEnabled());
}

TEST_F(ClassicPageFixture, TheTitleBarCarriesTheBackendBadgeWhoseSpinnerSaysConnecting) {
    putClassic(Json{{"rc", 1}}, Json{{"douts", 0}});
    // A backend that takes the connection and never answers it: the socket stays connecting.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The backend URL points at the silent server's port, and the current user gives the hub
    // credentials to try a connection with.
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"),
                json::toStd(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
    UserModel user;
    user.uid = QStringLiteral("u1");
    user.token = QStringLiteral("acc-token");
    Registry::I().get<Auth>().setCurrentUser(user);

    ModuleDetailsV* page = openClassic();
    ASSERT_NE(page, nullptr);
    auto* badge = page->findChild<BackendConnectionBadge*>();
    ASSERT_NE(badge, nullptr);
    // Before any connection attempt the badge shows the cloud_off glyph button, so the later
    // change of control is caused by the attempt.
    ASSERT_NE(hub->status(), WSReconnectStatus::connecting);
    auto* cloud = qobject_cast<GlyphButton*>(badge->control());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->glyph(), QStringLiteral("cloud_off"));

    spawn(hub->ensureBackendConnected());
    ASSERT_TRUE(waitUntil([&] { return hub->status() == WSReconnectStatus::connecting; }));
    // While the hub is connecting, the badge's control is replaced by a widget that is not a
    // GlyphButton.
    ASSERT_TRUE(waitUntil([&] { return badge->control() && !qobject_cast<GlyphButton*>(badge->control()); }));
    // Earlier notices are cleared, so only the click on the connecting badge is counted.
    notices.shown.clear();
    QTest::mouseClick(badge->control(), Qt::LeftButton);
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Connecting…")});
    // The pending connection is closed so it does not outlive the silent server.
    runTask(hub->closeBackend());
}

TEST_F(ClassicPageFixture, ToggleClickSwitchesTheOutput) {
    putClassic(Json{{"rc", 2}}, Json{{"douts", 0}});
    ModuleDetailsV* page = openClassic();
    ASSERT_NE(page, nullptr);
    auto outputs = page->body()->findChildren<SubModuleSwitchV*>();
    ASSERT_EQ(outputs.size(), 2);
    // The click lands on the centre of the second output's toggle, which is output id 1.
    QWidget* toggle = outputs[1]->toggle();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    // The command goes out as "sw.set" with id 1 and state 1. The test then waits for the stored
    // answer to reach the list, not just for the send.
    ASSERT_TRUE(waitUntil([&] { return !received("sw.set").empty(); }));
    EXPECT_EQ(lastParams("sw.set"), (Json{{"id", 1}, {"state", 1}}));
    // The switch ends once the answer is stored and the list shows the output on.
    ASSERT_TRUE(waitUntil([&] {
        const ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
        return m && m->douts && m->douts->size() > 1 && (*m->douts)[1].state == 1;
    }));
}

TEST_F(ClassicPageFixture, APacketForAnotherModuleLeavesEveryWidgetOfThePage) {
    putClassic(Json{{"rc", 2}}, Json{{"douts", 0}});
    ModuleDetailsV* page = openClassic();
    ASSERT_NE(page, nullptr);
    // Every widget of the page is recorded so the end of the first half can check that none was
    // replaced.
    const WidgetIdentity before(page);
    // M2 is changed twice, and the check at 215 makes sure M2 really entered the list, so the page
    // did see packets for another module.
    putOtherModule("M2", Json{{"douts", 1}});
    runTask(list->rebuildAndRefresh());
    settle();
    ASSERT_TRUE(list->findByMid(QStringLiteral("M2")));
    putOtherModule("M2", Json{{"douts", 0}});
    runTask(list->rebuildAndRefresh());
    settle();
    EXPECT_TRUE(before.same());

    // Its own module changes: the rows it has show the new state.
    const QPointer<QWidget> body = page->body();
    const auto rows = page->body()->findChildren<SubModuleSwitchV*>();
    ASSERT_EQ(rows.size(), 2);
    const QPointer<SubModuleSwitchV> second = rows[1];
    EXPECT_FALSE(second->toggle()->property("on").toBool());
    putState(Json{{"douts", 2}});
    runTask(list->rebuildAndRefresh());
    // The wait is on the same row object, so it passes only if that row updates in place.
    ASSERT_TRUE(waitUntil([&] { return second && second->subtitleText() == QStringLiteral("On"); }));
    EXPECT_EQ(page->body(), body.data());
    EXPECT_EQ(page->body()->findChildren<SubModuleSwitchV*>(), rows);
    EXPECT_TRUE(second->toggle()->property("on").toBool());
    EXPECT_EQ(rows[0]->subtitleText(), QStringLiteral("Off"));
}

TEST_F(ClassicPageFixture, TheTitleFollowsTheModulesNameAsWritten) {
    putClassic(Json{{"rc", 1}}, Json{{"douts", 0}});
    ModuleDetailsV* page = openClassic();
    ASSERT_NE(page, nullptr);
    auto* title = page->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Garden"));
    const QPointer<QWidget> body = page->body();
    // The second putClassic renames M1 to text with markup. Checking plain-text format and the
    // same body shows that the title is set literally and the page is not rebuilt.
    putClassic(Json{{"rc", 1}, {"nodeName", "<b>Shed</b>"}}, Json{{"douts", 0}});
    EXPECT_EQ(title->text(), QStringLiteral("<b>Shed</b>"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->body(), body.data());
}

TEST_F(ClassicPageFixture, SwitchToProtocolOneReturnsToTheFirstRoute) {
    putClassic(Json::object(), Json::object());
    ModuleDetailsV* page = openClassic();
    ASSERT_NE(page, nullptr);
    // Deleting M1's only configuration removes it from the list, and the page must then unwind the
    // stack back to its first route.
    runTask(Registry::I().get<IDb>().deleteDocs(QStringLiteral("configs"), FilterData{{"mid", "M1"}}));
    runTask(list->rebuildAndRefresh());
    ASSERT_TRUE(waitUntil([&] { return !nav->canPop(); }));
}

}  // namespace
}  // namespace module_details_test
