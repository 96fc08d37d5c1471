/*
 * Builds the one-line notice for a device the hub cannot reach locally: an error-coloured glyph
 * beside wrapping text chosen by textFor. stateLabel gives the short status words for the same
 * situation. Both texts go through tr, so they follow the app's translations.
 */
#include "devices/LinkProblemLine.h"

#include <QHBoxLayout>
#include <QLabel>

#include "link/LocalLinkState.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

LinkProblemLine::LinkProblemLine(LocalLinkProblem problem, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("device-link-problem"));
    const QColor error = AppTheme::color(AppTheme::scheme().error);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The glyph is top-aligned so it stays beside the first line when the text wraps to several.
    row->addWidget(new Glyph(QStringLiteral("error_outline"), 15, error, this), 0, Qt::AlignTop);
    auto* text = new QLabel(textFor(problem), this);
    text->setObjectName(QStringLiteral("device-link-problem-text"));
    // Plain text, so whatever textFor returns is never parsed as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont f = text->font();
    f.setPixelSize(12);
    text->setFont(f);
    Look::setTextColor(text, error);
    row->addWidget(text, 1);
}

QString LinkProblemLine::textFor(LocalLinkProblem problem) {
    switch (problem) {
        case LocalLinkProblem::refused:
            return tr("The module refused the connection. Its local password may be needed.");
        case LocalLinkProblem::notAnswering:
            return tr("Nothing answers at this address. Check that the module is on and on this network.");
        case LocalLinkProblem::timedOut:
            return tr("No answer in time at this address.");
        case LocalLinkProblem::otherModule:
            return tr("Another module answers at this address.");
        // none falls through to the empty string returned below.
        case LocalLinkProblem::none:
            break;
    }
    return {};
}

QString LinkProblemLine::stateLabel() { return tr("Can't connect"); }
