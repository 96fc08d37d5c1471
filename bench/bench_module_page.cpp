// The module page's rebuild, which runs on every refresh event (so on every pushed state), for a
// module with 64 outputs in 8 groups, 8 sensors and 8 scenes, against building the same number of
// plain labels in the same run; and painting one frame of the siren banner's pulse against painting
// a plain label of the same size. Each reports "x_bare", its time over the baseline's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "BareRatio.h"
#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SceneM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "module/ModuleDetailsV2.h"
#include "module/WSS_ON_OFF.h"
#include "theme/AppTheme.h"
#include "utils/LogA.h"

namespace {

// Builds one large protocol-1 module view model and times two interface operations against
// plain-widget baselines through bench::measureAgainstBare, which reports each as a ratio over its
// baseline. bigModule gives the module 64 outputs split evenly into 8 groups, 8 sensors with two
// values each and 8 scenes that each drive one output. BM_PageRebuild reapplies the page's current
// group filter and drains the event loop, while its baseline builds a fresh widget of 80 labels.
// BM_SirenPulseFrame steps the banner's pulse and renders one frame into a shared image, beside
// rendering a label of the same size.
constexpr int kOutputs = 64;
constexpr int kGroups = 8;
constexpr int kSensors = 8;
constexpr int kScenes = 8;

std::shared_ptr<ModuleVM> bigModule() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("BENCH1");
    m->name = QStringLiteral("Bench");
    m->api_version = 1;
    m->v = QStringLiteral("4.41+124");
    m->config_flags = ConfigFlags(ConfigFlags::kSchedules | ConfigFlags::kSecuritySystem);
    m->douts = std::vector<ModuleDOut>{};
    for (int64_t i = 0; i < kOutputs; ++i) {
        ModuleDOut d;
        d.id = i;
        d.name = QStringLiteral("Output %1").arg(i);
        d.state = static_cast<int>(i % 2);
        m->douts->push_back(d);
    }
    std::vector<GroupM> groups;
    for (int64_t g = 0; g < kGroups; ++g) {
        GroupM group;
        group.id = g + 1;
        group.name = QStringLiteral("Group %1").arg(g + 1);
        // Each group holds kOutputs / kGroups = 8 consecutive outputs: group id 3 (g = 2) holds
        // outputs 16 to 23, so every output is in exactly one group.
        for (int64_t i = 0; i < kOutputs / kGroups; ++i) {
            GroupItemM item;
            item.t = 1;
            item.i = g * (kOutputs / kGroups) + i;
            group.items.push_back(item);
        }
        groups.push_back(group);
    }
    m->groups = std::make_shared<std::vector<GroupM>>(std::move(groups));
    std::vector<SensorVM1> sensors;
    for (int64_t s = 0; s < kSensors; ++s) {
        SensorVM1 sensor;
        sensor.id = s;
        sensor.name = QStringLiteral("Sensor %1").arg(s);
        SensorValue a;
        // Odd sensors get type 2 and even ones type 5, so the page meets two value kinds beside
        // humidity.
        a.type = SensorType_t::fromInt(s % 2 ? 2 : 5);
        a.value = 20.0 + s;
        SensorValue b;
        b.type = SensorType_t::Humidity;
        b.value = 40;
        sensor.values = {a, b};
        sensor.state = SensorState2::fromInt(1);
        sensors.push_back(sensor);
    }
    m->sensors_v1 = std::move(sensors);
    std::vector<SceneM> scenes;
    for (int64_t s = 0; s < kScenes; ++s) {
        SceneM scene;
        scene.id = s;
        scene.name = QStringLiteral("Scene %1").arg(s);
        SceneOutputM o;
        o.i = s;
        o.v = 1;
        scene.outputs.push_back(o);
        scenes.push_back(scene);
    }
    m->scenes = std::make_shared<std::vector<SceneM>>(std::move(scenes));
    return m;
}

void BM_PageRebuild(benchmark::State& state) {
    // The page is shown before timing so the rebuild lays out and draws real widgets rather than
    // hidden ones.
    ModuleDetailsV2 page(bigModule());
    page.resize(1280, 900);
    page.show();
    QLabel* holder = nullptr;
    auto labels = std::make_unique<QWidget>();
    bench::measureAgainstBare(
        state,
        [&] {
            // The rebuild a refresh event runs (the filter stays as it was).
            page._setGroupFilter(page.groupFilter());
            // Draining events inside the timed part counts the layout and paint work that the
            // rebuild posts.
            QCoreApplication::processEvents();
        },
        [&] {
            // Replacing the holder deletes the previous iteration's labels, so each baseline
            // builds its 80 labels (64 + 8 + 8) from nothing and memory does not grow.
            labels = std::make_unique<QWidget>();
            auto* col = new QVBoxLayout(labels.get());
            for (int i = 0; i < kOutputs + kSensors + kScenes; ++i) {
                holder = new QLabel(QStringLiteral("Label %1").arg(i));
                col->addWidget(holder);
            }
            labels->resize(1280, 900);
            QCoreApplication::processEvents();
        });
}
BENCHMARK(BM_PageRebuild)->Iterations(20);

void BM_SirenPulseFrame(benchmark::State& state) {
    SirenActiveBanner banner(QStringLiteral("Siren"));
    banner.resize(400, 72);
    QLabel label(QStringLiteral("Siren"));
    label.resize(400, 72);
    QImage image(400, 72, QImage::Format_ARGB32_Premultiplied);
    double v = 0;
    bench::measureAgainstBare(
        state,
        [&] {
            // The pulse value climbs by 0.05 and wraps to 0 once it reaches 1, so frames cycle
            // through about twenty pulse phases.
            v = v >= 1 ? 0 : v + 0.05;
            banner.setPulseForFrame(v);
            banner.render(&image);
        },
        [&] { label.render(&image); });
}
BENCHMARK(BM_SirenPulseFrame)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the widgets run without a display; a platform already chosen in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    AppTheme::apply(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
