/*
 * Checks AppNotice, which trims text, picks a display duration by type and forwards each notice to
 * the one registered NoticeMessenger. Shorthand helpers in Utils and Snackbars all go through it.
 * Repeats within two seconds are dropped. With no messenger set, a notice waits one event-loop
 * turn. The fixture freezes the clock and installs a recorder, so every clear and show can be
 * counted and time can be stepped exactly.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

#include "platform/Clock.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"
#include "utils/Utils.h"

namespace {

// One recorded showNotice call: its text, type and duration in milliseconds.
struct Shown {
    QString text;
    AppNoticeType type;
    int ms;
};

// Counts clearNotices calls and keeps every shown notice in arrival order.
class RecordingMessenger final : public NoticeMessenger {
public:
    void clearNotices() override { ++clears; }
    void showNotice(const QString& text, AppNoticeType type, int durationMs) override {
        shown.push_back({text, type, durationMs});
    }
    std::vector<Shown> shown;
    int clears = 0;
};

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // resetGlobalState runs before the messenger is installed, so repeat history left by
        // earlier tests cannot drop this test's first notice.
        Clock::setFake(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        resetGlobalState();
        AppNotice::setMessenger(&messenger);
    }
    void TearDown() override {
        // The messenger is unset before the fixture member it points to is destroyed.
        AppNotice::setMessenger(nullptr);
        Clock::useSystem();
    }
    RecordingMessenger messenger;
};

// With no requested duration, info gets 2800 ms and error gets 4000 ms. Requests are capped at
// 6000 ms (10000→6000, 20000→6000). An error reading "module not found", in any letter case, is
// held to at most 4000 ms (5000→4000, 3000 stays 3000). Info with that same text keeps 5000 ms.
TEST_F(NoticeTest, DurationsByTypeAndCaps) {
    struct Case {
        AppNoticeType type;
        const char* text;
        std::optional<int> requested;
        int expected;
    };
    const Case cases[] = {
        {AppNoticeType::info, "Saved", std::nullopt, 2800},
        {AppNoticeType::error, "Failed", std::nullopt, 4000},
        {AppNoticeType::error, "Failed", 10000, 6000},
        {AppNoticeType::info, "Saved", 20000, 6000},
        {AppNoticeType::error, "Module Not Found", 5000, 4000},
        {AppNoticeType::error, "the module was not found", std::nullopt, 4000},
        {AppNoticeType::error, "module not found", 3000, 3000},
        {AppNoticeType::info, "module not found", 5000, 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppNotice::durationFor(c.type, QString::fromLatin1(c.text), c.requested), c.expected)
            << c.text;
}

// Expected durations in call order: toast 2000 ms, toast(true) 4000 ms, Snackbars::info 3000 ms,
// Snackbars::error 3000 ms, 20000 capped to 6000 ms, snackbarError 3000 ms, then the AppNotice
// defaults of 2800 ms and 4000 ms.
TEST_F(NoticeTest, ShorthandsAreThinFormsOfOneNotice) {
    Utils::toast(QStringLiteral("a"));
    Utils::toast(QStringLiteral("b"), true);
    Snackbars::info(QStringLiteral("c"));
    Snackbars::error(QStringLiteral("d"));
    Snackbars::error(QStringLiteral("e"), 20000);
    Utils::snackbarError(QStringLiteral("f"));
    AppNotice::info(QStringLiteral("g"));
    AppNotice::error(QStringLiteral("h"));
    const std::vector<std::pair<AppNoticeType, int>> expected = {
        {AppNoticeType::info, 2000},  {AppNoticeType::info, 4000},  {AppNoticeType::info, 3000},
        {AppNoticeType::error, 3000}, {AppNoticeType::error, 6000}, {AppNoticeType::error, 3000},
        {AppNoticeType::info, 2800},  {AppNoticeType::error, 4000}};
    ASSERT_EQ(messenger.shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messenger.shown[i].type, expected[i].first) << i;
        EXPECT_EQ(messenger.shown[i].ms, expected[i].second) << i;
    }
    // Each new notice replaces the one on screen.
    EXPECT_EQ(messenger.clears, 8);
}

// Whitespace-only text is dropped before reaching the messenger, and other text reaches it
// trimmed.
TEST_F(NoticeTest, BlankTextShowsNothingAndTextIsTrimmed) {
    AppNotice::error(QStringLiteral("  \t\n"));
    EXPECT_TRUE(messenger.shown.empty());
    AppNotice::info(QStringLiteral("  Saved \n"));
    ASSERT_EQ(messenger.shown.size(), 1u);
    EXPECT_EQ(messenger.shown[0].text, QStringLiteral("Saved"));
}

// Repeats are matched on type plus trimmed text. The window counts from the last shown notice, so
// 1999 ms later is dropped and 2000 ms later is shown.
TEST_F(NoticeTest, RepeatsWithinTwoSecondsAreDropped) {
    AppNotice::error(QStringLiteral("Connection error"));
    Clock::advanceMs(1999);
    AppNotice::error(QStringLiteral(" Connection error "));
    EXPECT_EQ(messenger.shown.size(), 1u);
    // The dropped repeat did not move the window: 2 s after the first it shows again.
    Clock::advanceMs(1);
    AppNotice::error(QStringLiteral("Connection error"));
    EXPECT_EQ(messenger.shown.size(), 2u);
    // The same text as another type is not a repeat.
    AppNotice::info(QStringLiteral("Connection error"));
    EXPECT_EQ(messenger.shown.size(), 3u);
    // Another text in between makes the first one new again.
    AppNotice::error(QStringLiteral("Connection error"));
    EXPECT_EQ(messenger.shown.size(), 4u);
}

// The early notice is not shown when the messenger is set. It appears only after waitUntil lets
// the event loop run.
TEST_F(NoticeTest, BeforeAnyPageTheNoticeWaitsOneTurn) {
    AppNotice::setMessenger(nullptr);
    AppNotice::info(QStringLiteral("Early"));
    AppNotice::setMessenger(&messenger);
    EXPECT_TRUE(messenger.shown.empty());
    ASSERT_TRUE(waitUntil([&] { return !messenger.shown.empty(); }));
    EXPECT_EQ(messenger.shown[0].text, QStringLiteral("Early"));

    // When the next turn still finds no messenger, the notice is dropped.
    AppNotice::setMessenger(nullptr);
    AppNotice::info(QStringLiteral("Lost"));
    // Both turns pass with no messenger, so "Lost" is gone by the time the messenger returns.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    AppNotice::setMessenger(&messenger);
    QCoreApplication::processEvents();
    EXPECT_EQ(messenger.shown.size(), 1u);
}

}  // namespace
