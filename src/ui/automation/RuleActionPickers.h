#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

#include "automation/ThenBase.h"
#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"

class QLabel;
class QListWidget;
class QPushButton;
class RuleCodeSource;

// A modal list of choices with a title and "Cancel": arrow keys move, Enter or a click picks,
// Escape and "Cancel" close it with nothing. While its content loads it shows a spinner and
// "Loading…"; a failure shows its message; an empty list shows the empty text.
class RuleListPicker final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleListPicker)

public:
    struct Row {
        QString icon;
        QString title;
        QString detail;  // a second line when not empty
        bool enabled = true;
        bool selected = false;
    };

    RuleListPicker(QWidget* host, const QString& title, const QString& emptyText);

    void setRows(std::vector<Row> rows);
    void setLoading();
    void setFailure(const QString& message);

    QListWidget* list() const { return _list; }
    QLabel* emptyLabel() const { return _empty; }
    QLabel* failureLabel() const { return _failure; }
    QWidget* loadingRow() const { return _loading; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<int>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;

private:
    void pick(int row);

    std::shared_ptr<std::optional<int>> _result = std::make_shared<std::optional<int>>();
    std::vector<Row> _rows;
    QListWidget* _list;
    QLabel* _empty;
    QLabel* _failure;
    QWidget* _loading;
    QPushButton* _cancel;
};

// The pickers of the rule editor: each yields a new action, or nothing.
namespace rule_pickers {

QCoro::Task<ThenPtr> pickSchedule(ModuleVmPtr module);
QCoro::Task<ThenPtr> pickScene(ModuleVmPtr module);
QCoro::Task<ThenPtr> selectSecurityState(std::optional<int64_t> current);
// Fetches the module's IR codes as it opens (`codes`: the module's own lists when none).
QCoro::Task<ThenPtr> pickIrCode(ModuleVmPtr module, std::optional<int64_t> current,
                                RuleCodeSource* codes = nullptr);
QCoro::Task<ThenPtr> editDelay(int64_t current);

}  // namespace rule_pickers
