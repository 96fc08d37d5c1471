#include "handlers/HandlerPrompts.h"

namespace {
HandlerPrompts* g_prompts = nullptr;
}  // namespace

void HandlerPrompts::set(HandlerPrompts* prompts) { g_prompts = prompts; }
HandlerPrompts* HandlerPrompts::current() { return g_prompts; }

QPointer<QObject> HandlerPrompts::askingPage() {
    return g_prompts ? g_prompts->topPage() : QPointer<QObject>();
}

bool HandlerPrompts::stillOnTop(const QPointer<QObject>& asking) {
    // A page that asked and is gone reads as null while another page is on top.
    return !g_prompts || g_prompts->topPage() == asking;
}

void HandlerPrompts::closeAsking(const QPointer<QObject>& asking) {
    if (g_prompts) g_prompts->closePage(asking);
}
