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

// Each front end's reading of the same names, written down case by case.
TEST(MeaningOfName, EachSourceReadsANameItsOwnWay) {
    test::TempDir dir;
    const std::string image = dir.Write("disk.d64", {0});
    const std::string program = dir.Write("demo.prg", {0, 8});
    const std::string missingImage = dir.File("missing.d64");
    using Kind = NameMeaning::Kind;
    struct Case {
        std::string given;
        NameSource source;
        std::optional<std::string> imageFile;
        Kind kind;
        std::string path;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {program, NameSource::Chosen, {}, Kind::ProgramFile, program, {}},
        {image, NameSource::Chosen, {}, Kind::ImageDirectory, image, {}},
        {missingImage, NameSource::Chosen, {}, Kind::ImageDirectory, missingImage, {}},
        {image + ":DEMO", NameSource::Chosen, {}, Kind::ProgramFile, image + ":DEMO", {}},
        {program, NameSource::StartUp, {}, Kind::ProgramFile, program, {}},
        {image, NameSource::StartUp, {}, Kind::ImageFile, image, {}},
        {image + ":DEMO*", NameSource::StartUp, {}, Kind::ImageFile, image, "DEMO*"},
        {missingImage, NameSource::StartUp, {}, Kind::ProgramFile, missingImage, {}},
        {program, NameSource::CommandLine, {}, Kind::ProgramFile, program, {}},
        {"-", NameSource::CommandLine, {}, Kind::ProgramFile, "-", {}},
        {image, NameSource::CommandLine, {}, Kind::ImageFile, image, {}},
        {missingImage, NameSource::CommandLine, {}, Kind::ImageFile, missingImage, {}},
        {program, NameSource::CommandLine, "DEMO", Kind::ImageFile, program, "DEMO"},
        {image + ":DEMO", NameSource::CommandLine, {}, Kind::ProgramFile, image + ":DEMO", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const NameMeaning meaning = MeaningOfName(c.given, c.source, c.imageFile);
        EXPECT_EQ(meaning.kind, c.kind);
        EXPECT_EQ(meaning.path, c.path);
        EXPECT_EQ(meaning.name, c.name);
    }
}

// Tunes, cartridges, snapshots and raw binaries in each source's reading.
TEST(MeaningOfName, TheOtherFormatsAndRawBinaries) {
    test::TempDir dir;
    const std::string tune = dir.Write("tune.SID", {0});
    const std::string cart = dir.Write("game.crt", {0});
    const std::string state = dir.Write("state.vsf", {0});
    const std::string rom = dir.Write("rom.bin", {0});
    const std::string at = dir.Write("odd@C000", {0});
    using Kind = NameMeaning::Kind;
    struct Case {
        std::string given;
        NameSource source;
        std::optional<unsigned> bank, loadAddress;
        Kind kind;
        std::string path;
        std::optional<unsigned> wantBank, wantAddress;
    };
    const Case cases[] = {
        {tune, NameSource::Chosen, {}, {}, Kind::Format, tune, {}, {}},
        {cart, NameSource::Chosen, {}, {}, Kind::CartridgeBanks, cart, {}, {}},
        {state, NameSource::Chosen, {}, {}, Kind::Format, state, {}, {}},
        {cart + ":3", NameSource::StartUp, {}, {}, Kind::Format, cart, 3, {}},
        {cart, NameSource::StartUp, {}, {}, Kind::Format, cart, {}, {}},
        {tune + ":3", NameSource::StartUp, {}, {}, Kind::ProgramFile, tune + ":3", {}, {}},  // banks are a cartridge's
        {rom + "@$E000", NameSource::StartUp, {}, {}, Kind::RawBinary, rom, {}, 0xE000},
        {rom + "@zz", NameSource::StartUp, {}, {}, Kind::ProgramFile, rom + "@zz", {}, {}},
        {at, NameSource::StartUp, {}, {}, Kind::ProgramFile, at, {}, {}},  // an existing file is itself
        {cart, NameSource::CommandLine, 5, {}, Kind::Format, cart, 5, {}},
        {rom, NameSource::CommandLine, {}, 0x0801, Kind::RawBinary, rom, {}, 0x0801},
        {tune, NameSource::CommandLine, {}, 0x1000, Kind::RawBinary, tune, {}, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const NameMeaning meaning = MeaningOfName(c.given, c.source, std::nullopt, c.bank, c.loadAddress);
        EXPECT_EQ(meaning.kind, c.kind);
        EXPECT_EQ(meaning.path, c.path);
        EXPECT_EQ(meaning.bank, c.wantBank);
        EXPECT_EQ(meaning.address, c.wantAddress);
    }
}

}  // namespace
}  // namespace korpel::images
