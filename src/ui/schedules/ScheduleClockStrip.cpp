/*
 * Builds the clock notice from what ScheduleClockStripContent::forClock derives from the clock,
 * the local-sync flag and whether a refresh callback exists, and keyFor turns that same content
 * into a string so a screen can compare strips without building one. When forClock gives nothing,
 * the strip shrinks to zero size, hides and paints nothing. Otherwise it lays out an icon, a bold
 * title, a muted body and an optional flat action button, all tinted by one tone color. It then
 * paints a rounded tinted outline behind them.
 */
#include "schedules/ScheduleClockStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/DeviceClock.h"
#include "automation/ScheduleClockStripContent.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/Glyph.h"

namespace {

// Muted and any value the switch does not list fall through to onSurfaceVariant.
QColor toneColor(ScheduleClockStripContent::Tone tone) {
    const M3Scheme& s = AppTheme::scheme();
    switch (tone) {
        case ScheduleClockStripContent::Tone::error:
            return AppTheme::color(s.error);
        case ScheduleClockStripContent::Tone::tertiary:
            return AppTheme::color(s.tertiary);
        case ScheduleClockStripContent::Tone::primary:
            return AppTheme::color(s.primary);
        case ScheduleClockStripContent::Tone::muted:
            break;
    }
    return AppTheme::color(s.onSurfaceVariant);
}

// Plain text format shows the content's text literally rather than parsing it as rich text, and
// word wrap lets a long body take more lines.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// The key covers only the accessible text, icon, tone number and action label, so a change
// elsewhere in the content leaves the key, and the screen's strip, unchanged.
QString ScheduleClockStrip::keyFor(const DeviceClock& clock, bool canSyncLocally, bool canRefresh) {
    const auto content = ScheduleClockStripContent::forClock(clock, canSyncLocally, canRefresh);
    if (!content) return {};
    return content->accessibleText() + QLatin1Char('|') + content->icon + QLatin1Char('|') +
           QString::number(static_cast<int>(content->tone)) + QLatin1Char('|') + content->actionLabel;
}

ScheduleClockStrip::ScheduleClockStrip(const DeviceClock& clock, bool canSyncLocally,
                                       std::function<void()> onSync, std::function<void()> onRefresh,
                                       QWidget* parent)
    : QFrame(parent) {
    // Whether onRefresh holds a target stands in for canRefresh, matching what keyFor is given for
    // the same strip.
    const auto content =
        ScheduleClockStripContent::forClock(clock, canSyncLocally, static_cast<bool>(onRefresh));
    if (!content) {
        // Nothing to tell: no room taken.
        setFixedSize(0, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        hide();
        return;
    }
    _empty = false;
    _tone = toneColor(content->tone);
    setAccessibleName(content->accessibleText());
    setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    // Top alignment keeps the icon beside the title when the body wraps onto several lines.
    auto* icon = new Glyph(content->icon, 22, _tone, this);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = plainLabel(content->title, this);
    QFont bold = _title->font();
    bold.setBold(true);
    _title->setFont(bold);
    _body = plainLabel(content->body, this);
    Look::setTextColor(_body, AppTheme::color(AppTheme::scheme().onSurfaceVariant));
    texts->addWidget(_title);
    texts->addWidget(_body);
    row->addLayout(texts, 1);

    if (content->action != ScheduleClockStripContent::Action::none) {
        _action = new QPushButton(content->actionLabel, this);
        _action->setFlat(true);
        _action->setCursor(Qt::PointingHandCursor);
        _action->setIcon(MaterialIcons::icon(QStringLiteral("sync"), _tone, 18));
        _action->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-weight: 600; padding: 4px 8px; "
                           "border: none; background: transparent; }"
                           "QPushButton:hover { background: %2; border-radius: 14px; }")
                .arg(_tone.name(), AppTheme::withAlpha(_tone, 0.08).name(QColor::HexArgb)));
        // Only one callback is kept: onSync for Action::sync, onRefresh for any other action; the
        // lambda checks it because either may be an empty function.
        const bool sync = content->action == ScheduleClockStripContent::Action::sync;
        std::function<void()> cb = sync ? std::move(onSync) : std::move(onRefresh);
        connect(_action, &QPushButton::clicked, this, [cb] {
            if (cb) cb();
        });
        row->addWidget(_action, 0, Qt::AlignVCenter);
    }
}

void ScheduleClockStrip::paintEvent(QPaintEvent*) {
    if (_empty) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Insetting by half a pixel puts the 1-pixel outline on whole pixels: on a 100x40 strip the
    // path runs from 0.5 to 99.5, so the stroke is not clipped at the edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The fill uses the same 8% tint as the button's hover; the outline is stronger at 45%.
    p.fillPath(shape, AppTheme::withAlpha(_tone, 0.08));
    p.setPen(QPen(AppTheme::withAlpha(_tone, 0.45), 1));
    p.drawPath(shape);
}
