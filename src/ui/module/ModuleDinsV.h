#pragma once

#include <QWidget>

#include "models/ModuleVM.h"

class QScrollArea;
class SlotWrap;

// The "Inputs" page of a protocol-1 module: every input as an input card, two per row, whose long
// press opens the input editor. It re-takes the module from the app-wide list on every refresh
// signal, so a saved input shows its new settings at once; when the list no longer has the module
// the page keeps what it shows.
class ModuleDinsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDinsV)

public:
    explicit ModuleDinsV(ModuleVmPtr module, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    SlotWrap* grid() const { return _grid; }
    QWidget* emptyText() const { return _empty; }

    void _onRefresh();

private:
    void rebuild();

    ModuleVmPtr _module;
    QScrollArea* _scroll = nullptr;
    SlotWrap* _grid = nullptr;
    QWidget* _empty = nullptr;
};
