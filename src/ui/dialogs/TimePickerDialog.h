#pragma once

#include <QCoroTask>
#include <QTime>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QLabel;
class QPushButton;
class QTimeEdit;

// Picks a time of day: hours and minutes typed or moved with Up/Down and the mouse wheel, in the
// 12- or 24-hour form of the language and the system. Enter confirms, Escape cancels.
class TimePickerDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimePickerDialog)

public:
    TimePickerDialog(QWidget* host, QTime initial, const QString& title);

    // "h:mm AP" when the system shows times in 12 hours, else "HH:mm".
    static QString displayFormat();
    // A time of day in that form; hours past 23 (a window ending at midnight) as "24:00".
    static QString formatTime(int hour, int minute);

    QTimeEdit* editor() const { return _edit; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<QTime>> result() const { return _result; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QWidget* initialFocus() const override;

private:
    void confirm();

    std::shared_ptr<std::optional<QTime>> _result = std::make_shared<std::optional<QTime>>();
    QTimeEdit* _edit;
    QPushButton* _confirm;
    QPushButton* _cancel;
};

// Opens the time picker over the window; the picked time, or none when cancelled.
QCoro::Task<std::optional<QTime>> dPickTime(QTime initial, QString title);
