#pragma once

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

// The UI thread's longest turn while some work runs, watched from inside the thread's own event loop:
// a precise 1 ms timer notes the gap between its ticks, so a turn that holds the loop shows as one
// long gap. The timer's own cost is in every gap as well; the same watch over an idle loop (idleBlock)
// measures it in the same run, as the baseline.
namespace bench {

// The CPU time this thread has used, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The longest time without a turn of the event loop, as time passed ("wall") and as the thread's own
// CPU time within it ("cpu", which other programs on a busy machine do not stretch), in milliseconds.
struct LongestBlock {
    double wall = 0;
    double cpu = 0;

    void widen(const LongestBlock& other) {
        wall = std::max(wall, other.wall);
        cpu = std::max(cpu, other.cpu);
    }
};

// Runs `work` from inside the loop, as a click's handler would, and watches the loop until `done`
// says the work finished; `onGap`, when given, sees every gap (wall and CPU milliseconds) as it ends.
inline LongestBlock longestBlock(const std::function<void()>& work, const std::function<bool()>& done,
                                 const std::function<void(double wall, double cpu)>& onGap = {}) {
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::duration<double, std::milli>;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    auto last = Clock::now();
    double lastCpu = threadCpuMs();
    LongestBlock out;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const auto now = Clock::now();
        const double cpu = threadCpuMs();
        const LongestBlock gap{ms(now - last).count(), cpu - lastCpu};
        out.widen(gap);
        if (onGap) onGap(gap.wall, gap.cpu);
        last = now;
        lastCpu = cpu;
        if (done()) loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        last = Clock::now();
        lastCpu = threadCpuMs();
        work();
    });
    tick.start();
    loop.exec();
    return out;
}

// The same watch over a loop with nothing to do, for `length`.
inline LongestBlock idleBlock(std::chrono::milliseconds length) {
    const auto until = std::chrono::steady_clock::now() + length;
    return longestBlock([] {}, [until] { return std::chrono::steady_clock::now() >= until; });
}

}  // namespace bench
