// The shared HTTP client reading answers from a peer on 127.0.0.1 that runs on a thread of its own
// (its writing is not the UI thread's work) and writes as fast as the connection takes the bytes:
//  - JSON answers of 200 KB and 4 MB with their length: the UI thread's CPU time per read
//    (CLOCK_THREAD_CPUTIME_ID) through HttpClient ("cpu_ms", the median) against a bare
//    QNetworkAccessManager GET of the same answer whose body is read whole at its end ("bare_cpu_ms"),
//    in the same run, one after the other ("x_bare", the ratio of the medians); and the thread's page
//    faults per read ("faults", "bare_faults"). Every body is compared with the document served, and
//    each document is parsed once as JSON.
//  - downloads of 50 and 200 MB into a file, with a length and chunked (and chunked and compressed, which
//    the client unpacks on the way), as the support attachments go
//    (a device for the body, the length known apart from the answer), while busy loops run on every
//    core: the growth of the process's peak memory against the file's size ("x_file_mem"), and the UI
//    thread's longest turn as its own CPU time ("longest_cpu_ms", against a 16 ms frame: "x_frame_cpu")
//    and as time passed ("longest_ms"), watched with a precise 1 ms timer (TurnWatch.h). Every file is
//    read back and compared with what was served.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "PeakMemory.h"
#include "ServerThread.h"
#include "TurnWatch.h"
#include "api/HttpClient.h"
#include "api/HttpRequestInterceptor.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr double kFrameMs = 16;
// What the peer hands its socket at a time: a file in large pieces, a JSON answer in pieces of a TLS
// record's size, as a backend's answer comes.
constexpr qint64 kPiece = 256 * 1024;
constexpr qint64 kJsonPiece = 16 * 1024;

// A JSON document of exactly `bytes` bytes: an array of records, as the backend's lists come.
QByteArray jsonDocument(qint64 bytes) {
    QByteArray out = "[";
    for (int i = 0;; ++i) {
        const QByteArray record = QByteArray(i == 0 ? "" : ",") + R"({"id":)" + QByteArray::number(i) +
                                  R"(,"name":"module )" + QByteArray::number(i * 7919 % 100003) +
                                  R"(","state":{"on":true,"level":)" + QByteArray::number(i % 101) +
                                  R"(},"updatedAt":"2026-03-04T10:20:00Z"})";
        if (out.size() + record.size() + 1 > bytes) break;
        out += record;
    }
    out += QByteArray(bytes - out.size() - 1, ' ');
    out += "]";
    return out;
}

// `bytes` through a gzip stream's compressor; `last`: the stream ends with them.
QByteArray compressed(z_stream& z, const QByteArray& bytes, bool last) {
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    char buffer[64 * 1024];
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0 || (last && rc == Z_OK));
    return out;
}

// The peer: "GET /json/<n>" answers the JSON document of n bytes with its length; "GET /file/<n>"
// and "GET /file/<n>/chunked" answer n bytes of a pattern with their length, or chunked, and
// "GET /file/<n>/chunked/gzip" chunked and compressed (a pattern that compresses to a hundredth of it). Each
// goes a bounded piece at a time (the peer never holds more than a few pieces of an answer, so the process's
// memory shows the client's). Requests on one connection are answered in turn.
class AnswerPeer final {
public:
    AnswerPeer() : _pattern(1021 * 1024, Qt::Uninitialized) {
        // Not a divisor of the piece size, so that no two pieces are alike.
        for (qsizetype i = 0; i < _pattern.size(); ++i) _pattern[i] = static_cast<char>((i * 131) >> 3);
    }
    QString baseUrl() const { return _server.baseUrl(); }
    const QByteArray& pattern() const { return _pattern; }
    // The document served at "/json/<bytes>".
    QByteArray document(qint64 bytes) {
        const std::lock_guard<std::mutex> lock(_mutex);
        QByteArray& doc = _documents[bytes];
        if (doc.isEmpty()) doc = jsonDocument(bytes);
        return doc;
    }

private:
    struct Connection {
        QByteArray received;
        QByteArray source;  // the body, or the pattern it repeats
        qint64 size = -1;   // of the body being sent, -1: none
        qint64 sent = 0;
        qint64 piece = 0;
        bool chunked = false;
        std::shared_ptr<z_stream> gzip;  // the body goes compressed, as a server may send it
    };

    // Starts the answer of the next whole request once the one before has gone.
    void next(QTcpSocket& socket, Connection& c) {
        if (c.size >= 0) return;
        const qsizetype headEnd = c.received.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        const QList<QByteArray> path =
            c.received.left(c.received.indexOf('\r')).split(' ').value(1).split('/');
        c.received.remove(0, headEnd + 4);
        const qint64 bytes = path.value(2).toLongLong();
        const bool json = path.value(1) == "json" && bytes > 2;
        if ((!json && path.value(1) != "file") || bytes <= 0) {
            socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return next(socket, c);
        }
        c.source = json ? document(bytes) : _pattern;
        c.size = bytes;
        c.sent = 0;
        c.piece = json ? kJsonPiece : kPiece;
        c.chunked = path.value(3) == "chunked";
        c.gzip.reset();
        if (c.chunked && path.value(4) == "gzip") {
            c.gzip = std::shared_ptr<z_stream>(new z_stream{}, [](z_stream* z) {
                deflateEnd(z);
                delete z;
            });
            deflateInit2(c.gzip.get(), Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        }
        socket.write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: ") +
                     (json ? "application/json" : "application/octet-stream") + "\r\n" +
                     (c.gzip ? "Content-Encoding: gzip\r\n" : "") +
                     (c.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                : "Content-Length: " + QByteArray::number(bytes) + "\r\n") +
                     "\r\n");
        pump(socket, c);
    }
    // Keeps a few pieces queued on the socket until the answer has gone whole.
    void pump(QTcpSocket& socket, Connection& c) {
        while (c.size >= 0 && socket.bytesToWrite() < 4 * c.piece) {
            const qint64 n = std::min(c.piece, c.size - c.sent);
            c.sent += n;
            QByteArray piece = bench::slice(c.source, c.sent - n, n);
            if (c.gzip) piece = compressed(*c.gzip, piece, c.sent == c.size);
            if (!piece.isEmpty())
                socket.write(c.chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n"
                                       : piece);
            if (c.sent == c.size) {
                if (c.chunked) socket.write("0\r\n\r\n");
                c.size = -1;
                next(socket, c);
            }
        }
    }

    QByteArray _pattern;
    std::mutex _mutex;
    std::map<qint64, QByteArray> _documents;
    // Last: it goes, with its thread, before what its connections use.
    bench::ServerThread _server{[this](QTcpSocket& socket) {
        bench::answerInTurn<Connection>(
            socket, [this](QTcpSocket& s, Connection& c) { next(s, c); },
            [this](QTcpSocket& s, Connection& c) { pump(s, c); });
    }};
};

std::unique_ptr<AnswerPeer> g_peer;

// The UI thread's CPU time and page faults over `work`.
struct Cost {
    double cpuMs = 0;
    long faults = 0;
};

long threadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

template <class Work>
Cost costOf(Work&& work) {
    const long faults = threadFaults();
    const double cpu = bench::threadCpuMs();
    work();
    return Cost{bench::threadCpuMs() - cpu, threadFaults() - faults};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Runs the request to its end in a local loop, as the program's own awaiting does, and hands back its
// answer.
HttpResponse sendThroughClient(HttpClient& http, const QUrl& url, HttpRequestOptions options = {}) {
    std::optional<HttpResponse> out;
    QEventLoop loop;
    spawn([](HttpClient* client, QUrl to, HttpRequestOptions o, std::optional<HttpResponse>* result,
             QEventLoop* l) -> QCoro::Task<void> {
        QCoro::Task<HttpResponse> sending = client->send("GET", to, {}, 0, {}, o);
        *result = co_await std::move(sending);
        l->quit();
    }(&http, url, std::move(options), &out, &loop));
    if (!out) loop.exec();
    return std::move(*out);
}

// A bare GET whose body is read whole once the answer ended.
QByteArray sendBare(QNetworkAccessManager& nam, const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

void BM_JsonRead(benchmark::State& state) {
    const qint64 bytes = state.range(0);
    const QUrl url(g_peer->baseUrl() + QStringLiteral("/json/%1").arg(bytes));
    const QByteArray document = g_peer->document(bytes);
    if (json::parse(document).is_discarded()) state.SkipWithError("the document is no JSON");
    HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
    QNetworkAccessManager bare;
    // Both clients' connections made, and the allocator's first growth done.
    for (int i = 0; i < 3; ++i) {
        sendBare(bare, url);
        sendThroughClient(http, url);
    }
    std::vector<double> cpu, bareCpu, faults, bareFaults;
    bool whole = true;
    for (auto _ : state) {
        QByteArray bareBody;
        const Cost b = costOf([&] { bareBody = sendBare(bare, url); });
        HttpResponse r;
        const Cost c = costOf([&] { r = sendThroughClient(http, url); });
        whole = whole && bareBody == document && r.ok() && r.body == document;
        cpu.push_back(c.cpuMs);
        bareCpu.push_back(b.cpuMs);
        faults.push_back(static_cast<double>(c.faults));
        bareFaults.push_back(static_cast<double>(b.faults));
    }
    if (!whole) state.SkipWithError("an answer did not come whole");
    state.counters["kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["cpu_ms"] = median(cpu);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["x_bare"] = median(cpu) / std::max(median(bareCpu), 1e-6);
    state.counters["faults"] = median(faults);
    state.counters["bare_faults"] = median(bareFaults);
}
BENCHMARK(BM_JsonRead)->Arg(200 * 1000)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JsonRead)->Arg(4 * 1000 * 1000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A busy loop on every core while it lives, each ending by itself after `bound` at the latest.
class BusyLoops final {
public:
    explicit BusyLoops(std::chrono::seconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            _threads.emplace_back([this, until] {
                volatile std::uint64_t spin = 0;
                while (!_stop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
                    for (int k = 0; k < 100000; ++k) spin = spin + 1;
            });
    }
    ~BusyLoops() {
        _stop = true;
        for (std::thread& t : _threads) t.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> _stop{false};
    std::vector<std::thread> _threads;
};

// Whether the file holds exactly `size` bytes of the peer's pattern.
bool holdsThePattern(QIODevice& file, qint64 size) {
    if (file.size() != size || !file.seek(0)) return false;
    constexpr qint64 kCheck = 4 * 1024 * 1024;
    for (qint64 at = 0; at < size; at += kCheck)
        if (file.read(kCheck) != bench::slice(g_peer->pattern(), at, std::min(kCheck, size - at)))
            return false;
    return true;
}

void BM_Download(benchmark::State& state) {
    const qint64 bytes = state.range(0) * 1024 * 1024;
    const bool chunked = state.range(1) != 0;
    const bool gzip = state.range(2) != 0;
    const QUrl url(
        g_peer->baseUrl() +
        QStringLiteral("/file/%1%2%3").arg(bytes).arg(chunked ? "/chunked" : "").arg(gzip ? "/gzip" : ""));
    HttpClient http({}, std::make_unique<HttpRequestInterceptor>());
    QTemporaryDir folder;
    bench::LongestBlock worst;
    double growth = 0;
    double seconds = 0;
    bool whole = true;
    {
        const BusyLoops busy(std::chrono::seconds(600));
        for (auto _ : state) {
            QTemporaryFile file(folder.filePath(QStringLiteral("download-XXXXXX")));
            if (!file.open()) state.SkipWithError("no file to download into");
            HttpRequestOptions options;
            options.bodySink = &file;
            options.expectedBodyBytes = bytes;
            std::optional<HttpResponse> got;
            const qint64 before = bench::resetPeakMemory();
            const auto start = std::chrono::steady_clock::now();
            worst.widen(bench::longestBlock(
                [&] {
                    spawn([](HttpClient* client, QUrl to, HttpRequestOptions o,
                             std::optional<HttpResponse>* out) -> QCoro::Task<void> {
                        QCoro::Task<HttpResponse> sending = client->send("GET", to, {}, 0, {}, o);
                        *out = co_await std::move(sending);
                    }(&http, url, options, &got));
                },
                [&] { return got.has_value(); }));
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const qint64 peak = bench::statusBytes("VmHWM");
            if (before < 0 || peak < 0) state.SkipWithError("the process's peak memory cannot be read");
            growth = std::max(growth, static_cast<double>(peak - before));
            whole = whole && got && got->ok() && holdsThePattern(file, bytes);
        }
    }
    if (!whole) state.SkipWithError("a download did not come whole");
    state.counters["mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["longest_cpu_ms"] = worst.cpu;
    state.counters["longest_ms"] = worst.wall;
    state.counters["x_frame_cpu"] = worst.cpu / kFrameMs;
    state.counters["mem_mb"] = growth / (1024.0 * 1024.0);
    state.counters["x_file_mem"] = growth / static_cast<double>(bytes);
    state.counters["mb_per_s"] =
        static_cast<double>(bytes) * static_cast<double>(state.iterations()) / (1024.0 * 1024.0) / seconds;
}
BENCHMARK(BM_Download)
    ->Args({50, 0, 0})
    ->Args({50, 1, 0})
    ->Args({200, 0, 0})
    ->Args({200, 1, 0})
    ->Args({50, 1, 1})
    ->Args({200, 1, 1})
    ->ArgNames({"mb", "chunked", "gzip"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    g_peer = std::make_unique<AnswerPeer>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_peer.reset();
    return 0;
}
