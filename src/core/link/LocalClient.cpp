/*
 * Gives a local socket record its module id in the hub's normalized form and a one-line summary
 * for logs.
 */
#include "link/LocalClient.h"

#include "link/WebsocketAuto.h"
#include "link/WsHub.h"

QString LocalClient::mid() const { return WsHub::normalizeHubMid(id); }

QString LocalClient::toString() const {
    const QString status = socket ? wsReconnectStatusText(socket->status()) : QStringLiteral("none");
    return QStringLiteral("_LocalClient{ip:%1, id:%2, generation:%3, ws:%4}")
        .arg(ip, id)
        .arg(generation)
        .arg(status);
}
