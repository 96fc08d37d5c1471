// Output, input and sensor cards, output tiles, the link-status strip, the transport glyphs, the
// last-update line and notification card, and the output and input editors.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Gallery.h"
#include "cards/DeviceCard.h"
#include "cards/DeviceLinkStatus.h"
#include "cards/RedesignedOutputTile.h"
#include "cards/TransportGlyph.h"
#include "cards/WLastUpdate.h"
#include "editors/EditorKit.h"
#include "editors/ModuleDinsEV.h"
#include "editors/ModuleDoutsEV.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "platform/Clock.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"

namespace {

// Builds one output with the given id, state and name. icon and ul stay unset unless passed, and a
// std::nullopt name gives an unnamed output.
ModuleDOut output(int64_t id, int state, std::optional<QString> name,
                  std::optional<int64_t> icon = std::nullopt, std::optional<int64_t> ul = std::nullopt) {
    ModuleDOut o;
    o.id = id;
    o.state = state;
    o.name = std::move(name);
    o.icon = icon;
    o.ul = ul;
    return o;
}

// Each builder calls this afresh, so a shot that changes its module leaves the others untouched.
// For example, lastUpdate moves only its failed copy's uat. The module has four outputs (on, off
// and unnamed, on with icon and ul, off), two inputs and one sensor with two values.
std::shared_ptr<ModuleVM> garden() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3D4");
    m->name = QStringLiteral("Garden");
    m->api_version = 1;
    m->douts = std::vector<ModuleDOut>{output(0, 1, QStringLiteral("Pump"), 31), output(1, 0, std::nullopt),
                                       output(2, 1, QStringLiteral("Garden lights"), 32, 1),
                                       output(3, 0, QStringLiteral("Sprinkler"), 41)};
    // The door is a toggle bound to output 0. The button sets only id and icon, so its other
    // fields keep their defaults.
    ModuleDIn door;
    door.id = 0;
    door.name = QStringLiteral("Front door");
    door.state = 1;
    door.icon = 86;
    door.type = ISwitchType::TOGGLE;
    door.boundOutputId = 0;
    ModuleDIn button;
    button.id = 1;
    button.icon = 2;
    m->dins = {door, button};
    SensorVM1 s;
    s.id = 7;
    SensorValue t;
    t.type = SensorType_t::Temperature;
    t.value = 21.5;
    SensorValue h;
    h.type = SensorType_t::Humidity;
    h.value = 48;
    s.values = {t, h};
    m->sensors_v1 = std::vector<SensorVM1>{s};
    // Last update 140 seconds before Clock::now(), so the last-update line shows a recent time
    // rather than the present moment.
    m->uat = utctime::fromQDateTime(Clock::now().addSecs(-140));
    return m;
}

// Auto-fill makes the page paint its palette background instead of leaving the picture
// transparent. setLayout makes the widget own the layout.
QWidget* page(QLayout* content) {
    auto* w = new QWidget;
    w->setAutoFillBackground(true);
    w->setLayout(content);
    return w;
}

QVBoxLayout* column() {
    auto* col = new QVBoxLayout;
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    return col;
}

// Plain text, so a caption is drawn exactly as written and never read as rich text. The font is 12
// px.
QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    return l;
}

// The four outputs as cards, then output 3 once more with previewPending. The list holds five
// cards, and the pending look sits beside the normal one.
QWidget* outputCards() {
    auto m = garden();
    auto* col = column();
    for (const ModuleDOut& o : *m->douts) col->addWidget(DeviceCard::output(m, o, o.id, true));
    auto* pending = DeviceCard::output(m, (*m->douts)[3], 3, true);
    pending->previewPending();
    col->addWidget(pending);
    col->addStretch(1);
    return page(col);
}

QWidget* inputAndSensorCards() {
    auto m = garden();
    auto* col = column();
    for (const ModuleDIn& i : m->dins) col->addWidget(DeviceCard::input(m, i, true));
    for (const SensorValueVM& v : m->sensors_value_vms()) col->addWidget(DeviceCard::sensor(v));
    // A value with only its type set and no reading, so the card for a sensor value that has
    // nothing to show appears under the real ones.
    SensorValueVM missing;
    missing.type = SensorType_t::WaterLevel_percent;
    col->addWidget(DeviceCard::sensor(missing));
    col->addStretch(1);
    return page(col);
}

// A two-column grid where the nth tile goes to row n/2, column n%2. The four outputs fill rows 0
// and 1. The pending Fountain (id 4, not among the module's outputs) lands at n = 4, which is row
// 2, column 0. Row 3 gets the stretch, so the tiles stay at the top.
QWidget* tiles() {
    auto m = garden();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    int n = 0;
    for (const ModuleDOut& o : *m->douts) {
        auto* t = new RedesignedOutputTile(m, o);
        grid->addWidget(t, n / 2, n % 2);
        ++n;
    }
    auto* pending = new RedesignedOutputTile(m, output(4, 1, QStringLiteral("Fountain"), 33));
    pending->previewPending();
    grid->addWidget(pending, n / 2, n % 2);
    grid->setRowStretch(n / 2 + 1, 1);
    return page(grid);
}

QWidget* strips() {
    // Every strip module reports backend_received_at one second after this session start. make
    // sets the status flags, the SIM flags only when given, the rssi and the cloud presence.
    const UtcTime session = utctime::now() - std::chrono::minutes(5);
    auto make = [&](int64_t status, std::optional<int64_t> sim, std::optional<int64_t> rssi,
                    CloudPresence p) {
        auto m = std::make_shared<ModuleVM>();
        m->mid = QStringLiteral("A1B2C3D4");
        m->status_flags = std::make_shared<StatusFlags>(status);
        if (sim) m->sim_status = SimStatusFlags(sim);
        m->rssi = rssi;
        m->v = QStringLiteral("4.70+160");
        m->cloud_presence = p;
        m->backend_received_at = session + std::chrono::seconds(1);
        return m;
    };
    struct Row {
        QString label;
        std::shared_ptr<ModuleVM> module;
        LinkStripFacts facts;
    };
    // The first three rows share these facts. The fourth changes only the first field to false,
    // and "Unreachable" uses a default LinkStripFacts{}. The row labels are fixed captions and are
    // not derived from the flags, so a change to a row's flags needs its label changed to match.
    const LinkStripFacts direct{true, true, session};
    const std::vector<Row> rows = {
        {QStringLiteral("Wi-Fi -60 dBm, cloud, local"),
         make(256 | 512 | 0x400000, std::nullopt, -60, CloudPresence::connected), direct},
        {QStringLiteral("Ethernet, access point, cellular roaming"),
         make(2048 | 1024 | 0x100000, 16 | 32 | 64 | 128 | 2048 | 10, std::nullopt, CloudPresence::unknown),
         direct},
        {QStringLiteral("Wi-Fi not joined, no SIM, cloud down"),
         make(256 | 0x100000 | 0x400000, 16, std::nullopt, CloudPresence::disconnected), direct},
        {QStringLiteral("Cellular without data, cloud only"),
         make(0x100000 | 0x400000, 16 | 32 | 64 | 6, std::nullopt, CloudPresence::connected),
         LinkStripFacts{false, true, session}},
        {QStringLiteral("Unreachable"), make(512, std::nullopt, -50, CloudPresence::unknown),
         LinkStripFacts{}},
    };
    auto* col = column();
    for (const Row& row : rows) {
        col->addWidget(caption(row.label));
        auto* strip = new DeviceLinkStatus(row.module);
        // The strip is built on its module, and its view is then computed from that module and the
        // row's facts and applied to it.
        strip->applyView(DeviceLinkStatus::compute(*row.module, row.facts));
        // A horizontal line with a trailing stretch keeps the strip at its own width instead of
        // filling the column.
        auto* line = new QHBoxLayout;
        line->addWidget(strip);
        line->addStretch(1);
        col->addLayout(line);
    }
    col->addStretch(1);
    return page(col);
}

QWidget* glyphSheet() {
    // Each kind lists the levels to draw. fades asks for one more glyph at its last listed level
    // with the third GlyphSpec field false.
    struct Kind {
        GlyphKind kind;
        std::vector<int> levels;
        bool fades;
    };
    const std::vector<Kind> kinds = {
        {GlyphKind::wifi, {0, 1, 2, 3}, true},
        {GlyphKind::accessPoint, {0}, false},
        {GlyphKind::cellular, {0, 1, 2, 3, 4}, true},
        {GlyphKind::ethernet, {0}, false},
        {GlyphKind::cloud, {0}, true},
        {GlyphKind::localPeers, {0}, false},
    };
    const QColor normal = DeviceLinkStatus::normalColor();
    const QColor warning = DeviceLinkStatus::warningColor();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int row = 0;
    // For each size, a caption spans 12 columns, then glyphs run left to right and wrap after 16.
    // Per size that is 15 normal glyphs plus 12 fault glyphs, so 27: 16 on the first row and 11 on
    // the second. The final ++row leaves the next caption on a fresh row.
    for (int size : {14, 16, 18, 20}) {
        grid->addWidget(caption(QStringLiteral("%1 px").arg(size)), row++, 0, 1, 12);
        int colIndex = 0;
        auto add = [&](const GlyphSpec& spec) {
            grid->addWidget(new TransportGlyph(spec, size), row, colIndex++, Qt::AlignCenter);
            if (colIndex == 16) {
                colIndex = 0;
                ++row;
            }
        };
        for (const Kind& k : kinds) {
            for (int level : k.levels) add({k.kind, level, true, GlyphFault::none, normal});
            if (k.fades) add({k.kind, k.levels.back(), false, GlyphFault::none, normal});
        }
        // Each of the three faults is drawn on four kinds in the warning colour, next to the
        // normal glyphs above.
        for (GlyphFault f : {GlyphFault::slash, GlyphFault::alert, GlyphFault::roam}) {
            add({GlyphKind::wifi, 2, true, f, warning});
            add({GlyphKind::cellular, 3, true, f, warning});
            add({GlyphKind::cloud, 0, true, f, warning});
            add({GlyphKind::ethernet, 0, true, f, warning});
        }
        ++row;
    }
    // The stretch under the last row keeps the sheet packed at the top.
    grid->setRowStretch(row, 1);
    return page(grid);
}

QWidget* lastUpdate() {
    auto* col = column();
    auto fresh = garden();
    col->addWidget(new WLastUpdate(fresh));
    auto failed = garden();
    // The second line is three hours old and marked timed out, so the failed look appears below
    // the fresh one. The notification card's action does nothing.
    failed->uat = utctime::fromQDateTime(Clock::now().addSecs(-3 * 3600));
    failed->timedOut = true;
    col->addWidget(new WLastUpdate(failed));
    col->addWidget(new NotificationCard(QStringLiteral("Update device software"), [] {}));
    col->addStretch(1);
    return page(col);
}

// The save callback is a coroutine that finishes at once, so saving in the gallery changes
// nothing.
ModuleDoutsEV* outputEditor() {
    DoutM1 d;
    d.id = 0;
    d.name = QStringLiteral("Pump");
    d.ss = 3;
    d.icon = 31;
    d.inverted = 0;
    return new ModuleDoutsEV(d, [](DoutM1) -> QCoro::Task<void> { co_return; });
}

// The editor is given garden's outputs, so boundOutputId 0 names the Pump output in its choices.
// Its save callback, like the output editor's, finishes at once.
ModuleDinsEV* inputEditor() {
    auto m = garden();
    DinM1 d;
    d.id = 0;
    d.name = QStringLiteral("Front door");
    d.icon = 86;
    d.type = ISwitchType::TOGGLE;
    d.boundOutputId = 0;
    d.inching_time_s = 15;
    return new ModuleDinsEV(d, true, *m->douts, [](DinM1) -> QCoro::Task<void> { co_return; });
}

GalleryRegistrar cardShots([] {
    // The same builder serves the narrow and the wide output list; only the window size differs.
    Gallery::add({QStringLiteral("cards-output-list"), {480, 800}, outputCards});
    Gallery::add({QStringLiteral("cards-output-wide"), {1000, 760}, outputCards});
    Gallery::add({QStringLiteral("cards-input-sensor"), {480, 800}, inputAndSensorCards});
    Gallery::add({QStringLiteral("cards-tiles"), {480, 420}, tiles});
    Gallery::add({QStringLiteral("cards-link-strip"), {480, 420}, strips});
    Gallery::add({QStringLiteral("cards-glyphs"), {520, 520}, glyphSheet});
    Gallery::add({QStringLiteral("cards-last-update"), {480, 260}, lastUpdate});
    Gallery::add({QStringLiteral("editors-output"), {480, 800}, [] { return outputEditor(); }});
    // The icon shots build the same editors and then call pick on the editor's icon row, so the
    // icon picker is open in the picture.
    Gallery::add({QStringLiteral("editors-output-icons"),
                  {480, 800},
                  [] { return outputEditor(); },
                  [](QWidget* w) { w->findChild<ModuleDoutsEV*>()->iconRow()->pick(); }});
    Gallery::add({QStringLiteral("editors-input"), {480, 900}, [] { return inputEditor(); }});
    Gallery::add({QStringLiteral("editors-input-icons"),
                  {480, 900},
                  [] { return inputEditor(); },
                  [](QWidget* w) { w->findChild<ModuleDinsEV*>()->iconRow()->pick(); }});
});

}  // namespace
