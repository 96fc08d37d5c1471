// Support and inbox hot paths, each against a bare baseline measured beside it in the same run:
//  - the client snapshot of 1,000 modules with full histories (1,000 log entries, 1,000 packets)
//    against dumping the same stored records and histories unsanitized ("x_dump");
//  - the sanitizer over 10,000 packet maps against a deep copy of them ("x_copy");
//  - reading an inbox page of 10,000 items and merging it into 10,000 present items against the
//    bare parse of the page's text ("x_parse");
//  - the support hub listing 50 and 1,000 requests: first show (built, laid out and painted once) and
//    teardown against a bare window (see ShowTeardown.h);
//  - the two support sends with every history at its bound (1,000 stored modules and hub entries,
//    1,000 log lines, 1,000 packets up to the 4 MB budget, 100 commands, 200 socket transitions, 100
//    push records), signed in, against a cloud service on 127.0.0.1 that reads every request whole:
//    the new-request form's click through the upload and its answer ("longest_ms"), then closing the
//    form that keeps the payload ("close_ms"); and the conversation page's "Share diagnostics with
//    support" through the upload and the reload that follows it ("longest_ms"). Each reports the UI
//    thread's longest block: the longest gap between turns of a 1 ms timer, and ("..._cpu_ms") the
//    most CPU time the thread spent within one gap, against the same of the timer in an idle loop
//    ("x_idle", "x_idle_cpu"). One frame is 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "BenchWorld.h"
#include "ServerThread.h"
#include "ShowTeardown.h"
#include "TurnWatch.h"
#include "account/RPC_Remote_Service.h"
#include "db/DocumentDb.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/PushDiagnostics.h"
#include "link/ConnectionTransitionJournal.h"
#include "link/PacketLogger.h"
#include "link/PacketM.h"
#include "link/WsHub.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "startup/Startup.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportHubV.h"
#include "support/SupportSanitizer.h"
#include "support/SupportSnapshot.h"
#include "support/SupportTicketV.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::idleBlock;
using bench::LongestBlock;
using bench::longestBlock;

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

// The cloud service the uploads go to: a server on 127.0.0.1 on a thread of its own (its reading is
// not the UI thread's work) that reads each request whole, counts the bytes of the support uploads
// and answers as the backend does: the diagnostic upload with a new request, the snapshot upload with
// a receipt, and the JSON-RPC calls the support screens make around them.
class CloudSink final {
public:
    CloudSink() = default;
    CloudSink(const CloudSink&) = delete;
    CloudSink& operator=(const CloudSink&) = delete;

    QString baseUrl() const { return _server.baseUrl(); }
    // The body bytes of the uploads to ".../support/diagnostics" (new requests) and
    // ".../support/diagnostics/snapshots" received so far.
    qint64 requestBytes() const { return _requestBytes; }
    qint64 snapshotBytes() const { return _snapshotBytes; }
    // What "support.tickets.get" answers.
    void setDetail(Json detail) {
        const std::lock_guard<std::mutex> lock(_mutex);
        _detail = std::move(detail);
    }

private:
    void read(QTcpSocket& socket, QByteArray& buffer) {
        buffer += socket.readAll();
        for (;;) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0) return;
            const QByteArray head = buffer.left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(int(sizeof("content-length:")) - 1).trimmed().toLongLong();
            if (buffer.size() < headerEnd + 4 + length) return;
            const QByteArray path = head.left(head.indexOf('\r')).split(' ').value(1);
            const QByteArray body = buffer.mid(headerEnd + 4, length);
            buffer.remove(0, headerEnd + 4 + length);
            socket.write(answer(path, body));
        }
    }
    QByteArray answer(const QByteArray& path, const QByteArray& body) {
        Json reply = Json::object();
        if (path.endsWith("/support/diagnostics")) {
            _requestBytes += body.size();
            reply = Json{{"state", "report_created"}, {"ticketId", "t-1"}};
        } else if (path.endsWith("/support/diagnostics/snapshots")) {
            _snapshotBytes += body.size();
            reply = Json{{"state", "snapshot_received"}};
        } else if (path.endsWith("/rpc")) {
            const Json call = Json::parse(body.toStdString(), nullptr, false);
            const std::string method = call.is_object() ? call.value("method", "") : "";
            if (method == "module.list_for_user") {
                Json modules = Json::array();
                for (int i = 0; i < 1000; ++i)
                    modules.push_back(
                        Json{{"module", {{"mid", midOf(i)}}}, {"deviceName", "Module " + std::to_string(i)}});
                reply = Json{{"params", modules}};
            } else if (method == "support.tickets.get") {
                const std::lock_guard<std::mutex> lock(_mutex);
                reply = Json{{"params", _detail}};
            } else {
                reply = Json{{"params", {{"ok", true}}}};
            }
        }
        const QByteArray text = QByteArray::fromStdString(reply.dump());
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(text.size()) + "\r\n\r\n" + text;
    }

    std::atomic<qint64> _requestBytes{0};
    std::atomic<qint64> _snapshotBytes{0};
    std::mutex _mutex;
    Json _detail = Json::object();
    // Last: it goes, with its thread, before what its connections use.
    bench::ServerThread _server{[this](QTcpSocket& socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [this, &socket, buffer] { read(socket, *buffer); });
    }};
};

std::unique_ptr<CloudSink> g_cloud;

// The bounded sources above, with the program's HTTP client and account services aimed at the cloud
// sink and a user signed in.
CloudSink& cloudFixture() {
    static CloudSink& sink = []() -> CloudSink& {
        boundedFixture();
        g_cloud = std::make_unique<CloudSink>();
        wait(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
        bench::registerAccountAt(g_cloud->baseUrl());
        return *g_cloud;
    }();
    return sink;
}

void BM_NewRequestFormLongestBlock(benchmark::State& state) {
    SnapshotFixture& f = boundedFixture();
    CloudSink& cloud = cloudFixture();
    NewSupportTicketV::Preview preview;
    preview.deviceOptions = f.options;
    preview.consent = true;
    preview.subject = QStringLiteral("Offline at night");
    preview.description = QStringLiteral("The valves stop answering every evening.");
    LongestBlock worst, closing, idle;
    for (auto _ : state) {
        // The same timer in a loop with nothing to do, for as long as a few frames.
        idle.widen(idleBlock(std::chrono::milliseconds(50)));
        // A fresh form each time, so that no kept payload is resent.
        auto* form = new NewSupportTicketV(SupportConfiguration{}, preview);
        form->resize(480, 900);
        form->show();
        QCoreApplication::processEvents();  // shown and painted before the user clicks
        bool submitted = false;
        QObject::connect(form, &NewSupportTicketV::submitted, form, [&] { submitted = true; });
        const qint64 before = cloud.requestBytes();
        const LongestBlock b = longestBlock([&] { form->submit(); }, [&] { return submitted; });
        if (cloud.requestBytes() - before < 1000000) state.SkipWithError("the upload did not arrive whole");
        worst.widen(b);
        // Closing the form, which kept the payload for a retry.
        const LongestBlock c = longestBlock([&] { delete form; }, [] { return true; });
        closing.widen(c);
    }
    state.counters["longest_ms"] = worst.wall;
    state.counters["longest_cpu_ms"] = worst.cpu;
    state.counters["close_ms"] = closing.wall;
    state.counters["close_cpu_ms"] = closing.cpu;
    state.counters["x_idle"] = std::max(worst.wall, closing.wall) / idle.wall;
    state.counters["x_idle_cpu"] = std::max(worst.cpu, closing.cpu) / std::max(idle.cpu, 0.001);
}
BENCHMARK(BM_NewRequestFormLongestBlock)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TicketSnapshotSendLongestBlock(benchmark::State& state) {
    boundedFixture();
    CloudSink& cloud = cloudFixture();
    const Json detail{{"ticket",
                       {{"id", "t-1"},
                        {"ticketNumber", "TK-1"},
                        {"subject", "Offline at night"},
                        {"status", "open"},
                        {"responseState", "waiting_for_customer"},
                        {"revision", 3},
                        {"lastActivityAt", "2026-03-04T10:20:00Z"}}},
                      {"deviceSnapshots",
                       {{"selectedModuleId", midOf(1)},
                        {"pendingRequest", {{"requestId", "r-1"}, {"instructions", "Please share"}}}}}};
    cloud.setDetail(detail);
    LongestBlock worst, idle;
    for (auto _ : state) {
        idle.widen(idleBlock(std::chrono::milliseconds(50)));
        SupportTicketV::Preview preview;
        preview.detail = SupportTicketDetail::fromJson(detail);
        auto page = std::make_unique<SupportTicketV>(QStringLiteral("t-1"), false, preview);
        page->resize(480, 900);
        page->show();
        QCoreApplication::processEvents();
        bool done = false;
        QObject::connect(page.get(), &SupportTicketV::commandDone, page.get(), [&] { done = true; });
        const qint64 before = cloud.snapshotBytes();
        const LongestBlock b = longestBlock([&] { page->sendRequestedSnapshot(); }, [&] { return done; });
        if (cloud.snapshotBytes() - before < 1000000) state.SkipWithError("the upload did not arrive whole");
        worst.widen(b);
    }
    state.counters["longest_ms"] = worst.wall;
    state.counters["longest_cpu_ms"] = worst.cpu;
    state.counters["x_idle"] = worst.wall / idle.wall;
    state.counters["x_idle_cpu"] = worst.cpu / std::max(idle.cpu, 0.001);
}
BENCHMARK(BM_TicketSnapshotSendLongestBlock)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    WorkerPool workers;
    AppTheme::apply(false);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shutdownApplication(workers);
    g_cloud.reset();
    return 0;
}
