/*
 * Asks a newly signed-in user for a display name. promptForMissingUserName first decides whether
 * to show the dialog at all, then awaits it through runOverlay. Inside the dialog, save() and
 * notNow() are coroutines started by the buttons and by Return. Both enter the saving state first,
 * which disables both buttons and makes a second call return at once, then await Auth and finish
 * with true or false in the shared result. Escape and Back are swallowed and mouse presses on the
 * dialog are accepted.
 */
#include "signin/UserNamePrompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "dialogs/DialogKit.h"
#include "registry/Registry.h"
#include "signin/SignInLinks.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "utils/Utils.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

UserNameDialog::UserNameDialog(QWidget* host) : OverlayDialog(host) {
    setObjectName(QStringLiteral("UserNameDialog"));
    SignInKit::dialogHead(
        this, tr("What should others call you?"), QStringLiteral("badge"),
        tr("This name will appear to people who share devices with you and in device activity."));
    auto* lay = panelLayout();
    _field = new QLineEdit(panel());
    _field->setObjectName(QStringLiteral("name"));
    // The field refuses more than kMaxLength characters, and the counter below shows the count
    // against that limit.
    _field->setMaxLength(kMaxLength);
    lay->addWidget(new AppLabeledField(_field, tr("Name"), panel()));
    auto* below = new QHBoxLayout;
    _error = SignInKit::errorLine(panel());
    _error->setObjectName(QStringLiteral("error"));
    below->addWidget(_error, 1);
    _counter = new QLabel(panel());
    _counter->setObjectName(QStringLiteral("counter"));
    _counter->setProperty("role", QStringLiteral("muted"));
    _counter->setFont(_error->font());
    below->addWidget(_counter, 0, Qt::AlignTop);
    lay->addLayout(below);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    _notNow = DialogKit::button(tr("Not now"), DialogKit::ButtonKind::text, {}, panel());
    _notNow->setObjectName(QStringLiteral("notNow"));
    _save = DialogKit::button(tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    _save->setObjectName(QStringLiteral("save"));
    actions->addWidget(_notNow);
    actions->addWidget(_save);
    lay->addLayout(actions);

    // textChanged also fires on a programmatic setText, so the counter keeps up with the
    // capitalisation below. The call at the end of the constructor shows the starting count.
    auto counter = [this] {
        _counter->setText(QStringLiteral("%1/%2").arg(_field->text().size()).arg(kMaxLength));
    };
    connect(_field, &QLineEdit::textChanged, this, counter);
    // Each word starts with a capital letter as it is typed.
    connect(_field, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString out = t;
        for (int i = 0; i < out.size(); ++i)
            if (out[i].isLetter() && (i == 0 || out[i - 1].isSpace())) out[i] = out[i].toUpper();
        if (out != t) {
            // setText moves the cursor to the end. Each change only swaps one character for its
            // upper-case form, so the old position is still valid and is put back.
            const int pos = _field->cursorPosition();
            _field->setText(out);
            _field->setCursorPosition(pos);
        }
    });
    connect(_save, &QPushButton::clicked, this, [this] { spawn(save()); });
    connect(_field, &QLineEdit::returnPressed, this, [this] { spawn(save()); });
    connect(_notNow, &QPushButton::clicked, this, [this] { spawn(notNow()); });
    counter();
}

QWidget* UserNameDialog::initialFocus() const { return _field; }

// Presses on the dialog are accepted here and go no further.
void UserNameDialog::mousePressEvent(QMouseEvent* e) { e->accept(); }

void UserNameDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        e->accept();  // answered only through its buttons
        return;
    }
    OverlayDialog::keyPressEvent(e);
}

void UserNameDialog::setSaving(bool on) {
    _saving = on;
    _save->setEnabled(!on);
    _notNow->setEnabled(!on);
    _save->setText(on ? tr("Saving...") : tr("Save"));
}

void UserNameDialog::setError(const QString& text) {
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

QCoro::Task<void> UserNameDialog::save() {
    if (_saving) co_return;
    // A name made only of spaces trims to empty and gets the hint instead of a request.
    const QString name = _field->text().trimmed();
    if (name.isEmpty()) {
        setError(tr("Enter a name or choose Not now."));
        co_return;
    }
    auto* auth = Registry::I().tryGet<Auth>();
    // Without an Auth service, nothing is sent and the dialog stays as it is.
    if (!auth) co_return;
    setSaving(true);
    setError(QString());
    // The dialog can be deleted or finished during the await, so every step after it goes through
    // the guarded pointer and stops if either happened.
    QPointer<UserNameDialog> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sending = auth->updateDisplayName(name);
        co_await std::move(sending);
    } catch (...) {
        // Any exception from the request is kept and handled after the dialog check, rather than
        // escaping the coroutine.
        failure = std::current_exception();
    }
    if (!self || self->isFinished()) co_return;
    if (!failure) {
        *self->_result = true;
        self->finish();
        co_return;
    }
    LogA::w(QStringLiteral("Display name update failed"), describeError(failure));
    // On failure the buttons come back, and the message made from the error stays under the field
    // for another try.
    self->setSaving(false);
    self->setError(Utils::generateErrorMessage(failure));
}

QCoro::Task<void> UserNameDialog::notNow() {
    if (_saving) co_return;
    setSaving(true);
    QPointer<UserNameDialog> self(this);
    // Without Auth, the dialog still closes with false.
    if (auto* auth = Registry::I().tryGet<Auth>()) {
        QCoro::Task<void> dismissing = auth->dismissNamePrompt();
        co_await std::move(dismissing);
    }
    if (!self || self->isFinished()) co_return;
    *self->_result = false;
    self->finish();
}

namespace UserNamePrompt {

QCoro::Task<void> promptForMissingUserName(QWidget* context) {
    Q_UNUSED(context);
    auto* auth = Registry::I().tryGet<Auth>();
    // Stops unless Auth exists and takeNamePromptRequest() returns true; only then are the mode
    // and the user checked.
    if (!auth || !auth->takeNamePromptRequest()) co_return;
    const auto* mode = Registry::I().tryGet<DemoModeService>();
    // No prompt appears outside the normal app mode. When no DemoModeService is registered, the
    // mode check is skipped.
    if (mode && mode->appMode() != AppMode::normal) co_return;
    const auto& user = auth->currentUser();
    // The dialog is shown only for a signed-in user whose display name is missing or blank after
    // trimming.
    if (!user || (user->displayName && !user->displayName->trimmed().isEmpty())) co_return;
    QWidget* host = NavContext::host();
    if (!host) co_return;
    auto* dialog = new UserNameDialog(host);
    QCoro::Task<std::optional<bool>> shown = runOverlay<bool>(dialog, dialog->result());
    // The dialog's answer is not used here; save() has already sent the name by the time it ends
    // with true.
    co_await std::move(shown);
}

}  // namespace UserNamePrompt
