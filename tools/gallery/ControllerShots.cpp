// The controllers, scenes and groups screens with their editors: lists with items and empty, the
// controller editor with its Save errors (narrow and wide), the scene menu, a group with a tile of
// each kind and its name error.
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include "Gallery.h"
#include "automation/AutomaticControlM.h"
#include "controllers/ACEditV.h"
#include "controllers/ACsV.h"
#include "controllers/GroupEditV.h"
#include "controllers/GroupsV.h"
#include "controllers/SceneEditV.h"
#include "controllers/ScenesV.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "models/SensorVM1.h"
#include "rules/ControllerRules.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

SensorValue value(const SensorType_t& type, double v) {
    SensorValue s;
    s.type = type;
    s.value = v;
    return s;
}

// Parses a JSON array text and reads each element with T::fromMap into an immutable shared vector.
// The text must be an array of maps that the type can read.
template <class T>
SharedList<T> listOf(const char* json) {
    std::vector<T> out;
    for (const Json& item : Json::parse(json)) out.push_back(T::fromMap(item));
    return std::make_shared<const std::vector<T>>(std::move(out));
}

// A garden module with four outputs (two on), two inputs, two sensors, and optionally its controllers,
// scenes and groups.
ModuleVmPtr garden(bool withItems) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3");
    m->name = QStringLiteral("Garden");
    m->api_version = 1;
    m->douts = std::vector<ModuleDOut>{};
    // The empty name for id 2 fails the first-character check, so that output's name stays unset.
    // Ids 0 and 1 are on and 2 and 3 are off.
    const char* names[] = {"Pump", "Valve", "", "Lights"};
    for (int64_t id = 0; id < 4; ++id) {
        ModuleDOut d;
        d.id = id;
        if (*names[id]) d.name = QString::fromLatin1(names[id]);
        d.state = id < 2 ? 1 : 0;
        m->douts->push_back(d);
    }
    for (int64_t id : {0, 1}) {
        ModuleDIn d;
        d.id = id;
        // Input 1 is assigned an empty QString rather than left untouched as output 2's name is.
        d.name = id == 0 ? QStringLiteral("Door") : QString();
        m->dins.push_back(d);
    }
    // Sensor ids 2 and 4: a named climate sensor with two values and an unnamed tank with one.
    SensorVM1 climate;
    climate.id = 2;
    climate.name = QStringLiteral("Greenhouse");
    climate.values = {value(SensorType_t::Temperature, 21.3), value(SensorType_t::Humidity, 48)};
    SensorVM1 tank;
    tank.id = 4;
    tank.values = {value(SensorType_t::WaterLevel_percent, 70)};
    m->sensors_v1 = std::vector<SensorVM1>{climate, tank};
    if (withItems) {
        // Three controllers, the third carrying only an id, a name with tags and type 7. Four
        // scenes, the third unnamed and the fourth with a long name and no outputs. Two groups,
        // the second with tags in its name and no items. The pages therefore show how names
        // containing tags and missing fields are drawn.
        m->acs = listOf<AutomaticControlM>(
            R"([{"i":1,"n":"Greenhouse heater","e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30},
                {"i":2,"n":"Humidity","e":0,"t":2,"i1":2,"i2":1,"io":1,"oin":0,"s":55.0,"h":5.0,"st":1},
                {"i":3,"n":"<b>Odd</b> kind","t":7}])");
        m->scenes = listOf<SceneM>(
            R"([{"i":1,"n":"Morning watering","o":[{"i":0,"v":1},{"i":1,"v":1}]},
                {"i":2,"n":"All off","o":[{"i":0,"v":0},{"i":1,"v":0}]},
                {"i":3,"o":[{"i":3,"v":1}]},
                {"i":4,"n":"A scene with a rather long name that is cut","o":[]}])");
        m->groups = listOf<GroupM>(
            R"([{"i":1,"n":"Garden","items":[{"i":0,"t":1}]},{"i":2,"n":"<b>Front</b> yard","items":[]}])");
    }
    return m;
}

// A pop-up is a window of its own: draw it into the picture where it opened.
void drawPopupInto(QWidget* window) {
    // Ten event rounds let the menu just asked for open and lay itself out before the active
    // pop-up is read. The menu is grabbed into a label at the same spot in the window and the real
    // menu is hidden. With no pop-up menu active, nothing is drawn.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        auto* shot = new QLabel(window);
        shot->setPixmap(menu->grab());
        shot->move(window->mapFromGlobal(menu->pos()));
        shot->resize(menu->size());
        shot->show();
        menu->hide();
    }
}

// Save callback for the controller editors; it finishes at once, so nothing is stored.
QCoro::Task<void> noSave(AutomaticControlM, std::shared_ptr<const Json>) { co_return; }

ACEditV* newControllerEditor() {
    auto m = garden(true);
    AutomaticControlM c = ctl_rules::newController(*m);
    c.setpoint.reset();  // nothing derived yet, so Save lists several problems
    c.i1.reset();
    return new ACEditV(c, m, noSave);
}

}  // namespace

static GalleryRegistrar controllerShots([] {
    Gallery::add({QStringLiteral("controllers-list"), {480, 1000}, [] { return new ACsV(garden(true)); }});
    Gallery::add({QStringLiteral("controllers-empty"), {480, 500}, [] { return new ACsV(garden(false)); }});
    Gallery::add({QStringLiteral("controllers-unreadable"), {480, 1000}, [] {
                      // A copy of the garden module, so setting acs_unreadable touches only this
                      // shot. Its count of 1 lets the page report one controller it cannot read
                      // alongside the three it lists.
                      auto m = std::make_shared<ModuleVM>(*garden(true));
                      m->acs_unreadable.count = 1;
                      return new ACsV(m);
                  }});
    // One shot per width, named by suffix. After the editor is built, spawn starts its _on_done,
    // the handler Save uses, so the problems from the cleared fields are shown.
    for (const auto& [suffix, size] :
         {std::pair{"narrow", QSize(480, 1100)}, std::pair{"wide", QSize(900, 1000)}}) {
        Gallery::add({QStringLiteral("controller-editor-errors-") + QLatin1String(suffix), size,
                      [] { return newControllerEditor(); },
                      [](QWidget* w) {
                          if (auto* e = w->findChild<ACEditV*>()) spawn(e->_on_done());
                      }});
    }
    Gallery::add({QStringLiteral("controller-editor-existing"), {900, 1000}, [] {
                      auto m = garden(true);
                      // Opens the first controller from the list, the one named "Greenhouse
                      // heater".
                      return new ACEditV(m->acs->front(), m, noSave);
                  }});
    Gallery::add({QStringLiteral("scenes-grid"), {480, 700}, [] { return new ScenesV(garden(true)); }});
    Gallery::add({QStringLiteral("scenes-empty"), {480, 700}, [] { return new ScenesV(garden(false)); }});
    // Only an item this app cannot read: the empty state stays, the row tells what is there.
    Gallery::add({QStringLiteral("scenes-unreadable"), {480, 700}, [] {
                      auto m = std::make_shared<ModuleVM>(*garden(false));
                      m->scenes_unreadable.count = 3;
                      return new ScenesV(m);
                  }});
    Gallery::add({QStringLiteral("scenes-menu"),
                  {480, 700},
                  [] { return new ScenesV(garden(true)); },
                  [](QWidget* w) {
                      auto* page = w->findChild<ScenesV*>();
                      // Needs at least two scene cells. The menu opens for the second cell, "All
                      // off", at (60, 30) inside that cell, and drawPopupInto then copies it into
                      // the picture.
                      if (!page || page->cells().size() < 2) return;
                      SceneCell* cell = page->cells()[1];
                      page->_showSceneMenu(cell->scene(), cell->mapToGlobal(QPoint(60, 30)));
                      drawPopupInto(w);
                  }});
    Gallery::add({QStringLiteral("scene-editor"), {480, 700}, [] {
                      auto m = garden(true);
                      // A copy of the first scene, whose outputs are 0 and 1, with output 3 added
                      // at value 0, so the editor lists three outputs.
                      SceneM s = (*m->scenes)[0];
                      s.outputs.push_back(SceneOutputM{.i = 3, .v = 0});
                      return new SceneEditV(
                          s, m, [](SceneM, std::shared_ptr<const Json>) -> QCoro::Task<void> { co_return; });
                  }});
    Gallery::add({QStringLiteral("scene-editor-new"), {480, 600}, [] {
                      auto m = garden(true);
                      SceneM s;
                      // A new scene with id 5, the number after the four listed scenes, and no
                      // outputs.
                      s.id = 5;
                      return new SceneEditV(
                          s, m, [](SceneM, std::shared_ptr<const Json>) -> QCoro::Task<void> { co_return; });
                  }});
    Gallery::add({QStringLiteral("groups-list"), {480, 600}, [] { return new GroupsV(garden(true)); }});
    Gallery::add({QStringLiteral("groups-unreadable"), {480, 600}, [] {
                      auto m = std::make_shared<ModuleVM>(*garden(true));
                      m->groups_unreadable.count = 2;
                      return new GroupsV(m);
                  }});
    Gallery::add(
        {QStringLiteral("group-editor"),
         {480, 900},
         [] {
             auto m = garden(true);
             // An empty name and five items of types 1, 2, 3, 4 and 6. After the editor is built,
             // the second callback starts save, so the error for the empty name is shown.
             GroupM g = GroupM::fromMap(Json::parse(
                 R"({"i":3,"n":"","items":[{"i":0,"t":1},{"i":0,"t":2},{"i":2,"t":3,"i2":0},{"i":4,"t":4},{"i":9,"t":6}]})"));
             return new GroupEditV(
                 g, m, [](GroupM, std::shared_ptr<const Json>) -> QCoro::Task<void> { co_return; });
         },
         [](QWidget* w) {
             if (auto* e = w->findChild<GroupEditV*>()) spawn(e->save());
         }});
});
