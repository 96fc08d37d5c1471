/*
 * Asks for a module's existing local password or for a new one, each in an overlay dialog whose
 * outcome goes into a shared result slot that runOverlay reads after finish. dLocalPassword does
 * not judge the password. It passes the text to its Submit coroutine, disables its controls while
 * that runs, and then either closes with true or shows "Wrong" or "Could not check" with a Retry
 * button. dSetLocalPassword only collects text, where an empty text is still a value.
 * LocalPasswordPromptUi forwards the credential service's prompt to dLocalPassword::ask, and
 * install() registers one static instance.
 */
#include "dialogs/dLocalPassword.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "dialogs/DialogKit.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/LogA.h"
#include "utils/Utils.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

dLocalPassword::dLocalPassword(QWidget* host, QString label, QString details, Submit submit)
    : OverlayDialog(host), _label(std::move(label)), _submit(std::move(submit)) {
    setObjectName(QStringLiteral("dLocalPassword"));
    // The panel is the content width plus the 24-pixel margins on both sides: 420 + 48 = 468.
    setPanelMaxSize(kMaxContentWidth + 48, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = panelLayout();
    lay->setSpacing(16);

    const auto head = DialogKit::header(tr("Local password"), QStringLiteral("lock"), panel());
    head.title->setObjectName(QStringLiteral("title"));
    head.close->hide();  // the dialog closes through its buttons only
    lay->addWidget(head.row);

    // The content scrolls when the window is low.
    auto* scroll = new QScrollArea(panel());
    scroll->setObjectName(QStringLiteral("content"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget has no parent until setWidget hands it to the scroll area below.
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* message = DialogKit::wrappedLabel(tr("Enter the local password for %1.").arg(_label), content);
    message->setObjectName(QStringLiteral("message"));
    v->addWidget(message);
    v->addSpacing(6);
    auto* detailsLabel = DialogKit::wrappedLabel(details, content);
    detailsLabel->setObjectName(QStringLiteral("details"));
    detailsLabel->setProperty("role", QStringLiteral("muted"));
    QFont small = detailsLabel->font();
    small.setPixelSize(12);
    detailsLabel->setFont(small);
    v->addWidget(detailsLabel);
    v->addSpacing(16);

    _field = new QLineEdit(content);
    _field->setObjectName(QStringLiteral("password"));
    _field->setMaxLength(kMaxLength);
    _field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    _eye = _field->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("toggleVisibility"));
    auto* labeled = new AppLabeledField(_field, tr("Password"), content);
    v->addWidget(labeled);

    auto* below = new QHBoxLayout;
    below->setContentsMargins(0, 4, 0, 0);
    _error = new QLabel(content);
    _error->setObjectName(QStringLiteral("error"));
    _error->setWordWrap(true);
    QPalette errorPalette = _error->palette();
    errorPalette.setColor(QPalette::WindowText, AppTheme::color(s.error));
    _error->setPalette(errorPalette);
    _error->setFont(small);
    _error->setVisible(false);
    // The error takes the spare width, and the counter keeps its natural width at the trailing
    // edge.
    below->addWidget(_error, 1);
    _counter = new QLabel(content);
    _counter->setObjectName(QStringLiteral("counter"));
    _counter->setProperty("role", QStringLiteral("muted"));
    _counter->setFont(small);
    _counter->setAlignment(Qt::AlignTop | Qt::AlignTrailing);
    below->addWidget(_counter, 0, Qt::AlignTop);
    v->addLayout(below);
    scroll->setWidget(content);
    lay->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    _busyIndicator = new CircularProgress(20, AppTheme::color(s.primary), panel());
    _busyIndicator->setObjectName(QStringLiteral("busy"));
    _busyIndicator->setVisible(false);
    actions->addWidget(_busyIndicator, 0, Qt::AlignVCenter);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _cancel->setObjectName(QStringLiteral("cancel"));
    // The button has no text here; setError fills in "Unlock" or "Retry".
    _submitButton =
        DialogKit::button(QString(), DialogKit::ButtonKind::filled, QStringLiteral("lock_open"), panel());
    _submitButton->setObjectName(QStringLiteral("submit"));
    actions->addWidget(_cancel);
    actions->addWidget(_submitButton);
    lay->addLayout(actions);

    connect(_cancel, &QPushButton::clicked, this, &dLocalPassword::cancel);
    connect(_submitButton, &QPushButton::clicked, this, &dLocalPassword::submit);
    connect(_field, &QLineEdit::returnPressed, this, &dLocalPassword::submit);  // the done action
    connect(_eye, &QAction::triggered, this, [this] { setObscured(!_obscured); });
    connect(_field, &QLineEdit::textChanged, this, &dLocalPassword::updateCounter);

    // Starts hidden, with no error (so the button reads "Unlock") and the counter at "0/31".
    setObscured(true);
    setError(std::nullopt);
    updateCounter();
}

QWidget* dLocalPassword::initialFocus() const { return _field; }

void dLocalPassword::keyPressEvent(QKeyEvent* e) {
    // Both keys go through cancel, which does nothing while busy, so neither key can close the
    // dialog during a check, and neither reaches the base class.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        cancel();
        return;
    }
    OverlayDialog::keyPressEvent(e);
}

void dLocalPassword::mousePressEvent(QMouseEvent* e) {
    e->accept();  // a click outside the panel does not close it
}

void dLocalPassword::cancel() {
    if (_busy) return;  // a running check can only be waited for
    *_result = false;
    finish();
}

void dLocalPassword::setObscured(bool obscured) {
    _obscured = obscured;
    _field->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye while the text is hidden, a crossed-out eye while it is shown.
    const QString glyph = obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off");
    _eye->setIcon(MaterialIcons::icon(glyph, AppTheme::color(AppTheme::scheme().onSurfaceVariant), 20));
    _eye->setProperty("glyph", glyph);
    _eye->setToolTip(obscured ? tr("Show password") : tr("Hide password"));
}

void dLocalPassword::setError(std::optional<QString> error) {
    // Any value hides or shows the label by has_value, so even an empty message makes the label
    // visible and turns the button to "Retry".
    _errorText = std::move(error);
    _error->setText(_errorText.value_or(QString()));
    _error->setVisible(_errorText.has_value());
    _submitButton->setText(_errorText ? tr("Retry") : tr("Unlock"));
}

void dLocalPassword::setBusy(bool busy) {
    // Together with the _busy guards in cancel and submit, this makes clicks, Enter and Escape
    // inert until the check finishes.
    _busy = busy;
    _busyIndicator->setVisible(busy);
    _field->setEnabled(!busy);
    _eye->setEnabled(!busy);
    _cancel->setEnabled(!busy);
    _submitButton->setEnabled(!busy);
}

void dLocalPassword::updateCounter() {
    // For example, eight typed characters give "8/31".
    _counter->setText(QStringLiteral("%1/%2").arg(_field->text().size()).arg(kMaxLength));
}

void dLocalPassword::submit() {
    if (_busy) return;
    const QString password = _field->text();  // exactly as typed
    // Longer text gets an error and is never handed to the submit action.
    if (password.size() > kMaxLength) {
        setError(tr("Password is too long."));
        return;
    }
    setBusy(true);
    setError(std::nullopt);
    // The returned task is not kept; runSubmit itself checks whether the dialog still exists after
    // its await.
    runSubmit(password);
}

QCoro::Task<void> dLocalPassword::runSubmit(QString password) {
    // The dialog can be closed or deleted while the submit action is awaited, so every access
    // after the await goes through this guarded pointer.
    QPointer<dLocalPassword> self(this);
    const QString label = _label;
    bool accepted = false;
    bool failed = false;
    // Both a throw when the submit action is created and a throw while awaiting it count as "could
    // not check". That is kept apart from a false result, which means a wrong password.
    try {
        QCoro::Task<bool> attempt = _submit(password);
        accepted = co_await std::move(attempt);
    } catch (const std::exception& e) {
        failed = true;
        LogA::w(QStringLiteral("[LocalPassword] check failed"), QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
        LogA::w(QStringLiteral("[LocalPassword] check failed"));
    }
    // isFinished covers a dialog that was closed but not yet deleted.
    if (!self || self->isFinished()) co_return;  // closed meanwhile
    if (accepted) {
        Utils::toast(tr("Local password accepted for %1").arg(label));
        // _busy is cleared directly rather than through setBusy, so the controls stay disabled up
        // to the close.
        self->_busy = false;
        *self->_result = true;
        self->finish();
        co_return;
    }
    // The controls are re-enabled first, because the field cannot take focus below while it is
    // disabled.
    self->setBusy(false);
    if (failed) {
        self->setError(tr("Could not check password. Try again or cancel."));
        Utils::toast(tr("Could not check local password for %1").arg(label), true);
    } else {
        self->setError(tr("Wrong password. Try again or cancel."));
        Utils::toast(tr("Wrong local password for %1").arg(label), true);
    }
    // The next keystroke replaces the whole previous password.
    self->_field->setFocus(Qt::OtherFocusReason);
    self->_field->selectAll();
}

QCoro::Task<bool> dLocalPassword::ask(QString label, QString details, Submit submit) {
    QWidget* host = NavContext::host();
    // No host means no dialog and the result false.
    if (!host) co_return false;
    auto* dialog = new dLocalPassword(host, std::move(label), std::move(details), std::move(submit));
    QCoro::Task<std::optional<bool>> shown = runOverlay<bool>(dialog, dialog->result());
    const std::optional<bool> result = co_await std::move(shown);
    // An empty result from runOverlay also becomes false, so callers see only accepted or not.
    co_return result.value_or(false);
}

// --- new password -----------------------------------------------------------------------------------

dSetLocalPassword::dSetLocalPassword(QWidget* host, const QString& label, const QString& details)
    : OverlayDialog(host) {
    setObjectName(QStringLiteral("dSetLocalPassword"));
    // This dialog shares the width rule of dLocalPassword but has no scroll area, so its content
    // sits directly in the panel.
    setPanelMaxSize(dLocalPassword::kMaxContentWidth + 48, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(12);
    const auto head = DialogKit::header(tr("Local password"), QStringLiteral("lock"), panel());
    head.close->hide();
    lay->addWidget(head.row);

    auto* message = DialogKit::wrappedLabel(tr("Set local password for %1.").arg(label), panel());
    message->setObjectName(QStringLiteral("message"));
    lay->addWidget(message);
    auto* detailsLabel = DialogKit::wrappedLabel(details, panel());
    detailsLabel->setObjectName(QStringLiteral("details"));
    detailsLabel->setProperty("role", QStringLiteral("muted"));
    QFont small = detailsLabel->font();
    small.setPixelSize(12);
    detailsLabel->setFont(small);
    lay->addWidget(detailsLabel);

    _field = new QLineEdit(panel());
    _field->setObjectName(QStringLiteral("password"));
    _field->setMaxLength(kMaxLength);
    _field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    _eye = _field->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("toggleVisibility"));
    lay->addWidget(new AppLabeledField(_field, tr("New password"), panel()));
    auto* below = new QHBoxLayout;
    auto* hint = new QLabel(tr("Leave empty to disable"), panel());
    hint->setProperty("role", QStringLiteral("muted"));
    hint->setFont(small);
    below->addWidget(hint, 1);
    _counter = new QLabel(panel());
    _counter->setObjectName(QStringLiteral("counter"));
    _counter->setProperty("role", QStringLiteral("muted"));
    _counter->setFont(small);
    below->addWidget(_counter);
    lay->addLayout(below);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _cancel->setObjectName(QStringLiteral("cancel"));
    _save = DialogKit::button(tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    _save->setObjectName(QStringLiteral("save"));
    actions->addWidget(_cancel);
    actions->addWidget(_save);
    lay->addLayout(actions);

    // This dialog has no updateCounter member, so the counter text is built in this local lambda
    // and used for both the connection and the first fill.
    auto updateCounter = [this] {
        _counter->setText(QStringLiteral("%1/%2").arg(_field->text().size()).arg(kMaxLength));
    };
    // Cancel finishes without writing the slot, so ask yields no value, unlike an empty saved
    // text.
    connect(_cancel, &QPushButton::clicked, this, [this] { finish(); });
    connect(_save, &QPushButton::clicked, this, &dSetLocalPassword::save);
    connect(_field, &QLineEdit::returnPressed, this, &dSetLocalPassword::save);
    connect(_eye, &QAction::triggered, this, [this] { setObscured(!_obscured); });
    connect(_field, &QLineEdit::textChanged, this, updateCounter);
    setObscured(true);
    updateCounter();
}

QWidget* dSetLocalPassword::initialFocus() const { return _field; }

void dSetLocalPassword::save() {
    *_result = _field->text();  // exactly as typed; empty removes the password
    finish();
}

void dSetLocalPassword::setObscured(bool obscured) {
    _obscured = obscured;
    _field->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    const QString glyph = obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off");
    _eye->setIcon(MaterialIcons::icon(glyph, AppTheme::color(AppTheme::scheme().onSurfaceVariant), 20));
    _eye->setProperty("glyph", glyph);
    _eye->setToolTip(obscured ? tr("Show password") : tr("Hide password"));
}

QCoro::Task<std::optional<QString>> dSetLocalPassword::ask(QString label, QString details) {
    QWidget* host = NavContext::host();
    // With no host, no dialog is created and the caller gets no value.
    if (!host) co_return std::nullopt;
    auto* dialog = new dSetLocalPassword(host, label, details);
    QCoro::Task<std::optional<QString>> shown = runOverlay<QString>(dialog, dialog->result());
    co_return co_await std::move(shown);
}

QCoro::Task<bool> LocalPasswordPromptUi::show(QString label, QString details, Submit submit) {
    QCoro::Task<bool> asked = dLocalPassword::ask(std::move(label), std::move(details), std::move(submit));
    co_return co_await std::move(asked);
}

void LocalPasswordPromptUi::install() {
    // The function-local static is built once; each call registers the same object again, which
    // makes repeated calls harmless.
    static LocalPasswordPromptUi prompt;
    LocalPasswordPrompt::set(&prompt);
}
