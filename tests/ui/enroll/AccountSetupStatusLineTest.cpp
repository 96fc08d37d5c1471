// The account-setup line: the sentence, indicator and buttons of each state, the busy rule and the
// announcement of each new sentence.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "../UiFixture.h"
#include "enroll/AccountSetupController.h"
#include "enroll/AccountSetupStatusLine.h"

namespace {

using State = AccountSetupViewState;
using Indicator = AccountSetupStatusLine::Indicator;

// Expected look of one state. text is UTF-8 and read with fromUtf8. buttonRow can be true with no
// buttons, as for otherOwner and ownerRequired.
struct Row {
    State state;
    const char* text;  // UTF-8
    Indicator indicator;
    bool buttonRow;
    QStringList buttons;
};

// Spinner and check states have no button row; pending is the only state with two buttons.
const Row kRows[] = {
    {State::checking, "Checking account access\u2026", Indicator::spinner, false, {}},
    {State::upgrading, "Upgrading cloud access\u2026", Indicator::spinner, false, {}},
    {State::retrying, "Couldn\u2019t verify account access. Retrying\u2026", Indicator::spinner, false, {}},
    {State::owned, "Added to your account", Indicator::check, false, {}},
    {State::shared, "Shared with you", Indicator::check, false, {}},
    {State::unclaimed, "Not added to your account", Indicator::info, true, {"Add to my account"}},
    {State::otherOwner,
     "This device belongs to another account. Ask its owner to share access.",
     Indicator::info,
     true,
     {}},
    {State::ownerRequired,
     "The device owner needs to complete the cloud upgrade.",
     Indicator::info,
     true,
     {}},
    {State::supportRequired,
     "This device needs help from support.",
     Indicator::info,
     true,
     {"Contact support"}},
    {State::localRequired,
     "Connect to the device locally to verify account access.",
     Indicator::info,
     true,
     {"Retry"}},
    {State::locked, "Unlock the device to verify account access.", Indicator::info, true, {"Unlock"}},
    {State::unavailable,
     "Couldn\u2019t verify account access. Check your internet connection.",
     Indicator::info,
     true,
     {"Retry"}},
    {State::pending, "Account setup pending", Indicator::info, true, {"Retry", "Cancel"}},
};

// Button texts in the order buttons() returns them, so the comparisons check order as well.
QStringList labels(const AccountSetupStatusLine& line) {
    QStringList out;
    for (QPushButton* b : line.buttons()) out << b->text();
    return out;
}

class AccountSetupStatusLineTest : public UiFixture {};

TEST_F(AccountSetupStatusLineTest, EachStateHasItsTextIndicatorAndButtons) {
    // Pins the table at thirteen rows, so adding or dropping a row fails here first.
    ASSERT_EQ(std::size(kRows), 13u);
    for (const Row& row : kRows) {
        // Text, indicator and buttons must be the same whether or not the line is busy; only
        // whether each button is enabled may differ.
        for (const bool busy : {false, true}) {
            SCOPED_TRACE(std::string(row.text) + (busy ? " (busy)" : ""));
            AccountSetupStatusLine line(row.state, busy, window.get());
            line.show();
            EXPECT_EQ(line.textLabel()->text(), QString::fromUtf8(row.text));
            EXPECT_EQ(line.indicator(), row.indicator);
            // Each indicator kind is found through its own child object name.
            const char* mark = row.indicator == Indicator::spinner ? "accountSetupSpinner"
                               : row.indicator == Indicator::check ? "accountSetupCheck"
                                                                   : "accountSetupInfo";
            EXPECT_TRUE(line.findChild<QWidget*>(QLatin1String(mark)));
            EXPECT_EQ(line.buttonRow() != nullptr, row.buttonRow);
            EXPECT_EQ(labels(line), row.buttons);
            // Busy disables every button but "Cancel".
            for (QPushButton* b : line.buttons())
                EXPECT_EQ(b->isEnabled(), !busy || b->text() == QStringLiteral("Cancel"))
                    << b->text().toStdString();
        }
    }
}

TEST_F(AccountSetupStatusLineTest, ButtonsAskForTheirActions) {
    AccountSetupStatusLine line(State::locked, false, window.get());
    line.show();
    QSignalSpy retry(&line, &AccountSetupStatusLine::retryRequested);
    QSignalSpy cancel(&line, &AccountSetupStatusLine::cancelRequested);
    QSignalSpy add(&line, &AccountSetupStatusLine::addToAccountRequested);
    QSignalSpy support(&line, &AccountSetupStatusLine::contactSupportRequested);
    // The locked state's only button, "Unlock", emits retryRequested.
    QTest::mouseClick(line.buttons().at(0), Qt::LeftButton);  // "Unlock" is the retry action
    EXPECT_EQ(retry.count(), 1);

    // Busy pending: the disabled "Retry" click emits nothing, while "Cancel" emits once.
    line.setState(State::pending, true);  // "Retry" disabled, "Cancel" still works
    QTest::mouseClick(line.buttons().at(0), Qt::LeftButton);
    QTest::mouseClick(line.buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(retry.count(), 1);
    EXPECT_EQ(cancel.count(), 1);

    // unclaimed's button asks to add the device to the account, and supportRequired's button asks
    // for support.
    line.setState(State::unclaimed, false);
    QTest::mouseClick(line.buttons().at(0), Qt::LeftButton);
    line.setState(State::supportRequired, false);
    QTest::mouseClick(line.buttons().at(0), Qt::LeftButton);
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(support.count(), 1);
}

TEST_F(AccountSetupStatusLineTest, EachNewSentenceIsAnnounced) {
    AccountSetupStatusLine line(State::retrying, false, window.get());
    line.show();
    QSignalSpy announced(&line, &AccountSetupStatusLine::textAnnounced);
    // Moving from the retrying sentence to the unavailable one announces once. The new text is
    // both the signal's argument and the label's accessible name.
    line.setState(State::unavailable, false);
    // The spinner gave way to the information sign and "Retry".
    EXPECT_EQ(line.indicator(), Indicator::info);
    EXPECT_FALSE(line.findChild<QWidget*>(QStringLiteral("accountSetupSpinner")));
    EXPECT_EQ(labels(line), QStringList{QStringLiteral("Retry")});
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), line.textLabel()->text());
    EXPECT_EQ(line.textLabel()->accessibleName(), line.textLabel()->text());
    // A change in busy alone keeps the sentence, so nothing is announced.
    line.setState(State::unavailable, true);  // same sentence: nothing new to say
    EXPECT_EQ(announced.count(), 1);
    // A new sentence is announced even while busy.
    line.setState(State::pending, true);
    ASSERT_EQ(announced.count(), 2);
    EXPECT_EQ(announced.at(1).at(0).toString(), QStringLiteral("Account setup pending"));
}

}  // namespace
