#include <filesystem>

#include <gtest/gtest.h>

#include "application.h"
#include "file_functions.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;

TEST(ExtractFilePath, KeepsEverythingUpToAndIncludingTheLastSeparator) {
    EXPECT_EQ(ExtractFilePath("/usr/local/bin/korpel"), "/usr/local/bin/");
    EXPECT_EQ(ExtractFilePath("/korpel"), "/");
    EXPECT_EQ(ExtractFilePath("/home/u/my programs/"), "/home/u/my programs/");
    EXPECT_EQ(ExtractFilePath("korpel"), "");
}

TEST(ParamStr, GivesTheRunningProgramsOwnPathAndTheArgumentsAsGiven) {
    char name[] = "korpel";
    char first[] = "my file.prg";
    char second[] = "";
    char* argv[] = {name, first, second, nullptr};
    int argc = 3;
    TApplication app(argc, argv);
    EXPECT_EQ(ParamCount(), 2);
    // Not argv[0] as typed: the file the kernel started.
    EXPECT_EQ(ParamStr(0), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(ParamStr(1), "my file.prg");
    EXPECT_EQ(ParamStr(2), "");
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
}

TEST(ParamStr, IsEmptyWithoutAnApplication) {
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ParamStr(0), "");
}

}  // namespace
}  // namespace korpel::test
