// Races ThreadSanitizer must report under the rules the test programs run by
// (tests/testkit/SanitizerQtThreads.h) and tools/sanitizers/tsan.supp: this program's code, built with
// the sanitizer as the project's is, on one side of each. scripts/tsan runs each case and fails when
// one goes unreported, so that nothing left out hides a race with project code.
//
//   copy      this code writes a buffer while Qt copies it on another thread
//   realloc   this code reads a string while Qt reallocates it on another thread
//   worker    a task on the program's worker pool writes a value the UI thread reads without a lock
//   handback  a thread writes a value and hands it back by a queued call by name, without a lock
//
// The threads take turns through a relaxed flag, which orders nothing for the sanitizer.
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "testkit/SanitizerQtThreads.h"
#include "utils/Worker.h"

namespace {

std::atomic<bool> g_turn{false};
std::atomic<qsizetype> g_sink{0};
int g_value = 0;

void waitForTurn() {
    while (!g_turn.load(std::memory_order_relaxed)) std::this_thread::yield();
}

void bufferCopiedByQt() {
    QByteArray buffer(4096, 'a');
    char* bytes = buffer.data();
    std::thread qtSide([bytes] {
        waitForTurn();
        const QByteArray copy(bytes, 4096);
        g_sink.store(copy.size(), std::memory_order_relaxed);
    });
    for (int i = 0; i < 4096; ++i) bytes[i] = 'b';
    g_turn.store(true, std::memory_order_relaxed);
    qtSide.join();
}

void stringReallocatedByQt() {
    QString text(64, QLatin1Char('x'));
    const QChar* chars = text.constData();
    std::thread qtSide([&text] {
        waitForTurn();
        text.append(QString(1 << 20, QLatin1Char('y')));
        g_sink.store(text.size(), std::memory_order_relaxed);
    });
    qsizetype seen = 0;
    for (int i = 0; i < 64; ++i) seen += chars[i].unicode();
    g_sink.store(seen, std::memory_order_relaxed);
    g_turn.store(true, std::memory_order_relaxed);
    qtSide.join();
}

void workerTaskUnlocked() {
    WorkerPool pool;
    bool ended = false;
    auto task = [](bool* ended) -> QCoro::Task<void> {
        co_await onWorker([] {
            g_value = 42;
            g_turn.store(true, std::memory_order_relaxed);
        });
        *ended = true;
    }(&ended);
    waitForTurn();
    g_sink.store(g_value, std::memory_order_relaxed);
    while (!ended) QCoreApplication::processEvents();
}

// Reads the value a thread left, when its queued call comes.
class Receiver final : public QObject {
    Q_OBJECT

public:
    bool received = false;
    Q_INVOKABLE void take() {
        g_sink.store(g_value, std::memory_order_relaxed);
        received = true;
    }
};

void handBackUnlocked() {
    Receiver receiver;
    std::thread worker([&receiver] {
        g_value = 7;
        QMetaObject::invokeMethod(&receiver, "take", Qt::QueuedConnection);
    });
    while (!receiver.received) QCoreApplication::processEvents();
    worker.join();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const char* which = argc > 1 ? argv[1] : "";
    if (std::strcmp(which, "copy") == 0) {
        bufferCopiedByQt();
    } else if (std::strcmp(which, "realloc") == 0) {
        stringReallocatedByQt();
    } else if (std::strcmp(which, "worker") == 0) {
        workerTaskUnlocked();
    } else if (std::strcmp(which, "handback") == 0) {
        handBackUnlocked();
    } else {
        std::fprintf(stderr, "usage: %s copy|realloc|worker|handback\n", argv[0]);
        return 2;
    }
    return 0;
}

#include "TsanProbe.moc"
