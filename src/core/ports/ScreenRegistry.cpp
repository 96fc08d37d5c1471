/*
 * Keeps the installed registry in a file-level pointer. openScreen forwards the name and arguments
 * to it, or logs a warning naming the screen while none is installed.
 */
#include "ports/ScreenRegistry.h"

#include "utils/LogA.h"

namespace {
ScreenRegistry* g_screens = nullptr;
}  // namespace

void ScreenRegistry::set(ScreenRegistry* screens) { g_screens = screens; }
ScreenRegistry* ScreenRegistry::current() { return g_screens; }

void openScreen(const QString& name, const ScreenArgs& args) {
    if (!g_screens) {
        LogA::w(QStringLiteral("[Screens] nothing on screen to open ") + name);
        return;
    }
    g_screens->open(name, args);
}
