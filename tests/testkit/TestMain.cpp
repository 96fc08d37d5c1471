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

#include "registry/Registry.h"
#include "utils/LogA.h"

// Every test program runs with its own data folder; core programs under a QCoreApplication, the
// interface's offscreen under a QApplication.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    if (qEnvironmentVariableIsEmpty("TAVIK_DATA_DIR")) qputenv("TAVIK_DATA_DIR", dataDir.path().toUtf8());
    ::testing::InitGoogleMock(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("TAVIK"));
    LogA::setConsoleEnabled(qEnvironmentVariableIsSet("TAVIK_TEST_LOG"));
    const int rc = RUN_ALL_TESTS();
    Registry::I().clearForTests();
    return rc;
}
