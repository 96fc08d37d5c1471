/*
 * Exercises the module's card widgets against the fake module "M1" that ModulePageFixture
 * provides. These are the arm/disarm panel, the sensor card with its renderers, the legacy
 * reservoir card and gauge, the scene card and the inputs page. Each test publishes config and
 * state records, rebuilds the list, and then either builds a widget from the list's model for "M1"
 * or opens a page through the screen stack. Requests reach script handlers on the fake module and
 * are read back with received and lastParams, while the fixture records haptic signals, notices
 * and opened screens. Checks run after settle or waitUntil because replies, rebuilds and refreshes
 * arrive later.
 */
#include <QLabel>

#include "cards/DeviceCard.h"
#include "handlers/Handlers.h"
#include "l10n/LanguageResolver.h"
#include "models/DinM1.h"
#include "module/DeviceCard3.h"
#include "module/ModuleDinsV.h"
#include "module/SensorRenderer.h"
#include "module/SlotWrap.h"
#include "module/WSS_ON_OFF.h"
#include "module/WSceneCard.h"
#include "module/WaterLevelGauge.h"
#include "startup/PacketCallback.h"
#include "testkit/TestClock.h"
#include "ui/WidgetIdentity.h"
#include "ui/module/ModulePageFixture.h"
#include "utils/Async.h"

namespace module_test {
namespace {

// Outputs 0 and 2 carry names and output 1 has none, so the siren banner can show both a stored
// name and the unnamed fallback.
const Json kOutputs =
    Json::array({Json{{"i", 0}, {"n", "Pump"}}, Json{{"i", 1}}, Json{{"i", 2}, {"n", "Horn"}}});

// Builds a standalone panel from the list's model rather than the whole page, so each case sees
// only the panel's own widgets.
class SecurityPanelTest : public ModulePageFixture {
protected:
    // The module with the security system (siren on output `pin`) as the list shows it.
    WSS_ON_OFF* panelFor(const Json& config, const Json& state) {
        // Capability 32 sits under the case's config, so a case can still override it; every case
        // publishes kOutputs as the outputs collection.
        Json c = Json{{"cf", 32}};
        c.update(config);
        publish(c, state, {{"douts", kOutputs}});
        // Assigning the unique_ptr destroys the previous case's panel, so a loop over cases keeps
        // one panel alive at a time.
        _panel = std::make_unique<WSS_ON_OFF>(list->findByMid(QStringLiteral("M1")));
        _panel->resize(400, 200);
        _panel->show();
        // Lets layout and queued events run before the caller inspects the buttons.
        settle();
        return _panel.get();
    }
    // Button labels in the panel's order, compared as a whole so both count and order are checked.
    static std::vector<QString> labels(const WSS_ON_OFF* p) {
        std::vector<QString> out;
        for (auto* b : p->buttons()) out.push_back(b->label());
        return out;
    }
    std::unique_ptr<WSS_ON_OFF> _panel;
};

TEST_F(SecurityPanelTest, ShownModeAndButtonsByFirmware) {
    struct Case {
        const char* firmware;
        std::optional<int> sss;
        std::vector<QString> labels;
        // Empty when no button should be selected.
        std::optional<SSState> selected;
    };
    const std::vector<QString> two{QStringLiteral("Off"), QStringLiteral("Away")};
    const std::vector<QString> three{QStringLiteral("Off"), QStringLiteral("Stay"), QStringLiteral("Away")};
    // Firmware 4.32 gets three buttons and the older one has no Stay. Stored sss 4 or 3 selects
    // Stay, 2 selects Away, and 1, 0 or no value select Off. On the older firmware sss 4 still
    // means Stay, which has no button there, so nothing is selected.
    const Case cases[] = {
        {"4.32", 4, three, SSState::stay},   {"4.32", 3, three, SSState::stay},
        {"4.32", 2, three, SSState::away},   {"4.32", 1, three, SSState::off},
        {"4.32", 0, three, SSState::off},    {"4.32", std::nullopt, three, SSState::off},
        {"4.31+200", 2, two, SSState::away}, {"4.31+200", 4, two, std::nullopt},  // stay has no button
    };
    for (const Case& c : cases) {
        Json state = Json::object();
        // A missing sss leaves the key out of the state instead of storing a null.
        if (c.sss) state["sss"] = *c.sss;
        WSS_ON_OFF* p = panelFor(Json{{"v", c.firmware}}, state);
        EXPECT_EQ(labels(p), c.labels) << c.firmware;
        // Comparing the optional with each button's mode checks every button: only the expected
        // one is selected, or none when selected is empty.
        for (auto* b : p->buttons())
            EXPECT_EQ(b->isSelected(), c.selected == b->mode())
                << c.firmware << " " << b->label().toStdString();
    }
}

TEST_F(SecurityPanelTest, RequestsAModeOnceAndFollowsTheStoredReply) {
    int asked = 0;
    // Echoes the requested state back as the stored reply and counts calls, so a second request
    // would show in asked.
    module->script.handlers["sss.set"] = [&asked](const Json& request) {
        ++asked;
        return Json{{"state", request["params"].value("state", 0)}, {"runtime_state", 0}};
    };
    // Stored sss 1 shows Off as the current mode.
    WSS_ON_OFF* p = panelFor(Json{{"v", "4.32"}}, Json{{"sss", 1}});

    // The shown mode sends nothing.
    p->button(SSState::off)->tap();
    settle();
    EXPECT_EQ(p->pendingMode(), std::nullopt);
    EXPECT_TRUE(received("sss.set").empty());
    // No haptic signal either.
    EXPECT_TRUE(haptics.asked.empty());

    // Two quick clicks on Away: one request, the Away button pending meanwhile. The buttons stay
    // through the request and the new mode: each shows its state in the widgets it has.
    const WidgetIdentity widgets(p);
    SecurityModeButton* away = p->button(SSState::away);
    click(away);
    // The pending mode is already set once the click settles, while the request is still open.
    ASSERT_EQ(p->pendingMode(), SSState::away);
    EXPECT_TRUE(p->button(SSState::away)->isPending());
    for (auto* b : p->buttons()) EXPECT_FALSE(b->reactsToTaps());
    // A direct second call to _set while Away is pending; the counts below show it adds no
    // request.
    spawn(p->_set(SSState::away, SSState::off));
    ASSERT_TRUE(waitUntil([&] { return !p->pendingMode(); }));
    ASSERT_EQ(received("sss.set").size(), 1u);
    // Away goes out as state 2 with reset false.
    EXPECT_EQ(lastParams("sss.set"), (Json{{"state", 2}, {"reset", false}}));
    EXPECT_EQ(asked, 1);
    // A single medium signal covers the one request; the ignored second call adds none.
    EXPECT_EQ(haptics.asked, std::vector<Haptics::Signal>{Haptics::Signal::mediumImpact});

    // The handler stored the reply and fired the refresh; the parent hands the new model over.
    ASSERT_TRUE(waitUntil([&] { return storedState() && storedState()->sss == SSState::away; }));
    // After setModule takes the rebuilt model, the checks show the same button objects updated in
    // place.
    p->setModule(list->findByMid(QStringLiteral("M1")));
    EXPECT_TRUE(p->button(SSState::away)->isSelected());
    EXPECT_FALSE(p->button(SSState::off)->isSelected());
    // Same pointer as before the request: the button was updated, not rebuilt.
    EXPECT_EQ(p->button(SSState::away), away);
    EXPECT_TRUE(widgets.same());
    // Taps are accepted again once nothing is pending.
    EXPECT_TRUE(away->reactsToTaps());
}

TEST_F(SecurityPanelTest, SirenBanner) {
    struct Case {
        int pin;
        int outputs;  // state bits
        bool banner;
        const char* name;
    };
    // Output bits map by index. Value 2 sets bit 1, which is output 1; it has no name, so the
    // fallback shows. Value 4 sets bit 2, which is output 2, Horn. Pin 255 gives no banner even
    // with bits 0 to 2 all set (7).
    const Case cases[] = {
        {255, 7, false, ""},          // no alarm pin: never a banner
        {1, 0, false, ""},            // siren off
        {1, 2, true, "Alarm Siren"},  // unnamed siren
        {2, 4, true, "Horn"},
    };
    for (const Case& c : cases) {
        // Config ssc.is names the siren output; state douts holds the output bits.
        WSS_ON_OFF* p = panelFor(Json{{"ssc", Json{{"is", c.pin}}}}, Json{{"douts", c.outputs}});
        ASSERT_EQ(p->banner() != nullptr, c.banner) << c.pin;
        if (!c.banner) continue;
        EXPECT_EQ(p->banner()->activeText(), QStringLiteral("ACTIVE"));
        EXPECT_EQ(p->banner()->sirenName(), QString::fromLatin1(c.name));
        EXPECT_TRUE(p->banner()->isPulsing());
        p->hide();  // covered or closed: the pulse stops
        EXPECT_FALSE(p->banner()->isPulsing());
    }
}

TEST_F(SecurityPanelTest, PulseRunsOnlyWhileThePageIsOnTop) {
    // The panel now sits on the module page in the stack. Pushing any widget over the page stops
    // the pulse, and popping back restarts it. Siren on output 1 with bit 1 set, so the banner
    // pulses from the start.
    publish(Json{{"cf", 32}, {"ssc", Json{{"is", 1}}}}, Json{{"douts", 2}}, {{"douts", kOutputs}});
    ModuleDetailsV2* page = openPage(480);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->securitySelector(), nullptr);
    SirenActiveBanner* banner = page->securitySelector()->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isPulsing());
    nav->push(new QWidget);
    settle();
    EXPECT_FALSE(banner->isPulsing());
    nav->pop();
    settle();
    EXPECT_TRUE(banner->isPulsing());
}

TEST_F(SecurityPanelTest, APendingRequestOnThePageSurvivesARefresh) {
    module->script.handlers["sss.set"] = [](const Json&) { return Json{{"state", 2}, {"runtime_state", 0}}; };
    // The module answers the request when the test says. The test holds the program's clock before the
    // request goes out: the refresh and the second tap while it is on its way never pass its limit.
    const HeldClock clock;
    // Only sss.set requests are held unanswered until releaseHeld, so the request is still open
    // during the republish and the second tap.
    module->hold = [](const Json& request) { return request.value("method", std::string()) == "sss.set"; };
    publish(Json{{"cf", 32}, {"v", "4.32"}}, Json{{"sss", 1}}, {{"douts", kOutputs}});
    ModuleDetailsV2* page = openPage(480);
    ASSERT_NE(page, nullptr);
    WSS_ON_OFF* panel = page->securitySelector();
    ASSERT_NE(panel, nullptr);
    panel->button(SSState::away)->tap();
    ASSERT_EQ(panel->pendingMode(), SSState::away);
    republish();  // a pushed state while the request runs
    // The page keeps the same panel object across the refresh, and with it the pending Away.
    EXPECT_EQ(page->securitySelector(), panel);
    EXPECT_EQ(panel->pendingMode(), SSState::away);
    panel->button(SSState::stay)->tap();  // still no second request
    // Exactly one held request, so the Stay tap sent nothing.
    ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
    module->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !panel->pendingMode(); }));
    EXPECT_EQ(received("sss.set").size(), 1u);
    // The stored reply reaches the page through the store and the list, after the request ends.
    EXPECT_TRUE(waitUntil([&] { return panel->button(SSState::away)->isSelected(); }));
}

// --- sensor cards -------------------------------------------------------------------------------

SensorValue val(std::optional<int64_t> type, std::optional<double> v,
                std::optional<QString> name = std::nullopt) {
    // A missing type goes through fromInt as an empty optional, and a name is set only when given.
    SensorValue s;
    s.type = SensorType_t::fromInt(type);
    s.value = v;
    s.name = std::move(name);
    return s;
}

// Every test sensor has id 5 and the name Probe; p stays unset unless given, and state defaults to
// 1.
SensorVM1 sensorWith(std::vector<SensorValue> values, std::optional<int64_t> p = std::nullopt,
                     std::optional<int64_t> state = 1) {
    SensorVM1 s;
    s.id = 5;
    s.name = QStringLiteral("Probe");
    s.values = std::move(values);
    s.p = p;
    s.state = SensorState2::fromInt(state);
    return s;
}

// Collects the texts of every QLabel with that object name under w, in findChildren order, so the
// expected lists also check order.
QStringList texts(const QWidget* w, const char* objectName) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>(QString::fromLatin1(objectName))) out << l->text();
    return out;
}

class SensorCardTest : public ModulePageFixture {
protected:
    // An empty config and state are enough for "M1" to exist in the list before any card is built.
    void SetUp() override {
        ModulePageFixture::SetUp();
        publish(Json::object(), Json::object());
    }
};

TEST_F(SensorCardTest, RenderersAndWhatTheyShow) {
    struct Case {
        SensorVM1 sensor;
        const char* renderer;
        QStringList metricLabels, metricValues, valueLabels, valueTexts;
    };
    // A set p (50) picks the virtual renderer, which lists each value under its own label. A lone
    // type 3 value still gives both tiles, with the Temperature tile showing the — placeholder,
    // and type 1 gives one combined tile. With types 4 and 6 only Distance shows, with two
    // decimals, while an untyped value shows by its own name with one decimal. A null value shows
    // —. A sensor with no values keeps the generic renderer and gets the no-data widget.
    const Case cases[] = {
        {sensorWith({val(5, 40), val(2, 20)}, 50),
         "virtual",
         {},
         {},
         {"Water level", "Temperature"},
         {"40.0%", "20.0°"}},
        {sensorWith({val(3, 55)}), "tempHumidity", {"Temperature", "Humidity"}, {"—", "55.0%"}, {}, {}},
        {sensorWith({val(1, 21)}), "tempHumidity", {"Temperature & Humidity"}, {"21.0°C/%"}, {}, {}},
        {sensorWith({val(4, 1.5), val(6, 10)}), "generic", {}, {}, {"Distance"}, {"1.50m"}},
        {sensorWith({val(4, 1.5), val(6, 10), val(std::nullopt, 3, QStringLiteral("Flow"))}),
         "generic",
         {},
         {},
         {"Distance", "Flow"},
         {"1.50m", "3.0"}},
        {sensorWith({val(5, std::nullopt)}), "waterLevel", {}, {}, {"Water level"}, {"—"}},
        {sensorWith({val(7, std::nullopt)}), "generic", {}, {}, {"WaterLevel power"}, {"—"}},
        {sensorWith({}), "generic", {}, {}, {}, {}},
    };
    auto m = list->findByMid(QStringLiteral("M1"));
    for (const Case& c : cases) {
        // Cards are built straight from the model and the sensor, without a page or show, so the
        // checks read the widget tree as constructed.
        DeviceCard3 card(m, c.sensor);
        EXPECT_EQ(card.renderer().kind(), QString::fromLatin1(c.renderer));
        EXPECT_EQ(texts(&card, "sensor-metric-label"), c.metricLabels) << c.renderer;
        EXPECT_EQ(texts(&card, "sensor-metric-value"), c.metricValues) << c.renderer;
        EXPECT_EQ(texts(&card, "sensor-value-label"), c.valueLabels) << c.renderer;
        EXPECT_EQ(texts(&card, "sensor-value-text"), c.valueTexts) << c.renderer;
        // The no-data widget exists exactly when the sensor has no values.
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("sensor-no-data")) != nullptr,
                  c.sensor.values.empty());
    }
}

TEST_F(SensorCardTest, StatusPillAndLabelsInPersian) {
    auto m = list->findByMid(QStringLiteral("M1"));
    // OK status with the remote quality at its 0 % level (code 1 in bits 7-9).
    DeviceCard3 remote(m, sensorWith({val(2, 20)}, std::nullopt, 1 + (1 << 7)));
    // 1 + (1 << 7) = 129: isOk stays true while the text comes from the remote-quality code.
    EXPECT_TRUE(remote.isOk());
    EXPECT_EQ(remote.stateText(), QStringLiteral("Remote Err"));
    // An unset state is neither OK nor a known state.
    DeviceCard3 none(m, sensorWith({val(2, 20)}, std::nullopt, std::nullopt));
    EXPECT_FALSE(none.isOk());
    EXPECT_EQ(none.stateText(), QStringLiteral("Unknown"));

    applyLanguage(QStringLiteral("fa"));
    // In Persian the untyped value keeps its own name and type 7 uses the Persian type name; the
    // type 4 value gets no label in this mix.
    const SensorVM1 s = sensorWith({val(std::nullopt, 3, QStringLiteral("Flow")), val(4, 1), val(7, 2)});
    DeviceCard3 fa(m, s);
    EXPECT_EQ(texts(&fa, "sensor-value-label"),
              (QStringList{QStringLiteral("Flow"), SensorType_t::toStringFa(7)}));
    // Makes sure the Persian name is not the English one.
    EXPECT_NE(SensorType_t::toStringFa(7), QStringLiteral("WaterLevel power"));

    // A value's kind reads in the language in use: English words only in English.
    struct Kind {
        const char* lang;
        const char* label;
    };
    // Each language is applied before typeLabel, since the same value reads differently per
    // language.
    for (const Kind& k : {Kind{"en", "Distance"}, Kind{"de", "Entfernung"}, Kind{"ar", "المسافة"}}) {
        applyLanguage(QString::fromLatin1(k.lang));
        EXPECT_EQ(SensorCardUtils::typeLabel(val(4, 1)), QString::fromUtf8(k.label)) << k.lang;
    }
    // The loop left Arabic in use, so Persian is set again for the layout check.
    applyLanguage(QStringLiteral("fa"));

    // Temperature stays at the left in Persian.
    DeviceCard3 th(m, sensorWith({val(2, 20), val(3, 50)}));
    th.resize(400, 200);
    th.show();
    settle();
    // Tiles are compared by their position mapped into the card, which is where a right-to-left
    // layout would swap them.
    const auto tiles = th.findChildren<QWidget*>(QStringLiteral("sensor-metric-tile"));
    ASSERT_EQ(tiles.size(), 2);
    const QWidget* temperature = tiles[0];
    const QWidget* humidity = tiles[1];
    EXPECT_LT(temperature->mapTo(&th, QPoint()).x(), humidity->mapTo(&th, QPoint()).x());
    EXPECT_EQ(texts(temperature, "sensor-metric-value"), QStringList{QStringLiteral("20.0°")});
}

TEST_F(SensorCardTest, SettingsButtonsAndLongPressOpenTheSensorsPages) {
    auto m = list->findByMid(QStringLiteral("M1"));
    struct Case {
        SensorVM1 sensor;
        const char* screen;
        const char* tooltip;
    };
    // A virtual sensor (p set) opens VirtualSensorSettingsV, and a type 5 value opens
    // TarnoSettingsV; each button has its own accessible name.
    const Case cases[] = {{sensorWith({val(2, 1)}, 50), "VirtualSensorSettingsV", "Virtual sensor settings"},
                          {sensorWith({val(5, 1)}), "TarnoSettingsV", "Settings"}};
    for (const Case& c : cases) {
        opened.clear();
        haptics.asked.clear();
        DeviceCard3 card(m, c.sensor);
        auto* button = card.findChild<QAbstractButton*>(QStringLiteral("sensor-settings-button"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(c.tooltip));
        button->click();
        card.longPress();
        // The button click and the long press each open the screen, passing mid M1 and sensorId 5.
        ASSERT_EQ(opened.size(), 2u);
        for (const Opened& o : opened) {
            EXPECT_EQ(o.name, QString::fromLatin1(c.screen));
            EXPECT_EQ(o.args.values.value(QStringLiteral("mid")).toString(), QStringLiteral("M1"));
            EXPECT_EQ(o.args.values.value(QStringLiteral("sensorId")).toLongLong(), 5);
        }
        // Only one medium signal across the click and the long press.
        EXPECT_EQ(haptics.asked, std::vector<Haptics::Signal>{Haptics::Signal::mediumImpact});
    }
    // The other renderers have no button and no long press; a tap is a light signal only.
    opened.clear();
    haptics.asked.clear();
    // Type 2 alone with no p takes a renderer without settings.
    DeviceCard3 plain(m, sensorWith({val(2, 1)}));
    EXPECT_EQ(plain.findChild<QAbstractButton*>(QStringLiteral("sensor-settings-button")), nullptr);
    plain.longPress();
    plain.tap();
    EXPECT_TRUE(opened.empty());
    // The tap gives the light signal and the long press gives none.
    EXPECT_EQ(haptics.asked, std::vector<Haptics::Signal>{Haptics::Signal::lightImpact});
}

TEST_F(SensorCardTest, LegacyReservoirCardAndGauge) {
    // Value 10 between min 5 and max 105 shows the distance in cm plus 95%.
    ModuleSensorV0 s;
    s.value = 10;
    s.min = 5;
    s.max = 105;
    s.type = TarnoType::CUBIC;
    LegacySensorCard card(s);
    EXPECT_EQ(card.objectName(), QStringLiteral("legacy-sensor-card-1"));
    EXPECT_EQ(texts(&card, "legacy-sensor-value"),
              (QStringList{QStringLiteral("10.0 cm"), QStringLiteral("95%")}));
    s.max = 5;  // equal distances: only the distance
    LegacySensorCard distanceOnly(s);
    EXPECT_EQ(texts(&distanceOnly, "legacy-sensor-value"), QStringList{QStringLiteral("10.0 cm")});

    // 37.5 gives a 52.5 px bar, which is 37.5 % of the gauge's 140 px height, and rounds to 38 in
    // the text.
    WaterLevelGauge gauge(37.5, {});
    EXPECT_DOUBLE_EQ(gauge.barHeight(), 52.5);
    EXPECT_EQ(gauge.text(), QStringLiteral("38%"));
    EXPECT_EQ(gauge.size(), QSize(64, 140));
}

// --- scene card ---------------------------------------------------------------------------------

TEST_F(SensorCardTest, SceneCardSizesInARow) {
    // A scene with only an id is titled Scene 7 and is not active.
    SceneM scene;
    scene.id = 7;
    WSceneCard card(scene, list->findByMid(QStringLiteral("M1")));
    EXPECT_EQ(card.title(), QStringLiteral("Scene 7"));
    EXPECT_FALSE(card.sceneIsActive());
    // The card size follows the row width: 160 x 80 for 300, 260 x 90 for 1000.
    card.sizeForRow(300);
    EXPECT_EQ(card.size(), QSize(160, 80));
    card.sizeForRow(1000);
    EXPECT_EQ(card.size(), QSize(260, 90));
}

// --- input list ---------------------------------------------------------------------------------

TEST_F(SensorCardTest, InputListShowsTwoPerRowAndFollowsASavedInput) {
    // An ok answer lets the save below succeed and post its notice.
    module->script.handlers["config.din_upsert"] = [](const Json&) { return Json{{"ok", 1}}; };
    const Json dins =
        Json::array({Json{{"i", 0}, {"n", "Door"}}, Json{{"i", 1}}, Json{{"i", 2}, {"n", "Rain"}}});
    // publish stores the inputs with counter _c 1.
    publish(Json::object(), Json::object(), {{"dins", dins}});
    window->resize(480, 700);
    nav->resize(window->size());
    openScreen(QStringLiteral("ModuleDinsV"),
               ScreenArgs{QStringLiteral("Inputs"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    settle();
    auto* page = qobject_cast<ModuleDinsV*>(nav->top());
    ASSERT_NE(page, nullptr);
    SlotWrap* grid = page->grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->slotCount(), 3);
    // Slots 0 and 1 share a row, slot 2 starts below it, and each slot is twice as wide as it is
    // high.
    const QRect a = grid->slotAt(0)->geometry(), b = grid->slotAt(1)->geometry(),
                c = grid->slotAt(2)->geometry();
    EXPECT_EQ(a.top(), b.top());
    EXPECT_GT(c.top(), a.bottom());
    EXPECT_EQ(a.width(), 2 * a.height());

    // The editor saves through the handler; the module then pushes its new inputs counter and the
    // program pulls the inputs, stores them, rebuilds the list and fires the refresh.
    DinM1 edited;
    edited.id = 2;
    edited.name = QStringLiteral("Rain gauge");
    // The save posts a Saved notice once the upsert handler answers ok.
    runTask(Handlers::on_din_save(list->findByMid(QStringLiteral("M1")), edited));
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Saved")));
    Json pulled = dins;
    pulled[2]["n"] = "Rain gauge";
    // The next pull answers counter 2 with the new name, matching the v_dins 2 pushed below.
    module->script.handlers["config.din_get_all"] = [pulled](const Json&) {
        return Json{{"_c", 2}, {"items", pulled}};
    };
    // The link as start-up wires it: each handled packet ends in a rebuild and a refresh. The page
    // keeps its cards: the pulled name and a pushed state show in them.
    runTask(startModuleLink());
    // Card pointers are taken before the pushes, so the later comparisons show the cards were
    // updated in place.
    const std::vector<QWidget*> cards{grid->slotAt(0), grid->slotAt(1), grid->slotAt(2)};
    module->push(module->statePacket(Json{{"v_dins", 2}}));
    // The grid is read again on each poll, so a replaced grid would be seen.
    ASSERT_TRUE(waitUntil([&] {
        auto* card = page->grid() ? qobject_cast<DeviceCard*>(page->grid()->slotAt(2)) : nullptr;
        return card && card->titleLabel()->fullText() == QStringLiteral("Rain gauge");
    }));
    EXPECT_EQ(page->grid(), grid);
    EXPECT_EQ((std::vector<QWidget*>{grid->slotAt(0), grid->slotAt(1), grid->slotAt(2)}), cards);
    // Keeping the old model shows when the second push has been handled: the list then holds a new
    // pointer.
    const ModuleVmPtr was = list->findByMid(QStringLiteral("M1"));
    // dins 1 sets bit 0, so input 0 (Door) turns on.
    module->push(module->statePacket(Json{{"v_dins", 2}, {"dins", 1}}));
    ASSERT_TRUE(waitUntil([&] { return list->findByMid(QStringLiteral("M1")) != was; }));
    EXPECT_TRUE(qobject_cast<DeviceCard*>(cards[0])->spec().on);
    EXPECT_EQ((std::vector<QWidget*>{grid->slotAt(0), grid->slotAt(1), grid->slotAt(2)}), cards);

    // The module leaves the list: the page keeps what it shows.
    runTask(hub->setShow(QStringLiteral("M1"), false));
    republish();
    // Unlike the module page, which returns to the first route, the inputs page keeps its three
    // slots.
    ASSERT_NE(page->grid(), nullptr);
    EXPECT_EQ(page->grid()->slotCount(), 3);
}

TEST_F(SensorCardTest, InputListWithoutInputs) {
    // No dins collection is published, so the page shows the empty text and has no grid.
    publish(Json::object(), Json::object());
    ModuleDinsV page(list->findByMid(QStringLiteral("M1")));
    ASSERT_NE(page.emptyText(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(page.emptyText())->text(), QStringLiteral("No inputs available"));
    EXPECT_EQ(page.grid(), nullptr);
}

}  // namespace
}  // namespace module_test
