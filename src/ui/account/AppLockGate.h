#pragma once

#include <QWidget>

class AppLockService;

// Stands around the page stack so that a lock screen could cover every page. No lock exists on the
// desktop: the gate shows its child unchanged.
class AppLockGate final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLockGate)

public:
    explicit AppLockGate(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    // The registered lock service, when start-up registered one.
    AppLockService* service() const { return _service; }

private:
    QWidget* _child;
    AppLockService* _service;
};
