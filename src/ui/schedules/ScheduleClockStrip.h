#pragma once

#include <QColor>
#include <QFrame>
#include <functional>
#include <optional>

class DeviceClock;
class QLabel;
class QPushButton;

// The notice above the schedule screens' content that tells when the module's clock or time zone
// makes schedules run at other times than the computer suggests. Takes no room while the clock is
// measured, healthy and in the computer's time zone. Stateless: the screen builds a new one whenever
// it judges the clock again.
class ScheduleClockStrip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleClockStrip)

public:
    // `onRefresh` is given only when the module can be asked for its state (local socket connected
    // or cloud access enabled).
    ScheduleClockStrip(const DeviceClock& clock, bool canSyncLocally, std::function<void()> onSync,
                       std::function<void()> onRefresh = {}, QWidget* parent = nullptr);

    // What a strip built with these arguments would show; equal keys show the same strip, so a screen
    // keeps the one it has. Empty when the strip would take no room.
    static QString keyFor(const DeviceClock& clock, bool canSyncLocally, bool canRefresh);

    bool isEmpty() const { return _empty; }
    QLabel* titleLabel() const { return _title; }
    QLabel* bodyLabel() const { return _body; }
    // The sync or check-again button; nullptr when the row has none.
    QPushButton* actionButton() const { return _action; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _empty = true;
    QColor _tone;
    QLabel* _title = nullptr;
    QLabel* _body = nullptr;
    QPushButton* _action = nullptr;
};
