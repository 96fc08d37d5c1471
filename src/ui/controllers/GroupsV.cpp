/*
 * Lists one module's groups as rows in a single section card, and opens the editor, creates or
 * deletes a group from those rows. The constructor builds the page once and calls sync. Sync
 * rebuilds two maps from the module's groups, row key to group and row key to list position, and
 * hands the keys to KeyedWidgets with a builder and an updater. Row actions look their group up by
 * key when clicked, so they use what the row currently shows. After the editor or a delete
 * finishes, the module list is rebuilt and refresh re-reads the module, but only if the view still
 * exists.
 */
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
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"
#include "wids/UnreadableItemsRow.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

GroupsV::GroupsV(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(module ? std::move(module) : std::make_shared<const ModuleVM>()) {
    setObjectName(QStringLiteral("GroupsV"));
    // The app-wide list may hold a more recent copy of this module, found by its mid; that copy
    // replaces the one passed in.
    if (ModuleVmPtr found = ctl_ui::findModule(_module->mid)) _module = std::move(found);
    auto* add = new GlyphButton(QStringLiteral("add"), tr("Groups"));
    add->setObjectName(QStringLiteral("addGroup"));
    // The click starts `_onNew` without waiting for it, so the button handler returns at once.
    connect(add, &GlyphButton::clicked, this, [this] { spawn(_onNew()); });
    _add = add;

    QVBoxLayout* column =
        ctl_ui::pageColumn(this, new CAppBar2(tr("Groups"), {add}), QMargins(12, 12, 12, 12));
    // One section card, made once: its rows come and go inside it.
    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("groupEntries"));
    _entriesLayout = new QVBoxLayout(entries);
    _entriesLayout->setContentsMargins(0, 0, 0, 0);
    _entriesLayout->setSpacing(0);
    auto* section = new WSection(QString(), {entries});
    section->setObjectName(QStringLiteral("groupsSection"));
    column->addWidget(section);
    column->addStretch(1);
    // This needs `_entriesLayout` to exist already, because KeyedWidgets is given that layout to
    // fill.
    _entries = std::make_unique<KeyedWidgets>(_entriesLayout);
    layout()->addWidget(new UnreadableItemsRow(_module, &ModuleVM::groups_unreadable, this));
    ctl_ui::followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // The cards' texts are made from the items: a new language makes them again.
    onLanguageChange(this, [this] { sync(); });
    sync();
}

GroupsV::~GroupsV() = default;

// The result of `group_rules::newGroup` must carry an id, because the optional is read without a
// check.
int64_t GroupsV::_first_available_group_id() const { return *group_rules::newGroup(*_module).id; }

std::vector<QWidget*> GroupsV::rows() const {
    std::vector<QWidget*> out;
    for (int i = 0; i < _entriesLayout->count(); ++i)
        if (QWidget* entry = _entriesLayout->itemAt(i)->widget())
            if (auto* row = entry->findChild<QWidget*>(QStringLiteral("groupRow")); row && !entry->isHidden())
                out.push_back(row);
    return out;
}

void GroupsV::refresh() { follow(ctl_ui::findModule(_module->mid)); }

void GroupsV::follow(const ModuleVmPtr& module) {
    // The rows are rebuilt only when `takeNewer` accepts the given module; otherwise the current
    // rows stay.
    if (ctl_ui::takeNewer(_module, module)) sync();
}

void GroupsV::sync() {
    // Rows are kept by group and updated in place; only groups that come or go create or destroy one,
    // so the scroll place and the focus stay.
    static const std::vector<GroupM> none;
    // The static empty vector keeps the reference valid when the module has no group list.
    const std::vector<GroupM>& groups = _module->groups ? *_module->groups : none;
    // Two stored groups with one id still get a row each.
    const std::vector<QString> keys = KeyedWidgets::idKeys(groups, &GroupM::id);
    // Both maps are cleared and refilled on every sync, so the key of a group that has gone no
    // longer resolves and its old click handlers do nothing.
    _items.clear();
    _positions.clear();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        _items.insert(keys[i], groups[i]);
        // For example, the third group gets position 2, which later reaches `_onOpen` or
        // `_onDelete`.
        _positions.insert(keys[i], static_cast<int>(i));
    }
    const auto show = [&](int i, QWidget* entry) {
        const GroupM& g = groups[static_cast<std::size_t>(i)];
        // The divider shows only for i > 0, so the first row has no line above it.
        entry->findChild<QWidget*>(QStringLiteral("groupDivider"))->setVisible(i > 0);
        auto* row = entry->findChild<QWidget*>(QStringLiteral("groupRow"));
        // The label is written only when its text differs from the group's name.
        if (auto* name = row->findChild<QLabel*>(QStringLiteral("groupName")); name->text() != g.name)
            name->setText(g.name);
        row->setAccessibleName(g.name);
        return true;
    };
    _entries->set(
        keys,
        [&](int i) {
            // The builder creates a fresh entry for the key at index i, and `show` then fills in
            // its divider and name the same way it does for a kept entry.
            QWidget* entry = buildEntry(keys[static_cast<std::size_t>(i)]);
            show(i, entry);
            return entry;
        },
        show);
}

QWidget* GroupsV::buildEntry(const QString& key) {
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("groupEntry-") + key);
    auto* lay = new QVBoxLayout(entry);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QWidget* line = ctl_ui::divider();
    line->setObjectName(QStringLiteral("groupDivider"));
    lay->addWidget(line);
    // Every action takes the group its row shows, with its place in the list.
    auto* row = new TapArea([this, key] {
        const auto it = _items.constFind(key);
        // `_positions` is filled together with `_items`, so a key found here also has its
        // position.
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
        if (it != _items.cend()) spawn(_onDelete(*it, _positions.value(key)));
    });
    h->addWidget(del);
    lay->addWidget(row);
    return entry;
}

QCoro::Task<void> GroupsV::openEditor(GroupM group, std::optional<int> position) {
    // The view can be destroyed while the awaits below are pending; `self` turns null in that case
    // and refresh is skipped.
    QPointer<GroupsV> self(this);
    // A local copy keeps the route on the module as it was when the editor was asked for, even if
    // `_module` changes meanwhile.
    const ModuleVmPtr module = _module;
    QCoro::Task<void> showing =
        PageRoute::openByName(this, QStringLiteral("GroupEditV"), module->mid, group.id, position);
    co_await std::move(showing);
    // Only after the route's task completes is the module list rebuilt, and only after that do the
    // rows refresh.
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

// The position argument is not used here.
QCoro::Task<void> GroupsV::_onDelete(GroupM group, std::optional<int>) {
    // A group without an id stops here with a warning, before any question is asked.
    if (!group.id) {
        LogA::w(QStringLiteral("[GroupsV] a group without an id cannot be deleted"));
        co_return;
    }
    QPointer<GroupsV> self(this);
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> asking = ctl_ui::confirmDelete(group_rules::deleteQuestion(group.name));
    const bool yes = co_await std::move(asking);
    // Declining the question leaves everything unchanged.
    if (!yes) co_return;
    // The group the card showed when the dialog opened, wherever the list has moved it meanwhile.
    QCoro::Task<void> deleting =
        Handlers::group_del(module, *group.id, std::make_shared<const Json>(group.toMap()));
    co_await std::move(deleting);
    QCoro::Task<void> building = ctl_ui::rebuildModuleList();
    co_await std::move(building);
    if (self) refresh();
}
