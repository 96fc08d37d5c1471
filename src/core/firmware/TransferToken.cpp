/*
 * Cancels once: later calls keep the first reason and emit nothing.
 */
#include "firmware/TransferToken.h"

void TransferToken::cancel(const QString& reason) {
    if (_cancelled) return;
    _cancelled = true;
    _reason = reason;
    Q_EMIT cancelled();
}
