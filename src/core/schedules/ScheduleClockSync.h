#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class ModuleVM;
class Registry;
class WsHub;

// Sets a module's clock from the computer's clock, over the local network only: "time.set" goes to
// the address the module's own socket proved, never through the cloud. Afterwards the module's state
// is read once, silently, so the schedule screens judge the new clock.
class ScheduleClockSync final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleClockSync)

public:
    explicit ScheduleClockSync(Registry& registry);

    // Asks the user, sets the clock and re-reads the state; true when the module accepted the time.
    // Not on the local network: the Wi-Fi hint, nothing sent. Declined: nothing sent. A failure shows
    // "Failed to set time" while `screen` (when given) still exists.
    QCoro::Task<bool> syncScheduleDeviceClock(ModuleVM module, QPointer<QObject> screen = {});
    // Reads the module's state once over the local road, silently, and stores it.
    QCoro::Task<void> refreshScheduleClockAfterSync(ModuleVM module);

private:
    WsHub& _hub;
};
