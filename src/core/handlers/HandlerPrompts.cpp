#include "handlers/HandlerPrompts.h"

namespace {
HandlerPrompts* g_prompts = nullptr;
}  // namespace

void HandlerPrompts::set(HandlerPrompts* prompts) { g_prompts = prompts; }
HandlerPrompts* HandlerPrompts::current() { return g_prompts; }
