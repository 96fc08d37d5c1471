#pragma once

#include <QDateTime>
#include <optional>

#include "utils/Json.h"

// The time of an event as the backend hands it over: seconds or milliseconds since 1970 (as a number
// or as text), or an ISO-8601 text. Nothing for 0, negative values, unreadable text and other kinds.
std::optional<QDateTime> parseEventTimestamp(const Json& value);

// The time to show for an event: the module's own time while its clock was set and it is not more
// than 300 s ahead of the server's, else the server's time (else the module's).
std::optional<QDateTime> selectEventTimestamp(const std::optional<QDateTime>& device,
                                              const std::optional<QDateTime>& server);
