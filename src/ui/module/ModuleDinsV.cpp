/*
 * Shows a module's inputs as cards in a scrolled grid, or a centred note when it has none. The
 * constructor takes the list's newest object of the module, subscribes follow to that module's
 * change notices and builds the page. On a notice, follow either refreshes the cards already shown
 * through showInputs or, when the input ids changed, builds the page again through rebuild.
 * _builtIds holds the ids the cards were made for, and follow compares the new ids against it.
 */
#include "module/ModuleDinsV.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "cards/DeviceCard.h"
#include "home/ModuleListModel.h"
#include "module/ModuleKit.h"
#include "module/SlotWrap.h"
#include "registry/Registry.h"
#include "wids/CScaffold.h"
#include "wids/LanguageFollower.h"

ModuleDinsV::ModuleDinsV(ModuleVmPtr module, QWidget* parent) : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("ModuleDinsV"));
    // The object passed in may be older than the list's copy, so the list's copy is used whenever
    // the module is found there.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid)) _module = std::move(found);
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scaffold = new CScaffold(new CAppBar2(tr("Inputs")), _scroll);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scaffold);
    // The page subscribes only when the list exists; without the list it never refreshes.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // The cards' texts are made from the inputs: a new language makes them again.
    onLanguageChange(this, [this] { showInputs(); });
    rebuild();
}

void ModuleDinsV::follow(const ModuleVmPtr& found) {
    // Without the module in the list the page keeps what it shows; the page below it leaves.
    if (!found || found == _module) return;
    _module = found;
    // Ids are compared in order, so reordered inputs also cause a rebuild. The same ids in the
    // same order only refresh the existing cards.
    std::vector<int64_t> ids;
    for (const ModuleDIn& in : _module->dins) ids.push_back(in.id);
    if (ids != _builtIds) {
        rebuild();
        return;
    }
    showInputs();
}

void ModuleDinsV::showInputs() {
    // With no grid the module had no inputs, and the empty note has nothing to refresh.
    if (!_grid) return;
    // The same inputs: each card shows its input's settings and state.
    for (int i = 0; i < _grid->slotCount() && i < static_cast<int>(_module->dins.size()); ++i)
        if (auto* card = qobject_cast<DeviceCard*>(_grid->slotAt(i)))
            card->setSpec(DeviceCard::inputSpec(_module, _module->dins[static_cast<size_t>(i)], true));
}

void ModuleDinsV::rebuild() {
    // The scroll offset is read before the old page goes and is set again afterwards, so a rebuild
    // does not jump back to the top.
    const int scroll = _scroll->verticalScrollBar()->value();
    // deleteLater defers the deletion to the event loop, so a rebuild started from a handler of an
    // old card does not free that card while its handler is still running.
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    // These are cleared first so that the accessors and showInputs never reach widgets of the old
    // page.
    _grid = nullptr;
    _empty = nullptr;
    _builtIds.clear();
    for (const ModuleDIn& in : _module->dins) _builtIds.push_back(in.id);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 12, 12, 8);
    if (_module->dins.empty()) {
        auto* text = module_kit::plainLabel(tr("No inputs available"), 14, QFont::Normal,
                                            module_kit::onSurfaceVariant());
        text->setAlignment(Qt::AlignCenter);
        _empty = text;
        col->addStretch(1);
        col->addWidget(text);
        col->addStretch(1);
    } else {
        _grid = new SlotWrap([](int) { return 2; }, [](int slotWidth) { return slotWidth / 2; }, 8, 8);
        _grid->setObjectName(QStringLiteral("module-dins-grid"));
        for (const ModuleDIn& in : _module->dins) _grid->addSlot(DeviceCard::input(_module, in, true));
        col->addWidget(_grid);
        col->addStretch(1);
    }
    _scroll->setWidget(page);
    _scroll->verticalScrollBar()->setValue(scroll);
}
