/*
 * Builds two kinds of sensor card on the rounded, shadowed panel look from cardLook. DeviceCard3
 * keeps the module, the sensor reading and the renderer looked up for that reading. fill replaces
 * the header and body widgets at the top of the card's column and rebinds the long press to the
 * renderer's action; it runs at construction, on each changed reading and on each change of
 * language. setSensor always stores the module but skips fill when sameSensor finds the reading
 * equal. LegacySensorCard is built once from a legacy reading: a distance metric and, when a
 * percentage can be derived, a rounded percent metric.
 */
#include "module/DeviceCard3.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "cards/OneLineLabel.h"
#include "models/ModuleTarno.h"
#include "models/ModuleVM.h"
#include "module/SensorRenderer.h"
#include "ports/Haptics.h"
#include "utils/Json.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// Both cards share this look: corner radius 20 and a black shadow at 8% alpha with a blur of 12.
ModulePanel::Look cardLook() {
    const QColor shadow = module_kit::withAlpha(QColor(Qt::black), 0.08);
    return ModulePanel::Look{.radius = 20, .shadow = shadow, .shadowBlur = 12};
}

// The status pill: a check or error glyph and the state text on a tint of the same colour.
QWidget* statusPill(bool ok, const QString& stateText) {
    // One colour drives the glyph, the text and the 10% tint behind them, so the pill reads as a
    // single state.
    const QColor c = ok ? module_kit::primary() : module_kit::error();
    auto* pill = new ModulePanel(ModulePanel::Look{.radius = 12, .fill = module_kit::withAlpha(c, 0.10)});
    pill->setContentsMargins(8, 4, 10, 4);
    pill->setObjectName(QStringLiteral("sensor-status-pill"));
    // A fixed size policy keeps the pill at its natural width, which leaves the header's stretch
    // to the name label.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* lay = new QHBoxLayout(pill);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(new Glyph(ok ? QStringLiteral("check_circle") : QStringLiteral("error"), 16, c));
    // An empty state text gives a pill with the glyph alone.
    if (!stateText.isEmpty()) lay->addWidget(module_kit::plainLabel(stateText, 12, QFont::Medium, c));
    return pill;
}

}  // namespace

// _renderer is looked up from _sensor in the initialiser list, which works only because _sensor is
// declared before _renderer and so is already moved in.
DeviceCard3::DeviceCard3(Module module, SensorVM1 sensor, QWidget* parent)
    : ModulePanel(cardLook(), parent),
      _module(std::move(module)),
      _sensor(std::move(sensor)),
      _renderer(&SensorRendererRegistry::getRenderer(_sensor)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 14);
    col->setSpacing(12);
    col->addStretch(1);  // a card made taller by its neighbour in a row keeps its header compact
    setOnTap([] { Haptics::lightImpact(); });
    // The reading's texts are made from the sensor: a new language makes them again.
    onLanguageChange(this, [this] { fill(); });
    // Runs after the stretch is in place, so the header and body inserted at indexes 0 and 1 end
    // up above it.
    fill();
}

namespace {

// Element-wise comparison through toMap; vectors of different length differ, and two empty vectors
// are equal.
bool sameValues(const std::vector<SensorValue>& a, const std::vector<SensorValue>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].toMap() != b[i].toMap()) return false;
    return true;
}

// Only id, name, p, state and the values are compared; a reading equal in these keeps the card as
// it is.
bool sameSensor(const SensorVM1& a, const SensorVM1& b) {
    return a.id == b.id && a.name == b.name && a.p == b.p && a.state == b.state &&
           sameValues(a.values, b.values);
}

}  // namespace

void DeviceCard3::setSensor(Module module, SensorVM1 sensor) {
    // The module is taken even when the reading is unchanged, so the next fill uses the newest
    // one.
    _module = std::move(module);
    if (sameSensor(_sensor, sensor)) return;
    _sensor = std::move(sensor);
    // Looked up again because a different reading may be drawn by another renderer.
    _renderer = &SensorRendererRegistry::getRenderer(_sensor);
    fill();
}

void DeviceCard3::fill() {
    setObjectName(QStringLiteral("sensor-card-%1").arg(_sensor.id));
    // A reading with no state counts as not OK, the same as any status other than OK.
    _ok = _sensor.state && _sensor.state->status == SensorState_Status::sensorStateStatusOK;
    _stateText = SensorCardUtils::get_state_str(_sensor);
    // Both are null on the first call, where delete does nothing; deleting a widget also takes it
    // out of the layout.
    delete _header;
    delete _body;
    // The cast relies on the constructor having installed a QVBoxLayout before the first fill.
    auto* col = static_cast<QVBoxLayout*>(layout());
    _header = _buildHeader();
    _body = _renderer->buildBody(_sensor);
    col->insertWidget(0, _header);
    col->insertWidget(1, _body);
    // Rebound on every fill so the long press acts on the module and sensor the card shows now.
    setOnLongPress(_renderer->onLongPress(_module, _sensor));
}

QWidget* DeviceCard3::_buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(module_kit::glyphTile(QStringLiteral("sensors"), 20, 36, module_kit::primary(), 0.10));
    // A sensor without a name gets an empty title.
    auto* name = new OneLineLabel(_sensor.name.value_or(QString()));
    name->setObjectName(QStringLiteral("sensor-card-name"));
    name->setFont(module_kit::font(16, QFont::DemiBold));
    row->addWidget(name, 1);
    // The renderer's own header widgets, if any, sit between the name and the status pill.
    for (QWidget* action : _renderer->buildHeaderActions(_module, _sensor)) row->addWidget(action);
    row->addWidget(statusPill(_ok, _stateText));
    return header;
}

// --- legacy reservoir card ----------------------------------------------------------------------

namespace {

// A tinted box with a small label over a large value, at least 128 px wide so neighbouring metrics
// line up.
QWidget* legacyMetric(const QString& label, const QString& value) {
    auto* box = new ModulePanel(
        ModulePanel::Look{.radius = 14, .fill = module_kit::withAlpha(module_kit::surfaceHighest(), 0.45)});
    box->setContentsMargins(12, 10, 12, 10);
    box->setMinimumWidth(128);
    box->setObjectName(QStringLiteral("legacy-sensor-metric"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(module_kit::plainLabel(label, 12, QFont::Medium, module_kit::onSurfaceVariant()));
    auto* v = module_kit::plainLabel(value, 20, QFont::Bold, module_kit::primary());
    v->setObjectName(QStringLiteral("legacy-sensor-value"));
    // Forced left to right so the number and its unit keep their order on a right-to-left page.
    v->setLayoutDirection(Qt::LeftToRight);
    col->addWidget(v);
    return box;
}

}  // namespace

LegacySensorCard::LegacySensorCard(const ModuleSensorV0& sensor, QWidget* parent)
    : ModulePanel(cardLook(), parent) {
    setObjectName(QStringLiteral("legacy-sensor-card-1"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 14);
    col->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(
        module_kit::glyphTile(QStringLiteral("water_drop"), 20, 36, module_kit::primary(), 0.10));
    auto* title = new OneLineLabel(tr("Reservoir sensor"));
    title->setFont(module_kit::font(16, QFont::DemiBold));
    header->addWidget(title, 1);
    col->addLayout(header);
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(8);
    metrics->addWidget(
        legacyMetric(tr("Distance"), QString::number(sensor.value, 'f', 1) + QStringLiteral(" cm")));
    // The percent metric appears only when getTarnosorPercent yields a value.
    if (const std::optional<double> percent = ModuleTarno::getTarnosorPercent(sensor)) {
        // Clamped and then rounded half away from zero: 104.6 is shown as "100%", 42.5 as "43%"
        // and -3 as "0%".
        const double shown = std::clamp(*percent, 0.0, 100.0);
        metrics->addWidget(
            legacyMetric(QStringLiteral("%"),
                         QString::number(static_cast<long long>(std::round(shown))) + QLatin1Char('%')));
    }
    // The stretch packs the metrics at the start of the row.
    metrics->addStretch(1);
    col->addLayout(metrics);
}
