#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

#include "automation/ScheduleM.h"

class DraftWatch;
class QAbstractButton;
class QLabel;
class QVBoxLayout;
class RowCard;

// The page that sets up one output step of a schedule: how long its command stays applied, how long
// after the start it is applied, and whether it turns the output on or off. It works on a copy of the
// step; "Save" closes the page with the copy, every other way back with nothing. It sends nothing.
// Given a watch over its step, it says when the step changed or went on the module and never applies
// that over the copy; Reload takes the module's step.
class SchedOutputEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedOutputEditV)

public:
    using Result = std::optional<ZoneM>;

    SchedOutputEditV(const ZoneM& zone, const QString& title, QWidget* parent = nullptr);

    // Opens the page over `opener`'s navigator and waits until it closes.
    // `watch`: follows the step on the module (the page takes it), none for a page that follows nothing.
    static QCoro::Task<Result> edit(QWidget* opener, ZoneM zone, QString title, DraftWatch* watch = nullptr);

    // Places the watch over the step at the top of the page.
    void setWatch(DraftWatch* watch);
    DraftWatch* draftWatch() const { return _watch; }

    const ZoneM& zone() const { return _zone; }
    std::shared_ptr<Result> result() const { return _result; }
    bool advancedExpanded() const { return _advancedExpanded; }
    QAbstractButton* saveButton() const { return _save; }

    // What the page shows, for tests and screen readers.
    QStringList previewSteps() const { return _previewSteps; }
    QString durationText() const;
    QString delayText() const;
    bool durationWarningShown() const;
    bool durationOutlinedInError() const;
    // The selected pill: 1 for "On", 0 for "Off".
    int selectedCommand() const { return _zone.cmd.value_or(1) == 1 ? 1 : 0; }

    // The actions behind the controls.
    void setCommand(int cmd);
    void toggleAdvanced();
    void onDone();
    QCoro::Task<void> _onDuration();
    QCoro::Task<void> _onDelay();

private:
    void rebuild();
    QString formatDuration(int64_t seconds) const;

    ZoneM _zone;
    QString _title;
    bool _advancedExpanded;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    QAbstractButton* _save = nullptr;
    DraftWatch* _watch = nullptr;
    QVBoxLayout* _body = nullptr;
    QVBoxLayout* _list = nullptr;
    QWidget* _content = nullptr;
    RowCard* _durationRow = nullptr;
    RowCard* _delayRow = nullptr;
    QWidget* _warning = nullptr;
    QStringList _previewSteps;
};
