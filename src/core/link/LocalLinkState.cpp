/*
 * Turns a direct-link state into its display text, the enum's qualified name.
 */
#include "link/LocalLinkState.h"

QString phoneDirectConnectionStateText(PhoneDirectConnectionState state) {
    switch (state) {
        case PhoneDirectConnectionState::connected:
            return QStringLiteral("PhoneDirectConnectionState.connected");
        case PhoneDirectConnectionState::reconnecting:
            return QStringLiteral("PhoneDirectConnectionState.reconnecting");
        case PhoneDirectConnectionState::unavailable:
            return QStringLiteral("PhoneDirectConnectionState.unavailable");
    }
    // A value outside the three enumerators, such as one made by a cast, reads as unavailable.
    return QStringLiteral("PhoneDirectConnectionState.unavailable");
}
