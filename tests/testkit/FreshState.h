#pragma once

#include <gtest/gtest.h>

#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"

// A test with a data folder of its own that starts from reset global state (resetGlobalState) and
// leaves none of its own behind for the next one.
class FreshStateTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobalState(); }
    void TearDown() override { resetGlobalState(); }

    ScopedDataDir dataDir;
};

#ifdef TAVIK_TESTKIT_PLATFORM
// The same with the default preference container opened, as the first start-up stage does.
class DefaultPrefsTest : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        prefs = runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    }

    PrefContainer* prefs = nullptr;
};
#endif

#if defined(TAVIK_TESTKIT_PLATFORM) && __has_include("l10n/LanguageResolver.h")
#include "l10n/LanguageResolver.h"

// The same for a test that switches the language: English is applied again at its end.
class LanguagePrefsTest : public DefaultPrefsTest {
protected:
    void TearDown() override {
        DefaultPrefsTest::TearDown();
        applyLanguage(QStringLiteral("en"));
    }
};
#endif
