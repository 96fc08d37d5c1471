/*
 * Shows which accounts can reach one module and lets the user share it with a phone number,
 * withdraw an account's access or hand the ownership over, each as a call of the cloud RPC service
 * found in the registry. The live constructor builds the frame, marks the page busy and starts
 * _init, which fetches the accounts, keeps all but the owner and redraws. _rebuild throws away the
 * whole content widget and draws it anew from _users and _sectionsShown. The three actions share
 * the _busy flag as a guard and, on success, reload through _init. Every coroutine holds a
 * QPointer to the page and stops after an await if the page is gone.
 */
#include "account/ShareWithV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "account/AccountWidgets.h"
#include "account/RPC_Remote_Service.h"
#include "dialogs/EditNameDialog.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NumberReader.h"
#include "utils/UserError.h"
#include "utils/Utils.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/WSection.h"

namespace {

// How long each error snackbar stays: 20 s after a failed load or share, 15 s after a failed
// transfer.
constexpr int kLoadErrorMs = 20000;
constexpr int kShareErrorMs = 20000;
constexpr int kTransferErrorMs = 15000;

// A key with no text value throws a FormatError that names the key, e.g. "ShareUser: missing
// phone".
QString requiredText(const Json& map, const char* key) {
    const std::optional<QString> v = json::text(map, key);
    if (!v) throw FormatError(std::string("ShareUser: missing ") + key);
    return *v;
}

// The accounts of a "module.get_users" reply, the owner left out.
std::vector<ShareUser> readUsers(const Json& reply) {
    // The reply must be an object whose "params" is an array, or the whole reply is refused. A
    // single malformed item makes fromMap throw, which fails the whole list rather than skipping
    // that item. Order is kept.
    const Json* params = reply.is_object() && reply.contains("params") ? &reply["params"] : nullptr;
    if (!params || !params->is_array()) throw FormatError("Invalid users response");
    std::vector<ShareUser> out;
    for (const Json& item : *params) {
        ShareUser u = ShareUser::fromMap(item);
        if (!u.isOwner()) out.push_back(std::move(u));
    }
    return out;
}

// For the log only: two accounts give "[ShareUser(...), ShareUser(...)]" and none give "[]".
QString listText(const std::vector<ShareUser>& users) {
    QStringList parts;
    for (const ShareUser& u : users) parts << u.toString();
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Each caller turns a null result into the "Cloud service unavailable" error before it calls the
// service.
RPC_Remote_Service* rpc() { return Registry::I().tryGet<RPC_Remote_Service>(); }

QString errorText(const std::exception_ptr& e) { return Utils::generateErrorMessage(e); }

}  // namespace

// Only "name" may be absent. A FormatError passes through unchanged, and any other standard
// exception from reading the JSON is rethrown as a FormatError prefixed "ShareUser: ", so this
// function throws one error type.
ShareUser ShareUser::fromMap(const Json& map) {
    if (!map.is_object()) throw FormatError("ShareUser: not a map");
    ShareUser u;
    try {
        u.name = json::text(map, "name");
        u.id = requiredText(map, "id");
        u.phone = requiredText(map, "phone");
        u.role = requiredText(map, "role");
    } catch (const FormatError&) {
        throw;
    } catch (const std::exception& e) {
        throw FormatError(std::string("ShareUser: ") + e.what());
    }
    return u;
}

QString ShareUser::toString() const {
    // An absent name prints as "null".
    return QStringLiteral("ShareUser(role: %1, phone: %2, id: %3, name: %4)")
        .arg(role, phone, id, name.value_or(QStringLiteral("null")));
}

ShareWithV::ShareWithV(QString mid, QWidget* parent) : QWidget(parent), _mid(std::move(mid)) {
    _build();
    // Busy comes first, so the scaffold shows loading and every action returns at once until _init
    // ends. Meanwhile _rebuild draws the sections with an empty list: only the add and transfer
    // rows.
    _setBusy(true);
    _rebuild();
    spawn(_init());
}

// The preview is never busy and never starts _init, so it makes no RPC call.
ShareWithV::ShareWithV(QString mid, std::vector<ShareUser> preview, QWidget* parent)
    : QWidget(parent), _mid(std::move(mid)), _users(std::move(preview)) {
    _build();
    _setBusy(false);
    _rebuild();
}

void ShareWithV::_build() {
    setObjectName(QStringLiteral("ShareWithV"));
    // _rebuild relies on _bodyLayout having been set by this frame.
    _scaffold = accountui::pageFrame(this, tr("Sharing"), _bodyLayout, true);
}

// Keeps the guard flag and the scaffold's loading indicator in step.
void ShareWithV::_setBusy(bool busy) {
    _busy = busy;
    if (_scaffold) _scaffold->setLoading(busy);
}

void ShareWithV::_rebuild() {
    if (_content) {
        // hide removes the old content from view at once. deleteLater defers its deletion to the
        // event loop, so a widget whose signal is still being handled is not destroyed inside that
        // handler.
        _content->hide();
        _content->deleteLater();
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("share-content"));
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(0);
    // After a failed load this is false and the page holds only the stretch, with no rows at all.
    if (_sectionsShown) {
        const QColor error = AppTheme::color(AppTheme::scheme().error);
        std::vector<QWidget*> rows;
        for (const ShareUser& u : _users) {
            auto* del = new GlyphButton(QStringLiteral("delete"), tr("Remove access"));
            // One object name per phone, so each remove button can be found by its number.
            del->setObjectName(QStringLiteral("share-remove-") + u.phone);
            del->setColor(error);
            // The phone is copied into the lambda, since u belongs to _users, which a later load
            // replaces.
            const QString phone = u.phone;
            connect(del, &QAbstractButton::clicked, this, [this, phone] { spawn(remove(phone)); });
            auto* row = new AccountTile({.glyph = QStringLiteral("person"),
                                         .title = u.phone,
                                         .trailing = del,
                                         .subtitleLeftToRight = true});
            row->setObjectName(QStringLiteral("share-user"));
            // The number reads left to right in every language.
            row->titleLabel()->setText(accountui::isolated(u.phone, Qt::LeftToRight));
            rows.push_back(row);
        }
        // The add row always comes after every account row.
        auto* add = new AccountTile({.glyph = QStringLiteral("person_add"),
                                     .title = tr("Share with new user"),
                                     .onTap = [this] { spawn(share()); }});
        add->setObjectName(QStringLiteral("share-add"));
        rows.push_back(add);
        auto* shareSection = new WSection(tr("Share with"), rows, std::nullopt, content);
        shareSection->setObjectName(QStringLiteral("share-section"));
        lay->addWidget(shareSection);
        lay->addSpacing(20);
        // Transfer sits in its own untitled section, 20 px below the sharing section.
        auto* move = new AccountTile({.glyph = QStringLiteral("drive_file_move"),
                                      .title = tr("Transfer ownership"),
                                      .onTap = [this] { spawn(transfer()); }});
        move->setObjectName(QStringLiteral("share-transfer"));
        auto* transferSection = new WSection(QString(), {move}, std::nullopt, content);
        transferSection->setObjectName(QStringLiteral("transfer-section"));
        lay->addWidget(transferSection);
    }
    lay->addStretch(1);
    _bodyLayout->addWidget(content);
    // _content is tracked so that the next rebuild can remove this widget.
    _content = content;
    Q_EMIT rebuilt();
}

QCoro::Task<void> ShareWithV::_init() {
    // Only copies made before the first await are used after it; members are touched again only
    // once self shows that the page still exists.
    QPointer<ShareWithV> self(this);
    const QString mid = _mid;
    // An empty optional marks a failure, which keeps it apart from a successful load that found no
    // accounts.
    std::optional<std::vector<ShareUser>> users;
    std::exception_ptr failure;
    try {
        RPC_Remote_Service* client = rpc();
        if (!client) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<Json> loading = client->v1_module_get_users(mid);
        const Json reply = co_await std::move(loading);
        LogA::i(QStringLiteral("[Sharing] result = ") + json::toLogText(reply));
        // A malformed reply throws here and ends in failure, like a missing service or a failed
        // call.
        users = readUsers(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (users) {
        _users = std::move(*users);
    } else {
        _sectionsShown = false;
        Snackbars::error(errorText(failure), kLoadErrorMs);
        LogA::w(QStringLiteral("[Sharing] loading the users failed: ") + describeError(failure));
    }
    // Because _init always clears busy, the actions that reload through it need not clear it
    // themselves on success.
    _setBusy(false);
    _rebuild();
    LogA::i(QStringLiteral("[Sharing] users: ") + listText(_users));
}

QCoro::Task<std::optional<QString>> ShareWithV::_askPhone() {
    QCoro::Task<std::optional<QString>> asking =
        dEditName2(tr("Phone number"), {.initialName = QStringLiteral("09"),
                                        .keyboardType = KeyboardType::phone,
                                        .textDirection = Qt::LeftToRight});
    std::optional<QString> phone = co_await std::move(asking);
    // A blank or all-space entry counts as a cancel, like closing the dialog.
    if (phone && phone->trimmed().isEmpty()) phone.reset();
    // The number goes as typed, but the backend reads ASCII digits only: Persian and Arabic-Indic ones
    // go as their ASCII digits.
    if (phone) *phone = NumberReader::asciiDigits(*phone);
    co_return phone;
}

QCoro::Task<void> ShareWithV::share() {
    QPointer<ShareWithV> self(this);
    // The guard is checked before the dialog, but busy is only set after a number is given.
    if (_busy) co_return;
    QCoro::Task<std::optional<QString>> asking = _askPhone();
    const std::optional<QString> phone = co_await std::move(asking);
    if (!self || !phone) co_return;
    const QString mid = _mid;
    _setBusy(true);
    LogA::i(QStringLiteral("[Sharing] sharing ") + mid + QStringLiteral(" with ") + *phone);
    std::exception_ptr failure;
    bool shared = false;
    try {
        RPC_Remote_Service* client = rpc();
        if (!client) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<Json> sharing = client->v1_module_share_with_user(mid, *phone);
        // The reply itself is dropped; only whether the call threw matters.
        co_await std::move(sharing);
        shared = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (shared) {
        // The reload runs before the info dialog, so the new account is already listed when the
        // dialog shows.
        QCoro::Task<void> reloading = _init();
        co_await std::move(reloading);
        QCoro::Task<void> telling =
            dInfo(tr("Module successfully shared. Restart the module to apply changes."));
        co_await std::move(telling);
    } else {
        Snackbars::error(errorText(failure), kShareErrorMs);
        LogA::w(QStringLiteral("[Sharing] sharing failed: ") + describeError(failure));
    }
    // The reload and the dialog are both awaits, so the page may be gone by now.
    if (self) _setBusy(false);
}

// The phone is taken by value, so the coroutine keeps its own copy across the awaits.
QCoro::Task<void> ShareWithV::remove(QString phone) {
    QPointer<ShareWithV> self(this);
    if (_busy) co_return;
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("Are you sure you want to remove access for %1?").arg(BidiText::ltr(phone)));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // A dismissed dialog (no value) stops here just as a "no" does.
    if (!self || confirmed != true) co_return;
    const QString mid = _mid;
    _setBusy(true);
    std::exception_ptr failure;
    try {
        RPC_Remote_Service* client = rpc();
        if (!client) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<Json> removing = client->v1_module_remove_user(mid, phone);
        co_await std::move(removing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // On success the reload clears busy, so there is nothing left to do.
    if (!failure) {
        QCoro::Task<void> reloading = _init();
        co_await std::move(reloading);
        co_return;
    }
    // A failed removal is shown as an app notice instead of a timed snackbar.
    AppNotice::error(errorText(failure));
    LogA::w(QStringLiteral("[Sharing] removing access failed: ") + describeError(failure));
    _setBusy(false);
}

QCoro::Task<void> ShareWithV::transfer() {
    QPointer<ShareWithV> self(this);
    if (_busy) co_return;
    // The warning is confirmed first and the new owner's number is asked for second; cancelling
    // either one leaves the module untouched.
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("After transfer, only the new owner can access this device. Are you sure?"));
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!self || confirmed != true) co_return;
    QCoro::Task<std::optional<QString>> askingPhone = _askPhone();
    const std::optional<QString> phone = co_await std::move(askingPhone);
    if (!self || !phone) co_return;
    const QString mid = _mid;
    _setBusy(true);
    LogA::i(QStringLiteral("[Sharing] transferring ") + mid + QStringLiteral(" to ") + *phone);
    std::exception_ptr failure;
    try {
        RPC_Remote_Service* client = rpc();
        if (!client) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<Json> moving = client->v1_module_transfer_ownership(mid, *phone);
        co_await std::move(moving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        QCoro::Task<void> reloading = _init();
        co_await std::move(reloading);
    } else {
        Snackbars::error(errorText(failure), kTransferErrorMs);
        LogA::w(QStringLiteral("[Sharing] transfer failed: ") + describeError(failure));
    }
    // self is checked again, since the reload awaited above may have outlived the page.
    if (self) _setBusy(false);
}
