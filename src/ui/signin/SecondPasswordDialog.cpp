/*
 * Builds and runs the second-password overlay. The constructor lays out the header, a password
 * field with a trailing eye action, an error line and the Cancel/Confirm row, and ask() shows it
 * over the navigation host and awaits its result. confirm() writes the typed text into the shared
 * result and then finishes. Cancel dismisses without writing anything, so ask() yields no value.
 */
#include "signin/SecondPasswordDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "signin/SignInLinks.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

SecondPasswordDialog::SecondPasswordDialog(QWidget* host) : OverlayDialog(host) {
    setObjectName(QStringLiteral("SecondPasswordDialog"));
    SignInKit::dialogHead(
        this, tr("Second password required"), QStringLiteral("lock"),
        tr("SMS code accepted. This account also has a second password set for extra protection."));
    auto* lay = panelLayout();
    _field = new QLineEdit(panel());
    _field->setObjectName(QStringLiteral("password"));
    _field->setPlaceholderText(tr("Enter second password"));
    // The action starts with an empty icon. The setObscured(true) call at the end of the
    // constructor gives it its first glyph and the hidden echo mode.
    _eye = _field->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("toggleVisibility"));
    lay->addWidget(new AppLabeledField(_field, tr("Password"), panel()));
    _error = SignInKit::errorLine(panel());
    _error->setObjectName(QStringLiteral("error"));
    lay->addWidget(_error);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _cancel->setObjectName(QStringLiteral("cancel"));
    _confirm = DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, {}, panel());
    _confirm->setObjectName(QStringLiteral("confirm"));
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);
    lay->addLayout(actions);
    connect(_cancel, &QPushButton::clicked, this, &OverlayDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &SecondPasswordDialog::confirm);
    connect(_field, &QLineEdit::returnPressed, this, &SecondPasswordDialog::confirm);
    // Each trigger flips the current state, so the eye switches between hidden and shown text.
    connect(_eye, &QAction::triggered, this, [this] { setObscured(!_obscured); });
    setObscured(true);
}

SecondPasswordDialog::~SecondPasswordDialog() {
    // The typed password does not outlive the dialog in its widgets.
    _field->clear();
}

QWidget* SecondPasswordDialog::initialFocus() const { return _field; }

void SecondPasswordDialog::setObscured(bool on) {
    _obscured = on;
    _field->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // The open eye while the text is hidden.
    const QString glyph = on ? QStringLiteral("visibility") : QStringLiteral("visibility_off");
    _eye->setIcon(MaterialIcons::icon(glyph, AppTheme::color(AppTheme::scheme().onSurfaceVariant), 20));
    // The glyph name is also kept as a property of the action, matching the icon just set.
    _eye->setProperty("glyph", glyph);
}

void SecondPasswordDialog::confirm() {
    const QString text = _field->text();
    // Blanks are characters of a password like any other: only an empty field is refused.
    if (text.isEmpty()) {
        _error->setText(tr("Password is required for this account"));
        _error->setVisible(true);
        return;
    }
    *_result = text;  // as typed
    // The value is stored just above, before finish(), so the awaiting ask() finds it. Emptying
    // the field afterwards leaves the password only in the result.
    _field->clear();
    finish();
}

QCoro::Task<std::optional<QString>> SecondPasswordDialog::ask() {
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* dialog = new SecondPasswordDialog(host);
    // result() hands runOverlay its own shared owner of the optional that confirm() fills, so the
    // value does not depend on the dialog object still existing when the await ends.
    QCoro::Task<std::optional<QString>> shown = runOverlay<QString>(dialog, dialog->result());
    co_return co_await std::move(shown);
}
