/*
 * Builds the confirmation dialog for deleting an account: a warning badge, the deletion text, a
 * phone field with a hidden check mark and error label, and Cancel and Delete buttons. Every edit
 * runs matches against the stored number, which shows or hides the check and enables or disables
 * Delete. Enter either confirms or shows the mismatch error. _close writes the answer into the
 * shared result once and finishes the dialog. dDeleteAccount awaits that result through runOverlay
 * and counts a missing answer as false.
 */
#include "account/DeleteAccountDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/AccountWidgets.h"
#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/NumberReader.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

// Each sentence is translated on its own, and the line breaks are added outside the translations.
// The blank lines and the bullet layout therefore stay the same in every language.
QString accountDeletionText() {
    return DeleteAccountDialog::tr("Deleting your account will immediately:") + QStringLiteral("\n\n") +
           DeleteAccountDialog::tr("• Remove remote access to every device linked to this account") +
           QLatin1Char('\n') +
           DeleteAccountDialog::tr("• Delete all stored telemetry; it cannot be restored") +
           QStringLiteral("\n\n") +
           DeleteAccountDialog::tr(
               "If you sign in again within 30 days, your account will be recovered, but device access will "
               "not. You must be physically near each device and add it again. After 30 days, the account is "
               "permanently deleted.");
}

DeleteAccountDialog::DeleteAccountDialog(QWidget* host, QString phone)
    : OverlayDialog(host, Placement::centre), _phone(std::move(phone)) {
    setObjectName(QStringLiteral("DeleteAccountDialog"));
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    const M3Scheme& s = AppTheme::scheme();
    const QColor error = AppTheme::color(s.error);
    QVBoxLayout* lay = panelLayout();
    lay->setSpacing(12);
    lay->addWidget(new CircleBadge(64, QStringLiteral("warning"), 32, error, false, panel()), 0,
                   Qt::AlignHCenter);
    auto* title = accountui::plainLabel(tr("Delete account"), panel());
    title->setObjectName(QStringLiteral("delete-title"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    title->setFont(tf);
    lay->addWidget(title);
    auto* text = accountui::plainLabel(accountDeletionText(), panel());
    text->setObjectName(QStringLiteral("delete-text"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    QPalette mp = text->palette();
    mp.setColor(QPalette::WindowText, accountui::muted());
    text->setPalette(mp);
    lay->addWidget(text);
    auto* ask = accountui::plainLabel(tr("To confirm deletion, please enter your phone number:"), panel());
    ask->setWordWrap(true);
    lay->addWidget(ask);

    _field = new QLineEdit(panel());
    _field->setObjectName(QStringLiteral("delete-phone-field"));
    _field->setPlaceholderText(tr("Your phone number"));
    // The field stays left to right even in a right-to-left interface, so the digits of a phone
    // number stay in the order they were typed.
    _field->setLayoutDirection(Qt::LeftToRight);
    _field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Asks the input method for a keypad of dialable characters. The hint does not restrict what
    // can be typed or pasted.
    _field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setWeight(QFont::DemiBold);
    _field->setFont(mono);
    _field->setMinimumHeight(44);
    // The check mark in green, the colour of a good match in both themes.
    _check = _field->addAction(MaterialIcons::icon(QStringLiteral("check_circle"), QColor(0xFF2E7D32), 20),
                               QLineEdit::TrailingPosition);
    _check->setObjectName(QStringLiteral("delete-phone-check"));
    // Hidden until the typed text matches. _onChanged then shows and hides it on every edit.
    _check->setVisible(false);
    lay->addWidget(_field);
    _error = accountui::plainLabel(QString(), panel());
    _error->setObjectName(QStringLiteral("delete-phone-error"));
    QPalette ep = _error->palette();
    ep.setColor(QPalette::WindowText, error);
    _error->setPalette(ep);
    // Starts hidden and empty. It is filled and shown only by _onConfirm after Enter with a
    // mismatch, and the next edit hides it again.
    _error->setVisible(false);
    lay->addWidget(_error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::outlined, {}, panel());
    _cancel->setObjectName(QStringLiteral("delete-cancel"));
    _delete = DialogKit::button(tr("Delete"), DialogKit::ButtonKind::danger, {}, panel());
    _delete->setObjectName(QStringLiteral("delete-confirm"));
    // Starts disabled because an empty field never matches. _onChanged keeps it enabled only while
    // matches holds.
    _delete->setEnabled(false);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_delete, 1);
    lay->addSpacing(4);
    lay->addLayout(buttons);

    connect(_field, &QLineEdit::textChanged, this, [this] { _onChanged(); });
    connect(_field, &QLineEdit::returnPressed, this, [this] { _onConfirm(); });
    connect(_cancel, &QPushButton::clicked, this, [this] { _close(false); });
    connect(_delete, &QPushButton::clicked, this, [this] {
        // The click checks the text again instead of trusting the enabled state. A press that
        // arrives after the text stopped matching therefore closes nothing.
        if (matches(_field->text(), _phone)) _close(true);
    });
}

// An empty account number never matches, so a dialog without a number can only be cancelled. Only
// the typed side is trimmed before both sides go through asciiDigits. For example, " 0912 " typed
// against "0912" matches, but "0912" typed against " 0912" does not.
bool DeleteAccountDialog::matches(const QString& typed, const QString& phone) {
    // Digits typed in Persian or Arabic-Indic match their ASCII digits.
    return !phone.isEmpty() && NumberReader::asciiDigits(typed.trimmed()) == NumberReader::asciiDigits(phone);
}

void DeleteAccountDialog::_onChanged() {
    const bool ok = matches(_field->text(), _phone);
    _check->setVisible(ok);
    _delete->setEnabled(ok);
    // Any edit clears an earlier mismatch message, so the error only ever describes text that was
    // actually submitted.
    _error->clear();
    _error->setVisible(false);
}

// This is the Enter path. Unlike the Delete button, it still responds while the text does not
// match, and then it explains why nothing happened.
void DeleteAccountDialog::_onConfirm() {
    if (matches(_field->text(), _phone)) {
        _close(true);
        return;
    }
    _error->setText(tr("Phone number does not match"));
    _error->setVisible(true);
}

void DeleteAccountDialog::_close(bool confirmed) {
    // The first answer is final. A later click or Enter after the dialog has finished leaves the
    // stored result as it was.
    if (isFinished()) return;
    *_result = confirmed;
    finish();
}

QWidget* DeleteAccountDialog::initialFocus() const { return _field; }

void DeleteAccountDialog::mousePressEvent(QMouseEvent* e) {
    // A click outside the panel does not close this dialog.
    e->accept();
}

// Returns false straight away when there is no navigation host, and then no dialog is created.
QCoro::Task<bool> dDeleteAccount(QString phone) {
    QWidget* host = NavContext::host();
    if (!host) co_return false;
    auto* dialog = new DeleteAccountDialog(host, std::move(phone));
    // runOverlay gets the dialog together with its shared result. The answer is empty when the
    // dialog ended without _close setting it, and value_or then turns that into a refusal.
    QCoro::Task<std::optional<bool>> waiting = runOverlay(dialog, dialog->result());
    const std::optional<bool> answer = co_await std::move(waiting);
    co_return answer.value_or(false);
}
