/*
 * Runs every test in the program under a real QApplication on the offscreen platform, with a
 * temporary data folder unless the environment already names one, and clears the registry once the
 * tests have run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "registry/Registry.h"
#include "utils/LogA.h"

// Every test program runs offscreen with its own data folder and a real QApplication.
int main(int argc, char** argv) {
    // Only filled in when unset, so a platform or data folder chosen in the environment wins over
    // these defaults.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("TAVIK_DATA_DIR")) qputenv("TAVIK_DATA_DIR", dataDir.path().toUtf8());
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVIK"));
    LogA::setConsoleEnabled(qEnvironmentVariableIsSet("TAVIK_TEST_LOG"));
    const int rc = RUN_ALL_TESTS();
    // Cleared before the application and the temporary folder are destroyed at the end of main, so
    // no registered service outlives them.
    Registry::I().clearForTests();
    return rc;
}
