// One refresh of the rules screen's card texts: 12 rules on a module with 64 outputs, 64 inputs,
// 32 sensor values and 100 RF codes, each card's title and first condition and action text with their
// counts, against copying the same 24 strings. The refresh runs on every stored packet, so the ratio
// must stay small: the texts look up one item each, never the whole module.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BareRatio.h"
#include "automation/RuleEditorLogic.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomationView.h"
#include "records/RFCodeM.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

ModuleVM bigModule() {
    ModuleVM m;
    m.mid = QStringLiteral("BENCH1");
    m.douts = std::vector<ModuleDOut>{};
    for (int64_t i = 0; i < 64; ++i) {
        ModuleDOut d;
        d.id = i;
        d.name = QStringLiteral("Output name %1").arg(i);
        m.douts->push_back(d);
        ModuleDIn in;
        in.id = i;
        in.name = QStringLiteral("Input name %1").arg(i);
        m.dins.push_back(in);
    }
    std::vector<SensorVM1> sensors;
    for (int64_t s = 0; s < 8; ++s) {
        SensorVM1 sensor;
        sensor.id = s;
        sensor.name = QStringLiteral("Sensor %1").arg(s);
        for (int k = 0; k < 4; ++k) {
            SensorValue v;
            v.type = SensorType_t::Temperature;
            sensor.values.push_back(v);
        }
        sensors.push_back(sensor);
    }
    m.sensors_v1 = sensors;
    m.rfcodes = std::vector<RFCodeM>{};
    for (int i = 0; i < 100; ++i)
        m.rfcodes->push_back(
            RFCodeM::fromMap(Json{{"c", 1000 + i}, {"rid", i}, {"n", "Remote " + std::to_string(i)}}));
    return m;
}

// Conditions that reach into the far ends of the module's lists.
std::vector<IFTTM> rules() {
    const char* firsts[] = {R"({"t":2,"i":63,"v":1})", R"({"t":1,"i":63,"v":0})",
                            R"({"t":30,"i":7,"i2":3,"v":20,"c":1})", R"({"t":60,"code":1099})"};
    std::vector<IFTTM> out;
    for (int r = 0; r < 12; ++r) {
        Json rule = Json::parse(R"({"n":"Rule","e":1,"ifs":[],"thens":[{"t":1,"s":1},{"t":20,"del":5}]})");
        rule["i"] = r + 1;
        rule["ifs"] =
            Json::array({Json::array({Json::parse(firsts[r % 4]), Json::parse(R"({"t":40,"i":0,"v":1})")})});
        rule["thens"][0]["i"] = 63 - r;
        out.push_back(IFTTM::fromMap(rule));
    }
    return out;
}

void BM_RuleCardTexts(benchmark::State& state) {
    const ModuleVM module = bigModule();
    const std::vector<IFTTM> list = rules();
    std::vector<QString> source, copy(24);
    for (const IFTTM& r : list) {
        const ModuleVMAutomationView view(module);
        source.push_back(rule_edit::firstIfText(r, view));
        source.push_back(rule_edit::firstThenText(r, view));
    }
    std::vector<QString> texts(24);
    int sink = 0;
    bench::measureAgainstBare(
        state,
        [&] {
            const ModuleVMAutomationView view(module);
            for (std::size_t i = 0; i < list.size(); ++i) {
                texts[2 * i] = rule_edit::firstIfText(list[i], view);
                texts[2 * i + 1] = rule_edit::firstThenText(list[i], view);
                sink += rule_edit::ifTotal(list[i]) + rule_edit::cardTitle(list[i]).size();
            }
        },
        [&] {
            for (std::size_t i = 0; i < source.size(); ++i)
                copy[i] = QString(source[i].constData(), source[i].size());
        });
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(copy);
}
BENCHMARK(BM_RuleCardTexts)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
