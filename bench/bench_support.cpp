// Support and inbox hot paths, each against a bare baseline measured beside it in the same run:
//  - the client snapshot of 1,000 modules with full histories (1,000 log entries, 1,000 packets)
//    against dumping the same stored records and histories unsanitized ("x_dump");
//  - the sanitizer over 10,000 packet maps against a deep copy of them ("x_copy");
//  - reading an inbox page of 10,000 items and merging it into 10,000 present items against the
//    bare parse of the page's text ("x_parse");
//  - the support hub listing 50 and 1,000 requests: first show (built, laid out and painted once) and
//    teardown against a bare window (see ShowTeardown.h).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ShowTeardown.h"
#include "account/RPC_Remote_Service.h"
#include "db/DocumentDb.h"
#include "inbox/NotificationInboxService.h"
#include "link/PacketLogger.h"
#include "link/PacketM.h"
#include "registry/Registry.h"
#include "support/SupportControls.h"
#include "support/SupportHubV.h"
#include "support/SupportSanitizer.h"
#include "support/SupportSnapshot.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Benchmarks run outside the program's event loop: a nested wait is fine here.
template <class T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

std::string midOf(int i) { return "MOD" + std::to_string(100000 + i); }

Json packet(int i) {
    return Json{{"method", i % 3 == 0 ? "NotifyRFCode" : "NotifyConfig"},
                {"params",
                 {{"mid", midOf(i % 1000)},
                  {"code", 13579246 + i},
                  {"sss", Json::array({Json{{"t", 1}, {"c", 111}, {"n", "Door"}}, Json{{"t", 3}, {"c", 4}}})},
                  {"text", "rf=0x7a3f1c password=x" + std::to_string(i)}}}};
}

struct SnapshotFixture {
    QTemporaryDir dir;
    IDb* db = nullptr;
    std::vector<SupportDeviceOption> options;

    SnapshotFixture() {
        qputenv("TAVIK_DATA_DIR", dir.path().toUtf8());
        auto store = std::make_unique<DocumentDb>();
        QCoro::waitFor(store->init());
        db = Registry::I().add<IDb>(std::move(store));
        for (int i = 0; i < 1000; ++i) {
            const QString mid = QString::fromStdString(midOf(i));
            Json config{{"mid", midOf(i)},
                        {"nodeName", "Module " + std::to_string(i)},
                        {"sss", Json::array({Json{{"t", 1}, {"c", 1000 + i}}, Json{{"t", 3}, {"c", 4}}})},
                        {"rfs", Json::array({Json{{"id", 1}, {"c", 2000 + i}}})}};
            wait(db->setData("configs", config, mid));
            wait(db->setData("states", Json{{"mid", midOf(i)}, {"s", i}, {"rssi", -60}}, mid));
            wait(db->setData("datas",
                             Json{{"mid", midOf(i)}, {"t", "lconfig"}, {"ssid", "Net"}, {"password", "pw"}},
                             mid + QStringLiteral("-lconfig")));
            options.push_back(SupportDeviceOption{mid, QStringLiteral("Module %1").arg(i), i % 2 == 0});
        }
        LogA::configure(LogLevel::Debug);
        for (int i = 0; i < 1000; ++i) LogA::i(QStringLiteral("entry %1 Bearer abc%1 mid=MOD%1").arg(i));
        for (int i = 0; i < 1000; ++i) PacketLogger::add(packet(i), i % 2 ? "local" : "remote");
    }
};

SnapshotFixture& snapshotFixture() {
    static SnapshotFixture f;
    return f;
}

size_t dumpUnsanitized(SnapshotFixture& f) {
    size_t bytes = 0;
    for (const char* store : {"configs", "states", "datas"})
        for (const Json& r : wait(f.db->query(QString::fromLatin1(store)))) bytes += r.dump().size();
    for (const LogM& e : LogA::getLogs()) bytes += e.toMap().dump().size();
    for (const auto& p : PacketLogger::getLogs()) bytes += p->toMap().dump().size();
    return bytes;
}

void BM_SnapshotOf1000Modules(benchmark::State& state) {
    SnapshotFixture& f = snapshotFixture();
    double work = 0, baseline = 0;
    for (auto _ : state) {
        baseline += secondsOf([&] { benchmark::DoNotOptimize(dumpUnsanitized(f)); });
        work += secondsOf([&] {
            const Json snap = wait(buildSupportSnapshotBundle(f.options, QStringLiteral("MOD100001")));
            benchmark::DoNotOptimize(snap.dump().size());
        });
    }
    state.counters["x_dump"] = work / baseline;
}
BENCHMARK(BM_SnapshotOf1000Modules)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sanitize10000Packets(benchmark::State& state) {
    Json packets = Json::array();
    for (int i = 0; i < 10000; ++i)
        packets.push_back(Json{{"data", packet(i)}, {"src", "local"}, {"ts", "2024-05-01T10:00:00Z"}});
    double work = 0, baseline = 0;
    for (auto _ : state) {
        baseline += secondsOf([&] {
            Json copy = packets;
            benchmark::DoNotOptimize(copy.size());
        });
        work += secondsOf([&] {
            Json clean = Json::array();
            for (const Json& p : packets) clean.push_back(support::sanitizeValue(p));
            benchmark::DoNotOptimize(clean.size());
        });
    }
    state.counters["x_copy"] = work / baseline;
}
BENCHMARK(BM_Sanitize10000Packets)->Unit(benchmark::kMillisecond)->UseRealTime();

Json inboxItem(int i, int offset) {
    return Json{{"nid", "n" + std::to_string(i + offset)},
                {"sourceKind", "device_event"},
                {"category", "device"},
                {"title", "Alarm " + std::to_string(i)},
                {"body", "Zone opened"},
                {"destination", {{"kind", "device_events"}, {"mid", midOf(i % 1000)}}},
                {"createdAt", "2024-05-01T10:" + std::to_string(10 + i % 50) + ":00Z"},
                {"readAt", nullptr}};
}

void BM_InboxLoadAndMerge10000(benchmark::State& state) {
    Json present = Json::array();
    Json page{{"items", Json::array()}, {"unread", 10000}, {"nextCursor", "c"}};
    for (int i = 0; i < 10000; ++i) {
        present.push_back(inboxItem(i, 0));
        page["items"].push_back(inboxItem(i, 5000));  // half new, half replacing
    }
    const std::vector<InboxNotification> shown = InboxPage::fromMap(Json{{"items", present}}).items;
    const QByteArray text = json::dump(page);
    double work = 0, baseline = 0;
    for (auto _ : state) {
        baseline += secondsOf([&] { benchmark::DoNotOptimize(json::parse(text).size()); });
        work += secondsOf([&] {
            const InboxPage read = InboxPage::fromMap(json::parse(text));
            const auto merged = NotificationInboxService::mergePage(shown, read.items);
            if (merged.size() != 15000) state.SkipWithError("the merge lost or doubled items");
        });
    }
    state.counters["x_parse"] = work / baseline;
}
BENCHMARK(BM_InboxLoadAndMerge10000)->Unit(benchmark::kMillisecond)->UseRealTime();

SupportHubV::Preview hubOf(int count) {
    SupportHubV::Preview p;
    p.configuration = SupportConfiguration{};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        SupportTicket t;
        t.id = QStringLiteral("t%1").arg(i);
        t.ticketNumber = QStringLiteral("SR-%1").arg(10000 + i);
        t.subject = QStringLiteral("Valve %1 does not open").arg(i);
        t.status = i % 4 ? QStringLiteral("open") : QStringLiteral("resolved");
        t.responseState = i % 3 ? QStringLiteral("none") : QStringLiteral("waiting_for_customer");
        t.lastActivityAt = now.addSecs(-60 * i);
        p.tickets.data.push_back(std::move(t));
    }
    p.tickets.total = count;
    return p;
}

void BM_SupportHubShowAndTeardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const SupportHubV::Preview preview = hubOf(n);
    bench::measureShowAndTeardown(
        state, QSize(480, 900), [&] { return new SupportHubV(preview); },
        [](QWidget* page) {
            const auto subjects = page->findChildren<QLabel*>(QStringLiteral("support-ticket-subject"));
            return std::any_of(subjects.begin(), subjects.end(), [](const QLabel* l) {
                return l->text() == QLatin1String("Valve 0 does not open");
            });
        });
}
BENCHMARK(BM_SupportHubShowAndTeardown)->Arg(50)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(false);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::I().clearForTests();
    return 0;
}
