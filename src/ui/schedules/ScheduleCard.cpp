#include "schedules/ScheduleCard.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <exception>

#include "automation/ScheduleCardTexts.h"
#include "automation/ScheduleNextRun.h"
#include "platform/Clock.h"
#include "schedules/SchedEditParts.h"
#include "schedules/WrapLayout.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/ClampedLabel.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

namespace {

QColor muted() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// _MetaChip: a small rounded label with an icon, one line, at most 170 px wide.
QWidget* metaChip(const QString& icon, const QString& text, QWidget* parent) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("metaChip"));  // drawn by the application style sheet
    chip->setMaximumWidth(170);
    auto* lay = new QHBoxLayout(chip);
    lay->setContentsMargins(8, 3, 10, 3);
    lay->setSpacing(4);
    lay->addWidget(new Glyph(icon, 14, muted(), chip));
    auto* label = new QLabel(chip);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
    label->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, 170 - 8 - 10 - 14 - 4));
    label->setToolTip(text.toHtmlEscaped());
    label->setAccessibleName(text);
    Look::setTextColor(label, muted());
    lay->addWidget(label);
    return chip;
}

}  // namespace

ScheduleCard::ScheduleCard(Args args, QWidget* parent) : QFrame(parent), _args(std::move(args)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(14, 10, 8, 12);
    computeTexts();
    rebuild();
}

void ScheduleCard::update(ScheduleM schedule, DeviceClock clock, QDateTime reference) {
    const QStringList before = shownTexts();
    _args.schedule = std::move(schedule);
    _args.clock = std::move(clock);
    _args.reference = std::move(reference);
    computeTexts();
    // A refresh that changes nothing the card shows keeps its widgets.
    if (shownTexts() == before) return;
    rebuild();
}

QStringList ScheduleCard::shownTexts() const {
    const ScheduleM& sched = _args.schedule;
    return QStringList{titleText(),
                       kindText(),
                       sched.enabled == true ? QStringLiteral("on") : QStringLiteral("off"),
                       sched.type ? QString::fromLatin1(sched.type->name()) : QString(),
                       _nextRun,
                       _deviceTime,
                       _countdown,
                       _summary,
                       _nextRunIcon} +
           _chips;
}

void ScheduleCard::computeTexts() {
    const ScheduleM& sched = _args.schedule;
    const QTimeZone zone = _args.zone.value_or(Clock::zone());
    const ScheduleNextRun run = calculateScheduleNextRun(sched, _args.clock);
    _nextRun = ScheduleCardTexts::nextRunText(run, _args.reference, zone);
    _deviceTime = ScheduleCardTexts::deviceTimeText(run, zone).value_or(QString());
    _countdown = ScheduleCardTexts::countdown(run, _args.reference).value_or(QString());
    _summary = ScheduleCardTexts::summary(sched);
    _chips = {ScheduleCardTexts::outputsChip(sched), ScheduleCardTexts::lengthChip(sched)};
    if (const auto seasonal = ScheduleCardTexts::seasonalChip(sched)) _chips << *seasonal;
    _nextRunIcon = run.state == ScheduleNextRunState::paused ? QStringLiteral("pause_circle_outline")
                                                             : QStringLiteral("schedule");
}

QString ScheduleCard::titleText() const { return ScheduleCardTexts::title(_args.schedule); }
QString ScheduleCard::kindText() const { return ScheduleCardTexts::kind(_args.schedule); }
QString ScheduleCard::nextRunText() const { return _nextRun; }
QString ScheduleCard::deviceTimeText() const { return _deviceTime; }
QString ScheduleCard::countdownText() const { return _countdown; }
QString ScheduleCard::summaryText() const { return _summary; }
QStringList ScheduleCard::chipTexts() const { return _chips; }
QString ScheduleCard::nextRunIcon() const { return _nextRunIcon; }

QColor ScheduleCard::outlineColor() const {
    const M3Scheme& s = AppTheme::scheme();
    return _args.schedule.enabled == true ? AppTheme::withAlpha(AppTheme::color(s.primary), 0.28)
                                          : AppTheme::color(s.outlineVariant);
}

void ScheduleCard::rebuild() {
    const ScheduleM& sched = _args.schedule;
    const bool enabled = sched.enabled == true;

    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget(this);
    _body->addWidget(_content);
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = AppTheme::color(s.primary);
    auto* lay = new QVBoxLayout(_content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);

    // Header: title and kind, the switch, the menu.
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new ClampedLabel(titleText(), 1, _content);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    title->setFont(bold);
    title->setAccessibleName(titleText());
    auto* kind = plainLabel(kindText(), _content);
    QFont small = kind->font();
    small.setPixelSize(12);
    kind->setFont(small);
    Look::setTextColor(kind, muted());
    titles->addWidget(title);
    titles->addWidget(kind);
    header->addLayout(titles, 1);

    // _EnabledToggle: the stored flag, never the value just chosen.
    auto* toggleBox = new QWidget(_content);
    toggleBox->setFixedSize(52, 32);
    _switch = new SwitchButton(toggleBox);
    _switch->setChecked(enabled);
    _switch->setFocusPolicy(Qt::NoFocus);
    _switch->setAccessibleName(titleText());
    _switchFade = new QGraphicsOpacityEffect(_switch);
    _switchFade->setOpacity(_busy ? 0.25 : 1.0);
    _switch->setGraphicsEffect(_switchFade);
    _progress = new CircularProgress(18, primary, toggleBox);
    _progress->move((52 - 18) / 2, (32 - 18) / 2);
    _progress->setVisible(_busy);
    connect(_switch, &QAbstractButton::clicked, this, [this](bool chosen) {
        _switch->setChecked(_args.schedule.enabled == true);
        spawn(_onToggle(chosen));
    });
    header->addWidget(toggleBox, 0, Qt::AlignVCenter);

    // _ScheduleMenu: a "more" button with an empty tooltip.
    _menuButton = new GlyphButton(QStringLiteral("more_vert"), QString(), 36, 22, _content);
    _menuButton->setFocusPolicy(Qt::TabFocus);
    connect(_menuButton, &QAbstractButton::clicked, this, [this] {
        if (_busy) return;
        QMenu* menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height())));
    });
    header->addWidget(_menuButton, 0, Qt::AlignVCenter);
    lay->addLayout(header);

    // Next run, the device-time line and the countdown.
    auto* nextRow = new QHBoxLayout;
    nextRow->setSpacing(8);
    nextRow->addWidget(new Glyph(_nextRunIcon, 20, enabled ? primary : muted(), _content), 0, Qt::AlignTop);
    auto* nextTexts = new QVBoxLayout;
    nextTexts->setSpacing(1);
    auto* next = new ClampedLabel(_nextRun, 2, _content);
    QFont nextFont = next->font();
    nextFont.setWeight(QFont::DemiBold);
    next->setFont(nextFont);
    if (!enabled) Look::setTextColor(next, muted());
    nextTexts->addWidget(next);
    if (!_deviceTime.isEmpty()) {
        auto* device = new ClampedLabel(_deviceTime, 1, _content);
        device->setFont(small);
        Look::setTextColor(device, muted());
        nextTexts->addWidget(device);
    }
    nextRow->addLayout(nextTexts, 1);
    if (!_countdown.isEmpty()) {
        auto* countdown = new ClampedLabel(_countdown, 2, _content);
        countdown->setFont(small);
        Look::setTextColor(countdown, muted());
        countdown->setMaximumWidth(96);
        countdown->setLayoutDirection(layoutDirection());
        nextRow->addWidget(countdown, 0, Qt::AlignTop | Qt::AlignTrailing);
    }
    lay->addLayout(nextRow);

    auto* divider = new QFrame(_content);
    divider->setFixedHeight(1);
    Look::setFill(divider, AppTheme::color(s.outlineVariant));
    lay->addWidget(divider);

    // _SummaryLine.
    auto* summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(8);
    summaryRow->addWidget(new Glyph(sched.type == SchedIntervalType::Weekly ? QStringLiteral("date_range")
                                                                            : QStringLiteral("repeat"),
                                    18, muted(), _content),
                          0, Qt::AlignTop);
    auto* summary = new ClampedLabel(_summary, 2, _content);
    Look::setTextColor(summary, muted());
    summaryRow->addWidget(summary, 1);
    lay->addLayout(summaryRow);

    auto* chips = new QWidget(_content);
    auto* flow = new WrapLayout(chips);
    flow->addWidget(metaChip(QStringLiteral("device_hub"), _chips.value(0), chips));
    flow->addWidget(metaChip(QStringLiteral("timer"), _chips.value(1), chips));
    if (_chips.size() > 2) flow->addWidget(metaChip(QStringLiteral("eco"), _chips.value(2), chips));
    lay->addWidget(chips);

    setAccessibleName(titleText() + QStringLiteral(", ") + _nextRun);
    applyBusy();
    QFrame::update();
}

void ScheduleCard::applyBusy() {
    _switch->setEnabled(!_busy);
    _menuButton->setEnabled(!_busy);
    _progress->setVisible(_busy);
    if (!_switchFade) return;
    auto* fade = new QPropertyAnimation(_switchFade, "opacity", _switchFade);
    fade->setDuration(150);
    fade->setEndValue(_busy ? 0.25 : 1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QMenu* ScheduleCard::buildMenu() {
    auto* menu = new QMenu(this);
    const M3Scheme& s = AppTheme::scheme();
    const auto add = [&](const QString& value, const QString& icon, const QString& text, QRgb colour) {
        return sched_parts::menuEntry(menu, value, icon, text, AppTheme::color(colour));
    };
    connect(add(QStringLiteral("run"), QStringLiteral("play_arrow"), tr("Run once"), s.primary),
            &QAction::triggered, this, &ScheduleCard::_onRunOnce);
    connect(add(QStringLiteral("edit"), QStringLiteral("edit"), tr("Edit"), s.onSurfaceVariant),
            &QAction::triggered, this, &ScheduleCard::_onEdit);
    menu->addSeparator();
    connect(add(QStringLiteral("delete"), QStringLiteral("delete"), tr("Delete"), s.error),
            &QAction::triggered, this, &ScheduleCard::_onDelete);
    return menu;
}

void ScheduleCard::_onEdit() {
    if (_busy) return;
    if (_args.onEdit) _args.onEdit();
}

void ScheduleCard::_onRunOnce() {
    if (_busy) return;
    if (_args.onRunOnce) _args.onRunOnce(_args.schedule);
}

void ScheduleCard::_onDelete() {
    if (_busy) return;
    if (_args.onDelete) _args.onDelete(_args.schedule);
}

QCoro::Task<void> ScheduleCard::_onToggle(bool value) {
    if (_busy || !_args.onSwitch) co_return;
    QPointer<ScheduleCard> self(this);
    _busy = true;
    applyBusy();
    // The callback may outlive the card; keep it alive while it runs.
    const auto callback = _args.onSwitch;
    try {
        QCoro::Task<void> save = callback(value);
        co_await std::move(save);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("schedule toggle failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LogA::w(QStringLiteral("schedule toggle failed: unknown error"));
    }
    if (!self) co_return;
    _busy = false;
    applyBusy();
    _switch->setChecked(_args.schedule.enabled == true);
}

void ScheduleCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, AppTheme::color(s.surfaceContainerLow));
    if (underMouse() && !_busy) p.fillPath(shape, AppTheme::withAlpha(AppTheme::color(s.onSurface), 0.03));
    p.setPen(QPen(outlineColor(), hasFocus() ? 2 : 1));
    p.drawPath(shape);
}

void ScheduleCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _onEdit();
    QFrame::mouseReleaseEvent(e);
}

void ScheduleCard::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _onEdit();
            return;
        case Qt::Key_Space:
            if (!_busy) spawn(_onToggle(_args.schedule.enabled != true));
            return;
        default:
            QFrame::keyPressEvent(e);
    }
}
