/*
 * Builds the body, the header buttons and the long-press action of a sensor card.
 * SensorRendererRegistry::getRenderer picks the first renderer whose matches accepts the sensor,
 * in a fixed order, and the card asks that renderer for its parts. The base class gives no header
 * buttons and no long press. SensorCardUtils holds the steps the renderers share: finding a value
 * by type code, labelling and formatting values, and building value and metric tiles. All texts
 * are translated in the DeviceCard3 context.
 */
#include "module/SensorRenderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/LanguageResolver.h"
#include "models/ModulePageLogic.h"
#include "models/ModuleVM.h"
#include "models/SensorVM1.h"
#include "module/ModuleKit.h"
#include "module/WaterLevelGauge.h"
#include "ports/Haptics.h"
#include "ports/ScreenRegistry.h"
#include "theme/MaterialIcons.h"
#include "wids/Glyph.h"

namespace {

// QT_TRANSLATE_NOOP below only marks the strings for extraction; this call translates them at run
// time in the same context.
QString text(const char* source) { return QCoreApplication::translate("DeviceCard3", source); }

// The English label table (other languages read the type's translated name).
QString latinTypeLabel(const SensorType_t& type) {
    // A code with no entry here uses the humanized enum name. An empty result makes typeLabel fall
    // back to "Unknown".
    switch (type.code()) {
        case 4:
            return QStringLiteral("Distance");
        case 5:
            return QStringLiteral("Water level");
        case 6:
            return QStringLiteral("Liters");
        default:
            return module_page::humanizeEnumName(type.toString()).value_or(QString());
    }
}

// A rounded tile with a thin border and a faint gradient, holding a layout.
class ValueTileFrame final : public ModulePanel {
public:
    explicit ValueTileFrame(QWidget* parent = nullptr)
        : ModulePanel(Look{.radius = 14,
                           .fill = module_kit::withAlpha(module_kit::primary(), 0.04),
                           .border = module_kit::withAlpha(module_kit::outlineVariant(), 0.6)},
                      parent) {
        // ModulePanel's kShadowRoom margins are set back to zero, since this frame sets no shadow
        // colour.
        setContentsMargins(0, 0, 0, 0);
    }
};

// Used in place of the values when a sensor has none. The object name lets tests find it.
QWidget* noData() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(4);
    col->addWidget(new Glyph(QStringLiteral("info_outline"), 22,
                             module_kit::withAlpha(module_kit::onSurfaceVariant(), 0.6)),
                   0, Qt::AlignHCenter);
    col->addWidget(module_kit::plainLabel(text(QT_TRANSLATE_NOOP("DeviceCard3", "No data")), 13,
                                          QFont::Normal, module_kit::onSurfaceVariant()),
                   0, Qt::AlignHCenter);
    box->setObjectName(QStringLiteral("sensor-no-data"));
    return box;
}

// The tune button of a sensor's own settings page.
QWidget* settingsButton(const QString& tooltip, const char* screen, SensorRenderer::Module module,
                        int64_t sensorId) {
    auto* b = new QToolButton;
    b->setAutoRaise(true);
    b->setIcon(MaterialIcons::icon(QStringLiteral("tune"), module_kit::onSurfaceVariant(), 20));
    // The tooltip is escaped because Qt may read a tooltip as rich text. The accessible name keeps
    // the plain text.
    b->setToolTip(tooltip.toHtmlEscaped());
    b->setAccessibleName(tooltip);
    b->setObjectName(QStringLiteral("sensor-settings-button"));
    const QString name = QString::fromLatin1(screen);
    // The button is the connection's context object, so the connection ends with the button. A
    // click opens the screen with the tooltip as its title, plus the module's mid and the sensor
    // id.
    QObject::connect(b, &QToolButton::clicked, b, [name, tooltip, module, sensorId] {
        openScreen(name,
                   ScreenArgs{tooltip,
                              {{QStringLiteral("mid"), module->mid},
                               {QStringLiteral("sensorId"), QVariant::fromValue<qlonglong>(sensorId)}}});
    });
    return b;
}

std::function<void()> openOnLongPress(const char* screen, QString title, SensorRenderer::Module module,
                                      int64_t sensorId) {
    const QString name = QString::fromLatin1(screen);
    return [name, title, module, sensorId] {
        // Gives haptic feedback first, then opens the same screen with the same values as the
        // header button.
        Haptics::mediumImpact();
        openScreen(name,
                   ScreenArgs{title,
                              {{QStringLiteral("mid"), module->mid},
                               {QStringLiteral("sensorId"), QVariant::fromValue<qlonglong>(sensorId)}}});
    };
}

// Lays the row's children so that the first stays at the left edge in every language.
void keepLeftToRight(QWidget* row) { row->setLayoutDirection(Qt::LeftToRight); }

}  // namespace

// --- base --------------------------------------------------------------------------------------

std::vector<QWidget*> SensorRenderer::buildHeaderActions(Module, const SensorVM1&) const { return {}; }

std::function<void()> SensorRenderer::onLongPress(Module, const SensorVM1&) const { return {}; }

// --- virtual -----------------------------------------------------------------------------------

bool VirtualSensorRenderer::matches(const SensorVM1& sensor) const { return sensor.p == 50; }

QWidget* VirtualSensorRenderer::buildBody(const SensorVM1& sensor) const {
    // Every value gets its own tile here, unlike buildSensorValues.
    if (sensor.values.empty()) return noData();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (const SensorValue& v : sensor.values)
        col->addWidget(SensorCardUtils::buildSensorValueTile(sensor, v));
    return box;
}

std::vector<QWidget*> VirtualSensorRenderer::buildHeaderActions(Module module,
                                                                const SensorVM1& sensor) const {
    return {settingsButton(text(QT_TRANSLATE_NOOP("DeviceCard3", "Virtual sensor settings")),
                           "VirtualSensorSettingsV", std::move(module), sensor.id)};
}

std::function<void()> VirtualSensorRenderer::onLongPress(Module module, const SensorVM1& sensor) const {
    return openOnLongPress("VirtualSensorSettingsV",
                           text(QT_TRANSLATE_NOOP("DeviceCard3", "Virtual sensor settings")),
                           std::move(module), sensor.id);
}

// --- water level -------------------------------------------------------------------------------

bool WaterLevelRenderer::matches(const SensorVM1& sensor) const {
    return SensorCardUtils::firstOf(sensor, SensorType_t::WaterLevel_percent.code()) != nullptr;
}

QWidget* WaterLevelRenderer::buildBody(const SensorVM1& sensor) const {
    // Without a level value the gauge gets no percent.
    const SensorValue* level = SensorCardUtils::firstOf(sensor, SensorType_t::WaterLevel_percent.code());
    const std::optional<double> percent = level ? level->value : std::nullopt;
    const QColor p = module_kit::primary();
    auto* row = new QWidget;
    keepLeftToRight(row);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    auto* gauge = new WaterLevelGauge(
        percent, {{0.0, module_kit::withAlpha(p, 0.2)}, {1.0, module_kit::withAlpha(p, 0.1)}});
    lay->addWidget(gauge, 0, Qt::AlignTop);
    QWidget* values = SensorCardUtils::buildSensorValues(sensor, !sensor.values.empty());
    // The row is laid out left to right so the gauge stays on the left. The values get the app's
    // direction back, so their texts run in the app language's direction.
    values->setLayoutDirection(QGuiApplication::layoutDirection());
    lay->addWidget(values, 1);
    return row;
}

std::vector<QWidget*> WaterLevelRenderer::buildHeaderActions(Module module, const SensorVM1& sensor) const {
    return {settingsButton(text(QT_TRANSLATE_NOOP("DeviceCard3", "Settings")), "TarnoSettingsV",
                           std::move(module), sensor.id)};
}

std::function<void()> WaterLevelRenderer::onLongPress(Module module, const SensorVM1& sensor) const {
    return openOnLongPress("TarnoSettingsV", text(QT_TRANSLATE_NOOP("DeviceCard3", "Settings")),
                           std::move(module), sensor.id);
}

// --- temperature and humidity --------------------------------------------------------------------

bool TempHumidityRenderer::matches(const SensorVM1& sensor) const {
    for (const SensorValue& v : sensor.values) {
        // A value without a type counts as code -1 and never matches.
        const int code = v.type ? v.type->code() : -1;
        if (code == 1 || code == 3) return true;
    }
    return false;
}

QWidget* TempHumidityRenderer::buildBody(const SensorVM1& sensor) const {
    if (sensor.values.empty()) return noData();
    const SensorValue* t = SensorCardUtils::firstOf(sensor, 2);
    const SensorValue* h = SensorCardUtils::firstOf(sensor, 3);
    const SensorValue* both = SensorCardUtils::firstOf(sensor, 1);
    auto textOf = [&](const SensorValue* v) {
        return v ? SensorCardUtils::formatSensorValue(sensor.id, *v) : QStringLiteral("—");
    };
    // When there is neither separate value, one tile shows the combined value, or "—" when that is
    // missing as well.
    if (!t && !h)
        return SensorCardUtils::metricTile(QStringLiteral("thermostat"),
                                           text(QT_TRANSLATE_NOOP("DeviceCard3", "Temperature & Humidity")),
                                           textOf(both));
    auto* row = new QWidget;
    keepLeftToRight(row);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    // Two tiles with equal stretch; a missing value shows "—". Example: a sensor with only a code
    // 3 value shows "—" under Temperature and the formatted value under Humidity.
    for (QWidget* tile :
         {SensorCardUtils::metricTile(QStringLiteral("thermostat"),
                                      text(QT_TRANSLATE_NOOP("DeviceCard3", "Temperature")), textOf(t)),
          SensorCardUtils::metricTile(QStringLiteral("water_drop"),
                                      text(QT_TRANSLATE_NOOP("DeviceCard3", "Humidity")), textOf(h))}) {
        // As in the water level row, the tiles stay in left-to-right order while their texts
        // follow the app's direction.
        tile->setLayoutDirection(QGuiApplication::layoutDirection());
        lay->addWidget(tile, 1);
    }
    return row;
}

// --- generic -----------------------------------------------------------------------------------

QWidget* GenericSensorRenderer::buildBody(const SensorVM1& sensor) const {
    // Gives noData when the sensor has no values.
    return SensorCardUtils::buildSensorValues(sensor, !sensor.values.empty());
}

// --- registry ----------------------------------------------------------------------------------

namespace SensorRendererRegistry {

const SensorRenderer& getRenderer(const SensorVM1& sensor) {
    // Built once, on first use. The order decides which renderer wins: the virtual check runs
    // before the value-type checks, and the generic renderer comes last.
    static const std::vector<std::unique_ptr<SensorRenderer>> renderers = [] {
        std::vector<std::unique_ptr<SensorRenderer>> r;
        r.push_back(std::make_unique<VirtualSensorRenderer>());
        r.push_back(std::make_unique<WaterLevelRenderer>());
        r.push_back(std::make_unique<TempHumidityRenderer>());
        r.push_back(std::make_unique<GenericSensorRenderer>());
        return r;
    }();
    for (const auto& r : renderers)
        if (r->matches(sensor)) return *r;
    // Reached only when no renderer matches; the last renderer, the generic one, is then used.
    return *renderers.back();
}

}  // namespace SensorRendererRegistry

// --- shared steps ------------------------------------------------------------------------------

namespace SensorCardUtils {

const SensorValue* firstOf(const SensorVM1& sensor, int typeCode) {
    for (const SensorValue& v : sensor.values)
        if (v.type && v.type->code() == typeCode) return &v;
    return nullptr;
}

QString get_state_str(const SensorVM1& sensor) {
    // With no state the text is "Unknown"; otherwise it is the state's toStringFa text.
    if (!sensor.state) return text(QT_TRANSLATE_NOOP("DeviceCard3", "Unknown"));
    return sensor.state->toStringFa();
}

QString typeLabel(const SensorValue& value) {
    // A value's own non-empty name takes priority over any type label.
    if (value.name && !value.name->isEmpty()) return *value.name;
    if (value.type) {
        // In any language other than English the type's translated name is used; only English
        // reads the Latin table.
        if (appliedLanguage() != QLatin1String("en")) return value.type->toStringFa();
        const QString label = latinTypeLabel(*value.type);
        if (!label.isEmpty()) return label;
    }
    return text(QT_TRANSLATE_NOOP("DeviceCard3", "Unknown"));
}

QString formatSensorValue(int64_t sensorId, const SensorValue& value) {
    // The value is copied into a SensorValueVM so that its UI formatting, which also takes the
    // sensor id, can be reused.
    SensorValueVM vm;
    vm.sensorId = sensorId;
    vm.value = value.value;
    vm.type = value.type;
    return vm.to_string_for_ui();
}

QWidget* buildSensorValues(const SensorVM1& sensor, bool hasValues) {
    // Gives noData when the caller passes false or the sensor has no values.
    if (!hasValues || sensor.values.empty()) return noData();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(buildSensorValueTile(sensor, sensor.values[0]));
    if (sensor.values.size() >= 3) col->addWidget(buildSensorValueTile(sensor, sensor.values[2]));
    col->addStretch(1);
    return box;
}

QWidget* buildSensorValueTile(const SensorVM1& sensor, const SensorValue& value) {
    auto* tile = new ValueTileFrame;
    tile->setObjectName(QStringLiteral("sensor-value-tile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    auto* label = module_kit::plainLabel(typeLabel(value), 12, QFont::Medium, module_kit::onSurfaceVariant());
    label->setObjectName(QStringLiteral("sensor-value-label"));
    // The label takes all the stretch, so the value chip keeps its own size at the end of the row.
    row->addWidget(label, 1);
    auto* chip = new ModulePanel(
        ModulePanel::Look{.radius = 10, .fill = module_kit::withAlpha(module_kit::primary(), 0.08)});
    chip->setContentsMargins(10, 4, 10, 4);
    auto* chipLay = new QHBoxLayout(chip);
    chipLay->setContentsMargins(0, 0, 0, 0);
    auto* value_ =
        module_kit::plainLabel(formatSensorValue(sensor.id, value), 16, QFont::Bold, module_kit::primary());
    value_->setObjectName(QStringLiteral("sensor-value-text"));
    // Set to left to right so that numbers and units keep their order in a right-to-left layout.
    value_->setLayoutDirection(Qt::LeftToRight);
    chipLay->addWidget(value_);
    row->addWidget(chip, 0);
    return tile;
}

QWidget* metricTile(const QString& glyph, const QString& label, const QString& valueText) {
    auto* tile = new ValueTileFrame;
    tile->setObjectName(QStringLiteral("sensor-metric-tile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // A 20-px glyph on a 34-px tile tinted at 8% opacity, followed by the label stacked above the
    // value.
    row->addWidget(module_kit::glyphTile(glyph, 20, 34, module_kit::primary(), 0.08), 0, Qt::AlignVCenter);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* l = module_kit::plainLabel(label, 12, QFont::Medium, module_kit::onSurfaceVariant());
    l->setObjectName(QStringLiteral("sensor-metric-label"));
    col->addWidget(l);
    auto* v = module_kit::plainLabel(valueText, 20, QFont::Bold, module_kit::primary());
    v->setObjectName(QStringLiteral("sensor-metric-value"));
    v->setLayoutDirection(Qt::LeftToRight);
    col->addWidget(v);
    row->addLayout(col, 1);
    return tile;
}

}  // namespace SensorCardUtils
