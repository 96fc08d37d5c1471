#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef TAVIK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "testkit/ChildRole.h"
#include "testkit/GlobalState.h"
#include "testkit/SanitizerQtThreads.h"
#include "testkit/ThreadsAtExit.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

// Every test program runs with its own data folder; core programs under a QCoreApplication, the
// interface's offscreen under a QApplication. Each program compiles this file itself, so the reset
// at the end covers what the layers it links hold; services go before the worker pool, the pool
// before the application object. Once all of them went, the program ends alone: a thread still
// running then fails it (testkit/ThreadsAtExit.h).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("TAVIK_DATA_DIR")) qputenv("TAVIK_DATA_DIR", dataDir.path().toUtf8());
    ::testing::InitGoogleMock(&argc, argv);
    int rc = 0;
    {
        TestApplication app(argc, argv);
        TestApplication::setApplicationName(QStringLiteral("TAVIK"));
        WorkerPool workers;  // the program's, as main owns one
        LogA::setConsoleEnabled(qEnvironmentVariableIsSet("TAVIK_TEST_LOG"));
        // Started by one of its own tests to play a part in a process of its own (testkit/ChildRole.h).
        if (const std::optional<int> child = runChildRoleIfAsked()) return *child;
        rc = RUN_ALL_TESTS();
        resetGlobalState();
    }
    return threads_at_exit::endAlone(rc);
}
