// Two changes to the rules of a protocol-0 module pressed within one reply time. The module takes its
// rules only as one whole list: each change must be made to the list the change before it left, so
// that the module and the cards end with both.
#include <QLineEdit>
#include <QMenu>
#include <map>
#include <ostream>
#include <string>

#include "../schedules/SchedScreensFixture.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFTTM.h"
#include "automation/IFT_ifV.h"
#include "automation/IftCard.h"
#include "dialogs/EditNameDialog.h"
#include "testkit/TestJson.h"
#include "utils/Async.h"
#include "wids/FormFields.h"

namespace {

// Rules A (1, on), B (2, on) and C (3, off) as the module gave them.
const char* const kRules[] = {
    R"({"id":1,"n":"A","e":1,"ifs":[],"thens":[{"t":20,"del":5}]})",
    R"({"id":2,"n":"B","e":1,"ifs":[],"thens":[{"t":20,"del":6}]})",
    R"({"id":3,"n":"C","e":0,"ifs":[],"thens":[{"t":20,"del":7}]})",
};

// A rule as the screens show it: its name and whether it is on.
struct Shown {
    QString name;
    bool on = false;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.name.toStdString() << (s.on ? " on" : " off"); }
using Rules = std::map<int64_t, Shown>;

class RuleWriteOrderTest : public SchedScreensFixture {
protected:
    void SetUp() override {
        SchedScreensFixture::SetUp();
        registerRuleScreens(*screens);
        connectModule();
        putProtocol0();
    }
    void TearDown() override {
        screen = nullptr;
        SchedScreensFixture::TearDown();
    }

    // The three rules stored and shown afresh.
    void start() {
        while (nav->depth() > 1) nav->pop();
        Json items = Json::array();
        for (const char* r : kRules) items.push_back(Json::parse(r));
        putData("ifts", Json{{"_c", 3}, {"items", items}});
        runTask(list->rebuild());
        screen = new IFTTHomeV(list->findByMid(QStringLiteral("M1")));
        nav->push(screen);
    }
    IftCard* card(int64_t id) const {
        for (IftCard* c : screen->cards())
            if (c->rule().i == id) return c;
        return nullptr;
    }

    // The rules of a list in the legacy form, by id.
    static Rules rulesOf(const Json& items) {
        Rules out;
        for (const Json& item : items) {
            const IFTTM r = IFTTM::fromMap(item);
            out[r.i.value_or(-1)] = Shown{r.name.value_or(QString()), r.e.value_or(0) != 0};
        }
        return out;
    }
    // The rules as the cards show them.
    Rules rulesOnCards() const {
        Rules out;
        for (IftCard* c : screen->cards())
            out[c->rule().i.value_or(-1)] = Shown{c->texts().title, c->shownEnabled()};
        return out;
    }

    // One action of the user: `prepare` gets it ready to be pressed (an editor opened and edited),
    // `press` presses it and `apply` is its change to the rules.
    struct Action {
        std::string name;
        std::function<void(RuleWriteOrderTest&)> prepare;
        std::function<void(RuleWriteOrderTest&)> press;
        std::function<void(Rules&)> apply;
    };
    static Action switchOff(int64_t id) {
        return {"switch " + std::to_string(id),
                {},
                [id](RuleWriteOrderTest& t) { t.card(id)->enabledSwitch()->click(); },
                [id](Rules& r) { r[id].on = false; }};
    }
    // The rule's editor opened from its card and the rule renamed; pressed, Save.
    static Action rename(int64_t id, const char* name) {
        auto editor = std::make_shared<QPointer<IFTTDetailsV>>();
        return {"save " + std::to_string(id),
                [id, name, editor](RuleWriteOrderTest& t) {
                    spawn(t.screen->_onEdit(t.card(id)->rule()));
                    *editor = t.waitPage<IFTTDetailsV>();
                    ASSERT_TRUE(*editor);
                    spawn((*editor)->_onEditName());
                    auto* dialog = t.waitTop<EditNameDialog>();
                    ASSERT_TRUE(dialog);
                    dialog->field()->setText(QString::fromLatin1(name));
                    dialog->confirmButton()->click();
                    ASSERT_TRUE(waitUntil([&] { return (*editor)->rule().name == QLatin1String(name); }));
                },
                [editor](RuleWriteOrderTest&) { (*editor)->saveButton()->click(); },
                [id, name](Rules& r) { r[id].name = QString::fromLatin1(name); }};
    }
    static Action remove(int64_t id) {
        return {"delete " + std::to_string(id),
                {},
                [id](RuleWriteOrderTest& t) {
                    QMenu* m = t.card(id)->buildMenu();
                    for (QAction* a : m->actions())
                        if (a->data().toString() == QLatin1String("delete")) a->trigger();
                    delete m;
                },
                [id](Rules& r) { r.erase(id); }};
    }

    IFTTHomeV* screen = nullptr;
};

TEST_F(RuleWriteOrderTest, TwoChangesWithinOneReplyTimeBothReachTheModuleAndTheCards) {
    const struct {
        Action first;
        Action second;
        bool firstRefused = false;  // the module refuses the first list: the second goes to the list it holds
    } cases[] = {
        {switchOff(1), switchOff(2)},       {switchOff(2), switchOff(1)}, {switchOff(1), rename(2, "B2")},
        {rename(2, "B2"), switchOff(1)},    {rename(1, "A2"), remove(2)}, {remove(2), rename(1, "A2")},
        {switchOff(1), switchOff(2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.name + " then " + c.second.name + (c.firstRefused ? ", the first refused" : ""));
        module->script.rpcDelayMs = 0;
        module->script.handlers.erase("iftt.set");
        start();
        Rules expected = rulesOf(data("ifts").value()["items"]);
        if (!c.firstRefused) c.first.apply(expected);
        c.second.apply(expected);
        if (c.firstRefused)
            module->script.handlers["iftt.set"] = [answered = 0](const Json&) mutable {
                return ++answered == 1 ? J(R"({"error":{"code":1,"message":"busy"}})")
                                       : J(R"({"success":true})");
            };
        for (const Action* a : {&c.first, &c.second})
            if (a->prepare) {
                a->prepare(*this);
                ASSERT_FALSE(HasFatalFailure());
            }
        const std::size_t before = received("iftt.set").size();
        // Every reply takes a while: the second change is pressed while the first one's is on its way.
        module->script.rpcDelayMs = 400;
        c.first.press(*this);
        ASSERT_TRUE(waitUntil([&] { return received("iftt.set").size() > before; }));
        c.second.press(*this);

        // Both answered: the list is stored as the module took it last, and no card waits any more.
        EXPECT_TRUE(waitUntil(
            [&] {
                if (received("iftt.set").size() < before + 2 || nav->top() != screen) return false;
                for (IftCard* c : screen->cards())
                    if (!c->enabledSwitch()->isEnabled()) return false;
                return rulesOf(data("ifts").value()["items"]) == rulesOf(lastParams("iftt.set")["iftts"]);
            },
            10000));
        EXPECT_EQ(received("iftt.set").size(), before + 2);
        EXPECT_EQ(rulesOf(lastParams("iftt.set")["iftts"]), expected);  // the module holds both
        EXPECT_EQ(rulesOnCards(), expected);
    }
}

}  // namespace
