/*
 * Holds the sign-in helpers: a scheme filter in front of the external browser launch, and
 * factories for the shared error line, the glyph-and-label wide button and a dialog's header. It
 * also builds the legal-links row under the sign-in form. wideButton and setWideText work as a
 * pair: the first creates a child label named "label" inside the button's layout, and the second
 * finds it by that name to set the text. LoginLegalLinks sets its texts in retranslate() at
 * construction and again on each language change.
 */
#include "signin/SignInLinks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "dialogs/OverlayDialog.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace SignInLinks {

QUrl supportPage() { return QUrl(QStringLiteral("https://tavik.app/support")); }

bool openWebPage(const QUrl& address) {
    // The scheme is lowercased first, so "HTTPS" or "Http" addresses pass the check as well.
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Refused like a page that cannot be opened.
        return Utils::launchExternalUrl(QUrl(), true);
    }
    return Utils::launchExternalUrl(address, true);
}

}  // namespace SignInLinks

namespace SignInKit {

QLabel* errorLine(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);  // server texts are shown as they are
    QPalette pal = l->palette();
    // The label gets the error colour of the current theme scheme, 12 px text and starts hidden,
    // so a caller only sets a text and shows it.
    pal.setColor(QPalette::WindowText, AppTheme::color(AppTheme::scheme().error));
    l->setPalette(pal);
    QFont small = l->font();
    small.setPixelSize(12);
    l->setFont(small);
    l->setVisible(false);
    return l;
}

QPushButton* wideButton(DialogKit::ButtonKind k, const QString& glyph, QWidget* parent) {
    // The button's own text stays empty; the glyph and the label added below draw its content
    // instead.
    QPushButton* b = DialogKit::button(QString(), k, QString(), parent);
    const M3Scheme& s = AppTheme::scheme();
    // The foreground depends on the kind: onPrimary on a filled button, onError on a danger
    // button, and the primary colour on any other kind. It is used for both the glyph and the
    // label.
    const QColor fg = AppTheme::color(k == DialogKit::ButtonKind::filled   ? s.onPrimary
                                      : k == DialogKit::ButtonKind::danger ? s.onError
                                                                           : s.primary);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addStretch();
    auto* icon = new Glyph(glyph, 18, fg, b);
    // Clicks on the glyph and the label pass through to the button underneath.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* label = new QLabel(b);
    label->setObjectName(QStringLiteral("label"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);  // the stretches take the rest
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; font-weight: 600; }").arg(fg.name()));
    row->addWidget(label);
    row->addStretch();
    return b;
}

void setWideText(QPushButton* button, const QString& text) {
    // Only a button made by wideButton has the "label" child; without it, the text goes only to
    // the accessible name.
    if (auto* label = button->findChild<QLabel*>(QStringLiteral("label"))) label->setText(text);
    // The button has no text of its own, so screen readers get the label text this way.
    button->setAccessibleName(text);
    // The minimum width follows the row's size hint (side margins, glyph, spacing and label), so a
    // longer translation widens the button instead of clipping it.
    if (QLayout* l = button->layout()) button->setMinimumWidth(l->sizeHint().width());
}

void dialogHead(OverlayDialog* dialog, const QString& title, const QString& glyph, const QString& message) {
    dialog->setPanelMaxSize(440, 100000);
    dialog->setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = dialog->panelLayout();
    lay->setSpacing(12);
    const auto head = DialogKit::header(title, glyph, dialog->panel());
    // The header's close button is hidden; the dialog's own buttons end it.
    head.close->hide();  // closed through its buttons
    lay->addWidget(head.row);
    lay->addWidget(DialogKit::wrappedLabel(message, dialog->panel()));
}

}  // namespace SignInKit

namespace {

QPushButton* linkButton(const QString& key, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(key);
    b->setFlat(true);
    // The button is flat, borderless and shows underlined text in the primary colour, so it looks
    // like a hyperlink.
    b->setCursor(Qt::PointingHandCursor);
    const QString primary = AppTheme::color(AppTheme::scheme().primary).name();
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; "
                                    "color: %1; text-decoration: underline; font-size: 12px; }")
                         .arg(primary));
    return b;
}

}  // namespace

LoginLegalLinks::LoginLegalLinks(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    _prefix = new QLabel(this);
    _prefix->setWordWrap(true);
    _prefix->setAlignment(Qt::AlignHCenter);
    _prefix->setProperty("role", QStringLiteral("muted"));
    QFont small = _prefix->font();
    small.setPixelSize(12);
    _prefix->setFont(small);
    lay->addWidget(_prefix);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch();
    _terms = linkButton(QStringLiteral("login-terms-link"), this);
    _privacy = linkButton(QStringLiteral("login-privacy-link"), this);
    auto* dot = new QLabel(QStringLiteral("·"), this);
    dot->setProperty("role", QStringLiteral("muted"));
    row->addWidget(_terms);
    row->addWidget(dot);
    row->addWidget(_privacy);
    row->addStretch();
    lay->addLayout(row);
    // Both links go through openWebPage, so only http and https addresses are opened.
    connect(_terms, &QPushButton::clicked, this, [] { SignInLinks::openWebPage(QUrl(LegalUrls::terms())); });
    connect(_privacy, &QPushButton::clicked, this,
            [] { SignInLinks::openWebPage(QUrl(LegalUrls::privacy())); });
    retranslate();
}

void LoginLegalLinks::retranslate() {
    // The prefix sits on its own line above the links, so the trailing space of the translated
    // text is trimmed off.
    _prefix->setText(tr("By continuing, you agree to our ").trimmed());
    _terms->setText(tr("Terms"));
    _privacy->setText(tr("Privacy Policy"));
}

void LoginLegalLinks::changeEvent(QEvent* e) {
    // The base handler runs first; only a language change sets the texts again.
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) retranslate();
}
