#pragma once

#include <QCoroTask>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "dialogs/OverlayDialog.h"

class QLabel;
class QPushButton;
class QSlider;
class SwitchButton;
class Glyph;
class GlyphButton;

// The seasonal adjustment of a schedule: a switch and a percentage from 0 to 200 in steps of 5.
// Confirm gives [switch, percent]; Cancel, the cross, Escape and a click outside give nothing. The
// percentage survives switching off and on and is returned also with the switch off.
class SeasonalAdjustDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SeasonalAdjustDialog)

public:
    using Result = std::pair<bool, int64_t>;

    // `sa` absent counts as 100. A stored percentage off the steps or outside 0 .. 200 is shown and
    // returned unchanged until the slider is moved.
    SeasonalAdjustDialog(QWidget* host, bool esa, std::optional<int64_t> sa);

    // dEditSeasonalAdjust: opened over the window of `context` (the root window when none).
    static QCoro::Task<std::optional<Result>> edit(QWidget* context, bool esa, std::optional<int64_t> sa);

    std::shared_ptr<std::optional<Result>> result() const { return _result; }
    SwitchButton* enabledSwitch() const { return _switch; }
    QSlider* slider() const { return _slider; }
    QLabel* statusLabel() const { return _status; }
    QLabel* explanationLabel() const { return _explanation; }
    QWidget* sliderBox() const { return _sliderBox; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    GlyphButton* closeButton() const { return _close; }

protected:
    QWidget* initialFocus() const override;

private:
    void refresh(bool animate);

    std::shared_ptr<std::optional<Result>> _result = std::make_shared<std::optional<Result>>();
    bool _enabled;
    int64_t _value;
    SwitchButton* _switch;
    QLabel* _status;
    Glyph* _explanationIcon;
    QLabel* _explanation;
    QWidget* _sliderBox;
    QLabel* _current;
    QSlider* _slider;
    QPushButton* _cancel;
    QPushButton* _confirm;
    GlyphButton* _close;
};

QCoro::Task<std::optional<SeasonalAdjustDialog::Result>> dEditSeasonalAdjust(QWidget* context, bool esa,
                                                                             std::optional<int64_t> sa);
