#include "opening/name_meaning.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace korpel::opening {
namespace {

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
        {program, NameSource::Also, {}, Kind::ProgramFile, program, {}},
        {image + ":DEMO*", NameSource::Also, {}, Kind::ImageFile, image, "DEMO*"},
        {program, NameSource::ChosenRaw, {}, Kind::RawBinary, program, {}},
        {image, NameSource::ChosenRaw, {}, Kind::RawBinary, image, {}},
        // korpel-list's --file picks the image's file through the chooser:
        // the name says only that it is an image.
        {program, NameSource::CommandLine, {}, Kind::ProgramFile, program, {}},
        {"-", NameSource::CommandLine, {}, Kind::StandardInput, "-", {}},
        {image, NameSource::CommandLine, {}, Kind::ImageDirectory, image, {}},
        {missingImage, NameSource::CommandLine, {}, Kind::ImageDirectory, missingImage, {}},
        {program, NameSource::CommandLine, "DEMO", Kind::ImageDirectory, program, {}},
        {"-", NameSource::CommandLine, "DEMO", Kind::ImageDirectory, "-", {}},
        {image + ":DEMO", NameSource::CommandLine, {}, Kind::ProgramFile, image + ":DEMO", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const NameMeaning meaning = MeaningOfName(c.given, c.source, GivenChoices{c.imageFile, {}, {}});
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
        {rom + "@$E000", NameSource::Also, {}, {}, Kind::RawBinary, rom, {}, 0xE000},
        {cart + ":3", NameSource::Also, {}, {}, Kind::Format, cart, 3, {}},
        // korpel-list's --bank and --load-address answer the chooser.
        {cart, NameSource::CommandLine, 5, {}, Kind::CartridgeBanks, cart, {}, {}},
        {tune, NameSource::CommandLine, {}, {}, Kind::CartridgeBanks, tune, {}, {}},
        {rom, NameSource::CommandLine, {}, 0x0801, Kind::RawBinary, rom, {}, {}},
        {tune, NameSource::CommandLine, {}, 0x1000, Kind::RawBinary, tune, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const NameMeaning meaning = MeaningOfName(c.given, c.source, GivenChoices{{}, c.bank, c.loadAddress});
        EXPECT_EQ(meaning.kind, c.kind);
        EXPECT_EQ(meaning.path, c.path);
        EXPECT_EQ(meaning.bank, c.wantBank);
        EXPECT_EQ(meaning.address, c.wantAddress);
    }
}

// A project opens by its name where a person opens files; where files are
// joined or listed it is a file like any other.
TEST(MeaningOfName, AProjectIsOneWhereTheWindowOpensIt) {
    test::TempDir dir;
    const std::string project = dir.Write("work.korpel", {0});
    using Kind = NameMeaning::Kind;
    const std::pair<NameSource, Kind> cases[] = {
        {NameSource::Chosen, Kind::Project},       {NameSource::StartUp, Kind::Project},
        {NameSource::Also, Kind::ProgramFile},      {NameSource::CommandLine, Kind::ProgramFile},
        {NameSource::ChosenRaw, Kind::RawBinary},
    };
    for (const auto& [source, kind] : cases) EXPECT_EQ(MeaningOfName(project, source).kind, kind);
    EXPECT_EQ(MeaningOfName(dir.File("missing.korpel"), NameSource::StartUp).kind, Kind::Project);
    EXPECT_EQ(MeaningOfName(".korpel", NameSource::Chosen).kind, Kind::ProgramFile);  // no name before the extension
}

TEST(CheckGivenChoices, ABankIsACartridgesAndAFileAnImages) {
    EXPECT_EQ(CheckGivenChoices("a.crt", {{}, 2u, {}}), ChoiceMisfit::None);
    EXPECT_EQ(CheckGivenChoices("a.CRT", {{}, 2u, {}}), ChoiceMisfit::None);
    EXPECT_EQ(CheckGivenChoices("a.sid", {{}, 2u, {}}), ChoiceMisfit::BankOfNoCartridge);
    EXPECT_EQ(CheckGivenChoices("a.prg", {{}, 0u, {}}), ChoiceMisfit::BankOfNoCartridge);
    EXPECT_EQ(CheckGivenChoices("a.vsf", {"X", {}, {}}), ChoiceMisfit::FileOfAFormat);
    EXPECT_EQ(CheckGivenChoices("a.d64", {"X", {}, {}}), ChoiceMisfit::None);
    EXPECT_EQ(CheckGivenChoices("a.prg", {"X", {}, {}}), ChoiceMisfit::None);
}

}  // namespace
}  // namespace korpel::opening
