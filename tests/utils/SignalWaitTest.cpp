#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

#include "testkit/TestUtil.h"
#include "utils/SignalWait.h"

namespace {

using namespace std::chrono_literals;

// A wait on a sender's signal with a limit ends once, with whether the signal came first: the signal on
// a later turn, no signal at all, and the signal (twice) and the limit's end in the same turn, where the
// signal's delivery and the limit are both on their way when the loop next runs.
TEST(SignalWithinTest, EndsOnceWithWhetherTheSignalCameFirst) {
    struct Case {
        const char* name;
        std::chrono::milliseconds limit;
        int emits;             // times the sender signals on the first turn
        bool outlastTheLimit;  // that turn lasts past the limit
        bool came;
    };
    const Case cases[] = {
        {"signal on a later turn", 60s, 1, false, true},
        {"no signal", 10ms, 0, false, false},
        {"signal twice and the limit in one turn", 5ms, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject sender;
        int resumed = 0;
        bool came = false;
        auto wait = [](QObject* s, std::chrono::milliseconds limit, int* resumed,
                       bool* came) -> QCoro::Task<void> {
            *came = co_await signalWithin(s, &QObject::objectNameChanged, limit);
            ++*resumed;
        };
        QTimer::singleShot(0, &sender, [&sender, c] {
            for (int i = 0; i < c.emits; ++i) sender.setObjectName(QString::number(i));
            if (!c.outlastTheLimit) return;
            QElapsedTimer t;
            t.start();
            while (std::chrono::milliseconds(t.elapsed()) <= c.limit * 4) {
            }
        });
        runTask(wait(&sender, c.limit, &resumed, &came));
        // Turns after the end, where a second delivery to the ended wait would run.
        runTask(pauseFor(50));
        EXPECT_EQ(resumed, 1);
        EXPECT_EQ(came, c.came);
    }
}

}  // namespace
