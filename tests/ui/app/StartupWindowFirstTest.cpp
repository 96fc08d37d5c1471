#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>

#include "app/AppBootstrap.h"
#include "testkit/FreshState.h"

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

using StartupWindowFirst = FreshStateTest;

// The program's start-up draws its progress screen before the routine opens anything: the routine
// starts only after the screen's first paint, not while the window is being built.
TEST_F(StartupWindowFirst, TheRoutineStartsOnlyAfterTheProgressScreenWasDrawn) {
    bool started = false;
    int paintsWhenStarted = -1;
    PaintCounter counter;
    AppBootstrap boot(
        [&](SetStage set) -> QCoro::Task<void> {
            started = true;
            paintsWhenStarted = counter.paints;
            set("local-database");
            co_return;
        },
        [] { return new QLabel("root"); }, [](std::exception_ptr, const QString&) {},
        AppBootstrap::Start::AfterFirstPaint);
    auto* spinner = boot.findChild<QWidget*>("startupSpinner");
    ASSERT_NE(spinner, nullptr);
    spinner->installEventFilter(&counter);
    EXPECT_FALSE(started);  // nothing ran while the window was built

    boot.resize(480, 800);
    boot.show();
    ASSERT_TRUE(waitUntil([&] { return boot.isReady(); }));
    EXPECT_TRUE(started);
    EXPECT_GT(paintsWhenStarted, 0);
}

// Tests and the gallery keep the routine starting at once.
TEST_F(StartupWindowFirst, AtOnceRunsTheRoutineWhileBuilding) {
    bool started = false;
    AppBootstrap boot(
        [&](SetStage) -> QCoro::Task<void> {
            started = true;
            co_return;
        },
        [] { return new QLabel("root"); }, [](std::exception_ptr, const QString&) {});
    EXPECT_TRUE(started);
    EXPECT_TRUE(boot.isReady());
}

}  // namespace
