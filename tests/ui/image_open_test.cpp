// Programs from disk and tape images in the main window: File > Open... and
// the start-up argument.
#include <gtest/gtest.h>

#include "disk_images.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kOpen{"File", "Open..."};

class ImageOpening : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        image = dir.File("disk.d64");
        const ToolRun made = MakeImage(image,
                                       {{ExamplePath("demo.prg"), "notes", {"-T", "SEQ"}},
                                        {ExamplePath("border-flash.prg"), "border flash", {}},
                                        {ExamplePath("demo.prg"), "demo", {}}},
                                       dir, {}, "TOOLS", "TL 2A");
        ASSERT_EQ(made.status, 0) << made.output;
    }

    // The loose file's listing, headed as a file from an image is.
    static std::string ListingFrom(const std::string& loose, const std::string& label) {
        std::string listing = ListingOf(loose, 1, 1, true);
        const std::string header = "; Disassembly of " + loose;
        listing.replace(listing.find(header), header.size(), "; Disassembly of " + label);
        return listing;
    }

    std::string StatusText() const { return Form1->StatusBar1->SimpleText(); }

    std::string image;
};

TEST_F(ImageOpening, ShowsTheDirectoryAsTheC64DoesAndLoadsTheChosenFile) {
    Start();
    responder.Choose(image);
    responder.Pick(2);
    Click(kOpen);
    ASSERT_EQ(responder.listChoices.size(), 1u);
    const ListChoiceRequest& asked = responder.listChoices[0];
    EXPECT_EQ(asked.caption, "Open from disk.d64");
    EXPECT_EQ(asked.heading, "0 \"TOOLS           \" TL 2A");
    EXPECT_EQ(asked.rows, (std::vector<std::string>{"1    \"NOTES\"            SEQ",
                                                    "1    \"BORDER FLASH\"     PRG", "1    \"DEMO\"             PRG"}));
    EXPECT_EQ(asked.footing, "661 BLOCKS FREE.");
    EXPECT_EQ(asked.selected, 1);  // the first PRG
    EXPECT_TRUE(asked.fixedPitch);

    EXPECT_EQ(ViewText(), ListingFrom(ExamplePath("demo.prg"), image + ":DEMO"));
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, image + ":DEMO");
    EXPECT_EQ(StatusText(), image + ":DEMO");
    EXPECT_TRUE(Form1->SaveAs1->Enabled());
    EXPECT_TRUE(responder.messages.empty());

    // A program file afterwards: the status bar names it, and no image.
    responder.Choose(ExamplePath("demo.prg"));
    Click(kOpen);
    EXPECT_EQ(ViewText(), ListingOf(ExamplePath("demo.prg"), 1, 1, true));
    EXPECT_EQ(StatusText(), ExamplePath("demo.prg"));
}

// A PC64 file holds one file: File > Open... and a drop open it directly,
// with no directory to choose from.
TEST_F(ImageOpening, APc64FileOpensItsOneFileWithoutAsking) {
    const std::string bytes = ReadAll(ExamplePath("demo.prg"));
    const std::string p00 = Write("demo.p00", MakePc64("DEMO", Bytes(bytes.begin(), bytes.end())));
    Start();
    responder.Choose(p00);
    Click(kOpen);
    EXPECT_TRUE(responder.listChoices.empty());
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, p00 + ":DEMO");
    EXPECT_EQ(ViewText(), ListingFrom(ExamplePath("demo.prg"), p00 + ":DEMO"));
    EXPECT_EQ(StatusText(), p00 + ":DEMO");
}

TEST_F(ImageOpening, CancellingTheDirectoryKeepsTheProgram) {
    const std::string demo = ExamplePath("demo.prg");
    Start({demo});
    responder.Choose(image);
    responder.Pick(std::nullopt);
    Click(kOpen);
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, demo);
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(ImageOpening, BrokenImagesGiveTheirMessage) {
    const std::string good = ReadAll(image);
    std::string damaged = good;
    damaged[0x16500] = 30;  // the directory begins off the disk
    damaged[0x16501] = 30;
    std::string lost = good;
    lost[0x16600 + 32 + 3] = 0;  // BORDER FLASH begins at track 0
    const struct {
        std::string name;
        std::string bytes;
        bool picks;
        const char* text;
        const char* detail;
    } cases[] = {
        {"short.d64", good.substr(0, 1000), false, "Unknown Image!", ": its 1000 bytes fit no disk or tape image"},
        {"damaged.d64", damaged, false, "Damaged Image!", ": the directory begins at track 30 sector 30"},
        {"lost.d64", lost, true, "Damaged Image!", ": \"BORDER FLASH\": its first block, track 0 sector "},
    };
    const std::string demo = ExamplePath("demo.prg");
    Start({demo});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, Bytes(c.bytes.begin(), c.bytes.end()));
        responder.Choose(path);
        if (c.picks) responder.Pick(1);
        responder.Press(mbOK);
        responder.messages.clear();
        Click(kOpen);
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].text, c.text);
        EXPECT_EQ(responder.messages[0].caption, "File Error");
        EXPECT_EQ(responder.messages[0].detail.rfind(path + c.detail, 0), 0u) << responder.messages[0].detail;
        EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
        EXPECT_EQ(Form1->Session.ProgramImage.FileName, demo);
    }
}

TEST_F(ImageOpening, AFileCutShortIsLoadedAfterAWarning) {
    std::string cut = ReadAll(image);
    // BORDER FLASH's only block says its last byte is byte 0.
    const std::size_t dirEntry = 0x16600 + 32;
    const std::size_t block = static_cast<std::size_t>(((cut[dirEntry + 3] - 1) * 21 + cut[dirEntry + 4]) * 256);
    cut[block + 1] = 0;
    const std::string path = Write("cut.d64", Bytes(cut.begin(), cut.end()));
    Start();
    responder.Choose(path);
    responder.Pick(1);
    responder.Press(mbOK);  // the warning
    responder.Press(mbOK);  // the refusal
    Click(kOpen);
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[0].text, "File Cut Short!");
    EXPECT_EQ(responder.messages[0].detail.rfind(path + ": \"BORDER FLASH\": block 1", 0), 0u);
    // Nothing was before the fault, so nothing holds a load address.
    EXPECT_EQ(responder.messages[1].text, "No Load Address!");
    EXPECT_EQ(ViewText(), kBanner);
}

TEST_F(ImageOpening, ADirectoryCutShortIsShownAfterAWarning) {
    std::string looping = ReadAll(image);
    looping[0x16600] = 18;  // the first directory sector links to itself
    looping[0x16601] = 1;
    const std::string path = Write("loop.d64", Bytes(looping.begin(), looping.end()));
    Start();
    responder.Choose(path);
    responder.Press(mbOK);
    responder.Pick(2);
    Click(kOpen);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Directory Cut Short!");
    EXPECT_EQ(responder.messages[0].detail,
              path + ": the directory sector at track 18 sector 1 links back to track 18 sector 1, so the "
                     "directory chain loops; the directory is shown up to there");
    ASSERT_EQ(responder.listChoices.size(), 1u);
    EXPECT_EQ(responder.listChoices[0].rows.size(), 3u);
    EXPECT_EQ(ViewText(), ListingFrom(ExamplePath("demo.prg"), path + ":DEMO"));
}

TEST_F(ImageOpening, TheStartUpArgumentTakesAnImageAndImageColonName) {
    {
        Start({image});
        EXPECT_EQ(ViewText(), ListingFrom(ExamplePath("border-flash.prg"), image + ":BORDER FLASH"));
        EXPECT_EQ(StatusText(), image + ":BORDER FLASH");
        EXPECT_TRUE(responder.listChoices.empty());
    }
}

TEST_F(ImageOpening, TheStartUpArgumentNamesAFileByPattern) {
    Start({image + ":d?mo"});
    EXPECT_EQ(ViewText(), ListingFrom(ExamplePath("demo.prg"), image + ":DEMO"));
    EXPECT_EQ(StatusText(), image + ":DEMO");
}

TEST_F(ImageOpening, TheStartUpArgumentNamingNoFileSaysSo) {
    responder.Press(mbOK);
    Start({image + ":nothing"});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "File Not Found!");
    EXPECT_EQ(responder.messages[0].detail, image + ": no file in its directory is named \"nothing\"");
    EXPECT_EQ(ViewText(), kBanner);
    EXPECT_FALSE(Form1->SaveAs1->Enabled());
}

}  // namespace
}  // namespace korpel::test
