#include "utils/SignalWait.h"

OnceGate::~OnceGate() = default;

void OnceGate::open() {
    if (_open) return;
    _open = true;
    Q_EMIT opened();
}
