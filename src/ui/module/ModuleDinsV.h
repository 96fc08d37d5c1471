#pragma once

#include <QWidget>

#include "models/ModuleVM.h"

class QScrollArea;
class SlotWrap;

// The "Inputs" page of a protocol-1 module: every input as an input card, two per row, whose long
// press opens the input editor. It follows its module's change notices of the app-wide list, so a
// saved input or a pushed state shows at once in the cards the page has (new cards only when the
// inputs themselves came or went); another module's change costs it nothing. When the list no
// longer has the module the page keeps what it shows.
class ModuleDinsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDinsV)

public:
    explicit ModuleDinsV(ModuleVmPtr module, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    SlotWrap* grid() const { return _grid; }
    QWidget* emptyText() const { return _empty; }

    // The list's newest object of the module (nullptr: gone from the list).
    void follow(const ModuleVmPtr& found);

private:
    void rebuild();
    // Shows `_module`'s inputs in the cards the page has.
    void showInputs();
    // The inputs the cards were made for.
    std::vector<int64_t> _builtIds;

    ModuleVmPtr _module;
    QScrollArea* _scroll = nullptr;
    SlotWrap* _grid = nullptr;
    QWidget* _empty = nullptr;
};
