#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a session that logs out, `kill <pid>`) as a Qt signal on the event loop, so that the
// program ends as it does when its window closes: the event loop returns, the services end, pending
// preferences are written and the data folder's lock goes. Only SIGTERM is taken; while no object
// lives, the signal keeps the handling it had before. One object at a time.
class TerminationSignal final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignal)

public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

Q_SIGNALS:
    void received();

private:
    int _readFd = -1;
    QSocketNotifier* _notifier = nullptr;
};
