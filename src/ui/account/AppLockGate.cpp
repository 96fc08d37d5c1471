#include "account/AppLockGate.h"

#include <QVBoxLayout>

AppLockGate::AppLockGate(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(child);
}
