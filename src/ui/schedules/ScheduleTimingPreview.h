#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "automation/ScheduleM.h"

class ModuleVM;
class QLabel;
class QScrollArea;

// One lane of the timing preview: the track, the faint delay segment, the step's bar with the output
// name, and the start and end labels. A click, or Enter while focused, edits the step.
class TimelineLane final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimelineLane)

public:
    static constexpr int kHeight = 44;
    static constexpr int kPitch = 48;

    struct Spec {
        ZoneM zone;
        QString name;
        double left = 0;
        double width = 0;
        QString startLabel;
        QString endLabel;
    };
    TimelineLane(Spec spec, std::function<void()> onTap, QWidget* parent = nullptr);

    const Spec& spec() const { return _spec; }
    bool openEnded() const { return _spec.zone.duration == 0; }
    // The labels as drawn: both apart on a wide bar, else one centred label.
    bool splitLabels() const;
    QString centredLabel() const;
    QColor laneColour() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Spec _spec;
    std::function<void()> _onTap;
};

// The "Timing" card under the outputs: one lane per step on a common time axis, the total length of a
// run in the header. The drawing scrolls sideways (scrollbar, Shift+wheel, touchpad) when it is wider
// than the card.
class ScheduleTimingPreview final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleTimingPreview)

public:
    // `onTap` gets the step's position in the list.
    ScheduleTimingPreview(std::vector<ZoneM> zones, const ModuleVM& module,
                          std::optional<int64_t> startSecondOfDay, bool rtl, std::function<void(int)> onTap,
                          QWidget* parent = nullptr);

    QString totalText() const;
    const std::vector<TimelineLane*>& lanes() const { return _lanes; }
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* canvas() const { return _canvas; }
    // Lays the lanes out for this available width (the card's own width when shown).
    void layoutFor(double availableWidth);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<ZoneM> _zones;
    std::vector<QString> _names;
    std::optional<int64_t> _start;
    bool _rtl;
    std::function<void(int)> _onTap;
    QLabel* _total = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _canvas = nullptr;
    std::vector<TimelineLane*> _lanes;
    double _laidOutFor = -1;
};
