// Reading and writing the module records against a bare parse of the same bytes by the JSON library.
// Each record benchmark also reports "x_bare", its time per packet over that of the bare parse
// measured in the same run.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <chrono>
#include <string>

#include "models/ConfigM.h"
#include "models/StateM.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

// A full configuration of a protocol-0 module: 8 outputs, 8 inputs, security entries and RF codes.
QByteArray configBytes() {
    // The base object holds the fixed top-level fields; the four arrays are added below, so the
    // base sets none of them.
    Json c =
        Json::parse(R"({"mid":"A1B2C3D4E5F6","type":20,"pn":"HM9-8R","nodeName":"Garden house","v":"4.41+124",
        "hv":2,"network":2,"rc":8,"ic":8,"cf":5,"dp":3,"tz_off":12600,"_c":41,"mac":"AA:BB:CC:DD:EE:FF","sc":1,
        "mqe":1,"rt":1,"rs":0,"ss":{"is":2},"ssc":{"ad":120,"ae":1,"tc":60,"ed":30,"xd":30}})");
    Json relays = Json::array(), inputs = Json::array(), sss = Json::array(), rfs = Json::array();
    // Eight turns give each of the four arrays eight entries; the index is folded into names and
    // codes so that no two entries are the same.
    for (int i = 0; i < 8; ++i) {
        relays.push_back({{"n", "Output " + std::to_string(i)},
                          {"thr", 21.5},
                          {"hys", 1.0},
                          {"ac", 2},
                          {"inv", 0},
                          {"d", 0},
                          {"off_delay", 30},
                          {"ic", 30 + i}});
        inputs.push_back(
            {{"n", "Input " + std::to_string(i)}, {"ic", 86}, {"t", 1}, {"o", i}, {"inv", 0}, {"it", 5}});
        sss.push_back(
            {{"rid", 100 + i}, {"c", 5592405 + i}, {"n", "Sensor " + std::to_string(i)}, {"z", 2}, {"t", 1}});
        rfs.push_back({{"c", 1234000 + i}, {"rid", i}, {"n", "Remote " + std::to_string(i)}, {"dev", "fob"}});
    }
    c["relays"] = relays;
    c["inputs"] = inputs;
    c["sss"] = sss;
    c["rfs"] = rfs;
    // Serialized once per benchmark run, outside the timed loop; every iteration parses these same
    // bytes again.
    return json::dump(c);
}

// A state push of a protocol-1 module with four sensors.
QByteArray stateBytes() {
    Json s =
        Json::parse(R"({"t":"state","mid":"A1B2C3D4E5F6","rssi":-61,"simStrength":18,"sim_status":112,"s":3,
        "douts":5,"dins":2,"tmpr":23.5,"hmdt":41.25,"ip":"192.168.1.40","mac":"AA:BB:CC:DD:EE:FF",
        "time":1700000000,"name":"Garden house","v_c":41,"timedOut":false,"uptime":86400,
        "uat":"2024-05-01T10:00:00.000Z","updateCount":12,"sss":2,"ssr":0,"v_s":1,"v_i":2,"v_douts":3,
        "v_dins":4,"v_sensors":5,"v_scenes":6,"v_groups":7,"v_acs":8})");
    Json sensors = Json::array();
    for (int i = 0; i < 4; ++i)
        sensors.push_back({{"i", i}, {"values", {21.5 + i, 40.0, nullptr}}, {"s", 1889}});
    s["sensors"] = sensors;
    return json::dump(s);
}

// Averages 2000 back-to-back parses; if they take 4 ms in all, the result is 2000 ns per parse.
double bareParseNs(const QByteArray& bytes) {
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(json::parse(bytes));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
           kRounds;
}

template <class Body>
void runAgainstBareParse(benchmark::State& state, const QByteArray& bytes, Body body) {
    // Measured once, before the timed loop, so the ratio compares two timings taken in the same
    // process and on the same bytes.
    const double bare = bareParseNs(bytes);
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The timed span covers the parse as well as the body, so x_bare is never below the
        // parse's share; a 6000 ns iteration against a 2000 ns bare parse gives 3.
        benchmark::DoNotOptimize(body(json::parse(bytes)));
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++n;
    }
    // The check on n avoids a division by zero when the loop runs no iterations.
    state.counters["x_bare"] = n ? total / n / bare : 0;
    state.SetBytesProcessed(n * bytes.size());
}

void BM_BareParseConfig(benchmark::State& state) {
    const QByteArray bytes = configBytes();
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(bytes));
    // Bytes per iteration times the iteration count, which lets the library report a throughput.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_BareParseConfig);

void BM_ConfigReadAndWrite(benchmark::State& state) {
    // Keeps log output from the round trip out of the timings.
    LogA::setConsoleEnabled(false);
    runAgainstBareParse(state, configBytes(),
                        [](const Json& map) { return json::dump(ConfigM::fromMap2(map)->toMap()); });
}
BENCHMARK(BM_ConfigReadAndWrite);

void BM_BareParseState(benchmark::State& state) {
    const QByteArray bytes = stateBytes();
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_BareParseState);

void BM_StateReadAndWrite(benchmark::State& state) {
    runAgainstBareParse(state, stateBytes(),
                        [](const Json& map) { return json::dump(StateM::fromMap(map)->toMap()); });
}
BENCHMARK(BM_StateReadAndWrite);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
