/*
 * Shows a modal time-of-day picker built from one QTimeEdit and Cancel/Confirm buttons, and offers
 * static helpers that format times in the same 12- or 24-hour form. Only confirm writes the picked
 * time into the shared result slot before finishing, so a cancel leaves that slot empty. dPickTime
 * creates the dialog over the navigation host and awaits runOverlay on that slot.
 */
#include "dialogs/TimePickerDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "wids/AppNavigator.h"

TimePickerDialog::TimePickerDialog(QWidget* host, QTime initial, const QString& title)
    : OverlayDialog(host, Placement::centre) {
    setPanelMaxSize(340, 100000);
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 18, 20, 16);
    lay->setSpacing(14);
    auto* heading = new QLabel(title, panel());
    heading->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(heading);

    // An invalid initial time opens the editor at 00:00.
    _edit = new QTimeEdit(initial.isValid() ? initial : QTime(0, 0), panel());
    _edit->setObjectName(QStringLiteral("timeEdit"));
    // The section order stays hour-then-minute even in right-to-left layouts, because the
    // direction is forced to LeftToRight on the next lines.
    _edit->setDisplayFormat(displayFormat());
    // Each section wraps at its ends, so stepping minutes up from 59 gives 00.
    _edit->setWrapping(true);
    _edit->setLayoutDirection(Qt::LeftToRight);
    _edit->setAlignment(Qt::AlignCenter);
    QFont f = _edit->font();
    f.setPixelSize(28);
    f.setWeight(QFont::Bold);
    _edit->setFont(f);
    lay->addWidget(_edit);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm = DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, {}, panel());
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    lay->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &TimePickerDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &TimePickerDialog::confirm);
}

QString TimePickerDialog::displayFormat() {
    const QString system = QLocale::system().timeFormat(QLocale::ShortFormat);
    // A short format such as "h:mm AP" contains 'A', which selects 12 hours; "HH:mm" contains no
    // 'a' in either case, which selects 24 hours.
    const bool twelve = system.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    return twelve ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm");
}

QString TimePickerDialog::formatTime(int hour, int minute) {
    const QLocale locale;
    const QTime t(hour, minute);
    // QTime rejects hour 24, so formatTime(24, 0) skips this branch, while formatTime(9, 5)
    // returns "09:05" in the 24-hour form.
    if (t.isValid()) return locale.toString(t, displayFormat());
    // 24:00, the end of a day, in the locale's digits.
    const auto two = [&locale](int v) {
        // Pads to two places with the locale's zero digit, so 0 becomes "00".
        return locale.toString(v).rightJustified(2, locale.zeroDigit().at(0));
    };
    return two(hour) + QLatin1Char(':') + two(minute);
}

void TimePickerDialog::confirm() {
    *_result = _edit->time();
    finish();
}

void TimePickerDialog::keyPressEvent(QKeyEvent* e) {
    // Return and Enter confirm straight away; every other key, Escape included, goes to the base
    // dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    OverlayDialog::keyPressEvent(e);
}

QWidget* TimePickerDialog::initialFocus() const { return _edit; }

QCoro::Task<std::optional<QTime>> dPickTime(QTime initial, QString title) {
    QWidget* host = NavContext::host();
    // With no navigation host, no dialog is created and the caller gets no time.
    if (!host) co_return std::nullopt;
    auto* d = new TimePickerDialog(host, initial, title);
    co_return co_await runOverlay<QTime>(d, d->result());
}
