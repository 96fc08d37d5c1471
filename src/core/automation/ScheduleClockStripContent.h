#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class DeviceClock;

// What the clock strip of the schedule screens shows for a judged clock: one row of its table.
class ScheduleClockStripContent final {
public:
    enum class Tone { error, tertiary, muted, primary };
    enum class Action { none, sync, refresh };

    Tone tone = Tone::muted;
    QString icon;  // Material icon name
    QString title;
    QString body;
    Action action = Action::none;
    QString actionLabel;

    // Nothing for a measured, healthy clock in the computer's time zone. `canSyncLocally`: the module
    // is connected locally and has a local address; `canRefresh`: the screen offers a refresh.
    static std::optional<ScheduleClockStripContent> forClock(const DeviceClock& clock, bool canSyncLocally,
                                                             bool canRefresh);
    // "UTC+03:30", "UTC-05:00"; seconds below a minute are dropped.
    static QString formatUtcOffset(int64_t seconds);
    // The title, ". " and the body: what a screen reader says for the strip.
    QString accessibleText() const { return title + QStringLiteral(". ") + body; }
};
