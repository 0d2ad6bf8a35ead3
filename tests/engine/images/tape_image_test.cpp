// T64 and P00 files put together from their documented layouts, good and
// broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "disk_images.h"
#include "images/image_file.h"
#include "program/program_image.h"

namespace korpel {
namespace {

using namespace test;

Bytes Example(const std::string& name) {
    const std::string bytes = ReadAll(ExamplePath(name));
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> ReadEntry(const images::OpenedImage& image, const images::DirectoryEntry& entry,
                                    std::string* warning = nullptr) {
    images::FileContents contents;
    std::string error;
    EXPECT_TRUE(image.format->ReadFile(image.bytes, entry, contents, error)) << error;
    if (warning) *warning = contents.warning;
    return contents.bytes;
}

TEST(TapeImage, EveryFileComesBackWithItsLoadAddress) {
    TempDir dir;
    const Bytes flash = Example("border-flash.prg");
    const Bytes demo = Example("demo.prg");
    Bytes big = RandomBytes(3000, 9);
    big[0] = 0x01;
    big[1] = 0x08;
    // The second carries the wrong end address many containers have.
    const std::string path = dir.Write(
        "tape.t64", MakeTape("MY TAPE", {{"BORDER FLASH", flash}, {"DEMO", demo, 1, 0x01, 0xC3C6}, {"BIG", big, 1, 0x82}}, 5));
    program::Notice failure;
    auto image = images::OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    EXPECT_STREQ(image->format->name, "T64");
    EXPECT_TRUE(image->directory.warnings.empty());
    const std::vector<std::string> lines = images::DirectoryLines(image->directory);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0 \"MY TAPE         \"");
    EXPECT_EQ(lines[1], "1    \"BORDER FLASH\"     PRG");
    EXPECT_EQ(lines[2], "1    \"DEMO\"             PRG");
    EXPECT_EQ(lines[3], "12   \"BIG\"              PRG");
    EXPECT_EQ(ReadEntry(*image, image->directory.entries[0]), flash);
    EXPECT_EQ(ReadEntry(*image, image->directory.entries[1]), demo);
    EXPECT_EQ(ReadEntry(*image, image->directory.entries[2]), big);
    EXPECT_EQ(images::FindEntry(image->directory, "d*"), &image->directory.entries[1]);
}

// A name padded as on a disk (shifted spaces, $A0) or with zeros ends at
// its last character, as one padded with spaces does (Peter Schepers'
// T64.TXT: the name "padded with $20", which some tools write as $A0 or $00).
TEST(TapeImage, ANamesPaddingIsNoPartOfIt) {
    TempDir dir;
    const Bytes demo = Example("demo.prg");
    Bytes tape = MakeTape("MY TAPE", {{"DEMO", demo}, {"DEMO 2", demo}, {"DEMO 3", demo}});
    for (std::size_t i = 4; i < 16; ++i) tape[64 + 16 + i] = 0xA0;
    for (std::size_t i = 6; i < 16; ++i) tape[64 + 32 + 16 + i] = 0x00;
    program::Notice failure;
    auto image = images::OpenImage(dir.Write("padded.t64", tape), failure);
    ASSERT_TRUE(image) << failure.detail;
    const std::vector<std::string> lines = images::DirectoryLines(image->directory);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "1    \"DEMO\"             PRG");
    EXPECT_EQ(lines[2], "1    \"DEMO 2\"           PRG");
    EXPECT_EQ(lines[3], "1    \"DEMO 3\"           PRG");
    EXPECT_EQ(images::FindEntry(image->directory, "DEMO"), &image->directory.entries[0]);
}

TEST(TapeImage, HasADirectoryToChooseFromEvenWithOneFile) {
    TempDir dir;
    program::Notice failure;
    auto image = images::OpenImage(dir.Write("one.t64", MakeTape("ONE", {{"DEMO", Example("demo.prg")}}, 1)), failure);
    ASSERT_TRUE(image) << failure.detail;
    ASSERT_EQ(image->directory.entries.size(), 1u);
    EXPECT_EQ(images::SoleFile(*image), nullptr);
    EXPECT_EQ(images::DefaultEntry(*image), &image->directory.entries[0]);
}

TEST(TapeImage, AnEntryPointingOutsideTheFileIsNamed) {
    TempDir dir;
    Bytes tape = MakeTape("T", {{"GOOD", Example("demo.prg")}, {"LOST", Example("demo.prg")}});
    // The second entry's offset, far past the end.
    tape[64 + 32 + 8] = 0x00;
    tape[64 + 32 + 9] = 0x00;
    tape[64 + 32 + 10] = 0x10;
    const std::string path = dir.Write("lost.t64", tape);
    program::Notice failure;
    auto image = images::OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    ASSERT_EQ(image->directory.warnings.size(), 1u);
    EXPECT_NE(image->directory.warnings[0].find("entry 2, \"LOST\", points to offset 1048576, past the end"),
              std::string::npos);
    std::vector<program::Notice> shown;
    program::ProgramImage program;
    EXPECT_FALSE(images::LoadImageEntry(program, *image, image->directory.entries[1],
                                        [&](const program::Notice& n) { shown.push_back(n); }, {}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].detail.rfind(path + ": \"LOST\": its data would begin at offset 1048576", 0), 0u)
        << shown[0].detail;
    // The good one still reads.
    EXPECT_EQ(ReadEntry(*image, image->directory.entries[0]), Example("demo.prg"));
}

TEST(TapeImage, AnEntryIntoTheHeaderIsRefusedAndShortDataIsNamed) {
    TempDir dir;
    const Bytes demo = Example("demo.prg");
    // Offset 0: the tape record itself.
    Bytes tape = MakeTape("T", {{"GOOD", demo}, {"HEADER", demo}});
    for (int b = 0; b < 4; ++b) tape[64 + 32 + 8 + static_cast<std::size_t>(b)] = 0;
    std::string path = dir.Write("header.t64", tape);
    program::Notice failure;
    auto image = images::OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    ASSERT_EQ(image->directory.warnings.size(), 1u);
    EXPECT_EQ(image->directory.warnings[0],
              "entry 2, \"HEADER\", points to offset 0, inside the tape's header and directory, which run to "
              "offset 128 at least");
    std::vector<program::Notice> shown;
    program::ProgramImage program;
    EXPECT_FALSE(images::LoadImageEntry(program, *image, image->directory.entries[1],
                                        [&](const program::Notice& n) { shown.push_back(n); }, {}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].detail, path + ": \"HEADER\": its data would begin at offset 0, inside the tape's header and "
                                      "directory, which run to offset 128 at least");
    EXPECT_EQ(ReadEntry(*image, image->directory.entries[0]), demo);

    // Data shorter than the end address says: before the next file, and
    // where the image ends early.
    const Bytes flash = Example("border-flash.prg");
    const unsigned start = demo[0] | demo[1] << 8;
    const unsigned flashStart = flash[0] | flash[1] << 8;
    const unsigned flashLength = static_cast<unsigned>(flash.size() - 2);
    tape = MakeTape("T", {{"DEMO", demo, 1, 0x82, static_cast<int>(start + 100)},
                          {"FLASH", flash, 1, 0x82, static_cast<int>(flashStart + flashLength)}});
    tape.resize(tape.size() - 5);
    path = dir.Write("short.t64", tape);
    image = images::OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    EXPECT_TRUE(image->directory.warnings.empty());
    std::string warning;
    const std::vector<std::uint8_t> first = ReadEntry(*image, image->directory.entries[0], &warning);
    EXPECT_EQ(first, demo);
    EXPECT_EQ(warning, "its directory gives it 100 bytes ($C000 to $C064), but only " + std::to_string(demo.size() - 2) +
                           " lie before the next file; those are read");
    const std::vector<std::uint8_t> second = ReadEntry(*image, image->directory.entries[1], &warning);
    EXPECT_EQ(second, Bytes(flash.begin(), flash.end() - 5));
    EXPECT_NE(warning.find("but only " + std::to_string(flashLength - 5) + " are left before the image ends"),
              std::string::npos)
        << warning;
    // Through the loader the warning names the image and the file.
    std::vector<program::Notice> warned;
    ASSERT_TRUE(images::LoadImageEntry(program, *image, image->directory.entries[1], {},
                                       [&](const program::Notice& n) { warned.push_back(n); }));
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].detail.rfind(path + ": \"FLASH\": its directory gives it ", 0), 0u) << warned[0].detail;
}

TEST(TapeImage, MoreEntriesAnnouncedThanTheFileHoldsAreCut) {
    TempDir dir;
    Bytes tape = MakeTape("T", {{"ONE", Example("demo.prg")}});
    tape[0x22] = 0xFF;
    tape[0x23] = 0xFF;
    const std::string path = dir.Write("many.t64", tape);
    program::Notice failure;
    auto image = images::OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    ASSERT_EQ(image->directory.warnings.size(), 1u);
    EXPECT_NE(image->directory.warnings[0].find("announces 65535 directory entries"), std::string::npos);
    ASSERT_GE(image->directory.entries.size(), 1u);
    EXPECT_EQ(ReadEntry(*image, image->directory.entries[0]), Example("demo.prg"));
}

// The signatures tape containers carry, as the VICE manual's T64 section
// and Peter Schepers' T64 description list them: every one is a tape, and a
// signature that is none of them is refused by name.
TEST(TapeImage, EveryDocumentedSignatureIsATape) {
    const struct {
        const char* signature;
        bool tape;
    } cases[] = {
        {"C64 tape image file", true},
        {"C64S tape file", true},
        {"C64S tape image file", true},
        {"C64File", false},                 // a PC64 file's, whose layout differs
        {"T64 tape image file", false},
        {"", false},
    };
    TempDir dir;
    const Bytes demo = Example("demo.prg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        Bytes tape = MakeTape("T", {{"DEMO", demo}});
        std::fill(tape.begin(), tape.begin() + 32, 0x00);
        std::copy(c.signature, c.signature + std::strlen(c.signature), tape.begin());
        const std::string path = dir.Write("sig.t64", tape);
        program::Notice failure;
        auto image = images::OpenImage(path, failure);
        if (!c.tape) {
            ASSERT_FALSE(image && std::string(image->format->name) == "T64");
            if (!image) {
                EXPECT_EQ(failure.text, "Unknown Image!");
                EXPECT_EQ(failure.detail.rfind(path + ": ", 0), 0u) << failure.detail;
            }
            continue;
        }
        ASSERT_TRUE(image) << failure.detail;
        EXPECT_STREQ(image->format->name, "T64");
        ASSERT_EQ(image->directory.entries.size(), 1u);
        EXPECT_EQ(ReadEntry(*image, image->directory.entries[0]), demo);
    }
}

// Each byte of the tape record and the two entries set to a few values, the
// outcome written down per field: a change where no file's bytes depend on it
// leaves both files exactly as they were; a change of one entry touches that
// file only, as the layout says; whatever is refused is refused by name.
TEST(TapeImage, EveryHeaderByteHasTheEffectItsFieldHas) {
    TempDir dir;
    const Bytes one = Example("demo.prg");
    const Bytes two = Example("border-flash.prg");
    const Bytes good = MakeTape("T", {{"ONE", one}, {"TWO", two}});
    enum class Effect { Refused, None, EntryType, LoadAddress, Length, Offset };
    // The effect of a change at record offset `at` (entries: of the entry's
    // own file).
    auto effectOf = [](std::size_t at) {
        if (at < 64) return at < 4 ? Effect::Refused : Effect::None;  // "C64" and ' '/'S'; the rest is no file's
        switch ((at - 64) % 32) {
            case 0: return Effect::EntryType;
            case 2: case 3: return Effect::LoadAddress;
            case 4: case 5: return Effect::Length;
            case 8: case 9: case 10: case 11: return Effect::Offset;
            default: return Effect::None;  // file type, unused bytes, name
        }
    };
    for (std::size_t at = 0; at < 64 + 64; ++at) {
        for (std::uint8_t value : {0x00, 0x80, 0xFF}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
            Bytes tape = good;
            if (tape[at] == value) continue;
            tape[at] = value;
            const std::string path = dir.Write("t.t64", tape);
            program::Notice failure;
            auto image = images::OpenImage(path, failure);
            const Effect effect = effectOf(at);
            if (effect == Effect::Refused) {
                ASSERT_FALSE(image);
                EXPECT_EQ(failure.text, "Unknown Image!");
                EXPECT_EQ(failure.detail.rfind(path + ": ", 0), 0u) << failure.detail;
                continue;
            }
            ASSERT_TRUE(image) << failure.detail;
            const std::size_t touched = at < 64 ? 2 : (at - 64) / 32;  // 2: neither file
            const auto& entries = image->directory.entries;
            if (effect == Effect::EntryType && value == 0) {
                // A free slot is no file; the other stays.
                ASSERT_EQ(entries.size(), 1u);
                EXPECT_EQ(ReadEntry(*image, entries[0]), touched == 0 ? two : one);
                continue;
            }
            // More slots announced than there are bring in slots of file data.
            ASSERT_GE(entries.size(), 2u);
            for (std::size_t n = 0; n < 2; ++n) {
                const Bytes& program = n == 0 ? one : two;
                const char* name = n == 0 ? "ONE" : "TWO";
                const images::DirectoryEntry* entry = &entries[n];
                if (n != touched || effect == Effect::None) {
                    EXPECT_EQ(ReadEntry(*image, *entry), program) << name;
                    continue;
                }
                if (effect == Effect::EntryType) {
                    std::vector<program::Notice> shown;
                    program::ProgramImage loaded;
                    EXPECT_FALSE(images::LoadImageEntry(loaded, *image, *entry,
                                                        [&](const program::Notice& n) { shown.push_back(n); }, {}));
                    ASSERT_EQ(shown.size(), 1u);
                    EXPECT_EQ(shown[0].detail, path + ": \"" + name + "\": it is a snapshot or tape block, not a file");
                    continue;
                }
                images::FileContents contents;
                std::string error;
                const bool read = image->format->ReadFile(image->bytes, *entry, contents, error);
                if (effect == Effect::LoadAddress) {
                    ASSERT_TRUE(read) << error;
                    Bytes expected = program;
                    expected[at - 64 - 32 * n - 2] = value;
                    EXPECT_EQ(contents.bytes, expected);
                } else if (effect == Effect::Length) {
                    // A wrong end address: the length comes from the offsets,
                    // never more than the file's room.
                    ASSERT_TRUE(read) << error;
                    ASSERT_LE(contents.bytes.size(), program.size());
                    EXPECT_TRUE(std::equal(contents.bytes.begin(), contents.bytes.end(), program.begin()));
                } else {
                    // Another offset: the data is what lies there, or the
                    // entry is refused, naming the offset (past the end, or
                    // inside the header and directory).
                    if (!read) {
                        EXPECT_NE(error.find("its data would begin at offset " + std::to_string(entry->first) + ", "),
                                  std::string::npos) << error;
                        continue;
                    }
                    ASSERT_GE(contents.bytes.size(), 2u);
                    EXPECT_TRUE(std::equal(contents.bytes.begin(), contents.bytes.begin() + 2, program.begin()));
                    EXPECT_TRUE(std::equal(contents.bytes.begin() + 2, contents.bytes.end(),
                                           tape.begin() + static_cast<std::ptrdiff_t>(entry->first)));
                }
            }
        }
    }
}

TEST(Pc64File, HoldsOneFileUnderItsC64Name) {
    TempDir dir;
    const Bytes flash = Example("border-flash.prg");
    struct Case {
        const char* fileName;
        const char* type;
    } cases[] = {{"flash.p00", "PRG"}, {"FLASH.P01", "PRG"}, {"flash.s00", "SEQ"}, {"flash.u07", "USR"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::string path = dir.Write(c.fileName, MakePc64("BORDER FLASH", flash));
        EXPECT_TRUE(images::IsImageFileName(path));
        program::Notice failure;
        auto image = images::OpenImage(path, failure);
        ASSERT_TRUE(image) << failure.detail;
        ASSERT_EQ(image->directory.entries.size(), 1u);
        EXPECT_EQ(images::EntryLine(image->directory.entries[0]),
                  std::string("1    \"BORDER FLASH\"     ") + c.type);
        EXPECT_EQ(ReadEntry(*image, image->directory.entries[0]), flash);
        EXPECT_FALSE(images::BlocksFreeLine(image->directory));
        // Its one file opens with no choice to make, whatever its type.
        EXPECT_EQ(images::SoleFile(*image), &image->directory.entries[0]);
        EXPECT_EQ(images::DefaultEntry(*image), &image->directory.entries[0]);
    }
}

TEST(Pc64File, AFileTooShortForALoadAddressIsRefusedAsALooseOneIs) {
    TempDir dir;
    const std::string path = dir.Write("short.p00", MakePc64("SHORT", {0x01}));
    program::Notice failure;
    auto image = images::OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    std::vector<program::Notice> shown;
    program::ProgramImage program;
    EXPECT_FALSE(images::LoadImageEntry(program, *image, image->directory.entries[0],
                                        [&](const program::Notice& n) { shown.push_back(n); }, {}));
    ASSERT_EQ(shown.size(), 1u);
    const std::string loose = dir.Write("short.prg", {0x01});
    program::ProgramImage looseProgram;
    std::vector<program::Notice> looseShown;
    EXPECT_FALSE(program::LoadProgram(looseProgram, loose, [&](const program::Notice& n) { looseShown.push_back(n); }));
    ASSERT_EQ(looseShown.size(), 1u);
    EXPECT_EQ(shown[0].text, looseShown[0].text);
    EXPECT_EQ(shown[0].caption, looseShown[0].caption);
    EXPECT_EQ(shown[0].detail.substr(shown[0].detail.find(": ")), looseShown[0].detail.substr(looseShown[0].detail.find(": ")));
}

TEST(Pc64File, AHeaderCutShortFitsNoFormat) {
    TempDir dir;
    Bytes header = MakePc64("", {});
    header.resize(25);  // one byte short of the header: no format fits
    program::Notice failure;
    EXPECT_FALSE(images::OpenImage(dir.Write("cut.p00", header), failure));
    EXPECT_EQ(failure.text, "Unknown Image!");
}

}  // namespace
}  // namespace korpel
