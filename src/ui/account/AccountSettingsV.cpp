/*
 * Builds the account management page: a card with the signed-in phone number and a collapsible
 * danger zone whose button starts the deletion flow. The page gets Auth from the registry and
 * rebuilds its whole content column on each user change. In preview mode it takes the phone, the
 * deleting flag and the open state from the Preview instead. _rebuild swaps in a fresh content
 * widget and keeps whether the danger zone was open. Deletion runs confirmAndDelete and then
 * _deleteAccount, which sets _deleting, rebuilds to show the spinner, calls the backend, signs out
 * and pops the navigator; each resumption checks a QPointer because the page may be gone by then.
 */
#include "account/AccountSettingsV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/AccountWidgets.h"
#include "account/Auth.h"
#include "account/DeleteAccountDialog.h"
#include "account/RPC_Remote_Service.h"
#include "account/SignOutNotice.h"
#include "dialogs/DialogKit.h"
#include "registry/Registry.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// The rounded card of the phone number row.
class PlainCard final : public QFrame {
public:
    // Reparents the child into the card's own column, with 4 pixels of margin above and below and
    // none at the sides.
    explicit PlainCard(QWidget* child) {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 4, 0, 4);
        child->setParent(this);
        lay->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        // The outline is the theme's outline-variant colour at 60 % alpha, one pixel wide.
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::color(s.outlineVariant), 0.6), 1));
        p.setBrush(AppTheme::color(s.surfaceContainerLow));
        // The half-pixel inset puts the 1-pixel stroke on pixel centres, so the antialiased
        // outline is not cut off at the widget edge; 16 is the corner radius.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

}  // namespace

// --- danger zone ------------------------------------------------------------------------------------

AccountDangerZone::AccountDangerZone(std::optional<QString> phone, bool deleting,
                                     std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent) {
    const QColor error = AppTheme::color(AppTheme::scheme().error);
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(20, 0, 20, 20);
    v->setSpacing(0);
    v->addWidget(accountui::divider());
    v->addSpacing(12);
    auto* text = accountui::plainLabel(accountDeletionText(), inner);
    text->setObjectName(QStringLiteral("danger-zone-text"));
    text->setWordWrap(true);
    v->addWidget(text);
    v->addSpacing(20);
    // While deleting, the icon name is empty because the spinner added below takes the icon's
    // place in the button's own layout.
    _button = DialogKit::button(tr("Delete account"), DialogKit::ButtonKind::danger,
                                deleting ? QString() : QStringLiteral("delete"), inner);
    _button->setObjectName(QStringLiteral("delete-account-button"));
    _button->setMinimumHeight(44);
    if (deleting) {
        // A small spinner in place of the icon while the deletion runs.
        auto* row = new QHBoxLayout(_button);
        row->setContentsMargins(12, 0, 12, 0);
        auto* spinner = new CircularProgress(18, AppTheme::color(AppTheme::scheme().onError), _button);
        spinner->setObjectName(QStringLiteral("delete-account-spinner"));
        row->addWidget(spinner);
        row->addStretch(1);
    }
    // The button is enabled only with no deletion running and a non-empty phone. A nullopt phone
    // (no user) or an empty trimmed one leaves it disabled.
    _button->setEnabled(!deleting && phone && !phone->isEmpty());
    // onDelete is moved into the lambda so the callback lives as long as the connection; an empty
    // std::function is ignored.
    connect(_button, &QPushButton::clicked, this, [onDelete = std::move(onDelete)] {
        if (onDelete) onDelete();
    });
    v->addWidget(_button);

    // The card reparents `inner` and starts it hidden; the accent and a 35 % alpha border both
    // derive from the theme's error colour.
    _card = new CollapsibleCard({.glyph = QStringLiteral("warning_amber"),
                                 .title = tr("Danger zone"),
                                 .subtitle = tr("Account deletion options"),
                                 .accent = error,
                                 .borderColor = AppTheme::withAlpha(error, 0.35)},
                                inner, this);
    _card->setObjectName(QStringLiteral("account-danger-zone"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(_card);
}

// --- page -------------------------------------------------------------------------------------------

AccountSettingsV::AccountSettingsV(QWidget* parent) : QWidget(parent) {
    // tryGet may return null; then phone() yields nullopt, no user signal is connected and
    // deletion can never start.
    _auth = Registry::I().tryGet<Auth>();
    _build();
    // Each user change rebuilds the whole content, so the number and the button state follow the
    // current user.
    if (_auth) connect(_auth, &Auth::userChanges, this, &AccountSettingsV::_rebuild);
    _rebuild();
}

// Preview mode never looks up Auth, so _auth stays null and the state comes from the Preview once.
AccountSettingsV::AccountSettingsV(Preview preview, QWidget* parent)
    : QWidget(parent), _preview(std::move(preview)) {
    _deleting = _preview->deleting;
    _zoneOpen = _preview->dangerZoneOpen;
    _build();
    _rebuild();
}

std::optional<QString> AccountSettingsV::phone() const {
    // In preview mode only the Preview's number counts: nullopt stays nullopt, and a present
    // number is trimmed.
    if (_preview) return _preview->phone ? std::optional<QString>(_preview->phone->trimmed()) : std::nullopt;
    if (!_auth || !_auth->currentUser()) return std::nullopt;
    // A user without a phone yields an empty string rather than nullopt; callers treat both as
    // unknown.
    return _auth->currentUser()->phone.value_or(QString()).trimmed();
}

void AccountSettingsV::_build() {
    setObjectName(QStringLiteral("AccountSettingsV"));
    // pageFrame writes the body's column layout into _bodyLayout, which each _rebuild fills; false
    // removes the body insets.
    _scaffold = accountui::pageFrame(this, tr("Account management"), _bodyLayout, false);
}

void AccountSettingsV::_rebuild() {
    // Reads the old card's open state before it is destroyed, so a rebuild (for example the one
    // that starts deletion) keeps the zone as the user left it.
    if (_zone) _zoneOpen = _zone->card()->isExpanded();
    if (_content) {
        // The old content is hidden and detached at once so it neither shows nor lingers in
        // _bodyLayout. deleteLater defers destroying it to the event loop.
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    const std::optional<QString> number = phone();
    // known is false both for nullopt and for an empty string; the tile then shows "Unknown"
    // without left-to-right isolation.
    const bool known = number && !number->isEmpty();
    auto* column = new QWidget;
    auto* lay = new QVBoxLayout(column);
    lay->setContentsMargins(0, 8, 0, 0);
    lay->setSpacing(0);
    auto* row = new AccountTile({.glyph = QStringLiteral("account_circle"),
                                 .title = tr("Phone number"),
                                 .subtitle = known ? *number : tr("Unknown"),
                                 .subtitleLeftToRight = known});
    row->setObjectName(QStringLiteral("account-phone"));
    lay->addWidget(new PlainCard(row));
    lay->addSpacing(16);
    auto* zone = new AccountDangerZone(
        number, _deleting, [this] { spawn(confirmAndDelete()); }, column);
    // Restores the state read above, or the Preview's dangerZoneOpen on the first build.
    zone->card()->setExpanded(_zoneOpen);
    lay->addWidget(zone);
    lay->addStretch(1);
    // _zone and _content are QPointers, so they read null once Qt destroys those widgets.
    _zone = zone;
    // The column's page maximum is 720 on tablet and desktop and 840 on large desktop.
    QWidget* page = accountui::scrollingPage(column, 720, 720, 840);
    page->setObjectName(QStringLiteral("account-content"));
    _bodyLayout->addWidget(page);
    _content = page;
    // rebuilt is emitted after every rebuild, including the first one from each constructor.
    Q_EMIT rebuilt();
}

QCoro::Task<void> AccountSettingsV::confirmAndDelete() {
    // Taken before any co_await: after the dialog resumes, self is null if the page was destroyed
    // meanwhile.
    QPointer<AccountSettingsV> self(this);
    const std::optional<QString> number = phone();
    // Repeats the button's enable rule, so a direct call with no number or during a running
    // deletion does nothing.
    if (!number || number->isEmpty() || _deleting) co_return;
    QCoro::Task<bool> asking = dDeleteAccount(*number);
    const bool confirmed = co_await std::move(asking);
    // A cancelled confirmation or a destroyed page ends the flow without deleting anything.
    if (!self || !confirmed) co_return;
    QCoro::Task<void> deleting = _deleteAccount();
    co_await std::move(deleting);
}

QCoro::Task<void> AccountSettingsV::_deleteAccount() {
    QPointer<AccountSettingsV> self(this);
    // A second call while one runs is a no-op. Setting the flag and rebuilding before the first
    // co_await shows the spinner and disables the button at once.
    if (_deleting) co_return;
    _deleting = true;
    _rebuild();
    // Kept in a local so that sign-out can still run after the page, and so its members, are gone.
    Auth* auth = _auth;
    bool deleted = false;
    try {
        auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
        // A missing RPC service is thrown so it takes the same failure path as a failing backend
        // call.
        if (!rpc) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<bool> asking = rpc->v1_user_delete_account();
        deleted = co_await std::move(asking);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Account] deleting the account failed: ") + QString::fromUtf8(e.what()));
    }
    if (!deleted) {
        // The toast appears even if the page is gone; only the state reset and rebuild need the
        // page.
        Utils::toast(tr("Failed to delete account. Please try again."));
        if (self) {
            _deleting = false;
            _rebuild();
        }
        co_return;
    }
    // The backend deleted the account. The sign-out that follows always ends, and clears the account's
    // module records itself; the user is told once it has, and whether the disk kept some of them.
    SignOutEnd end = SignOutEnd::erased;
    // Without Auth, sign-out is skipped and end stays erased, so the success toast is shown.
    if (auth) {
        QCoro::Task<SignOutEnd> leaving = auth->signOut();
        end = co_await std::move(leaving);
    }
    // A stopped sign-out skips the rebuild, the navigation and every message.
    if (end == SignOutEnd::stopped) co_return;  // the program is ending
    if (self) {
        _deleting = false;
        _rebuild();
        // Signed out: back to the first page (the sign-in screen) rather than pages of a gone account.
        if (AppNavigator* nav = AppNavigator::of(this))
            while (nav->canPop()) nav->pop();
    }
    // Every end other than erased and stopped is reported through tellHowLeavingEnded with the
    // account-deletion reason.
    if (end == SignOutEnd::erased)
        Utils::toast(tr("Your account has been successfully deleted"));
    else
        tellHowLeavingEnded(Leaving::accountDeletion, end);
}
