#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// The widgets under `root` (itself included) that carry a style sheet of their own, by object name
// (by class when unnamed). A widget kind takes its look from the rules of the application style
// sheet: a style sheet set per item costs a parse and a restyle every time a screen makes its rows.
inline QStringList ownStyleSheets(const QWidget* root) {
    QStringList out;
    if (!root) return {QStringLiteral("(no widget)")};
    auto note = [&out](const QWidget* w) {
        if (w->styleSheet().isEmpty()) return;
        out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                          : w->objectName());
    };
    note(root);
    for (const QWidget* w : root->findChildren<QWidget*>()) note(w);
    return out;
}
