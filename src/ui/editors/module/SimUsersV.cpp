/*
 * Lists a module's SIM users, each a phone with an optional name, from its local settings, and
 * adds, edits or deletes one at a time. `_load` reads the settings within a time limit, then
 * `_hold` stores them, sets the watch's baseline and redraws. `_rebuild` always redraws the whole
 * page from `_settings` and the loading and saving flags. Each change first checks the local
 * connection and asks in `SimUserDialog` or a confirmation. `_saveUsers` then applies that one
 * change to the module's newest list through `saveLocalSettings` and writes the whole settings
 * back. When a save stops at a change made on the module, `_askAndSave` reopens the dialog with
 * the typed entry.
 */
#include "editors/module/SimUsersV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "dialogs/DialogKit.h"
#include "editors/ModuleItemWatch.h"
#include "editors/module/ModuleEditorKit.h"
#include "models/LocalSettingsEdit.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"

namespace {

QString moduleLabel(const ModuleVM& module) { return module.name.value_or(module.mid); }

// The panel shown while the module lists nobody.
QWidget* emptyState(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("sim-users-empty"));
    // The panel gets a light tint of the surface text colour as its background.
    box->setStyleSheet(QStringLiteral("QFrame#sim-users-empty { background: %1; border-radius: 16px; }")
                           .arg(AppTheme::withAlpha(role(&M3Scheme::onSurface), 0.04).name(QColor::HexArgb)));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(24, 28, 24, 28);
    lay->setSpacing(10);
    lay->addWidget(new Glyph(QStringLiteral("sim_card"), 36, role(&M3Scheme::onSurfaceVariant), box), 0,
                   Qt::AlignHCenter);
    auto* title = ModuleEditorKit::text(SimUsersV::tr("No SIM users yet"), 16, true, box);
    title->setAlignment(Qt::AlignCenter);
    lay->addWidget(title);
    auto* hint =
        ModuleEditorKit::muted(SimUsersV::tr("Add phone numbers that are allowed to call the device."), box);
    hint->setAlignment(Qt::AlignCenter);
    lay->addWidget(hint);
    return box;
}

// Writes the settings with the SIM user list; true when the module took them.
QCoro::Task<bool> sendUsers(QString mid, QString label, LConfigM next) {
    QCoro::Task<QString> posting = ModuleEditorKit::postLocalSettings(
        mid, label,
        LocalSettingsEdit::simUsersRequest(next, next.susers ? *next.susers : std::vector<SimUserM>{}));
    const QString error = co_await std::move(posting);
    if (!error.isEmpty()) LogA::i(QStringLiteral("SIM users were not saved"), error);
    co_return error.isEmpty();
}

}  // namespace

std::chrono::milliseconds& SimUsersV::readLimit() {
    // Returned by reference, so assigning to it changes the limit for every later load.
    static std::chrono::milliseconds limit{5000};
    return limit;
}

SimUsersV::SimUsersV(std::shared_ptr<const ModuleVM> module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    _build();
    // The read runs in the background; `_load` switches to the spinner first.
    spawn(_load());
}

SimUsersV::SimUsersV(std::shared_ptr<const ModuleVM> module, std::optional<LConfigM> preview, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    _build();
    // Without a preview the page stays on the spinner with the add button hidden; with one it
    // shows the list at once.
    _loading = !preview;
    if (preview)
        _hold(*preview);
    else
        _rebuild();
}

// Coroutines check their copy of this flag before touching members.
SimUsersV::~SimUsersV() { *_alive = false; }

void SimUsersV::_build() {
    setObjectName(QStringLiteral("SimUsersV"));
    _body = new QStackedWidget;
    auto* spinnerBox = new QWidget;
    auto* spinnerLay = new QVBoxLayout(spinnerBox);
    spinnerLay->addWidget(Utils::circularProgress(), 0, Qt::AlignCenter);
    _body->addWidget(spinnerBox);

    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(16, 16, 16, 88);
    _listLayout->setSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(_list);
    _body->addWidget(scroll);

    // The save writes the settings back whole: a change of any of them on the module is told.
    _watch = new module_watch::LocalSettingsWatch(
        _module->mid, moduleLabel(*_module), [](const LConfigM& s) { return s.toMap(); }, this);
    connect(_watch, &module_watch::LocalSettingsWatch::reloadRequested, this, &SimUsersV::_hold);
    // Settings that only this program's writes changed: the list shows them at once.
    connect(_watch, &module_watch::LocalSettingsWatch::rebased, this, [this](const LConfigM& settings) {
        _settings = settings;
        _rebuild();
    });
    _scaffold =
        new CScaffold(new CAppBar2(tr("SIM users")), module_watch::withBar(_watch->bar(), _body), this);
    _add = DialogKit::button(tr("Add SIM user"), DialogKit::ButtonKind::filled, QStringLiteral("person_add"));
    _add->setObjectName(QStringLiteral("sim-users-add"));
    connect(_add, &QPushButton::clicked, this, [this] { spawn(_onAddUser()); });
    _scaffold->setFloatingActionButton(_add);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    _rebuild();
}

DraftWatch* SimUsersV::draftWatch() const { return _watch->bar(); }

// Hands a read of the module to the watch to compare with the current baseline.
void SimUsersV::compareWithModule(const LConfigM& read) { _watch->compare(read); }

void SimUsersV::_hold(const LConfigM& settings) {
    _settings = settings;
    // Later reads are compared against these settings.
    _watch->startFrom(settings);
    _rebuild();
}

std::vector<SimUserM> SimUsersV::users() const {
    // Empty before a successful read or when the settings list nobody.
    if (_settings && _settings->susers) return *_settings->susers;
    return {};
}

// Redraws everything from scratch: page choice, add button, loading bar and one card per user, or
// the empty panel.
void SimUsersV::_rebuild() {
    _body->setCurrentIndex(_loading ? 0 : 1);
    _add->setVisible(!_loading);
    _scaffold->setLoading(_saving);
    Utils::clearLayout(_listLayout);
    const std::vector<SimUserM> list = users();
    if (list.empty()) _listLayout->addWidget(emptyState(_list));
    for (const SimUserM& user : list) {
        const QString phone = user.ph.value_or(QString());
        // A name that is blank after trimming counts as none. Example: a name of spaces shows the
        // phone as the title with no subtitle.
        const QString name = user.n ? user.n->trimmed() : QString();
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(new AppIconAvatar(new Glyph(QStringLiteral("person"), 22)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = ModuleEditorKit::text(name.isEmpty() ? phone : name, 15, true, content);
        title->setObjectName(QStringLiteral("sim-user-title"));
        texts->addWidget(title);
        if (!name.isEmpty()) {
            auto* sub = ModuleEditorKit::muted(phone, content);
            sub->setObjectName(QStringLiteral("sim-user-phone"));
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);
        auto* remove = new GlyphButton(QStringLiteral("delete"), tr("Delete"));
        remove->setObjectName(QStringLiteral("sim-user-delete"));
        remove->setColor(role(&M3Scheme::error));
        // The user is captured by value, so the handler acts on the entry as drawn even after
        // later redraws.
        connect(remove, &GlyphButton::clicked, this, [this, user] { spawn(_onDeleteUser(user)); });
        row->addWidget(remove);
        AppCard::Args args;
        args.onTap = [this, user] { spawn(_onEditUser(user)); };
        args.borderColor = role(&M3Scheme::outlineVariant);
        auto* card = new AppCard(content, args);
        card->setObjectName(QStringLiteral("sim-user-card"));
        _listLayout->addWidget(card);
    }
    // The stretch keeps the cards at the top of the scroll area.
    _listLayout->addStretch(1);
}

QCoro::Task<void> SimUsersV::_load() {
    const std::shared_ptr<bool> alive = _alive;
    _loading = true;
    _rebuild();
    std::optional<LConfigM> read;
    try {
        QCoro::Task<LConfigM> reading =
            ModuleEditorKit::readLocalSettings(_module->mid, moduleLabel(*_module), readLimit());
        read = co_await std::move(reading);
    } catch (const std::exception& e) {
        LogA::i(QStringLiteral("SIM users were not read"), QString::fromUtf8(e.what()));
    }
    // The widget may have been destroyed during the read.
    if (!*alive) co_return;
    _loading = false;
    if (read) {
        // The list a save builds on: the last own write's, while the module still answers the
        // settings from before it.
        _hold(localcopy::toEdit(_module->mid, *read));
    } else {
        // `_settings` stays empty, so `_saveUsers` writes nothing after a failed load.
        Snackbars::error(tr("Error fetching data"));
        _rebuild();
    }
    // Emitted whether or not the read succeeded.
    Q_EMIT loaded();
}

QCoro::Task<bool> SimUsersV::_hasLocalConnection() {
    // Only a connected local socket counts; any other status shows the notice, waits for it, and
    // refuses.
    if (_module->local_status == WSReconnectStatus::connected) co_return true;
    QCoro::Task<void> telling = Utils::info(tr("To change this setting, connect to the device local Wi‑Fi"));
    co_await std::move(telling);
    co_return false;
}

QCoro::Task<void> SimUsersV::_onAddUser() {
    QCoro::Task<void> running = _askAndSave(std::nullopt);
    co_await std::move(running);
}

QCoro::Task<void> SimUsersV::_onEditUser(SimUserM user) {
    QCoro::Task<void> running = _askAndSave(std::move(user));
    co_await std::move(running);
}

QCoro::Task<void> SimUsersV::_askAndSave(std::optional<SimUserM> user) {
    const std::shared_ptr<bool> alive = _alive;
    QCoro::Task<bool> checking = _hasLocalConnection();
    const bool connected = co_await std::move(checking);
    if (!connected || !*alive) co_return;
    std::optional<SimUserM> typed;
    // Repeats only while a save stops at a change on the module. `user` stays the entry being
    // edited, and `typed` refills the dialog. A dismissed dialog, a finished save or a closed page
    // ends the loop.
    for (;;) {
        QCoro::Task<std::optional<SimUserM>> asking = SimUserDialog::ask(user, typed);
        const std::optional<SimUserM> given = co_await std::move(asking);
        if (!given || !*alive) co_return;
        QCoro::Task<bool> saving = _saveUsers(LocalSettingsEdit::SimUserChange{user, given});
        if (co_await std::move(saving) || !*alive) co_return;
        typed = given;  // stopped at a change on the module: the dialog comes back with the entry
    }
}

QCoro::Task<void> SimUsersV::_onDeleteUser(SimUserM user) {
    const std::shared_ptr<bool> alive = _alive;
    QCoro::Task<bool> checking = _hasLocalConnection();
    const bool connected = co_await std::move(checking);
    if (!connected || !*alive) co_return;
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("Remove SIM user ") + user.ph.value_or(QString()) + QStringLiteral("?"));
    const std::optional<bool> yes = co_await std::move(asking);
    // A dismissed confirmation (none) counts like "no".
    if (yes != true || !*alive) co_return;
    QCoro::Task<bool> saving = _saveUsers(LocalSettingsEdit::SimUserChange{user, std::nullopt});
    co_await std::move(saving);
}

QCoro::Task<bool> SimUsersV::_saveUsers(LocalSettingsEdit::SimUserChange change) {
    // Returns true, like every other outcome but a stop, so the dialog loop ends without a retry.
    if (!_settings || _saving) co_return true;
    // Checks the change against the list shown; `build` checks it again against the module's
    // newest list.
    if (LocalSettingsEdit::normalizeSimUsers(LocalSettingsEdit::applySimUserChange(users(), change))
            .duplicate) {
        Snackbars::error(tr("This phone number is already added"));
        co_return true;
    }
    const std::shared_ptr<bool> alive = _alive;
    _saving = true;
    // Shows the loading bar while the save runs.
    _rebuild();
    // In the module's write turn, even when the page closes meanwhile, the settings are read again
    // first: a change made on the module since they were read stops this save once, with the bar, while
    // the page is open. The module's newest settings go back with the user's one change made to their
    // list, never the page's older one: nobody the module gained or kept meanwhile is dropped, and
    // what this program's writes sent before stays. Settings that cannot be read again write nothing.
    module_watch::LocalSettingsSave save;
    save.mid = _module->mid;
    save.label = moduleLabel(*_module);
    save.watch = _watch;
    save.build = [change](const std::optional<LConfigM>& newest) -> std::optional<LConfigM> {
        if (!newest) return std::nullopt;
        const LocalSettingsEdit::SimUsersResult normalized =
            LocalSettingsEdit::normalizeSimUsers(LocalSettingsEdit::applySimUserChange(
                newest->susers ? *newest->susers : std::vector<SimUserM>{}, change));
        if (normalized.duplicate) {
            Snackbars::error(SimUsersV::tr("This phone number is already added"));
            return std::nullopt;
        }
        // `copyWith` keeps all other settings as the newest read holds them and replaces only the
        // list.
        return newest->copyWith(std::make_shared<std::vector<SimUserM>>(normalized.users));
    };
    save.send = [mid = save.mid, label = save.label](LConfigM next) { return sendUsers(mid, label, next); };
    QCoro::Task<module_watch::LocalSettingsSaved> saving =
        module_watch::saveLocalSettings(std::move(save), SessionBound());
    const module_watch::LocalSettingsSaved saved = co_await std::move(saving);
    using End = module_watch::LocalSettingsSaved::End;
    // The outcome is told whether or not the page is still open.
    if (saved.end == End::saved) Utils::toast(tr("Saved"));
    if (saved.end == End::failed) Snackbars::error(tr("Error sending data"));
    // Returns true when the page is gone, so no dialog reopens.
    if (!*alive) co_return true;
    _saving = false;
    // The written settings become the new baseline, so the bar does not report this program's own
    // write.
    if (saved.end == End::saved && saved.settings)
        _hold(*saved.settings);
    else
        _rebuild();
    Q_EMIT saveFinished();
    // Stopped at a change the bar now shows, the change can be confirmed again.
    co_return saved.end != End::stopped;
}

SimUserDialog::SimUserDialog(QWidget* host, const std::optional<SimUserM>& user,
                             const std::optional<SimUserM>& typed)
    : OverlayDialog(host) {
    // An entry typed in an earlier try takes precedence over the stored one for filling the
    // fields.
    const std::optional<SimUserM>& shown = typed ? typed : user;
    setObjectName(QStringLiteral("SimUserDialog"));
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(10);
    // The title depends on `user` alone, so a retried add keeps the add title.
    const auto head = DialogKit::header(user ? tr("Edit") : SimUsersV::tr("Add SIM user"),
                                        QStringLiteral("sim_card"), panel());
    connect(head.close, &GlyphButton::clicked, this, &SimUserDialog::dismiss);
    lay->addWidget(head.row);

    lay->addWidget(ModuleEditorKit::text(tr("Name"), 13, true, panel()));
    _name = new QLineEdit(shown && shown->n ? *shown->n : QString(), panel());
    _name->setObjectName(QStringLiteral("sim-user-name"));
    _name->setPlaceholderText(tr("Optional"));
    lay->addWidget(_name);
    lay->addWidget(ModuleEditorKit::text(tr("Phone number"), 13, true, panel()));
    _phone = new QLineEdit(shown && shown->ph ? *shown->ph : QString(), panel());
    _phone->setObjectName(QStringLiteral("sim-user-phone-field"));
    _phone->setLayoutDirection(Qt::LeftToRight);
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    lay->addWidget(_phone);
    _error = ModuleEditorKit::fieldError(QStringLiteral("sim-user-phone-error"), panel());
    lay->addWidget(_error);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm =
        DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, QStringLiteral("check"), panel());
    row->addWidget(_cancel);
    row->addWidget(_confirm);
    lay->addSpacing(6);
    lay->addLayout(row);

    connect(_cancel, &QPushButton::clicked, this, &SimUserDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &SimUserDialog::submit);
    connect(_name, &QLineEdit::returnPressed, _phone, [this] { _phone->setFocus(); });
    connect(_phone, &QLineEdit::returnPressed, this, &SimUserDialog::submit);
}

QWidget* SimUserDialog::initialFocus() const { return _name; }

void SimUserDialog::submit() {
    const QString phone = _phone->text().trimmed();
    // The phone is trimmed and must contain a digit. Example: "  555 0100 " is kept as "555 0100".
    if (!LocalSettingsEdit::hasPhoneDigit(phone)) {
        ModuleEditorKit::setFieldError(_error, _phone, tr("Please enter your phone number"));
        return;
    }
    SimUserM user;
    user.ph = phone;
    const QString name = _name->text().trimmed();
    // A name that is empty after trimming is left absent rather than stored as empty text.
    if (!name.isEmpty()) user.n = name;
    *_result = user;
    finish();
}

QCoro::Task<std::optional<SimUserM>> SimUserDialog::ask(std::optional<SimUserM> user,
                                                        std::optional<SimUserM> typed) {
    QWidget* host = NavContext::host();
    // Without a host to show it in, no dialog opens and the result is none.
    if (!host) co_return std::nullopt;
    auto* d = new SimUserDialog(host, user, typed);
    QCoro::Task<std::optional<SimUserM>> running = runOverlay<SimUserM>(d, d->result());
    co_return co_await std::move(running);
}
