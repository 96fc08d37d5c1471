#pragma once

#include <QColor>
#include <QCoroTask>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "utils/CIcon.h"

class CircularProgress;
class GroupItemM;
class ModuleDIn;
class ModuleDOut;
class ModuleVM;
class OneLineLabel;
class QHBoxLayout;
class QPainter;
class QRectF;
class QVBoxLayout;
class QTimer;
class QVariantAnimation;
struct SensorValueVM;

// One of the avatars of a card: a catalogue icon (or, for sensor values, the generic sensors glyph)
// in a tone, active or not, with or without the status dot.
struct CardAvatar {
    const CIcon* icon = nullptr;  // none: the sensors glyph
    bool firstLook = true;        // the icon's on look, else its off look
    int iconSize = 26;
    QColor color;
    bool secondaryTone = false;
    bool active = true;
    bool statusDot = false;

    bool operator==(const CardAvatar& other) const = default;
};

// What a card shows and does.
struct DeviceCardSpec {
    QString title;
    CardAvatar leading;
    bool on = false;
    QString stateText;
    std::optional<CardAvatar> icon2;  // shown while off
    bool enableGestures = false;
    bool centerContentOnWide = false;
    bool emphasizeState = false;
    std::function<QCoro::Task<void>()> onTap;
    std::function<QCoro::Task<void>()> onLongPress;
};

// The card of one output, input or sensor value. A tap (click, Space, Enter) runs its tap action and
// a long press (right click, press-and-hold, the context-menu key) its long-press action, each only
// with gestures on; while an action runs (at most 10 s on the program clock) the card shows a spinner
// and takes no tap. It is built by the four factories, which read the module's view model and never
// change it; a parent that rebuilds its list may hand a card a new spec in place.
class DeviceCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceCard)

public:
    using Module = std::shared_ptr<const ModuleVM>;

    static constexpr int kWideWindow = 720;
    static constexpr int kCentredMinWidth = 340;
    static constexpr int kGroupItemHeight = 86;
    static constexpr int kHoldMs = 500;

    explicit DeviceCard(DeviceCardSpec spec, QWidget* parent = nullptr);

    // --- the factories ---
    // `number` is the output's own index.
    static DeviceCard* output(Module module, const ModuleDOut& output, int64_t number, bool enableGestures,
                              QWidget* parent = nullptr);
    static DeviceCard* input(Module module, const ModuleDIn& input, bool enableGestures,
                             QWidget* parent = nullptr);
    static DeviceCard* sensor(const SensorValueVM& value, QWidget* parent = nullptr);
    // The sized box of one group member for a window of the given width: the card, an empty box when
    // the member is missing, no box at all (zero size) for a missing or hidden output, or the text
    // "Not implemented" with the member's id and kind.
    static QWidget* from_groupitem(const GroupItemM& item, Module module, int windowWidth,
                                   QWidget* parent = nullptr);
    static int groupColumns(int windowWidth);

    static DeviceCardSpec outputSpec(Module module, const ModuleDOut& output, int64_t number,
                                     bool enableGestures);
    static DeviceCardSpec inputSpec(Module module, const ModuleDIn& input, bool enableGestures);
    static DeviceCardSpec sensorSpec(const SensorValueVM& value);

    // The long-press menu of an output card, opened at the last pointer-down on a card: "Timed
    // Command" or "Output Settings".
    static QCoro::Task<void> _onCardLongPress(Module module, int64_t number);
    // Global position of the last pointer-down on any card.
    static QPoint _tapPos;

    // Replaces what the card shows; the emphasis moves to its new target. Only what differs is
    // touched: a spec that looks the same only replaces the card's actions.
    void setSpec(DeviceCardSpec spec);
    const DeviceCardSpec& spec() const { return _spec; }
    bool isPending() const { return _pending; }
    bool usesCentredLayout() const { return _centred; }
    double emphasis() const { return _emphasis; }
    OneLineLabel* titleLabel() const { return _title; }
    OneLineLabel* valueLabel() const { return _value; }
    // The avatar on show: the leading one, or icon2 while off.
    bool showsSecondIcon() const;

    void tap();
    void longPress();

    // Shows the busy state without an action (the gallery's pending card).
    void previewPending() { setPending(true); }

    // One frame of the emphasis animation at the given point of its run (0..1); for the benchmark.
    void setEmphasisForFrame(double e);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void applySpec(bool animate, bool avatars);
    bool looksLike(const DeviceCardSpec& other) const;
    void updateLayoutKind();
    void setPending(bool pending);
    void fadeIn(QWidget* avatar);
    // The card's face: its shadow while emphasised, its fill and its border.
    void paintFace(QPainter& p, const QRectF& frame) const;
    double emphasisTarget() const { return _spec.emphasizeState && _spec.on ? 1.0 : 0.0; }

    DeviceCardSpec _spec;
    bool _pending = false;
    bool _centred = false;
    bool _longPressed = false;
    double _emphasis = 0;
    QWidget* _content = nullptr;
    QHBoxLayout* _row = nullptr;
    QWidget* _iconBox = nullptr;
    QWidget* _leading = nullptr;
    QWidget* _second = nullptr;
    OneLineLabel* _title = nullptr;
    QWidget* _dot = nullptr;
    OneLineLabel* _value = nullptr;
    CircularProgress* _spinner = nullptr;
    QVariantAnimation* _emphasisAnim = nullptr;
    QTimer* _hold = nullptr;
};
