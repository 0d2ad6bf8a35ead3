// The option items: their check marks, the flags of ListingOptions and the
// listing rendered again with them.
#include <gtest/gtest.h>

#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kAddresses{"Options", "Show Addresses"};
const std::vector<std::string> kRawBytes{"Options", "Show Raw Bytes"};
const std::vector<std::string> kCommodore{"Options", "Device Comments", "Commodore 64"};
const std::vector<std::string> kOff{"Options", "Device Comments", "Off"};

struct Options {
    int addresses;
    int rawBytes;
    bool comments;
};

struct Step {
    std::vector<std::string> item;
    Options after;
};

struct OptionCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class OptionItems : public MainWindowTest,
                    public ::testing::WithParamInterface<std::tuple<OptionCase, bool>> {
protected:
    void ExpectState(const Options& o) {
        EXPECT_EQ(Form1->ShowAddresses1->Checked(), o.addresses == 1);
        EXPECT_EQ(Form1->ShowAddresses1->QtAction()->isChecked(), o.addresses == 1);
        EXPECT_EQ(Form1->Session.ListingOptions.ShowAddresses, o.addresses);
        EXPECT_EQ(Form1->ShowRawBytes1->Checked(), o.rawBytes == 1);
        EXPECT_EQ(Form1->ShowRawBytes1->QtAction()->isChecked(), o.rawBytes == 1);
        EXPECT_EQ(Form1->Session.ListingOptions.ShowRawBytes, o.rawBytes);
        EXPECT_EQ(Form1->Commodore641->Checked(), o.comments);
        EXPECT_EQ(Form1->None1->Checked(), !o.comments);
        EXPECT_EQ(Form1->Commodore641->QtAction()->isChecked(), o.comments);
        EXPECT_EQ(Form1->None1->QtAction()->isChecked(), !o.comments);
    }
};

TEST_P(OptionItems, SetMarksAndFlagsAndRenderWhileAProgramIsLoaded) {
    const auto& [option, loaded] = GetParam();
    const std::string demo = Write("demo.prg", kDemo);
    Start(loaded ? std::vector<std::string>{demo} : std::vector<std::string>{});
    ExpectState({1, 1, true});
    for (const Step& step : option.steps) {
        SCOPED_TRACE(step.item.back());
        Click(step.item);
        ExpectState(step.after);
        if (loaded)
            EXPECT_EQ(ViewText(), ListingOf(demo, step.after.addresses, step.after.rawBytes, step.after.comments));
        else
            EXPECT_EQ(ViewText(), kBanner);
    }
    EXPECT_EQ(std::filesystem::exists(ProgramDir() + "tmp"), loaded);
    EXPECT_TRUE(responder.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Items, OptionItems,
    ::testing::Combine(
        ::testing::Values(
            OptionCase{"ShowAddresses", {{kAddresses, {0, 1, true}}, {kAddresses, {1, 1, true}}}},
            OptionCase{"ShowRawBytes", {{kRawBytes, {1, 0, true}}, {kRawBytes, {1, 1, true}}}},
            OptionCase{"DeviceComments",
                       {{kOff, {1, 1, false}}, {kOff, {1, 1, false}}, {kCommodore, {1, 1, true}},
                        {kCommodore, {1, 1, true}}}},
            OptionCase{"AllOff", {{kAddresses, {0, 1, true}}, {kRawBytes, {0, 0, true}}, {kOff, {0, 0, false}}}}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Loaded" : "NoProgram");
    });

using OptionRendering = MainWindowTest;

TEST_F(OptionRendering, ColumnsAndCommentsComeAndGoInTheText) {
    Start({Write("demo.prg", kDemo)});
    const std::string sta = "C005  8D 20 D0       STA $D020      ; VIC Screen border colour.\n";
    EXPECT_NE(ViewText().find(sta), std::string::npos);
    Click(kOff);
    EXPECT_NE(ViewText().find("C005  8D 20 D0       STA $D020      \n"), std::string::npos);
    Click(kAddresses);
    Click(kRawBytes);
    EXPECT_NE(ViewText().find("\nLDX #$00       \nLDA $C00E,X    \nSTA $D020      \n"), std::string::npos);
    Click(kCommodore);
    Click(kAddresses);
    Click(kRawBytes);
    EXPECT_NE(ViewText().find(sta), std::string::npos);
}

TEST_F(OptionRendering, ChoosingTheCheckedRadioItemRendersAgain) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    Type("typed over the listing\n");
    Click(kCommodore);
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
}

TEST_F(OptionRendering, OptionsChosenBeforeAnyProgramShapeTheFirstListing) {
    Start();
    Click(kAddresses);
    Click(kOff);
    const std::string demo = Write("demo.prg", kDemo);
    responder.Choose(demo);
    Click({"File", "Open..."});
    EXPECT_EQ(ViewText(), ListingOf(demo, 0, 1, false));
}

}  // namespace
}  // namespace korpel::test
