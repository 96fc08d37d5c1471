// The condition editor with 100 rows on screen (64 outputs, 32 inputs, 4 sensor values): one
// keystroke in a hold field and in a threshold field, each against setting the text of a bare
// QLineEdit measured beside it in the same run. Each reports "x_bare", its time over the bare
// field's: the keystroke updates its own row in place, so the ratio stays small and does not grow
// with the number of rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "BareRatio.h"
#include "automation/IFT_ifV.h"
#include "utils/LogA.h"

namespace {

ModuleVmPtr bigModule() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("BENCH1");
    m->douts = std::vector<ModuleDOut>{};
    for (int64_t i = 0; i < 64; ++i) {
        ModuleDOut d;
        d.id = i;
        m->douts->push_back(d);
    }
    for (int64_t i = 0; i < 32; ++i) {
        ModuleDIn d;
        d.id = i;
        m->dins.push_back(d);
    }
    SensorVM1 s;
    s.id = 1;
    for (int k = 0; k < 4; ++k) {
        SensorValue v;
        v.type = SensorType_t::Temperature;
        s.values.push_back(v);
    }
    m->sensors_v1 = std::vector<SensorVM1>{s};
    return m;
}

// Every row on, so that each shows its fields.
std::vector<IfPtr> everyRowOn(const ModuleVM& m) {
    std::vector<IfPtr> out;
    for (const ModuleDOut& d : *m.douts) {
        auto c = std::make_shared<IfDIO>(IfType::DO_Trigger);
        c->i = d.id;
        c->v = 1;
        out.push_back(c);
    }
    for (const ModuleDIn& d : m.dins) {
        auto c = std::make_shared<IfDIO>(IfType::DI_Trigger);
        c->i = d.id;
        c->v = 0;
        out.push_back(c);
    }
    for (int k = 0; k < 4; ++k) {
        auto c = std::make_shared<IfDIO>(IfType::Sensor);
        c->i = 1;
        c->i2 = k;
        c->v = 20;
        c->c = 1;
        out.push_back(c);
    }
    return out;
}

struct Screen {
    Screen() {
        const ModuleVmPtr m = bigModule();
        page = new IFT_ifV(everyRowOn(*m), m);
        page->resize(480, 800);
        page->show();
        QCoreApplication::processEvents();
        bare.show();
    }
    ~Screen() { delete page; }
    // The field of one row in the middle of the list.
    QLineEdit* field(const char* name, int row) const {
        return page->findChildren<QLineEdit*>(QString::fromLatin1(name)).at(row);
    }
    IFT_ifV* page;
    QLineEdit bare;
};

void BM_HoldKeystroke(benchmark::State& state) {
    Screen s;
    QLineEdit* hold = s.field("holdField", 50);
    int n = 0;
    bench::measureAgainstBare(
        state, [&] { hold->setText(QString::number(++n % 1000)); },
        [&] { s.bare.setText(QString::number(n % 1000 + 1)); });
}
BENCHMARK(BM_HoldKeystroke)->Iterations(2000);

void BM_ThresholdKeystroke(benchmark::State& state) {
    Screen s;
    QLineEdit* threshold = s.field("thresholdField", 2);
    int n = 0;
    bench::measureAgainstBare(
        state, [&] { threshold->setText(QString::number(++n % 1000) + QStringLiteral(".5")); },
        [&] { s.bare.setText(QString::number(n % 1000 + 1) + QStringLiteral(".5")); });
}
BENCHMARK(BM_ThresholdKeystroke)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
