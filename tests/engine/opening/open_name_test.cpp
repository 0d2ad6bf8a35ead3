#include "opening/open_name.h"

#include <gtest/gtest.h>

#include <fstream>

#include "disk_images.h"
#include "format_files.h"
#include "formats/format_file.h"
#include "images/image_file.h"
#include "temp_dir.h"

namespace korpel::opening {
namespace {

using test::Bytes;

// A chooser that writes down what it was asked and answers as set.
class RecordingChooser : public Chooser {
public:
    std::vector<std::string> asked;
    int entry = 1;                          // the directory entry taken; -1: cancelled
    std::optional<unsigned> bank = 1u;      // nothing: cancelled
    std::optional<unsigned> address = 0x4000u;  // nothing: cancelled

    const images::DirectoryEntry* ChooseEntry(const images::OpenedImage& image, program::Notice&) override {
        asked.push_back("entry");
        return entry < 0 ? nullptr : &image.directory.entries.at(static_cast<std::size_t>(entry));
    }
    bool ChooseBank(const formats::OpenedFormat&, std::optional<unsigned>& chosen) override {
        asked.push_back("bank");
        if (!bank) return false;
        chosen = bank;
        return true;
    }
    bool ChooseLoadAddress(const std::string&, unsigned& chosen, program::Notice&) override {
        asked.push_back("address");
        if (!address) return false;
        chosen = *address;
        return true;
    }
};

// A tape of two programs, a cartridge of two 8K banks, a tune, a raw binary.
class OpeningFiles : public ::testing::Test {
protected:
    void SetUp() override {
        tape_ = dir_.Write("tape.t64", test::MakeTape("TAPE", {{"FIRST", {0x01, 0x08, 0xEA, 0x60}},
                                                              {"SECOND", {0x00, 0xC0, 0xA9, 0x05, 0x60}}}));
        std::vector<test::CrtChipFields> chips;
        for (unsigned bank : {0u, 1u}) chips.push_back({bank, 0x8000, 0, Bytes(0x2000, static_cast<std::uint8_t>(bank))});
        cart_ = dir_.Write("cart.crt", test::CrtBytes({}, chips));
        test::SidFields sid;
        tune_ = dir_.Write("tune.sid", test::SidTuneBytes(sid, Bytes(0x20, 0x60)));
        raw_ = dir_.Write("raw.bin", {0xA9, 0x01, 0x60});
    }

    // Opens `name` in `source`'s reading with `chooser`: the program's name,
    // its load address and its body's length, or "failed: DETAIL".
    std::string OpenAs(const std::string& name, NameSource source, Chooser& chooser) {
        program::ProgramImage image;
        program::Notice failure;
        if (!OpenMeaning(image, MeaningOfName(name, source), chooser, failure, {})) return "failed: " + failure.detail;
        return image.FileName + " " + std::to_string(image.LoadAddress) + " " + std::to_string(image.BodyLength());
    }

    test::TempDir dir_;
    std::string tape_, cart_, tune_, raw_;
};

// What the name leaves open, and only that, is the chooser's to answer.
TEST_F(OpeningFiles, TheChooserIsAskedWhatTheNameLeavesOpen) {
    struct Case {
        std::string name;
        NameSource source;
        std::string opened;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {tape_, NameSource::Chosen, tape_ + ":SECOND 49152 3", {"entry"}},
        {tape_, NameSource::StartUp, tape_ + ":FIRST 2049 2", {}},
        {tape_ + ":SEC*", NameSource::StartUp, tape_ + ":SECOND 49152 3", {}},
        {cart_, NameSource::Chosen, cart_ + ":1 32768 8192", {"bank"}},
        {cart_, NameSource::StartUp, cart_ + ":0 32768 8192", {}},
        {cart_ + ":1", NameSource::Also, cart_ + ":1 32768 8192", {}},
        {tune_, NameSource::Chosen, tune_ + " 4096 32", {}},  // a tune has no banks to choose from
        {raw_, NameSource::ChosenRaw, raw_ + "@$4000 16384 3", {"address"}},
        {raw_ + "@$C000", NameSource::StartUp, raw_ + "@$C000 49152 3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingChooser chooser;
        EXPECT_EQ(OpenAs(c.name, c.source, chooser), c.opened);
        EXPECT_EQ(chooser.asked, c.asked);
    }
}

// A person who cancels a choice has opened nothing, and there is nothing to
// tell them.
TEST_F(OpeningFiles, ACancelledChoiceOpensNothingAndSaysNothing) {
    RecordingChooser chooser;
    chooser.entry = -1;
    chooser.bank.reset();
    chooser.address.reset();
    for (const auto& [name, source] : {std::pair{tape_, NameSource::Chosen}, std::pair{cart_, NameSource::Chosen},
                                       std::pair{raw_, NameSource::ChosenRaw}}) {
        SCOPED_TRACE(name);
        program::ProgramImage image;
        image.FileName = "before";
        program::Notice failure;
        EXPECT_FALSE(OpenMeaning(image, MeaningOfName(name, source), chooser, failure, {}));
        EXPECT_EQ(failure.detail, "");
        EXPECT_EQ(image.FileName, "before");
        EXPECT_FALSE(image.IsLoaded());
    }
}

// korpel-list's chooser answers from --file, --bank and --load-address.
TEST_F(OpeningFiles, TheGivenChooserAnswersFromTheChoicesGiven) {
    struct Case {
        std::string name;
        GivenChoices given;
        std::string opened;
    };
    const Case cases[] = {
        {tape_, {"SECOND", {}, {}}, tape_ + ":SECOND 49152 3"},
        {tape_, {}, tape_ + ":FIRST 2049 2"},
        {tape_, {"NONE", {}, {}}, "failed: " + tape_ + ": no file in its directory is named \"NONE\""},
        {cart_, {{}, 1u, {}}, cart_ + ":1 32768 8192"},
        {cart_, {}, cart_ + ":0 32768 8192"},
        {raw_, {{}, {}, 0x1000u}, raw_ + "@$1000 4096 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GivenChooser chooser(c.given);
        program::ProgramImage image;
        program::Notice failure;
        const bool opened =
            OpenMeaning(image, MeaningOfName(c.name, NameSource::CommandLine, c.given), chooser, failure, {});
        EXPECT_EQ(opened ? image.FileName + " " + std::to_string(image.LoadAddress) + " " +
                               std::to_string(image.BodyLength())
                         : "failed: " + failure.detail,
                  c.opened);
    }
}

// A project's name opens its program with its "also" files joined, and
// gives the project; one that cannot be read says so as a project.
TEST_F(OpeningFiles, AProjectOpensItsProgramWithItsAlsoFiles) {
    std::ofstream(dir_.File("work.korpel")) << "korpel-project 1\nprogram tape.t64:SECOND\nalso raw.bin@$C100\n"
                                               "label $C000 start\n";
    RecordingChooser chooser;
    Opened opened;
    program::Notice failure;
    ASSERT_TRUE(Open(opened, MeaningOfName(dir_.File("work.korpel"), NameSource::Chosen), chooser, failure, {}))
        << failure.detail;
    ASSERT_TRUE(opened.project);
    EXPECT_EQ(opened.project->program, "tape.t64:SECOND");
    ASSERT_EQ(opened.project->Names().size(), 1u);
    EXPECT_EQ(opened.program.LoadAddress, 0xC000);
    EXPECT_EQ(opened.program.BodyLength(), 0x103);  // $C000-$C002, and the raw binary at $C100-$C102
    EXPECT_TRUE(chooser.asked.empty());

    Opened missing;
    EXPECT_FALSE(Open(missing, MeaningOfName(dir_.File("gone.korpel"), NameSource::StartUp), chooser, failure, {}));
    EXPECT_EQ(failure.text, "Failed to Open the Project!");
    EXPECT_NE(failure.detail.find("gone.korpel"), std::string::npos) << failure.detail;
    EXPECT_FALSE(missing.project);
}

}  // namespace
}  // namespace korpel::opening
