#pragma once

#include <QAbstractSpinBox>
#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// An hours:minutes field in 24-hour form holding a minute of the day. Digits are typed; Up/Down, Page
// Up/Down and the mouse wheel step the part the cursor stands in (hours or minutes). With `allowEndOfDay`
// the field also holds 24:00 (minute 1440), the end of a day.
class HourMinuteEdit final : public QAbstractSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HourMinuteEdit)

public:
    HourMinuteEdit(int minuteOfDay, bool allowEndOfDay, QWidget* parent = nullptr);

    int minuteOfDay() const { return _minutes; }
    // The text field inside.
    QLineEdit* field() const { return lineEdit(); }
    void setMinuteOfDay(int minutes);
    int maximum() const { return _allowEnd ? 1440 : 1439; }
    // The minute that a text gives, or none when it is no time of this field.
    std::optional<int> parse(const QString& text) const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

Q_SIGNALS:
    void minuteChanged(int minutes);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    void showValue();

    int _minutes;
    bool _allowEnd;
};

// The time picker of the schedule screens: the field, "Cancel" and "Confirm". Enter confirms, Escape
// and a click outside cancel. An optional help text stands above the field.
class ScheduleTimePicker final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleTimePicker)

public:
    ScheduleTimePicker(QWidget* host, int minuteOfDay, const QString& helpText, bool allowEndOfDay);

    // The picked minute of the day (0 .. 1439, or 1440 with allowEndOfDay), none when cancelled.
    static QCoro::Task<std::optional<int>> pick(int minuteOfDay, QString helpText = {},
                                                bool allowEndOfDay = false);

    HourMinuteEdit* editor() const { return _edit; }
    QLabel* helpLabel() const { return _help; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<int>> result() const { return _result; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QWidget* initialFocus() const override;

private:
    void confirm();

    std::shared_ptr<std::optional<int>> _result = std::make_shared<std::optional<int>>();
    HourMinuteEdit* _edit;
    QLabel* _help = nullptr;
    QPushButton* _confirm;
    QPushButton* _cancel;
};
