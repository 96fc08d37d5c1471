#pragma once

#include <QCoroTask>
#include <memory>

class AppScreens;
class DinM1;
class DoutM1;
class ModuleDIn;
class ModuleDOut;
class ModuleDinsEV;
class ModuleDoutsEV;
class ModuleVM;
class QWidget;

// Opens the item editors of a module as pages over the current one; each saves through the action
// handlers, which close the page once the module took the change.
namespace EditorPages {

// The records the editors start from, made from the items as the module list shows them.
DoutM1 doutRecord(const ModuleDOut& output);
DinM1 dinRecord(const ModuleDIn& input);

// The pages themselves, saving through the action handlers.
ModuleDoutsEV* outputEditor(std::shared_ptr<const ModuleVM> module, DoutM1 output);
ModuleDinsEV* inputEditor(std::shared_ptr<const ModuleVM> module, DinM1 input, bool typeKnown);

// The output editor; completes when its page is gone.
QCoro::Task<void> openOutputEditor(std::shared_ptr<const ModuleVM> module, DoutM1 output);
// The input editor, with the module's outputs; returns at once. `typeKnown`: whether the module
// reported the input's switch type.
void openInputEditor(std::shared_ptr<const ModuleVM> module, DinM1 input, bool typeKnown = true);

// Pushes a page on the program's page stack; false (and the page deleted) when there is none.
bool pushPage(QWidget* page);

}  // namespace EditorPages

// Registers the output editor ("ModuleDoutsEV") and the input editor ("ModuleDinsEV"), each opened
// with the values "mid" and "index" for the item as the app-wide module list shows it now.
void registerItemEditorScreens(AppScreens& screens);
