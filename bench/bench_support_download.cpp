// A support attachment on its way from the backend to the user, against a peer on 127.0.0.1 that
// writes as fast as the connection takes the bytes:
//  - a 50 MB attachment through the conversation page's own download action (the download into a
//    private file, the save dialog, answered for the benchmark, and the write to the chosen file):
//    the UI thread's longest turn against a 16 ms frame ("x_frame") and against the same watch over
//    an idle loop as long as the download ("x_idle"), and of it the longest time up to the dialog's
//    answer ("download_ms") and from it on ("save_ms"); and the growth of the process's peak memory (VmHWM
//    after resetting it) against the file's size ("x_file_mem");
//  - a picture of about 5 MB in the conversation, fetched and decoded through SupportImageSource:
//    its longest turn against a frame and against the idle watch, and of it the longest time up to
//    the end of the picture's answer ("fetch_ms") and from it on ("decode_ms").
// The UI thread's turns are watched with a precise 1 ms timer (TurnWatch.h); "..._cpu_ms" is the
// thread's own CPU time within the longest gap, which other programs on a busy machine do not stretch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "BenchTask.h"
#include "BenchUi.h"
#include "BenchWorld.h"
#include "PeakMemory.h"
#include "ServerThread.h"
#include "TurnWatch.h"
#include "api/HttpClient.h"
#include "models/SupportRecords.h"
#include "startup/Startup.h"
#include "support/SupportControls.h"
#include "support/SupportFileSaver.h"
#include "support/SupportTicketV.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using bench::LongestBlock;
using bench::resetPeakMemory;
using bench::slice;
using bench::statusBytes;

constexpr qint64 kFileBytes = 50LL * 1024 * 1024;
constexpr int64_t kFileId = 1;
constexpr int64_t kPictureId = 2;
constexpr double kFrameMs = 16;

// The backend's attachment endpoint on 127.0.0.1, on a thread of its own so that its writing is not
// the UI thread's work: "GET …/support/attachments/<id>" answers the attachment's bytes with their
// length, as fast as the connection takes them, a bounded piece at a time (the peer never holds more
// than a few megabytes of an answer, so the process's memory shows the client's). Requests on one
// connection are answered in turn.
class AttachmentPeer final {
public:
    QString baseUrl() const { return _server.baseUrl(); }
    // The attachment `id` is `size` bytes of `pattern` repeated.
    void serve(int64_t id, qint64 size, QByteArray pattern) {
        const std::lock_guard<std::mutex> lock(_mutex);
        _files[id] = File{size, std::move(pattern)};
    }

private:
    struct File {
        qint64 size = 0;
        QByteArray pattern;
    };
    struct Connection {
        QByteArray received;
        std::optional<File> sending;
        qint64 sent = 0;
    };
    static constexpr qint64 kPiece = 256 * 1024;

    // Starts the answer of the next whole request once the one before has gone.
    void next(QTcpSocket& socket, Connection& c) {
        if (c.sending) return;
        const qsizetype headEnd = c.received.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        const QByteArray path = c.received.left(c.received.indexOf('\r')).split(' ').value(1);
        c.received.remove(0, headEnd + 4);
        std::optional<File> file;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            const auto it = _files.find(path.mid(path.lastIndexOf('/') + 1).toLongLong());
            if (path.contains("/support/attachments/") && it != _files.end()) file = it->second;
        }
        if (!file) {
            socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return next(socket, c);
        }
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     QByteArray::number(file->size) + "\r\n\r\n");
        c.sending = std::move(file);
        c.sent = 0;
        pump(socket, c);
    }
    // Keeps a few pieces queued on the socket until the answer has gone whole.
    void pump(QTcpSocket& socket, Connection& c) {
        while (c.sending && socket.bytesToWrite() < 4 * kPiece) {
            const qint64 n = std::min(kPiece, c.sending->size - c.sent);
            socket.write(slice(c.sending->pattern, c.sent, n));
            c.sent += n;
            if (c.sent == c.sending->size) {
                c.sending.reset();
                next(socket, c);
            }
        }
    }

    std::mutex _mutex;
    std::map<int64_t, File> _files;
    // Last: it goes, with its thread, before what its connections use.
    bench::ServerThread _server{[this](QTcpSocket& socket) {
        bench::answerInTurn<Connection>(
            socket, [this](QTcpSocket& s, Connection& c) { next(s, c); },
            [this](QTcpSocket& s, Connection& c) { pump(s, c); });
    }};
};

std::unique_ptr<AttachmentPeer> g_peer;
QByteArray g_filePattern;
QByteArray g_picture;
QSize g_pictureSize;

// A picture of noise, which compresses to about as many bytes as it has pixels times three.
QByteArray noisePicture(QSize size) {
    QImage noise(size, QImage::Format_RGB32);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.bits()), noise.sizeInBytes() / 4);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    return png;
}

// The program's HTTP client and account services aimed at the peer, a user signed in.
void setUp(const QString& dataDir) {
    bench::freshRegistry(dataDir);
    g_peer = std::make_unique<AttachmentPeer>();
    g_filePattern = QByteArray(1021 * 1024, Qt::Uninitialized);  // not a divisor of the piece size
    for (qsizetype i = 0; i < g_filePattern.size(); ++i) g_filePattern[i] = static_cast<char>((i * 131) >> 3);
    g_peer->serve(kFileId, kFileBytes, g_filePattern);
    g_pictureSize = QSize(1300, 1300);
    g_picture = noisePicture(g_pictureSize);
    g_peer->serve(kPictureId, g_picture.size(), g_picture);
    bench::registerStoreAndHome();
    bench::registerAccountAt(g_peer->baseUrl());
}

// The longest parts of the UI thread's gaps before and after a moment (none yet: all before). A gap
// that spans the moment is split at it: the turn that ends the download goes on to what follows it.
struct SplitGaps {
    std::optional<Clock::time_point> at;
    double beforeMs = 0;
    double afterMs = 0;

    // For longestBlock: sees each gap as it ends.
    void operator()(double wall, double) {
        const auto now = Clock::now();
        const auto begun = now - std::chrono::duration_cast<Clock::duration>(Ms(wall));
        const auto split = at ? std::clamp(*at, begun, now) : now;
        beforeMs = std::max(beforeMs, Ms(split - begun).count());
        afterMs = std::max(afterMs, Ms(now - split).count());
    }
};

// The UI thread's longest turn against a frame and against the idle watch's.
void reportTurns(benchmark::State& state, const LongestBlock& worst, const LongestBlock& idle) {
    state.counters["longest_ms"] = worst.wall;
    state.counters["longest_cpu_ms"] = worst.cpu;
    state.counters["idle_ms"] = idle.wall;
    state.counters["x_frame"] = worst.wall / kFrameMs;
    state.counters["x_idle"] = worst.wall / std::max(idle.wall, 0.001);
    state.counters["x_idle_cpu"] = worst.cpu / std::max(idle.cpu, 0.001);
}

// Whether the file holds exactly the attachment's bytes.
bool holdsTheAttachment(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != kFileBytes) return false;
    constexpr qint64 kPiece = 4 * 1024 * 1024;
    for (qint64 at = 0; at < kFileBytes; at += kPiece)
        if (file.read(kPiece) != slice(g_filePattern, at, std::min(kPiece, kFileBytes - at))) return false;
    return true;
}

void BM_AttachmentDownload50MB(benchmark::State& state) {
    SupportAttachment attachment;
    attachment.id = kFileId;
    attachment.filename = QStringLiteral("capture.bin");
    attachment.byteSize = kFileBytes;
    const Json detail{{"ticket",
                       {{"id", "t-1"},
                        {"ticketNumber", "TK-1"},
                        {"subject", "Logs"},
                        {"status", "open"},
                        {"responseState", "none"},
                        {"revision", 3},
                        {"lastActivityAt", "2026-03-04T10:20:00Z"}}},
                      {"attachments", Json::array({Json{{"id", attachment.id},
                                                        {"filename", "capture.bin"},
                                                        {"mimeType", "application/octet-stream"},
                                                        {"byteSize", kFileBytes}}})}};
    LongestBlock worst, idle;
    double downloadMs = 0, saveMs = 0;  // split at the dialog's answer
    double growth = 0;
    for (auto _ : state) {
        SupportTicketV::Preview preview;
        preview.detail = SupportTicketDetail::fromJson(detail);
        auto page = std::make_unique<SupportTicketV>(QStringLiteral("t-1"), false, preview);
        page->resize(800, 900);
        page->show();
        QCoreApplication::processEvents();  // shown and painted before the user clicks
        QTemporaryDir folder;
        SplitGaps gaps;
        SupportFileSaver::setPickerForTests([&](const QString& proposed) -> std::optional<QString> {
            gaps.at = Clock::now();
            return QDir(folder.path()).filePath(QFileInfo(proposed).fileName());
        });
        bool done = false;
        QObject::connect(page.get(), &SupportTicketV::commandDone, page.get(), [&] { done = true; });
        const qint64 before = resetPeakMemory();
        const auto start = Clock::now();
        const LongestBlock b =
            bench::longestBlock([&] { page->download(attachment); }, [&] { return done; }, std::ref(gaps));
        downloadMs = std::max(downloadMs, gaps.beforeMs);
        saveMs = std::max(saveMs, gaps.afterMs);
        const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        const qint64 peak = statusBytes("VmHWM");
        if (before < 0 || peak < 0) state.SkipWithError("the process's peak memory cannot be read");
        growth = std::max(growth, static_cast<double>(peak - before));
        worst.widen(b);
        // The watch's own cost: the same loop with nothing to do, as long as the download took.
        idle.widen(bench::idleBlock(std::min(length, std::chrono::milliseconds(5000))));
        page.reset();
        SupportFileSaver::setPickerForTests({});
        if (!gaps.at || !holdsTheAttachment(QDir(folder.path()).filePath(QStringLiteral("capture.bin"))))
            state.SkipWithError("the attachment was not saved whole");
    }
    reportTurns(state, worst, idle);
    state.counters["download_ms"] = downloadMs;
    state.counters["save_ms"] = saveMs;
    state.counters["mem_mb"] = growth / (1024.0 * 1024.0);
    state.counters["x_file_mem"] = growth / static_cast<double>(kFileBytes);
}
BENCHMARK(BM_AttachmentDownload50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PictureFetchAndDecode(benchmark::State& state) {
    SupportAttachment picture;
    picture.id = kPictureId;
    picture.messageId = 1;
    picture.filename = QStringLiteral("photo.png");
    picture.mimeType = QStringLiteral("image/png");
    picture.byteSize = g_picture.size();
    LongestBlock worst, idle;
    double fetchMs = 0, decodeMs = 0;  // split at the download's end
    for (auto _ : state) {
        // A source of its own each time: a source fetches each picture once.
        SupportImageSource images;
        bool changed = false;
        QObject::connect(&images, &SupportImageSource::changed, &images, [&] { changed = true; });
        // The client's network manager tells that the answer ended before the client goes on with it.
        SplitGaps gaps;
        const QMetaObject::Connection ended = QObject::connect(
            &Registry::I().get<HttpClient>().nam(), &QNetworkAccessManager::finished,
            [&](QNetworkReply* reply) {
                if (reply->url().path().endsWith(QStringLiteral("/support/attachments/%1").arg(kPictureId)))
                    gaps.at = Clock::now();
            });
        const auto start = Clock::now();
        worst.widen(
            bench::longestBlock([&] { images.request(picture); }, [&] { return changed; }, std::ref(gaps)));
        QObject::disconnect(ended);
        fetchMs = std::max(fetchMs, gaps.beforeMs);
        decodeMs = std::max(decodeMs, gaps.afterMs);
        const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        idle.widen(bench::idleBlock(std::min(length, std::chrono::milliseconds(5000))));
        if (!gaps.at || images.state(picture.id) != SupportImageSource::State::ready ||
            images.image(picture.id).size() != g_pictureSize)
            state.SkipWithError("the picture did not show");
    }
    state.counters["picture_mb"] = static_cast<double>(g_picture.size()) / (1024.0 * 1024.0);
    reportTurns(state, worst, idle);
    state.counters["fetch_ms"] = fetchMs;
    state.counters["decode_ms"] = decodeMs;
}
BENCHMARK(BM_PictureFetchAndDecode)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    QApplication app(argc, argv);
    WorkerPool workers;
    AppTheme::apply(false);
    LogA::setConsoleEnabled(false);
    setUp(dataDir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shutdownApplication(workers);
    g_peer.reset();
    return 0;
}
