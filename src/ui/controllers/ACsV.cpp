/*
 * Shows one module's automatic controllers as a column of cards under a title bar whose add button
 * opens the editor for a new controller. The constructor takes the newest view model of the
 * module, then subscribes to that module's change notices, which reach sync() through follow().
 * sync() rebuilds the key-to-controller and key-to-position tables that every card callback reads
 * at click time. It then lets KeyedWidgets build or refill one card per key. Edit, switch and
 * delete each run as a spawned coroutine through openEditor() or the action handlers, and a return
 * from the editor calls refresh().
 */
#include "controllers/ACsV.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controllers/CtlParts.h"
#include "handlers/Handlers.h"
#include "models/SensorVM1.h"
#include "ports/Dialogs.h"
#include "rules/ControllerRules.h"
#include "schedules/PageRoute.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/LanguageFollower.h"
#include "wids/ScheduleCardButton.h"
#include "wids/UnreadableItemsRow.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

ACsV::ACsV(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(module ? std::move(module) : std::make_shared<const ModuleVM>()) {
    setObjectName(QStringLiteral("ACsV"));
    // When the app-wide list already holds a view model for this module's mid, that one replaces
    // the one passed in, so the first sync shows the list's state rather than the caller's copy.
    if (ModuleVmPtr found = ctl_ui::findModule(_module->mid)) _module = std::move(found);
    auto* add = new GlyphButton(QStringLiteral("add"), tr("Advanced controllers"));
    add->setObjectName(QStringLiteral("addController"));
    // The button only starts the coroutine; spawn lets the click return while the editor stays
    // open.
    connect(add, &GlyphButton::clicked, this, [this] { spawn(_onAdd()); });
    _add = add;

    _column =
        ctl_ui::pageColumn(this, new CAppBar2(tr("Advanced controllers"), {add}), QMargins(12, 12, 12, 12));
    // The stretch is added before the cards, and the comment says the cards go before it; cards()
    // skips it because a stretch item has no widget.
    _column->addStretch(1);  // the cards go before it
    _cards = std::make_unique<KeyedWidgets>(_column);
    // The row is added to the page's outer layout made by pageColumn, so it sits below the
    // scaffold rather than inside the scrolling column.
    layout()->addWidget(new UnreadableItemsRow(_module, &ModuleVM::acs_unreadable, this));
    ctl_ui::followModule(this, _module->mid, [this](const ModuleVmPtr& found) { follow(found); });
    // The cards' texts are made from the controllers: a new language makes them again.
    onLanguageChange(this, [this] { sync(); });
    // The first fill happens here; after this only module changes and language changes call
    // sync().
    sync();
}

ACsV::~ACsV() = default;

// Takes the id that ctl_rules::newController assigns to a new controller for the held module. The
// optional is dereferenced without a check, so that controller must carry an id.
int64_t ACsV::_first_available_ac_id() const { return *ctl_rules::newController(*_module).id; }

std::vector<QWidget*> ACsV::cards() const {
    // Walks the column in layout order and keeps only widgets whose object name starts with
    // "acCard", which buildCard gives every card ("acCard-" plus its key). The stretch item
    // returns no widget and is dropped by the null test.
    std::vector<QWidget*> out;
    for (int i = 0; i < _column->count(); ++i)
        if (QWidget* w = _column->itemAt(i)->widget();
            w && w->objectName().startsWith(QLatin1String("acCard")))
            out.push_back(w);
    return out;
}

// findModule can return null, for example when the module has left the list or no list is
// registered; takeNewer then keeps the held module and nothing is redrawn.
void ACsV::refresh() { follow(ctl_ui::findModule(_module->mid)); }

void ACsV::follow(const ModuleVmPtr& module) {
    // takeNewer compares pointers, so a notice carrying the same view model, or none, does not
    // rebuild the cards.
    if (ctl_ui::takeNewer(_module, module)) sync();
}

void ACsV::sync() {
    // Cards are kept by controller and updated in place; only controllers that come or go create or
    // destroy one, so the scroll place and the focus stay.
    static const std::vector<AutomaticControlM> none;
    // acs is optional; the static empty vector lets `list` stay a reference in both cases, and an
    // absent list clears every card.
    const std::vector<AutomaticControlM>& list = _module->acs ? *_module->acs : none;
    // Two stored controllers with one id still get a card each.
    const std::vector<QString> keys = KeyedWidgets::idKeys(list, &AutomaticControlM::id);
    // Both tables are rebuilt from scratch each time so that a card's callbacks, which hold only
    // its key, find the controller and place of the latest sync. Example: with two controllers,
    // keys[0] maps to position 0 and keys[1] to position 1, whatever their ids are.
    _items.clear();
    _positions.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        _positions.insert(keys[i], static_cast<int>(i));
        _items.insert(keys[i], list[i]);
    }
    _cards->set(
        keys,
        [&](int i) {
            // The new card is filled right away, so it never shows its empty labels.
            QWidget* card = buildCard(keys[static_cast<std::size_t>(i)]);
            updateCard(card, list[static_cast<std::size_t>(i)]);
            return card;
        },
        [&](int i, QWidget* card) {
            updateCard(card, list[static_cast<std::size_t>(i)]);
            // Returning true keeps the existing card, which is only refilled.
            return true;
        });
}

QWidget* ACsV::buildCard(const QString& key) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* name = ctl_ui::plain(QString(), 18, 600);
    name->setObjectName(QStringLiteral("acName"));
    header->addWidget(name, 1);
    auto* state = ctl_ui::plain(QString(), 13);
    state->setObjectName(QStringLiteral("acState"));
    state->setProperty("role", QStringLiteral("muted"));
    header->addWidget(state);
    auto* sw = new SwitchButton;
    sw->setObjectName(QStringLiteral("acSwitch"));
    sw->setCheckable(true);
    // The switch shows the stored state until the module list carries the saved change.
    connect(sw, &SwitchButton::clicked, this, [this, sw, key] {
        const auto it = _items.constFind(key);
        if (it == _items.cend()) return;
        sw->setChecked(it->enabled == 1);
        spawn(_onSwitch(*it, _positions.value(key)));
    });
    header->addWidget(sw);
    col->addLayout(header);
    col->addWidget(ctl_ui::divider());

    auto* row = new QHBoxLayout;
    auto* kind = ctl_ui::plain(QString(), 14, 500);
    kind->setObjectName(QStringLiteral("acKind"));
    row->addWidget(kind, 1, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // These object names are the ones that updateCard's text table looks up, so a renamed label
    // here stops being filled.
    for (const char* objectName : {"acLower", "acUpper", "acRule", "acStable", "acCurrent"}) {
        auto* l = ctl_ui::plain(QString(), 13);
        l->setObjectName(QLatin1String(objectName));
        l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        lines->addWidget(l, 0, Qt::AlignTrailing);
    }
    row->addLayout(lines);
    col->addLayout(row);
    col->addWidget(ctl_ui::divider());

    auto* buttons = new QHBoxLayout;
    // Every action takes the controller its card shows, with its place in the list.
    auto* edit = new ScheduleCardButton(QStringLiteral("edit"), tr("Edit"), [this, key] {
        const auto it = _items.constFind(key);
        if (it != _items.cend()) spawn(_onEdit(*it, _positions.value(key)));
    });
    edit->setObjectName(QStringLiteral("acEdit"));
    auto* del = new ScheduleCardButton(QStringLiteral("delete"), tr("Delete"), [this, key] {
        const auto it = _items.constFind(key);
        if (it != _items.cend()) spawn(_onDelete(*it, _positions.value(key)));
    });
    del->setObjectName(QStringLiteral("acDelete"));
    buttons->addWidget(edit, 1);
    buttons->addWidget(del, 1);
    col->addLayout(buttons);

    auto* card = new WSection(QString(), {body});
    // The "acCard" prefix is what cards() filters on.
    card->setObjectName(QStringLiteral("acCard-") + key);
    return card;
}

void ACsV::updateCard(QWidget* card, const AutomaticControlM& c) {
    const std::optional<SensorValueVM> value =
        c.i1 && c.i2 ? _module->getSensorById(*c.i1, static_cast<int>(*c.i2)) : std::nullopt;
    const bool enabled = c.enabled == 1;
    const QString title =
        c.name && !c.name->isEmpty() ? *c.name : tr("Controller ") + QString::number(c.id.value_or(0));
    const QString dash = QStringLiteral("-");
    const std::pair<const char*, QString> texts[] = {
        {"acName", title},
        {"acState", enabled ? tr("Enabled") : tr("Disabled")},
        {"acKind", ctl_rules::kindLabel(value)},
        {"acLower", tr("Lower: ") + ctl_rules::thresholdLabel(c.lowerThreshold(), dash)},
        {"acUpper", tr("Upper: ") + ctl_rules::thresholdLabel(c.upperThreshold(), dash)},
        {"acRule", ctl_rules::ruleLabel(c)},
        {"acStable", tr("Stable: ") + ctl_rules::stableTimeLabel(c.stable_time_s)},
        {"acCurrent", tr("Current Value: ") + ctl_rules::currentValueLabel(value)},
    };
    // A label is set only when its text differs, and a label the card lacks is skipped.
    for (const auto& [objectName, text] : texts)
        if (auto* l = card->findChild<QLabel*>(QLatin1String(objectName)); l && l->text() != text)
            l->setText(text);
    if (auto* sw = card->findChild<SwitchButton*>(QStringLiteral("acSwitch"))) {
        if (sw->isChecked() != enabled) sw->setChecked(enabled);
        // The switch's accessible name is the card title, so each switch is announced with its
        // controller.
        sw->setAccessibleName(title);
    }
}

QCoro::Task<void> ACsV::openEditor(AutomaticControlM controller, std::optional<int> position) {
    // The view can be destroyed while the editor is open; the guard lets refresh() run only if it
    // still exists.
    QPointer<ACsV> self(this);
    const ModuleVmPtr module = _module;
    QCoro::Task<void> showing =
        PageRoute::openByName(this, QStringLiteral("ACEditV"), module->mid, controller.id, position);
    co_await std::move(showing);
    // After the editor is gone the view re-reads the module, in case a change notice was missed
    // while the editor was covering the page.
    if (self) refresh();
}

QCoro::Task<void> ACsV::_onAdd() {
    // A new controller goes without a position, because it has no place in the list yet.
    QCoro::Task<void> opening = openEditor(ctl_rules::newController(*_module));
    co_await std::move(opening);
}

QCoro::Task<void> ACsV::_onEdit(AutomaticControlM controller, std::optional<int> position) {
    QCoro::Task<void> opening = openEditor(std::move(controller), position);
    co_await std::move(opening);
}

QCoro::Task<void> ACsV::_onSwitch(AutomaticControlM stored, std::optional<int>) {
    // The switch is for the controller as its card showed it, wherever the list has moved it since.
    QCoro::Task<void> saving = Handlers::acs_upsert(_module, ctl_rules::toggled(stored), false,
                                                    std::make_shared<const Json>(stored.toMap()));
    co_await std::move(saving);
}

QCoro::Task<void> ACsV::_onDelete(AutomaticControlM controller, std::optional<int>) {
    // A controller without an id is logged and skipped before any question is asked.
    if (!controller.id) {
        LogA::w(QStringLiteral("[ACsV] a controller without an id cannot be deleted"));
        co_return;
    }
    // The module is copied before the dialog is awaited, so the delete goes to the module this
    // view held when the question was asked, even if a newer view model arrives meanwhile.
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> asking = ctl_ui::confirmDelete(tr("Are you sure you want to delete this controller?"));
    const bool yes = co_await std::move(asking);
    // A no, or a dialog that is dismissed, leaves the controller untouched.
    if (!yes) co_return;
    // The controller the card showed when the dialog opened, wherever the list has moved it meanwhile.
    QCoro::Task<void> deleting =
        Handlers::acs_del(module, *controller.id, std::make_shared<const Json>(controller.toMap()));
    co_await std::move(deleting);
}
