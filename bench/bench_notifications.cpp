// The event history's recompute over 10,000 events (filter, sort newest first, group by day) against
// a bare sort of the same times; the notifications page's first show with 10,000 items, and the same
// page taking one read mark, against filling a bare list model with the same titles. The ratios are
// measured in the same run ("x_bare").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <algorithm>

#include "BareRatio.h"
#include "models/InboxNotification.h"
#include "notifications/EventHistory.h"
#include "notifications/NotificationsV.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"

namespace {

constexpr int kCount = 10000;

std::vector<HistoryEvent> historyOf(int count) {
    static const char* kinds[] = {"DOUT_CHANGE", "SS_ARM",     "ESP_ONLINE",
                                  "SCHED_RUN",   "DIN_CHANGE", "OBJECT_CHANGE"};
    static const char* names[] = {"Sara", "Ali", "Mina", "Reza"};
    std::vector<HistoryEvent> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // times spread over about a month, not in order
        const int64_t ts = 1700000000 + static_cast<int64_t>((i * 7919) % count) * 263;
        out.push_back(HistoryEvent::fromJson(Json{{"type", kinds[i % 6]},
                                                  {"v1", i % 8},
                                                  {"a", "app"},
                                                  {"an", names[i % 4]},
                                                  {"ap4", "0912" + std::to_string(1000 + i % 4)},
                                                  {"ts", ts}}));
    }
    return out;
}

void BM_HistoryRecompute(benchmark::State& state) {
    const std::vector<HistoryEvent> events = historyOf(kCount);
    bench::measureAgainstBare(
        state,
        [&] {
            eventhistory::Selection sel;
            benchmark::DoNotOptimize(eventhistory::compute(events, sel));
        },
        [&] {
            std::vector<qint64> times;
            times.reserve(events.size());
            for (const HistoryEvent& e : events) times.push_back(e.ts->toMSecsSinceEpoch());
            std::sort(times.begin(), times.end(), std::greater<>());
            benchmark::DoNotOptimize(times.data());
        });
}
BENCHMARK(BM_HistoryRecompute)->Unit(benchmark::kMillisecond);

NotificationsV::Preview inboxOf(int count) {
    NotificationsV::Preview p;
    const UtcTime now = utctime::now();
    for (int i = 0; i < count; ++i) {
        InboxNotification n;
        n.nid = QStringLiteral("n%1").arg(i);
        n.sourceKind = QStringLiteral("device_event");
        n.category = QStringLiteral("device");
        n.title = QStringLiteral("Valve %1 opened").arg(i);
        n.body = QStringLiteral("Zone started watering on schedule.");
        n.createdAt = now - std::chrono::minutes(i);
        if (i % 3) n.readAt = n.createdAt;
        p.items.push_back(std::move(n));
    }
    p.unread = count / 3;
    return p;
}

void BM_NotificationsFirstShow(benchmark::State& state) {
    const NotificationsV::Preview preview = inboxOf(kCount);
    bench::measureAgainstBare(
        state,
        [&] {
            NotificationsV page(preview);
            page.resize(480, 800);
            page.show();
            QCoreApplication::processEvents();
        },
        [&] {
            QStandardItemModel model;
            for (const InboxNotification& n : preview.items) model.appendRow(new QStandardItem(n.title));
            benchmark::DoNotOptimize(model.rowCount());
        });
}
BENCHMARK(BM_NotificationsFirstShow)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NotificationsOneReadMark(benchmark::State& state) {
    NotificationsV::Preview preview = inboxOf(kCount);
    NotificationsV page(preview);
    page.resize(480, 800);
    page.show();
    QCoreApplication::processEvents();
    size_t next = 0;
    bench::measureAgainstBare(
        state,
        [&] {
            // One unread item becomes read, as a tap on it does.
            while (preview.items[next].readAt) next = (next + 1) % preview.items.size();
            preview.items[next].readAt = utctime::now();
            --preview.unread;
            page.setPreview(preview);
            QCoreApplication::processEvents();
        },
        [&] {
            QStandardItemModel model;
            for (const InboxNotification& n : preview.items) model.appendRow(new QStandardItem(n.title));
            benchmark::DoNotOptimize(model.rowCount());
        });
}
BENCHMARK(BM_NotificationsOneReadMark)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::apply(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
