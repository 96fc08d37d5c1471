/*
 * Shows one module's if-then rules as a column of cards and routes the user's actions on them to
 * the rule editor and the action handlers. rebuild reads the module's rule list, keys each rule
 * with KeyedWidgets::idKeys so rules sharing an id still get separate keys, reuses the card
 * already made for a key and deletes the cards whose key is gone, so cards survive refreshes. Card
 * callbacks look up the rule's place by key in _positions when they fire, not when the card was
 * made. A switch value waiting on its save is held in _pending, and rebuild shows it with the card
 * busy until the save returns.
 */
#include "automation/IFTTHomeV.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "automation/IFTTDetailsV.h"
#include "automation/IftCard.h"
#include "automation/RuleEditorLogic.h"
#include "automation/RuleUiParts.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "models/ModuleVMAutomationView.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "schedules/PageRoute.h"
#include "shell/RefreshNotifier.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/UnreadableItemsRow.h"

using namespace rule_ui;

namespace {

// An absent rule list gives an empty vector; either way the caller gets its own copy.
std::vector<IFTTM> rulesOf(const ModuleVM& m) { return m.ifts ? *m.ifts : std::vector<IFTTM>{}; }

// The counters leave out the first condition and first action and are clamped at zero: 3 actions
// give moreThens 2, and an empty action list gives 0, not -1.
IftCard::Texts textsOf(const IFTTM& rule, const AutomationModuleView& view) {
    IftCard::Texts t;
    t.title = rule_edit::cardTitle(rule);
    t.firstIf = rule_edit::firstIfText(rule, view);
    t.moreIfs = std::max(0, rule_edit::ifTotal(rule) - 1);
    t.firstThen = rule_edit::firstThenText(rule, view);
    t.moreThens = std::max(0, static_cast<int>(rule.thens.size()) - 1);
    return t;
}

}  // namespace

IFTTHomeV::IFTTHomeV(ModuleVmPtr module, QWidget* parent)
    : ModuleListPage(std::move(module),
                     {.objectName = QStringLiteral("IFTTHomeV"),
                      .title = tr("If-Then Rules"),
                      .scrollName = QStringLiteral("rulesScroll"),
                      .newName = QStringLiteral("newRuleButton"),
                      .newText = tr("New"),
                      .newIcon = {},
                      .editorName = QStringLiteral("IFTTDetailsV"),
                      .unreadable = &ModuleVM::ifts_unreadable},
                     parent) {
    connect(newButton(), &QPushButton::clicked, this, [this] { spawn(_onAdd()); });
    rebuild();
}

IFTTHomeV::~IFTTHomeV() = default;

std::vector<IFTTM> IFTTHomeV::rules() const { return rulesOf(*_module); }

// The ids of rules that could not be read are passed as well, so a new rule never gets the id of
// one of them.
int64_t IFTTHomeV::_firstAvailableId() const {
    return rule_edit::firstAvailableRuleId(rules(), _module->ifts_unreadable.ids);
}

// `position` is used only when it is in range and the rule there still has this id. Otherwise the
// first rule with the id is used. A rule no longer in the list falls back to its id as text, or an
// empty key when it has none. Example: for ids [5, 5] and position 1, the second key is returned.
QString IFTTHomeV::keyOf(const IFTTM& rule, std::optional<int> position) const {
    const std::vector<IFTTM> list = rules();
    const std::vector<QString> keys = KeyedWidgets::idKeys(list, &IFTTM::i);
    if (position && *position >= 0 && *position < static_cast<int>(list.size()) &&
        list[static_cast<std::size_t>(*position)].i == rule.i)
        return keys[static_cast<std::size_t>(*position)];
    for (std::size_t at = 0; at < list.size(); ++at)
        if (list[at].i == rule.i) return keys[at];
    return rule.i ? QString::number(*rule.i) : QString();
}

// Only items whose widget is an IftCard are collected; other widgets in the column are skipped.
std::vector<IftCard*> IFTTHomeV::cards() const {
    std::vector<IftCard*> out;
    for (int i = 0; i < _list->count(); ++i)
        if (auto* c = qobject_cast<IftCard*>(_list->itemAt(i)->widget())) out.push_back(c);
    return out;
}

void IFTTHomeV::rebuild() {
    beginColumn();
    QWidget* page = scrollArea()->widget();
    const std::vector<IFTTM> list = rules();
    const ModuleVMAutomationView view(*_module);
    // Two stored rules with one id still get a card each.
    const std::vector<QString> keys = KeyedWidgets::idKeys(list, &IFTTM::i);
    // The cards used in this pass; whatever stays in _cards after the loop belongs to a rule that
    // is no longer listed.
    QHash<QString, QPointer<IftCard>> kept;
    _positions.clear();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const IFTTM& rule = list[static_cast<std::size_t>(i)];
        const QString& key = keys[static_cast<std::size_t>(i)];
        _positions.insert(key, i);
        const bool busy = _pending.contains(key);
        // While a switch save is pending, the card shows the requested value. Otherwise it shows
        // the stored e, where a missing value counts as off.
        const bool enabled = busy ? _pending.value(key) : rule.e.value_or(0) != 0;
        // take removes the entry, so the clean-up loop below deletes only the cards that matched
        // no current key.
        QPointer<IftCard> card = _cards.take(key);
        if (card) {
            card->update(rule, textsOf(rule, view), enabled, busy);
        } else {
            // The switch reads the card's rule when it runs (each rebuild replaces it); the menu's
            // entries and a click hand over the rule they are for.
            auto holder = std::make_shared<QPointer<IftCard>>();
            IftCard::Args args;
            args.rule = rule;
            args.texts = textsOf(rule, view);
            args.enabled = enabled;
            args.busy = busy;
            // _positions is read when the switch fires, so it gives the rule's place as of the
            // latest rebuild.
            args.onToggle = [this, holder, key](bool value) {
                if (*holder) spawn(_onToggle((*holder)->rule(), value, _positions.value(key)));
            };
            args.onRunOnce = [this](const IFTTM& shown) { spawn(_onRunOnce(shown)); };
            args.onEdit = [this, key](const IFTTM& shown) { spawn(_onEdit(shown, _positions.value(key))); };
            args.onDelete = [this, key](const IFTTM& shown) {
                spawn(_onDelete(shown, _positions.value(key)));
            };
            card = new IftCard(std::move(args), page);
            *holder = card;
            card->setObjectName(QStringLiteral("ruleCard-") + key);
        }
        kept.insert(key, card);
        addToColumn(card);
    }
    // deleteLater defers destruction to the event loop, so a card whose own handler is still on
    // the stack is not destroyed under it.
    for (auto it = _cards.begin(); it != _cards.end(); ++it)
        if (it.value()) it.value()->deleteLater();
    _cards = kept;

    finishColumn(list.empty(),
                 {QStringLiteral("bolt"), tr("No automations yet"),
                  tr("Create rules that run when something happens, for example turn on a light when "
                     "motion is detected."),
                  tr("Create your first automation")},
                 [this] { spawn(_onAdd()); });

    // "New", muted while the module holds the most rules it can.
    const bool atLimit =
        static_cast<int>(list.size()) + _module->ifts_unreadable.count >= rule_edit::kMaxRules;
    sched_parts::styleNewButton(newButton(), atLimit);
}

QCoro::Task<void> IFTTHomeV::_onAdd() {
    // The editor saves through the handler and closes only once the module took the rule.
    QCoro::Task<void> opening =
        openNew(_firstAvailableId(), rule_edit::kMaxRules, tr("Maximum 12 automations can be created"));
    co_await std::move(opening);
}

QCoro::Task<void> IFTTHomeV::_onEdit(IFTTM rule, std::optional<int> position) {
    // The rule where it stands now (a menu may have opened before the list moved), else at `position`.
    const std::optional<int> at = placeOf(rules(), rule);
    QCoro::Task<void> opening = openStored(rule.i, at ? at : position);
    co_await std::move(opening);
}

QCoro::Task<void> IFTTHomeV::_onToggle(IFTTM stored, bool enabled, std::optional<int> position) {
    // The page may close during the save; self turns null then, and the code after the await
    // stops.
    QPointer<IFTTHomeV> self(this);
    const ModuleVmPtr module = _module;
    const QString key = keyOf(stored, position);
    // A second flip while a save for the same card is in flight is dropped; the card is busy then
    // anyway.
    if (_pending.contains(key)) co_return;  // one save per rule at a time
    _pending.insert(key, enabled);
    rebuild();
    // The switch is for the rule as its card showed it, wherever the module's list has moved it since.
    QCoro::Task<bool> saving = Handlers::ift_upsert(module, rule_edit::withEnabled(stored, enabled),
                                                    std::make_shared<const Json>(stored.toMap()));
    const bool ok = co_await std::move(saving);
    if (!self) co_return;
    if (!ok) LogA::w(QStringLiteral("[IFTTHomeV] switch save failed; the stored value stays"));
    _pending.remove(key);
    // After the save, the pending value is cleared and the card is rebuilt from the module, so a
    // failed save shows the old value again.
    refind();
    rebuild();
}

QCoro::Task<void> IFTTHomeV::_onRunOnce(IFTTM rule) {
    if (!rule.i) {
        LogA::w(QStringLiteral("[IFTTHomeV] a rule without an id cannot be run"));
        co_return;
    }
    const ModuleVmPtr module = _module;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Run this automation now?"));
    const std::optional<bool> answer = co_await std::move(asking);
    // Both a dismissed dialog (nullopt) and "No" stop here.
    if (answer != true) co_return;
    QCoro::Task<void> running = Handlers::ift_run(module, *rule.i);
    co_await std::move(running);
}

QCoro::Task<void> IFTTHomeV::_onDelete(IFTTM rule, std::optional<int>) {
    if (!rule.i) {
        // Removing "the rule with that id" would drop every rule without one.
        LogA::w(QStringLiteral("[IFTTHomeV] a rule without an id cannot be deleted"));
        co_return;
    }
    const ModuleVmPtr module = _module;
    QCoro::Task<bool> asking = confirmDelete(
        tr("Delete"), tr("Are you sure you want to delete this If-Then?"), rule_edit::cardTitle(rule));
    if (!co_await std::move(asking)) co_return;
    // The rule the card showed when the dialog opened, wherever the list has moved it meanwhile.
    QCoro::Task<void> deleting =
        Handlers::ift_del(module, *rule.i, std::make_shared<const Json>(rule.toMap()));
    co_await std::move(deleting);
}

void registerRuleListScreens(AppScreens& screens) {
    screens.add(QStringLiteral("IFTTHomeV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "IFTTHomeV");
        return module ? new IFTTHomeV(std::move(module)) : nullptr;
    });
    screens.add(QStringLiteral("IFTTDetailsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = PageRoute::moduleOf(args, "IFTTDetailsV");
        if (!module) return nullptr;
        bool missing = false;
        // storedItem sets `missing` when the route names a rule id that is not in the list. A null
        // rule without `missing` means no id was given, so a new rule is created.
        std::optional<IFTTM> rule = PageRoute::storedItem(module->ifts, &IFTTM::i, args, missing);
        if (missing) {
            LogA::w(QStringLiteral("[Screens] IFTTDetailsV: no such rule"));
            return nullptr;
        }
        if (!rule) {
            // The new rule takes the first free id, counting unreadable ids as taken, and starts
            // enabled. When that id is past kMaxRules, no page is opened.
            const int64_t id = rule_edit::firstAvailableRuleId(
                module->ifts ? *module->ifts : std::vector<IFTTM>{}, module->ifts_unreadable.ids);
            if (id > rule_edit::kMaxRules) return nullptr;
            rule = IFTTM();
            rule->i = id;
            rule->e = 1;
        }
        auto* page = new IFTTDetailsV(std::move(*rule), module);
        // The save replaces the rule the editor opened, also when another one has its id.
        page->setSaver([](ModuleVmPtr m, IFTTM r, Handlers::Opened opened) {
            return Handlers::ift_upsert(std::move(m), std::move(r), std::move(opened));
        });
        return page;
    });
}
