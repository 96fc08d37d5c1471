#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"
#include "models/security/SSSensor.h"

class QPushButton;
class TapCard;

// The bottom sheet that starts adding a security entry: one row per kind (Wired, Wireless, Remote).
// A row closes it with its kind; "Cancel", Escape and a click outside give none.
class SensorTypeDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SensorTypeDialog)

public:
    explicit SensorTypeDialog(QWidget* host);

    static QCoro::Task<std::optional<SSSensorType>> ask();

    const std::vector<TapCard*>& rows() const { return _rows; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<SSSensorType>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<SSSensorType>> _result = std::make_shared<std::optional<SSSensorType>>();
    std::vector<TapCard*> _rows;
    QPushButton* _cancel;
};

// The bottom sheet that chooses the module input a wired entry uses: one row per input of the
// module's list, the first one selected. "Select" closes it with the selected 0-based position;
// "Cancel", Escape and a click outside give none.
class SelectWiredInputDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectWiredInputDialog)

public:
    SelectWiredInputDialog(QWidget* host, const ModuleVM& module);

    static QCoro::Task<std::optional<int>> ask(ModuleVmPtr module);

    const std::vector<TapCard*>& rows() const { return _rows; }
    int selectedIndex() const { return _selectedIndex; }
    QPushButton* selectButton() const { return _select; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<int>> result() const { return _result; }

private:
    void _selectRow(int index);

    std::shared_ptr<std::optional<int>> _result = std::make_shared<std::optional<int>>();
    std::vector<TapCard*> _rows;
    int _selectedIndex = 0;
    QPushButton* _select;
    QPushButton* _cancel;
};
