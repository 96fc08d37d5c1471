/*
 * Holds the installed prompt in one file-level pointer: set replaces it and current returns it.
 */
#include "ports/LocalPasswordPrompt.h"

namespace {
LocalPasswordPrompt* g_prompt = nullptr;
}  // namespace

void LocalPasswordPrompt::set(LocalPasswordPrompt* prompt) { g_prompt = prompt; }
LocalPasswordPrompt* LocalPasswordPrompt::current() { return g_prompt; }
