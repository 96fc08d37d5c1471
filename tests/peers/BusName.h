#pragma once

#include <QDBusConnection>
#include <QString>

// Takes a well-known name on the test's session bus for a fake service. Test programs running side
// by side on one bus take turns: this waits in the name's queue (at most `waitMs`) until the name is
// ours. True when it is.
bool claimBusName(QDBusConnection& bus, const QString& service, int waitMs = 60000);
