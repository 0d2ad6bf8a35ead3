// View > Graphics and View > Program Map, through their keys and clicks.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <sstream>

#include "graphics_panel.h"
#include "graphics_view.h"
#include "listing_navigation.h"
#include "main_window_fixture.h"
#include "program_map_strip.h"

namespace korpel::test {
namespace {

using Sci = QsciScintillaBase;

// At $2000: RTS, then four sprites from $2001, each row of the first set
// in its leftmost pixel, then a few bytes of data.
Bytes Sprites() {
    Bytes b = {0x01, 0x20, 0x60};
    for (int i = 0; i < 4 * 64; ++i) b.push_back(i < 63 && i % 3 == 0 ? 0x80 : static_cast<std::uint8_t>(i));
    for (int i = 0; i < 40; ++i) b.push_back(0x02);
    b[0] = 0x00;
    return b;
}

class GraphicsViewTest : public MainWindowTest {
protected:
    // Opens the program and marks everything from $2001 on as sprites with
    // Edit > Sprites, through its key.
    void Open() {
        Start({Write("sprites.prg", Sprites())});
        Form1->SetClientSize(900, 700);
        Form1->Show();
        QWidget* window = Form1->QtWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        View()->setFocus();
        const long from = View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(LineOf("2001")));
        View()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(from), View()->SendScintilla(Sci::SCI_GETLENGTH));
        Key(Qt::Key_P);
    }
    QsciScintilla* View() const { return Form1->RichEdit1->Editor(); }
    ui::GraphicsPanel& Panel() const { return Form1->Graphics1->Panel(); }
    static void Key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    long LineOf(const std::string& start) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long n = 0; std::getline(lines, line); ++n)
            if (line.rfind(start, 0) == 0) return n;
        ADD_FAILURE() << "no line " << start;
        return -1;
    }
    // The view tells of a moved cursor once it has drawn it.
    void PutCursorOn(long line) const {
        View()->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(line));
        QApplication::processEvents();
    }
    long CursorLine() const {
        return View()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(View()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
    }
};

TEST_F(GraphicsViewTest, ThePanelFollowsTheCursorStepsAndGoesToTheItemClicked) {
    Open();
    EXPECT_NE(ViewText().find("; sprite 1 at $2041\n2041  40 41 42       !byte %01000000,%01000001,%01000010"),
              std::string::npos);
    Click({"View", "Graphics"});
    ASSERT_FALSE(Panel().isHidden());
    EXPECT_TRUE(Form1->Graphics1->Graphics1->Checked());
    EXPECT_EQ(QApplication::focusWidget(), Panel().Canvas());

    // The cursor on a sprite's heading: the sprite below it is drawn.
    PutCursorOn(LineOf("; sprite 1"));
    EXPECT_EQ(Panel().From(), 0x2041);
    EXPECT_EQ(Panel().Caption(), "sprites from $2041");
    PutCursorOn(LineOf("2001"));
    EXPECT_EQ(Panel().From(), 0x2001);
    EXPECT_GE(Panel().Request().count, 1);

    // Page Down and Page Up in the panel: one sprite on, one back.
    Panel().Canvas()->setFocus();
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Panel().From(), 0x2081);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Panel().From(), 0x2041);

    // A click on the second sprite puts the cursor on its first row.
    const int scale = Panel().ShownScale();
    ASSERT_GE(Panel().Request().columns, 2);
    QTest::mouseClick(Panel().Canvas(), Qt::LeftButton, {}, QPoint(24 * scale + 2, 2));
    QApplication::processEvents();
    EXPECT_EQ(Panel().From(), 0x2081);
    EXPECT_EQ(CursorLine(), LineOf("2081"));

    // Escape closes it and gives the view the focus.
    Panel().Canvas()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Panel().isHidden());
    EXPECT_FALSE(Form1->Graphics1->Graphics1->Checked());
    EXPECT_EQ(QApplication::focusWidget(), View());
}

// A rendering again (an option toggled) keeps the panel on the cursor's
// item, which the rendering keeps the cursor on.
TEST_F(GraphicsViewTest, ThePanelKeepsFollowingTheCursorThroughARendering) {
    Open();
    Click({"View", "Graphics"});
    PutCursorOn(LineOf("2081"));
    ASSERT_EQ(Panel().From(), 0x2081);
    Click({"Options", "Undocumented Opcodes"});
    EXPECT_EQ(CursorLine(), LineOf("2081"));
    EXPECT_EQ(Panel().From(), 0x2081);
    EXPECT_EQ(Panel().Caption(), "sprites from $2081");
    Click({"Options", "Undocumented Opcodes"});
    EXPECT_EQ(Panel().From(), 0x2081);
}

TEST_F(GraphicsViewTest, ModeColumnsScaleAndColoursAreKept) {
    Open();
    Click({"View", "Graphics"});
    PutCursorOn(LineOf("2001"));
    Panel().ModeBox()->setCurrentIndex(static_cast<int>(graphics::PictureMode::CharsMc));
    Panel().ColumnsBox()->setValue(5);
    Panel().ScaleBox()->setValue(3);
    Panel().ColourBox(0)->setCurrentIndex(6);
    const graphics::PictureRequest request = Panel().Request();
    EXPECT_EQ(request.mode, graphics::PictureMode::CharsMc);
    EXPECT_EQ(request.columns, 5);
    EXPECT_EQ(request.colours.background, 6);
    Panel().ModeBox()->setCurrentIndex(static_cast<int>(graphics::PictureMode::Screen));
    EXPECT_EQ(Panel().Caption(), "screen from $2001: a screen needs a character set to draw with");
    // With a character set and colour memory it draws, taking both.
    Panel().ExtraAddress()->setText("$2041");
    Panel().ColourMemory()->setText("$2081");
    emit Panel().ExtraAddress()->editingFinished();
    emit Panel().ColourMemory()->editingFinished();
    EXPECT_EQ(Panel().Caption(), "screen from $2001");
    EXPECT_EQ(Panel().Request().charset, 0x2041);
    EXPECT_EQ(Panel().Request().colourMemory, 0x2081);

    // A window opened later starts with them.
    QSettings settings(QStringLiteral("Korpel"), QStringLiteral("korpel"));
    EXPECT_EQ(settings.value("graphics/mode").toString().toStdString(), "screen");
    Panel().ModeBox()->setCurrentIndex(static_cast<int>(graphics::PictureMode::CharsMc));
    ui::GraphicsPanel fresh;
    EXPECT_EQ(fresh.Request().mode, graphics::PictureMode::CharsMc);
    EXPECT_EQ(fresh.ColumnsBox()->value(), 5);
    EXPECT_EQ(fresh.ScaleBox()->value(), 3);
    EXPECT_EQ(fresh.ColourBox(0)->currentIndex(), 6);
    EXPECT_EQ(fresh.ColourMemory()->text().toStdString(), "$2081");
}

// Pictures the analysis finds from the VIC-II set-up, with nothing marked:
// the panel switches to each one's mode under the cursor and draws it from
// its sprite's or character's first byte (a bitmap's first cell). By hand:
//   $3700 LDA #$DD / STA $07F8   sprite 0 pointer: $DD * 64 = $3740
//         LDA #$01 / STA $D01C   sprite 0 multicolour
//         LDA #$1E / STA $D018   screen $0400, characters $3800
//         RTS
//   $1FF0 LDA #$3B / STA $D011   bitmap mode
//         LDA #$18 / STA $D018   screen $0400, bitmap $2000
//         RTS
TEST_F(GraphicsViewTest, ThePanelSwitchesToThePicturesFoundFromTheVicSetUp) {
    Bytes sprites = {0x00, 0x37, 0xA9, 0xDD, 0x8D, 0xF8, 0x07, 0xA9, 0x01, 0x8D, 0x1C, 0xD0, 0xA9, 0x1E, 0x8D, 0x18, 0xD0, 0x60};
    sprites.resize(2 + 0x40, 0x00);
    for (int i = 0; i < 64; ++i) sprites.push_back(i % 3 == 1 ? 0x1B : 0xE4);  // $3740
    sprites.resize(2 + 0x100, 0x00);
    for (int i = 0; i < 256; ++i) sprites.push_back(static_cast<std::uint8_t>(0x81 + i));  // $3800
    Bytes bitmap = {0xF0, 0x1F, 0xA9, 0x3B, 0x8D, 0x11, 0xD0, 0xA9, 0x18, 0x8D, 0x18, 0xD0, 0x60};
    bitmap.resize(2 + 0x10, 0x00);
    for (int i = 0; i < 3200; ++i) bitmap.push_back(static_cast<std::uint8_t>(i % 8 == 0 ? 0xFF : 0x81));  // $2000
    Start({Write("found.prg", sprites)});
    Form1->SetClientSize(900, 700);
    Form1->Show();
    Click({"Options", "Analyze Code and Data"});
    ASSERT_NE(ViewText().find("; multicolour sprite 0 at $3740\n"), std::string::npos);
    ASSERT_NE(ViewText().find("; character 1 at $3808\n"), std::string::npos);
    Click({"View", "Graphics"});
    Panel().ModeBox()->setCurrentIndex(static_cast<int>(graphics::PictureMode::Screen));

    const struct {
        std::string line;  // the start of the cursor's line
        graphics::PictureMode mode;
        int from;
    } cases[] = {
        {"; multicolour sprite 0", graphics::PictureMode::SpritesMc, 0x3740},
        {"3752", graphics::PictureMode::SpritesMc, 0x3740},
        {"377F", graphics::PictureMode::SpritesMc, 0x3740},  // the pad byte
        {"3700", graphics::PictureMode::SpritesMc, 0x3700},  // code: the mode stays
        {"380B", graphics::PictureMode::Chars, 0x3808},
        {"; character 31", graphics::PictureMode::Chars, 0x38F8},
    };
    for (const auto& c : cases) {
        PutCursorOn(LineOf(c.line));
        EXPECT_EQ(Panel().Request().mode, c.mode) << c.line;
        EXPECT_EQ(Panel().From(), c.from) << c.line;
        EXPECT_GT(Panel().Request().columns, 1) << c.line;  // not the screen's one column
    }
    // The mode switched to is the one the panel keeps.
    EXPECT_EQ(QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")).value("graphics/mode").toString().toStdString(),
              "chars");

    ui::OpenProgramFile(*Form1, Write("bitmap.prg", bitmap), ui::OpenAs::Named);
    ASSERT_NE(ViewText().find("; bitmap row 1 at $2140\n"), std::string::npos);
    PutCursorOn(LineOf("2144"));
    EXPECT_EQ(Panel().Request().mode, graphics::PictureMode::Bitmap);
    EXPECT_EQ(Panel().From(), 0x2000);
    EXPECT_EQ(Panel().Caption().rfind("bitmap from $2000", 0), 0U) << Panel().Caption();
}

TEST_F(GraphicsViewTest, TheProgramMapShowsThePlaceAndMovesTheView) {
    Open();
    ui::ProgramMapStrip& strip = Form1->Graphics1->Strip();
    EXPECT_TRUE(strip.isHidden());
    Click({"View", "Program Map"});
    ASSERT_FALSE(strip.isHidden());
    EXPECT_TRUE(QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")).value("graphics/map").toBool());
    ASSERT_GT(strip.height(), 20);
    // The strip stands at the view's right edge, over its blank margin.
    EXPECT_EQ(strip.geometry().right(), View()->viewport()->geometry().right());
    EXPECT_GE(View()->SendScintilla(Sci::SCI_GETMARGINRIGHT), ui::ProgramMapStrip::kWidth);
    EXPECT_EQ(strip.OffsetAt(0), 0);
    View()->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 0UL);
    EXPECT_EQ(strip.ViewRows().top, 0);

    // A click at the bottom shows the end of the program.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(5, strip.height() - 1));
    EXPECT_GT(View()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 0);
    EXPECT_GT(strip.ViewRows().bottom, strip.height() / 2);
    Click({"View", "Program Map"});
    EXPECT_TRUE(strip.isHidden());
}

}  // namespace
}  // namespace korpel::test
