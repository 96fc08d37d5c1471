#include "controllers/GroupsV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controllers/CtlParts.h"
#include "handlers/Handlers.h"
#include "ports/Dialogs.h"
#include "rules/GroupRules.h"
#include "schedules/PageRoute.h"
#include "shell/RefreshNotifier.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/TapArea.h"
#include "wids/UnreadableItemsRow.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

GroupsV::GroupsV(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(module ? std::move(module) : std::make_shared<const ModuleVM>()) {
    setObjectName(QStringLiteral("GroupsV"));
    if (ModuleVmPtr found = ctl_ui::findModule(_module->mid)) _module = std::move(found);
    auto* add = new GlyphButton(QStringLiteral("add"), tr("Groups"));
    add->setObjectName(QStringLiteral("addGroup"));
    connect(add, &GlyphButton::clicked, this, [this] { spawn(_onNew()); });
    _add = add;

    _column = ctl_ui::pageColumn(this, new CAppBar2(tr("Groups"), {add}), QMargins(12, 12, 12, 12));
    layout()->addWidget(new UnreadableItemsRow(_module, &ModuleVM::groups_unreadable, this));
    RefreshNotifier::listen(this, [this](PageToRefresh) { refresh(); });
    rebuild();
}

int64_t GroupsV::_first_available_group_id() const { return *group_rules::newGroup(*_module).id; }

std::vector<QWidget*> GroupsV::rows() const {
    std::vector<QWidget*> out;
    if (!_section) return out;
    for (QWidget* w : _section->findChildren<QWidget*>(QStringLiteral("groupRow")))
        if (!w->isHidden()) out.push_back(w);
    return out;
}

void GroupsV::refresh() {
    if (ModuleVmPtr found = ctl_ui::findModule(_module->mid)) _module = std::move(found);
    rebuild();
}

void GroupsV::rebuild() {
    // Rows are kept by group and updated in place; only groups that come or go create or destroy one,
    // and the card around them is laid out again only when the order of the rows changed.
    const std::vector<GroupM> groups = _module->groups ? *_module->groups : std::vector<GroupM>{};
    // Two stored groups with one id still get a row each.
    const std::vector<QString> listed = KeyedWidgets::idKeys(groups, &GroupM::id);
    const QStringList keys(listed.begin(), listed.end());
    QHash<QString, QPointer<QWidget>> kept;
    _items.clear();
    _positions.clear();
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        const GroupM& g = groups[static_cast<std::size_t>(i)];
        const QString& key = keys[i];
        _items.insert(key, g);
        _positions.insert(key, i);
        QPointer<QWidget> row = _rows.take(key);
        if (!row) row = buildRow(key);
        if (auto* name = row->findChild<QLabel*>(QStringLiteral("groupName")); name->text() != g.name)
            name->setText(g.name);
        row->setAccessibleName(g.name);
        kept.insert(key, row);
    }
    for (const QPointer<QWidget>& gone : std::as_const(_rows))
        if (gone) {
            gone->hide();
            gone->deleteLater();
        }
    _rows = kept;
    if (_section && keys == _shownKeys) return;
    _shownKeys = keys;
    std::vector<QWidget*> rows;
    for (const QString& key : keys) rows.push_back(_rows.value(key));
    // The rows move into the new card before the old one goes.
    QWidget* old = _section;
    while (QLayoutItem* item = _column->takeAt(0)) delete item;
    _section = new WSection(QString(), rows);
    _section->setObjectName(QStringLiteral("groupsSection"));
    _column->addWidget(_section);
    _column->addStretch(1);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

QWidget* GroupsV::buildRow(const QString& key) {
    // Every action takes the group its row shows, with its place in the list.
    auto* row = new TapArea([this, key] {
        const auto it = _items.constFind(key);
        if (it != _items.cend()) spawn(_onOpen(*it, _positions.value(key)));
    });
    row->setObjectName(QStringLiteral("groupRow"));
    row->setCursor(Qt::PointingHandCursor);
    row->setFocusPolicy(Qt::StrongFocus);
    row->setMinimumHeight(52);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 4, 8, 4);
    auto* name = ctl_ui::plain(QString(), 15, 500);
    name->setObjectName(QStringLiteral("groupName"));
    h->addWidget(name, 1);
    auto* del = new GlyphButton(QStringLiteral("delete"), tr("Delete"), 40, 22);
    del->setObjectName(QStringLiteral("deleteGroup"));
    del->setColor(AppTheme::color(AppTheme::scheme().error));
    connect(del, &GlyphButton::clicked, this, [this, key] {
        const auto it = _items.constFind(key);
        if (it != _items.cend()) spawn(_onDelete(*it));
    });
    h->addWidget(del);
    return row;
}

QCoro::Task<void> GroupsV::openEditor(GroupM group, std::optional<int> position) {
    QPointer<GroupsV> self(this);
    const ModuleVmPtr module = _module;
    QCoro::Task<void> showing =
        PageRoute::openByName(this, QStringLiteral("GroupEditV"), module->mid, group.id, position);
    co_await std::move(showing);
    QCoro::Task<void> building = ctl_ui::rebuildModuleList();
    co_await std::move(building);
    if (self) refresh();
}

QCoro::Task<void> GroupsV::_onNew() {
    QCoro::Task<void> opening = openEditor(group_rules::newGroup(*_module));
    co_await std::move(opening);
}

QCoro::Task<void> GroupsV::_onOpen(GroupM group, std::optional<int> position) {
    QCoro::Task<void> opening = openEditor(std::move(group), position);
    co_await std::move(opening);
}

QCoro::Task<void> GroupsV::_onDelete(GroupM group) {
    if (!group.id) {
        LogA::w(QStringLiteral("[GroupsV] a group without an id cannot be deleted"));
        co_return;
    }
    QPointer<GroupsV> self(this);
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> asking = ctl_ui::confirmDelete(group_rules::deleteQuestion(group.name));
    const bool yes = co_await std::move(asking);
    if (!yes) co_return;
    QCoro::Task<void> deleting = Handlers::group_del(module, *group.id);
    co_await std::move(deleting);
    QCoro::Task<void> building = ctl_ui::rebuildModuleList();
    co_await std::move(building);
    if (self) refresh();
}
