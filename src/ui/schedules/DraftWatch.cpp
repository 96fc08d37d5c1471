/*
 * Follows one stored item, one step, or a probed record, and shows the bar's state after each
 * comparison with the form the draft started from (`_base`). The constructors fix `_base` and
 * `_baseModule`; check() fetches the module list's newest copy of this module and compareWith()
 * runs the lookup, corrects for ids that were shared, and hands the form to compare(), which picks
 * same, changed or deleted. save() and saveItem() set `_saving` so that modulesChanged during an
 * editor's own write does not flip the bar; setSaving(false) then checks once. rebase() and
 * rebaseOn() move `_base` after a reload or a partial save.
 */
#include "schedules/DraftWatch.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <exception>

#include "home/ModuleListModel.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/LogA.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

// A plain lookup is wrapped as an item lookup that ignores the base form; with an empty
// `openedForm` `_itemLookup` stays false, and `withId` is always 0, so the shared-id handling
// never applies.
DraftWatch::DraftWatch(const ModuleVM& opened, Lookup lookup, QWidget* parent)
    : DraftWatch(opened,
                 ItemLookup([lookup = std::move(lookup)](const ModuleVM& m, const std::optional<QString>&) {
                     return Found{lookup(m)};
                 }),
                 QString(), parent) {}

DraftWatch::DraftWatch(const ModuleVM& opened, ItemLookup lookup, const QString& openedForm, QWidget* parent)
    : QFrame(parent), _lookup(std::move(lookup)), _module(std::make_shared<const ModuleVM>(opened)) {
    _baseModule = _module;
    // The draft starts from the item it was opened on, found by its form among any that share its id.
    // (Only an item's own lookup names the form it opened on.)
    _itemLookup = !openedForm.isEmpty();
    const Found found = _lookup(opened, openedForm);
    // When several items already share the id and none matches at opening, the opened form itself
    // becomes the base, so compareWith() reports a change instead of counting that as the start.
    _base = found.shared ? std::optional<QString>(openedForm) : found.form;
    _idWasShared = found.withId > 1;
    build();
    // `_baseModule` keeps the opened copy, while `_module` moves to the list's copy. A later
    // check() then compares against the list's newest copy.
    if (auto* list = Registry::I().tryGet<ModuleListModel>()) {
        if (ModuleVmPtr listed = list->findByMid(opened.mid)) _module = std::move(listed);
        connect(list, &ModuleListModel::modulesChanged, this, &DraftWatch::check);
    }
}

// A probe watch has no lookup and no module list connection: `_module` is an empty module, and
// only the owner's calls to check() update the bar.
DraftWatch::DraftWatch(Probe probe, QWidget* parent)
    : QFrame(parent), _probe(std::move(probe)), _module(std::make_shared<const ModuleVM>()) {
    _baseModule = _module;
    _base = _probe();
    build();
}

void DraftWatch::build() {
    setObjectName(QStringLiteral("draftWatch"));
    setAttribute(Qt::WA_StyledBackground);
    const M3Scheme& s = AppTheme::scheme();
    // One style for the bar; its states change only texts and the glyph.
    setStyleSheet(QStringLiteral("QFrame#draftWatch { background: %1; border: none; "
                                 "border-bottom: 1px solid %2; }"
                                 "QFrame#draftWatch QLabel { color: %3; }")
                      .arg(AppTheme::color(s.surfaceContainerHigh).name(),
                           AppTheme::color(s.outlineVariant).name(),
                           AppTheme::color(s.onSurfaceVariant).name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(10);
    _icon = new Glyph(QStringLiteral("sync_problem"), 20, AppTheme::color(s.onSurfaceVariant), this);
    row->addWidget(_icon);
    _text = new QLabel(this);
    _text->setObjectName(QStringLiteral("draftWatchText"));
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    row->addWidget(_text, 1);
    _reload = new QPushButton(this);
    _reload->setObjectName(QStringLiteral("draftWatchReload"));
    _reload->setProperty("variant", QStringLiteral("text"));
    _reload->setCursor(Qt::PointingHandCursor);
    // `_module` is read at click time, so the editor gets the copy last compared, not the one
    // opened with.
    connect(_reload, &QPushButton::clicked, this, [this] { Q_EMIT reloadRequested(_module); });
    row->addWidget(_reload);
    showTexts();
    onLanguageChange(this, [this] { showTexts(); });
    // Starts hidden because the initial state is `same`; showState() reveals it.
    hide();
}

void DraftWatch::check() {
    if (_probe) {
        if (!_saving) compare(_probe());
        return;
    }
    // Falls back to the last module held when the list has no entry for this mid, so a removed
    // module still gets a comparison.
    ModuleVmPtr module = _module;
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr listed = list->findByMid(_module->mid)) module = std::move(listed);
    compareWith(std::move(module));
}

DraftWatch::Found DraftWatch::find(const ModuleVM& module) const {
    return _lookup ? _lookup(module, _base) : Found{};
}

std::optional<QString> DraftWatch::stored() const {
    if (_probe) return _probe();
    return find(*_module).form;
}

void DraftWatch::compareWith(ModuleVmPtr module) {
    if (module) _module = std::move(module);
    // `_module` is taken even while saving, so the check after setSaving(false) compares the
    // newest copy.
    if (_saving || !_lookup) return;
    const Found now = find(*_module);
    std::optional<QString> form = now.form;
    const bool ownSeen = form && form == _base;
    // The draft sees its own item: whether others have its id now.
    if (ownSeen && _itemLookup) _idWasShared = now.withId > 1;
    _shared = now.shared;
    // Example: items A and B both have id 5 and the draft was opened on A. A is deleted and only B
    // keeps id 5. The lookup returns B's form with `shared` false, this branch drops it, and the
    // bar shows `deleted` with Reload.
    if (_itemLookup && _idWasShared && !ownSeen && !now.shared) {
        // The item shared its id and is gone: what is left with the id may be another's.
        form.reset();
        _shared = true;
    }
    compare(form);
}

void DraftWatch::compare(const std::optional<QString>& now) {
    // Both none (a probe or step that never existed and still does not) counts as `same`.
    if (now == _base)
        showState(State::same);
    else if (!now)
        showState(State::deleted);
    else
        showState(State::changed);
}

void DraftWatch::showState(State state) {
    // The signal fires only on a real transition; texts and visibility are reapplied every time.
    const bool moved = state != _state;
    _state = state;
    showTexts();
    setVisible(state != State::same);
    if (moved) Q_EMIT stateChanged(state);
}

void DraftWatch::showTexts() {
    _reload->setText(tr("Reload"));
    _reload->setToolTip(tr("Replace your changes with the module's copy").toHtmlEscaped());
    switch (_state) {
        case State::same:
            break;
        case State::changed:
            _icon->setName(QStringLiteral("sync_problem"));
            _text->setText(tr("Changed on the module"));
            _reload->show();
            break;
        case State::deleted:
            _icon->setName(QStringLiteral("delete_outline"));
            // An item that shared its id is not created again: Reload goes back to the list.
            _text->setText(_idWasShared ? tr("Deleted on the module")
                                        : tr("Deleted on the module. Saving creates it again."));
            // Reload shows only when the draft cannot tell its item; otherwise a deleted item has
            // nothing to load.
            _reload->setVisible(_shared);
            break;
    }
}

QCoro::Task<bool> DraftWatch::confirmSave() {
    if (_state != State::deleted) co_return true;
    ConfirmArgs args;
    args.title = tr("Deleted on the module");
    args.confirmLabel = tr("Create again");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("This item was deleted on the module. Create it again with your changes?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed dialog (no answer) counts as a refusal.
    co_return answer == true;
}

QCoro::Task<bool> DraftWatch::save(std::function<QCoro::Task<bool>()> send) {
    // The coroutine may resume after the editor closed; `self` becomes null then, and no member is
    // touched.
    QPointer<DraftWatch> self(this);
    QCoro::Task<bool> confirming = confirmSave();
    const bool go = co_await std::move(confirming);
    if (!go || !self) co_return false;
    setSaving(true);
    bool saved = false;
    // A throwing `send` is logged and reported as not saved, so `_saving` is still cleared below.
    try {
        QCoro::Task<bool> sending = send();
        saved = co_await std::move(sending);
    } catch (...) {
        LogA::e(QStringLiteral("[DraftWatch] the save failed"));
    }
    if (self) setSaving(false);
    co_return saved;
}

QCoro::Task<bool> DraftWatch::saveItem(std::function<QCoro::Task<bool>(Target target)> send) {
    // Refreshes the state first, so the decisions below see the module as it is now.
    if (!_saving) check();
    // The draft cannot tell which stored item is its own: refused; Reload goes back to the list.
    if (_shared && _state != State::same) co_return false;
    if (_state == State::changed) {
        // The first save after the item changed on the module writes nothing; the bar says why. The
        // next one replaces the module's item as it is now.
        const std::optional<QString> now = stored();
        // Example: the stored form changes to X. The first save records X and returns false, and a
        // second save while X is still stored goes on. A further change to Y refuses once more.
        if (_refusedAt != now) {
            _refusedAt = now;
            co_return false;
        }
    }
    Target target;
    if (_state != State::deleted) {
        // `same` targets the form the draft started from; `changed` targets the module's current
        // item. `deleted` leaves the target empty, so `send` creates the item.
        const std::optional<QString> form = _state == State::same ? _base : stored();
        // An empty form (a step the draft added) also leaves the target empty.
        if (form && !form->isEmpty()) {
            try {
                target = std::make_shared<const Json>(json::parse(*form));
            } catch (const std::exception& e) {
                LogA::w(QStringLiteral("[DraftWatch] the stored form is unreadable: ") +
                        QString::fromUtf8(e.what()));
                co_return false;
            }
        }
    }
    QCoro::Task<bool> saving = save([send = std::move(send), target] { return send(target); });
    co_return co_await std::move(saving);
}

void DraftWatch::setSaving(bool on) {
    _saving = on;
    // Ending a save checks at once, catching module changes that were held back during it.
    if (!on) check();
}

void DraftWatch::rebase() {
    _baseModule = _module;
    const Found found = _probe ? Found{_probe()} : find(*_module);
    _base = found.form;
    // A reload that found nothing keeps the previous shared-id flag, so a gone item is not later
    // taken as new.
    if (_itemLookup && found.form) _idWasShared = found.withId > 1;
    _shared = false;
    _refusedAt.reset();
    showState(State::same);
}

void DraftWatch::rebaseOn(std::optional<QString> form) {
    _base = std::move(form);
    // During a save the check is left to setSaving(false).
    if (!_saving) check();
}

void DraftWatch::attachTo(QBoxLayout* column, std::function<bool(const Json&)> load) {
    // Index 0 puts the bar above the step editor's other widgets.
    column->insertWidget(0, this);
    connect(this, &DraftWatch::reloadRequested, this, [this, load = std::move(load)] {
        const std::optional<QString> form = stored();
        if (!form || form->isEmpty()) return;  // gone, or a step the draft added
        try {
            // A load the editor declines leaves the base as it was, so the bar keeps showing the
            // change.
            if (!load(json::parse(*form))) return;
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("[DraftWatch] the module's copy is unreadable: ") +
                    QString::fromUtf8(e.what()));
            return;
        }
        rebase();
    });
    check();
}
