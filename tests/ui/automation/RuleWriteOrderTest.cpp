// Two changes to the rules of a protocol-0 module pressed within one reply time. The module takes its
// rules only as one whole list: each change must be made to the list the change before it left, so
// that the module and the cards end with both.
#include <QLineEdit>
#include <QMenu>
#include <map>
#include <ostream>
#include <string>

#include "../security/SettledChecks.h"
#include "Protocol0RulesFixture.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTM.h"
#include "dialogs/EditNameDialog.h"
#include "testkit/TestJson.h"
#include "utils/Async.h"
#include "wids/FormFields.h"

namespace {

// A rule as the screens show it: its name and whether it is on.
struct Shown {
    QString name;
    bool on = false;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.name.toStdString() << (s.on ? " on" : " off"); }
using Rules = std::map<int64_t, Shown>;

class RuleWriteOrderTest : public Protocol0RulesFixture {
protected:
    // The three rules stored and shown afresh. Each start's list is one the module never held before
    // (C is named anew): the lists this program sent in earlier rounds are no copy of it.
    void start() {
        Json items = startingRules();
        items[2]["n"] = "C" + std::to_string(++_round);
        putData("ifts", Json{{"_c", 3}, {"items", items}});
        runTask(list->rebuild());
        openRules();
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

    int _round = 0;
};

// The module takes each list it is sent (but one it refuses) and pushes it later, after both replies,
// or never. The second change is made to the list the first left: also when both are for the same
// rule, whose opened form only the first change altered; neither save is then a change on the module.
TEST_F(RuleWriteOrderTest, TwoChangesWithinOneReplyTimeBothReachTheModuleAndTheCards) {
    const struct {
        Action first;
        Action second;
        bool firstRefused = false;  // the module refuses the first list: the second goes to the list it holds
    } cases[] = {
        {switchOff(1), switchOff(2)},    {switchOff(2), switchOff(1)},    {switchOff(1), rename(2, "B2")},
        {rename(2, "B2"), switchOff(1)}, {rename(1, "A2"), remove(2)},    {remove(2), rename(1, "A2")},
        {rename(2, "B2"), switchOff(2)}, {switchOff(2), rename(2, "B2")}, {switchOff(1), switchOff(2), true},
    };
    for (const bool pushLater : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.first.name + " then " + c.second.name +
                         (c.firstRefused ? ", the first refused" : "") +
                         (pushLater ? ", pushed later" : ", never pushed"));
            start();
            notices.shown.clear();
            Rules expected = rulesOf(data("ifts").value()["items"]);
            if (!c.firstRefused) c.first.apply(expected);
            c.second.apply(expected);
            // The lists the module took, in order.
            auto taken = std::make_shared<std::vector<Json>>();
            module->script.handlers["iftt.set"] = [taken, refuse = c.firstRefused](const Json& request) {
                if (refuse && taken->empty()) {
                    taken->push_back(Json());
                    return J(R"({"error":{"code":1,"message":"busy"}})");
                }
                taken->push_back(request["params"]["iftts"]);
                return J(R"({"success":true})");
            };
            for (const Action* a : {&c.first, &c.second})
                if (a->prepare) {
                    a->prepare(*this);
                    ASSERT_FALSE(HasFatalFailure());
                }
            const std::size_t before = received("iftt.set").size();
            // The second change is pressed while the first one's reply is on its way; then the replies
            // come one by one.
            module->hold = [](const Json& r) { return r.value("method", std::string()) == "iftt.set"; };
            c.first.press(*this);
            ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
            c.second.press(*this);
            module->releaseHeld();
            EXPECT_TRUE(waitUntil([&] { return module->heldCount() == 1; }));
            module->hold = nullptr;
            module->releaseHeld();

            // Both answered: the list is stored as the module took it last, and no card waits any more.
            EXPECT_TRUE(waitUntil(
                [&] {
                    if (received("iftt.set").size() < before + 2 || nav->top() != screen) return false;
                    for (IftCard* c : screen->cards())
                        if (!c->enabledSwitch()->isEnabled()) return false;
                    return rulesOf(data("ifts").value()["items"]) == rulesOf(lastParams("iftt.set")["iftts"]);
                },
                10000));
            if (pushLater) {
                // The module pushes each list it took, in order; the store ends with the last.
                const PublishedPackets pushed(*hub, QStringLiteral("NotifyData"));
                int pushes = 0;
                for (const Json& list : *taken)
                    if (!list.is_null()) {
                        module->push(module->legacyPacket(QStringLiteral("NotifyData"),
                                                          Json{{"t", "iftts"}, {"iftts", list}}));
                        ++pushes;
                    }
                auto& router = Registry::I().get<PacketRouter>();
                EXPECT_TRUE(
                    waitUntil([&] { return pushed.count() == pushes && router.packetsInHandling() == 0; }));
                EXPECT_EQ(rulesOf(data("ifts").value()["items"]), expected);
            }
            EXPECT_EQ(received("iftt.set").size(), before + 2);
            EXPECT_EQ(rulesOf(lastParams("iftt.set")["iftts"]), expected);  // the module holds both
            // The cards follow the stored list once the screen has rebuilt from it, a turn or more later.
            EXPECT_TRUE(waitUntil([&] { return rulesOnCards() == expected; }));
            EXPECT_EQ(rulesOnCards(), expected);
            EXPECT_FALSE(notices.texts().contains(QStringLiteral("Changed on the module")))
                << notices.texts().join(", ").toStdString();
        }
}

}  // namespace
