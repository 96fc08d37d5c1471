#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "automation/AutomaticControlM.h"
#include "models/ModuleVM.h"
#include "utils/JsonFwd.h"

class DraftWatch;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

// The two rule cards of the controller editor: side by side from 520 px of width, else stacked.
class CtlRuleCards final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CtlRuleCards)

public:
    static constexpr int kSideBySideFrom = 520;
    CtlRuleCards(QWidget* first, QWidget* second, QWidget* parent = nullptr);
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QBoxLayout* _box;
};

// The editor of one automatic controller: name, measured value, output, thresholds, the rule that
// says which way the output follows them, and the stable time. It works on its own draft; Save lists
// every problem at the top and, when there is none, hands the draft to `onDone` (which saves it and
// closes the editor on success; a failed save keeps the editor and the draft). It sends nothing
// itself; kind and enabled flag travel unchanged. Changes on the module never touch the draft: a quiet
// bar says when the controller changed or vanished there (DraftWatch).
class ACEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ACEditV)

public:
    using OnDone = std::function<QCoro::Task<void>(AutomaticControlM, std::shared_ptr<const Json> opened)>;

    ACEditV(AutomaticControlM controller, ModuleVmPtr module, OnDone onDone, QWidget* parent = nullptr);

    const AutomaticControlM& controller() const { return _ac; }
    const QStringList& errors() const { return _errors; }
    QLabel* titleLabel() const { return _title; }
    QWidget* saveAction() const { return _save; }
    CtlRuleCards* ruleCards() const { return _ruleCards; }
    DraftWatch* draftWatch() const { return _watch; }

    QCoro::Task<void> _on_done();
    QCoro::Task<void> _on_ac_name_change();
    QCoro::Task<void> _on_select_sensor();
    QCoro::Task<void> _on_select_output();
    QCoro::Task<void> _editThreshold(bool upper);
    QCoro::Task<void> _on_edit_stable_time();
    void chooseRule(bool onBelowLower);

private:
    void rebuild();
    void reload(const ModuleVmPtr& module);
    QWidget* ruleCard(bool first);

    AutomaticControlM _ac;
    ModuleVmPtr _module;
    OnDone _onDone;
    QStringList _errors;
    bool _saving = false;
    DraftWatch* _watch = nullptr;
    QLabel* _title = nullptr;
    QWidget* _save = nullptr;
    QVBoxLayout* _column = nullptr;
    CtlRuleCards* _ruleCards = nullptr;
};
