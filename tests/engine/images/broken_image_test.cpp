// A good disk made by cc1541 with a few bytes changed, one fault each: every
// fault is either a clear error naming the image, the file and what is
// wrong, or the file read up to the fault with a warning saying so.
#include <gtest/gtest.h>

#include "images/cbm_dos.h"
#include "disk_images.h"
#include "images/image_file.h"
#include "program/program_file.h"
#include "program/program_image.h"

namespace korpel {
namespace {

using namespace test;

constexpr std::size_t kSector = 256;
// Sector offsets of a 35-track D64 (tracks 1-17 have 21 sectors, 18-24 19).
std::size_t Offset(int track, int sector) {
    static const int kSectors[] = {0, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
                                   19, 19, 19, 19, 19, 19, 19, 18, 18, 18, 18, 18, 18, 17, 17, 17, 17, 17};
    std::size_t index = 0;
    for (int t = 1; t < track; ++t) index += static_cast<std::size_t>(kSectors[t]);
    return (index + static_cast<std::size_t>(sector)) * kSector;
}

struct Outcome {
    std::optional<program::Notice> openFailure;
    std::vector<program::Notice> directoryWarnings;
    std::vector<program::Notice> shown;   // errors when loading the file
    std::vector<program::Notice> warned;  // warnings when loading the file
    bool loaded = false;
    program::ProgramImage program;
};

class BrokenImage : public ::testing::Test {
protected:
    void SetUp() override {
        long_ = RandomBytes(2 + 254 * 3 + 100, 7);  // four blocks
        long_[0] = 0x00;
        long_[1] = 0xC0;
        const std::string local = dir.Write("long.prg", long_);
        path = dir.File("broken.d64");
        const ToolRun made = MakeImage(path, {{local, "long", {}}, {ExamplePath("demo.prg"), "demo", {}}}, dir);
        ASSERT_EQ(made.status, 0) << made.output;
        const std::string bytes = ReadAll(path);
        good.assign(bytes.begin(), bytes.end());
        // Where the first file's blocks are, as the good image chains them.
        int t = good[Offset(18, 1) + 3], s = good[Offset(18, 1) + 4];
        while (t != 0) {
            chain.emplace_back(t, s);
            const std::size_t at = Offset(t, s);
            t = good[at];
            s = good[at + 1];
        }
        ASSERT_EQ(chain.size(), 4u);
    }

    Outcome Read(const Bytes& image, const char* name = "long") {
        dir.Write("broken.d64", image);
        Outcome outcome;
        program::Notice failure;
        auto opened = images::OpenImage(path, failure);
        if (!opened) {
            outcome.openFailure = failure;
            return outcome;
        }
        outcome.directoryWarnings = images::DirectoryWarnings(*opened);
        const images::DirectoryEntry* entry = images::FindEntry(opened->directory, name);
        if (!entry) return outcome;
        outcome.loaded = images::LoadImageEntry(
            outcome.program, *opened, *entry, [&](const program::Notice& n) { outcome.shown.push_back(n); },
            [&](const program::Notice& n) { outcome.warned.push_back(n); });
        return outcome;
    }

    std::size_t Block(std::size_t n) const { return Offset(chain[n].first, chain[n].second); }

    TempDir dir;
    std::string path;
    Bytes long_;
    Bytes good;
    std::vector<std::pair<int, int>> chain;
};

void ExpectNames(const program::Notice& notice, const std::string& path, const std::string& what) {
    EXPECT_EQ(notice.detail.rfind(path + ": ", 0), 0u) << notice.detail;
    EXPECT_NE(notice.detail.find(what), std::string::npos) << notice.detail;
}

TEST_F(BrokenImage, TheGoodImageReadsWhole) {
    Outcome outcome = Read(good);
    ASSERT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.warned.empty());
    EXPECT_EQ(outcome.program.BodyLength() + 2, static_cast<std::int64_t>(long_.size()));
}

TEST_F(BrokenImage, ASizeOfNoFormatIsRefused) {
    for (std::size_t size : {std::size_t{0}, std::size_t{174847}, std::size_t{174849}, std::size_t{1000}}) {
        Bytes image = good;
        image.resize(size);
        Outcome outcome = Read(image);
        ASSERT_TRUE(outcome.openFailure) << size;
        EXPECT_EQ(outcome.openFailure->text, "Unknown Image!");
        ExpectNames(*outcome.openFailure, path, "fit no disk or tape image");
    }
}

TEST_F(BrokenImage, FaultsOfTheDirectory) {
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const char* message;
        bool refused;  // else: the directory up to there, with a warning
    } cases[] = {
        {"first sector off the disk", Offset(18, 0), {36, 1}, "begins at track 36 sector 1, which is not on the disk", true},
        {"first sector is the BAM", Offset(18, 0), {18, 0}, "holds the disk's header or BAM", true},
        {"sector beyond its track", Offset(18, 0), {18, 19}, "track 18 sector 19, which is not on the disk", true},
        {"chain loops to itself", Offset(18, 1), {18, 1}, "so the directory chain loops", false},
        {"chain loops to the BAM", Offset(18, 1), {18, 0}, "so the directory chain loops", false},
        {"chain leaves the disk", Offset(18, 1), {0xFF, 0xFF}, "links to track 255 sector 255, which is not on the disk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = good;
        std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(c.at));
        Outcome outcome = Read(image);
        if (c.refused) {
            ASSERT_TRUE(outcome.openFailure);
            EXPECT_EQ(outcome.openFailure->text, "Damaged Image!");
            ExpectNames(*outcome.openFailure, path, c.message);
        } else {
            ASSERT_FALSE(outcome.openFailure);
            ASSERT_EQ(outcome.directoryWarnings.size(), 1u);
            EXPECT_EQ(outcome.directoryWarnings[0].text, "Directory Cut Short!");
            ExpectNames(outcome.directoryWarnings[0], path, c.message);
            EXPECT_TRUE(outcome.loaded);  // the entries of the first sector are all there
        }
    }
}

// A directory chain that runs on into a file's data would list that data as
// entries and then refuse the real file for using a directory sector.
TEST_F(BrokenImage, ADirectoryChainIntoAFilesDataStopsThereAndTheFileStillLoads) {
    Bytes image = good;
    image[Offset(18, 1)] = static_cast<std::uint8_t>(chain[1].first);
    image[Offset(18, 1) + 1] = static_cast<std::uint8_t>(chain[1].second);
    ASSERT_NE(chain[1].first, 18);
    Outcome outcome = Read(image);
    ASSERT_FALSE(outcome.openFailure);
    ASSERT_EQ(outcome.directoryWarnings.size(), 1u);
    EXPECT_EQ(outcome.directoryWarnings[0].detail,
              path + ": the directory sector at track 18 sector 1 links to " +
                  images::Place(chain[1].first, chain[1].second) +
                  ", off the directory's track 18, where only a file's data can be; the directory is shown up to there");
    ASSERT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.warned.empty());
    EXPECT_EQ(outcome.program.BodyLength() + 2, static_cast<std::int64_t>(long_.size()));
    // Only the two real entries.
    program::Notice failure;
    auto opened = images::OpenImage(path, failure);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->directory.entries.size(), 2u);
}

TEST_F(BrokenImage, AFileThatCannotBeginIsRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> firstBlock;
        const char* message;
    } cases[] = {
        {"track 0", {0, 5}, "its first block, track 0 sector 5, is not on the disk"},
        {"track past the disk", {36, 0}, "its first block, track 36 sector 0, is not on the disk"},
        {"sector past its track", {17, 21}, "track 17 sector 21, is not on the disk"},
        {"the BAM", {18, 0}, "holds the directory or the BAM"},
        {"the directory", {18, 1}, "holds the directory or the BAM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = good;
        image[Offset(18, 1) + 3] = c.firstBlock[0];
        image[Offset(18, 1) + 4] = c.firstBlock[1];
        Outcome outcome = Read(image);
        EXPECT_FALSE(outcome.loaded);
        ASSERT_EQ(outcome.shown.size(), 1u);
        EXPECT_EQ(outcome.shown[0].text, "Damaged Image!");
        ExpectNames(outcome.shown[0], path, "\"LONG\": its first block, ");
        EXPECT_NE(outcome.shown[0].detail.find(c.message), std::string::npos) << outcome.shown[0].detail;
        EXPECT_FALSE(outcome.program.IsLoaded());
    }
}

TEST_F(BrokenImage, AChainThatStopsMakingSenseIsReadUpToThere) {
    struct Case {
        const char* what;
        std::size_t block;  // whose link is changed
        std::vector<std::uint8_t> link;
        std::size_t blocksKept;
        const char* message;
        int loopsTo = -1;  // a block of the chain to link to instead
    } cases[] = {
        {"loops to the first block", 2, {}, 3, "so the sector chain loops", 0},
        {"loops to itself", 1, {}, 2, "so the sector chain loops", 1},
        {"runs into the directory", 1, {18, 1}, 2, "links to track 18 sector 1, which holds the directory or the BAM"},
        {"runs into the BAM", 0, {18, 0}, 1, "which holds the directory or the BAM"},
        {"runs off the disk", 2, {40, 3}, 3, "links to track 40 sector 3, which is not on the disk"},
        {"impossible last byte count", 3, {0, 0}, 3, "says its last byte is byte 0, which cannot be"},
        {"empty last block", 3, {0, 1}, 3, "says its last byte is byte 1, so it holds no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = good;
        std::vector<std::uint8_t> link = c.link;
        if (c.loopsTo >= 0) {
            const auto& [track, sector] = chain[static_cast<std::size_t>(c.loopsTo)];
            link = {static_cast<std::uint8_t>(track), static_cast<std::uint8_t>(sector)};
        }
        std::copy(link.begin(), link.end(), image.begin() + static_cast<std::ptrdiff_t>(Block(c.block)));
        Outcome outcome = Read(image);
        ASSERT_TRUE(outcome.loaded);
        EXPECT_TRUE(outcome.shown.empty());
        ASSERT_EQ(outcome.warned.size(), 1u);
        EXPECT_EQ(outcome.warned[0].text, "File Cut Short!");
        ExpectNames(outcome.warned[0], path, "\"LONG\": block " + std::to_string(c.block + 1));
        EXPECT_NE(outcome.warned[0].detail.find(c.message), std::string::npos) << outcome.warned[0].detail;
        // Exactly the blocks before the fault, byte for byte.
        const std::size_t kept = 254 * c.blocksKept;
        ASSERT_EQ(outcome.program.BodyLength() + 2, static_cast<std::int64_t>(kept));
        EXPECT_TRUE(std::equal(outcome.program.Body->begin(), outcome.program.Body->end(), long_.begin() + 2));
        EXPECT_NE(outcome.warned[0].detail.find("(" + std::to_string(kept) + " bytes)"), std::string::npos);
    }
}

TEST_F(BrokenImage, AFileCutBeforeItsLoadAddressIsRefusedAsALooseOneIs) {
    Bytes image = good;
    // The first block is the last and holds one byte.
    image[Block(0)] = 0;
    image[Block(0) + 1] = 2;
    Outcome outcome = Read(image);
    EXPECT_FALSE(outcome.loaded);
    ASSERT_EQ(outcome.shown.size(), 1u);
    EXPECT_EQ(outcome.shown[0].text, "No Load Address!");
    EXPECT_EQ(outcome.shown[0].detail, program::NoLoadAddress(path + ":LONG", 1).detail);
}

TEST_F(BrokenImage, EveryByteOfTheBamAndDirectoryHasTheEffectItsFieldHas) {
    // Each byte of the BAM and the first directory sector set to a few
    // values (the sanitizer build watches every read). What must happen, by
    // field: the BAM's link to the directory either still leads to it or the
    // image is refused by name; nothing else in the BAM touches a file; a
    // change in one directory entry leaves the other file exactly as it was;
    // a file that can no longer be read is refused by name.
    const Bytes demo = [] {
        const std::string bytes = ReadAll(ExamplePath("demo.prg"));
        return Bytes(bytes.begin(), bytes.end());
    }();
    for (std::size_t sector : {Offset(18, 0), Offset(18, 1)}) {
        const bool bam = sector == Offset(18, 0);
        for (std::size_t i = 0; i < kSector; ++i) {
            for (std::uint8_t value : {0x00, 0x12, 0xFF}) {
                SCOPED_TRACE(std::string(bam ? "BAM" : "directory") + " byte " + std::to_string(i) + " = " +
                             std::to_string(value));
                Bytes image = good;
                if (image[sector + i] == value) continue;
                image[sector + i] = value;
                dir.Write("broken.d64", image);
                program::Notice failure;
                auto opened = images::OpenImage(path, failure);
                if (!opened) {
                    // Only the link from the BAM to the directory can make
                    // the image unreadable.
                    EXPECT_TRUE(bam && i < 2);
                    EXPECT_EQ(failure.text, "Damaged Image!");
                    EXPECT_EQ(failure.detail.rfind(path + ": ", 0), 0u) << failure.detail;
                    continue;
                }
                // Which file's entry the byte is in: 0 LONG, 1 DEMO, 2 none.
                const std::size_t touched = bam || i < 2 ? 2 : i < 0x20 ? 0 : i < 0x40 && i >= 0x22 ? 1 : 2;
                const auto& entries = opened->directory.entries;
                if (bam && i < 2) {
                    // Another first directory sector: a directory of whatever
                    // lies there, but never a read outside the image.
                    continue;
                }
                const char* const names[2] = {"long", "demo"};
                const images::DirectoryEntry* kept[2] = {};
                for (std::size_t n = 0; n < 2; ++n) {
                    if (n == touched) continue;
                    kept[n] = images::FindEntry(opened->directory, names[n]);
                    ASSERT_NE(kept[n], nullptr) << names[n];
                    program::ProgramImage program;
                    std::vector<program::Notice> shown, warned;
                    ASSERT_TRUE(images::LoadImageEntry(
                        program, *opened, *kept[n], [&](const program::Notice& x) { shown.push_back(x); },
                        [&](const program::Notice& x) { warned.push_back(x); }))
                        << (shown.empty() ? "" : shown[0].detail);
                    EXPECT_TRUE(warned.empty()) << names[n];
                    const Bytes& expected = n == 0 ? long_ : demo;
                    ASSERT_EQ(program.BodyLength() + 2, static_cast<std::int64_t>(expected.size())) << names[n];
                    EXPECT_TRUE(std::equal(program.Body->begin(), program.Body->end(), expected.begin() + 2));
                }
                // Any other entry (the changed one, or one the change made
                // up) loads, perhaps with a warning, or is refused; every
                // notice names the image.
                for (const images::DirectoryEntry& entry : entries) {
                    if (&entry == kept[0] || &entry == kept[1]) continue;
                    program::ProgramImage program;
                    std::vector<program::Notice> shown, warned;
                    const bool loaded = images::LoadImageEntry(
                        program, *opened, entry, [&](const program::Notice& x) { shown.push_back(x); },
                        [&](const program::Notice& x) { warned.push_back(x); });
                    EXPECT_EQ(loaded, shown.empty());
                    for (const program::Notice& notice : shown) EXPECT_EQ(notice.detail.rfind(path + ":", 0), 0u) << notice.detail;
                    for (const program::Notice& notice : warned) EXPECT_EQ(notice.detail.rfind(path + ":", 0), 0u) << notice.detail;
                    if (loaded) {
                        EXPECT_LE(program.BodyLength(), static_cast<std::int64_t>(image.size()));
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace korpel
