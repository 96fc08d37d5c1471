// Log append with redaction against a bare append of the same message; the logger runs on every
// packet, so the ratio of the two is what matters.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QVector>

#include "utils/LogA.h"

namespace {

const QString kPacket = QStringLiteral(
    "[PacketRouter] packet {method: state, params: {mid: A1B2C3, o: 5, i: 2, s: 3, t: 1715000000}} "
    "from ws://192.168.1.20/ws?redacted=1");

void BM_BareAppend(benchmark::State& state) {
    QVector<LogM> entries;
    for (auto _ : state) {
        entries.push_back(LogM{kPacket, QDateTime::currentDateTime(), 2});
        if (entries.size() > 1000) entries.remove(0, 50);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BareAppend);

void BM_LogAppendWithRedaction(benchmark::State& state) {
    LogA::setConsoleEnabled(false);
    LogA::configure(LogLevel::Debug);
    for (auto _ : state) LogA::w(kPacket);
}
BENCHMARK(BM_LogAppendWithRedaction);

// A line with secrets, which runs the patterns.
void BM_LogAppendWithSecrets(benchmark::State& state) {
    LogA::setConsoleEnabled(false);
    LogA::configure(LogLevel::Debug);
    const QString line = QStringLiteral(
        "[LocalSettings] got {ssid: Home Net, wp: my wifi pass, mqh: broker.local, mqp: mq secret, tokenm: "
        "1a2b3c}");
    for (auto _ : state) LogA::w(line);
}
BENCHMARK(BM_LogAppendWithSecrets);

void BM_LogBelowThreshold(benchmark::State& state) {
    LogA::configure(LogLevel::Warning);
    for (auto _ : state) LogA::d(kPacket);
}
BENCHMARK(BM_LogBelowThreshold);

}  // namespace

BENCHMARK_MAIN();
