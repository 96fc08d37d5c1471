#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "automation/IFTTM.h"
#include "models/ModuleVM.h"
#include "utils/JsonFwd.h"

class ActionList;
class DraftWatch;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The rule editor: the name, the condition groups (any group fires the rule), the ordered actions and,
// on firmware that has it, the repeat period. It edits its own draft of the rule from the moment it
// opens; the back arrow drops every change. Save hands the draft to the saver and closes the page only
// once the module took it (a failed save keeps the page and the draft); without a saver Save closes
// the page with the draft as its result. Changes on the module never touch the draft: when the rule
// changes or vanishes there a quiet bar says so (DraftWatch).
class IFTTDetailsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTTDetailsV)

public:
    using Result = std::optional<IFTTM>;
    // Sends the rule over the module's current view; true once the module took it.
    using Saver =
        std::function<QCoro::Task<bool>(ModuleVmPtr module, IFTTM rule, std::shared_ptr<const Json> opened)>;

    IFTTDetailsV(IFTTM rule, ModuleVmPtr module, QWidget* parent = nullptr);
    ~IFTTDetailsV() override;

    // Opens the editor on the opener's page stack and waits until it closes.
    static QCoro::Task<Result> edit(QWidget* opener, IFTTM rule, ModuleVmPtr module, Saver saver = {});

    void setSaver(Saver saver) { _saver = std::move(saver); }
    DraftWatch* draftWatch() const { return _watch; }
    bool isSaving() const { return _saving; }

    const IFTTM& rule() const { return _rule; }
    std::shared_ptr<Result> result() const { return _result; }
    QAbstractButton* saveButton() const { return _save; }
    ActionList* actionList() const { return _actions; }
    QWidget* advancedCard() const { return _advanced; }
    QLabel* repeatPill() const { return _repeatPill; }

    // The operations of the page (each ends in a rebuild).
    QCoro::Task<void> _onEditName();
    // `group`: the index of a group card, none for "Add another condition".
    QCoro::Task<void> _onIfTap(std::optional<std::size_t> group);
    QCoro::Task<void> _onIfRemoveTap(std::size_t index);
    QCoro::Task<void> _onAddThen();
    QCoro::Task<void> _onThenTap(ThenPtr action);
    // The editor or picker of the action's kind; nothing when it was left without a result.
    QCoro::Task<ThenPtr> _editThen(ThenPtr action);
    QCoro::Task<void> _onThenRemoveTap(ThenPtr action);
    void _onThenReorder(int oldIndex, int newIndex);
    QCoro::Task<void> _onRepeatPeriodTap();
    void _onDone();
    QCoro::Task<void> saveDraft();

private:
    void rebuild();
    void reload(const ModuleVmPtr& module);
    // The draft's groups and actions as the stored rule held them (its place there), for the watches
    // of the step editors.
    void resetOrigins();
    DraftWatch* groupWatch(std::optional<std::size_t> group) const;
    DraftWatch* actionWatch(const ThenPtr& action) const;
    QWidget* nameCard(QWidget* parent);
    QWidget* ifSection(QWidget* parent);
    QWidget* thenSection(QWidget* parent);
    QWidget* advancedSection(QWidget* parent);

    IFTTM _rule;
    ModuleVmPtr _module;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    Saver _saver;
    bool _saving = false;
    DraftWatch* _watch = nullptr;
    std::vector<std::optional<std::size_t>> _groupFrom;  // beside _rule.ifs
    std::map<const ThenBase*, std::size_t> _thenFrom;
    QAbstractButton* _save = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    ActionList* _actions = nullptr;
    QWidget* _advanced = nullptr;
    QLabel* _repeatPill = nullptr;
};
