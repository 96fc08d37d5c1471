#pragma once

#include <optional>

#include "utils/JsonFwd.h"

// The road by which a configuration arrived.
enum class ConfigTransport { local, remote };

// The configuration map to store when `incoming` arrives over `transport` and `stored` is the stored
// record. A module's private lists ("sss" security sensors, "rfs" RF codes) may reach the backend
// late, so a copy that comes through it must not overwrite newer lists: the stored record remembers
// the version ("__kvrPrivateVersion") and road ("__kvrPrivateLocal") its lists came with.
Json mergePrivateConfigMaps(const Json& incoming, const std::optional<Json>& stored,
                            ConfigTransport transport);
