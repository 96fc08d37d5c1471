/*
 * A dialog that asks for one line of text, with a header, a line edit that has a clear action, and
 * Cancel and Confirm buttons. onTextChanged keeps the clear action and the Confirm button in step
 * with the text. submit, reached from Confirm or from Return in the field, stores the untrimmed
 * text in the shared result that dEditName2 awaits.
 */
#include "dialogs/EditNameDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

EditNameDialog::EditNameDialog(QWidget* host, const QString& title, const EditName2Args& args)
    : OverlayDialog(host) {
    // The width is capped at 420. The height cap is large enough that it does not limit the panel
    // in practice.
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(16);
    const auto head = DialogKit::header(title, args.prefixIcon, panel());
    connect(head.close, &GlyphButton::clicked, this, &EditNameDialog::dismiss);
    lay->addWidget(head.row);

    _field = new QLineEdit(args.initialName.value_or(QString()), panel());
    _field->setObjectName(QStringLiteral("nameField"));
    _field->setPlaceholderText(args.hint.value_or(QString()));
    // Without an explicit direction, the field uses the host's layout direction.
    _field->setLayoutDirection(args.textDirection.value_or(host->layoutDirection()));
    QFont f = _field->font();
    if (numericLook(args.keyboardType)) {
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
        f.setPixelSize(24);
        f.setWeight(QFont::ExtraBold);
        _field->setAlignment(Qt::AlignCenter);
    } else {
        f.setPixelSize(16);
        f.setWeight(QFont::DemiBold);
        _field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }
    _field->setFont(f);
    _clear = _field->addAction(MaterialIcons::icon(QStringLiteral("cancel"),
                                                   AppTheme::color(AppTheme::scheme().onSurfaceVariant), 20),
                               QLineEdit::TrailingPosition);
    _clear->setToolTip(tr("Clear"));
    connect(_clear, &QAction::triggered, _field, &QLineEdit::clear);
    lay->addWidget(_field);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm =
        DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, QStringLiteral("check"), panel());
    row->addWidget(_cancel);
    row->addWidget(_confirm);
    lay->addLayout(row);

    connect(_cancel, &QPushButton::clicked, this, &EditNameDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &EditNameDialog::submit);
    connect(_field, &QLineEdit::returnPressed, this, &EditNameDialog::submit);
    connect(_field, &QLineEdit::textChanged, this, &EditNameDialog::onTextChanged);
    // Text given to the constructor does not emit textChanged, so the first sync of the buttons is
    // called by hand.
    onTextChanged(_field->text());
    // Everything is selected, so the first keystroke replaces the initial name.
    _field->selectAll();
}

QWidget* EditNameDialog::initialFocus() const { return _field; }

void EditNameDialog::onTextChanged(const QString& text) {
    _clear->setVisible(!text.isEmpty());
    // Confirm is enabled only when something other than white space remains, trimmed with
    // trimUnicode so that the byte-order mark counts as white space.
    _confirm->setEnabled(!DialogKit::trimUnicode(text).isEmpty());
}

// The check is repeated here because returnPressed reaches submit even while the Confirm button is
// disabled. The stored text keeps its surrounding white space.
void EditNameDialog::submit() {
    const QString text = _field->text();
    if (DialogKit::trimUnicode(text).isEmpty()) return;
    *_result = text;
    finish();
}

QCoro::Task<std::optional<QString>> dEditName2(QString title, EditName2Args args) {
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new EditNameDialog(host, title, args);
    co_return co_await runOverlay<QString>(d, d->result());
}
