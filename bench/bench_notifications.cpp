// The event history's recompute over 10,000 events (filter, sort newest first, group by day) against
// a bare sort of the same times; the notifications page's first show with 10,000 items, and the same
// page taking one read mark, against filling a bare list model with the same titles. The ratios are
// measured in the same run ("x_bare"). The notifications page and the event history at 50 and at
// 1,000 items: first show (built, laid out and painted once) and teardown against a bare window
// (see ShowTeardown.h).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <algorithm>

#include "BareRatio.h"
#include "ShowTeardown.h"
#include "models/InboxNotification.h"
#include "notifications/EventHistory.h"
#include "notifications/EventsV.h"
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

// Whether a page shows a label named `name` with the text `text`.
bool showsText(QWidget* page, const QString& name, const QString& text) {
    const auto labels = page->findChildren<QLabel*>(name);
    return std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == text; });
}

void BM_NotificationsShowAndTeardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const NotificationsV::Preview preview = inboxOf(n);
    bench::measureShowAndTeardown(
        state, QSize(480, 800), [&] { return new NotificationsV(preview); },
        [](QWidget* page) {
            return showsText(page, QStringLiteral("notif-title"), QStringLiteral("Valve 0 opened"));
        });
}
BENCHMARK(BM_NotificationsShowAndTeardown)->Arg(50)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EventsShowAndTeardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<HistoryEvent> events = historyOf(n);
    // the newest event's sentence, as the first row shows it
    eventhistory::Selection all;
    const QString newest = eventhistory::compute(events, all).shown.front()->toEventStr();
    bench::measureShowAndTeardown(
        state, QSize(480, 800), [&] { return new EventsV(QStringLiteral("A1B2"), events); },
        [&](QWidget* page) {
            return static_cast<EventsV*>(page)->view().shown.size() == static_cast<size_t>(n) &&
                   showsText(page, QStringLiteral("events-sentence"), newest);
        });
}
BENCHMARK(BM_EventsShowAndTeardown)->Arg(50)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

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
