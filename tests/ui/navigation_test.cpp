// The Search menu and the reading aids: go to, follow, back and forward, find,
// references, the position in the status bar, colours.
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "find_bar.h"
#include "listing_lexer.h"
#include "listing_navigation.h"
#include "main_window_fixture.h"
#include "references_panel.h"

namespace korpel::test {
namespace {

using Sci = QsciScintillaBase;

// At $C000: two calls of the routine at $C010, a jump to $C020, which the
// routine calls too; a loop with a branch, and a byte that is no opcode.
//   C000 JSR $C010 / C003 JSR $C010 / C006 JMP $C020 / C009.. NOPs
//   C010 LDA #$01 / C012 STA $D020 / C015 JSR $C020 / C018 RTS / C019.. NOPs
//   C020 LDX #$05 / C022 DEX / C023 BNE $C022 / C025 RTS / C026 $02
Bytes Calls() {
    Bytes b(2 + 0x27, 0xEA);
    auto put = [&](int address, std::initializer_list<int> bytes) {
        std::size_t at = static_cast<std::size_t>(address - 0xC000 + 2);
        for (int x : bytes) b[at++] = static_cast<std::uint8_t>(x);
    };
    put(0xBFFE, {0x00, 0xC0});
    put(0xC000, {0x20, 0x10, 0xC0, 0x20, 0x10, 0xC0, 0x4C, 0x20, 0xC0});
    put(0xC010, {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x20, 0x20, 0xC0, 0x60});
    put(0xC020, {0xA2, 0x05, 0xCA, 0xD0, 0xFD, 0x60, 0x02});
    return b;
}

class Navigation : public MainWindowTest {
protected:
    void Open(const Bytes& bytes = Calls()) {
        path = Write("calls.prg", bytes);
        Start({path});
        Form1->Show();
        QWidget* window = Form1->QtWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        View()->setFocus();
    }

    QsciScintilla* View() const { return Form1->RichEdit1->Editor(); }
    ListingNavigation& Nav() const { return *Form1->Navigation1; }
    // Keys go to whatever has the focus, as a person's would.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    long CursorLine() const {
        return View()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(View()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
    }
    bool AtLineStart() const {
        const long line = CursorLine();
        return View()->SendScintilla(Sci::SCI_GETCURRENTPOS) ==
               View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
    void PutCursorOn(long line) const { View()->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(line)); }

    // The line of the view that begins with `address` ("C010").
    long LineOf(const std::string& address) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long n = 0; std::getline(lines, line); ++n)
            if (line.rfind(address, 0) == 0) return n;
        ADD_FAILURE() << "no line of " << address;
        return -1;
    }
    std::string Message() const { return Form1->StatusBar1->QtStatusBar()->currentMessage().toStdString(); }
    // The view tells of a moved cursor once it has drawn it.
    std::string Position() const {
        QApplication::processEvents();
        return Nav().Navigator().PositionText();
    }

    void GoTo(const std::string& text) {
        responder.Enter(text);
        Key(Qt::Key_G, Qt::ControlModifier);
    }

    std::string path;
};

TEST_F(Navigation, GoToAddressTakesEachNotationAndLandsAtTheStartOfTheItsLine) {
    Open();
    for (const char* text : {"$C010", "C010", "0xC010", "  $c010 ", "0XC010"}) {
        SCOPED_TRACE(text);
        PutCursorOn(0);
        GoTo(text);
        EXPECT_EQ(CursorLine(), LineOf("C010"));
        EXPECT_TRUE(AtLineStart());
        EXPECT_EQ(Message(), "");
    }
    ASSERT_FALSE(responder.inputs.empty());
    EXPECT_EQ(responder.inputs[0].caption, "Go to Address");
    // The menu item does the same.
    PutCursorOn(0);
    responder.Enter("C020");
    Click({"Search", "Go to Address..."});
    EXPECT_EQ(CursorLine(), LineOf("C020"));
}

TEST_F(Navigation, GoToAnAddressInsideAnInstructionLandsOnThatInstruction) {
    Open();
    GoTo("$C014");  // the high byte of STA $D020
    EXPECT_EQ(CursorLine(), LineOf("C012"));
    EXPECT_TRUE(AtLineStart());
    EXPECT_EQ(Message(), "$C014 lies inside the item at $C012.");
    // The message is the command's: it stays while the cursor does, and the
    // next move ends it.
    QApplication::processEvents();
    EXPECT_EQ(Message(), "$C014 lies inside the item at $C012.");
    Key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Message(), "");
}

TEST_F(Navigation, GoToWhatNamesNoLineSaysSoAndTheCursorStays) {
    Open();
    PutCursorOn(LineOf("C006"));
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"$D000", "$D000 is outside the program ($C000-$C026)."},
        {"BFFF", "$BFFF is outside the program ($C000-$C026)."},
        {"$C027", "$C027 is outside the program ($C000-$C026)."},
        {"hello", "\"hello\" is no address; type it as $C000, C000 or 0xC000."},
        {"$12345", "\"$12345\" is no address; type it as $C000, C000 or 0xC000."},
        {"", "\"\" is no address; type it as $C000, C000 or 0xC000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GoTo(c.text);
        EXPECT_EQ(CursorLine(), LineOf("C006"));
        EXPECT_EQ(Message(), c.message);
    }
    // Cancelled: nothing happens, nothing is said.
    Nav().Navigator().Say("");
    responder.Enter(std::nullopt);
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(CursorLine(), LineOf("C006"));
    EXPECT_EQ(Message(), "");
}

TEST_F(Navigation, FollowBackAndForwardWalkSeveralHopsAsABrowserDoes) {
    Open();
    PutCursorOn(0);
    GoTo("C000");
    Key(Qt::Key_F12);  // JSR $C010
    EXPECT_EQ(CursorLine(), LineOf("C010"));
    EXPECT_TRUE(AtLineStart());
    PutCursorOn(LineOf("C015"));  // moving by hand is no visit
    Key(Qt::Key_F12);             // JSR $C020
    EXPECT_EQ(CursorLine(), LineOf("C020"));
    PutCursorOn(LineOf("C023"));
    Click({"Search", "Follow"});  // BNE $C022
    EXPECT_EQ(CursorLine(), LineOf("C022"));

    const char* back[] = {"C023", "C015", "C000"};
    for (const char* address : back) {
        Key(Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(CursorLine(), LineOf(address)) << "back to " << address;
    }
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(CursorLine(), 0);  // where the first Go to started
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(CursorLine(), 0);
    EXPECT_EQ(Message(), "No earlier place to go back to.");

    const char* forward[] = {"C000", "C015", "C023", "C022"};
    for (const char* address : forward) {
        Key(Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(CursorLine(), LineOf(address)) << "forward to " << address;
    }
    Click({"Search", "Forward"});
    EXPECT_EQ(Message(), "No later place to go forward to.");
    Click({"Search", "Back"});
    EXPECT_EQ(CursorLine(), LineOf("C023"));

    // A new visit drops the places ahead.
    GoTo("C010");
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(CursorLine(), LineOf("C010"));
    EXPECT_EQ(Message(), "No later place to go forward to.");
}

TEST_F(Navigation, FollowWithoutAnOperandInTheProgramSaysSo) {
    Open();
    PutCursorOn(LineOf("C012"));  // STA $D020: outside the program
    Key(Qt::Key_F12);
    EXPECT_EQ(CursorLine(), LineOf("C012"));
    EXPECT_EQ(Message(), "$D020 is outside the program ($C000-$C026).");
    for (const char* address : {"C009", "C010", "C026"}) {  // NOP, LDA #$01, no opcode
        PutCursorOn(LineOf(address));
        Key(Qt::Key_F12);
        EXPECT_EQ(CursorLine(), LineOf(address));
        EXPECT_EQ(Message(), "This line has no operand address to follow.");
    }
    PutCursorOn(1);  // the header
    Key(Qt::Key_F12);
    EXPECT_EQ(CursorLine(), 1);
}

TEST_F(Navigation, TheMouseButtonsAndCtrlClickMoveToo) {
    Open();
    QWidget* viewport = View()->viewport();
    const long jsr = LineOf("C003");
    View()->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 0UL);
    const long y = View()->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL,
                                         View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(jsr))) +
                   2;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(40, static_cast<int>(y)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CursorLine() == LineOf("C010"); }, 2000));
    QMouseEvent back(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton, Qt::BackButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &back);
    EXPECT_EQ(CursorLine(), jsr);
    QMouseEvent forward(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::ForwardButton,
                        Qt::ForwardButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &forward);
    EXPECT_EQ(CursorLine(), LineOf("C010"));
}

TEST_F(Navigation, FindGoesFromTheCursorWrapsAndMatchesCaseOnlyWhenAsked) {
    Open();
    PutCursorOn(0);
    Key(Qt::Key_F, Qt::ControlModifier);
    FindBar& bar = Nav().Finder();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_EQ(QApplication::focusWidget(), bar.Edit());
    QTest::keyClicks(bar.Edit(), "jsr $c0");
    const char* hits[] = {"C000", "C003", "C015"};
    for (const char* address : hits) {
        Key(Qt::Key_Return);
        EXPECT_EQ(CursorLine(), LineOf(address));
        EXPECT_EQ(Message(), "");
    }
    Key(Qt::Key_Return);
    EXPECT_EQ(CursorLine(), LineOf("C000"));
    EXPECT_EQ(Message(), "Search wrapped past the end; found from the top.");
    Key(Qt::Key_F3);
    EXPECT_EQ(CursorLine(), LineOf("C003"));
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(CursorLine(), LineOf("C000"));
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(CursorLine(), LineOf("C015"));
    EXPECT_EQ(Message(), "Search wrapped past the top; found from the end.");
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(CursorLine(), LineOf("C003"));

    // Case matters only when asked; not found leaves the cursor.
    bar.SetMatchCase(true);
    Key(Qt::Key_Return);
    EXPECT_EQ(CursorLine(), LineOf("C003"));
    EXPECT_EQ(Message(), "\"jsr $c0\" not found.");
    bar.SetText("JSR $C0");
    Key(Qt::Key_Return);
    EXPECT_EQ(CursorLine(), LineOf("C015"));
    bar.SetText("LDY");
    Click({"Search", "Find Next"});
    EXPECT_EQ(CursorLine(), LineOf("C015"));
    EXPECT_EQ(Message(), "\"LDY\" not found.");

    // Escape closes the bar and gives the view the keyboard again.
    bar.Edit()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), View());
    Click({"Search", "Find Previous"});
    EXPECT_EQ(CursorLine(), LineOf("C015"));  // nothing before but the header
    Click({"Search", "Find..."});
    EXPECT_TRUE(bar.isVisible());
}

TEST_F(Navigation, FindNextWithNothingToFindOpensTheBar) {
    Open();
    Key(Qt::Key_F3);
    EXPECT_TRUE(Nav().Finder().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Nav().Finder().Edit());
}

TEST_F(Navigation, FindReferencesListsEveryCallerAndGoesToTheOneChosen) {
    Open();
    GoTo("C010");
    Key(Qt::Key_F12, Qt::ShiftModifier);
    ReferencesPanel& panel = Nav().References();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Title(), "2 lines refer to $C010");
    QListWidget* list = panel.List();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString().substr(0, 4), "C000");
    EXPECT_EQ(list->item(1)->text().toStdString().substr(0, 4), "C003");
    EXPECT_EQ(QApplication::focusWidget(), list);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(CursorLine(), LineOf("C003"));
    EXPECT_TRUE(AtLineStart());
    Key(Qt::Key_Left, Qt::AltModifier);  // a visit like any other
    EXPECT_EQ(CursorLine(), LineOf("C010"));

    // $C020: jumped to from $C006, called from $C015; by the menu item and
    // a double click.
    PutCursorOn(LineOf("C020"));
    Click({"Search", "Find References"});
    EXPECT_EQ(panel.Title(), "2 lines refer to $C020");
    ASSERT_EQ(list->count(), 2);
    QApplication::processEvents();  // the panel laid out
    const QRect second = list->visualItemRect(list->item(1));
    ASSERT_TRUE(list->viewport()->rect().contains(second.center())) << list->viewport()->height();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(CursorLine(), LineOf("C015"));

    // The loop's DEX is branched to; the branch itself is not.
    PutCursorOn(LineOf("C022"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(panel.Title(), "1 line refers to $C022");
    panel.List()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), View());
}

TEST_F(Navigation, TheStatusBarShowsTheAddressTheFileOffsetAndTheCycles) {
    Open();
    // The counts as the 6502 programming manual gives them: JSR 6, STA
    // absolute 4, a branch 2 and its extras.
    const std::string branch = "2 cycles, +1 if taken, +1 more if to another page";
    const struct {
        const char* address;
        std::string shown;
    } cases[] = {
        {"C000", "$C000   file offset $0002   6 cycles"},  // JSR
        {"C012", "$C012   file offset $0014   4 cycles"},  // STA $xxxx
        {"C023", "$C023   file offset $0025   " + branch},  // BNE
        {"C026", "$C026   file offset $0028   no instruction"},
    };
    for (const auto& c : cases) {
        PutCursorOn(LineOf(c.address));
        EXPECT_EQ(Position(), c.shown);
    }
    PutCursorOn(1);
    EXPECT_EQ(Position(), "");
    // Messages have a field of their own.
    PutCursorOn(LineOf("C012"));
    GoTo("nowhere");
    EXPECT_EQ(Position(), "$C012   file offset $0014   4 cycles");
    EXPECT_NE(Message(), "");
}

TEST_F(Navigation, AnInstructionCutOffByTheEndIsSaidSo) {
    Open({0x00, 0x10, 0xEA, 0xAD, 0x00});
    PutCursorOn(LineOf("1001"));
    EXPECT_EQ(Position(), "$1001   file offset $0003   cut off by the end of the program");
}

TEST_F(Navigation, WithoutTheAddressColumnTheLayoutStillKnowsEachLine) {
    Open();
    const long line = LineOf("C010");
    Click({"Options", "Show Addresses"});
    GoTo("$C012");
    EXPECT_EQ(CursorLine(), line + 1);
    Key(Qt::Key_Left, Qt::AltModifier);
    GoTo("$C015");
    Key(Qt::Key_F12);
    EXPECT_EQ(CursorLine(), line + 13);  // $C020: three items, two empty lines after RTS, seven NOPs
}

TEST_F(Navigation, AfterTheLinesWereEditedTheCommandsSaySoInsteadOfGuessing) {
    Open();
    PutCursorOn(LineOf("C003"));
    View()->insert(QStringLiteral("my note\n"));
    GoTo("C010");
    EXPECT_EQ(Message(), "The view's lines were edited; Reload (Ctrl+Shift+R) lists the program again.");
    EXPECT_EQ(Position(), "");
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    GoTo("C010");
    EXPECT_EQ(CursorLine(), LineOf("C010"));
}

// The banner is no listing: it stays plain until a program is listed.
TEST_F(Navigation, ColoursStartWithTheFirstListing) {
    Start({});
    EXPECT_TRUE(Nav().SyntaxColours1->Checked());
    auto styleAt = [&](int position) {
        View()->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
        return View()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    };
    for (int position : {0, 4, 8, 20}) EXPECT_EQ(styleAt(position), ListingLexer::Default) << position;
    responder.Choose(Write("calls.prg", Calls()));
    Click({"File", "Open..."});
    const long mnemonic = View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(LineOf("C000"))) + 21;
    EXPECT_EQ(styleAt(static_cast<int>(mnemonic)), ListingLexer::Mnemonic);
}

TEST_F(Navigation, ColoursNeverChangeTheSavedBytes) {
    Open();
    EXPECT_TRUE(Nav().SyntaxColours1->Checked());
    EXPECT_EQ(View()->lexer(), &Nav().Lexer());
    // Style everything now, as scrolling through would.
    View()->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    const long mnemonic = View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(LineOf("C000"))) + 21;
    EXPECT_EQ(View()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(mnemonic)), ListingLexer::Mnemonic);
    const std::string coloured = dir.File("coloured.txt"), plain = dir.File("plain.txt");
    responder.Choose(coloured);
    Click({"File", "Save As..."});
    Click({"Options", "Syntax Colours"});
    EXPECT_FALSE(Nav().SyntaxColours1->Checked());
    EXPECT_EQ(View()->lexer(), nullptr);
    EXPECT_EQ(View()->font().family(), Form1->RichEdit1->Editor()->font().family());
    responder.Choose(plain);
    Click({"File", "Save As..."});
    EXPECT_EQ(ReadAll(coloured), ReadAll(plain));
    EXPECT_FALSE(ReadAll(plain).empty());
    Click({"Options", "Syntax Colours"});
    EXPECT_EQ(View()->lexer(), &Nav().Lexer());
}

// The analysed listing of hello-irq.prg: a text printed through CHROUT, then
// an interrupt routine L_0827 hooked into CINV by LDA #<L_0827 / LDA #>L_0827.
class AnalysedNavigation : public Navigation {
protected:
    void OpenAnalysed() {
        const std::string bytes = ReadAll(std::string(KORPEL_EXAMPLES_DIR) + "/hello-irq.prg");
        Open(Bytes(bytes.begin(), bytes.end()));
        Click({"Options", "Analyze Code and Data"});
        ASSERT_TRUE(Form1->AnalyzeCode1->Checked());
    }
    // The line that reads `text` from its start.
    long LineStarting(const std::string& text) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long n = 0; std::getline(lines, line); ++n)
            if (line.rfind(text, 0) == 0) return n;
        ADD_FAILURE() << "no line starting " << text;
        return -1;
    }
    std::vector<std::string> Referring() const {
        std::vector<std::string> entries;
        QListWidget* list = Nav().References().List();
        for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
        return entries;
    }
};

TEST_F(AnalysedNavigation, TheBytesOfALabelReferToItAndFollowLeadsThere) {
    OpenAnalysed();
    PutCursorOn(LineStarting("L_0827:"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    ASSERT_TRUE(Nav().References().isVisible());
    EXPECT_EQ(Nav().References().Title(), "2 lines refer to $0827");
    EXPECT_EQ(Referring(), (std::vector<std::string>{"081B  A9 27          LDA #<L_0827",
                                                     "0820  A9 08          LDA #>L_0827"}));
    // From the routine's first line too.
    PutCursorOn(LineStarting("0827"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Nav().References().Title(), "2 lines refer to $0827");

    PutCursorOn(LineStarting("0820"));
    Key(Qt::Key_F12);
    EXPECT_EQ(CursorLine(), LineStarting("0827"));
    EXPECT_EQ(Message(), "");
    // A label with an offset is a reference to the item it lies in.
    PutCursorOn(LineStarting("080F"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Nav().References().Title(), "1 line refers to $080F");
}

TEST_F(AnalysedNavigation, TheStatusBarCountsTheBytesOfDataAndText) {
    OpenAnalysed();
    PutCursorOn(LineStarting("080B"));
    EXPECT_EQ(Position(), "$080B   file offset $000C   2 bytes of data");
    PutCursorOn(LineStarting("082D"));
    EXPECT_EQ(Position(), "$082D   file offset $002E   12 bytes of text");
    // A lone byte: the status bar should count it in the singular.
    Open({0x00, 0x10, 0x60, 0xFF});
    Click({"Options", "Analyze Code and Data"});
    PutCursorOn(LineStarting("1001"));
    EXPECT_EQ(Position(), "$1001   file offset $0003   1 byte of data");
}

TEST_F(AnalysedNavigation, ATablesDataLineRefersToTheRoutinesItHolds) {
    // LDA table / RTS / table: !word $1008, $100C / INC $D020 RTS / DEC $D020 RTS
    Open({0x00, 0x10, 0xAD, 0x04, 0x10, 0x60, 0x08, 0x10, 0x0C, 0x10, 0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60});
    Click({"Options", "Analyze Code and Data"});
    PutCursorOn(LineStarting("100C"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Nav().References().Title(), "1 line refers to $100C");
    EXPECT_EQ(Referring(), std::vector<std::string>{"1006  0C 10          !word L_100C"});
}

TEST_F(AnalysedNavigation, TheMachinesNamesAreTargetsOfReferencesAndGoTo) {
    OpenAnalysed();
    PutCursorOn(LineStarting("CINV "));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Nav().References().Title(), "2 lines refer to $0314");
    EXPECT_EQ(Referring(), (std::vector<std::string>{"081D  8D 14 03       STA CINV",
                                                     "0822  8D 15 03       STA CINV+1"}));
    PutCursorOn(LineStarting("CHROUT "));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Nav().References().Title(), "1 line refers to $FFD2");

    // Go to: a name goes to its equate, a label in any case to its item.
    PutCursorOn(LineStarting("0825"));
    GoTo("cinv");
    EXPECT_EQ(CursorLine(), LineStarting("CINV "));
    EXPECT_EQ(Message(), "cinv is $0314, outside the program; this line defines it.");
    GoTo("l_081a");
    EXPECT_EQ(CursorLine(), LineStarting("081A"));
    EXPECT_EQ(Message(), "");
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(CursorLine(), LineStarting("CINV "));
}

// Names that read as hex too are the names: the KERNAL's FA ($BA, the
// device number) rather than $00FA, a label "fade" named by hand rather than
// $FADE; with a '$' they are addresses.
TEST_F(AnalysedNavigation, ANameThatReadsAsHexIsTheName) {
    // $1000: LDA $BA / STA $D020 / RTS.
    Open({0x00, 0x10, 0xA5, 0xBA, 0x8D, 0x20, 0xD0, 0x60});
    Click({"Options", "Analyze Code and Data"});
    ASSERT_NE(ViewText().find("LDA FA"), std::string::npos) << ViewText();
    PutCursorOn(LineStarting("1005"));
    responder.Enter("fade");
    Key(Qt::Key_N);
    ASSERT_NE(ViewText().find("fade:\n1005"), std::string::npos) << ViewText();

    PutCursorOn(LineStarting("1000"));
    GoTo("fa");
    EXPECT_EQ(CursorLine(), LineStarting("FA "));
    EXPECT_EQ(Message(), "fa is $00BA, outside the program; this line defines it.");
    PutCursorOn(LineStarting("1000"));
    GoTo("fade");
    EXPECT_EQ(CursorLine(), LineStarting("1005"));
    EXPECT_EQ(Message(), "");
    PutCursorOn(LineStarting("1000"));
    GoTo("$FA");
    EXPECT_EQ(Message(), "$00FA is outside the program ($1000-$1005).");
    GoTo("$fade");
    EXPECT_EQ(Message(), "$FADE is outside the program ($1000-$1005).");
    EXPECT_EQ(CursorLine(), LineStarting("1000"));
}

TEST_F(Navigation, ToggledOptionsKeepTheItemItsPlaceOnScreenAndTheHistory) {
    Bytes long_ = Calls();
    long_.resize(2 + 0x400, 0xEA);
    Open(long_);
    GoTo("C010");
    GoTo("C020");
    const long row = CursorLine() - View()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    ASSERT_EQ(Position().substr(0, 5), "$C020");
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"Options", "Show Addresses"}, {"Options", "Show Raw Bytes"},
          {"Options", "Analyze Code and Data"}, {"Options", "Device Comments", "Off"}, {"Options", "Show Addresses"}}) {
        SCOPED_TRACE(option.back());
        Click(option);
        EXPECT_EQ(Position().substr(0, 5), "$C020");
        EXPECT_EQ(CursorLine() - View()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), row);
    }
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Position().substr(0, 5), "$C010");
    // A label line stays the label line as the listing around it changes.
    const long label = CursorLine() - 1;
    PutCursorOn(label);
    ASSERT_EQ(Position(), "");
    Click({"Options", "Show Raw Bytes"});
    EXPECT_EQ(CursorLine(), label);
    EXPECT_EQ(ViewText().substr(View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(label)), 7),
              "L_C010:");
}

TEST_F(Navigation, ANewListingClearsTheLastMessageAndTheStatusBarNamesTheFile) {
    Open();
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), path);
    PutCursorOn(0);
    Key(Qt::Key_F12);
    EXPECT_EQ(Message(), "This line has no operand address to follow.");
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Message(), "");
    Key(Qt::Key_F12);
    const std::string other = Write("other.prg", kOther);
    responder.Choose(other);
    Click({"File", "Open..."});
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), other);
    EXPECT_FALSE(Form1->StatusBar1->QtStatusBar()->findChildren<QLabel*>().empty());
    Key(Qt::Key_F12);
    Click({"Options", "Show Raw Bytes"});
    EXPECT_EQ(Message(), "");
}

TEST_F(Navigation, FindLeavesAThirdOfTheScreenAfterTheMatchAndSaysWhenItWrapped) {
    Bytes nops = Calls();
    nops.resize(2 + 0x300, 0xEA);
    nops[2 + 0x2F0] = 0xA0;  // LDY #$EA, far below the screen
    Open(nops);
    QApplication::processEvents();
    const long shown = View()->SendScintilla(Sci::SCI_LINESONSCREEN);
    ASSERT_GE(shown, 6);
    PutCursorOn(0);
    Nav().Navigator().Find("LDY", true, false);
    const long first = View()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    EXPECT_EQ(CursorLine(), LineOf("C2F0"));
    EXPECT_GE(first + shown - 1 - CursorLine(), shown / 3) << "lines after the match";
    EXPECT_GE(CursorLine() - first, 0);
    EXPECT_EQ(Message(), "");
    Nav().Navigator().Find("LDY", true, false);
    EXPECT_EQ(Message(), "Search wrapped past the end; found from the top.");
    PutCursorOn(LineOf("C010"));
    Nav().Navigator().Find("LDY", false, false);
    EXPECT_EQ(Message(), "Search wrapped past the top; found from the end.");
}

TEST_F(Navigation, EscapeInTheViewClosesTheReferencesAndNoneOpenEmpty) {
    Open();
    PutCursorOn(LineOf("C023"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_FALSE(Nav().References().isVisible());
    EXPECT_EQ(Message(), "No line refers to $C023.");
    PutCursorOn(LineOf("C010"));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    ASSERT_TRUE(Nav().References().isVisible());
    View()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Nav().References().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), View());
    Key(Qt::Key_F, Qt::ControlModifier);
    View()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Nav().Finder().isVisible());
}

// Without colours the view keeps the listing's fixed-pitch font and draws in
// the palette's text and base colours, light or dark.
TEST_F(Navigation, ColoursOffKeepTheFixedPitchFontAndThePalettesColours) {
    Open();
    char listingFamily[256] = {};
    View()->SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void*>(listingFamily));
    auto bgr = [](const QColor& c) { return static_cast<long>(c.red() | c.green() << 8 | c.blue() << 16); };
    QPalette dark = View()->palette();
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    QPalette light = View()->palette();
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    // The text styled in colour first, as the screen shows it.
    View()->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    const long mnemonic =
        View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(LineOf("C000"))) + 21;
    ASSERT_EQ(View()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(mnemonic)), ListingLexer::Mnemonic);
    Click({"Options", "Syntax Colours"});
    ASSERT_FALSE(Nav().SyntaxColours1->Checked());
    for (const QPalette* palette : {&dark, &light}) {
        View()->setPalette(*palette);
        QApplication::processEvents();
        const auto styleOfText = static_cast<unsigned long>(
            View()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(mnemonic)));
        for (unsigned long style : {styleOfText, static_cast<unsigned long>(Sci::STYLE_DEFAULT)}) {
            SCOPED_TRACE(style);
            char family[256] = {};
            View()->SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<void*>(family));
            EXPECT_STREQ(family, listingFamily);
            EXPECT_EQ(View()->SendScintilla(Sci::SCI_STYLEGETBACK, style), bgr(palette->color(QPalette::Base)));
            EXPECT_EQ(View()->SendScintilla(Sci::SCI_STYLEGETFORE, style), bgr(palette->color(QPalette::Text)));
        }
        EXPECT_EQ(View()->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, "iiii..  "),
                  View()->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, "WWWW$$DD"))
            << listingFamily;
    }
}

// Colours switched on at the top of a long listing style the screen and a
// margin, not the whole text.
TEST_F(Navigation, ColoursAtTheTopStyleOnlyWhatIsOnTheScreen) {
    Bytes nops = Calls();
    nops.resize(2 + 5000, 0xEA);
    Open(nops);
    PutCursorOn(0);
    Click({"Options", "Syntax Colours"});
    Click({"Options", "Syntax Colours"});
    ASSERT_EQ(View()->lexer(), &Nav().Lexer());
    Form1->RichEdit1->Editor()->viewport()->repaint();
    const long styled = View()->SendScintilla(Sci::SCI_GETENDSTYLED);
    const long screen = View()->SendScintilla(Sci::SCI_LINESONSCREEN);
    EXPECT_LT(View()->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(styled)), screen + 200);
    const long mnemonic =
        View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(LineOf("C000"))) + 21;
    EXPECT_EQ(View()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(mnemonic)), ListingLexer::Mnemonic);
    // Further down, styled once it comes into view.
    GoTo("D000");
    Form1->RichEdit1->Editor()->viewport()->repaint();
    const long deep = View()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(CursorLine())) + 21;
    EXPECT_EQ(View()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(deep)), ListingLexer::Mnemonic);
}

TEST(ListingLexer, EachColumnGetsItsStyle) {
    using L = ListingLexer;
    const struct {
        std::string line;
        bool addresses, raw;
        std::string styles;  // one digit per byte, the Style values
    } cases[] = {
        {"C000  8D 20 D0       STA $D020      ; Border colour.", true, true,
         "1111002222222222222223330444440000007777777777777777"},
        {"STA $D020", false, false, "333044444"},
        {"        8D 14 03       STA CINV", false, true, "00000000222222222222222333044440"},
        {"        STA CINV", false, false, "0000000033304444"},
        {"C012  STA $D020", true, false, "111100333044444"},
        {"; Disassembly of demo.prg", true, true, "7777777777777777777777777"},
        {"*=$C000", true, true, "6666666"},
        {"loop:  DEX", true, true, "5555500333"},
        {"CHROUT     = $FFD2", true, true, "555555000004444444"},
        {"C00C  02 AD          !byte $02,$AD", true, true, "1111002222222222222226666604444444"},
        {"", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string styles(c.line.size(), '\0');
        L::StyleLine(c.line.data(), static_cast<int>(c.line.size()), c.addresses, c.raw, styles.data());
        for (char& s : styles) s = static_cast<char>('0' + s);
        EXPECT_EQ(styles, c.styles.substr(0, c.line.size()));
    }
}

// Every style reads well on the paper of a light and of a dark palette.
TEST(ListingLexer, ColoursComeFromThePaletteAndReadOnLightAndDark) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Link, QColor(0x00, 0x00, 0xFF));
    light.setColor(QPalette::LinkVisited, QColor(0xFF, 0x00, 0xFF));
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Link, QColor(0x30, 0x30, 0xA0));  // too dark on dark: must be lifted
    dark.setColor(QPalette::LinkVisited, QColor(0xA0, 0x70, 0xFF));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    for (const QPalette* palette : {&light, &dark}) {
        ListingLexer lexer;
        lexer.SetLook(*palette, QFont(QStringLiteral("Monospace"), 9));
        for (int style = 0; style < ListingLexer::StyleCount; ++style) {
            SCOPED_TRACE(lexer.description(style).toStdString());
            EXPECT_EQ(lexer.paper(style), palette->color(QPalette::Base));
            EXPECT_GE(contrast(lexer.color(style), palette->color(QPalette::Base)), 4.5);
        }
        EXPECT_EQ(lexer.color(ListingLexer::Operand), palette->color(QPalette::Text));
        EXPECT_NE(lexer.color(ListingLexer::Mnemonic), lexer.color(ListingLexer::Address));
    }
}

}  // namespace
}  // namespace korpel::test
