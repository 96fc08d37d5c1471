#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

enum class LocalLinkProblem;

// One line under a device entry that the hub cannot reach over its local socket: an error glyph and
// why, in the user's words. Made only for a problem (never for none).
class LinkProblemLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkProblemLine)

public:
    LinkProblemLine(LocalLinkProblem problem, QWidget* parent = nullptr);

    // The line's text; empty for none.
    static QString textFor(LocalLinkProblem problem);
    // The entry's state label while the problem lasts.
    static QString stateLabel();
};
