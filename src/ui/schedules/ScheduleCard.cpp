/*
 * Draws one schedule as a rounded card with a title, kind, enabled switch, menu, next run, device
 * time, countdown, summary and chips. The constructor computes the texts, builds the widget tree
 * once and fills it. `update()` recomputes the texts and touches the widgets only when something
 * shown changed, so focus and the busy state survive a page refresh. The switch, the menu and
 * clicks or keys only call the callbacks in `Args`. While a switch save runs, `_busy` disables the
 * switch and the menu and shows a progress ring. Chip widgets are reused by index and made or
 * removed only when their count changes.
 */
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

// The muted text and icon colour of the current scheme.
QColor muted() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }

// Plain text keeps schedule names and texts from being read as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// The chip's 170 px width less its margins (8 and 10), its 14 px glyph and 4 px spacing: 134 px
// for text.
constexpr int kChipTextWidth = 170 - 8 - 10 - 14 - 4;

// The text of a meta chip, cut to its width; the whole text in the tooltip.
void setChipText(QWidget* chip, const QString& text) {
    auto* label = chip->findChild<QLabel*>();
    // The label is elided to 134 px. The escaped tooltip shows the full text literally, and the
    // accessible name carries it whole.
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, kChipTextWidth));
    label->setToolTip(text.toHtmlEscaped());
    label->setAccessibleName(text);
}

// _MetaChip: a small rounded label with an icon, one line, at most 170 px wide.
QWidget* metaChip(const QString& icon, const QString& text, QWidget* parent) {
    // Styled through its object name; the width cap keeps long texts from widening the chip row.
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
    Look::setTextColor(label, muted());
    lay->addWidget(label);
    setChipText(chip, text);
    return chip;
}

}  // namespace

ScheduleCard::ScheduleCard(Args args, QWidget* parent) : QFrame(parent), _args(std::move(args)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(14, 10, 8, 12);
    // The texts come first because `build()` uses `_nextRunIcon`; `showTexts()` needs the widgets
    // `build()` made.
    computeTexts();
    build();
    showTexts();
}

void ScheduleCard::update(ScheduleM schedule, DeviceClock clock, QDateTime reference) {
    // A snapshot of what is shown, compared after the new texts are computed.
    const QStringList before = shownTexts();
    _args.schedule = std::move(schedule);
    _args.clock = std::move(clock);
    _args.reference = std::move(reference);
    computeTexts();
    // A refresh that changes nothing the card shows keeps its widgets.
    if (shownTexts() == before) return;
    showTexts();
}

QStringList ScheduleCard::shownTexts() const {
    const ScheduleM& sched = _args.schedule;
    // Includes the enabled flag and the interval type, which change icons and colours without
    // changing any text.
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
    // Uses the zone given in `Args` when present, else the app's clock zone.
    const QTimeZone zone = _args.zone.value_or(Clock::zone());
    // The next run is worked out from the schedule and the device clock; the reference only sets
    // the relative texts.
    const ScheduleNextRun run = calculateScheduleNextRun(sched, _args.clock);
    _nextRun = ScheduleCardTexts::nextRunText(run, _args.reference, zone);
    _deviceTime = ScheduleCardTexts::deviceTimeText(run, zone).value_or(QString());
    _countdown = ScheduleCardTexts::countdown(run, _args.reference).value_or(QString());
    _summary = ScheduleCardTexts::summary(sched);
    _chips = {ScheduleCardTexts::outputsChip(sched), ScheduleCardTexts::lengthChip(sched)};
    // The seasonal chip is added only when `seasonalChip` returns one, so there are two or three
    // chips.
    if (const auto seasonal = ScheduleCardTexts::seasonalChip(sched)) _chips << *seasonal;
    // A paused next run gets the pause icon; every other state gets the clock icon.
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
    // An enabled schedule is outlined in primary at 28% alpha; a disabled one uses outlineVariant.
    return _args.schedule.enabled == true ? AppTheme::withAlpha(AppTheme::color(s.primary), 0.28)
                                          : AppTheme::color(s.outlineVariant);
}

void ScheduleCard::build() {
    auto* content = new QWidget(this);
    _body->addWidget(content);
    const QColor primary = AppTheme::color(AppTheme::scheme().primary);
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);

    // Header: title and kind, the switch, the menu.
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    // The title is clamped to one line; the next-run text and the summary below allow two.
    _title = new ClampedLabel({}, 1, content);
    QFont bold = _title->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    _title->setFont(bold);
    _kind = plainLabel({}, content);
    QFont small = _kind->font();
    small.setPixelSize(12);
    _kind->setFont(small);
    Look::setTextColor(_kind, muted());
    titles->addWidget(_title);
    titles->addWidget(_kind);
    header->addLayout(titles, 1);

    // _EnabledToggle: the stored flag, never the value just chosen.
    auto* toggleBox = new QWidget(content);
    toggleBox->setFixedSize(52, 32);
    _switch = new SwitchButton(toggleBox);
    _switch->setFocusPolicy(Qt::NoFocus);
    _switchFade = new QGraphicsOpacityEffect(_switch);
    _switchFade->setOpacity(_busy ? 0.25 : 1.0);
    _switch->setGraphicsEffect(_switchFade);
    _progress = new CircularProgress(18, primary, toggleBox);
    // Centres the 18 px ring in the 52×32 box: ((52−18)/2, (32−18)/2) = (17, 7).
    _progress->move((52 - 18) / 2, (32 - 18) / 2);
    _progress->setVisible(_busy);
    connect(_switch, &QAbstractButton::clicked, this, [this](bool chosen) {
        // The switch is snapped back to the stored flag at once and only the chosen value is
        // passed on; it moves only when an update shows a new stored flag.
        _switch->setChecked(_args.schedule.enabled == true);
        spawn(_onToggle(chosen));
    });
    header->addWidget(toggleBox, 0, Qt::AlignVCenter);

    // _ScheduleMenu: a "more" button with an empty tooltip.
    _menuButton = new GlyphButton(QStringLiteral("more_vert"), QString(), 36, 22, content);
    _menuButton->setFocusPolicy(Qt::TabFocus);
    connect(_menuButton, &QAbstractButton::clicked, this, [this] {
        // No menu opens while busy. `WA_DeleteOnClose` frees the menu once it closes, and it pops
        // up just below the button.
        if (_busy) return;
        QMenu* menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height())));
    });
    header->addWidget(_menuButton, 0, Qt::AlignVCenter);
    lay->addLayout(header);

    // Next run, the device-time line and the countdown (each hidden while it has no text).
    auto* nextRow = new QHBoxLayout;
    nextRow->setSpacing(8);
    _nextIcon = new Glyph(_nextRunIcon, 20, primary, content);
    nextRow->addWidget(_nextIcon, 0, Qt::AlignTop);
    auto* nextTexts = new QVBoxLayout;
    nextTexts->setSpacing(1);
    _next = new ClampedLabel({}, 2, content);
    QFont nextFont = _next->font();
    nextFont.setWeight(QFont::DemiBold);
    _next->setFont(nextFont);
    nextTexts->addWidget(_next);
    _device = new ClampedLabel({}, 1, content);
    _device->setFont(small);
    Look::setTextColor(_device, muted());
    nextTexts->addWidget(_device);
    nextRow->addLayout(nextTexts, 1);
    _countdownLabel = new ClampedLabel({}, 2, content);
    _countdownLabel->setFont(small);
    Look::setTextColor(_countdownLabel, muted());
    // Caps the countdown at 96 px so the next-run text keeps most of the row.
    _countdownLabel->setMaximumWidth(96);
    _countdownLabel->setLayoutDirection(layoutDirection());
    nextRow->addWidget(_countdownLabel, 0, Qt::AlignTop | Qt::AlignTrailing);
    lay->addLayout(nextRow);

    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    Look::setFill(divider, AppTheme::color(AppTheme::scheme().outlineVariant));
    lay->addWidget(divider);

    // _SummaryLine.
    auto* summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(8);
    _summaryIcon = new Glyph(QStringLiteral("repeat"), 18, muted(), content);
    summaryRow->addWidget(_summaryIcon, 0, Qt::AlignTop);
    _summaryLabel = new ClampedLabel({}, 2, content);
    Look::setTextColor(_summaryLabel, muted());
    summaryRow->addWidget(_summaryLabel, 1);
    lay->addLayout(summaryRow);

    auto* chips = new QWidget(content);
    _chipFlow = new WrapLayout(chips);
    lay->addWidget(chips);
}

void ScheduleCard::showTexts() {
    const ScheduleM& sched = _args.schedule;
    const bool enabled = sched.enabled == true;
    const QColor primary = AppTheme::color(AppTheme::scheme().primary);

    _title->setText(titleText());
    _title->setAccessibleName(titleText());
    _kind->setText(kindText());
    // The switch always shows the stored flag.
    _switch->setChecked(enabled);
    _switch->setAccessibleName(titleText());

    _nextIcon->setName(_nextRunIcon);
    _nextIcon->setColor(enabled ? primary : muted());
    _next->setText(_nextRun);
    // The next run is muted while the schedule is off; the label's own colour otherwise.
    if (!enabled || _next->property("tone").isValid())
        Look::setTextColor(_next, enabled ? AppTheme::color(AppTheme::scheme().onSurface) : muted());
    _device->setText(_deviceTime);
    _device->setVisible(!_deviceTime.isEmpty());
    _countdownLabel->setText(_countdown);
    _countdownLabel->setVisible(!_countdown.isEmpty());

    // Weekly schedules get a calendar icon; every other type gets the repeat icon.
    _summaryIcon->setName(sched.type == SchedIntervalType::Weekly ? QStringLiteral("date_range")
                                                                  : QStringLiteral("repeat"));
    _summaryLabel->setText(_summary);

    // Outputs, length and (while seasonal adjustment is on) its percent; a chip is made only when it
    // comes and removed when it goes.
    static const QStringList icons{QStringLiteral("device_hub"), QStringLiteral("timer"),
                                   QStringLiteral("eco")};
    auto* chips = _chipFlow->parentWidget();
    // Removes surplus chips from the end. Example: when seasonal adjustment is turned off, three
    // widgets face two texts, so the last chip is removed.
    while (_chipWidgets.size() > _chips.size()) {
        QWidget* gone = _chipWidgets.takeLast();
        _chipFlow->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    for (int i = 0; i < _chips.size(); ++i) {
        if (i < _chipWidgets.size()) {
            setChipText(_chipWidgets[i], _chips[i]);
            continue;
        }
        QWidget* chip = metaChip(icons.value(i), _chips[i], chips);
        _chipFlow->addWidget(chip);
        // Shown explicitly because it is added to a parent that may already be visible.
        chip->show();
        _chipWidgets << chip;
    }

    setAccessibleName(titleText() + QStringLiteral(", ") + _nextRun);
    // Qualified because the card's own `update(schedule, …)` hides the base `update()`.
    QFrame::update();
}

void ScheduleCard::applyBusy() {
    // The switch and the menu are disabled for the whole save, so a second toggle or a menu action
    // cannot start meanwhile.
    _switch->setEnabled(!_busy);
    _menuButton->setEnabled(!_busy);
    _progress->setVisible(_busy);
    if (!_switchFade) return;
    // The animation is owned by the effect and deletes itself when done, fading over 150 ms to
    // 0.25 when busy and back to 1.0 when not.
    auto* fade = new QPropertyAnimation(_switchFade, "opacity", _switchFade);
    fade->setDuration(150);
    fade->setEndValue(_busy ? 0.25 : 1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QMenu* ScheduleCard::buildMenu() {
    // Each entry is bound to the schedule the card shows as the menu opens.
    auto* menu = new QMenu(parentWidget() ? parentWidget() : this);
    const M3Scheme& s = AppTheme::scheme();
    const auto add = [&](const QString& value, const QString& icon, const QString& text, QRgb colour,
                         const std::function<void(const ScheduleM&)>& run) {
        QAction* a = sched_parts::menuEntry(menu, value, icon, text, AppTheme::color(colour));
        connect(a, &QAction::triggered, menu,
                [card = QPointer<ScheduleCard>(this), run, shown = _args.schedule] {
                    if ((card && card->_busy) || !run) return;
                    run(shown);
                });
    };
    add(QStringLiteral("run"), QStringLiteral("play_arrow"), tr("Run once"), s.primary, _args.onRunOnce);
    add(QStringLiteral("edit"), QStringLiteral("edit"), tr("Edit"), s.onSurfaceVariant, _args.onEdit);
    menu->addSeparator();
    // The separator keeps Delete apart from Run once and Edit.
    add(QStringLiteral("delete"), QStringLiteral("delete"), tr("Delete"), s.error, _args.onDelete);
    return menu;
}

void ScheduleCard::_onEdit() {
    // Clicks and Enter do nothing while a switch save runs.
    if (_busy) return;
    if (_args.onEdit) _args.onEdit(_args.schedule);
}

QCoro::Task<void> ScheduleCard::_onToggle(bool value) {
    // The busy guard stops a second toggle from overlapping a running save.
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
    // If the card was destroyed during the save, none of its members are touched.
    if (!self) co_return;
    _busy = false;
    applyBusy();
    // Shows the stored flag, which a refresh during the save may have changed through `update()`.
    _switch->setChecked(_args.schedule.enabled == true);
}

void ScheduleCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    QPainterPath shape;
    // Inset by half a pixel so the 1 px outline falls on whole pixels; the corners use a 16 px
    // radius.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, AppTheme::color(s.surfaceContainerLow));
    // A 3% onSurface hover overlay, left out while busy; focus thickens the outline to 2 px.
    if (underMouse() && !_busy) p.fillPath(shape, AppTheme::withAlpha(AppTheme::color(s.onSurface), 0.03));
    p.setPen(QPen(outlineColor(), hasFocus() ? 2 : 1));
    p.drawPath(shape);
}

void ScheduleCard::mouseReleaseEvent(QMouseEvent* e) {
    // Only a left release inside the card opens the editor, so a press dragged off the card does
    // nothing.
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
            // Space asks for the opposite of the stored flag, so a missing flag is switched on.
            if (!_busy) spawn(_onToggle(_args.schedule.enabled != true));
            return;
        default:
            QFrame::keyPressEvent(e);
    }
}
