#pragma once

#include <QString>

// Status of one reconnecting WebSocket. A new socket starts in `disconnected`.
enum class WSReconnectStatus { connected, disconnected, connecting, closed, disposed };

// The bare name ("connected", ...), as the connection journal stores it.
QString wsReconnectStatusName(WSReconnectStatus status);
// The text form written into log lines: "WSReconnectStatus." followed by the name.
QString wsReconnectStatusText(WSReconnectStatus status);
