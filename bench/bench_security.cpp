// Pushed packets through the filters of the three screens that listen to the packet stream (RF
// sensors, RF signals, IR remotes), against delivering the same packets to a bare slot in the same
// run. The packets mix what a busy home network brings: this module's RF and IR codes from its proved
// socket, another module's codes, backend packets naming a module, and state packets of other
// methods.
//
// Counters: "x_bare" is the time of the three filters per packet over the bare slot's time per
// packet; "filter_ns" the three filters' time per packet.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <vector>

#include "models/ModuleVM.h"
#include "models/WSData.h"
#include "records/IRCodeM.h"
#include "rules/SecurityScreenRules.h"
#include "utils/Json.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using Slot = std::function<void(const WSData&)>;

WSData packet(const char* method, const char* params, const char* src, const char* proved,
              const char* named) {
    WSData d;
    d.method = QString::fromLatin1(method);
    d.params = std::make_shared<const Json>(Json::parse(params));
    d.srcIp = QString::fromLatin1(src);
    d.provedMid = QString::fromLatin1(proved);
    d.namedMid = QString::fromLatin1(named);
    return d;
}

std::vector<WSData> mix() {
    return {
        packet("NotifyRFCode", R"({"c":4242})", "ws://192.168.1.40/ws", "A1B2", ""),
        packet("NotifyRFCode", R"({"code":"77"})", "ws://192.168.1.41/ws", "C3D4", ""),
        packet("NotifyIRCode", R"({"hash":305419896,"p":"NEC","bits":32,"n":"TV"})", "ws://192.168.1.40/ws",
               "A1B2", ""),
        packet("NotifyRFCode", R"({"c":9001})", "wss://backend.example/api/v1", "", "tavik-a1b2"),
        packet("NotifyStatus", R"({"mid":"A1B2","douts":3})", "ws://192.168.1.40/ws", "A1B2", ""),
        packet("NotifyIRCode", R"({"hash":1})", "wss://backend.example/api/v1", "", "C3D4"),
    };
}

double secondsOf(const std::function<void()>& work) {
    const auto t0 = SteadyClock::now();
    work();
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

void deliver(const std::vector<Slot>& receivers, const std::vector<WSData>& packets, int rounds) {
    for (int r = 0; r < rounds; ++r)
        for (const WSData& p : packets)
            for (const Slot& s : receivers) s(p);
}

void BM_SecurityFilters(benchmark::State& state) {
    ModuleVM module;
    module.mid = QStringLiteral("A1B2");
    module.ip = QStringLiteral("192.168.1.40");
    const std::vector<WSData> packets = mix();
    int64_t sink = 0;
    const std::vector<Slot> bare{[&sink](const WSData& d) { sink += d.method ? 1 : 0; }};
    const std::vector<Slot> screens{
        [&](const WSData& d) {  // RF sensors
            if (const auto c = SecurityScreenRules::pushedRfCode(d, module)) sink += *c;
        },
        [&](const WSData& d) {  // RF signals
            if (const auto c = SecurityScreenRules::pushedRfCode(d, module)) sink += *c;
        },
        [&](const WSData& d) {  // IR remotes
            if (const auto c = SecurityScreenRules::pushedIrCode(d, module)) sink += c->hash;
        },
    };
    constexpr int kRounds = 2000;
    double bareSeconds = 0;
    double filterSeconds = 0;
    for (auto _ : state) {
        bareSeconds += secondsOf([&] { deliver(bare, packets, kRounds); });
        filterSeconds += secondsOf([&] { deliver(screens, packets, kRounds); });
        benchmark::DoNotOptimize(sink);
    }
    const double perPacket =
        static_cast<double>(state.iterations()) * kRounds * static_cast<double>(packets.size());
    state.counters["x_bare"] = filterSeconds / bareSeconds;
    state.counters["filter_ns"] = filterSeconds / perPacket * 1e9;
}

BENCHMARK(BM_SecurityFilters)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
