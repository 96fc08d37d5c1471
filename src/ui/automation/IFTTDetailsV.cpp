/*
 * Edits one If-Then rule as a pushed page: its name, its condition groups (OR between groups, AND
 * within a group), its ordered actions and, when the module supports it, a repeat period. Every
 * edit changes the working copy _rule and then calls rebuild, which throws away the whole content
 * widget and builds it again from _rule. A DraftWatch compares the draft with the module's stored
 * copy of the same rule id. _groupFrom and _thenFrom remember which stored group or action each
 * current one came from, so the step editors can be given a watch on their stored counterpart.
 * Saving checks the copy, hands it to the saver when there is one, and on success fills the shared
 * result and closes the page.
 */
#include "automation/IFTTDetailsV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "automation/ActionList.h"
#include "automation/IFTT_thenSelectTypeV.h"
#include "automation/IFT_ifV.h"
#include "automation/RuleActionPickers.h"
#include "automation/RuleEditorLogic.h"
#include "automation/RuleUiParts.h"
#include "automation/ThenEditors.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditNameDialog.h"
#include "models/ModuleVMAutomation.h"
#include "models/ModuleVMAutomationView.h"
#include "ports/Dialogs.h"
#include "schedules/DraftLookup.h"
#include "schedules/PageRoute.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"

using namespace rule_ui;

namespace {

// A tappable card: a rounded surface with a thin outline (the error colour when what it shows is
// missing); Enter or Space taps it.
TapArea* tapCard(const QString& name, std::function<void()> onTap, QWidget* parent, bool missing = false) {
    // The tap handler is owned by the TapArea. StrongFocus lets Tab reach the card for keyboard
    // taps.
    auto* card = new TapArea(std::move(onTap), parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFocusPolicy(Qt::StrongFocus);
    card->setCursor(Qt::PointingHandCursor);
    // Dynamic properties the style sheet reads; "missing" selects the error outline.
    card->setProperty("ruleCard", true);
    card->setProperty("missing", missing);
    return card;
}

GlyphButton* deleteButton(QWidget* parent, std::function<void()> onTap) {
    auto* b = new GlyphButton(QStringLiteral("delete_outline"), IFTTDetailsV::tr("Delete"), 36, 20, parent);
    b->setObjectName(QStringLiteral("deleteButton"));
    b->setColor(error());
    // The parent is the connection context, so the handler is disconnected when the card goes
    // away.
    QObject::connect(b, &QAbstractButton::clicked, parent, std::move(onTap));
    return b;
}

QString iconForThen(ThenType kind) {
    switch (kind.code()) {
        case ThenType::SWITCH:
            return QStringLiteral("toggle_on");
        case ThenType::NOTIFY:
            return QStringLiteral("notifications");
        case ThenType::SMS:
            return QStringLiteral("sms");
        case ThenType::CLOUD_SMS:
            return QStringLiteral("cloud");
        case ThenType::CALL:
            return QStringLiteral("call");
        case ThenType::SCHED:
            return QStringLiteral("schedule");
        case ThenType::SCENE:
            return QStringLiteral("movie_filter");
        case ThenType::SECURITY_STATE:
            return QStringLiteral("security");
        case ThenType::IR_SEND:
            return QStringLiteral("settings_remote");
        case ThenType::DELAY:
            return QStringLiteral("hourglass_empty");
        default:
            // Any action type without its own icon falls back to "bolt".
            return QStringLiteral("bolt");
    }
}

// _RuleSection: a tinted header strip (icon, title in capitals, count, hint), the items and the add
// button.
struct Section {
    // The section's outer frame, which is what the caller inserts.
    QFrame* frame;
    // Where the caller adds the section's cards, separators, empty text and add button.
    QVBoxLayout* items;
};

Section section(const QString& name, const QString& title, const std::optional<QString>& hint,
                const QColor& accent, const QString& icon, int count, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* lay = new QVBoxLayout(frame);
    lay->setContentsMargins(0, 0, 0, 12);
    lay->setSpacing(10);
    auto* strip = new QFrame(frame);
    strip->setObjectName(QStringLiteral("sectionStrip"));
    auto* sl = new QHBoxLayout(strip);
    sl->setContentsMargins(12, 8, 12, 8);
    sl->setSpacing(8);
    sl->addWidget(new CircleBadge(28, icon, 16, accent, false, strip));
    auto* label = plainText({}, strip);
    followCapitalHeading(label, title);
    label->setObjectName(QStringLiteral("sectionTitle"));
    QFont f = label->font();
    f.setWeight(QFont::ExtraBold);
    f.setPixelSize(13);
    label->setFont(f);
    Look::setTextColor(label, accent);
    sl->addWidget(label);
    // A count badge appears only when there is at least one item.
    if (count > 0) {
        auto* badge = pill(QString::number(count), accent, strip);
        badge->setObjectName(QStringLiteral("countBadge"));
        sl->addWidget(badge);
    }
    sl->addStretch(1);
    if (hint) {
        auto* h = plainText({}, strip);
        h->setObjectName(QStringLiteral("sectionHint"));
        QFont hf = h->font();
        hf.setItalic(true);
        hf.setPixelSize(12);
        h->setFont(hf);
        Look::setTextColor(h, muted());
        // An ignored size policy keeps a long hint from widening the strip; setElidedText cuts it
        // to the space left.
        h->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setElidedText(h, *hint);
        sl->addWidget(h, 1);
    }
    lay->addWidget(strip);
    auto* items = new QVBoxLayout;
    items->setContentsMargins(12, 0, 12, 0);
    items->setSpacing(8);
    lay->addLayout(items);
    return {frame, items};
}

QLabel* emptyText(const QString& text, QWidget* parent) {
    auto* l = plainText(text, parent);
    l->setObjectName(QStringLiteral("emptyText"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    Look::setTextColor(l, muted());
    l->setContentsMargins(0, 8, 0, 8);
    return l;
}

}  // namespace

IFTTDetailsV::IFTTDetailsV(IFTTM rule, ModuleVmPtr module, QWidget* parent)
    : QWidget(parent),
      _rule(std::move(rule)),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()) {
    setObjectName(QStringLiteral("IFTTDetailsV"));
    // The module's stored copy of this item, by its id.
    _watch = new DraftWatch(*_module, draft_lookup::by(&ModuleVM::ifts, &IFTTM::i, _rule.i),
                            json::dumpText(_rule.toMap()));
    // A reload request replaces the draft with the module's stored rule; see reload.
    connect(_watch, &DraftWatch::reloadRequested, this, &IFTTDetailsV::reload);
    auto* save = rule_ui::saveButton(tr("Save"));
    connect(save, &QPushButton::clicked, this, &IFTTDetailsV::_onDone);
    _save = save;

    QScrollArea* scroll = rule_ui::scrollingColumn({12, 12, 12, 24}, 14, &_column);

    auto* body = new QWidget;
    auto* bodyLay = new QVBoxLayout(body);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    bodyLay->setSpacing(0);
    bodyLay->addWidget(_watch);
    bodyLay->addWidget(scroll, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* frame = new CScaffold(new CAppBar2(tr("If-Then Details"), {save}), body);
    lay->addWidget(frame);
    // The origins must exist before rebuild, because the tap handlers built there read them
    // through the watch helpers.
    resetOrigins();
    rebuild();
    // The scaffold gets the draft as JSON text on demand, so it always compares the current _rule.
    frame->followDraft([this] { return json::dumpText(_rule.toMap()); });
}

void IFTTDetailsV::resetOrigins() {
    _groupFrom.clear();
    // Right after loading, group g comes from stored group g.
    for (std::size_t g = 0; g < _rule.ifs.size(); ++g) _groupFrom.emplace_back(g);
    _thenFrom.clear();
    // Actions are keyed by object identity, so an origin stays attached to its action through
    // reordering.
    for (std::size_t a = 0; a < _rule.thens.size(); ++a) _thenFrom[_rule.thens[a].get()] = a;
}

DraftWatch* IFTTDetailsV::groupWatch(std::optional<std::size_t> group) const {
    const std::optional<std::size_t> from =
        group && *group < _groupFrom.size() ? _groupFrom[*group] : std::nullopt;
    return draft_lookup::stepWatch(*_watch, &ModuleVM::ifts, &IFTTM::i, _rule.i,
                                   [from](const IFTTM& stored) -> std::optional<Json> {
                                       // A stored rule that now has fewer groups also yields no
                                       // counterpart.
                                       if (!from || *from >= stored.ifs.size()) return std::nullopt;
                                       Json form = Json::array();
                                       for (const IfPtr& c : stored.ifs[*from]) form.push_back(c->toMap());
                                       return form;
                                   });
}

DraftWatch* IFTTDetailsV::actionWatch(const ThenPtr& action) const {
    const auto it = _thenFrom.find(action.get());
    const std::optional<std::size_t> from =
        it == _thenFrom.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    // Same lookup as groupWatch, but for one action, keyed by its pointer rather than its
    // position.
    return draft_lookup::stepWatch(*_watch, &ModuleVM::ifts, &IFTTM::i, _rule.i,
                                   [from](const IFTTM& stored) -> std::optional<Json> {
                                       if (!from || *from >= stored.thens.size()) return std::nullopt;
                                       return stored.thens[*from]->toMap();
                                   });
}

IFTTDetailsV::~IFTTDetailsV() = default;

QCoro::Task<IFTTDetailsV::Result> IFTTDetailsV::edit(QWidget* opener, IFTTM rule, ModuleVmPtr module,
                                                     Saver saver) {
    auto* page = new IFTTDetailsV(std::move(rule), std::move(module));
    page->setSaver(std::move(saver));
    // The result is held through a shared pointer, so it can still be read after the page is
    // closed and deleted.
    const std::shared_ptr<Result> result = page->result();
    QCoro::Task<void> showing = PageRoute::pushAndWait(PageRoute::navigatorFor(opener), page);
    co_await std::move(showing);
    // Reads whatever saveDraft wrote before closing; if the page was left without saving, this is
    // the value result() started with.
    co_return *result;
}

void IFTTDetailsV::reload(const ModuleVmPtr& module) {
    const IFTTM* stored =
        draft_lookup::reloadItem(this, module, &ModuleVM::ifts, &IFTTM::i, _rule.i, *_watch);
    if (!stored) return;
    _rule = *stored;
    _module = module;
    // Rebasing makes the stored rule the new baseline, and resetOrigins matches the new groups and
    // actions to it.
    _watch->rebase();
    resetOrigins();
    rebuild();
    // Restarts the scaffold's draft tracking from the reloaded rule.
    findChild<CScaffold*>()->restartDraft();
}

void IFTTDetailsV::rebuild() {
    QWidget* page = _column->parentWidget();
    if (_content) {
        _content->hide();
        // The old content is hidden at once and deleted later from the event loop, so it
        // disappears without being destroyed during the current call.
        _content->deleteLater();
    }
    // These pointers pointed into the old content, so they are cleared before the new widgets are
    // built.
    _actions = nullptr;
    _advanced = nullptr;
    _repeatPill = nullptr;
    _content = new QWidget(page);
    auto* col = new QVBoxLayout(_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(nameCard(_content));
    col->addWidget(ifSection(_content));
    col->addWidget(thenSection(_content));
    // The advanced card, and with it _advanced and _repeatPill, exists only when the module
    // supports a repeat period.
    if (_module->supportsIfttRepeatPeriod()) col->addWidget(advancedSection(_content));
    col->addStretch(1);
    _column->addWidget(_content);
}

QWidget* IFTTDetailsV::nameCard(QWidget* parent) {
    // A missing or empty name turns the card's outline and accent to the error colour and shows a
    // hint instead of the name.
    const bool missing = !_rule.name || _rule.name->isEmpty();
    const QColor accent = missing ? error() : primary();
    auto* card = tapCard(
        QStringLiteral("nameCard"), [this] { spawn(_onEditName()); }, parent, missing);
    auto* lay = new QHBoxLayout(card);
    lay->setContentsMargins(12, 10, 6, 10);
    lay->setSpacing(10);
    lay->addWidget(new Glyph(QStringLiteral("label"), 22, accent, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* caption = plainText(tr("Name"), card);
    QFont cf = caption->font();
    cf.setPixelSize(12);
    caption->setFont(cf);
    Look::setTextColor(caption, muted());
    texts->addWidget(caption);
    auto* name = plainText({}, card);
    name->setObjectName(QStringLiteral("nameText"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont nf = name->font();
    nf.setPixelSize(16);
    nf.setWeight(QFont::DemiBold);
    name->setFont(nf);
    if (missing) Look::setTextColor(name, error());
    setElidedText(name, missing ? tr("If-Then name cannot be empty") : *_rule.name);
    texts->addWidget(name);
    lay->addLayout(texts, 1);
    auto* edit = new GlyphButton(QStringLiteral("edit"), tr("Change If-Then name"), 36, 20, card);
    edit->setObjectName(QStringLiteral("editNameButton"));
    connect(edit, &QAbstractButton::clicked, this, [this] { spawn(_onEditName()); });
    lay->addWidget(edit);
    return card;
}

QWidget* IFTTDetailsV::ifSection(QWidget* parent) {
    const std::size_t groups = _rule.ifs.size();
    const Section s =
        section(QStringLiteral("ifSection"), tr("If"),
                groups >= 2 ? std::optional<QString>(tr("(any of these happen)")) : std::nullopt, tertiary(),
                QStringLiteral("bolt"), static_cast<int>(groups), parent);
    const ModuleVMAutomationView view(*_module);
    for (std::size_t g = 0; g < groups; ++g) {
        auto* card = tapCard(
            QStringLiteral("groupCard"), [this, g] { spawn(_onIfTap(g)); }, s.frame);
        auto* lay = new QHBoxLayout(card);
        lay->setContentsMargins(10, 8, 4, 8);
        lay->setSpacing(10);
        auto* number = pill(QString::number(g + 1), tertiary(), card);
        number->setObjectName(QStringLiteral("groupNumber"));
        lay->addWidget(number, 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(4);
        const auto& conditions = _rule.ifs[g];
        for (std::size_t c = 0; c < conditions.size(); ++c) {
            if (c > 0) {
                auto* chip = pill({}, muted(), card);
                // followLanguage sets the chip text again whenever the language changes, so the
                // upper-cased "and" follows it.
                followLanguage(chip, [chip] { chip->setText(tr("and").toUpper()); });
                chip->setObjectName(QStringLiteral("andChip"));
                lines->addWidget(chip, 0, Qt::AlignLeading);
            }
            auto* line = new ClampedLabel(conditions[c]->tostring_for_ui(view), 2, card);
            line->setObjectName(QStringLiteral("conditionText"));
            lines->addWidget(line);
        }
        lay->addLayout(lines, 1);
        lay->addWidget(deleteButton(card, [this, g] { spawn(_onIfRemoveTap(g)); }), 0, Qt::AlignTop);
        s.items->addWidget(card);
        // The OR separator goes only between groups, never after the last one.
        if (g + 1 < groups) {
            // _OrSeparator.
            auto* sep = new QWidget(s.frame);
            sep->setObjectName(QStringLiteral("orSeparator"));
            auto* sl = new QHBoxLayout(sep);
            sl->setContentsMargins(0, 0, 0, 0);
            const auto rule = [sep] {
                auto* line = new QFrame(sep);
                line->setFixedHeight(1);
                Look::setFill(line, AppTheme::withAlpha(tertiary(), 0.4));
                return line;
            };
            sl->addWidget(rule(), 1);
            auto* tag = pill(tr("OR"), tertiary(), sep);
            tag->setObjectName(QStringLiteral("orTag"));
            sl->addWidget(tag);
            sl->addWidget(rule(), 1);
            s.items->addWidget(sep);
        }
    }
    if (groups == 0) s.items->addWidget(emptyText(tr("No conditions yet - add one to start."), s.frame));
    s.items->addWidget(addButton(
        tr("Add another condition"), tertiary(), [this] { spawn(_onIfTap(std::nullopt)); }, s.frame));
    return s.frame;
}

QWidget* IFTTDetailsV::thenSection(QWidget* parent) {
    const std::size_t count = _rule.thens.size();
    const Section s =
        section(QStringLiteral("thenSection"), tr("Then"),
                count >= 2 ? std::optional<QString>(tr("(all these actions done)")) : std::nullopt, primary(),
                QStringLiteral("play_arrow"), static_cast<int>(count), parent);
    ActionList::Reorder reorder;
    // With fewer than two actions the reorder handler stays empty, so ActionList does no dragging
    // and handles no keys.
    if (count >= 2) reorder = [this](int from, int to) { _onThenReorder(from, to); };
    _actions = new ActionList(std::move(reorder), s.frame);
    _actions->setObjectName(QStringLiteral("actionList"));
    const ModuleVMAutomationView view(*_module);
    for (const ThenPtr& action : _rule.thens) {
        auto* card = tapCard(
            QStringLiteral("actionCard"), [this, action] { spawn(_onThenTap(action)); }, _actions);
        auto* lay = new QHBoxLayout(card);
        lay->setContentsMargins(10, 8, 4, 8);
        lay->setSpacing(10);
        lay->addWidget(new CircleBadge(34, iconForThen(action->getType()), 18, primary(), false, card));
        auto* text = new ClampedLabel(action->to_string_for_ui(view), 2, card);
        text->setObjectName(QStringLiteral("actionText"));
        lay->addWidget(text, 1);
        lay->addWidget(deleteButton(card, [this, action] { spawn(_onThenRemoveTap(action)); }));
        _actions->addItem(card);
    }
    // With no actions the empty text is put into the section instead of the list.
    if (count == 0)
        s.items->addWidget(emptyText(tr("No actions yet - add one to define what happens."), s.frame));
    else
        s.items->addWidget(_actions);
    s.items->addWidget(addButton(
        tr("Add another action"), primary(), [this] { spawn(_onAddThen()); }, s.frame));
    return s.frame;
}

QWidget* IFTTDetailsV::advancedSection(QWidget* parent) {
    QVBoxLayout* lay = nullptr;
    _advanced = roundedBox(parent, &lay, QStringLiteral("advancedCard"));
    auto* header = new QHBoxLayout;
    header->addWidget(new Glyph(QStringLiteral("tune"), 20, primary(), _advanced));
    auto* title = plainText(tr("Advanced Settings"), _advanced);
    QFont tf = title->font();
    tf.setWeight(QFont::Bold);
    title->setFont(tf);
    header->addWidget(title, 1);
    lay->addLayout(header);
    auto* row = new TapArea([this] { spawn(_onRepeatPeriodTap()); }, _advanced);
    row->setObjectName(QStringLiteral("repeatRow"));
    row->setFocusPolicy(Qt::StrongFocus);
    row->setCursor(Qt::PointingHandCursor);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* rowTitle = plainText(tr("Repeat actions while If stays true"), row);
    rowTitle->setWordWrap(true);
    texts->addWidget(rowTitle);
    texts->addWidget(mutedLine(
        tr("Runs Then actions again at this interval only while the If conditions remain true."), true, row));
    rl->addLayout(texts, 1);
    // A period is counted as set only when it is present and above 0; the pill is then
    // highlighted.
    const bool set = _rule.rp.value_or(0) > 0;
    _repeatPill = plainText(rule_edit::repeatPeriodLabel(_rule.rp), row);
    _repeatPill->setObjectName(QStringLiteral("repeatPill"));
    _repeatPill->setProperty("highlighted", set);
    rl->addWidget(_repeatPill, 0, Qt::AlignVCenter);
    lay->addWidget(row);
    return _advanced;
}

QCoro::Task<void> IFTTDetailsV::_onEditName() {
    // The page may be closed while the dialog is open, so every await below is followed by a check
    // of self.
    QPointer<IFTTDetailsV> self(this);
    EditName2Args args;
    args.initialName = _rule.name;
    args.prefixIcon = QStringLiteral("label");
    QCoro::Task<std::optional<QString>> asking = dEditName2(tr("Change If-Then name"), args);
    const std::optional<QString> name = co_await std::move(asking);
    // A nullopt name means the dialog was cancelled.
    if (!self || !name) co_return;
    _rule.name = *name;
    rebuild();
}

QCoro::Task<void> IFTTDetailsV::_onIfTap(std::optional<std::size_t> group) {
    QPointer<IFTTDetailsV> self(this);
    std::vector<IfPtr> opened;
    if (group && *group < _rule.ifs.size())
        opened = _rule.ifs[*group];
    else
        group.reset();
    QCoro::Task<IFT_ifV::Result> editing = IFT_ifV::edit(std::move(opened), _module, groupWatch(group));
    IFT_ifV::Result result = co_await std::move(editing);
    // A null result means the editor was cancelled, and the rule is left as it was.
    if (!self || !result) co_return;
    // The origins follow the groups: a removed group takes its own along, a new one has none.
    const bool known = group && *group < _rule.ifs.size() && *group < _groupFrom.size();
    // An empty result for a known group drops that group's origin. A non-empty result for a new
    // group adds an origin with no stored counterpart. A new group that comes back empty changes
    // no origin.
    if (known && result->empty())
        _groupFrom.erase(_groupFrom.begin() + static_cast<std::ptrdiff_t>(*group));
    else if (!known && !result->empty())
        _groupFrom.emplace_back(std::nullopt);
    rule_edit::applyGroupResult(_rule.ifs, group, std::move(*result));
    rebuild();
}

QCoro::Task<void> IFTTDetailsV::_onIfRemoveTap(std::size_t index) {
    QPointer<IFTTDetailsV> self(this);
    ConfirmArgs args;
    args.title = tr("Delete");
    args.destructive = true;
    args.confirmLabel = tr("Delete");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("Are you sure you want to delete this condition?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // The index is checked again after the dialog, because the rule may have been reloaded with
    // fewer groups meanwhile; any answer other than a confirmed yes does nothing.
    if (!self || answer != true || index >= _rule.ifs.size()) co_return;
    _rule.ifs.erase(_rule.ifs.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < _groupFrom.size()) _groupFrom.erase(_groupFrom.begin() + static_cast<std::ptrdiff_t>(index));
    rebuild();
}

QCoro::Task<void> IFTTDetailsV::_onAddThen() {
    QPointer<IFTTDetailsV> self(this);
    QCoro::Task<ThenPtr> choosing = IFTT_thenSelectTypeV::choose(this, _module);
    const ThenPtr blank = co_await std::move(choosing);
    // A null action means the type chooser was cancelled.
    if (!self || !blank) co_return;
    // The blank action is not in _rule.thens, so _onThenTap treats it as a new action.
    QCoro::Task<void> editing = _onThenTap(blank);
    co_await std::move(editing);
}

QCoro::Task<void> IFTTDetailsV::_onThenTap(ThenPtr action) {
    QPointer<IFTTDetailsV> self(this);
    QCoro::Task<ThenPtr> editing = _editThen(action);
    ThenPtr yielded = co_await std::move(editing);
    if (!self || !yielded) co_return;
    // The tapped action by identity; a new one from the chooser is not in the list.
    std::optional<std::size_t> at;
    const auto it = std::find(_rule.thens.begin(), _rule.thens.end(), action);
    if (it != _rule.thens.end()) at = static_cast<std::size_t>(it - _rule.thens.begin());
    // The edited action keeps the place in the stored rule it came from.
    if (const auto from = _thenFrom.find(action.get()); from != _thenFrom.end() && at) {
        const std::size_t stored = from->second;
        _thenFrom.erase(from);
        _thenFrom[yielded.get()] = stored;
    }
    rule_edit::applyActionResult(_rule.thens, at, std::move(yielded));
    rebuild();
}

QCoro::Task<ThenPtr> IFTTDetailsV::_editThen(ThenPtr action) {
    QCoro::Task<ThenPtr> editing =
        editThenAction(this, action, _module, [this, action] { return actionWatch(action); });
    co_return co_await std::move(editing);
}

QCoro::Task<void> IFTTDetailsV::_onThenRemoveTap(ThenPtr action) {
    QPointer<IFTTDetailsV> self(this);
    ConfirmArgs args;
    args.title = tr("Delete");
    args.destructive = true;
    args.confirmLabel = tr("Delete");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("Are you sure you want to delete this action?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true) co_return;
    // The action is looked up again by identity; if a reload or rebuild replaced it meanwhile,
    // nothing is deleted.
    const auto it = std::find(_rule.thens.begin(), _rule.thens.end(), action);
    if (it == _rule.thens.end()) co_return;
    // Its origin is dropped too, so _thenFrom holds no entry for an action that is gone.
    _thenFrom.erase(action.get());
    _rule.thens.erase(it);
    rebuild();
}

void IFTTDetailsV::_onThenReorder(int oldIndex, int newIndex) {
    // The target is worked out from the same two indices given to moveAction, and is used to focus
    // the moved card afterwards.
    const int target = rule_edit::reorderTarget(oldIndex, newIndex);
    rule_edit::moveAction(_rule.thens, oldIndex, newIndex);
    // After the event that asked for it: the list that reported the drop is rebuilt.
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            rebuild();
            // Focus goes back to the moved card in the rebuilt list, which keeps Alt+Up and
            // Alt+Down working on the same card; an index out of range is skipped.
            if (_actions && target >= 0 && target < _actions->count()) _actions->item(target)->setFocus();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> IFTTDetailsV::_onRepeatPeriodTap() {
    QPointer<IFTTDetailsV> self(this);
    // A missing period counts as 0 seconds in the dialog.
    const auto current = std::chrono::seconds(_rule.rp.value_or(0));
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking =
        dEditDuration(current, tr("Repeat actions while If stays true"));
    const std::optional<std::chrono::milliseconds> chosen = co_await std::move(asking);
    // A nullopt duration means the dialog was cancelled.
    if (!self || !chosen) co_return;
    _rule.rp = rule_edit::periodFrom(*chosen);
    rebuild();
}

void IFTTDetailsV::_onDone() { spawn(saveDraft()); }

QCoro::Task<void> IFTTDetailsV::saveDraft() {
    // While a save is running, more taps on Save return here without doing anything.
    if (_saving) co_return;  // one save at a time
    QPointer<IFTTDetailsV> self(this);
    // The check and its fixes work on a copy, so a rejected save leaves the draft unchanged.
    IFTTM saved = _rule;
    if (const std::optional<QString> error = rule_edit::finishForSave(saved, *_module)) {
        spawn(Utils::info(*error));
        co_return;
    }
    // Without a saver, the rule is only handed back through the result and the page closes.
    if (!_saver) {
        *_result = std::move(saved);
        PageRoute::close(this);
        co_return;
    }
    _saving = true;
    // The button is disabled while the saver runs and enabled again only if the page still exists
    // afterwards.
    _save->setEnabled(false);
    QCoro::Task<bool> saving =
        _watch->saveItem([saver = _saver, module = _watch->module(), saved](DraftWatch::Target opened) {
            return saver(module, saved, std::move(opened));
        });
    const bool ok = co_await std::move(saving);
    if (!self) co_return;
    _saving = false;
    _save->setEnabled(true);
    if (!ok) co_return;  // the draft stays; the saver told the user why
    *_result = std::move(saved);
    PageRoute::close(this);
}
