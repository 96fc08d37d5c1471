// Support and inbox hot paths, each against a bare baseline measured beside it in the same run:
//  - the client snapshot of 1,000 modules with full histories (1,000 log entries, 1,000 packets)
//    against dumping the same stored records and histories unsanitized ("x_dump");
//  - the sanitizer over 10,000 packet maps against a deep copy of them ("x_copy");
//  - reading an inbox page of 10,000 items and merging it into 10,000 present items against the
//    bare parse of the page's text ("x_parse");
//  - the support hub listing 50 and 1,000 requests: first show (built, laid out and painted once) and
//    teardown against a bare window (see ShowTeardown.h);
//  - the new-request form building its payload with every history at its bound (1,000 stored modules
//    and hub entries, 1,000 log lines, 1,000 packets up to the 4 MB budget, 100 commands, 200 socket
//    transitions, 100 push records): the UI thread's longest block while it builds ("longest_ms", the
//    longest gap between turns of a 1 ms timer; "longest_cpu_ms", the most CPU time the thread spent
//    within one gap), against the same of the timer in an idle loop ("x_idle", "x_idle_cpu"). One
//    frame is 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "ShowTeardown.h"
#include "account/RPC_Remote_Service.h"
#include "db/DocumentDb.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/PushDiagnostics.h"
#include "link/ConnectionTransitionJournal.h"
#include "link/PacketLogger.h"
#include "link/PacketM.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "support/NewSupportTicketV.h"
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

// The snapshot's sources at their bounds, on top of the 1,000 stored modules above: the hub lists
// every module, packets are refilled to fill the 4 MB budget as well as the count, the command and
// transition histories are full and the push history holds its 100 records.
SnapshotFixture& boundedFixture() {
    static SnapshotFixture& f = []() -> SnapshotFixture& {
        SnapshotFixture& base = snapshotFixture();
        auto& r = Registry::I();
        registerLink(r);
        auto* push = r.add(std::make_unique<PushDiagnostics>());
        r.alias<PushHistorySource>(push);
        WsHub& hub = r.get<WsHub>();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 1000; ++i) {
            WsListEntry e;
            e.mid = QString::fromStdString(midOf(i));
            e.ip = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
            e.show = true;
            e.firstSeen = e.lastUpdated = now;
            hub.devices().put(std::move(e));
        }
        PacketLogger::clearForTests();
        const std::string filler(4000, 'x');
        for (int i = 0; i < 1000; ++i) {
            Json p = packet(i);
            p["params"]["note"] = filler;  // about 4 KB each: the count and the byte budget both full
            PacketLogger::add(p, i % 2 ? "local" : "remote");
        }
        for (int i = 0; i < 100; ++i) {
            const std::string cid =
                "cmd" + std::string(13 - std::to_string(i).size(), '0') + std::to_string(i);
            PacketLogger::startCommand(Json{{"header", {{"cid", cid}, {"dst", midOf(i)}, {"seq", i}}},
                                            {"payload", {{"method", "dout.set"}}}});
            if (i % 2) PacketLogger::finishCommand(QString::fromStdString(cid), QStringLiteral("ok"));
        }
        for (int i = 0; i < ConnectionTransitionJournal::kTotalLimit; ++i) {
            ConnectionTransitionInput t;
            t.route = i % 4 ? ConnectionRoute::localWs : ConnectionRoute::remoteWs;
            if (i % 4) t.mid = QString::fromStdString(midOf(i));
            t.generation = i;
            t.from = WSReconnectStatus::connecting;
            t.to = WSReconnectStatus::connected;
            t.reason = ConnectionTransitionReason::connectSucceeded;
            ConnectionTransitionJournal::shared().record(t);
        }
        for (int i = 0; i < PushDiagnostics::kMaxRecords; ++i)
            push->record(PushDecision::opened, PushPhase::foreground,
                         Json{{"type", "SS_TRG"}, {"mid", midOf(i)}, {"nid", "n" + std::to_string(i)}});
        return base;
    }();
    return f;
}

// The CPU time this thread has used.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// How long the UI thread went without a turn of its event loop while `work` ran and until `done`
// says it finished, at the longest: as time passed ("wall") and as the thread's own CPU time ("cpu",
// which other programs on a busy machine do not stretch). `work` runs from inside the loop, as a
// click's handler would.
struct LongestBlock {
    double wall = 0;
    double cpu = 0;
};
LongestBlock longestBlock(const std::function<void()>& work, const std::function<bool()>& done) {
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
        out.wall = std::max(out.wall, ms(now - last).count());
        out.cpu = std::max(out.cpu, cpu - lastCpu);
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

void BM_NewRequestFormLongestBlock(benchmark::State& state) {
    SnapshotFixture& f = boundedFixture();
    NewSupportTicketV::Preview preview;
    preview.deviceOptions = f.options;
    preview.consent = true;
    preview.subject = QStringLiteral("Offline at night");
    preview.description = QStringLiteral("The valves stop answering every evening.");
    LongestBlock worst, idle;
    for (auto _ : state) {
        // The same timer in a loop with nothing to do, for as long as a few frames.
        const auto idleUntil = Clock::now() + std::chrono::milliseconds(50);
        const LongestBlock quiet = longestBlock([] {}, [&] { return Clock::now() >= idleUntil; });
        idle.wall = std::max(idle.wall, quiet.wall);
        idle.cpu = std::max(idle.cpu, quiet.cpu);
        // A fresh form each time, so that no kept payload is resent. Without a cloud service the
        // upload fails at once after the payload is built; the form answers with its notice.
        NewSupportTicketV form(SupportConfiguration{}, preview);
        form.resize(480, 900);
        form.show();
        bool submitted = false;
        QObject::connect(&form, &NewSupportTicketV::submitted, &form, [&] { submitted = true; });
        const LongestBlock b = longestBlock([&] { form.submit(); }, [&] { return submitted; });
        worst.wall = std::max(worst.wall, b.wall);
        worst.cpu = std::max(worst.cpu, b.cpu);
    }
    state.counters["longest_ms"] = worst.wall;
    state.counters["longest_cpu_ms"] = worst.cpu;
    state.counters["x_idle"] = worst.wall / idle.wall;
    state.counters["x_idle_cpu"] = worst.cpu / std::max(idle.cpu, 0.001);
}
BENCHMARK(BM_NewRequestFormLongestBlock)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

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
