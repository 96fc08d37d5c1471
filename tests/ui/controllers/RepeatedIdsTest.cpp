// Stored lists whose items share an id (a module may hold two items with one id): every list screen
// shows one card per stored item, across refreshes, and each card's actions reach the item the card
// shows.
#include <QContextMenuEvent>
#include <QMenu>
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
#include "module/WSceneCard.h"
#include "platform/Clock.h"
#include "schedules/SchedEditV.h"
#include "schedules/SchedHomeV.h"
#include "schedules/ScheduleCard.h"
#include "schedules/ScheduleScreens.h"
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
    // Flips the card's switch; none for lists without one.
    std::function<void(QWidget* card)> flip;
    std::string upsert;
    // Asks to delete the card's item.
    std::function<void(RepeatedIdsTest& t, QWidget* page, QWidget* card)> remove;
    std::string del;
};

using CardAction = std::function<void(RepeatedIdsTest& t, QWidget* page, QWidget* card)>;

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
        QContextMenuEvent e(QContextMenuEvent::Mouse, card->rect().center(),
                            card->mapToGlobal(card->rect().center()));
        QApplication::sendEvent(card, &e);
        auto* scenes = static_cast<ScenesV*>(page);
        ASSERT_TRUE(waitUntil([&] { return scenes->openMenu() != nullptr; }));
        t.openMenuEntry(scenes->openMenu(), entry);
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
template <class Card>
std::function<void(QWidget*)> flipSwitch() {
    return [](QWidget* card) { RepeatedIdsTest::click(static_cast<Card*>(card)->enabledSwitch()); };
}

std::vector<ListScreen> listScreens() {
    return {
        {"acs", "ACsV", cardsNamed("acCard-"), [](QWidget* card) { return labelText(card, "acName"); },
         clickIn("acEdit"), editorName(&ACEditV::controller),
         [](QWidget* card) {
             RepeatedIdsTest::click(RepeatedIdsTest::child(card, QStringLiteral("acSwitch")));
         },
         "acs.upsert", clickIn("acDelete"), "acs.del_by_id"},
        {"groups", "GroupsV", cardsNamed("groupRow"),
         [](QWidget* card) { return labelText(card, "groupName"); }, clickIn(nullptr),
         editorName(&GroupEditV::group), nullptr, "", clickIn("deleteGroup"), "groups.del_by_id"},
        {"scenes", "ScenesV", cardsOf<SceneCell>,
         [](QWidget* card) { return static_cast<SceneCell*>(card)->card()->title(); }, sceneMenu("settings"),
         editorName(&SceneEditV::scene), nullptr, "", sceneMenu("delete"), "scenes.del_by_id"},
        {"scheds", "SchedHomeV", cardsOf<ScheduleCard>,
         [](QWidget* card) { return static_cast<ScheduleCard*>(card)->titleText(); },
         cardMenu<ScheduleCard>("edit"), editorName(&SchedEditV::schedule), flipSwitch<ScheduleCard>(),
         "sched.upsert", cardMenu<ScheduleCard>("delete"), "sched.del_by_id"},
        {"ifts", "IFTTHomeV", cardsOf<IftCard>,
         [](QWidget* card) { return static_cast<IftCard*>(card)->titleLabel()->text(); },
         cardMenu<IftCard>("edit"), editorName(&IFTTDetailsV::rule), flipSwitch<IftCard>(), "ift.upsert",
         cardMenu<IftCard>("delete"), "ift.del_by_id"},
    };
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
                // The handler caches the saved item in place of every item with its id; once it
                // has, the list goes back to the stored one, so that both items show again.
                ASSERT_TRUE(waitUntil([&] { return titles().size() == 2; }))
                    << titles().join(QLatin1Char(',')).toStdString();
                putItems(l.kind.c_str(), Json::array({repeatedItem(l.kind, 1, "Alpha", true),
                                                      repeatedItem(l.kind, 1, "Beta", false),
                                                      repeatedItem(l.kind, 2, "Gamma", true)}));
                RefreshNotifier::notify();
                EXPECT_TRUE(waitUntil([&] { return titles() == names; }));
            }
        }

        // Delete asks about the card's item and sends its id.
        dialogs.answer = true;
        const std::size_t before = sent(l.del).size();
        l.remove(*this, page, l.cards(page)[2]);
        ASSERT_TRUE(waitUntil([&] { return sent(l.del).size() == before + 1; }));
        EXPECT_EQ(sent(l.del).back().value("i", Json()), 2);
        if (l.kind == "groups")
            EXPECT_EQ(dialogs.questions.last(),
                      QStringLiteral("Are you sure you want to delete group Gamma?"));
        EXPECT_TRUE(waitUntil([&] { return titles() == names.mid(0, 2); }))
            << titles().join(QLatin1Char(',')).toStdString();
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
