#pragma once

class AppScreens;

// Registers the module editors by name, each opened with the module id ("mid"):
// "DeviceSettingsV" (optional "config": the stored configuration as JSON text),
// "SimUsersV", "ModbusSettingsV", and the sensor editors "VirtualSensorSettingsV" and
// "TarnoSettingsV" (with "sensorId").
void registerModuleEditorScreens(AppScreens& screens);
