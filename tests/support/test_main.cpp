#include <gtest/gtest.h>

#include "engine/io/paths.h"
#include "tests/support/fixtures.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests never touch the player's own data folder.
    testing::AddGlobalTestEnvironment(new xingye_test::TempUserDirEnvironment());
    return RUN_ALL_TESTS();
}
