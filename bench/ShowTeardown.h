#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "BareRatio.h"

// First show and teardown of a page against a bare window (one label) shown, painted and deleted
// beside it in the same run. Counters: "show_x_bare" and "teardown_x_bare" (ratios of the totals),
// "show_ms" and "teardown_ms" (medians of one show or teardown).
namespace bench {

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Shows the page `make` builds at `size` until `ready` says it has its content (a page that never
// gets there fails the benchmark), paints it once, then deletes it.
inline void measureShowAndTeardown(benchmark::State& state, QSize size, const std::function<QWidget*()>& make,
                                   const std::function<bool(QWidget*)>& ready) {
    std::vector<double> shows, teardowns;
    double bareShows = 0, bareTeardowns = 0;
    QWidget* bare = nullptr;
    const auto showBare = [&] {
        bare = new QWidget;
        bare->resize(size);
        new QLabel(QStringLiteral("Page"), bare);
        bare->show();
        bare->grab();
        settle();
    };
    const auto deleteBare = [&] {
        delete bare;
        settle();
    };
    // Once unmeasured: the first window of a run pays for setting up the platform's windows.
    showBare();
    deleteBare();
    for (auto _ : state) {
        bareShows += secondsOf(showBare);
        bareTeardowns += secondsOf(deleteBare);
        QWidget* page = nullptr;
        bool done = false;
        shows.push_back(secondsOf([&] {
            page = make();
            page->resize(size);
            page->show();
            for (int spin = 0; spin < 1000 && !(done = ready(page)); ++spin)
                QCoreApplication::processEvents();
            page->grab();
            settle();
        }));
        teardowns.push_back(secondsOf([&] {
            delete page;
            settle();
        }));
        if (!done) {
            state.SkipWithError("the page never showed its seeded items");
            return;
        }
    }
    double shown = 0, torn = 0;
    for (double s : shows) shown += s;
    for (double t : teardowns) torn += t;
    state.counters["show_x_bare"] = shown / bareShows;
    state.counters["teardown_x_bare"] = torn / bareTeardowns;
    state.counters["show_ms"] = medianOf(shows) * 1000;
    state.counters["teardown_ms"] = medianOf(teardowns) * 1000;
}

}  // namespace bench
