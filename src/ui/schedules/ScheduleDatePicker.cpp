/*
 * Shows a calendar in an overlay dialog and, through showDateAndTimePicker, chains it with the
 * time picker into a single date-time choice. The dialog writes the picked day into a shared
 * result that runOverlay awaits. Confirm fills that result and finishes the dialog, while dismiss
 * finishes it and leaves the result empty. The calendar switches to the Jalali system with a
 * Persian locale when the schedule-editor logic says the current locale uses it.
 */
#include "schedules/ScheduleDatePicker.h"

#include <QCalendar>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "automation/ScheduleEditorLogic.h"
#include "platform/Clock.h"
#include "schedules/SchedEditParts.h"
#include "schedules/ScheduleTimePicker.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"

ScheduleDatePicker::ScheduleDatePicker(QWidget* host, QDate initial, QDate first, QDate last)
    : OverlayDialog(host, Placement::centre),
      _persian(schedule_edit::usesPersianScheduleCalendar(QLocale())) {
    setObjectName(QStringLiteral("ScheduleDatePicker"));
    // The width is capped at 400; the very large height leaves the panel's height practically
    // unbounded.
    setPanelMaxSize(400, 100000);
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 16, 16, 14);
    lay->setSpacing(12);

    _calendar = new QCalendarWidget(panel());
    _calendar->setObjectName(QStringLiteral("scheduleCalendar"));
    if (_persian) {
        _calendar->setCalendar(QCalendar(QCalendar::System::Jalali));
        _calendar->setLocale(QLocale(QLocale::Persian, QLocale::Iran));
        _calendar->setFirstDayOfWeek(Qt::Saturday);
        _calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    } else {
        _calendar->setLocale(QLocale());
        _calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    }
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendar->setGridVisible(false);
    // The range is set before the selection so the initial day is checked against the final
    // bounds.
    _calendar->setDateRange(first, last);
    _calendar->setSelectedDate(initial);
    _calendar->setMinimumHeight(260);
    QTextCharFormat weekend;
    weekend.setForeground(AppTheme::color(AppTheme::scheme().onSurface));
    // Saturday and Sunday get the same onSurface color as other days instead of the widget's own
    // weekend coloring.
    _calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    _calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    lay->addWidget(_calendar);

    const sched_parts::PickerButtons buttons = sched_parts::pickerButtons(panel(), lay);
    _cancel = buttons.cancel;
    _confirm = buttons.confirm;
    connect(_cancel, &QPushButton::clicked, this, &ScheduleDatePicker::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &ScheduleDatePicker::confirm);
    // Activating a day, by double-click or Enter inside the calendar, picks it just as the Confirm
    // button does.
    connect(_calendar, &QCalendarWidget::activated, this, &ScheduleDatePicker::confirm);
}

void ScheduleDatePicker::confirm() {
    // Confirm can arrive from the button, the calendar's activation and the key handler; once
    // finished, later calls neither overwrite the result nor finish again.
    if (isFinished()) return;
    *_result = _calendar->selectedDate();
    finish();
}

void ScheduleDatePicker::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    OverlayDialog::keyPressEvent(e);
}

QWidget* ScheduleDatePicker::initialFocus() const { return _calendar; }

QCoro::Task<std::optional<QDateTime>> showDateAndTimePicker(QDateTime initial) {
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    // Both the initial time and now are moved into the clock's zone, so the day range, the shown
    // day and the preset hour all read in that zone.
    const QTimeZone zone = Clock::zone();
    const QDateTime start = initial.toTimeZone(zone);
    const QDateTime now = Clock::now().toTimeZone(zone);
    const schedule_edit::DateRange range = schedule_edit::datePickerRange(start, now);
    auto* dates = new ScheduleDatePicker(host, start.date(), range.first, range.last);
    // runOverlay is given the shared result rather than the dialog, so the picked day can still be
    // read after the dialog is gone.
    QCoro::Task<std::optional<QDate>> pickingDate = runOverlay<QDate>(dates, dates->result());
    const std::optional<QDate> day = co_await std::move(pickingDate);
    if (!day) co_return std::nullopt;
    // The initial time as minutes of the day: 14:35 gives 14 * 60 + 35 = 875.
    const int initialMinute = start.time().hour() * 60 + start.time().minute();
    QCoro::Task<std::optional<int>> pickingTime = ScheduleTimePicker::pick(initialMinute);
    const std::optional<int> minute = co_await std::move(pickingTime);
    // A cancelled time picker keeps the initial minute; 875 becomes QTime(14, 35), and seconds are
    // always zero.
    const int chosen = minute.value_or(initialMinute);
    co_return QDateTime(*day, QTime(chosen / 60, chosen % 60), zone);
}
