#pragma once

// Light header for declarations; include "utils/Json.h" in .cpp files that work with values.
#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::ordered_json;
