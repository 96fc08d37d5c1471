/*
 * A bottom sheet for picking a duration. Three wheels (hours 0–23, minutes and seconds 0–59) feed
 * _chosen through onWheel, and a monospace readout shows _chosen as h:mm:ss. The Zero and Confirm
 * buttons write into the shared result object and finish. Cancel and Close dismiss the sheet and
 * leave the result empty. dEditDuration builds the sheet on the navigation host and awaits it
 * through runOverlay.
 */
#include "dialogs/DurationSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Utils.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/WheelPicker.h"

// Each field is the whole count minus what the larger unit already holds, and anything below a
// second is dropped. For example, 3 725 000 ms gives h=1, m=62−60=2 and s=3725−3720=5, so the text
// is "01:02:05". Hours carry on past 24, so 30 h reads "30:00:00".
QString DurationSheet::readoutText(std::chrono::milliseconds d) {
    using namespace std::chrono;
    const auto h = duration_cast<hours>(d).count();
    const auto m = duration_cast<minutes>(d).count() - 60 * h;
    const auto s = duration_cast<seconds>(d).count() - 60 * duration_cast<minutes>(d).count();
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

DurationSheet::DurationSheet(QWidget* host, std::chrono::milliseconds initial, const QString& title)
    : OverlayDialog(host, Placement::bottomSheet), _chosen(initial) {
    using namespace std::chrono;
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 0, 20, 16);
    lay->setSpacing(12);

    const M3Scheme& sc = AppTheme::scheme();
    const QColor primary = AppTheme::color(sc.primary);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new Glyph(QStringLiteral("timer"), 22, primary, panel()));
    _title = new QLabel(title, panel());
    _title->setProperty("role", QStringLiteral("dialogTitle"));
    header->addWidget(_title, 1);
    _close = new GlyphButton(QStringLiteral("close"), tr("Close"), 36, 20, panel());
    connect(_close, &GlyphButton::clicked, this, &DurationSheet::dismiss);
    header->addWidget(_close);
    lay->addLayout(header);

    auto* readoutBox = new QFrame(panel());
    readoutBox->setObjectName(QStringLiteral("readoutBox"));
    // The box uses the primary colour's RGB at 8% opacity for the fill and 50% for the border.
    readoutBox->setStyleSheet(
        QStringLiteral("QFrame#readoutBox { background: rgba(%1,%2,%3,0.08); border: 1px solid "
                       "rgba(%1,%2,%3,0.5); border-radius: 12px; }")
            .arg(primary.red())
            .arg(primary.green())
            .arg(primary.blue()));
    auto* rl = new QHBoxLayout(readoutBox);
    rl->setContentsMargins(16, 10, 16, 10);
    rl->addStretch();
    rl->addWidget(new Glyph(QStringLiteral("schedule"), 22, primary, readoutBox));
    _readout = new QLabel(Utils::localizeDigits(readoutText(initial)), readoutBox);
    _readout->setObjectName(QStringLiteral("readout"));
    QFont rf(QStringLiteral("monospace"));
    rf.setStyleHint(QFont::Monospace);
    rf.setPixelSize(26);
    rf.setWeight(QFont::ExtraBold);
    _readout->setFont(rf);
    Look::setTextColor(_readout, primary);
    // The readout and the wheels below are forced left-to-right, so hours always stay on the left
    // in right-to-left languages.
    _readout->setLayoutDirection(Qt::LeftToRight);
    // When the language changes, the text is rebuilt from _chosen, not from initial, so any wheel
    // moves are kept.
    onLanguageChange(_readout, [this] { _readout->setText(Utils::localizeDigits(readoutText(_chosen))); });
    rl->addWidget(_readout);
    rl->addStretch();
    lay->addWidget(readoutBox);

    // The same split as readoutText, this time used to preset the wheels.
    const auto h = duration_cast<hours>(initial).count();
    const auto m = duration_cast<minutes>(initial).count() - 60 * h;
    const auto s = duration_cast<seconds>(initial).count() - 60 * duration_cast<minutes>(initial).count();
    auto* wheels = new QWidget(panel());
    wheels->setLayoutDirection(Qt::LeftToRight);
    wheels->setFixedHeight(200);
    auto* wl = new QHBoxLayout(wheels);
    wl->setContentsMargins(0, 0, 0, 0);
    // The hours wheel stops at 23, so an initial value of 30 h shows 23 here. _chosen keeps the
    // full initial value until a wheel moves.
    _hours = new WheelPicker(0, 23, static_cast<int>(std::min<long long>(h, 23)), wheels);
    _minutes = new WheelPicker(0, 59, static_cast<int>(m), wheels);
    _seconds = new WheelPicker(0, 59, static_cast<int>(s), wheels);
    _hours->setObjectName(QStringLiteral("hours"));
    _minutes->setObjectName(QStringLiteral("minutes"));
    _seconds->setObjectName(QStringLiteral("seconds"));
    for (WheelPicker* w : {_hours, _minutes, _seconds}) {
        wl->addWidget(w, 1);
        connect(w, &WheelPicker::valueChanged, this, &DurationSheet::onWheel);
    }
    lay->addWidget(wheels);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _zero =
        DialogKit::button(tr("Zero"), DialogKit::ButtonKind::text, QStringLiteral("exposure_zero"), panel());
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm = DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, {}, panel());
    buttons->addWidget(_zero);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    lay->addLayout(buttons);

    // Zero and Confirm write the same result object that dEditDuration passes to runOverlay.
    // Cancel and Close never write to it, so those exits return none.
    connect(_zero, &QPushButton::clicked, this, [this] {
        *_result = std::chrono::milliseconds(0);
        finish();
    });
    connect(_cancel, &QPushButton::clicked, this, &DurationSheet::dismiss);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = _chosen;
        finish();
    });
}

// The duration is recomputed from all three wheels, so moving any wheel drops the initial value's
// milliseconds and any hours above 23. For example, 1, 2 and 5 give 3725 s.
void DurationSheet::onWheel() {
    _chosen = std::chrono::seconds(_hours->value() * 3600 + _minutes->value() * 60 + _seconds->value());
    _readout->setText(Utils::localizeDigits(readoutText(_chosen)));
}

QCoro::Task<std::optional<std::chrono::milliseconds>> dEditDuration(std::chrono::milliseconds initial,
                                                                    std::optional<QString> title) {
    // Without a host the sheet is never built and the call gives none.
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new DurationSheet(host, initial, title.value_or(DurationSheet::tr("Duration")));
    co_return co_await runOverlay<std::chrono::milliseconds>(d, d->result());
}
