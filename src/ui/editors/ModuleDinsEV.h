#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "models/DinM1.h"
#include "models/ModuleVM.h"

class CEButton;
class CScaffold;
class DraftWatch;
class ChoiceField;
class IconPickRow;
class WCustomTextFormField;
class WToggle;

// The settings of one input: its name, switch type, the output it drives, inverted logic, an inching
// time and its icon. It edits its own copy of the input and hands it to the save action, which sends
// it and closes the page when the module took it; the page sends nothing itself. Opened with its
// module, a bar says when the input's settings changed or vanished there (DraftWatch); the draft stays
// until Reload.
class ModuleDinsEV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDinsEV)

public:
    using SaveAction = std::function<QCoro::Task<void>(DinM1)>;

    // `typeKnown`: whether the stored input names its switch type (else nothing is chosen at first).
    // `outputs`: every output of the module, hidden ones included.
    ModuleDinsEV(DinM1 input, bool typeKnown, std::vector<ModuleDOut> outputs, SaveAction onSave,
                 ModuleVmPtr module = nullptr, QWidget* parent = nullptr);
    ~ModuleDinsEV() override;

    // The output shown at first: the input's "o", else its own index; the first output when no
    // output has that index; none without outputs.
    static std::optional<int64_t> _normalizedOutputId(const DinM1& input,
                                                      const std::vector<ModuleDOut>& outputs);

    const DinM1& input() const { return _input; }
    bool isBusy() const { return _busy; }
    WCustomTextFormField* nameField() const { return _name; }
    ChoiceField* typeField() const { return _type; }
    ChoiceField* outputField() const { return _output; }
    WToggle* invertedField() const { return _inverted; }
    WCustomTextFormField* inchingField() const { return _inching; }
    IconPickRow* iconRow() const { return _icon; }
    CEButton* saveButton() const { return _save; }
    DraftWatch* draftWatch() const { return _watch; }
    // Replaces the draft with the input as this module holds it (Reload).
    void reload(const ModuleVmPtr& module);

    QCoro::Task<void> _onSubmit();

private:
    void setBusy(bool busy);

    DinM1 _input;
    std::vector<ModuleDOut> _outputs;
    SaveAction _onSave;
    bool _nameEdited = false;
    bool _inchingEdited = false;
    bool _busy = false;
    WCustomTextFormField* _name;
    ChoiceField* _type;
    ChoiceField* _output = nullptr;
    WToggle* _inverted;
    WCustomTextFormField* _inching;
    IconPickRow* _icon;
    CEButton* _save;
    CScaffold* _scaffold;
    DraftWatch* _watch = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
