// Runs the tests that start the real program, each process with settings of
// its own, so what a user (or another test) left there cannot change them.
#include <gtest/gtest.h>

#include "private_config_home.h"

int main(int argc, char** argv) {
    korpel::test::UsePrivateConfigHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
