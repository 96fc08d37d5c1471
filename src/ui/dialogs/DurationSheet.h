#pragma once

#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QLabel;
class QPushButton;
class WheelPicker;
class GlyphButton;

// Chooses a duration of hours, minutes and seconds on three wheels (always hours, minutes, seconds
// from left to right). Confirm returns the chosen duration (the initial one when no wheel moved);
// Zero returns zero; every other way out returns none.
class DurationSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DurationSheet)

public:
    DurationSheet(QWidget* host, std::chrono::milliseconds initial, const QString& title);

    // Hours (not wrapped at 24), minutes and seconds, two digits each at least, joined by ":".
    static QString readoutText(std::chrono::milliseconds d);

    std::chrono::milliseconds chosen() const { return _chosen; }
    QLabel* readout() const { return _readout; }
    QLabel* titleLabel() const { return _title; }
    WheelPicker* hoursWheel() const { return _hours; }
    WheelPicker* minutesWheel() const { return _minutes; }
    WheelPicker* secondsWheel() const { return _seconds; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* zeroButton() const { return _zero; }
    GlyphButton* closeButton() const { return _close; }
    std::shared_ptr<std::optional<std::chrono::milliseconds>> result() const { return _result; }

private:
    void onWheel();

    std::shared_ptr<std::optional<std::chrono::milliseconds>> _result =
        std::make_shared<std::optional<std::chrono::milliseconds>>();
    std::chrono::milliseconds _chosen;
    QLabel* _title;
    QLabel* _readout;
    WheelPicker* _hours;
    WheelPicker* _minutes;
    WheelPicker* _seconds;
    QPushButton* _zero;
    QPushButton* _cancel;
    QPushButton* _confirm;
    GlyphButton* _close;
};

// Opens the duration sheet; `title` defaults to "Duration" in the current language.
QCoro::Task<std::optional<std::chrono::milliseconds>> dEditDuration(
    std::chrono::milliseconds initial, std::optional<QString> title = std::nullopt);
