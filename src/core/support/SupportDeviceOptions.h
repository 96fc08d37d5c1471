#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "models/SupportRecords.h"

class ConfigM;

// Module ids of the support snapshot and device options are compared through this key: the id
// trimmed and in capitals.
QString supportMidKey(const QString& mid);
// The option's name when it is not empty and is not the module id again (compared by key).
std::optional<QString> supportDisplayName(const SupportDeviceOption& option);

// The account's modules merged with the modules known only here (stored configurations and the
// hub's list), one option per module: account options first, then by display name (or id), then by id.
std::vector<SupportDeviceOption> mergeSupportDeviceOptions(std::vector<SupportDeviceOption> accountOptions,
                                                           const std::vector<ConfigM>& localConfigs);
// Gathers the stored configurations (both stores), the hub's visible entries and the account's list
// (a failing account list only logs an error) and merges them. A failing store read fails the call.
QCoro::Task<std::vector<SupportDeviceOption>> loadSupportDeviceOptions();

// The new-request form's label of a category: fixed labels for the known keys, else its name.
QString localizedSupportCategoryName(const SupportCategory& category);
