#include <Qsci/qsciscintilla.h>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "exceptions.h"
#include "font.h"
#include "form.h"
#include "line_text.h"
#include "rich_edit.h"
#include "small_file_system.h"
#include "temp_dir.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;
using Sci = QsciScintillaBase;

class RichEditLines : public ::testing::Test {
protected:
    RichEditLines() : form(nullptr), view(new TRichEdit(&form)) { view->SetParent(&form); }

    std::string SaveAndRead(const std::string& name) {
        const std::string path = dir.File(name);
        view->Lines().SaveToFile(path);
        return ReadAll(path);
    }

    TempDir dir;
    TForm form;
    TRichEdit* view;
};

struct SaveCase {
    const char* name;
    std::string text;
    std::string saved;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SavedLines : public ::testing::TestWithParam<SaveCase> {};

// Every line ends in CR LF, the last included; a break at the very end
// starts no further line.
TEST_P(SavedLines, EndInCarriageReturnAndLineFeed) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    SaveLinesToFile(GetParam().text, path);
    EXPECT_EQ(ReadAll(path), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SavedLines,
    ::testing::Values(SaveCase{"Empty", "", ""}, SaveCase{"OneLineWithoutBreak", "a", "a\r\n"},
                      SaveCase{"OneLineWithBreak", "a\n", "a\r\n"},
                      SaveCase{"EmptyLastLine", "a\n\n", "a\r\n\r\n"},
                      SaveCase{"OnlyABreak", "\n", "\r\n"},
                      SaveCase{"LastLineWithoutBreak", "a\nb", "a\r\nb\r\n"},
                      SaveCase{"EveryKindOfBreak", "a\r\nb\rc\n", "a\r\nb\r\nc\r\n"},
                      SaveCase{"TrailingBlanksKept", "LDX #$00       \n  \n", "LDX #$00       \r\n  \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RichEditLines, ShowExactlyTheLinesOfTheFileLoaded) {
    const std::string listing = "\n; Disassembly of a b\\c.prg\n\n*=$C000\n\n\nC000  60             RTS            \n\n";
    view->Lines().LoadFromFile(dir.Write("listing", Bytes(listing.begin(), listing.end())));
    EXPECT_EQ(view->Lines().Text(), listing);
    EXPECT_EQ(SaveAndRead("saved.txt"),
              "\r\n; Disassembly of a b\\c.prg\r\n\r\n*=$C000\r\n\r\n\r\nC000  60             RTS            \r\n\r\n");

    const std::string crlf = "one\r\ntwo\rthree";
    view->Lines().LoadFromFile(dir.Write("crlf", Bytes(crlf.begin(), crlf.end())));
    EXPECT_EQ(view->Lines().Text(), "one\ntwo\nthree");
}

TEST_F(RichEditLines, KeepBytesThatAreNoUtf8) {
    const Bytes latin1 = {'c', 0xE9, '.', 'p', 'r', 'g', '\n'};
    view->Lines().LoadFromFile(dir.Write("latin1", latin1));
    EXPECT_EQ(SaveAndRead("saved.txt"), std::string("c\xE9.prg\r\n"));
}

TEST_F(RichEditLines, ALoadedTextCannotBeUndoneIntoThePreviousOne) {
    view->Lines().SetText("typed\n");
    view->Lines().LoadFromFile(dir.Write("listing", {'n', 'e', 'w', '\n'}));
    EXPECT_FALSE(view->Editor()->isUndoAvailable());
    view->Clear();
    EXPECT_EQ(view->Lines().Text(), "");
    EXPECT_FALSE(view->Editor()->isUndoAvailable());
}

TEST_F(RichEditLines, AFileThatCannotBeReadRaisesTheErrorAndLeavesTheViewEmpty) {
    view->Lines().SetText("old text\n");
    const std::string missing = dir.File("missing");
    try {
        view->Lines().LoadFromFile(missing);
        FAIL() << "no error raised";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + missing);
        EXPECT_EQ(error.Detail(), "No such file or directory");
    }
    EXPECT_EQ(view->Lines().Text(), "");
}

TEST_F(RichEditLines, AFileThatCannotBeCreatedOrWrittenIsNeverReportedAsSaved) {
    view->Lines().SetText("LDA #$00\n");
    const std::string unreachable = dir.File("no/such/dir/out.txt");
    try {
        view->Lines().SaveToFile(unreachable);
        FAIL() << "no error raised";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file " + unreachable);
    }

    // A device that takes nothing: the bytes never arrive.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(view->Lines().SaveToFile("/dev/full"), EWriteError);
}

// Replacing a file: it keeps its mode, a link to it stays a link, and a name
// as long as the system allows still works beside its temporary.
TEST_F(RichEditLines, ReplacingAFileKeepsItsModeAndTheLinkToIt) {
    namespace fs = std::filesystem;
    view->Lines().SetText("NEW\n");
    const std::string old = dir.File("old.txt");
    std::ofstream(old) << "old";
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir.File("link.txt");
    fs::create_symlink(old, link);
    view->Lines().SaveToFile(link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(old), "NEW\r\n");
    EXPECT_EQ(fs::status(old).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    EXPECT_EQ(SaveAndRead(std::string(255, 'n')), "NEW\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

// A full disk while replacing a file: the old file stays whole, and no
// temporary is left behind.
TEST_F(RichEditLines, AFullDiskLeavesTheOldFileWhole) {
    namespace fs = std::filesystem;
    const std::string mountPoint = dir.File("small");
    SmallFileSystem small(mountPoint);
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";

    const std::string old = small.File("old.txt");
    const std::string before(100000, 'o');
    std::ofstream(old) << before;
    small.Fill();
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "        LDA #$00\n";
    view->Lines().SetText(text);
    try {
        view->Lines().SaveToFile(old);
        FAIL() << "no error raised";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "Cannot write file " + old);
        EXPECT_NE(error.Detail().find("No space left on device"), std::string::npos) << error.Detail();
        EXPECT_NE(error.Detail().find("left as it was"), std::string::npos) << error.Detail();
    } catch (const EFCreateError& error) {
        // Not even the temporary's first block fitted: equally untouched.
        EXPECT_EQ(error.Message(), "Cannot create file " + old);
    }
    EXPECT_EQ(ReadAll(old), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mountPoint)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "old.txt"}));
}

struct FontCase {
    const char* name;
    std::string family;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class ListingFont : public ::testing::TestWithParam<FontCase> {};

// Whatever the family asked for, the columns line up: the editor really
// draws every character equally wide.
TEST_P(ListingFont, IsFixedPitchAsTheEditorDrawsIt) {
    TForm form(nullptr);
    TRichEdit view(&form);
    view.SetFont({GetParam().family, 8, false, fpFixed});
    QsciScintilla* editor = view.Editor();
    const long narrow = editor->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, "iiiiiiiiii");
    const long wide = editor->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, "WWWWWWWWWW");
    const long blanks = editor->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, "          ");
    char family[256] = {};
    editor->SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void*>(family));
    RecordProperty("family", family);
    EXPECT_GT(narrow, 0) << family;
    EXPECT_EQ(narrow, wide) << family;
    EXPECT_EQ(narrow, blanks) << family;
    // Every character of a listing, not only these; whatever Qt's
    // fixed-pitch flag says of the family.
    EXPECT_TRUE(DrawsFixedPitch(QFont(QString::fromUtf8(family), 8))) << family;
}

INSTANTIATE_TEST_SUITE_P(Families, ListingFont,
                         ::testing::Values(FontCase{"LucidaConsole", "Lucida Console"},
                                           FontCase{"Unknown", "No Such Family At All"},
                                           FontCase{"Proportional", "DejaVu Sans"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korpel::test
