#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QCalendarWidget;
class QPushButton;

// The calendar of the first-run picker: the solar hijri calendar with Persian digits when the language
// is Persian, else the Gregorian one in the language's format. Arrow keys move the day, Page Up/Down
// the month; Enter or "Confirm" picks, Escape, "Cancel" and a click outside give nothing.
class ScheduleDatePicker final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleDatePicker)

public:
    ScheduleDatePicker(QWidget* host, QDate initial, QDate first, QDate last);

    QCalendarWidget* calendar() const { return _calendar; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    bool persian() const { return _persian; }
    // The picked day (Gregorian), none when cancelled.
    std::shared_ptr<std::optional<QDate>> result() const { return _result; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QWidget* initialFocus() const override;

private:
    void confirm();

    std::shared_ptr<std::optional<QDate>> _result = std::make_shared<std::optional<QDate>>();
    QCalendarWidget* _calendar;
    QPushButton* _confirm;
    QPushButton* _cancel;
    bool _persian;
};

// showDateAndTimePicker: the date (none ends it), then the time at the initial hour and minute (a
// cancelled time keeps them). The result is a date-time in the program clock's zone, seconds 0.
QCoro::Task<std::optional<QDateTime>> showDateAndTimePicker(QDateTime initial);
