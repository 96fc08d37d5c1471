// The rules of a protocol-0 module, which takes them only as one whole list, changed by another client
// (a phone) after this program's own switches: back to the list before them (row 1), or to a list this
// program sent earlier (row 2). The module pushes each list it took, before the write's reply comes or
// after it. Either way what the module holds wins from then on: the next change here sends the other
// client's rule as the module holds it, a rules page opened afterwards shows it, and an editor that was
// open meanwhile says "Changed on the module" instead of saving over it.
#include <QLineEdit>
#include <ostream>
#include <string>

#include "../security/SettledChecks.h"
#include "Protocol0RulesFixture.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTM.h"
#include "dialogs/EditNameDialog.h"
#include "packets/PacketRouter.h"
#include "testkit/TestJson.h"
#include "utils/Async.h"
#include "wids/FormFields.h"

namespace {

enum class Shown { beforeReply, afterReply };
enum class Back { toStart, toEarlierOwn };

struct RuleListCase {
    Shown shown;
    Back back;
};

void PrintTo(const RuleListCase& c, std::ostream* os) {
    *os << (c.shown == Shown::beforeReply ? "pushed before the reply" : "pushed after it")
        << (c.back == Back::toStart ? ", put back to the start" : ", set to an earlier own list");
}

const QString kChanged = QStringLiteral("Changed on the module");

class RuleListOtherClientTest : public Protocol0RulesFixture,
                                public ::testing::WithParamInterface<RuleListCase> {
protected:
    void SetUp() override {
        Protocol0RulesFixture::SetUp();
        held = startingRules();
        putData("ifts", Json{{"_c", 3}, {"items", held}});
        runTask(list->rebuild());
        // The module takes every list it is sent and holds it.
        module->script.handlers["iftt.set"] = [this](const Json& request) {
            held = request["params"]["iftts"];
            return J(R"({"success":true})");
        };
        Clock::setFake(QDateTime::currentDateTimeUtc());
        openRules();
    }

    // Whether rule `id` is on in a list in the legacy form.
    static std::optional<bool> onIn(const Json& items, int64_t id) {
        for (const Json& item : items) {
            const IFTTM r = IFTTM::fromMap(item);
            if (r.i == id) return r.e.value_or(0) != 0;
        }
        return std::nullopt;
    }
    // The module pushes the list it holds; the program has stored it.
    void modulePushes() {
        const PublishedPackets pushed(*hub, QStringLiteral("NotifyData"));
        module->push(
            module->legacyPacket(QStringLiteral("NotifyData"), Json{{"t", "iftts"}, {"iftts", held}}));
        auto& router = Registry::I().get<PacketRouter>();
        ASSERT_TRUE(waitUntil([&] { return pushed.count() == 1 && router.packetsInHandling() == 0; }));
        ASSERT_EQ(onIn(data("ifts").value()["items"], 1), onIn(held, 1));
    }
    // The user switches rule A on its card to `on`; the module shows it as the column says.
    void ownSwitch(bool on) {
        Clock::advanceMs(AppNotice::kRepeatWindowMs);
        ASSERT_TRUE(card(1));
        ASSERT_NE(card(1)->shownEnabled(), on);
        const std::size_t sent = received("iftt.set").size();
        const int saved = static_cast<int>(notices.texts().count(QStringLiteral("Saved")));
        const bool early = GetParam().shown == Shown::beforeReply;
        if (early) {
            module->applyHeldAtOnce = true;
            module->hold = [](const Json& r) { return r.value("method", std::string()) == "iftt.set"; };
        }
        card(1)->enabledSwitch()->click();
        ASSERT_TRUE(waitUntil([&] { return received("iftt.set").size() == sent + 1; }));
        ASSERT_EQ(onIn(held, 1), on);
        if (early) {
            modulePushes();
            ASSERT_FALSE(HasFatalFailure());
            module->hold = nullptr;
            module->releaseHeld();
        }
        ASSERT_TRUE(waitUntil([&] {
            return notices.texts().count(QStringLiteral("Saved")) == saved + 1 && card(1) &&
                   card(1)->enabledSwitch()->isEnabled();
        }));
        if (!early) modulePushes();
    }

    // The list the module holds, in the legacy form.
    Json held;
};

TEST_P(RuleListOtherClientTest, WhatTheModuleHoldsWinsOverTheKeptList) {
    ownSwitch(false);
    ASSERT_FALSE(HasFatalFailure());
    if (GetParam().back == Back::toEarlierOwn) {
        ownSwitch(true);
        ASSERT_FALSE(HasFatalFailure());
    }
    const bool ownLast = *onIn(held, 1);
    const bool other = GetParam().back == Back::toStart;
    ASSERT_NE(ownLast, other);

    // Rule A's editor open while the other client changes the module: the user renames the rule.
    spawn(screen->_onEdit(card(1)->rule()));
    auto* editor = waitPage<IFTTDetailsV>();
    ASSERT_TRUE(editor);
    spawn(editor->_onEditName());
    auto* dialog = waitTop<EditNameDialog>();
    ASSERT_TRUE(dialog);
    dialog->field()->setText(QStringLiteral("A2"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return editor->rule().name == QLatin1String("A2"); }));

    for (Json& item : held)
        if (item.value("id", 0) == 1) item["e"] = other ? 1 : 0;
    modulePushes();
    ASSERT_FALSE(HasFatalFailure());

    // Its save sends nothing and says why.
    const std::size_t sent = received("iftt.set").size();
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    editor->saveButton()->click();
    EXPECT_TRUE(waitUntil([&] { return notices.texts().count(kChanged) == 1; }))
        << notices.texts().join(", ").toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(received("iftt.set").size(), sent);

    // A rules page opened now shows the rule as the module holds it.
    openRules();
    ASSERT_TRUE(waitUntil([&] { return card(1) && card(2); }));
    EXPECT_EQ(card(1)->shownEnabled(), other);

    // The next change, of another rule, sends rule A as the module holds it.
    Clock::advanceMs(AppNotice::kRepeatWindowMs);
    card(2)->enabledSwitch()->click();
    ASSERT_TRUE(waitUntil([&] { return received("iftt.set").size() == sent + 1; }));
    const Json list = lastParams("iftt.set")["iftts"];
    EXPECT_EQ(onIn(list, 1), other) << json::dumpText(list).toStdString();
    EXPECT_EQ(onIn(list, 2), false);
    EXPECT_EQ(onIn(held, 1), other);
    EXPECT_EQ(notices.texts().count(kChanged), 1);
}

INSTANTIATE_TEST_SUITE_P(Protocol0Rules, RuleListOtherClientTest,
                         ::testing::Values(RuleListCase{Shown::beforeReply, Back::toStart},
                                           RuleListCase{Shown::afterReply, Back::toStart},
                                           RuleListCase{Shown::beforeReply, Back::toEarlierOwn},
                                           RuleListCase{Shown::afterReply, Back::toEarlierOwn}),
                         [](const ::testing::TestParamInfo<RuleListCase>& info) {
                             return std::string(info.param.back == Back::toStart ? "putBack"
                                                                                 : "earlierOwnList") +
                                    (info.param.shown == Shown::beforeReply ? "_pushedBeforeReply"
                                                                            : "_pushedAfterReply");
                         });

}  // namespace
