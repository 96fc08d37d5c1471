/*
 * Keeps the installed port in one file-level pointer. Each static method passes its kind through
 * send, which drops it while the pointer is null.
 */
#include "ports/Haptics.h"

namespace {
Haptics* g_haptics = nullptr;

void send(Haptics::Signal kind) {
    if (g_haptics) g_haptics->signal(kind);
}
}  // namespace

void Haptics::set(Haptics* haptics) { g_haptics = haptics; }
Haptics* Haptics::current() { return g_haptics; }

void Haptics::selectionClick() { send(Signal::selectionClick); }
void Haptics::lightImpact() { send(Signal::lightImpact); }
void Haptics::mediumImpact() { send(Signal::mediumImpact); }
