// The analysis items of the Options menu: below a separator, off at start,
// each toggling its flag and rendering the listing again, as the column
// items do.
#include <gtest/gtest.h>

#include <QMenu>

#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kAnalyze{"Options", "Analyze Code and Data"};
const std::vector<std::string> kUndocumented{"Options", "Undocumented Opcodes"};
const std::vector<std::string> kAddresses{"Options", "Show Addresses"};

// An undocumented opcode ($A7 LAX $12) between documented ones.
const Bytes kProgram = {0x00, 0xC0, 0xA2, 0x00, 0xA7, 0x12, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0x60, 0x02};

class AnalysisItems : public MainWindowTest {
protected:
    // What the engine writes with these options: the items must make the
    // window show exactly that (two paths that agree; the text itself is
    // held by listing_fixture_test).
    std::string Listing(const std::string& path, int analyze, int undocumented, int addresses = 1) {
        korpel::program::ProgramImage image;
        EXPECT_TRUE(korpel::program::LoadProgram(image, path, {}));
        korpel::listing::ListingOptions options{addresses, 1};
        options.Analyze = analyze;
        options.Undocumented = undocumented;
        program::StringSink sink;
        listing::WriteListing(image, options, korpel::c64::LookupDeviceComment, sink);
        return sink.text;
    }

    void ExpectState(int analyze, int undocumented) {
        EXPECT_EQ(Form1->AnalyzeCode1->Checked(), analyze == 1);
        EXPECT_EQ(Form1->AnalyzeCode1->QtAction()->isChecked(), analyze == 1);
        EXPECT_EQ(Form1->Session.ListingOptions.Analyze, analyze);
        EXPECT_EQ(Form1->Undocumented1->Checked(), undocumented == 1);
        EXPECT_EQ(Form1->Undocumented1->QtAction()->isChecked(), undocumented == 1);
        EXPECT_EQ(Form1->Session.ListingOptions.Undocumented, undocumented);
    }
};

TEST_F(AnalysisItems, StandBelowASeparatorAndStartOff) {
    Start();
    const QList<QAction*> items = Form1->Options1->QtAction()->menu()->actions();
    const qsizetype at = items.indexOf(Form1->AnalyzeCode1->QtAction());
    ASSERT_GE(at, 1);
    ASSERT_LT(at + 1, items.size());
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_EQ(items[at + 1], Form1->Undocumented1->QtAction());
    ExpectState(0, 0);
}

TEST_F(AnalysisItems, EachTogglesAndRendersAgain) {
    const std::string path = Write("program.prg", kProgram);
    Start({path});
    const std::string plain = ViewText();
    EXPECT_EQ(plain, Listing(path, 0, 0));

    const struct {
        std::vector<std::string> item;
        int analyze, undocumented;
    } steps[] = {
        {kAnalyze, 1, 0}, {kUndocumented, 1, 1}, {kAnalyze, 0, 1}, {kUndocumented, 0, 0},
        {kUndocumented, 0, 1}, {kAnalyze, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item.back());
        Click(step.item);
        ExpectState(step.analyze, step.undocumented);
        EXPECT_EQ(ViewText(), Listing(path, step.analyze, step.undocumented));
        // The working file carries what the view shows.
        EXPECT_EQ(ReadAll(ProgramDir() + "tmp"), Listing(path, step.analyze, step.undocumented));
    }
    // The column items work on the analysed listing too.
    Click(kAddresses);
    EXPECT_EQ(ViewText(), Listing(path, 1, 1, 0));
    EXPECT_NE(ViewText(), plain);
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(AnalysisItems, WithoutAProgramOnlyTheMarksChange) {
    Start();
    Click(kAnalyze);
    Click(kUndocumented);
    ExpectState(1, 1);
    EXPECT_EQ(ViewText(), kBanner);
}

}  // namespace
}  // namespace korpel::test
