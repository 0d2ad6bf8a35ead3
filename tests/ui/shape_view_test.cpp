// Seeing the program's shape in the window, through the menus and keys a
// person uses: Show References, the Routines window, the flow arrows, the
// hex dump and the operand formats, on the hand-written program whose
// callers are known (tests/engine/analysis/shape/callers.asm).

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "flow_arrows_margin.h"
#include "hex_pane.h"
#include "listing_navigation.h"
#include "main_window_fixture.h"
#include "references_panel.h"
#include "routines_window.h"
#include "shape_view.h"
#include "workbench.h"

namespace korpel::test {
namespace {

using Sci = QsciScintillaBase;

class ShapeViewTest : public MainWindowTest {
protected:
    // Opens callers.prg, analysed.
    void Open() {
        const std::string file = ReadAll(std::string(KORPEL_SOURCE_DIR) + "/tests/engine/analysis/shape/callers.prg");
        Start({Write("callers.prg", Bytes(file.begin(), file.end()))});
        Form1->SetWindowSize(790, 590);
        Form1->Show();
        QWidget* window = Form1->QtWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Click({"Options", "Analyze Code and Data"});
        View()->setFocus();
        QApplication::processEvents();
    }
    QsciScintilla* View() const { return Form1->RichEdit1->Editor(); }
    ui::ShapeView& Shape() const { return *Form1->Shape1; }
    long LineOf(const std::string& start) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long n = 0; std::getline(lines, line); ++n)
            if (line.rfind(start, 0) == 0) return n;
        ADD_FAILURE() << "no line " << start;
        return -1;
    }
    std::string Line(long n) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long i = 0; std::getline(lines, line); ++i)
            if (i == n) return line;
        return {};
    }
    void PutCursorOn(long line) const {
        View()->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(line));
        QApplication::processEvents();
    }
    long CursorLine() const {
        return View()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(View()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
    }
};

TEST_F(ShapeViewTest, ShowReferencesPutsTheCallersOnTheLabelLines) {
    Open();
    EXPECT_FALSE(Shape().ShowReferences1->Checked());  // off at start
    EXPECT_NE(ViewText().find("\nL_0831:\n"), std::string::npos);
    Click({"Options", "Show References"});
    EXPECT_TRUE(Shape().ShowReferences1->Checked());
    for (const char* line : {"\nL_0831:   ; from JSR $0819, JSR $0828\n", "\nL_084D:   ; from JSR $081F, JSR $0825, JSR $082B\n",
                             "\nL_086D:   ; from LDA $084D, STA $0850, INC $0853\n"})
        EXPECT_NE(ViewText().find(line), std::string::npos) << line;
    Click({"Options", "Show References"});
    EXPECT_EQ(ViewText().find("; from"), std::string::npos);
}

TEST_F(ShapeViewTest, TheRoutinesWindowSortsFiltersGoesThereAndFindsReferences) {
    Open();
    QTest::keyClick(View(), Qt::Key_R, Qt::ControlModifier);
    ui::RoutinesWindow* routines = Shape().Routines();
    ASSERT_NE(routines, nullptr);
    ASSERT_TRUE(routines->isVisible());
    EXPECT_EQ(routines->windowTitle().toStdString(), "Routines");
    // By address: start, clear, print, wait, irq, half, tail.
    EXPECT_EQ(routines->ShownOffsets(), (std::vector<std::int64_t>{0x0C, 0x30, 0x3B, 0x4C, 0x56, 0x62, 0x64}));
    // By callers, most first: wait (3), then clear and tail (2).
    routines->Table().sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(routines->ShownOffsets().front(), 0x4C);
    // Typed into the filter: the rows that hold the text.
    QTest::keyClicks(&routines->Filter(), "0857");
    EXPECT_EQ(routines->ShownOffsets(), (std::vector<std::int64_t>{0x56}));
    QTest::keyClick(&routines->Filter(), Qt::Key_Return);
    EXPECT_FALSE(routines->isVisible());
    EXPECT_EQ(Line(CursorLine()).substr(0, 4), "0857");

    // Find References on the one selected.
    Click({"Search", "Routines..."});
    ASSERT_TRUE(routines->isVisible());
    EXPECT_EQ(routines->Filter().text().toStdString(), "");
    QTest::keyClicks(&routines->Filter(), "0831");
    routines->FindReferencesButton().click();
    QApplication::processEvents();
    EXPECT_EQ(Line(CursorLine()).substr(0, 4), "0831");
    ui::ReferencesPanel& panel = Form1->Navigation1->References();
    EXPECT_FALSE(panel.isHidden());

    // Without the analysis there are none to list, and the status bar says so.
    Click({"Options", "Analyze Code and Data"});
    Click({"Search", "Routines..."});
    EXPECT_FALSE(routines->isVisible());
}

TEST_F(ShapeViewTest, FlowArrowsShowTheBranchesAndJumpsOnScreen) {
    Open();
    EXPECT_FALSE(Shape().FlowArrows1->Checked());  // off at start
    EXPECT_FALSE(Shape().Arrows().isVisible());
    Click({"View", "Flow Arrows"});
    ASSERT_TRUE(Shape().Arrows().isVisible());
    View()->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 0UL);
    QApplication::processEvents();
    // JMP main, the clear loop's BNE; no JSR.
    const long jump = LineOf("082E"), main = LineOf("081F"), loop = LineOf("0839"), top = LineOf("0835");
    bool jumpShown = false, loopShown = false;
    for (const listing::FlowArrow& a : Shape().Arrows().OnScreen()) {
        jumpShown = jumpShown || (a.from == jump && a.to == main);
        loopShown = loopShown || (a.from == loop && a.to == top);
        EXPECT_NE(a.from, LineOf("0819"));  // JSR clear
    }
    EXPECT_TRUE(jumpShown);
    EXPECT_TRUE(loopShown);
    PutCursorOn(loop);
    for (const listing::FlowArrow& a : Shape().Arrows().OnScreen())
        EXPECT_EQ(Shape().Arrows().AtCursor(a), a.from == loop) << a.from << " to " << a.to;
    Click({"View", "Flow Arrows"});
    EXPECT_FALSE(Shape().Arrows().isVisible());
}

TEST_F(ShapeViewTest, TheHexDumpFollowsTheCursorMovesItAndSharesTheSelection) {
    Open();
    Click({"View", "Hex Dump"});
    ui::HexView& hex = Shape().Hex().View();
    ASSERT_TRUE(hex.isVisible());
    // Rows at multiples of 16: $0801 is the second cell of row $0800.
    EXPECT_EQ(hex.RowText(0).toStdString(), "0800     0B 08 0A 00 9E 32 30 36 31 00 00 00 78 A9 57   .....2061.....W");
    EXPECT_EQ(hex.RowText(1).toStdString(), "0810  8D 14 03 A9 08 8D 15 03 58 20 31 08 20 3C 08 20  ........X 1. <. ");
    // The cursor's item is framed in the dump: the instruction at $0857.
    PutCursorOn(LineOf("0857"));
    EXPECT_EQ(hex.CursorFirst(), 0x56);
    EXPECT_EQ(hex.CursorLast(), 0x58);
    // The listing written again keeps the cursor's item framed.
    Click({"Options", "Show References"});
    EXPECT_EQ(Line(CursorLine()).substr(0, 4), "0857");
    EXPECT_EQ(hex.CursorFirst(), 0x56);
    // A click on a byte puts the listing's cursor on its item.
    QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, hex.PointOf(0x31));
    EXPECT_EQ(Line(CursorLine()).substr(0, 4), "0831");
    // Lines selected in the listing are bytes selected in the dump.
    const long from = View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(LineOf("0831")));
    const long to = View()->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(LineOf("0833")));
    View()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(from), to);
    QApplication::processEvents();
    EXPECT_EQ(hex.SelectionFirst(), 0x30);
    EXPECT_EQ(hex.SelectionLast(), 0x33);
    // And bytes dragged over in the dump select their lines.
    QTest::mousePress(hex.viewport(), Qt::LeftButton, {}, hex.PointOf(0x4C));
    QTest::mouseMove(hex.viewport(), hex.PointOf(0x55));
    QTest::mouseRelease(hex.viewport(), Qt::LeftButton, {}, hex.PointOf(0x55));
    const long start = View()->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = View()->SendScintilla(Sci::SCI_GETSELECTIONEND);
    EXPECT_EQ(View()->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)), LineOf("084D"));
    EXPECT_EQ(View()->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)), LineOf("0856"));
    // The pane's choices: eight bytes a row, the lower-case characters.
    Shape().Hex().RowChoice().setCurrentIndex(0);
    Shape().Hex().CharacterChoice().setCurrentIndex(1);
    EXPECT_EQ(hex.RowText(12).toStdString(), "0860  4C 31 EA A2 02 CA 60 48  l1...J.h");
    EXPECT_EQ(hex.PointOf(0x5F), hex.PointOf(0x60) - QPoint(3 * hex.fontMetrics().horizontalAdvance(QLatin1Char('0')), 0));
}

TEST_F(ShapeViewTest, OperandFormatsThroughTheMenuTheKeyAndUndo) {
    Open();
    const long clear = LineOf("0831");
    PutCursorOn(clear);
    EXPECT_EQ(Line(clear), "0831  A9 20          LDA #$20");
    Click({"Edit", "Operand Format", "Decimal"});
    EXPECT_EQ(Line(clear), "0831  A9 20          LDA #32");
    Click({"Edit", "Undo"});
    EXPECT_EQ(Line(clear), "0831  A9 20          LDA #$20");
    // ' goes on from its own form: decimal, binary, the character, hex.
    PutCursorOn(clear);
    for (const char* text : {"LDA #32", "LDA #%00100000", "LDA #' '", "LDA #$20"}) {
        QTest::keyClick(View(), Qt::Key_Apostrophe);
        EXPECT_EQ(Line(clear), std::string("0831  A9 20          ") + text);
    }
    EXPECT_EQ(Form1->Workbench1->Project().OperandAt(0x0831)->text, "hex");

    // A name that is not the operand's value is refused with the reason.
    PutCursorOn(clear);
    responder.Enter("WHITE");
    responder.Press(mbOK);
    Click({"Edit", "Operand Format", "Name..."});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].detail, "WHITE is $01, not the operand's $20");
    EXPECT_EQ(Line(clear), "0831  A9 20          LDA #$20");
    // A new name for an immediate's value is a constant, an equate at the top.
    responder.Enter("BLANK");
    Click({"Edit", "Operand Format", "Name..."});
    EXPECT_EQ(Line(LineOf("0831")), "0831  A9 20          LDA #BLANK");
    EXPECT_NE(ViewText().find("\nBLANK      = $20\n"), std::string::npos);
    ASSERT_NE(Form1->Workbench1->Project().ConstantNamed("BLANK"), nullptr);

    // The C64's constants of the value are offered: LDX #2 at $0863 is RED.
    const long half = LineOf("0863");
    PutCursorOn(half);
    QAction* red = nullptr;
    Form1->Workbench1->OperandFormat1->QtAction()->menu<QMenu*>()->aboutToShow();
    for (classlib::TMenuItem* slot : Form1->Workbench1->ConstantForms1)
        if (slot->QtAction()->isVisible() && slot->Caption() == "RED (colour 2)") red = slot->QtAction();
    ASSERT_NE(red, nullptr);
    red->trigger();
    EXPECT_EQ(Line(LineOf("0863")), "0863  A2 02          LDX #RED");
    EXPECT_NE(ViewText().find("\nRED        = 2\n"), std::string::npos);
    // A character of an address is none: the item is not offered, and '
    // passes it by.
    const long jump = LineOf("082E");
    PutCursorOn(jump);
    Form1->Workbench1->OperandFormat1->QtAction()->menu<QMenu*>()->aboutToShow();
    EXPECT_FALSE(Form1->Workbench1->CharacterForm1->Enabled());
    for (const char* text : {"JMP 2079", "JMP %0000100000011111", "JMP $081F"}) {
        QTest::keyClick(View(), Qt::Key_Apostrophe);
        EXPECT_EQ(Line(jump), std::string("082E  4C 1F 08       ") + text);
    }
}

// A project's forms are written in the listing; one that cannot give its
// operand's bytes is said when the project opens, and leaves the operand be.
TEST_F(ShapeViewTest, AProjectsRefusedFormIsSaidWhenItOpens) {
    const std::string file = ReadAll(std::string(KORPEL_SOURCE_DIR) + "/tests/engine/analysis/shape/callers.prg");
    Write("callers.prg", Bytes(file.begin(), file.end()));
    const std::string project = dir.File("callers.korpel");
    std::ofstream(project) << "korpel-project 1\nprogram callers.prg\nconstant ROWS 25\n"
                              "operand $0831 decimal\noperand $0833 WHITE\noperand $0863 ROWS\n";
    responder.Press(mbOK);
    Start({project});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Some Operand Forms Are Refused");
    EXPECT_EQ(responder.messages[0].detail,
              project + ":5: the operand form \"WHITE\" at $0833 is refused: WHITE is $01, not the operand's $00\n" +
                  project + ":6: the operand form \"ROWS\" at $0863 is refused: ROWS is $19, not the operand's $02");
    EXPECT_NE(ViewText().find("0831  A9 20          LDA #32\n"), std::string::npos);
    EXPECT_NE(ViewText().find("0833  A2 00          LDX #$00\n"), std::string::npos);
}

}  // namespace
}  // namespace korpel::test
