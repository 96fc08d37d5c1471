// Painting a grid of 200 output cards and tiles (half on, every fifth locked) and one frame of their
// emphasis and glow animations, each against painting the same grid of plain framed labels in the
// same run; and painting transport glyphs with their erasing layer against the same paths drawn
// straight onto the target. Each reports "x_bare", its time over the baseline's measured beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <chrono>
#include <functional>
#include <vector>

#include "cards/DeviceCard.h"
#include "cards/RedesignedOutputTile.h"
#include "cards/TransportGlyph.h"
#include "theme/AppTheme.h"
#include "utils/LogA.h"

namespace {

using Clock = std::chrono::steady_clock;

// Half of these are output cards and half are tiles. With 4 columns the 200 cells make 50 rows,
// which is why each grid and the image are 50 * 90 pixels tall, 90 per row.
constexpr int kItems = 200;
constexpr int kColumns = 4;

double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs `bare` with the library's timer paused, so the reported time is only `work`'s. Both are
// summed over all iterations, and "x_bare" is their ratio: 3 s of work over 1.5 s of baseline
// gives 2.
void measure(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& bare) {
    double worked = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += secondsOf(bare);
        state.ResumeTiming();
        worked += secondsOf(work);
    }
    state.counters["x_bare"] = worked / baseline;
}

// Builds 100 outputs (kItems / 2). State i % 2 makes every other one on, and i % 5 == 0 locks
// outputs 0, 5, 10 and so on, 20 in all. Icons cycle through 30, 31 and 32.
std::shared_ptr<ModuleVM> module() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("BENCH1");
    m->api_version = 1;
    m->douts = std::vector<ModuleDOut>{};
    for (int64_t i = 0; i < kItems / 2; ++i) {
        ModuleDOut d;
        d.id = i;
        d.name = QStringLiteral("Output name %1").arg(i);
        d.state = i % 2;
        if (i % 5 == 0) d.ul = 1;
        d.icon = 30 + i % 3;
        m->douts->push_back(d);
    }
    return m;
}

// The grid of cards and tiles, and the same grid of framed labels.
struct Grids {
    // Each output places its card and then its tile, so n advances twice per output. Output 2's
    // card lands at n = 4 (row 1, column 0) and its tile at n = 5 (row 1, column 1).
    Grids() {
        auto m = module();
        auto* g = new QGridLayout(&cards);
        auto* b = new QGridLayout(&labels);
        int n = 0;
        for (const ModuleDOut& d : *m->douts) {
            auto* card = DeviceCard::output(m, d, d.id, true);
            deviceCards.push_back(card);
            g->addWidget(card, n / kColumns, n % kColumns);
            ++n;
            auto* tile = new RedesignedOutputTile(m, d);
            tiles.push_back(tile);
            g->addWidget(tile, n / kColumns, n % kColumns);
            ++n;
        }
        // The baseline has the same 200 cells in the same 4 columns, each a framed pair of labels
        // alternating "On" and "Off".
        for (int i = 0; i < kItems; ++i) {
            auto* frame = new QFrame;
            frame->setFrameShape(QFrame::StyledPanel);
            auto* lay = new QVBoxLayout(frame);
            lay->addWidget(new QLabel(QStringLiteral("Output name %1").arg(i)));
            lay->addWidget(new QLabel(i % 2 ? QStringLiteral("On") : QStringLiteral("Off")));
            b->addWidget(frame, i / kColumns, i % kColumns);
        }
        cards.resize(1200, 50 * 90);
        labels.resize(1200, 50 * 90);
        // Showing without a window on screen still lays the grids out. processEvents then runs the
        // queued layout work before any timed paint.
        cards.setAttribute(Qt::WA_DontShowOnScreen);
        labels.setAttribute(Qt::WA_DontShowOnScreen);
        cards.show();
        labels.show();
        QCoreApplication::processEvents();
    }
    // Clearing to white before each render makes every paint start from the same buffer.
    void paint(QWidget& w) {
        image.fill(Qt::white);
        w.render(&image);
    }

    QWidget cards;
    QWidget labels;
    std::vector<DeviceCard*> deviceCards;
    std::vector<RedesignedOutputTile*> tiles;
    QImage image{1200, 50 * 90, QImage::Format_ARGB32_Premultiplied};
};

void BM_GridPaint(benchmark::State& state) {
    Grids g;
    measure(
        state, [&] { g.paint(g.cards); }, [&] { g.paint(g.labels); });
}
BENCHMARK(BM_GridPaint)->Iterations(20);

void BM_AnimationFrame(benchmark::State& state) {
    Grids g;
    int frame = 0;
    measure(
        state,
        [&] {
            // t cycles through tenths: frame 1 gives 0.1, frame 9 gives 0.9 and frame 10 gives
            // 0.0. This timed step sets every card's and tile's frame and then paints, against a
            // plain label paint.
            const double t = (++frame % 10) / 10.0;
            for (DeviceCard* c : g.deviceCards) c->setEmphasisForFrame(t);
            for (RedesignedOutputTile* tile : g.tiles) tile->setAnimationFrame(t);
            g.paint(g.cards);
        },
        [&] { g.paint(g.labels); });
}
BENCHMARK(BM_AnimationFrame)->Iterations(20);

void BM_GlyphPaint(benchmark::State& state) {
    // 24 columns by 8 rows of 20-pixel cells give the 192 glyph slots painted below.
    QImage target(20 * 24, 20 * 8, QImage::Format_ARGB32_Premultiplied);
    std::vector<GlyphSpec> specs;
    // 3 faults by 4 kinds make 12 specs, so each spec is drawn 16 times per paint.
    for (GlyphFault f : {GlyphFault::slash, GlyphFault::alert, GlyphFault::roam})
        for (GlyphKind k : {GlyphKind::wifi, GlyphKind::cellular, GlyphKind::cloud, GlyphKind::ethernet})
            specs.push_back({k, 2, true, f, QColor(0xFF915C04)});
    auto paintAll = [&](GlyphLayer layer) {
        target.fill(Qt::white);
        QPainter p(&target);
        // Cell 30 sits in column 30 % 24 = 6 and row 30 / 24 = 1, so its rect starts at (120, 20).
        for (int i = 0; i < 192; ++i)
            paintTransportGlyph(p, QRectF((i % 24) * 20, (i / 24) * 20, 20, 20), specs[i % specs.size()],
                                layer);
    };
    // The baseline makes the same calls with GlyphLayer::never, so the ratio isolates the
    // whenErasing layer.
    measure(
        state, [&] { paintAll(GlyphLayer::whenErasing); }, [&] { paintAll(GlyphLayer::never); });
}
BENCHMARK(BM_GlyphPaint)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the environment already names one. The QApplication must
    // exist before any benchmark builds widgets.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    AppTheme::apply(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
