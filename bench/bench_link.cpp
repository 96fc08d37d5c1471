// One received packet through the socket's envelope matching and the packet log, against parsing
// the same bytes alone with the JSON library. Run it and compare the ratio of the times.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "link/ReplyRouter.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "link/PacketLogger.h"

namespace {

const QString kReply = QStringLiteral(
    R"({"header":{"type":"RESP","src":"A1B2C3D4","dst":"U1:phone","seq":12,"cid":"abcdefghijklmnop"},)"
    R"("payload":{"method":"config.get","params":{"mid":"A1B2C3D4","t":20,"name":"Garden","v":"4.41+124",)"
    R"("relays":[{"n":"Valve 1","ic":3,"ss":0},{"n":"Valve 2","ic":3,"ss":0},{"n":"Pump","ic":7,"ss":1}],)"
    R"("inputs":[{"n":"Rain","ic":2},{"n":"Level","ic":4}],"rc":3,"ic":2,"cf":13,"tz_off":12600}}})");

const QString kPush = QStringLiteral(
    R"({"header":{"type":"NTF","src":"A1B2C3D4"},"payload":{"method":"NotifyData","params":{"t":"state",)"
    R"("mid":"A1B2C3D4","o":5,"i":2,"s":3,"rssi":-61,"up":86400,"ts":1715000000,"temp":[21.5,22.0]}}})");

void BM_ParseOnly(benchmark::State& state) {
    const QByteArray bytes = (state.range(0) == 0 ? kReply : kPush).toUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(bytes));
}
BENCHMARK(BM_ParseOnly)->Arg(0)->Arg(1);

// A reply that completes a waiting request.
void BM_ReplyThroughMatching(benchmark::State& state) {
    ReplyRouter router;
    const QString key = QStringLiteral("A1B2C3D4-12");
    for (auto _ : state) {
        auto pending = router.add(key);
        benchmark::DoNotOptimize(router.route(kReply));
    }
}
BENCHMARK(BM_ReplyThroughMatching);

// A pushed packet: sorted by the socket, then decoded and recorded the way the packet router
// records every packet it receives.
void BM_PushThroughMatchingAndPacketLog(benchmark::State& state) {
    ReplyRouter router;
    for (auto _ : state) {
        if (router.route(kPush) == ReplyRouter::Inbound::passOn) {
            PacketLogger::add(json::parse(kPush), QStringLiteral("remote"));
        }
    }
    PacketLogger::clearForTests();
}
BENCHMARK(BM_PushThroughMatchingAndPacketLog);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
