/*
 * Provides the two shared overlay dialogs, a two-button question and a one-button notice. It also
 * provides AppDialogHost, which registers itself as the DialogHost so that callers of the generic
 * port reach these dialogs. Each dialog writes its answer into a shared optional before calling
 * finish. The static ask or present builds the dialog over the navigator host and awaits
 * runOverlay on that result. With no host, ask gives nullopt and present returns without showing
 * anything.
 */
#include "dialogs/ConfirmationDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

namespace {

QLabel* messageLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("message"));
    l->setTextFormat(Qt::RichText);
    // The text is HTML-escaped before each newline becomes <br>, so module text cannot add markup
    // while its line breaks still show. Rich text is needed only for the 140% line height.
    l->setText(QStringLiteral("<div style=\"line-height:140%\">") +
               text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
               QStringLiteral("</div>"));
    // The accessible name is the raw text, without the wrapping div or the <br> tags.
    l->setAccessibleName(text);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    l->setProperty("role", QStringLiteral("muted"));
    return l;
}

QLabel* boldTitle(const QString& title, QWidget* parent) {
    auto* t = new QLabel(title, parent);
    // A title may be a name from a module.
    t->setTextFormat(Qt::PlainText);
    t->setObjectName(QStringLiteral("title"));
    t->setProperty("role", QStringLiteral("dialogTitle"));
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignHCenter);
    return t;
}

}  // namespace

ConfirmationDialog::ConfirmationDialog(QWidget* host, const QString& text, const ConfirmArgs& args)
    : OverlayDialog(host) {
    setPanelMaxSize(400, 100000);
    setPanelMargins(QMargins(32, 24, 32, 24));
    const M3Scheme& s = AppTheme::scheme();
    // A destructive question takes the error colour and a warning glyph. An explicit args.icon
    // replaces only the glyph, not the colour.
    const QColor accent = AppTheme::color(args.destructive ? s.error : s.primary);
    const QString glyph = args.icon.value_or(args.destructive ? QStringLiteral("warning_amber")
                                                              : QStringLiteral("help_outline"));
    auto* lay = panelLayout();
    _badge = new CircleBadge(64, glyph, 32, accent, true, panel());
    lay->addWidget(_badge, 0, Qt::AlignHCenter);
    if (args.title) {
        _title = boldTitle(*args.title, panel());
        lay->addWidget(_title);
    }
    lay->addWidget(messageLabel(text, panel()));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _cancel =
        DialogKit::button(args.cancelLabel.value_or(tr("No")), DialogKit::ButtonKind::outlined, {}, panel());
    _confirm = DialogKit::button(
        args.confirmLabel.value_or(tr("Yes")),
        args.destructive ? DialogKit::ButtonKind::danger : DialogKit::ButtonKind::filled, {}, panel());
    // The confirm label is bold in both modes.
    QFont bold = _confirm->font();
    bold.setBold(true);
    _confirm->setFont(bold);
    row->addWidget(_cancel, 1);
    row->addWidget(_confirm, 1);
    // Return confirms, except on a destructive question, where it presses the cancel button.
    setDefaultButton(args.destructive ? _cancel : _confirm);
    lay->addSpacing(8);
    lay->addLayout(row);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        *_result = false;
        finish();
    });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = true;
        finish();
    });
}

QCoro::Task<std::optional<bool>> ConfirmationDialog::ask(QString text, ConfirmArgs args) {
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new ConfirmationDialog(host, text, args);
    co_return co_await runOverlay<bool>(d, d->result());
}

InfoDialog::InfoDialog(QWidget* host, const QString& text, const std::optional<QString>& title)
    : OverlayDialog(host) {
    setPanelMaxSize(400, 100000);
    setPanelMargins(QMargins(32, 24, 32, 24));
    auto* lay = panelLayout();
    lay->addWidget(new CircleBadge(64, QStringLiteral("info_outline"), 32,
                                   AppTheme::color(AppTheme::scheme().primary), true, panel()),
                   0, Qt::AlignHCenter);
    if (title) {
        _title = boldTitle(*title, panel());
        lay->addWidget(_title);
    }
    lay->addWidget(messageLabel(text, panel()));
    _confirm = DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, {}, panel());
    lay->addSpacing(8);
    lay->addWidget(_confirm);
    setDefaultButton(_confirm);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = true;
        finish();
    });
}

QCoro::Task<void> InfoDialog::present(QString text, std::optional<QString> title) {
    QWidget* host = NavContext::host();
    if (!host) co_return;
    auto* d = new InfoDialog(host, text, title);
    // The answer is awaited only to wait for the close, then dropped.
    co_await runOverlay<bool>(d, d->result());
}

QCoro::Task<std::optional<bool>> AppDialogHost::confirmation(QString text, ConfirmArgs args) {
    // Forwards to the static helper; the task it returns is what the caller awaits.
    return ConfirmationDialog::ask(std::move(text), std::move(args));
}

QCoro::Task<void> AppDialogHost::info(QString text, std::optional<QString> title) {
    return InfoDialog::present(std::move(text), std::move(title));
}

void AppDialogHost::install() {
    // A function-local static, made once on the first call. Later calls set the same pointer
    // again, so calling install twice changes nothing.
    static AppDialogHost host;
    DialogHost::set(&host);
}
