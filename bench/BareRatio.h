#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

// Measures work against a bare baseline in the same run: each iteration runs `bare` (untimed by the
// library) and `work`, and the counter "x_bare" reports the ratio of their total times.
namespace bench {

inline double secondsOf(const std::function<void()>& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void measureAgainstBare(benchmark::State& state, const std::function<void()>& work,
                               const std::function<void()>& bare) {
    double worked = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += secondsOf(bare);
        state.ResumeTiming();
        worked += secondsOf(work);
    }
    state.counters["x_bare"] = worked / baseline;
}

}  // namespace bench
