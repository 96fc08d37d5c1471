#include "schedules/ModuleListPage.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "home/ModuleListModel.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "schedules/PageRoute.h"
#include "schedules/SchedEditParts.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/LanguageFollower.h"
#include "wids/UnreadableItemsRow.h"

ModuleListPage::ModuleListPage(ModuleVmPtr module, const Frame& frame, QWidget* parent)
    : QWidget(parent),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _editorName(frame.editorName) {
    setObjectName(frame.objectName);
    refind();

    _scroll = new QScrollArea;
    _scroll->setObjectName(frame.scrollName);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    _list = new QVBoxLayout(page);
    _list->setContentsMargins(12, 12, 12, 96);  // room under the last card for the floating button
    _list->setSpacing(10);
    _scroll->setWidget(page);

    auto* scaffold = new CScaffold(new CAppBar2(frame.title), _scroll);
    _new =
        frame.newIcon.isEmpty()
            ? new QPushButton(frame.newText)
            : new QPushButton(MaterialIcons::icon(frame.newIcon,
                                                  AppTheme::color(AppTheme::scheme().onPrimaryContainer), 22),
                              frame.newText);
    _new->setObjectName(frame.newName);
    _new->setCursor(Qt::PointingHandCursor);
    _new->setFocusPolicy(Qt::StrongFocus);
    _new->setMinimumHeight(52);
    scaffold->setFloatingActionButton(_new);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scaffold);
    lay->addWidget(new UnreadableItemsRow(_module, frame.unreadable, this));

    // Only a published change of this module reaches the page; another module's packet costs nothing.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // The cards show their items' texts made in the language of the time: a new one makes them again.
    onLanguageChange(this, [this] { rebuild(); });
}

ModuleListPage::~ModuleListPage() = default;

void ModuleListPage::refind() {
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid)) _module = std::move(found);
}

void ModuleListPage::follow(const ModuleVmPtr& found) {
    // A module that left the list stays as it was last shown.
    if (!found || found == _module) return;
    _module = found;
    rebuild();
}

void ModuleListPage::beginColumn() { _next.clear(); }

void ModuleListPage::addToColumn(QWidget* widget) { _next.push_back(widget); }

void ModuleListPage::finishColumn(bool empty, const EmptyTexts& texts, std::function<void()> onCreate) {
    if (!empty && _empty) {
        _empty->hide();
        _empty->deleteLater();
        _empty = nullptr;
    }
    if (empty && !_empty)
        _empty = sched_parts::emptyState(texts.glyph, texts.title, texts.body, texts.action,
                                         std::move(onCreate), _scroll->widget());
    if (empty) _next.push_back(_empty);
    // The same widgets in the same order: the column stays as it is laid out, so nothing moves and
    // the scroll place and the focus are untouched. A widget deleted meanwhile reads as null here.
    const bool same = _columnMade && _column.size() == _next.size() &&
                      std::equal(_next.begin(), _next.end(), _column.begin(),
                                 [](QWidget* w, const QPointer<QWidget>& held) { return held.data() == w; });
    if (same) return;
    while (_list->count() > 0) delete _list->takeAt(0);
    for (QWidget* w : _next)
        if (w != _empty) _list->addWidget(w);
    if (empty) {
        _list->addStretch(1);  // centred in the height left under what precedes it
        _list->addWidget(_empty);
    }
    _list->addStretch(1);
    _column.assign(_next.begin(), _next.end());
    _columnMade = true;
}

QCoro::Task<void> ModuleListPage::openNew(int64_t id, int64_t highestId, QString limitNotice) {
    if (id > highestId) {
        Utils::toast(limitNotice, true);
        co_return;
    }
    QCoro::Task<void> showing = PageRoute::openByName(this, _editorName, _module->mid, id);
    co_await std::move(showing);
}

QCoro::Task<void> ModuleListPage::openStored(std::optional<int64_t> id, std::optional<int> position) {
    // The editor finds a stored item by its id; one without an id is not offered as a new item.
    if (!id) {
        LogA::w(QStringLiteral("[%1] an item without an id cannot be edited").arg(objectName()));
        co_return;
    }
    QCoro::Task<void> showing = PageRoute::openByName(this, _editorName, _module->mid, id, position);
    co_await std::move(showing);
}

QCoro::Task<bool> ModuleListPage::confirmDelete(QString label, QString question, QString name) {
    ConfirmArgs args;
    args.title = name.isEmpty() ? label : name;
    args.destructive = true;
    args.confirmLabel = label;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(std::move(question), args);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer == true;
}
