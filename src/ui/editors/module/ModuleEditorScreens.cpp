/*
 * Registers the module editor pages with `AppScreens` by name. Each factory finds the module
 * through `PageRoute::moduleOf` and returns null when the module, or a required sensor id, is
 * missing; the device settings page also gets an optional configuration parsed from JSON text.
 */
#include "editors/module/ModuleEditorScreens.h"

#include "editors/module/DeviceSettingsV.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/SimUsersV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "models/ModuleVM.h"
#include "schedules/PageRoute.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

std::optional<int64_t> sensorIdOf(const ScreenArgs& args, const char* screen) {
    bool ok = false;
    // Example: "12" gives 12. A missing or non-numeric value fails the conversion, logs a warning
    // naming the screen and gives none.
    const qlonglong id = args.values.value(QStringLiteral("sensorId")).toLongLong(&ok);
    if (!ok)
        LogA::w(QStringLiteral("[Screens] ") + QLatin1String(screen) + QStringLiteral(" needs a sensor id"));
    return ok ? std::optional<int64_t>(id) : std::nullopt;
}

// The configuration handed over by the opener as JSON text; none when absent or unreadable (the page
// then reads the stored one).
std::optional<ConfigM> configOf(const QVariant& value) {
    const Json map = json::parse(value.toString().toUtf8());
    // Only a JSON object goes on to `fromMap2`.
    if (!map.is_object()) return std::nullopt;
    try {
        return ConfigM::fromMap2(map);
    } catch (const std::exception& e) {
        // A map `fromMap2` rejects is logged and treated like no configuration.
        LogA::w(QStringLiteral("[Screens] unreadable configuration for the module settings"),
                QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace

void registerModuleEditorScreens(AppScreens& screens) {
    screens.add(QStringLiteral("DeviceSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "DeviceSettingsV");
        // With no usable configuration, the page gets none.
        return module ? new DeviceSettingsV(std::move(module),
                                            configOf(args.values.value(QStringLiteral("config"))))
                      : nullptr;
    });
    screens.add(QStringLiteral("SimUsersV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "SimUsersV");
        return module ? new SimUsersV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("ModbusSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "ModbusSettingsV");
        return module ? new ModbusSettingsV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("VirtualSensorSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "VirtualSensorSettingsV");
        const auto id = sensorIdOf(args, "VirtualSensorSettingsV");
        // Both the module and the sensor id are needed; either missing opens nothing.
        return module && id ? new VirtualSensorSettingsV(std::move(module), *id) : nullptr;
    });
    screens.add(QStringLiteral("TarnoSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "TarnoSettingsV");
        const auto id = sensorIdOf(args, "TarnoSettingsV");
        return module && id ? new TarnoSettingsV(std::move(module), *id) : nullptr;
    });
}
