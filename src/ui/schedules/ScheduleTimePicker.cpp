/*
 * Implements a 24-hour hours:minutes field and the overlay dialog that wraps it. HourMinuteEdit
 * keeps the minute of the day in _minutes as its one source of truth. Typing updates it only when
 * the text parses, stepping changes it arithmetically, and showValue rewrites the text from it.
 * ScheduleTimePicker places the field above Cancel and Confirm. Confirm or Enter copies the minute
 * into the shared result and finishes, while pick opens the dialog over the navigation host and
 * awaits that result.
 */
#include "schedules/ScheduleTimePicker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "schedules/SchedEditParts.h"
#include "utils/NumberReader.h"
#include "wids/AppNavigator.h"

HourMinuteEdit::HourMinuteEdit(int minuteOfDay, bool allowEndOfDay, QWidget* parent)
    : QAbstractSpinBox(parent), _minutes(0), _allowEnd(allowEndOfDay) {
    setObjectName(QStringLiteral("hourMinuteEdit"));
    setLayoutDirection(Qt::LeftToRight);
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Together with the editingFinished connection below, text left unfinished when editing ends
    // falls back to the last accepted minute.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Clamping before showValue keeps the first text in range. For example, 1500 becomes 1439, or
    // 1440 with allowEndOfDay.
    _minutes = std::clamp(minuteOfDay, 0, maximum());
    showValue();
    // Only textEdited, which is user typing, is watched, so showValue's own setText does not
    // re-enter here. Partial text such as "9:" leaves _minutes as it was.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto m = parse(text); m && *m != _minutes) {
            _minutes = *m;
            Q_EMIT minuteChanged(_minutes);
        }
    });
    // When editing ends, the text is rewritten from _minutes, so "9:05" becomes "09:05" and
    // unparsed text is dropped.
    connect(this, &QAbstractSpinBox::editingFinished, this, &HourMinuteEdit::showValue);
}

void HourMinuteEdit::setMinuteOfDay(int minutes) {
    const int m = std::clamp(minutes, 0, maximum());
    // changed is taken before the assignment, so a set to the same minute still refreshes the text
    // but emits no signal.
    const bool changed = m != _minutes;
    _minutes = m;
    showValue();
    if (changed) Q_EMIT minuteChanged(_minutes);
}

std::optional<int> HourMinuteEdit::parse(const QString& text) const {
    // Hours and minutes may be typed in any digit kind the number reader knows.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2) return std::nullopt;
    // The hour part needs one or two digits and the minute part exactly two, so "9:05" and "09:05"
    // pass but "9:5" and "123:00" do not.
    const qsizetype hourDigits = NumberReader::digitsOnly(parts[0]).size();
    if (hourDigits < 1 || hourDigits > 2 || NumberReader::digitsOnly(parts[1]).size() != 2)
        return std::nullopt;
    const std::optional<int64_t> h = NumberReader::readInteger(parts[0]);
    const std::optional<int64_t> min = NumberReader::readInteger(parts[1]);
    // Hours have no check of their own; the total check below bounds them, so "24:00" gives 1440
    // and is accepted only with allowEndOfDay.
    if (!h || !min || *min > 59) return std::nullopt;
    // For "07:30" this gives 7 * 60 + 30 = 450.
    const int total = static_cast<int>(*h * 60 + *min);
    if (total > maximum()) return std::nullopt;
    return total;
}

QValidator::State HourMinuteEdit::validate(QString& input, int&) const {
    if (parse(input)) return QValidator::Acceptable;
    // Text that is not yet a time but could still become one, such as "1" or "12:", is
    // Intermediate so typing can go on; anything else is rejected. The pattern is matched against
    // the asciiDigits form of the input.
    static const QRegularExpression partial(QStringLiteral(R"(^\s*[0-9]{0,2}:?[0-9]{0,2}\s*$)"));
    return partial.match(NumberReader::asciiDigits(input)).hasMatch() ? QValidator::Intermediate
                                                                      : QValidator::Invalid;
}

void HourMinuteEdit::fixup(QString& input) const {
    // Unparsed text is replaced with the current minute, zero-padded in the same form showValue
    // writes.
    if (!parse(input))
        input = QStringLiteral("%1:%2")
                    .arg(_minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(_minutes % 60, 2, 10, QLatin1Char('0'));
}

void HourMinuteEdit::stepBy(int steps) {
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    const int colon = text.indexOf(QLatin1Char(':'));
    // With no colon, or with the cursor before or on it, the hour part is stepped.
    const bool hours = colon < 0 || cursor <= colon;
    const int range = maximum() + 1;
    // The step wraps around the field's range. Without end of day the range is 1440, so one hour
    // down from 00:10 gives -50, and adding 1440 gives 1390, which is 23:10.
    int next = (_minutes + steps * (hours ? 60 : 1)) % range;
    if (next < 0) next += range;
    _minutes = next;
    showValue();
    // The cursor stays in the part that was stepped.
    lineEdit()->setCursorPosition(hours ? 1 : lineEdit()->text().size());
    Q_EMIT minuteChanged(_minutes);
}

void HourMinuteEdit::showValue() {
    // Each part is padded to two digits, so minute 65 shows as "01:05".
    lineEdit()->setText(QStringLiteral("%1:%2")
                            .arg(_minutes / 60, 2, 10, QLatin1Char('0'))
                            .arg(_minutes % 60, 2, 10, QLatin1Char('0')));
}

ScheduleTimePicker::ScheduleTimePicker(QWidget* host, int minuteOfDay, const QString& helpText,
                                       bool allowEndOfDay)
    : OverlayDialog(host, Placement::centre) {
    setObjectName(QStringLiteral("ScheduleTimePicker"));
    setPanelMaxSize(320, 100000);
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 18, 20, 16);
    lay->setSpacing(14);
    // The help label is created only when there is a help text; otherwise _help stays null.
    if (!helpText.isEmpty()) {
        _help = new QLabel(panel());
        _help->setTextFormat(Qt::PlainText);
        _help->setText(helpText);
        _help->setProperty("role", QStringLiteral("dialogTitle"));
        lay->addWidget(_help);
    }
    _edit = new HourMinuteEdit(minuteOfDay, allowEndOfDay, panel());
    QFont f = _edit->font();
    f.setPixelSize(30);
    f.setWeight(QFont::Bold);
    f.setFamily(QStringLiteral("monospace"));
    _edit->setFont(f);
    _edit->setMinimumHeight(56);
    lay->addWidget(_edit);

    const sched_parts::PickerButtons buttons = sched_parts::pickerButtons(panel(), lay);
    _cancel = buttons.cancel;
    _confirm = buttons.confirm;
    connect(_cancel, &QPushButton::clicked, this, &ScheduleTimePicker::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &ScheduleTimePicker::confirm);
}

void ScheduleTimePicker::confirm() {
    // What is typed counts once it is a time; otherwise the last valid one.
    if (const auto typed = _edit->parse(_edit->text())) _edit->setMinuteOfDay(*typed);
    *_result = _edit->minuteOfDay();
    // The result is written before finish so the awaiting pick sees the minute. Nothing here
    // writes _result on Cancel, so it stays empty.
    finish();
}

void ScheduleTimePicker::keyPressEvent(QKeyEvent* e) {
    // Return and Enter confirm. Every other key, Escape included, goes on to OverlayDialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    OverlayDialog::keyPressEvent(e);
}

// Focus starts in the field so typing can begin at once.
QWidget* ScheduleTimePicker::initialFocus() const { return _edit; }

QCoro::Task<std::optional<int>> ScheduleTimePicker::pick(int minuteOfDay, QString helpText,
                                                         bool allowEndOfDay) {
    QWidget* host = NavContext::host();
    // Without a navigation host no dialog is shown and the result is none.
    if (!host) co_return std::nullopt;
    auto* d = new ScheduleTimePicker(host, minuteOfDay, helpText, allowEndOfDay);
    // The result is passed as a shared_ptr copy, so the task holds the value jointly with the
    // dialog.
    QCoro::Task<std::optional<int>> running = runOverlay<int>(d, d->result());
    co_return co_await std::move(running);
}
