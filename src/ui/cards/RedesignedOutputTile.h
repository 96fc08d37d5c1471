#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

#include "models/ModuleVM.h"

class CircularProgress;
class QVariantAnimation;
class QTimer;

// The compact tile of one output: a click (Space, Enter) switches the output through the action
// handlers with a small spinner until the switch ends or 10 s pass on the program clock; a long press
// (right click, press-and-hold, the context-menu key) goes straight to the timed command. It keeps
// no copy of the output's state: its parent hands it the output again after each rebuild of the list.
// Its object name is "out-<MID>-<index>", so that a parent can find it again.
class RedesignedOutputTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RedesignedOutputTile)

public:
    using Module = std::shared_ptr<const ModuleVM>;

    static constexpr QRgb kAccent = 0xFF3ED085;
    static constexpr QRgb kGlow = 0xFF5BE79C;
    static constexpr int kHoldMs = 500;

    RedesignedOutputTile(Module module, ModuleDOut output, QWidget* parent = nullptr);

    static QString keyFor(const QString& mid, int64_t index);

    // The output as the rebuilt list shows it now.
    void setOutput(Module module, ModuleDOut output);

    bool isPending() const { return _pending; }
    bool isPressed() const { return _pressed; }
    bool isOn() const { return _output.state == 1; }
    bool isLocked() const { return _output.ul == 1 || _output.hd == 1; }
    QString displayLabel() const;
    // "Locked", "On" or "Off", capitalised (the tile shows it in lower case).
    QString stateWord() const;
    // The state word as the tile shows it: lower case.
    QString shownStateWord() const { return stateWord().toLower(); }
    double scale() const { return _scale; }
    double glow() const { return _glow; }

    void _onTap();
    void _onLongPress();
    void _setPressed(bool pressed);

    // Shows the busy state without a switch (the gallery's pending tile).
    void previewPending() { setPending(true); }

    // One frame of the glow and frame animations at the given point (0..1); for the benchmark.
    void setAnimationFrame(double t);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void apply(bool animate);
    void setPending(bool pending);
    void placeSpinner();

    Module _module;
    ModuleDOut _output;
    bool _pending = false;
    bool _pressed = false;
    bool _longPressed = false;
    double _scale = 1.0;
    double _glow = 0;
    double _frameOn = 0;
    QPixmap _iconPixmap;
    QColor _spinnerColor;
    CircularProgress* _spinner = nullptr;
    QVariantAnimation* _scaleAnim = nullptr;
    QVariantAnimation* _glowAnim = nullptr;
    QVariantAnimation* _frameAnim = nullptr;
    QTimer* _hold = nullptr;
};
