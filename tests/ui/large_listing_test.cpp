// Listings the view cannot hold are refused with a message, never shown as
// wrong text; a long rendering can be cancelled and the window keeps what
// it showed before.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include "exceptions.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kOpen{"File", "Open..."};
const std::vector<std::string> kSaveAs{"File", "Save As..."};

class LargeListing : public MainWindowTest {
protected:
    // A program of 1 MiB of random bytes at $1000, long enough that its
    // rendering reports progress many times.
    std::string WriteLarge() {
        Bytes big = {0x00, 0x10};
        const Bytes body = RandomBytes(1 << 20);
        big.insert(big.end(), body.begin(), body.end());
        return Write("large.prg", big);
    }
};

TEST_F(LargeListing, TooLargeForTheViewIsRefusedAndSaveAsSaysSo) {
    const std::string demo = Write("demo.prg", kDemo);
    Start();
    const std::string listing = ListingOf(demo, 1, 1, true);
    Form1->RichEdit1->SetMaxLength(listing.size() - 1);
    responder.Choose(demo);
    responder.Press(mbOK);
    Click(kOpen);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "The Listing Is Too Large to Show!");
    EXPECT_NE(responder.messages[0].detail.find("korpel-list"), std::string::npos);
    EXPECT_EQ(ViewText(), "");
    EXPECT_TRUE(Form1->SaveAs1->Enabled());
    EXPECT_EQ(test::ReadAll(Form1->Session.ListingFile->Path()), "");

    // Nothing to save: no dialog, a message instead.
    responder.Press(mbOK);
    Click(kSaveAs);
    EXPECT_TRUE(responder.fileDialogs.size() == 1u);  // only the open dialog
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_NE(responder.messages[1].detail.find("korpel-list"), std::string::npos);

    // A listing that fits is shown again, and can be saved.
    Form1->RichEdit1->SetMaxLength(listing.size());
    Click({"Options", "Device Comments", "Commodore 64"});
    EXPECT_EQ(ViewText(), listing);
    responder.Choose(dir.File("saved.txt"));
    Click(kSaveAs);
    EXPECT_FALSE(test::ReadAll(dir.File("saved.txt")).empty());

    // The view never takes more than it holds, whoever hands it the text.
    EXPECT_THROW(Form1->RichEdit1->Lines().SetText(listing + "x"), classlib::Exception);
    EXPECT_EQ(ViewText(), listing);
}

TEST_F(LargeListing, ACancelledRenderingKeepsTheListingTheOptionsAndTheProgram) {
    const std::string demo = Write("demo.prg", kDemo);
    const std::string large = WriteLarge();
    Start({demo});
    const std::string shown = ViewText();
    ASSERT_EQ(shown, ListingOf(demo, 1, 1, true));

    responder.Choose(large);
    responder.CancelProgressAt(2);
    Click(kOpen);
    EXPECT_EQ(ViewText(), shown);
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, demo);
    EXPECT_TRUE(responder.messages.empty());
    ASSERT_FALSE(responder.progress.empty());
    EXPECT_NE(responder.progress.back().text.find("large.prg"), std::string::npos);

    // Now loaded; cancelling an option's rendering takes the option back.
    responder.Choose(large);
    Click(kOpen);
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, large);
    const std::string full = ViewText();
    EXPECT_EQ(full, ListingOf(large, 1, 1, true));
    for (const std::vector<std::string>& item :
         {std::vector<std::string>{"Options", "Show Addresses"}, {"Options", "Show Raw Bytes"},
          {"Options", "Device Comments", "Off"}}) {
        SCOPED_TRACE(item.back());
        const int before = responder.progressReports;
        responder.CancelProgressAt(1);
        Click(item);
        EXPECT_GT(responder.progressReports, before);
        EXPECT_EQ(ViewText(), full);
        EXPECT_TRUE(Form1->ShowAddresses1->Checked());
        EXPECT_TRUE(Form1->ShowRawBytes1->Checked());
        EXPECT_EQ(Form1->Session.ListingOptions.ShowAddresses, 1);
        EXPECT_EQ(Form1->Session.ListingOptions.ShowRawBytes, 1);
        EXPECT_TRUE(Form1->Commodore641->Checked());
        EXPECT_FALSE(Form1->None1->Checked());
    }
}

// Cancelled while the view loads the text, after the listing was written:
// the view still shows the listing it had.
TEST_F(LargeListing, ACancelWhileTheViewLoadsKeepsTheListingShown) {
    const std::string large = WriteLarge();
    Start({large});
    const std::string full = ViewText();
    ASSERT_EQ(full, ListingOf(large, 1, 1, true));

    // Somewhere down the listing, as a person reading it would be.
    QsciScintilla* editor = Form1->RichEdit1->Editor();
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 1000UL, 1200L);
    editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 500UL);
    bool loading = false;
    responder.CancelProgressWhen([&](std::uint64_t done, std::uint64_t total) {
        // Past the writing, before the end.
        loading = done > total / 4 && done < total;
        return loading;
    });
    Click({"Options", "Show Raw Bytes"});
    EXPECT_TRUE(loading);
    EXPECT_EQ(ViewText(), full);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), 1000);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 1200);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 500);
    EXPECT_TRUE(Form1->ShowRawBytes1->Checked());
    EXPECT_EQ(Form1->Session.ListingOptions.ShowRawBytes, 1);
    EXPECT_EQ(test::ReadAll(Form1->Session.ListingFile->Path()), "");

    // And the next rendering loads in full.
    Click({"Options", "Show Raw Bytes"});
    EXPECT_EQ(ViewText(), ListingOf(large, 1, 0, true));
}

}  // namespace
}  // namespace korpel::test
