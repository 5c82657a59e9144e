// Entry point of every test program: isolates the settings store, then runs the cases inside a
// QApplication (offscreen unless the environment says otherwise).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    brivon::test::TestEnvironment::setConfigHome(config.path());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brivon Tessaron Tests");
    return RUN_ALL_TESTS();
}
