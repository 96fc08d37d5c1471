// One refresh of the scenes grid, which runs on every stored packet: 50 scenes of 16 outputs each on a
// module with 64 outputs, where the packet flips one output that two scenes name (their cards are
// rebuilt, the rest updated in place). The baseline is the bare comparison loop over the same scene
// outputs and output states. Reports "x_bare", the refresh's time over the baseline's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "BareRatio.h"
#include "controllers/ScenesV.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "theme/AppTheme.h"
#include "utils/LogA.h"

namespace {

constexpr int kScenes = 50;
constexpr int kSceneOutputs = 16;
constexpr int kOutputs = 64;

std::shared_ptr<ModuleVM> moduleWith(int flipped) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("BENCH1");
    m->api_version = 1;
    m->douts = std::vector<ModuleDOut>{};
    for (int64_t i = 0; i < kOutputs; ++i) {
        ModuleDOut d;
        d.id = i;
        d.state = static_cast<int>((i % 3 == 0) != (i == flipped));
        m->douts->push_back(d);
    }
    std::vector<SceneM> scenes;
    for (int64_t s = 0; s < kScenes; ++s) {
        SceneM scene;
        scene.id = s + 1;
        scene.name = QStringLiteral("Scene %1").arg(s + 1);
        for (int64_t o = 0; o < kSceneOutputs; ++o) {
            const int64_t id = (s * 5 + o * 3) % kOutputs;
            scene.outputs.push_back(SceneOutputM{.i = id, .v = id % 3 == 0 ? 1 : 0});
        }
        scenes.push_back(std::move(scene));
    }
    m->scenes = std::make_shared<const std::vector<SceneM>>(std::move(scenes));
    return m;
}

void BM_ScenesRefresh(benchmark::State& state) {
    const ModuleVmPtr a = moduleWith(-1);
    const ModuleVmPtr b = moduleWith(9);
    ScenesV page(a);
    page.resize(480, 900);
    int turn = 0;
    volatile int sink = 0;
    bench::measureAgainstBare(
        state, [&] { page.showModule(++turn % 2 ? b : a); },
        [&] {
            const ModuleVM& m = turn % 2 ? *b : *a;
            int active = 0;
            for (const SceneM& s : *m.scenes) {
                bool all = !s.outputs.empty();
                for (const SceneOutputM& o : s.outputs) {
                    bool match = false;
                    for (const ModuleDOut& d : *m.douts)
                        if (o.i && d.id == *o.i) {
                            match = o.v && d.state == *o.v;
                            break;
                        }
                    all = all && match;
                }
                active += all;
            }
            sink = sink + active;
        });
}
BENCHMARK(BM_ScenesRefresh)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    AppTheme::apply(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
