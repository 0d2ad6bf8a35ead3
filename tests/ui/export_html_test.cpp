// File > Export HTML...: the page korpel-list --html writes for the options
// the view shows, proposed as the program's name with .html.

#include <gtest/gtest.h>

#include "korpel_list_run.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kExportHtml{"File", "Export HTML..."};

using ExportHtmlCommand = MainWindowTest;

TEST_F(ExportHtmlCommand, WritesThePageKorpelListWritesForTheOptionsShown) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    EXPECT_TRUE(Form1->ExportHtml1->Enabled());
    responder.Choose(dir.File("plain.html"));
    Click(kExportHtml);
    EXPECT_EQ(ReadAll(dir.File("plain.html")), KorpelList(Words("--html " + demo), dir.Path()).out);

    Click({"Options", "Analyze Code and Data"});
    Click({"Options", "Show Raw Bytes"});
    responder.Choose(dir.File("analysed.html"));
    Click(kExportHtml);
    EXPECT_EQ(ReadAll(dir.File("analysed.html")),
              KorpelList(Words("--html --analyze --no-raw-bytes " + demo), dir.Path()).out);

    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    EXPECT_EQ(responder.fileDialogs[0].title, "Export HTML");
    EXPECT_EQ(responder.fileDialogs[0].filter, "HTML page (*.html)|*.html");
    EXPECT_EQ(responder.fileDialogs[0].fileName, dir.File("demo.html"));
    EXPECT_EQ(responder.fileDialogs[1].fileName, dir.File("plain.html"));
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(ExportHtmlCommand, ThePageCannotTakeTheProgramsPlace) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    responder.Choose(demo);
    responder.Press(mbYes);  // replace it
    responder.Press(mbOK);
    Click(kExportHtml);
    EXPECT_EQ(ReadAll(demo), std::string(kDemo.begin(), kDemo.end()));
    ASSERT_EQ(responder.messages.size(), 2u);
}

}  // namespace
}  // namespace korpel::test
