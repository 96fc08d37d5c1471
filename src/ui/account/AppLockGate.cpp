/*
 * Wraps the child in a margin-free layout and looks up the lock service once; the lookup may
 * return null.
 */
#include "account/AppLockGate.h"

#include <QVBoxLayout>

#include "registry/Registry.h"
#include "shell/AppLockService.h"

AppLockGate::AppLockGate(QWidget* child, QWidget* parent)
    : QWidget(parent), _child(child), _service(Registry::I().tryGet<AppLockService>()) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(child);
}
