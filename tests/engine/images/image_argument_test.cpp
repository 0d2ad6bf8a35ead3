#include "images/image_argument.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace korpel::images {
namespace {

TEST(SplitImageArgument, AnExistingFileIsTakenWhole) {
    test::TempDir dir;
    const std::string image = dir.Write("disk.d64", {0});
    const std::string colonImage = dir.Write("odd:name.d64", {0});
    const std::string program = dir.Write("a:b.prg", {0, 8});
    const std::string fakeImage = dir.Write("x.d64:DEMO", {0, 8});

    auto whole = SplitImageArgument(image);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->image, image);
    EXPECT_FALSE(whole->name);

    auto odd = SplitImageArgument(colonImage);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->image, colonImage);
    EXPECT_FALSE(odd->name);

    // A program file, even with ':' in its name or an image's name before it.
    EXPECT_FALSE(SplitImageArgument(program));
    EXPECT_FALSE(SplitImageArgument(fakeImage));
}

TEST(SplitImageArgument, ImageColonNameNamesAFileOfAnExistingImage) {
    test::TempDir dir;
    const std::string image = dir.Write("disk.d64", {0});
    const std::string colonImage = dir.Write("odd:name.D64", {0});

    auto named = SplitImageArgument(image + ":DEMO*");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->image, image);
    EXPECT_EQ(named->name, "DEMO*");

    auto withColons = SplitImageArgument(colonImage + ":A:B");
    ASSERT_TRUE(withColons);
    EXPECT_EQ(withColons->image, colonImage);
    EXPECT_EQ(withColons->name, "A:B");

    auto empty = SplitImageArgument(image + ":");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->name);

    // Nothing that exists: opened, and refused, as a program file.
    EXPECT_FALSE(SplitImageArgument(dir.File("missing.d64") + ":DEMO"));
    EXPECT_FALSE(SplitImageArgument(dir.File("missing.prg")));
    EXPECT_FALSE(SplitImageArgument(dir.File("dir.prg") + ":DEMO"));
}

}  // namespace
}  // namespace korpel::images
