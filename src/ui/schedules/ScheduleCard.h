#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QFrame>
#include <QTimeZone>
#include <functional>
#include <memory>

#include "automation/DeviceClock.h"
#include "automation/ScheduleM.h"

class ClampedLabel;
class CircularProgress;
class Glyph;
class GlyphButton;
class QLayout;
class QGraphicsOpacityEffect;
class QLabel;
class QMenu;
class QVBoxLayout;
class SwitchButton;

// The card of one schedule on the schedules screen: name and kind, the on/off switch, the menu
// ("Run once", "Edit", "Delete"), the next run as the module will perform it with a countdown, a
// summary of when it runs and chips with its steps, length and seasonal percent. It decides nothing
// about the module: every action goes back to the screen, with the schedule it is for: the menu's
// entries with the schedule the card showed when the menu opened, a click and Enter with the one it
// shows. While a switch request is in flight the card is busy: the switch, the menu and clicks on the
// card do nothing.
//
// A click anywhere or Enter on the focused card edits; Space flips the switch.
class ScheduleCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleCard)

public:
    struct Args {
        ScheduleM schedule;
        std::function<void(const ScheduleM&)> onRunOnce;
        std::function<void(const ScheduleM&)> onDelete;
        // Awaited; a failure is logged and the switch keeps showing the stored value.
        std::function<QCoro::Task<void>(bool)> onSwitch;
        std::function<void(const ScheduleM&)> onEdit;
        DeviceClock clock;
        QDateTime reference;
        // The computer's zone for the times shown (the clock service's zone when none).
        std::optional<QTimeZone> zone;
    };

    explicit ScheduleCard(Args args, QWidget* parent = nullptr);

    // A new schedule, clock and reference time from the screen; the busy flag stays.
    void update(ScheduleM schedule, DeviceClock clock, QDateTime reference);

    const ScheduleM& schedule() const { return _args.schedule; }
    bool isBusy() const { return _busy; }

    // What the card shows, for tests and screen readers.
    QString titleText() const;
    QString kindText() const;
    QString nextRunText() const;
    QString deviceTimeText() const;  // empty when there is no line
    QString countdownText() const;   // empty when there is none
    QString summaryText() const;
    QStringList chipTexts() const;
    QString nextRunIcon() const;
    SwitchButton* enabledSwitch() const { return _switch; }
    GlyphButton* menuButton() const { return _menuButton; }
    // The menu as it opens: "run", "edit" and "delete" entries (the divider in between is not an entry),
    // for the schedule the card shows now. The menu outlives the card (a list that moves may drop it
    // while the menu is open).
    QMenu* buildMenu();
    QColor outlineColor() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Reads what the card shows from its schedule and clock; build makes the widgets once and
    // showTexts sets what they show, so a change reaches the widgets the card has.
    void computeTexts();
    QStringList shownTexts() const;
    void build();
    void showTexts();
    void applyBusy();
    void _onEdit();
    QCoro::Task<void> _onToggle(bool value);

    Args _args;
    bool _busy = false;
    QVBoxLayout* _body = nullptr;
    ClampedLabel* _title = nullptr;
    QLabel* _kind = nullptr;
    SwitchButton* _switch = nullptr;
    QGraphicsOpacityEffect* _switchFade = nullptr;
    CircularProgress* _progress = nullptr;
    GlyphButton* _menuButton = nullptr;
    Glyph* _nextIcon = nullptr;
    ClampedLabel* _next = nullptr;
    ClampedLabel* _device = nullptr;
    ClampedLabel* _countdownLabel = nullptr;
    Glyph* _summaryIcon = nullptr;
    ClampedLabel* _summaryLabel = nullptr;
    QLayout* _chipFlow = nullptr;
    QList<QWidget*> _chipWidgets;
    QString _nextRunIcon;
    QString _nextRun;
    QString _deviceTime;
    QString _countdown;
    QString _summary;
    QStringList _chips;
};
