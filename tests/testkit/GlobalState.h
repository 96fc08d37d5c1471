#pragma once

// One reset of the process-wide state a test can leave behind: the registry, the kept log lines
// and, where the test program links the layer that holds it, the preference containers, the secure
// store, the notices' repeat memory, the packet log and the ports the interface installs. Each test
// program sees only the layers it links, so the reset covers exactly those. The fake clock and the
// log threshold are not touched: a test that moves them puts them back itself.

#include "utils/LogA.h"

#if __has_include("registry/Registry.h")
#include "registry/Registry.h"
#define TAVIK_TESTKIT_REGISTRY 1
#endif
#if __has_include("platform/PrefContainer.h")
#include "platform/Paths.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#define TAVIK_TESTKIT_PLATFORM 1
#endif
#if __has_include("ports/LocalPasswordPrompt.h")
#include "ports/Dialogs.h"
#include "ports/LocalPasswordPrompt.h"
#define TAVIK_TESTKIT_PORTS 1
#endif
#if __has_include("shell/AppNotice.h")
#include "shell/AppNotice.h"
#define TAVIK_TESTKIT_SHELL 1
#endif
#if __has_include("link/PacketLogger.h")
#include "link/LocalRouteVerifier.h"
#include "link/PacketLogger.h"
#define TAVIK_TESTKIT_LINK 1
#endif

// Services go first (newest first), so that nothing they hold outlives the state below them.
inline void resetGlobalState() {
#ifdef TAVIK_TESTKIT_REGISTRY
    Registry::I().clearForTests();
#endif
    LogA::clearForTests();
#ifdef TAVIK_TESTKIT_PLATFORM
    PrefContainer::resetForTests();
    Paths::setRoomForTests(-1);
    SecureStore::setKeyringEnabled(false);
    resetSecureStorageForTests();
#endif
#ifdef TAVIK_TESTKIT_PORTS
    DialogHost::set(nullptr);
    LocalPasswordPrompt::set(nullptr);
#endif
#ifdef TAVIK_TESTKIT_SHELL
    AppNotice::resetForTests();
#endif
#ifdef TAVIK_TESTKIT_LINK
    PacketLogger::clearForTests();
    LocalRouteVerifier::set(nullptr);
#endif
}
