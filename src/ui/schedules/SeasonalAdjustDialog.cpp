/*
 * Builds and runs the seasonal adjustment dialog. It has a header with a close button, a status
 * line with an on/off switch, an explanation, and a slider for a percentage from 0 to 200 in steps
 * of 5. _enabled and _value hold the state. The switch and slider handlers update them and call
 * refresh, which rewrites every label from that state and shows or hides the slider box. The box
 * is animated when the switch is toggled on a visible dialog. Confirm stores the pair in the
 * shared result and finishes, and edit opens the dialog over a chosen window and awaits that
 * result.
 */
#include "schedules/SeasonalAdjustDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

namespace {

constexpr int kMax = 200;
constexpr int kStep = 5;

}  // namespace

SeasonalAdjustDialog::SeasonalAdjustDialog(QWidget* host, bool esa, std::optional<int64_t> sa)
    : OverlayDialog(host), _enabled(esa), _value(sa.value_or(100)) {
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 20, 24, 20));
    auto* lay = panelLayout();
    lay->setSpacing(12);

    const auto header = DialogKit::header(tr("Seasonal settings"), QStringLiteral("eco"), panel());
    _close = header.close;
    lay->addWidget(header.row);
    // The close cross dismisses without writing a result.
    connect(_close, &QAbstractButton::clicked, this, &OverlayDialog::dismiss);

    auto* statusRow = new QHBoxLayout;
    _status = new QLabel(panel());
    _status->setTextFormat(Qt::PlainText);
    QFont semibold = _status->font();
    semibold.setWeight(QFont::DemiBold);
    _status->setFont(semibold);
    _switch = new SwitchButton(panel());
    // The switch is set before its toggled handler is connected below, so this does not trigger
    // refresh(true).
    _switch->setChecked(_enabled);
    _switch->setAccessibleName(tr("Seasonal settings"));
    statusRow->addWidget(_status, 1);
    statusRow->addWidget(_switch);
    lay->addLayout(statusRow);

    auto* infoRow = new QHBoxLayout;
    infoRow->setSpacing(8);
    _explanationIcon = new Glyph(QStringLiteral("info_outline"), 18, std::nullopt, panel());
    _explanation = new QLabel(panel());
    _explanation->setTextFormat(Qt::PlainText);
    _explanation->setWordWrap(true);
    infoRow->addWidget(_explanationIcon, 0, Qt::AlignTop);
    infoRow->addWidget(_explanation, 1);
    lay->addLayout(infoRow);

    // The percentage: "0%", the current value and "200%" above a slider in steps of 5.
    _sliderBox = new QWidget(panel());
    auto* sliderLay = new QVBoxLayout(_sliderBox);
    sliderLay->setContentsMargins(0, 4, 0, 0);
    auto* ends = new QHBoxLayout;
    const QColor muted = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    auto* low = new QLabel(QStringLiteral("0%"), _sliderBox);
    auto* high = new QLabel(QStringLiteral("200%"), _sliderBox);
    Look::setTextColor(low, muted);
    Look::setTextColor(high, muted);
    _current = new QLabel(_sliderBox);
    _current->setTextFormat(Qt::PlainText);
    QFont mono = _current->font();
    mono.setBold(true);
    mono.setPixelSize(18);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamilies({QStringLiteral("monospace")});
    _current->setFont(mono);
    Look::setTextColor(_current, AppTheme::color(AppTheme::scheme().primary));
    ends->addWidget(low);
    ends->addStretch(1);
    ends->addWidget(_current);
    ends->addStretch(1);
    ends->addWidget(high);
    sliderLay->addLayout(ends);
    _slider = new QSlider(Qt::Horizontal, _sliderBox);
    _slider->setRange(0, kMax);
    _slider->setSingleStep(kStep);
    // Page steps equal single steps, so paging also moves in steps of 5.
    _slider->setPageStep(kStep);
    _slider->setTickInterval(kStep);
    // A stored value off the steps or out of range keeps its place at the nearest end until moved.
    _slider->setValue(static_cast<int>(std::clamp<int64_t>(_value, 0, kMax)));
    sliderLay->addWidget(_slider);
    lay->addWidget(_sliderBox);
    connect(_slider, &QSlider::valueChanged, this, [this](int v) {
        // A value between steps is rounded to the nearest multiple of 5, with halves going up: 47
        // becomes 45 and 48 becomes 50.
        const int snapped = std::clamp((v + kStep / 2) / kStep * kStep, 0, kMax);
        if (snapped != v) {
            _slider->setValue(snapped);  // comes back here with the step
            return;
        }
        // Only an on-step value reaches _value, so a stored off-step value stays until the slider
        // moves.
        _value = snapped;
        refresh(false);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm =
        DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, QStringLiteral("check"), panel());
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    lay->addSpacing(4);
    lay->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &OverlayDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = Result{_enabled, _value};
        // The result holds the switch state and the percentage together, even with the switch off.
        // Cancel and the cross go through dismiss and leave the result empty.
        finish();
    });
    connect(_switch, &QAbstractButton::toggled, this, [this](bool on) {
        _enabled = on;
        // Only the switch animates the slider box; slider changes refresh without animation.
        refresh(true);
    });
    // The first refresh fills the labels and, when the switch is off, hides the slider box at
    // once, since the dialog is not yet visible.
    refresh(false);
}

void SeasonalAdjustDialog::refresh(bool animate) {
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = AppTheme::color(s.primary);
    const QColor muted = AppTheme::color(s.onSurfaceVariant);
    const QColor tone = _enabled ? primary : muted;
    // The status number uses the current locale, while the large value above the slider uses plain
    // digits.
    _status->setText(_enabled ? tr("Enabled %1%").arg(QLocale().toString(static_cast<qlonglong>(_value)))
                              : tr("Disabled"));
    Look::setTextColor(_status, tone);
    _explanation->setText(_enabled ? tr("Times will be adjusted according to the entered percentage")
                                   : tr("Times will be applied without changes"));
    Look::setTextColor(_explanation, tone);
    _explanationIcon->setColor(tone);
    _current->setText(QStringLiteral("%1%").arg(_value));
    // The slider is disabled while off, so it cannot be moved during the closing animation.
    _slider->setEnabled(_enabled);

    const bool wasShown = !_sliderBox->isHidden();
    // Slider moves, and any refresh that leaves the box in its wanted state, stop here.
    if (wasShown == _enabled) return;
    // For hidden dialogs and calls without animation, only the visibility is set, and any height
    // cap left by an earlier animation is lifted.
    if (!animate || !isVisible()) {
        _sliderBox->setVisible(_enabled);
        _sliderBox->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // A short size change (180 ms) as the slider comes and goes.
    const int full = _sliderBox->sizeHint().height();
    auto* anim = new QPropertyAnimation(_sliderBox, "maximumHeight", _sliderBox);
    anim->setDuration(180);
    // Opening grows the maximum height from 0 to the box's size hint; closing shrinks it from
    // there to 0.
    anim->setStartValue(_enabled ? 0 : full);
    anim->setEndValue(_enabled ? full : 0);
    // The box must be visible before it grows, and it is hidden only in the finished handler after
    // it shrinks.
    if (_enabled) _sliderBox->setVisible(true);
    // The handler captures the box and the target state rather than this, so it applies its own
    // animation's state and then lifts the height cap.
    connect(anim, &QPropertyAnimation::finished, _sliderBox, [box = _sliderBox, on = _enabled] {
        box->setVisible(on);
        box->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    // DeleteWhenStopped frees the animation when it ends.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Focus starts on the switch, the dialog's first control.
QWidget* SeasonalAdjustDialog::initialFocus() const { return _switch; }

QCoro::Task<std::optional<SeasonalAdjustDialog::Result>> SeasonalAdjustDialog::edit(
    QWidget* context, bool esa, std::optional<int64_t> sa) {
    // With a context, the dialog opens over that widget's top-level window; without one, it opens
    // over the navigation host. With neither, the result is none.
    QWidget* host = context ? context->window() : NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new SeasonalAdjustDialog(host, esa, sa);
    QCoro::Task<std::optional<Result>> shown = runOverlay<Result>(d, d->result());
    std::optional<Result> result = co_await std::move(shown);
    co_return result;
}

QCoro::Task<std::optional<SeasonalAdjustDialog::Result>> dEditSeasonalAdjust(QWidget* context, bool esa,
                                                                             std::optional<int64_t> sa) {
    // This free function forwards to SeasonalAdjustDialog::edit unchanged.
    return SeasonalAdjustDialog::edit(context, esa, sa);
}
