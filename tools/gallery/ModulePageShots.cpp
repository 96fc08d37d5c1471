// The redesigned module page with and without groups, the arm/disarm panel, the sensor cards, the
// scene cards, the group chooser and the input list.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "Gallery.h"
#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "module/DeviceCard3.h"
#include "module/ModuleDetailsV2.h"
#include "module/ModuleDinsV.h"
#include "module/WSS_ON_OFF.h"
#include "module/WSceneCard.h"
#include "utils/Async.h"

namespace {

// Builds a ModuleDOut from its arguments. A nullopt name leaves the output without a name, and the
// icon stays unset unless one is given. For example, output(3, 0, std::nullopt) in garden() yields
// an unnamed output whose state is 0.
ModuleDOut output(int64_t id, int state, std::optional<QString> name,
                  std::optional<int64_t> icon = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.state = state;
    o.name = std::move(name);
    o.icon = icon;
    return o;
}

// Builds a SensorValue in which the type, the number and the name can each be left empty. This
// lets garden() include a reading that has no type but carries its own name ("Flow"), and a
// reading that has a type but no value.
SensorValue value(std::optional<SensorType_t> type, std::optional<double> v,
                  std::optional<QString> name = std::nullopt) {
    SensorValue s;
    s.type = type;
    s.value = v;
    s.name = std::move(name);
    return s;
}

// Builds a SensorVM1 whose state is decoded by SensorState2::fromInt from a raw word, which
// defaults to 1. p stays unset unless it is passed. In garden(), sensor 10 passes the word 2 and
// sensor 9 passes p = 50. Every other sensor keeps the default word and no p.
SensorVM1 sensor(int64_t id, QString name, std::vector<SensorValue> values, int64_t stateWord = 1,
                 std::optional<int64_t> p = std::nullopt) {
    SensorVM1 s;
    s.id = id;
    s.name = std::move(name);
    s.values = std::move(values);
    s.state = SensorState2::fromInt(stateWord);
    s.p = p;
    return s;
}

// Each (first, second) pair becomes one SceneOutputM, with first in i and second in v, appended in
// the order given. For example, {{2, 1}, {0, 1}} produces two outputs: i=2, v=1, then i=0, v=1.
SceneM scene(int64_t id, std::optional<QString> name, std::vector<std::pair<int64_t, int64_t>> targets) {
    SceneM s;
    s.id = id;
    s.name = std::move(name);
    for (auto [i, v] : targets) {
        SceneOutputM o;
        o.i = i;
        o.v = v;
        s.outputs.push_back(o);
    }
    return s;
}

// i2 stays unset unless given. In garden(), only one item passes it.
GroupItemM item(int64_t t, int64_t i, std::optional<int64_t> i2 = std::nullopt) {
    GroupItemM g;
    g.t = t;
    g.i = i;
    g.i2 = i2;
    return g;
}

GroupM group(int64_t id, QString name, std::vector<GroupItemM> items) {
    GroupM g;
    g.id = id;
    g.name = std::move(name);
    g.items = std::move(items);
    return g;
}

// A garden module: eight outputs, two inputs, four sensors, three scenes, the security system with
// the siren on output 7, schedules; with or without two groups.
std::shared_ptr<ModuleVM> garden(bool groups, bool sirenOn = false) {
    // A fresh model is built on every call, so each gallery entry gets its own copy and can change
    // it without affecting the others.
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Garden");
    m->api_version = 1;
    m->v = QStringLiteral("4.41+124");
    // Both the schedules bit and the security-system bit are set, so the pages built from this
    // model see both features.
    m->config_flags = ConfigFlags(ConfigFlags::kSchedules | ConfigFlags::kSecuritySystem);
    // The ids match the vector positions, 0 to 7. Outputs 3 and 7 have no name, so their cards
    // fall back to whatever the widgets show for an unnamed output. Only output 7's state depends
    // on sirenOn.
    m->douts = std::vector<ModuleDOut>{output(0, 1, QStringLiteral("Pump"), 31),
                                       output(1, 0, QStringLiteral("Valve north")),
                                       output(2, 1, QStringLiteral("Porch light"), 32),
                                       output(3, 0, std::nullopt),
                                       output(4, 0, QStringLiteral("Fountain")),
                                       output(5, 1, QStringLiteral("Heater")),
                                       output(6, 0, QStringLiteral("Fan")),
                                       output(7, sirenOn ? 1 : 0, std::nullopt)};
    // The three inputs cover three cases: one named with state 1 and an icon, one with only an
    // icon, and one named with an icon but no state.
    ModuleDIn door;
    door.id = 0;
    door.name = QStringLiteral("Front door");
    door.state = 1;
    door.icon = 86;
    ModuleDIn button;
    button.id = 1;
    button.icon = 2;
    ModuleDIn rain;
    rain.id = 2;
    rain.name = QStringLiteral("Rain sensor");
    rain.icon = 88;
    m->dins = {door, button, rain};
    // The last sensor passes the state word 2 and mixes a reading with no type, a Test reading and
    // a reading with no value. This covers the incomplete cases on one card.
    m->sensors_v1 = std::vector<SensorVM1>{
        sensor(7, QStringLiteral("Greenhouse"),
               {value(SensorType_t::Temperature, 21.5), value(SensorType_t::Humidity, 48)}),
        sensor(8, QStringLiteral("Tank"),
               {value(SensorType_t::WaterLevel_percent, 62.5), value(SensorType_t::WaterLevel_raw, 0.84)}),
        sensor(9, QStringLiteral("Test probe"),
               {value(SensorType_t::Temperature, 30), value(SensorType_t::Test, 4)}, 1, 50),
        sensor(10, QStringLiteral("Main line"),
               {value(std::nullopt, 12.4, QStringLiteral("Flow")), value(SensorType_t::Test, 1),
                value(SensorType_t::WaterLevel_power, std::nullopt)},
               2)};
    // The scene ids 1, 2 and 4 are not contiguous, and scene 4 has no name.
    m->scenes = std::make_shared<std::vector<SceneM>>(std::vector<SceneM>{
        scene(1, QStringLiteral("Evening"), {{2, 1}, {0, 1}}),
        scene(2, QStringLiteral("All off"), {{0, 0}, {2, 0}}), scene(4, std::nullopt, {{4, 1}})});
    // Without groups, m->groups keeps whatever ModuleVM's default is, which gives the flat page.
    if (groups)
        m->groups = std::make_shared<std::vector<GroupM>>(std::vector<GroupM>{
            // The second group lists an item with i = 99, which matches none of the ids set up
            // above. Only one item carries i2.
            group(1, QStringLiteral("Irrigation"), {item(1, 0), item(1, 1), item(3, 7, 0), item(1, 4)}),
            group(2, QStringLiteral("Lights"), {item(1, 2), item(1, 99), item(1, 3), item(2, 0)})});
    // alarm_pin_ind 7 ties the security system to output 7. That output's state and the security
    // state both follow sirenOn: when sirenOn is true, output 7 is on and the state is away;
    // otherwise it is off and the state is off.
    auto ssc = std::make_shared<SecuritySystemConfig>();
    ssc->alarm_pin_ind = 7;
    m->ssc = ssc;
    m->security_state = sirenOn ? SSState::away : SSState::off;
    return m;
}

// Stacks the given widgets top to bottom, with 16 px margins and 12 px spacing. Adding each widget
// to the layout reparents it into the new container. The trailing stretch keeps the widgets packed
// at the top when the window is taller than they need.
QWidget* column(std::vector<QWidget*> children) {
    auto* w = new QWidget;
    w->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    for (QWidget* c : children) col->addWidget(c);
    col->addStretch(1);
    return w;
}

// The factory runs again for each capture, so each one gets a fresh garden model. _setGroupFilter
// is called only when a filter was passed.
void addPage(const QString& name, QSize size, bool groups, std::optional<int64_t> filter = std::nullopt) {
    Gallery::add({name, size, [groups, filter] {
                      auto* page = new ModuleDetailsV2(garden(groups));
                      if (filter) page->_setGroupFilter(filter);
                      return page;
                  }});
}

}  // namespace

// Two widths times three variants gives six page entries. The "nogroup" variant still builds the
// model with groups and then applies the kNoGroup filter, so it differs from the "flat" variant,
// which has no groups at all.
static GalleryRegistrar modulePageShots([] {
    for (const auto& [suffix, size] : {std::pair{QStringLiteral("480"), QSize(480, 900)},
                                       std::pair{QStringLiteral("1280"), QSize(1280, 900)}}) {
        addPage(QStringLiteral("module-page-groups-") + suffix, size, true);
        addPage(QStringLiteral("module-page-nogroup-") + suffix, size, true, ModuleDetailsV2::kNoGroup);
        addPage(QStringLiteral("module-page-flat-") + suffix, size, false);
    }
    // The keyboard on the third control, then on a card further down.
    for (const int tabs : {3, 8})
        Gallery::add({QStringLiteral("module-page-keys-%1").arg(tabs),
                      {480, 900},
                      [] { return new ModuleDetailsV2(garden(true)); },
                      [tabs](QWidget* w) { Gallery::pressTab(w, tabs); }});
    // The chooser needs at least one group title, which is why this entry builds its model with
    // groups; front() takes the first title.
    Gallery::add({QStringLiteral("module-page-chooser"),
                  {480, 700},
                  [] { return new ModuleDetailsV2(garden(true)); },
                  [](QWidget* window) {
                      auto* page = window->findChild<ModuleDetailsV2*>();
                      QWidget* title = page->groupTitles().front();
                      // The static _tapPos is set before the drop-down coroutine starts, so the
                      // menu opens at a point 40 px right and 20 px down inside the first group
                      // title, in global coordinates.
                      ModuleDetailsV2::_tapPos = title->mapToGlobal(QPoint(40, 20));
                      // spawn starts the coroutine without waiting for it. The loop below then
                      // pumps the event queue ten times so the menu can appear before the capture.
                      spawn(page->_onTapGroupsDropDown());
                      for (int i = 0; i < 10; ++i) QApplication::processEvents();
                      // A pop-up is a window of its own: draw it into the picture where it opened.
                      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                          // The label is a child of the window and takes the menu's size and
                          // position, mapped from global to window coordinates. This puts the
                          // grabbed menu image where the menu opened. The menu is hidden
                          // afterwards so only the copy remains.
                          auto* shot = new QLabel(window);
                          shot->setPixmap(menu->grab());
                          shot->move(window->mapFromGlobal(menu->pos()));
                          shot->resize(menu->size());
                          shot->show();
                          menu->hide();
                      }
                  }});
    // Three panels are shown: off, pending and away. The pending panel's model gets the version
    // "4.32" in place of the default one, and then previewPending(away) is called on that panel.
    Gallery::add({QStringLiteral("module-security-panel"), {420, 420}, [] {
                      auto off = garden(false);
                      auto pending = garden(false);
                      pending->v = QStringLiteral("4.32");
                      auto away = garden(false, true);
                      auto* pendingPanel = new WSS_ON_OFF(pending);
                      pendingPanel->previewPending(SSState::away);
                      return column({new WSS_ON_OFF(off), pendingPanel, new WSS_ON_OFF(away)});
                  }});
    // One DeviceCard3 is created per sensor, in model order, followed by a LegacySensorCard. The
    // legacy card's value of 10 lies inside its 5 to 105 range.
    Gallery::add({QStringLiteral("module-sensor-cards"), {520, 1100}, [] {
                      auto m = garden(false);
                      std::vector<QWidget*> cards;
                      for (const SensorVM1& s : *m->sensors_v1) cards.push_back(new DeviceCard3(m, s));
                      ModuleSensorV0 legacy;
                      legacy.value = 10;
                      legacy.min = 5;
                      legacy.max = 105;
                      legacy.type = TarnoType::CUBIC;
                      cards.push_back(new LegacySensorCard(legacy));
                      return column(cards);
                  }});
    // One WSceneCard is created per scene, so there are three cards, including the unnamed scene
    // 4.
    Gallery::add({QStringLiteral("module-scene-cards"), {420, 300}, [] {
                      auto m = garden(false);
                      std::vector<QWidget*> cards;
                      for (const SceneM& s : *m->scenes) cards.push_back(new WSceneCard(s, m));
                      return column(cards);
                  }});
    // The input list uses the model without groups, so it shows the three inputs from garden().
    Gallery::add(
        {QStringLiteral("module-input-list"), {480, 500}, [] { return new ModuleDinsV(garden(false)); }});
});
