#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "models/DoutM1.h"
#include "models/ModuleVM.h"

class CEButton;
class CScaffold;
class DraftWatch;
class ChoiceField;
class IconPickRow;
class WCustomTextFormField;
class WToggle;

// The settings of one output: its name, its state after power-up, inverted logic and its icon. It
// edits its own copy of the output and hands it to the save action, which sends it and closes the
// page when the module took it; the page sends nothing itself. Opened with its module, a bar says
// when the output's settings changed or vanished there (DraftWatch); the draft stays until Reload.
class ModuleDoutsEV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDoutsEV)

public:
    using SaveAction = std::function<QCoro::Task<void>(DoutM1)>;

    ModuleDoutsEV(DoutM1 output, SaveAction onSave, ModuleVmPtr module = nullptr, QWidget* parent = nullptr);
    ~ModuleDoutsEV() override;

    // The start-up state shown for a stored one: 0 to 3 as they are, anything else "Turn Off" (1).
    static int _normalizedStartupState(std::optional<int64_t> ss);

    const DoutM1& output() const { return _output; }
    bool isBusy() const { return _busy; }
    WCustomTextFormField* nameField() const { return _name; }
    ChoiceField* startupField() const { return _startup; }
    WToggle* invertedField() const { return _inverted; }
    IconPickRow* iconRow() const { return _icon; }
    CEButton* saveButton() const { return _save; }
    DraftWatch* draftWatch() const { return _watch; }
    // Replaces the draft with the output as this module holds it (Reload).
    void reload(const ModuleVmPtr& module);

    QCoro::Task<void> _onSubmit();

private:
    void setBusy(bool busy);
    void showOutput();

    DoutM1 _output;
    SaveAction _onSave;
    bool _busy = false;
    bool _nameEdited = false;
    WCustomTextFormField* _name;
    ChoiceField* _startup;
    WToggle* _inverted;
    IconPickRow* _icon;
    CEButton* _save;
    CScaffold* _scaffold;
    DraftWatch* _watch = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
