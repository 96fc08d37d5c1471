/*
 * Builds a placeholder page: an app bar with the given title over a body with a construction icon
 * and a fixed note, centred vertically.
 */
#include "wids/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "wids/CScaffold.h"
#include "wids/Glyph.h"

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent), _title(title) {
    setObjectName(QStringLiteral("placeholder-page"));
    auto* body = new QWidget;
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(24, 24, 24, 24);
    lay->setSpacing(12);
    // The stretches above and below centre the icon and the note vertically in the body.
    lay->addStretch();
    auto* icon = new Glyph(QStringLiteral("construction"), 48);
    lay->addWidget(icon, 0, Qt::AlignHCenter);
    auto* note = new QLabel(tr("This page is not available yet."));
    note->setObjectName(QStringLiteral("placeholder-note"));
    // Plain text format, so the translated note is never read as rich text.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    lay->addWidget(note);
    lay->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CScaffold(new CAppBar2(title), body));
}
