/*
 * Keeps one process-wide verifier pointer: set replaces it, current returns it, null before any
 * set.
 */
#include "link/LocalRouteVerifier.h"

namespace {
LocalRouteVerifier* g_verifier = nullptr;
}  // namespace

void LocalRouteVerifier::set(LocalRouteVerifier* verifier) { g_verifier = verifier; }
LocalRouteVerifier* LocalRouteVerifier::current() { return g_verifier; }
