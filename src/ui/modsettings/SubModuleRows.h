#pragma once

#include <QFrame>
#include <functional>

#include "models/ModuleVM.h"

class QLabel;

// The plain row frame of the classic module page: 56 px high, white whatever the theme, corners of
// 6 px; leading control, title with an optional subtitle under it, optional trailing control.
class SubModuduleBaseV : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubModuduleBaseV)

public:
    SubModuduleBaseV(QWidget* leading, QWidget* title, QWidget* subtitle, QWidget* trailing,
                     QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The row of one output: name, "On"/"Off", its icon and a toggle. A click on the toggle switches the
// output; a long press on it starts a timed command; a long press on the icon or the name edits them.
// A newer model of the output is shown in place (setOutput).
class SubModuleSwitchV final : public SubModuduleBaseV {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubModuleSwitchV)

public:
    SubModuleSwitchV(ModuleVmPtr module, const ModuleDOut& output, QWidget* parent = nullptr);

    // Shows a newer model of the same output; only what changed is touched.
    void setOutput(ModuleVmPtr module, const ModuleDOut& output);

    QWidget* toggle() const { return _toggle; }
    QWidget* icon() const { return _icon; }
    QWidget* titleArea() const { return _title; }
    QString titleText() const;
    QString subtitleText() const;

private:
    void showTexts();

    ModuleVmPtr _module;
    ModuleDOut _output;
    QWidget* _toggle = nullptr;
    QWidget* _icon = nullptr;
    QWidget* _title = nullptr;
    QLabel* _titleLabel = nullptr;
    QLabel* _subtitle = nullptr;
};

// The row of one input: name, "Active"/"Inactive" and its icon; a long press on the icon or the name
// edits them. A newer model of the input is shown in place (setInput).
class SubModuleInputV final : public SubModuduleBaseV {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubModuleInputV)

public:
    SubModuleInputV(ModuleVmPtr module, const ModuleDIn& input, QWidget* parent = nullptr);

    // Shows a newer model of the same input; only what changed is touched.
    void setInput(ModuleVmPtr module, const ModuleDIn& input);

    QWidget* icon() const { return _icon; }
    QWidget* titleArea() const { return _title; }
    QString titleText() const;
    QString subtitleText() const;

private:
    void showTexts();

    ModuleVmPtr _module;
    ModuleDIn _input;
    QWidget* _icon = nullptr;
    QWidget* _title = nullptr;
    QLabel* _titleLabel = nullptr;
    QLabel* _subtitle = nullptr;
};
