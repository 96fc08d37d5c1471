// The scenes, groups and controllers screens follow only their own module, through the program's path:
// the fake modules' sockets, the hub, the packet router, the store and the module list. A long list
// scrolled to its end keeps its widgets, its scroll place and the focus through packets for its module
// and for another one; a pulled collection adds a card for a new item and removes the deleted one's.
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "CtlFixture.h"
#include "controllers/ACsV.h"
#include "controllers/GroupsV.h"
#include "controllers/ScenesV.h"
#include "db/IDb.h"
#include "module/WSceneCard.h"
#include "startup/PacketCallback.h"

namespace {

// What the test needs to know of one screen.
struct Screen {
    const char* name;
    const char* kind;  // the collection the screen lists
    int count;         // enough items to scroll
    std::function<Json(int id, const std::string& name)> item;
    std::function<std::vector<QWidget*>(QWidget* page)> cards;
    std::function<QString(QWidget* card)> title;
    // A state of the module that changes what the last card shows, and how the card shows it before
    // and after (none: the screen shows nothing of the state).
    Json state;
    std::function<QString(QWidget* card)> shownState;
    QString stateBefore, stateAfter;
};

template <class W>
std::vector<QWidget*> widgets(const std::vector<W*>& list) {
    return std::vector<QWidget*>(list.begin(), list.end());
}

QString labelText(QWidget* card, const char* name) {
    auto* l = card->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<none>");
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all{
        {"ScenesV", "scenes", 30,
         [](int id, const std::string& name) {
             return Json{{"i", id}, {"n", name}, {"o", Json::array({Json{{"i", 1}, {"v", 1}}})}};
         },
         [](QWidget* page) { return widgets(qobject_cast<ScenesV*>(page)->cells()); },
         [](QWidget* card) { return qobject_cast<SceneCell*>(card)->card()->title(); },
         Json{{"douts", 0b0010}},
         [](QWidget* card) {
             return qobject_cast<SceneCell*>(card)->card()->sceneIsActive() ? QStringLiteral("active")
                                                                            : QStringLiteral("idle");
         },
         QStringLiteral("idle"), QStringLiteral("active")},
        {"GroupsV",
         "groups",
         30,
         [](int id, const std::string& name) {
             return Json{{"i", id}, {"n", name}, {"items", Json::array()}};
         },
         [](QWidget* page) { return qobject_cast<GroupsV*>(page)->rows(); },
         [](QWidget* card) { return labelText(card, "groupName"); },
         Json(),
         {},
         {},
         {}},
        {"ACsV", "acs", 12,
         [](int id, const std::string& name) {
             return Json{{"i", id}, {"n", name}, {"e", 1},    {"t", 1},   {"i1", 2},
                         {"i2", 0}, {"oin", 1},  {"s", 21.0}, {"h", 1.0}, {"st", 30}};
         },
         [](QWidget* page) { return qobject_cast<ACsV*>(page)->cards(); },
         [](QWidget* card) { return labelText(card, "acName"); },
         Json{{"sensors", Json::array({Json{{"i", 2}, {"values", Json::array({22.5})}}})}},
         [](QWidget* card) { return labelText(card, "acCurrent"); }, QStringLiteral("Current Value: 21.3"),
         QStringLiteral("Current Value: 22.5")},
    };
    return all;
}

class OwnModuleFollow : public CtlFixture {
public:
    // Another module, stored and proved on its own local socket, in the module list.
    void addOther() {
        other = std::make_unique<FakeModule>(QStringLiteral("M2"));
        auto& db = Registry::I().get<IDb>();
        runTask(db.setData(QStringLiteral("datas"),
                           Json{{"t", "config"}, {"mid", "M2"}, {"type", 20}, {"nodeName", "Shed"}},
                           QStringLiteral("M2-config")));
        runTask(db.setData(QStringLiteral("states"), Json{{"mid", "M2"}}, QStringLiteral("M2")));
        connectPeer(*other, 8000);
    }
    // Pushes a packet and waits until the module list shows that module anew.
    void pushAndWait(FakeModule& from, const Json& packet) {
        const ModuleVmPtr was = list->findByMid(from.script.mid);
        from.push(packet);
        ASSERT_TRUE(waitUntil([&] { return list->findByMid(from.script.mid) != was; }, 8000));
        // What the new list started on the screen ends, and widgets that went are deleted.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QScrollBar* scrollBarAround(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) return area->verticalScrollBar();
        return nullptr;
    }
    static QWidget* focusTarget(QWidget* card) {
        if (card->focusPolicy() & Qt::TabFocus) return card;
        for (QWidget* w : card->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) return w;
        return nullptr;
    }

    std::unique_ptr<FakeModule> other;
};

TEST_F(OwnModuleFollow, PacketsKeepTheCardsScrollAndFocusAndCollectionsChangeOnlyTheirCards) {
    addOther();
    ASSERT_FALSE(HasFatalFailure());
    putState(Json{{"douts", 0}, {"sensors", Json::array({Json{{"i", 2}, {"values", Json::array({21.3})}}})}});
    putItems("sensors", Json::parse(R"([{"i":2,"n":"Air","values":[{"n":"T","t":2}]}])"));
    for (const Screen& s : screens()) {
        Json items = Json::array();
        for (int id = 1; id <= s.count; ++id) items.push_back(s.item(id, "Item " + std::to_string(id)));
        putItems(s.kind, items);
    }
    // The link as start-up wires it: each handled packet ends in a rebuild and a refresh.
    runTask(startModuleLink());
    ASSERT_TRUE(list->findByMid(QStringLiteral("M2")));

    int counter = 1;
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name);
        while (nav->pop()) {
        }
        putState(
            Json{{"douts", 0}, {"sensors", Json::array({Json{{"i", 2}, {"values", Json::array({21.3})}}})}});
        runTask(list->rebuild());
        open(s.name);
        QWidget* page = nav->top();
        ASSERT_EQ(page->objectName(), QLatin1String(s.name));
        ASSERT_TRUE(waitUntil([&] { return static_cast<int>(s.cards(page).size()) == s.count; }));
        const std::vector<QWidget*> before = s.cards(page);
        const QPointer<QWidget> first = before.front();
        QScrollBar* bar = scrollBarAround(before.front());
        ASSERT_TRUE(bar);
        ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        const int end = bar->value();
        QApplication::setActiveWindow(window.get());
        QWidget* focused = focusTarget(before.back());
        ASSERT_TRUE(focused);
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        if (s.shownState) EXPECT_EQ(s.shownState(before.back()), s.stateBefore);

        // A state of the other module, then one of this module.
        pushAndWait(*other, other->statePacket(Json{{"rssi", -40 - counter}}));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(s.cards(page), before);
        EXPECT_EQ(bar->value(), end);
        EXPECT_TRUE(focused->hasFocus());
        Json state = s.state.is_object() ? s.state : Json{{"rssi", -50 - counter}};
        pushAndWait(*module, module->statePacket(state));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(s.cards(page), before);
        EXPECT_EQ(bar->value(), end);
        EXPECT_TRUE(focused->hasFocus());
        if (s.shownState) EXPECT_EQ(s.shownState(before.back()), s.stateAfter);

        // The module's collection changes: the first item is deleted, the last renamed and a new one
        // added. The program pulls it on the pushed counter.
        Json pulled = Json::array();
        for (int id = 2; id <= s.count; ++id)
            pulled.push_back(s.item(id, id == s.count ? "Renamed" : "Item " + std::to_string(id)));
        pulled.push_back(s.item(s.count + 1, "Added"));
        const std::string method = std::string(s.kind) + ".get_all";
        ++counter;
        module->script.handlers[method] = [pulled, counter](const Json&) {
            return Json{{"_c", counter}, {"items", pulled}};
        };
        pushAndWait(*module, module->statePacket(Json{{std::string("v_") + s.kind, counter}}));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] {
            return !s.cards(page).empty() && s.title(s.cards(page).back()) == QStringLiteral("Added");
        }));
        const std::vector<QWidget*> after = s.cards(page);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin() + 1, before.end(), after.begin()));
        EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
        EXPECT_EQ(s.title(before.back()), QStringLiteral("Renamed"));
        EXPECT_EQ(bar->value(), end);
        EXPECT_TRUE(focused->hasFocus());
        module->script.handlers.erase(method);
    }
}

}  // namespace
