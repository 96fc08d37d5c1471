// The new-device card and the device-not-found panel.
#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "../UiFixture.h"
#include "devices/WDeviceNotFound.h"
#include "devices/WNewDeviceCard.h"
#include "utils/SignalWait.h"
#include "wids/AppCard.h"

namespace {

// Fixture whose cards report every add or reject decision into `decisions`, so each test can check
// which decisions fired, in what order and how many times.
class NewDevicePanelsTest : public UiFixture {
protected:
    // Each card gets the id "A1B2" and the given name. The callback finishes with co_return and
    // never suspends, so its push is already visible when the click returns.
    std::unique_ptr<WNewDeviceCard> makeCard(const QString& name) {
        // The callback captures a pointer to the fixture's vector rather than the fixture. Each
        // card is destroyed inside its test, before the fixture.
        std::vector<bool>* out = &decisions;
        return std::make_unique<WNewDeviceCard>(QStringLiteral("A1B2"), name,
                                                [out](bool add) -> QCoro::Task<void> {
                                                    out->push_back(add);
                                                    co_return;
                                                });
    }
    // One entry per callback run: true for add, false for a confirmed reject.
    std::vector<bool> decisions;
};

// With no name, the subtitle shows the id. With a name, the subtitle shows the name as given.
TEST_F(NewDevicePanelsTest, AModuleWithoutANameShowsItsIdAndAnEmptyName) {
    auto card = makeCard(QString());
    EXPECT_EQ(card->subtitle()->text(), QStringLiteral("A1B2"));
    EXPECT_EQ(card->findChild<InfoRow*>(QStringLiteral("new-device-name"))->valueLabel()->text(), QString());
    EXPECT_EQ(card->findChild<InfoRow*>(QStringLiteral("new-device-id"))->valueLabel()->text(),
              QStringLiteral("A1B2"));
    auto named = makeCard(QStringLiteral("<b>Pump</b>"));
    EXPECT_EQ(named->subtitle()->text(), QStringLiteral("<b>Pump</b>"));
    // Plain text keeps markup in a module name, such as "<b>Pump</b>", from being rendered as
    // bold.
    EXPECT_EQ(named->findChild<InfoRow*>(QStringLiteral("new-device-name"))->valueLabel()->textFormat(),
              Qt::PlainText);
}

TEST_F(NewDevicePanelsTest, AddDecidesAtOnceAndRejectOnlyAfterOk) {
    auto card = makeCard(QStringLiteral("Pump"));
    card->addButton()->click();
    EXPECT_EQ(decisions, std::vector<bool>{true});

    // "Back" leaves the module undecided.
    card->rejectButton()->click();
    // The confirmation dialog appears asynchronously after the click, so the test polls for it
    // instead of reading it at once.
    ASSERT_TRUE(waitUntil([&] { return top<ConfirmationDialog>() != nullptr; }));
    EXPECT_EQ(top<ConfirmationDialog>()->cancelButton()->text(), QStringLiteral("Back"));
    top<ConfirmationDialog>()->cancelButton()->click();
    // Lets any pending reaction to "Back" run first, so the unchanged vector really shows that no
    // decision was made.
    QCoreApplication::processEvents();
    EXPECT_EQ(decisions, std::vector<bool>{true});

    // "OK" passes false exactly once.
    card->rejectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return top<ConfirmationDialog>() != nullptr; }));
    EXPECT_EQ(top<ConfirmationDialog>()->titleLabel()->text(),
              QStringLiteral("The device will not be added"));
    top<ConfirmationDialog>()->confirmButton()->click();
    // The false decision arrives after the confirm click, not during it. The later processEvents
    // lets the dialog finish closing before checking that it is gone.
    ASSERT_TRUE(waitUntil([&] { return decisions.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(decisions, (std::vector<bool>{true, false}));
    EXPECT_EQ(top<ConfirmationDialog>(), nullptr);
}

// A decision keeps what it captured while it waits, also when its card goes meanwhile (the home page
// drops the card once the list no longer shows the module as new), and ends as it began.
TEST_F(NewDevicePanelsTest, ACardDroppedWhileItsDecisionWaitsLeavesTheDecisionWhole) {
    // The gate keeps the decision coroutine suspended until open(). The weak_ptr to `held` shows
    // whether the coroutine's captures are still alive.
    auto gate = std::make_shared<OnceGate>();
    auto held = std::make_shared<QString>(QStringLiteral("A1B2"));
    const std::weak_ptr<QString> heldByDecision = held;
    std::vector<QString> decided;
    auto card = std::make_unique<WNewDeviceCard>(
        QStringLiteral("A1B2"), QString(),
        [gate, held = std::move(held), out = &decided](bool) -> QCoro::Task<void> {
            co_await qCoro(gate.get(), &OnceGate::opened);
            out->push_back(*held);
        });
    card->addButton()->click();
    // The card is destroyed while its decision is suspended. The next check shows that the
    // coroutine still owns its captured string.
    card.reset();
    EXPECT_FALSE(heldByDecision.expired());
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !decided.empty(); }));
    EXPECT_EQ(decided, std::vector<QString>{QStringLiteral("A1B2")});
    // Once the coroutine has ended, its captures are released and the weak_ptr expires.
    EXPECT_TRUE(waitUntil([&] { return heldByDecision.expired(); }));
}

TEST_F(NewDevicePanelsTest, BadgeFollowsTheLanguage) {
    // Expected badge text per language: "de" expects the same text as "en", and "ar" the same as
    // "fa".
    for (const auto& [lang, badge] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("en"), QStringLiteral("NEW")},
                                                  {QStringLiteral("de"), QStringLiteral("NEW")},
                                                  {QStringLiteral("fa"), QStringLiteral("جدید")},
                                                  {QStringLiteral("ar"), QStringLiteral("جدید")}}) {
        applyLanguage(lang);
        auto card = makeCard(QString());
        EXPECT_EQ(card->badge()->text(), badge) << lang.toStdString();
    }
}

TEST_F(NewDevicePanelsTest, NotFoundHintsPutTheirDotAtTheStartAndWrapBesideIt) {
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("fa")}) {
        applyLanguage(lang);
        WDeviceNotFound panel(window.get());
        // At 260 pixels wide, the longer hint cannot fit on one line.
        panel.resize(260, 600);
        panel.show();
        QCoreApplication::processEvents();
        const auto hints = panel.findChildren<QWidget*>(QStringLiteral("not-found-hint"));
        ASSERT_EQ(hints.size(), 2);
        for (QWidget* hint : hints) {
            auto* dot = hint->findChild<QWidget*>(QStringLiteral("not-found-dot"));
            auto* text = hint->findChild<QLabel*>(QStringLiteral("not-found-hint-text"));
            // Right-to-left layout mirrors the row, so in "fa" the dot sits to the right of the
            // text.
            if (lang == QLatin1String("fa"))
                EXPECT_GT(dot->x(), text->x()) << "dot on the right in right-to-left";
            else
                EXPECT_LT(dot->x(), text->x());
            // The text keeps its own column: it never reaches under the dot.
            EXPECT_TRUE(text->wordWrap());
            // In right-to-left layout, the text's right edge must stay left of the dot's left
            // edge. In left-to-right layout, the text must start past the dot's right edge.
            const bool overlaps = lang == QLatin1String("fa") ? text->geometry().right() >= dot->x()
                                                              : text->x() <= dot->geometry().right();
            EXPECT_FALSE(overlaps);
        }
        // The longer hint wraps at this width.
        auto* first = hints[0]->findChild<QLabel*>(QStringLiteral("not-found-hint-text"));
        // A height above 1.5 line spacings means at least two lines. For example, with a line
        // spacing of 16 the height must exceed 24.
        EXPECT_GT(first->height(), first->fontMetrics().lineSpacing() * 3 / 2);
    }
}

}  // namespace
