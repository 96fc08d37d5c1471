/*
 * Claims a well-known session-bus name by queuing for it, then polling until this connection owns
 * it or the deadline passes.
 */
#include "peers/BusName.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>

bool claimBusName(QDBusConnection& bus, const QString& service, int waitMs) {
    const auto asked = bus.interface()->registerService(service, QDBusConnectionInterface::QueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    // A failed call or a refused request returns at once. A queued request goes on to polling.
    if (!asked.isValid() || asked.value() == QDBusConnectionInterface::ServiceNotRegistered) return false;
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        if (bus.interface()->serviceOwner(service).value() == bus.baseService()) return true;
        // Processing events lets the ownership change arrive between the 20 ms checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return false;
}
