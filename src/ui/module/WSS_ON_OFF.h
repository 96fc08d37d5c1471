#pragma once

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "models/security/SSState.h"

class ModuleVM;
class QVariantAnimation;
class Glyph;
class CircularProgress;
class QLabel;

// One mode button of the arm/disarm panel: icon (or a spinner while its request runs) over the
// label, tinted with the mode's accent colour while selected.
class SecurityModeButton final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecurityModeButton)

public:
    struct Info {
        SSState mode;
        QString label;
        QString glyph;
        QColor accent;
        QColor secondary;
    };

    SecurityModeButton(Info info, bool selected, bool pending, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    SSState mode() const { return _info.mode; }
    QString label() const { return _info.label; }
    bool isSelected() const { return _selected; }
    bool isPending() const { return _pending; }
    bool reactsToTaps() const { return _tappable && _onTap; }
    // Shows another state in the widgets the button has; a button that does not react to taps
    // ignores them and takes no focus.
    void setState(bool selected, bool pending, bool tappable);
    void tap();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showState();

    Info _info;
    bool _selected;
    bool _pending;
    bool _tappable;
    std::function<void()> _onTap;
    Glyph* _glyph = nullptr;
    CircularProgress* _spinner = nullptr;
    QLabel* _label = nullptr;
};

// The banner over the panel while the module's siren output is on: a ringing bell, "ACTIVE" and the
// siren's name, with a pulsing shadow that runs only while the banner is on screen.
class SirenActiveBanner final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SirenActiveBanner)

public:
    static constexpr int kPulseMs = 900;

    explicit SirenActiveBanner(const QString& sirenName, QWidget* parent = nullptr);

    QString sirenName() const;
    QString activeText() const;
    bool isPulsing() const;
    double pulse() const { return _v; }
    // Draws one frame of the pulse at this value (0..1), for the benchmark and the gallery.
    void setPulseForFrame(double v);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QVariantAnimation* _pulse;
    QWidget* _badge;
    QLabel* _active;
    QLabel* _name;
    double _v = 0;
};

// The arm/disarm panel of one module's security system: Off, Stay (from firmware 4.32) and Away,
// the module's mode selected, and the siren banner while the siren output is on. A chosen mode goes
// to the action handler; the panel shows the new mode when its parent hands it the module's next view
// model. One request at a time: while one runs, no button reacts. The buttons stay; only the Stay
// button comes or goes with the firmware.
class WSS_ON_OFF final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WSS_ON_OFF)

public:
    using Module = std::shared_ptr<const ModuleVM>;

    explicit WSS_ON_OFF(Module module, QWidget* parent = nullptr);

    // Shows another view model of the module; a pending request stays pending.
    void setModule(Module module);

    std::vector<SecurityModeButton*> buttons() const { return _buttons; }
    SecurityModeButton* button(SSState mode) const;
    SirenActiveBanner* banner() const { return _banner; }
    std::optional<SSState> pendingMode() const { return _pending; }
    SSState shownMode() const;

    QCoro::Task<void> _set(SSState mode, SSState shown);
    // Shows a request under way without making one (the gallery's pending panel).
    void previewPending(SSState mode);

private:
    // Brings the buttons to the module and the pending request, making or removing only the
    // buttons of the modes offered or no longer offered.
    void showButtons();
    void updateBanner();

    Module _module;
    std::optional<SSState> _pending;
    std::vector<SecurityModeButton*> _buttons;
    QPointer<SirenActiveBanner> _banner;
    QWidget* _row = nullptr;
};
