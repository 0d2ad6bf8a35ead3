// Runs the window tests on Qt's offscreen platform: no display, no person,
// and settings of their own.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "private_config_home.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    korpel::test::UsePrivateConfigHome();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
