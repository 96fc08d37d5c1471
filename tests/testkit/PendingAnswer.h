#pragma once

#include <QObject>
#include <QStringList>

// The module's answer to one submitted password, held back until the test releases it.
class PendingAnswer final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { accept, refuse, fail };
    void release(Outcome outcome) {
        _outcome = outcome;
        Q_EMIT released();
    }
    Outcome outcome() const { return _outcome; }
    QStringList submitted;

Q_SIGNALS:
    void released();

private:
    Outcome _outcome = Outcome::refuse;
};
