/*
 * Draws the schedule's timing card: one TimelineLane per step, all on a common horizontal time
 * axis. ScheduleTimingPreview turns each zone's delay and duration into intervals and lets
 * ScheduleTimelineLayout map them to pixels for the available width. It rebuilds every lane on a
 * canvas inside a horizontal scroll area whenever that width changes. Each lane paints itself from
 * its Spec and reports a click or Enter through a callback carrying its index in the zone list. An
 * event filter on the scroll viewport turns sideways wheel motion into horizontal scrolling and
 * lets vertical motion pass to the page.
 */
#include "schedules/ScheduleTimingPreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "automation/ScheduleEditorLogic.h"
#include "automation/ScheduleTimelineLayout.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomation.h"
#include "schedules/SchedEditParts.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

using namespace sched_parts;

namespace {

// Text shrunk until it fits the width, on one line.
void drawFitted(QPainter& p, const QRectF& r, const QString& text, QFont font, Qt::Alignment align) {
    // The font starts at 11 px and shrinks one pixel at a time down to 7. Text still too wide at 7
    // px is cut with an ellipsis below.
    font.setPixelSize(11);
    while (font.pixelSize() > 7 && QFontMetricsF(font).horizontalAdvance(text) > r.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

}  // namespace

TimelineLane::TimelineLane(Spec spec, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _spec(std::move(spec)), _onTap(std::move(onTap)) {
    // The object name carries the output's sub-node id, so lanes of different outputs can be told
    // apart by name.
    setObjectName(QStringLiteral("schedule-output-timeline-lane-%1").arg(_spec.zone.subNodeId));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    // The accessible name joins the output name with the same time text the centred label shows.
    setAccessibleName(_spec.name + QStringLiteral(", ") + centredLabel());
}

// Two separate labels need a finite end and a bar at least 190 px wide; an open-ended step always
// uses one label.
bool TimelineLane::splitLabels() const { return !openEnded() && _spec.width >= 190; }

QString TimelineLane::centredLabel() const {
    return openEnded() ? _spec.startLabel : _spec.startLabel + QStringLiteral(" - ") + _spec.endLabel;
}

// A missing command counts as 1. Command 1 draws in the primary colour and any other value in the
// error colour.
QColor TimelineLane::laneColour() const { return _spec.zone.cmd.value_or(1) == 1 ? primary() : error(); }

void TimelineLane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(Qt::LeftToRight);  // the time axis runs left to right in every language
    const M3Scheme& s = AppTheme::scheme();
    const QColor colour = laneColour();
    const double w = width();
    // Track.
    QPainterPath track;
    // The track is a 10 px rounded strip across the full width, at y 12 to 22, behind the bar.
    track.addRoundedRect(QRectF(0, 12, w, 10), 5, 5);
    p.fillPath(track, AppTheme::color(s.surfaceContainerHighest));
    // Delay segment.
    if (_spec.zone.delay > 0) {
        // The delay segment runs from the axis start to the bar's left edge. It is at least 2 px
        // wide so a tiny delay stays visible.
        const QRectF seg(0, 12, std::max(2.0, _spec.left), 10);
        p.setPen(QPen(AppTheme::withAlpha(muted(), 0.22), 1));
        p.setBrush(AppTheme::withAlpha(muted(), 0.10));
        p.drawRoundedRect(seg.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // Bar with a soft shadow.
    const QRectF bar(_spec.left, 8, std::max(2.0, _spec.width), 18);
    // The bar is 18 px tall at y 8 and at least 2 px wide. Its shadow is the same shape moved 2 px
    // down and widened by 1 px on each side.
    QPainterPath pill;
    pill.addRoundedRect(bar, 9, 9);
    QPainterPath shadow;
    shadow.addRoundedRect(bar.translated(0, 2).adjusted(-1, 0, 1, 1), 9, 9);
    p.fillPath(shadow, AppTheme::withAlpha(colour, 0.22));
    // An open-ended step has no end time, so its bar fades from full colour to transparent at the
    // right.
    if (openEnded()) {
        QLinearGradient fade(bar.topLeft(), bar.topRight());
        fade.setColorAt(0, colour);
        QColor clear = colour;
        clear.setAlpha(0);
        fade.setColorAt(1, clear);
        p.fillPath(pill, fade);
    } else {
        p.fillPath(pill, colour);
    }
    QFont f = font();
    f.setWeight(QFont::ExtraBold);
    p.setPen(Qt::white);
    drawFitted(p, bar.adjusted(8, 0, -8, 0), _spec.name, f, Qt::AlignLeft);
    // Labels.
    const QRectF labels(_spec.left, 29, std::max(2.0, _spec.width), 14);
    // Labels sit in a 14 px row under the bar, at y 29.
    if (splitLabels()) {
        // Each half is half the bar width less 4 px of the 8 px gap, so a 200 px bar gives halves
        // of 96 px.
        const QRectF half(labels.left(), labels.top(), (labels.width() - 8) / 2, labels.height());
        p.setPen(muted());
        drawFitted(p, half, _spec.startLabel, f, Qt::AlignLeft);
        p.setPen(colour);
        drawFitted(p, half.translated(half.width() + 8, 0), _spec.endLabel, f, Qt::AlignRight);
    } else {
        p.setPen(colour);
        // The centred label gets at least 120 px even under a narrow bar and is then kept inside
        // the lane. A 40 px bar at left 0 centres a 120 px box at -40, which is moved to 0.
        const double cw = std::max(labels.width(), 120.0);
        QRectF centred(labels.center().x() - cw / 2, labels.top(), cw, labels.height());
        centred.moveLeft(std::clamp(centred.left(), 0.0, std::max(0.0, w - cw)));
        drawFitted(p, centred, centredLabel(), f, Qt::AlignHCenter);
    }
    if (hasFocus()) {
        p.setPen(QPen(primary(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void TimelineLane::mouseReleaseEvent(QMouseEvent* e) {
    // The tap fires only if the release is still over the lane, so dragging off the lane drops it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    QWidget::mouseReleaseEvent(e);
}

void TimelineLane::keyPressEvent(QKeyEvent* e) {
    // Enter is consumed only when a callback exists; otherwise the key goes on to QWidget.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && _onTap) {
        _onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

ScheduleTimingPreview::ScheduleTimingPreview(std::vector<ZoneM> zones, const ModuleVM& module,
                                             std::optional<int64_t> startSecondOfDay, bool rtl,
                                             std::function<void(int)> onTap, QWidget* parent)
    : QFrame(parent),
      _zones(std::move(zones)),
      _start(startSecondOfDay),
      _rtl(rtl),
      _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("timingPreview"));
    const M3Scheme& s = AppTheme::scheme();
    setStyleSheet(
        QStringLiteral("QFrame#timingPreview { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(AppTheme::color(s.surfaceContainerLow).name(), AppTheme::color(s.outlineVariant).name()));
    // Names are looked up once, in zone order, so _names[i] belongs to _zones[i].
    for (const ZoneM& z : _zones) _names.push_back(schedule_edit::outputDisplayName(module, z.subNodeId));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 10, 12, 10);
    lay->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new CircleBadge(32, QStringLiteral("timeline"), 18, primary(), false, this));
    auto* title = plainLabel(tr("Timing"), this);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    header->addWidget(title, 1);
    _total = plainLabel(schedule_edit::timelineTotalText(_zones, _rtl), this);
    _total->setObjectName(QStringLiteral("timingTotal"));
    _total->setFont(bold);
    Look::setTextColor(_total, primary());
    header->addWidget(_total);
    lay->addLayout(header);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setLayoutDirection(Qt::LeftToRight);  // the axis starts at the left in every language
    // The canvas keeps the size set in layoutFor, so it can be wider than the viewport and scroll.
    _scroll->setWidgetResizable(false);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Wheel events on the viewport are routed to eventFilter.
    _scroll->viewport()->installEventFilter(this);
    _canvas = new QWidget;
    _canvas->setObjectName(QStringLiteral("timingCanvas"));
    _canvas->setLayoutDirection(Qt::LeftToRight);
    _scroll->setWidget(_canvas);
    lay->addWidget(_scroll);
    // A first layout at 320 px gives the card a size before it is shown; resizeEvent lays it out
    // again at the real width.
    layoutFor(320);
}

QString ScheduleTimingPreview::totalText() const { return _total->text(); }

void ScheduleTimingPreview::layoutFor(double availableWidth) {
    // A width of zero or less, as before the card has a size, falls back to 320.
    if (availableWidth <= 0) availableWidth = 320;
    // Lanes are rebuilt only when the width changes, since each rebuild deletes and recreates
    // every lane.
    if (availableWidth == _laidOutFor) return;
    _laidOutFor = availableWidth;
    std::vector<ScheduleTimelineInterval> intervals;
    intervals.reserve(_zones.size());
    for (const ZoneM& z : _zones) intervals.push_back({z.delay, z.duration});
    const ScheduleTimelineLayout layout = ScheduleTimelineLayout::build(intervals, availableWidth);
    for (TimelineLane* lane : _lanes) delete lane;
    _lanes.clear();
    // The layout width is rounded up so the last bar is not cut off by a fraction of a pixel.
    const int total = static_cast<int>(std::ceil(layout.width));
    // range.index points back into _zones and _names, so each lane keeps its step's position
    // whatever order the layout gives.
    for (const ScheduleTimelineRange& range : layout.ranges) {
        const ZoneM& z = _zones.at(range.index);
        TimelineLane::Spec spec;
        spec.zone = z;
        spec.name = _names.at(range.index);
        spec.left = range.left;
        spec.width = range.width;
        spec.startLabel = schedule_edit::timelineClockLabel(z.delay, _start, _rtl);
        int64_t end = 0;
        // If delay plus duration overflows, the sum is capped at INT64_MAX instead of wrapping.
        if (__builtin_add_overflow(z.delay, z.duration, &end)) end = INT64_MAX;
        spec.endLabel =
            z.duration == 0 ? QStringLiteral("∞") : schedule_edit::timelineClockLabel(end, _start, _rtl);
        // The index is copied into the lambda so each lane reports its own step.
        const int index = range.index;
        auto* lane = new TimelineLane(
            std::move(spec),
            [this, index] {
                if (_onTap) _onTap(index);
            },
            _canvas);
        // Lanes stack at a 48 px pitch and are 44 px tall, leaving 4 px between them; the third
        // lane starts at y 96.
        lane->setGeometry(0, static_cast<int>(_lanes.size()) * TimelineLane::kPitch, total,
                          TimelineLane::kHeight);
        lane->show();
        _lanes.push_back(lane);
    }
    const int height = static_cast<int>(_lanes.size()) * TimelineLane::kPitch;
    _canvas->resize(total, height);
    // Room for the horizontal scrollbar is added only when the canvas is wider than the available
    // width. Three lanes give 144 px plus that bar and 2.
    const int bar = total > availableWidth ? _scroll->horizontalScrollBar()->sizeHint().height() : 0;
    _scroll->setFixedHeight(height + bar + 2);
}

void ScheduleTimingPreview::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    const QMargins m = layout()->contentsMargins();
    // The available width is the card width less the layout's side margins and 4 more, so a 400 px
    // card with 12 px margins lays out for 372.
    layoutFor(width() - m.left() - m.right() - 4);
}

bool ScheduleTimingPreview::eventFilter(QObject* o, QEvent* e) {
    if (o == _scroll->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        const QPoint angle = w->angleDelta();
        const QPoint pixels = w->pixelDelta();
        // A wheel event counts as sideways when Shift is held or its horizontal angle exceeds the
        // vertical one.
        const bool sideways =
            (w->modifiers() & Qt::ShiftModifier) || std::abs(angle.x()) > std::abs(angle.y());
        if (!sideways) return false;  // the page scrolls vertically
        QScrollBar* bar = _scroll->horizontalScrollBar();
        int delta = 0;
        // Touchpad pixel deltas are used as they are, on their larger axis. Angle deltas are
        // halved, so one 120-unit wheel notch scrolls 60 px.
        if (!pixels.isNull())
            delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
        else
            delta = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) / 2;
        // Subtracting makes a positive delta move the view toward the start.
        bar->setValue(bar->value() - delta);
        return true;
    }
    return QFrame::eventFilter(o, e);
}
