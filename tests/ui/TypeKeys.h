#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

// Types text key by key into a widget, in any script, as a keyboard does (QTest::keyClicks takes
// ASCII only).
inline void typeKeys(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}
