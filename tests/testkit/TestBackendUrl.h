#pragma once

// Where a test's program finds its backend: "state.server_url" of the "dev" container, as start-up
// reads it. A test that runs the program's wiring points it here, at a fake backend it started or at
// an address on this machine that refuses, so that nothing it runs looks up or reaches the default.

#include "platform/PrefContainer.h"
#include "testkit/FreshState.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

// An address on this machine where nobody listens: every connection to it is refused at once.
inline constexpr const char* kRefusingBackendUrl = "http://127.0.0.1:1";

inline void useBackendAt(const QString& url) {
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"), json::toStd(url));
}

// Points the program at kRefusingBackendUrl unless its data folder names a backend already: a
// program a test restarts keeps the backend the test chose.
inline void refuseBackendUnlessNamed() {
    if (!runTask(PrefContainer::open(QStringLiteral("dev")))->read(QStringLiteral("state.server_url")))
        useBackendAt(QString::fromLatin1(kRefusingBackendUrl));
}

// A test over a fresh data folder (FreshStateTest) whose backend address refuses; a test that needs
// a backend points the program at its own.
class RefusingBackendTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        refuseBackendUnlessNamed();
    }
};
