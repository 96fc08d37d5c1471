#pragma once

#include <QWidget>

// Stands around the page stack so that a lock screen could cover every page. No lock exists on the
// desktop: the gate shows its child unchanged.
class AppLockGate final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLockGate)

public:
    explicit AppLockGate(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

private:
    QWidget* _child;
};
