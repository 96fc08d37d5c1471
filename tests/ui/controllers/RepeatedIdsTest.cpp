// Stored lists whose items share an id (a module may hold two items with one id): every list screen
// shows one card per stored item, across refreshes, and each card's actions reach the item the card
// shows and change that item only, in the cache, on the cards and in a whole list sent to the module.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CtlFixture.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFTTM.h"
#include "automation/IFT_ifV.h"
#include "automation/IftCard.h"
#include "automation/ScheduleM.h"
#include "controllers/ACEditV.h"
#include "controllers/ACsV.h"
#include "controllers/GroupEditV.h"
#include "controllers/GroupsV.h"
#include "controllers/SceneEditV.h"
#include "controllers/ScenesV.h"
#include "db/IDb.h"
#include "module/WSceneCard.h"
#include "platform/Clock.h"
#include "schedules/DraftWatch.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleScreens.h"
#include "shell/AppNotice.h"
#include "shell/RefreshNotifier.h"
#include "wids/FormFields.h"
#include "wids/KeyedWidgets.h"

namespace {

// The stored item of each list, named.
Json repeatedItem(const std::string& kind, int64_t id, const char* name, bool enabled) {
    if (kind == "acs") {
        Json c = Json::parse(R"({"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})");
        c["i"] = id;
        c["n"] = name;
        c["e"] = enabled ? 1 : 0;
        return c;
    }
    if (kind == "groups") return Json{{"i", id}, {"n", name}, {"items", Json::array()}};
    if (kind == "scenes") return Json{{"i", id}, {"n", name}, {"o", Json::array()}};
    if (kind == "scheds") {
        ScheduleM s{.id = id,
                    .name = QString::fromUtf8(name),
                    .enabled = enabled,
                    .wd = 4,
                    .starts = {360},
                    .type = SchedIntervalType::Weekly};
        s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 1, .duration = 300, .delay = 0, .cmd = 1}};
        return s.toMap();
    }
    Json rule = Json::parse(R"({"ifs":[[{"t":1,"i":0,"v":1}]],"thens":[{"t":1,"i":2,"s":1}]})");
    rule["i"] = id;
    rule["n"] = name;
    rule["e"] = enabled ? 1 : 0;
    return IFTTM::fromMap(rule).toMap();
}

// The shown widgets of a kind under `page`, in reading order (rows, then columns).
template <class W>
std::vector<W*> shownInOrder(QWidget* page, const std::function<bool(W*)>& is) {
    std::vector<W*> out;
    for (W* w : page->findChildren<W*>())
        if (w->isVisibleTo(page) && is(w)) out.push_back(w);
    std::sort(out.begin(), out.end(), [page](W* a, W* b) {
        const QPoint pa = a->mapTo(page, QPoint()), pb = b->mapTo(page, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

QString labelText(QWidget* in, const char* name) {
    auto* l = in->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QString();
}

class RepeatedIdsTest : public CtlFixture {
public:
    void SetUp() override {
        CtlFixture::SetUp();
        registerScheduleScreens(AppScreens::install(nav));
        registerRuleScreens(AppScreens::install(nav));
        // A fresh clock reading, so that the schedules screen asks the module for nothing.
        putState(Json{{"time", Clock::nowMs() / 1000},
                      {"uat", json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs))}});
        putData("config", Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}, {"cf", 4}});
        runTask(list->rebuild());
    }
    // The names and "e" flags of the stored items of a kind, in order.
    QStringList storedNames(const std::string& kind) {
        QStringList out;
        if (const auto record = data(kind.c_str()))
            for (const Json& item : record->value("items", Json::array()))
                out << QString::fromStdString(item.value("n", std::string()));
        return out;
    }
    std::vector<bool> storedFlags(const std::string& kind) {
        std::vector<bool> out;
        if (const auto record = data(kind.c_str()))
            for (const Json& item : record->value("items", Json::array())) out.push_back(isOn(item));
        return out;
    }
    static bool isOn(const Json& item) {
        const Json flag = item.value("e", Json());
        return flag == Json(true) || flag == Json(1);
    }
    // The fake module keeps the rule list it is sent in `into`.
    void keepSentRules(Json& into) {
        module->script.handlers["iftt.set"] = [&into](const Json& req) {
            into = req["params"]["iftts"];
            return Json{{"success", true}};
        };
    }
    // M1 becomes a protocol-0 module: its configuration is the legacy record alone.
    static void makeLegacy() {
        IDb& db = Registry::I().get<IDb>();
        runTask(db.deleteDocs(QStringLiteral("datas"), FilterData{{"mid", "M1"}}));
        runTask(db.setData(QStringLiteral("configs"),
                           Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"rc", 4}},
                           QStringLiteral("M1")));
    }
    static QStringList namesOf(const Json& items) {
        QStringList out;
        for (const Json& item : items) out << QString::fromStdString(item.value("n", std::string()));
        return out;
    }
    static void openMenuEntry(QMenu* menu, const char* entry) {
        for (QAction* a : menu->actions())
            if (a->data().toString() == QLatin1String(entry) || a->objectName() == QLatin1String(entry))
                a->trigger();
        delete menu;
    }
};

// One list screen as the table drives it.
struct ListScreen {
    std::string kind;  // the stored collection
    const char* screen;
    // The cards shown, in reading order, and the name each shows.
    std::function<std::vector<QWidget*>(QWidget* page)> cards;
    std::function<QString(QWidget* card)> title;
    // Opens the editor of the card's item.
    std::function<void(RepeatedIdsTest& t, QWidget* page, QWidget* card)> edit;
    // The name of the item in the editor on top, once there is one.
    std::function<std::optional<QString>(QWidget* top)> editing;
    // The editor's save control.
    std::function<QWidget*(QWidget* top)> saveControl;
    // Flips the card's switch; none for lists without one.
    std::function<void(QWidget* card)> flip;
    std::string upsert;
    // Asks to delete the card's item.
    std::function<void(RepeatedIdsTest& t, QWidget* page, QWidget* card)> remove;
    std::string del;
    // Opens the card's menu, whose "delete" entry asks to delete; none for lists without one.
    std::function<QMenu*(QWidget* page, QWidget* card)> menu = nullptr;
    // The delete question is titled with the item's name.
    bool namesItem = false;
};

using CardAction = std::function<void(RepeatedIdsTest& t, QWidget* page, QWidget* card)>;
using CardMenu = std::function<QMenu*(QWidget* page, QWidget* card)>;

// The names the list's cards show, in reading order, once the current events are handled.
QStringList shownTitles(const ListScreen& l, QWidget* page) {
    QCoreApplication::processEvents();
    QStringList out;
    for (QWidget* card : l.cards(page)) out << l.title(card);
    return out;
}

// The shown cards of a kind.
template <class Card>
std::vector<QWidget*> cardsOf(QWidget* page) {
    return shownInOrder<QWidget>(page, [](QWidget* w) { return qobject_cast<Card*>(w) != nullptr; });
}
// The cards named "<prefix>…".
std::function<std::vector<QWidget*>(QWidget*)> cardsNamed(const char* prefix) {
    return [prefix](QWidget* page) {
        return shownInOrder<QWidget>(
            page, [prefix](QWidget* w) { return w->objectName().startsWith(QLatin1String(prefix)); });
    };
}
// A click on the card's child of that name; on the card itself without one.
CardAction clickIn(const char* name) {
    return [name](RepeatedIdsTest&, QWidget*, QWidget* card) {
        RepeatedIdsTest::click(name ? RepeatedIdsTest::child(card, QLatin1String(name)) : card);
    };
}
// The card's own menu, opened.
template <class Card>
CardMenu ownMenu() {
    return [](QWidget*, QWidget* card) { return static_cast<Card*>(card)->buildMenu(); };
}
// The menu the scenes screen opens for a cell.
QMenu* openSceneMenu(QWidget* page, QWidget* card) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, card->rect().center(),
                        card->mapToGlobal(card->rect().center()));
    QApplication::sendEvent(card, &e);
    auto* scenes = static_cast<ScenesV*>(page);
    waitUntil([&] { return scenes->openMenu() != nullptr; });
    return scenes->openMenu();
}
// An entry of the card's own menu.
template <class Card>
CardAction cardMenu(const char* entry) {
    return [entry](RepeatedIdsTest& t, QWidget*, QWidget* card) {
        t.openMenuEntry(static_cast<Card*>(card)->buildMenu(), entry);
    };
}
// An entry of the menu the scenes screen opens for a cell.
CardAction sceneMenu(const char* entry) {
    return [entry](RepeatedIdsTest& t, QWidget* page, QWidget* card) {
        QMenu* menu = openSceneMenu(page, card);
        ASSERT_TRUE(menu);
        t.openMenuEntry(menu, entry);
    };
}
// The name of the item in the editor of that kind on top.
template <class Editor, class Item>
std::function<std::optional<QString>(QWidget*)> editorName(const Item& (Editor::*item)() const) {
    return [item](QWidget* top) -> std::optional<QString> {
        if (auto* e = qobject_cast<Editor*>(top)) return std::optional<QString>((e->*item)().name);
        return std::nullopt;
    };
}
template <class Editor, class Control>
std::function<QWidget*(QWidget*)> saveOf(Control* (Editor::*control)() const) {
    return [control](QWidget* top) -> QWidget* {
        auto* e = qobject_cast<Editor*>(top);
        return e ? (e->*control)() : nullptr;
    };
}
template <class Card>
std::function<void(QWidget*)> flipSwitch() {
    return [](QWidget* card) { RepeatedIdsTest::click(static_cast<Card*>(card)->enabledSwitch()); };
}

std::vector<ListScreen> listScreens() {
    return {
        {"acs", "ACsV", cardsNamed("acCard-"), [](QWidget* card) { return labelText(card, "acName"); },
         clickIn("acEdit"), editorName(&ACEditV::controller), saveOf(&ACEditV::saveAction),
         [](QWidget* card) {
             RepeatedIdsTest::click(RepeatedIdsTest::child(card, QStringLiteral("acSwitch")));
         },
         "acs.upsert", clickIn("acDelete"), "acs.del_by_id"},
        {"groups", "GroupsV", cardsNamed("groupRow"),
         [](QWidget* card) { return labelText(card, "groupName"); }, clickIn(nullptr),
         editorName(&GroupEditV::group), saveOf(&GroupEditV::saveAction), nullptr, "groups.upsert",
         clickIn("deleteGroup"), "groups.del_by_id"},
        {"scenes", "ScenesV", cardsOf<SceneCell>,
         [](QWidget* card) { return static_cast<SceneCell*>(card)->card()->title(); }, sceneMenu("settings"),
         editorName(&SceneEditV::scene), saveOf(&SceneEditV::saveAction), nullptr, "scenes.upsert",
         sceneMenu("delete"), "scenes.del_by_id", openSceneMenu},
        {"scheds", "SchedHomeV", cardsOf<ScheduleCard>,
         [](QWidget* card) { return static_cast<ScheduleCard*>(card)->titleText(); },
         cardMenu<ScheduleCard>("edit"), editorName(&SchedEditV::schedule), saveOf(&SchedEditV::saveButton),
         flipSwitch<ScheduleCard>(), "sched.upsert", cardMenu<ScheduleCard>("delete"), "sched.del_by_id",
         ownMenu<ScheduleCard>(), true},
        {"ifts", "IFTTHomeV", cardsOf<IftCard>,
         [](QWidget* card) { return static_cast<IftCard*>(card)->titleLabel()->text(); },
         cardMenu<IftCard>("edit"), editorName(&IFTTDetailsV::rule), saveOf(&IFTTDetailsV::saveButton),
         flipSwitch<IftCard>(), "ift.upsert", cardMenu<IftCard>("delete"), "ift.del_by_id",
         ownMenu<IftCard>(), true},
    };
}

// Every list on protocol 1, then the rules of a protocol-0 module, which take whole lists.
std::vector<std::pair<ListScreen, bool>> listRows() {
    std::vector<std::pair<ListScreen, bool>> rows;
    for (const ListScreen& l : listScreens()) rows.emplace_back(l, false);
    rows.emplace_back(listScreens().back(), true);
    return rows;
}

TEST_F(RepeatedIdsTest, EveryStoredItemKeepsItsOwnCardAndItsActionsReachIt) {
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (const ListScreen& l : listScreens()) {
        SCOPED_TRACE(l.screen);
        while (nav->pop()) {
        }
        // Alpha and Beta share id 1; Alpha is on, Beta off.
        putItems(l.kind.c_str(),
                 Json::array({repeatedItem(l.kind, 1, "Alpha", true), repeatedItem(l.kind, 1, "Beta", false),
                              repeatedItem(l.kind, 2, "Gamma", true)}));
        open(l.screen);
        QWidget* page = nav->top();
        ASSERT_TRUE(page);
        ASSERT_EQ(page->objectName(), QLatin1String(l.screen));
        const auto titles = [&] {
            QCoreApplication::processEvents();
            QStringList out;
            for (QWidget* c : l.cards(page)) out << l.title(c);
            return out;
        };
        EXPECT_TRUE(waitUntil([&] { return titles() == names; }))
            << titles().join(QLatin1Char(',')).toStdString();
        // A refresh keeps one card per item, and no card of an earlier build stays behind.
        RefreshNotifier::notify();
        runTask(list->rebuild());
        RefreshNotifier::notify();
        EXPECT_TRUE(waitUntil([&] { return titles() == names; }))
            << titles().join(QLatin1Char(',')).toStdString();

        // Edit opens the item of the card, for each of the two with one id.
        for (int at : {0, 1}) {
            SCOPED_TRACE(at);
            l.edit(*this, page, l.cards(page)[static_cast<std::size_t>(at)]);
            std::optional<QString> editing;
            EXPECT_TRUE(waitUntil([&] { return (editing = l.editing(nav->top())).has_value(); }));
            EXPECT_EQ(editing, names[at]);
            nav->pop();
            ASSERT_TRUE(waitUntil([&] { return nav->top() == page; }));
        }

        // The switch saves the card's own item with its flag flipped.
        std::vector<bool> flags{true, false, true};
        if (l.flip) {
            for (int at : {0, 1}) {
                SCOPED_TRACE(at);
                const std::size_t before = sent(l.upsert).size();
                l.flip(l.cards(page)[static_cast<std::size_t>(at)]);
                ASSERT_TRUE(waitUntil([&] { return sent(l.upsert).size() == before + 1; }));
                const Json saved = sent(l.upsert).back();
                EXPECT_EQ(saved.value("n", std::string()), names[at].toStdString()) << saved.dump();
                EXPECT_EQ(saved.value("i", Json()), 1) << saved.dump();
                // Alpha was on and Beta off.
                const Json flag = saved.value("e", Json());
                EXPECT_EQ(flag == Json(true) || flag == Json(1), at == 1) << saved.dump();
                // The cache takes the saved item in the place of the card's item only: the other
                // item with its id keeps its own flag, and every card stays.
                flags[static_cast<std::size_t>(at)] = !flags[static_cast<std::size_t>(at)];
                EXPECT_TRUE(waitUntil([&] { return storedFlags(l.kind) == flags; }));
                EXPECT_EQ(storedNames(l.kind), names);
                EXPECT_TRUE(waitUntil([&] { return titles() == names; }))
                    << titles().join(QLatin1Char(',')).toStdString();
            }
        }

        // Delete asks about the card's item and sends its id.
        dialogs.answer = true;
        const std::size_t before = sent(l.del).size();
        l.remove(*this, page, l.cards(page)[2]);
        ASSERT_TRUE(waitUntil([&] { return sent(l.del).size() == before + 1; }));
        EXPECT_EQ(sent(l.del).back().value("i", Json()), 2);
        if (l.kind == "groups") {
            ASSERT_FALSE(dialogs.questions.empty());
            EXPECT_EQ(dialogs.questions.last(),
                      QStringLiteral("Are you sure you want to delete group Gamma?"));
        }
        EXPECT_TRUE(waitUntil([&] { return titles() == names.mid(0, 2); }))
            << titles().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(storedNames(l.kind), names.mid(0, 2));
    }
}

// Alpha and Beta share id 1, Gamma has id 2. Switching Beta, saving it from its editor and deleting it
// change Beta alone: Alpha and Gamma stay as they were in the cache and on the cards, and on protocol 0
// in the whole rule list that the module stores.
TEST_F(RepeatedIdsTest, ActionsOnOneOfTwoItemsWithAnIdLeaveEveryOtherItem) {
    enum class Action { flip, edit, remove };
    struct Case {
        Action action;
        const char* name;
        QStringList names;        // stored and shown afterwards
        std::vector<bool> flags;  // their "e" flags, for the lists with a switch
    };
    const QString alpha = QStringLiteral("Alpha"), beta = QStringLiteral("Beta"),
                  gamma = QStringLiteral("Gamma");
    const std::vector<Case> cases = {
        {Action::flip, "switch", {alpha, beta, gamma}, {true, true, true}},
        {Action::edit, "edit", {alpha, beta, gamma}, {true, false, true}},
        {Action::remove, "delete", {alpha, gamma}, {true, true}},
    };
    const std::vector<std::pair<ListScreen, bool>> rows = listRows();
    ASSERT_EQ(rows.back().first.kind, "ifts");
    Json moduleRules;
    keepSentRules(moduleRules);

    for (const auto& [l, legacy] : rows) {
        if (legacy) makeLegacy();
        for (const Case& c : cases) {
            if (c.action == Action::flip && !l.flip) continue;
            SCOPED_TRACE(std::string(l.screen) + (legacy ? " protocol 0 " : " ") + c.name);
            while (nav->pop()) {
            }
            Json items =
                Json::array({repeatedItem(l.kind, 1, "Alpha", true), repeatedItem(l.kind, 1, "Beta", false),
                             repeatedItem(l.kind, 2, "Gamma", true)});
            if (legacy)
                for (Json& item : items) item = IFTTM::fromMap(item).toMap_v0();
            newAccountSession();
            putItems(l.kind.c_str(), items);
            moduleRules = Json();
            open(l.screen);
            QWidget* page = nav->top();
            ASSERT_TRUE(page);
            const auto titles = [&] { return shownTitles(l, page); };
            ASSERT_TRUE(waitUntil([&] {
                return titles() == QStringList({alpha, beta, gamma});
            })) << titles().join(QLatin1Char(',')).toStdString();

            const std::string method = legacy ? "iftt.set" : c.action == Action::remove ? l.del : l.upsert;
            const std::size_t before = sent(method).size();
            QWidget* card = l.cards(page)[1];
            if (c.action == Action::flip) {
                l.flip(card);
            } else if (c.action == Action::edit) {
                l.edit(*this, page, card);
                std::optional<QString> editing;
                ASSERT_TRUE(waitUntil([&] { return (editing = l.editing(nav->top())).has_value(); }));
                ASSERT_EQ(editing, beta);
                click(l.saveControl(nav->top()));
            } else {
                dialogs.answer = true;
                l.remove(*this, page, card);
            }
            ASSERT_TRUE(waitUntil([&] { return sent(method).size() == before + 1; }));
            // A saving editor closes once the handler has cached the item.
            ASSERT_TRUE(waitUntil([&] { return nav->top() == page; }));
            if (!legacy) {
                // A request for one item names Beta's id; a save carries Beta.
                const Json request = sent(method).back();
                EXPECT_EQ(request.value("i", Json()), 1) << request.dump();
                if (c.action != Action::remove)
                    EXPECT_EQ(request.value("n", std::string()), "Beta") << request.dump();
            }
            EXPECT_TRUE(waitUntil([&] {
                return storedNames(l.kind) == c.names && (!l.flip || storedFlags(l.kind) == c.flags);
            })) << storedNames(l.kind).join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(waitUntil([&] { return nav->top() == page && titles() == c.names; }))
                << titles().join(QLatin1Char(',')).toStdString();
            if (legacy) {
                EXPECT_EQ(namesOf(moduleRules), c.names) << moduleRules.dump();
                std::vector<bool> flags;
                for (const Json& rule : moduleRules) flags.push_back(isOn(rule));
                EXPECT_EQ(flags, c.flags);
            }
        }
    }
}

// An item this app cannot read, of each kind, with the id `id`.
Json unreadableItem(const std::string& kind, int64_t id) {
    Json bad;
    if (kind == "scheds")
        bad = Json::parse(R"({"n":"Broken","e":true,"t":1,"wd":3,"ss":[360],"zones":[{"o":1,"x":[]}]})");
    else if (kind == "ifts")
        bad = Json::parse(R"({"n":"Broken","e":1,"ifs":[],"thens":[{"t":99,"x":{"deep":[1,2.5]}}]})");
    else if (kind == "scenes")
        bad = Json::parse(R"({"n":"Broken","o":[{"i":0,"v":"dim"}]})");
    else if (kind == "groups")
        bad = Json::parse(R"({"n":"Broken","items":[{"i":2,"k":9}]})");
    else
        bad = Json::parse(R"({"n":"Broken","e":1,"t":1,"s":"warm"})");
    bad["i"] = id;
    return bad;
}

// Beta (id 1, off) stands between Alpha (id 1, on) and Gamma (id 2, on). A card, its menu, a confirm
// dialog or an editor shows Beta; then the module's list moves, and only then the action runs. The
// action reaches Beta wherever it stands now; where Beta itself is no longer stored as it was shown,
// nothing is written and the user is told. Every other stored item stays exactly as stored, an
// unreadable one included, in the cache and, on protocol 0, in the whole list the module stores. An
// editor opened on Beta, which shares its id, never takes another item for Beta: Beta gone, it says so,
// refuses every save and Reload goes back to the list.
TEST_F(RepeatedIdsTest, AnActionReachesItsOwnItemWhileTheListMoves) {
    enum class Action { flip, save, remove, menuRemove, reloadSave };
    struct Move {
        const char* name;
        // The stored list after the move, by name: "Alpha 2" and "Beta 2" are those items changed,
        // "Delta" a new item with id 1, "Broken" an unreadable one with id 1.
        QStringList after;
        bool betaStays;  // Beta is still stored as shown
        bool idShared;   // other items still have Beta's id
    };
    const std::vector<Move> moves = {
        {"reorder", {"Beta", "Alpha", "Gamma"}, true, true},
        {"the other item with the id changed", {"Alpha 2", "Beta", "Gamma"}, true, true},
        {"the other item with the id deleted", {"Beta", "Gamma"}, true, false},
        {"another item with the id added", {"Alpha", "Beta", "Gamma", "Delta"}, true, true},
        {"an unreadable item with the id before it", {"Alpha", "Broken", "Beta", "Gamma"}, true, true},
        {"the item itself changed", {"Alpha", "Beta 2", "Gamma"}, false, true},
        {"the item itself deleted", {"Alpha", "Gamma"}, false, false},
    };
    const std::vector<std::pair<Action, const char*>> actions = {
        {Action::flip, "switch"},
        {Action::save, "save from the editor"},
        {Action::remove, "delete after the dialog"},
        {Action::menuRemove, "delete from a menu opened before the move"},
        {Action::reloadSave, "reload, then save"},
    };
    const std::vector<std::pair<ListScreen, bool>> rows = listRows();
    ASSERT_EQ(rows.back().first.kind, "ifts");
    Json moduleRules;
    keepSentRules(moduleRules);
    const QString changed = QStringLiteral("Changed on the module");

    for (const auto& [l, legacy] : rows) {
        if (legacy) makeLegacy();
        const auto item = [&, kind = l.kind, legacy = legacy](const QString& name) {
            Json out;
            if (name == QLatin1String("Broken")) return unreadableItem(kind, 1);
            if (name.startsWith(QLatin1String("Alpha"))) out = repeatedItem(kind, 1, "Alpha", true);
            if (name.startsWith(QLatin1String("Beta"))) out = repeatedItem(kind, 1, "Beta", false);
            if (name == QLatin1String("Gamma")) out = repeatedItem(kind, 2, "Gamma", true);
            if (name == QLatin1String("Delta")) out = repeatedItem(kind, 1, "Delta", true);
            out["n"] = json::toStd(name);
            return legacy ? IFTTM::fromMap(out).toMap_v0() : out;
        };
        const auto listOf = [&](const QStringList& names) {
            Json items = Json::array();
            for (const QString& n : names) items.push_back(item(n));
            return items;
        };
        const QStringList opened{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

        for (const auto& [action, actionName] : actions) {
            if (action == Action::flip && !l.flip) continue;
            if (action == Action::menuRemove && !l.menu) continue;
            const bool removing = action == Action::remove || action == Action::menuRemove;
            const bool inEditor = action == Action::save || action == Action::reloadSave;
            for (const Move& m : moves) {
                SCOPED_TRACE(std::string(l.screen) + (legacy ? " protocol 0: " : ": ") + actionName + ", " +
                             m.name);
                while (nav->pop()) {
                }
                dialogs.whileAsking = nullptr;
                notices.shown.clear();
                // Each case is a user's first notice.
                AppNotice::resetForTests();
                putItems(l.kind.c_str(), listOf(opened));
                moduleRules = Json();
                open(l.screen);
                QWidget* page = nav->top();
                ASSERT_TRUE(page);
                const auto titles = [&] { return shownTitles(l, page); };
                ASSERT_TRUE(waitUntil([&] { return titles() == opened; }))
                    << titles().join(QLatin1Char(',')).toStdString();
                const Json moved = listOf(m.after);
                const std::string unreadable = item(QStringLiteral("Broken")).dump();

                const std::string method = legacy ? "iftt.set" : removing ? l.del : l.upsert;
                const std::size_t before = sent(method).size();
                QWidget* card = l.cards(page)[1];
                if (action == Action::flip) {
                    // The module's push is stored; the list has not been built from it yet (the event
                    // loop does not turn between the store and the click, however long the write to the
                    // disk takes).
                    QCoro::Task<QString> storing =
                        startPutData(l.kind.c_str(), Json{{"_c", 1}, {"items", moved}});
                    EXPECT_EQ(titles(), opened);
                    EXPECT_TRUE(card->isVisible());
                    l.flip(card);
                    runTask(std::move(storing));
                } else if (action == Action::remove) {
                    dialogs.answer = true;
                    dialogs.whileAsking = [&] { putItems(l.kind.c_str(), moved); };
                    l.remove(*this, page, card);
                } else if (action == Action::menuRemove) {
                    // The menu opens on Beta's card; the list moves (the card may show another item
                    // or go), then "Delete" is chosen.
                    QPointer<QMenu> menu = l.menu(page, card);
                    ASSERT_TRUE(menu);
                    putItems(l.kind.c_str(), moved);
                    ASSERT_TRUE(menu);
                    dialogs.answer = true;
                    openMenuEntry(menu, "delete");
                    if (l.namesItem) {
                        ASSERT_TRUE(waitUntil([&] { return !dialogs.titles.isEmpty(); }));
                        EXPECT_EQ(dialogs.titles.last(), QStringLiteral("Beta"));
                    }
                } else {
                    l.edit(*this, page, card);
                    std::optional<QString> editing;
                    ASSERT_TRUE(waitUntil([&] { return (editing = l.editing(nav->top())).has_value(); }));
                    ASSERT_EQ(editing, QStringLiteral("Beta"));
                    QWidget* editor = nav->top();
                    putItems(l.kind.c_str(), moved);
                    auto* watch = editor->findChild<DraftWatch*>();
                    ASSERT_TRUE(watch);
                    QCoreApplication::processEvents();
                    // The bar follows the module: Beta's change shows; a move of the others does not.
                    EXPECT_EQ(watch->isVisibleTo(editor), !m.betaStays);
                    // Beta changed while others share the id, or Beta gone: either way the editor
                    // cannot tell which stored item is its own.
                    const QString told = m.idShared ? changed : QStringLiteral("Deleted on the module");
                    if (!m.betaStays) EXPECT_EQ(watch->textLabel()->text(), told);
                    if (action == Action::save) {
                        click(l.saveControl(editor));
                        if (!m.betaStays) {
                            // No save writes anything, the first or the next; the bar says why.
                            for (int attempt : {1, 2}) {
                                SCOPED_TRACE(attempt);
                                if (attempt == 2) click(l.saveControl(editor));
                                QCoreApplication::processEvents();
                                EXPECT_EQ(nav->top(), editor);
                                EXPECT_EQ(watch->textLabel()->text(), told);
                                EXPECT_EQ(sent(method).size(), before);
                            }
                        }
                    }
                    if (!m.betaStays) {
                        // Reload goes back to the list, which shows which item is which.
                        ASSERT_TRUE(watch->reloadButton()->isVisibleTo(editor));
                        click(watch->reloadButton());
                        EXPECT_TRUE(waitUntil([&] { return nav->top() == page; }));
                    } else if (action == Action::reloadSave) {
                        click(l.saveControl(editor));
                    }
                }

                // What the module list and the cache hold once the action is done.
                QStringList expected = m.after;
                std::vector<bool> flags;
                for (const QString& n : m.after) flags.push_back(!n.startsWith(QLatin1String("Beta")));
                const bool reached = m.betaStays;
                if (reached) {
                    ASSERT_TRUE(waitUntil([&] { return sent(method).size() == before + 1; }));
                    if (removing) {
                        const qsizetype at = expected.indexOf(QStringLiteral("Beta"));
                        expected.removeAt(at);
                        flags.erase(flags.begin() + at);
                    } else if (action == Action::flip) {
                        flags[static_cast<std::size_t>(expected.indexOf(QStringLiteral("Beta")))] = true;
                    }
                    if (!legacy) {
                        const Json request = sent(method).back();
                        EXPECT_EQ(request.value("i", Json()), 1) << request.dump();
                        if (!removing) EXPECT_EQ(request.value("n", std::string()), "Beta") << request.dump();
                    }
                } else if (!inEditor) {
                    // A list action tells the user, once, and writes nothing.
                    ASSERT_TRUE(waitUntil([&] { return notices.texts().contains(changed); }))
                        << notices.texts().join(QLatin1Char('|')).toStdString();
                    EXPECT_EQ(notices.texts().count(changed), 1);
                }
                // The unreadable item's flag is its own; it is checked by its form below.
                const qsizetype broken = expected.indexOf(QStringLiteral("Broken"));
                if (broken >= 0) flags[static_cast<std::size_t>(broken)] = true;
                const auto storedOn = [&] {
                    std::vector<bool> on = storedFlags(l.kind);
                    if (broken >= 0 && static_cast<std::size_t>(broken) < on.size())
                        on[static_cast<std::size_t>(broken)] = true;
                    return on;
                };
                EXPECT_TRUE(waitUntil([&] {
                    return storedNames(l.kind) == expected && (!l.flip || storedOn() == flags);
                })) << storedNames(l.kind).join(QLatin1Char(',')).toStdString();
                if (broken >= 0)
                    EXPECT_EQ(data(l.kind.c_str()).value()["items"][static_cast<std::size_t>(broken)].dump(),
                              unreadable);
                if (!reached) EXPECT_EQ(sent(method).size(), before);
                if (legacy) {
                    if (reached) {
                        EXPECT_EQ(namesOf(moduleRules), expected) << moduleRules.dump();
                        std::vector<bool> sentFlags;
                        for (const Json& rule : moduleRules) sentFlags.push_back(isOn(rule));
                        EXPECT_EQ(sentFlags, flags);
                    } else {
                        EXPECT_TRUE(moduleRules.is_null()) << moduleRules.dump();
                    }
                }
                // The list shows the module's items as they are.
                QStringList shown = expected;
                shown.removeAll(QStringLiteral("Broken"));
                EXPECT_TRUE(waitUntil([&] { return nav->top() == page && titles() == shown; }))
                    << titles().join(QLatin1Char(',')).toStdString();
            }
        }
    }
    dialogs.whileAsking = nullptr;
}

// A card's menu opened on Beta before the list is reordered to Beta, Alpha, Gamma: the card now shows
// Alpha, and "Edit" still opens Beta, the item the menu opened on.
TEST_F(RepeatedIdsTest, AMenuOpenedBeforeTheListMovesEditsItsOwnItem) {
    for (const ListScreen& l : listScreens()) {
        if (!l.namesItem) continue;  // the lists whose cards have a menu of their own
        SCOPED_TRACE(l.screen);
        while (nav->pop()) {
        }
        const auto list = [&](std::initializer_list<const char*> names) {
            Json items = Json::array();
            for (const char* n : names)
                items.push_back(repeatedItem(l.kind, QLatin1String(n) == QLatin1String("Gamma") ? 2 : 1, n,
                                             QLatin1String(n) == QLatin1String("Alpha")));
            return items;
        };
        putItems(l.kind.c_str(), list({"Alpha", "Beta", "Gamma"}));
        open(l.screen);
        QWidget* page = nav->top();
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return shownTitles(l, page).size() == 3; }));
        QPointer<QMenu> menu = l.menu(page, l.cards(page)[1]);
        ASSERT_TRUE(menu);
        putItems(l.kind.c_str(), list({"Beta", "Alpha", "Gamma"}));
        ASSERT_EQ(shownTitles(l, page), (QStringList{"Beta", "Alpha", "Gamma"}));
        ASSERT_TRUE(menu);
        openMenuEntry(menu, "edit");
        std::optional<QString> editing;
        ASSERT_TRUE(waitUntil([&] { return (editing = l.editing(nav->top())).has_value(); }));
        EXPECT_EQ(editing, QStringLiteral("Beta"));
    }
}

// The keys of every keyed list: an id names its card while no other item has it; items that share an
// id, and items without one, still get a key of their own.
TEST(ListKeys, EveryItemGetsItsOwnKey) {
    struct Case {
        const char* name;
        std::vector<std::optional<int64_t>> ids;
        std::vector<QString> keys;
    };
    const std::vector<Case> cases = {
        {"unique ids keep their keys", {1, 2, 4}, {"1", "2", "4"}},
        {"a repeated id", {1, 1, 2}, {"1", "1#2", "2"}},
        {"three with one id", {5, 5, 5}, {"5", "5#2", "5#3"}},
        {"repeats apart", {3, 1, 3, 1}, {"3", "1", "3#2", "1#2"}},
        {"items without an id", {std::nullopt, 3, std::nullopt}, {"#0", "3", "#2"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyedWidgets::idKeys(c.ids), c.keys);
    }
    // Text keys that repeat, as the support lists give them, and a repeat that meets a taken key.
    EXPECT_EQ(KeyedWidgets::uniqueKeys({"7", "7", "7#2"}), (std::vector<QString>{"7", "7#3", "7#2"}));
}

// The keyed widgets give a widget to every item, also when keys repeat, and drop none twice.
TEST(ListKeys, KeyedWidgetsShowEveryItemWhenKeysRepeat) {
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    lay->addStretch(1);
    KeyedWidgets widgets(lay);
    std::vector<QString> shown;
    const auto show = [&](const std::vector<QString>& keys, const QStringList& texts) {
        widgets.set(
            keys, [&](int i) { return new QLabel(texts[i]); },
            [&](int i, QWidget* w) {
                static_cast<QLabel*>(w)->setText(texts[i]);
                return true;
            });
        QStringList out;
        for (int i = 0; i < lay->count(); ++i)
            if (auto* l = qobject_cast<QLabel*>(lay->itemAt(i)->widget())) out << l->text();
        return out;
    };
    EXPECT_EQ(show({"1", "1", "2"}, {"Alpha", "Beta", "Gamma"}), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(widgets.count(), 3);
    EXPECT_EQ(show({"1", "1", "2"}, {"Alpha", "Beta", "Gamma"}), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(show({"1", "2"}, {"Alpha", "Gamma"}), (QStringList{"Alpha", "Gamma"}));
    EXPECT_EQ(widgets.count(), 2);
    EXPECT_EQ(lay->count(), 3);  // the two labels and the stretch after them
}

}  // namespace
