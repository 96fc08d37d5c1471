// The pending-enrollment panel: the card of each phase, and the panel over the program's queue with
// the stored queue in the secure store.
#include <QDir>
#include <QFile>

#include "EnrollFixture.h"
#include "enroll/PendingEnrollmentPanel.h"
#include "utils/Json.h"

namespace {

using namespace enroll_test;
using Phase = EnrollmentSetupState;

// Expected contents of one phase's card; retryEnabled is only checked when buttons include
// "Retry".
struct Row {
    Phase phase;
    const char* title;
    const char* text;  // UTF-8
    const char* icon;
    QStringList buttons;
    bool retryEnabled;
};

// Eight phases: waiting and checking show the in-progress icon with Retry and Cancel, Retry
// enabled only while waiting; the other six show the final icon and a single OK.
const Row kRows[] = {
    {Phase::waiting,
     "Account setup pending",
     "Make sure your phone has internet, then return to the app. We will finish setup automatically. You can "
     "use "
     "local control in the meantime.",
     "enrollmentInProgress",
     {"Retry", "Cancel"},
     true},
    {Phase::checking,
     "Completing account setup",
     "Checking device ownership and completing account setup\u2026",
     "enrollmentInProgress",
     {"Retry", "Cancel"},
     false},
    {Phase::added,
     "Device added to your account",
     "The device is linked to your account. Remote control will be available when the device connects to the "
     "internet.",
     "enrollmentFinal",
     {"OK"},
     false},
    {Phase::shared,
     "Device account",
     "Internet connection is enabled. This device is shared with your account and remains owned by another "
     "account.",
     "enrollmentFinal",
     {"OK"},
     false},
    {Phase::otherOwner,
     "Device account",
     "Internet connection is enabled. This device belongs to another account, so it was not added to your "
     "account.",
     "enrollmentFinal",
     {"OK"},
     false},
    {Phase::notRegistered,
     "Device account",
     "Internet connection is enabled, but this device is not registered for account assignment. Please "
     "contact "
     "support.",
     "enrollmentFinal",
     {"OK"},
     false},
    {Phase::failed,
     "Device account",
     "Account setup could not be completed. Reconnect locally or scan the device\u2019s QR code to try "
     "again. "
     "Contact support if this continues.",
     "enrollmentFinal",
     {"OK"},
     false},
    {Phase::expired,
     "Device account",
     "Automatic setup expired. Reconnect locally or scan the device\u2019s QR code to start again.",
     "enrollmentFinal",
     {"OK"},
     false},
};

// The card must hold a QLabel with this object name, since the result is used without a check.
QString textOf(QWidget* card, const char* name) {
    return card->findChild<QLabel*>(QLatin1String(name))->text();
}

// Only direct children of the "enrollmentButtons" container, in child order, so the label order
// can be compared.
QList<QPushButton*> buttonsOf(QWidget* card) {
    return card->findChild<QWidget*>(QStringLiteral("enrollmentButtons"))
        ->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns null when no button has the text, so callers can use it as a condition.
QPushButton* button(QWidget* card, const QString& text) {
    for (QPushButton* b : buttonsOf(card))
        if (b->text() == text) return b;
    return nullptr;
}

class PendingEnrollmentPanelTest : public EnrollFixture {
protected:
    // The panel is a child of the navigator's root, so visibility is checked relative to that
    // root.
    PendingEnrollmentPanel* makePanel() {
        auto* panel = new PendingEnrollmentPanel(Registry::I(), nav->root());
        panel->resize(440, 600);
        return panel;
    }
    // Every entry uses the same claim code; only the mid and name vary.
    void enqueue(const QString& mid, const QString& name) {
        runTask(
            queue->enqueue(QStringLiteral("CLAIM12345"), mid, name, Registry::I().get<Auth>().sessionId()));
    }
    // Reads the queue as stored in the secure store; no stored text gives an empty list.
    QStringList storedMids() {
        QStringList out;
        const auto text = runTask(getSecureStorage().read(PendingEnrollmentService::kStoreKey));
        if (!text) return out;
        const Json stored = json::parse(*text);
        for (const Json& e : stored["entries"]) out << json::toQString(e["mid"].get<std::string>());
        return out;
    }
};

TEST_F(PendingEnrollmentPanelTest, EachPhaseHasItsCard) {
    auto* panel = makePanel();
    // Guards the table so a phase added without a row fails here.
    ASSERT_EQ(std::size(kRows), 8u);
    std::vector<EnrollmentSetup> setups;
    for (size_t i = 0; i < std::size(kRows); ++i)
        setups.push_back(
            {QStringLiteral("MID%1").arg(i), QStringLiteral("Module %1").arg(i), kRows[i].phase});
    // Passing false means no storage failure, so no storage card is expected.
    panel->showSetups(setups, false);
    EXPECT_TRUE(panel->wanted());
    EXPECT_FALSE(panel->storageCard());
    ASSERT_EQ(panel->entryKeys().size(), 8);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.title);
        // Keys are "pending-enrollment-" followed by the mid, e.g. row 3 gives
        // "pending-enrollment-MID3", in the order the setups were given.
        const QString key = QStringLiteral("pending-enrollment-MID%1").arg(i);
        EXPECT_EQ(panel->entryKeys().at(static_cast<int>(i)), key);
        QWidget* card = panel->entryCard(key);
        ASSERT_TRUE(card);
        EXPECT_EQ(textOf(card, "enrollmentName"), QStringLiteral("Module %1").arg(i));
        EXPECT_EQ(textOf(card, "enrollmentTitle"), QString::fromUtf8(row.title));
        EXPECT_EQ(textOf(card, "enrollmentText"), QString::fromUtf8(row.text));
        EXPECT_TRUE(card->findChild<QWidget*>(QLatin1String(row.icon)));
        QStringList labels;
        for (QPushButton* b : buttonsOf(card)) labels << b->text();
        EXPECT_EQ(labels, row.buttons);
        // Retry's enabled state is checked only on cards that have it.
        if (QPushButton* retry = button(card, QStringLiteral("Retry")))
            EXPECT_EQ(retry->isEnabled(), row.retryEnabled);
        // Every button other than Retry stays enabled in every phase.
        for (QPushButton* b : buttonsOf(card))
            if (b->text() != QStringLiteral("Retry")) EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(PendingEnrollmentPanelTest, FollowsTheQueueAndItsStoredCopy) {
    setAppInForeground(false);  // nothing is asked of the backend yet: both wait
    auto* panel = makePanel();
    // With an empty queue the panel is not wanted and stays hidden.
    EXPECT_FALSE(panel->wanted());
    EXPECT_FALSE(panel->isVisibleTo(nav->root()));
    enqueue(QStringLiteral("A1"), QStringLiteral("Garden pump"));
    enqueue(QStringLiteral("B2"), QString());
    EXPECT_TRUE(panel->wanted());
    EXPECT_TRUE(panel->isVisibleTo(nav->root()));
    ASSERT_EQ(panel->entryKeys(), (QStringList{QStringLiteral("pending-enrollment-A1"),
                                               QStringLiteral("pending-enrollment-B2")}));
    // A module queued without a name shows its id, kept left to right.
    EXPECT_EQ(textOf(panel->entryCard(QStringLiteral("pending-enrollment-B2")), "enrollmentName"),
              QStringLiteral("\u2066B2\u2069"));
    // The stored copy keeps the enqueue order.
    EXPECT_EQ(storedMids(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));

    // Cancel drops a waiting entry from the panel and from the stored queue.
    QTest::mouseClick(
        button(panel->entryCard(QStringLiteral("pending-enrollment-A1")), QStringLiteral("Cancel")),
        Qt::LeftButton);
    // Cancel reaches the store asynchronously, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return storedMids() == QStringList{QStringLiteral("B2")}; }));
    EXPECT_EQ(panel->entryKeys(), QStringList{QStringLiteral("pending-enrollment-B2")});

    // Retry runs a pass: the backend knows B2 as this account's, and OK dismisses the final card.
    queueStatus = "owned_by_you";
    setAppInForeground(true);
    QTest::mouseClick(
        button(panel->entryCard(QStringLiteral("pending-enrollment-B2")), QStringLiteral("Retry")),
        Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return button(panel->entryCard(QStringLiteral("pending-enrollment-B2")), "OK"); }));
    EXPECT_EQ(textOf(panel->entryCard(QStringLiteral("pending-enrollment-B2")), "enrollmentTitle"),
              QStringLiteral("Device added to your account"));
    QTest::mouseClick(button(panel->entryCard(QStringLiteral("pending-enrollment-B2")), QStringLiteral("OK")),
                      Qt::LeftButton);
    // OK removes the finished entry from the queue, then from the panel and the store.
    ASSERT_TRUE(waitUntil([&] { return queue->setups().empty(); }));
    EXPECT_TRUE(panel->entryKeys().isEmpty());
    EXPECT_TRUE(storedMids().isEmpty());
    EXPECT_FALSE(panel->wanted());
    EXPECT_FALSE(panel->isVisibleTo(nav->root()));
}

TEST_F(PendingEnrollmentPanelTest, AStoreThatCannotBeWrittenShowsTheStorageCard) {
    // In the background no pass runs, so the entries stay as they were enqueued.
    setAppInForeground(false);
    auto* panel = makePanel();
    enqueue(QStringLiteral("A1"), QStringLiteral("Garden pump"));
    // The store file becomes a folder: the next write fails.
    const QString store = SecureStore::storePath();
    // Replacing the store file with a folder makes the next write fail.
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QDir().mkpath(store));
    // The failed save surfaces as an exception from the enqueue.
    EXPECT_THROW(enqueue(QStringLiteral("B2"), QStringLiteral("Well")), std::exception);
    ASSERT_TRUE(panel->storageCard());
    EXPECT_TRUE(panel->storageCard()->findChild<QLabel*>()->text().startsWith(
        QStringLiteral("Automatic setup could not be saved or restored.")));
    // B2 was never shown, since its save failed.
    EXPECT_EQ(panel->entryKeys(), QStringList{QStringLiteral("pending-enrollment-A1")});

    // Its Retry runs a pass; once the store can be written again the card goes.
    ASSERT_TRUE(QDir(store).removeRecursively());
    setAppInForeground(true);  // nothing runs until asked
    const int asked = backendAsked("module.enrollment_status");
    ASSERT_TRUE(panel->storageCard());
    // The storage card's button is its Retry.
    QTest::mouseClick(panel->storageCard()->findChild<QPushButton*>(), Qt::LeftButton);
    // The card goes only after a pass has run and the store has been written again.
    ASSERT_TRUE(
        waitUntil([&] { return backendAsked("module.enrollment_status") > asked && !panel->storageCard(); }));
    EXPECT_FALSE(queue->storageFailed());
}

TEST_F(PendingEnrollmentPanelTest, TheStorageCardShowsWithAnEmptyQueue) {
    auto* panel = makePanel();
    // true reports a storage failure, which alone is enough to want the panel.
    panel->showSetups({}, true);
    EXPECT_TRUE(panel->wanted());
    EXPECT_TRUE(panel->storageCard());
    EXPECT_TRUE(panel->entryKeys().isEmpty());
}

}  // namespace
