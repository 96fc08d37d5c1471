/*
 * Maps each reconnect status to its journal name, and to its log form with the enum prefix.
 */
#include "models/WSReconnectStatus.h"

QString wsReconnectStatusName(WSReconnectStatus status) {
    switch (status) {
        case WSReconnectStatus::connected:
            return QStringLiteral("connected");
        case WSReconnectStatus::disconnected:
            return QStringLiteral("disconnected");
        case WSReconnectStatus::connecting:
            return QStringLiteral("connecting");
        case WSReconnectStatus::closed:
            return QStringLiteral("closed");
        case WSReconnectStatus::disposed:
            return QStringLiteral("disposed");
    }
    // A value outside the five enumerators, such as one cast from an integer, is named
    // "disconnected".
    return QStringLiteral("disconnected");
}

QString wsReconnectStatusText(WSReconnectStatus status) {
    return QStringLiteral("WSReconnectStatus.") + wsReconnectStatusName(status);
}
