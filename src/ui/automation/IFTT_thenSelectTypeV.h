#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <vector>

#include "automation/RuleEditorLogic.h"
#include "automation/ThenBase.h"
#include "models/ModuleVM.h"

// The action kind chooser: the kinds the module can run in the groups "Devices", "Automations" and
// "Notifications"; a tap closes the page with a new, blank action of that kind, the back arrow with
// none. A greyed option (cloud SMS without the WebSocket transport) does nothing.
class IFTT_thenSelectTypeV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTT_thenSelectTypeV)

public:
    using Result = std::shared_ptr<ThenPtr>;

    explicit IFTT_thenSelectTypeV(ModuleVmPtr module, QWidget* parent = nullptr);

    // Opens the chooser on the opener's page stack; the blank action, or nothing.
    static QCoro::Task<ThenPtr> choose(QWidget* opener, ModuleVmPtr module);

    const std::vector<rule_edit::ThenOption>& options() const { return _options; }
    // The row of an option, by its kind (nullptr when not offered).
    QWidget* optionRow(ThenType kind) const;
    ThenPtr result() const { return *_result; }
    void _pick(ThenType kind);

private:
    ModuleVmPtr _module;
    std::vector<rule_edit::ThenOption> _options;
    std::vector<QWidget*> _rows;
    Result _result = std::make_shared<ThenPtr>();
};
