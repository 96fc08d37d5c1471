#pragma once

#include <optional>

#include "commands/CommunicationService.h"
#include "utils/Json.h"

// A command's reply (or nothing) with its report.
struct CommandResult {
    std::optional<Json> reply;
    CommandReport report;
};
